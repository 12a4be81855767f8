// The registries, the open operations and closing, on the fixture stores.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/DiagramDoc.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <forms/ObjectFormDlg.h>
#include <forms/StoredFormServices.h>
#include <forms/StoredObjectForm.h>
#include <res/IdsRegistries.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreValueRef.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>
#include <res/Text.h>

namespace {

CString Text(UINT nID)
{
    return CatalogueText(nID);
}

// A registered form frame without a form: it shows an object under a name, leaves the
// registry as a form does when it goes, and may take a partner window with it.
class CTestFormFrame : public CFormChildFrame {
public:
    CTestFormFrame(const CString& strName, StoreValueRef* pObject) : CFormChildFrame(strName)
    {
        m_pObjectRef = pObject;
    }
    ~CTestFormFrame() override { GetStoreApp()->RemoveObjectForm(this); }
    BOOL DestroyWindow() override
    {
        // a window that closes another one while it goes
        if (HWND hPartner = m_hPartner; hPartner && ::IsWindow(hPartner)) {
            m_hPartner = nullptr;
            CWnd::FromHandlePermanent(hPartner)->DestroyWindow();
        }
        return CFormChildFrame::DestroyWindow();
    }
    HWND m_hPartner = nullptr;
};

class RegistriesTest : public StoreDocFixture {
protected:
    void TearDown() override
    {
        m_refs.clear();
        StoreDocFixture::TearDown();
    }

    CStoreApp& A() { return App(); }

    // A reference to a named object of the open store (kept by the test).
    StoreValueRef* Ref(const char16_t* name)
    {
        StoreValueRef* pRef = g_session ? g_session->LookupObject(name) : nullptr;
        if (pRef)
            m_refs.emplace_back(pRef);
        return pRef;
    }

    CTestFormFrame* AddTestForm(const CString& strName, StoreValueRef* pObject)
    {
        auto* pFrame = new CTestFormFrame(strName, pObject);
        if (!pFrame->Create(nullptr, strName, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                            MainFrame()))
            return nullptr;
        A().m_objectForms.Add(static_cast<CFormChildFrame*>(pFrame));
        return pFrame;
    }

    int FormCount() { return static_cast<int>(A().m_objectForms.GetCount()); }
    CFormChildFrame* Form(int n) { return A().m_objectForms.GetAt(n); }
    // The boxes shown with a help context.
    int BoxesWithHelp(UINT nHelp)
    {
        int n = 0;
        for (const auto& box : m_boxes->Boxes())
            n += box.helpId == nHelp ? 1 : 0;
        return n;
    }

    std::vector<std::unique_ptr<StoreValueRef>> m_refs;
};

// ---- no primary ----------------------------------------------------------------------------

TEST_F(RegistriesTest, WithoutPrimaryLookupsAnswerNothingAndOpeningDoesNothing)
{
    ASSERT_EQ(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_EQ(A().FindStoreDoc(CStoreDoc::DefaultItemName()), nullptr);
    EXPECT_FALSE(A().StoreDocHasItem(CStoreDoc::DefaultItemName(), u"Person"));
    EXPECT_FALSE(A().CanModifyStore());
    EXPECT_TRUE(A().SaveAllModified());

    StoreValueRef object(StoreKey(0x100000040ull));
    CString strClass = u"Person";
    A().OpenObject(u"alice", &object, strClass, nullptr, nullptr, CString());
    A().ShowObjectForm(u"alice", &object, nullptr, nullptr, CString());
    EXPECT_EQ(FormCount(), 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

// ---- opening forms -------------------------------------------------------------------------

TEST_F(RegistriesTest, LoadingPrimaryRefusesOpeningWithTheLoadingBox)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pDoc->GetStoreView(), nullptr);
    pDoc->GetStoreView()->m_bLoading = TRUE;
    m_boxes->Answer(Text(IDS_REG_LOADING).Left(20).ToQString(), IDOK);

    StoreValueRef* pAlice = Ref(u"alice");
    ASSERT_NE(pAlice, nullptr);
    CString strClass = u"Person";
    A().OpenObject(u"alice", pAlice, strClass, nullptr, nullptr, CString());
    A().ShowObjectForm(u"alice", pAlice, nullptr, nullptr, CString());
    CString strName = u"Person";
    A().EditEntryDefinition(strName, pAlice, strClass);

    EXPECT_EQ(BoxesWithHelp(HID_REG_LOADING), 3);
    EXPECT_EQ(FormCount(), 0);
    pDoc->GetStoreView()->m_bLoading = FALSE;
}

TEST_F(RegistriesTest, SameObjectAndNameActivatesTheFormAnotherNameOpensASecond)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // the name a form is opened under is the item whose dictionary describes the object
    const CString strItem = CStoreDoc::DefaultItemName();
    CStoreDoc* pFurther = A().OpenStoreDoc(strItem, CString());
    ASSERT_NE(pFurther, nullptr);
    const CString strOtherItem = pFurther->GetBoundItemName();
    StoreValueRef* pAlice = Ref(u"alice");
    ASSERT_NE(pAlice, nullptr);

    CString strClass = u"Person";
    A().OpenObject(strItem, pAlice, strClass, nullptr, nullptr, CString());
    ASSERT_EQ(FormCount(), 1);
    CFormChildFrame* pFirst = Form(0);
    EXPECT_TRUE(::IsWindow(pFirst->GetSafeHwnd()));

    // another window comes to the front; opening the same object again brings the form back
    A().GetDocFrame(A().m_pCurrentStoreDoc)->ActivateFrame(SW_SHOWNORMAL);
    strClass = u"Person";
    A().OpenObject(strItem, pAlice, strClass, nullptr, nullptr, CString());
    EXPECT_EQ(FormCount(), 1);
    EXPECT_EQ(MainFrame()->MDIGetActive(), pFirst);
    EXPECT_TRUE(A().IsObjectFormOpen(pAlice, u"Person", strItem));
    EXPECT_FALSE(A().HasNoFormFor(pAlice));

    // the same object under another name is a second form
    StoreValueRef* pAgain = Ref(u"alice");
    A().ShowObjectForm(strOtherItem, pAgain, nullptr, nullptr, CString());
    EXPECT_EQ(FormCount(), 2);
    EXPECT_EQ(m_boxes->Count(), 0u);
    EXPECT_FALSE(A().IsObjectFormOpen(pAlice, u"Person", u"nobody"));

    // closing the further store document takes only the form named after its item
    const HWND hSecond = Form(1)->GetSafeHwnd();
    A().GetDocFrame(pFurther)->SendMessage(WM_CLOSE);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(hSecond));
    ASSERT_EQ(FormCount(), 1);
    EXPECT_EQ(Form(0), pFirst);
    EXPECT_TRUE(A().m_storeDocs.IsEmpty());

    // a form that goes leaves the registry
    pFirst->DestroyWindow();
    EXPECT_EQ(FormCount(), 0);
    EXPECT_TRUE(A().HasNoFormFor(pAlice));
}

TEST_F(RegistriesTest, EmptyClassOpensTheFormUnderTheDefaultItem)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pBob = Ref(u"bob");
    ASSERT_NE(pBob, nullptr);
    CString strClass;
    A().OpenObject(CString(), pBob, strClass, nullptr, nullptr, CString());
    ASSERT_EQ(FormCount(), 1);
    EXPECT_EQ(Form(0)->m_strObjectName, CStoreDoc::DefaultItemName());
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(RegistriesTest, FormsOpenThroughTheFormsServicesAndFromAnotherForm)
{
    ASSERT_NE(OpenDemo(), nullptr);
    const CString strItem = CStoreDoc::DefaultItemName();
    // the forms reach the open operations through their service calls
    EXPECT_TRUE(storedform::OpenObject(strItem, Ref(u"alice"), u"Person", nullptr, nullptr, CString()));
    ASSERT_EQ(FormCount(), 1);
    CFormChildFrame* pContext = Form(0);

    // from that form to another object, and to the same object once more
    StoreValueRef* pAlice = Ref(u"alice");
    EXPECT_TRUE(storedform::ShowObjectForm(strItem, Ref(u"bob"), pContext, pAlice, u"friends"));
    EXPECT_EQ(FormCount(), 2);
    CString strClass = u"Person";
    A().OpenObject(strItem, Ref(u"alice"), strClass, pContext, pAlice, u"friends");
    EXPECT_EQ(FormCount(), 2);
    EXPECT_EQ(MainFrame()->MDIGetActive(), pContext);
    EXPECT_EQ(m_boxes->Count(), 0u);
    // the followed reference is drawn into an object diagram rooted at the form's object: alice
    // with bob below her, linked by the entry that was followed
    ASSERT_EQ(A().m_diagramFrames.GetCount(), 1);
    auto* pDiagram = dynamic_cast<CDiagramDoc*>(A().m_diagramFrames.GetHead()->GetActiveDocument());
    ASSERT_NE(pDiagram, nullptr);
    ASSERT_EQ(pDiagram->m_pModel->GetNodeCount(), 2);
    CDiagramNode* pRoot = pDiagram->m_pModel->GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_TRUE(pRoot->ShowsObject(pAlice));
    ASSERT_EQ(pRoot->m_children.GetCount(), 1);
    std::unique_ptr<StoreValueRef> pBob(g_session->LookupObject(u"bob"));
    EXPECT_TRUE(pRoot->m_children.GetHead()->ShowsObject(pBob.get()));
    ASSERT_EQ(pDiagram->m_pModel->GetLinkCount(), 1);
    auto* pLink = static_cast<CDiagramLink*>(pDiagram->m_pModel->m_pLinks->m_items.GetHead());
    EXPECT_EQ(pLink->m_strLabel1, CString(u"friends"));
    EXPECT_FALSE(pLink->m_bCrossLink);
    EXPECT_EQ(MainFrame()->MDIGetActive(), pContext) << "the diagram opens as an icon behind the forms";
}

TEST_F(RegistriesTest, WithoutConnectionOpeningSaysSo)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pAlice = Ref(u"alice");
    ASSERT_NE(pAlice, nullptr);
    CStoreConnection* pConnection = g_session;
    g_session = nullptr;
    m_boxes->Answer(Text(IDS_REG_NO_CONNECTION).Left(20).ToQString(), IDOK);
    CString strClass = u"Person";
    A().OpenObject(u"alice", pAlice, strClass, nullptr, nullptr, CString());
    A().ShowObjectForm(u"alice", pAlice, nullptr, nullptr, CString());
    g_session = pConnection;
    EXPECT_EQ(m_boxes->Count(), 2u);
    EXPECT_EQ(FormCount(), 0);
}

// ---- closing -------------------------------------------------------------------------------

TEST_F(RegistriesTest, ClosingThePrimaryClosesEverythingAndEmptiesTheLists)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CString strClass = u"Person";
    A().OpenObject(CStoreDoc::DefaultItemName(), Ref(u"alice"), strClass, nullptr, nullptr, CString());
    A().ShowObjectForm(CStoreDoc::DefaultItemName(), Ref(u"bob"), nullptr, nullptr, CString());
    CStoreDoc* pFurther = A().OpenStoreDoc(CStoreDoc::DefaultItemName(), CString());
    ASSERT_NE(pFurther, nullptr);
    ASSERT_EQ(A().m_storeDocs.GetCount(), 1);
    ASSERT_EQ(FormCount(), 2);

    std::vector<HWND> windows = {Form(0)->GetSafeHwnd(), Form(1)->GetSafeHwnd(),
                                 A().GetDocFrame(pFurther)->GetSafeHwnd(),
                                 A().GetDocFrame(A().m_pCurrentStoreDoc)->GetSafeHwnd()};
    ClosePrimary();

    for (HWND h : windows)
        EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_TRUE(A().m_storeDocs.IsEmpty());
    EXPECT_TRUE(A().m_objectForms.IsEmpty());
    EXPECT_TRUE(A().m_entryFrames.IsEmpty());
    EXPECT_TRUE(A().m_inspectors.IsEmpty());
    EXPECT_FALSE(A().m_bClosingAll);
    EXPECT_EQ(g_session, nullptr);
    m_refs.clear();
}

TEST_F(RegistriesTest, ClosingAFurtherStoreDocumentDestroysOnlyTheFormsOfItsItem)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoreDoc* pFurther = A().OpenStoreDoc(CStoreDoc::DefaultItemName(), CString());
    ASSERT_NE(pFurther, nullptr);
    const CString strItem = pFurther->GetBoundItemName();
    StoreValueRef* pAlice = Ref(u"alice");
    CTestFormFrame* pOfItem = AddTestForm(strItem, pAlice);
    CTestFormFrame* pOther = AddTestForm(u"alice", pAlice);
    ASSERT_TRUE(pOfItem && pOther);
    const HWND hOfItem = pOfItem->GetSafeHwnd();

    A().GetDocFrame(pFurther)->SendMessage(WM_CLOSE);
    platform::test::PumpUntilIdle();

    EXPECT_FALSE(::IsWindow(hOfItem));
    EXPECT_TRUE(::IsWindow(pOther->GetSafeHwnd()));
    EXPECT_EQ(FormCount(), 1);
    EXPECT_EQ(Form(0), pOther);
    EXPECT_TRUE(A().m_storeDocs.IsEmpty());
    EXPECT_NE(A().m_pCurrentStoreDoc, nullptr);
}

TEST_F(RegistriesTest, WalksSurviveWindowsThatCloseOtherWindows)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pAlice = Ref(u"alice");
    // each pair: the first form takes the second with it when it goes
    CTestFormFrame* pA = AddTestForm(u"a", pAlice);
    CTestFormFrame* pB = AddTestForm(u"b", pAlice);
    CTestFormFrame* pC = AddTestForm(u"c", pAlice);
    CTestFormFrame* pD = AddTestForm(u"d", pAlice);
    ASSERT_TRUE(pA && pB && pC && pD);
    pA->m_hPartner = pB->GetSafeHwnd();
    pC->m_hPartner = pD->GetSafeHwnd();

    // a walk that removes as it goes
    A().CloseFormsOf(pAlice);
    EXPECT_EQ(FormCount(), 0);

    // the walk of closing everything, which leaves the list alone until its end
    pA = AddTestForm(u"a", pAlice);
    pB = AddTestForm(u"b", pAlice);
    pC = AddTestForm(u"c", pAlice);
    ASSERT_TRUE(pA && pB && pC);
    pB->m_hPartner = pA->GetSafeHwnd();
    pC->m_hPartner = pB->GetSafeHwnd();
    const std::vector<HWND> handles = {pA->GetSafeHwnd(), pB->GetSafeHwnd(), pC->GetSafeHwnd()};
    ClosePrimary();
    for (HWND h : handles)
        EXPECT_FALSE(::IsWindow(h));
    EXPECT_TRUE(A().m_objectForms.IsEmpty());
    m_refs.clear();
}

TEST_F(RegistriesTest, RemovingAnUnregisteredFormChangesNothing)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pAlice = Ref(u"alice");
    CTestFormFrame* pRegistered = AddTestForm(u"alice", pAlice);
    ASSERT_NE(pRegistered, nullptr);
    CTestFormFrame stray(u"stray", pAlice);
    A().RemoveObjectForm(&stray);
    A().RemoveObjectForm(nullptr);
    ASSERT_EQ(FormCount(), 1);
    EXPECT_EQ(Form(0), pRegistered);

    // only registered form frames are closed or activated as forms
    CFrameWnd* pStoreFrame = A().GetDocFrame(A().m_pCurrentStoreDoc);
    A().CloseFormFrame(pStoreFrame);
    EXPECT_TRUE(::IsWindow(pStoreFrame->GetSafeHwnd()));
    A().ShowFormFrame(pAlice, pRegistered);
    EXPECT_EQ(MainFrame()->MDIGetActive(), pRegistered);
    EXPECT_EQ(FormCount(), 1);
    const HWND hRegistered = pRegistered->GetSafeHwnd();
    A().CloseFormFrame(pRegistered);
    EXPECT_FALSE(::IsWindow(hRegistered));
    EXPECT_EQ(FormCount(), 0);
}

TEST_F(RegistriesTest, MainFrameStaysOpenWhileThePrimaryRefusesToClose)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    m_boxes->Answer(QString(), IDCANCEL);
    MainFrame()->SendMessage(WM_CLOSE);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(A().m_pCurrentStoreDoc, pDoc);
    ASSERT_NE(MainFrame(), nullptr);
    EXPECT_TRUE(::IsWindow(MainFrame()->GetSafeHwnd()));
    EXPECT_GE(m_boxes->Count(), 1u);

    // answered without saving, the store closes and the main frame with it
    platform::test::MessageBoxScript discard;
    discard.Answer(QString(), IDNO);
    MainFrame()->SendMessage(WM_CLOSE);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_EQ(A().m_pMainWnd, nullptr);
    EXPECT_EQ(g_session, nullptr);
}

// ---- store documents -----------------------------------------------------------------------

TEST_F(RegistriesTest, OpenStoreByNameOpensThePrimaryInItsFrameAndRemembersIt)
{
    const CString strPath = CString::FromUtf8(FixtureStores::Get().Demo().c_str());
    // the demo store is large: the application offers the tree in place of its stored kind
    // (member boxes), and the tree is taken
    m_boxes->Answer(QStringLiteral("Show the hierarchy instead"), IDYES);
    A().OpenStoreByName(strPath);
    CStoreDoc* pDoc = A().m_pCurrentStoreDoc;
    ASSERT_NE(pDoc, nullptr);
    EXPECT_NE(g_session, nullptr);
    EXPECT_NE(pDoc->GetDiagramFrame(), nullptr);
    EXPECT_NE(pDoc->GetContent(), nullptr);
    ASSERT_NE(A().GetRecentFileList(), nullptr);
    ASSERT_GE(A().GetRecentFileList()->GetSize(), 1);
    EXPECT_EQ((*A().GetRecentFileList())[0], strPath);
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(pDoc->GetKind(), 1);
}

TEST_F(RegistriesTest, OpeningAnotherStoreClosesThePrimaryFirstOrStops)
{
    CStoreDoc* pDemo = OpenDemo();
    ASSERT_NE(pDemo, nullptr);
    const CString strTiny = CString::FromUtf8(FixtureStores::Get().Tiny().c_str());
    const CString strAsk = Text(IDS_REG_CLOSE_STORE_ASK).Left(10);
    {
        platform::test::MessageBoxScript keep;
        keep.Answer(strAsk.ToQString(), IDNO);
        EXPECT_EQ(A().OpenDocumentFile(strTiny), nullptr);
        EXPECT_EQ(keep.Count(), 1u);
    }
    EXPECT_EQ(A().m_pCurrentStoreDoc, pDemo);

    platform::test::MessageBoxScript replace;
    replace.Answer(strAsk.ToQString(), IDYES).Answer(QString(), IDOK);
    CDocument* pOpened = A().OpenDocumentFile(strTiny);
    ASSERT_NE(pOpened, nullptr);
    EXPECT_EQ(pOpened, A().m_pCurrentStoreDoc);
    EXPECT_EQ(A().m_pCurrentStoreDoc->GetPathName(), strTiny);
    EXPECT_TRUE(A().m_storeDocs.IsEmpty());
    EXPECT_NE(g_session, nullptr);
}

TEST_F(RegistriesTest, BareStoreNameOnTheCommandLineOpensFromTheStoreFolder)
{
    // the program is started with a store's bare name: it is found in the store folder
    const std::filesystem::path folder = std::filesystem::path(FixtureStores::Get().Dir()) / "folder";
    std::filesystem::create_directories(folder);
    std::error_code ec;
    std::filesystem::create_symlink(FixtureStores::Get().Demo(), folder / "demo.store", ec);
    A().m_strStorePath = CString::FromUtf8(folder.string().c_str());
    m_boxes->Answer(QStringLiteral("Show the hierarchy instead"), IDNO);
    A().m_nSessionOption = 1; // read-only access
    A().OpenStoreByName(CStoreApp::StoreNameFromCommandLine(u"demo"));
    ASSERT_NE(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_NE(g_session, nullptr);
    EXPECT_NE(A().m_pCurrentStoreDoc->GetDiagramFrame(), nullptr);
    // the document opened its connection with the session settings the application handed it
    const CStoreSessionSettings& handed = A().m_pCurrentStoreDoc->m_sessionSettings;
    EXPECT_EQ(handed.m_strStorePath, A().m_strStorePath);
    EXPECT_EQ(handed.m_nSessionMode, A().m_nSessionMode);
    EXPECT_EQ(handed.m_nSessionOption, 1);
    EXPECT_TRUE(A().m_pCurrentStoreDoc->m_bReadOnlyStore) << "the access option reached the connection";
}

TEST_F(RegistriesTest, OpenStoreByNameFailureLeavesNoDocumentFrameOrConnection)
{
    // a store that is not there, and a store whose frame cannot be made after the connection
    // was opened
    m_boxes->Answer(QString(), IDOK);
    const int nRecent = A().GetRecentFileList()->GetSize();
    const CString strMissing = CString::FromUtf8((FixtureStores::Get().Dir() + "/missing.store").c_str());
    A().OpenStoreByName(strMissing);
    EXPECT_EQ(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_EQ(g_session, nullptr);
    EXPECT_EQ(MainFrame()->MDIGetActive(), nullptr);
    EXPECT_GE(m_boxes->Count(), 1u);

    const size_t nBoxes = m_boxes->Count();
    CDocTemplate* pTemplate = A().m_pTemplates[0];
    A().m_pTemplates[0] = nullptr;
    A().OpenStoreByName(CString::FromUtf8(FixtureStores::Get().Demo().c_str()));
    A().m_pTemplates[0] = pTemplate;
    EXPECT_EQ(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_EQ(g_session, nullptr);
    EXPECT_EQ(MainFrame()->MDIGetActive(), nullptr);
    EXPECT_GT(m_boxes->Count(), nBoxes);
    // a failed name never reaches the recent list
    EXPECT_EQ(A().GetRecentFileList()->GetSize(), nRecent);
    for (int i = 0; i < A().GetRecentFileList()->GetSize(); ++i)
        EXPECT_NE((*A().GetRecentFileList())[i], strMissing);
}

TEST_F(RegistriesTest, OpenStoreDocFailureRemovesExactlyTheFailedDocument)
{
    m_boxes->Answer(QString(), IDOK);
    CDocTemplate* pTemplate = A().m_pTemplates[0];

    // without a primary the failed document would have become the primary
    A().m_pTemplates[0] = nullptr;
    EXPECT_EQ(A().OpenStoreDoc(CStoreDoc::DefaultItemName(), u"Lost"), nullptr);
    A().m_pTemplates[0] = pTemplate;
    EXPECT_EQ(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_TRUE(A().m_storeDocs.IsEmpty());

    // with a primary and a further document, only the failed one goes
    CStoreDoc* pPrimary = OpenDemo();
    ASSERT_NE(pPrimary, nullptr);
    CStoreDoc* pFurther = A().OpenStoreDoc(CStoreDoc::DefaultItemName(), CString());
    ASSERT_NE(pFurther, nullptr);
    const size_t nBoxes = m_boxes->Count();
    A().m_pTemplates[0] = nullptr;
    EXPECT_EQ(A().OpenStoreDoc(CStoreDoc::DefaultItemName(), CString()), nullptr);
    A().m_pTemplates[0] = pTemplate;
    EXPECT_EQ(A().m_pCurrentStoreDoc, pPrimary);
    ASSERT_EQ(A().m_storeDocs.GetCount(), 1);
    EXPECT_EQ(A().m_storeDocs.GetHead(), pFurther);
    EXPECT_EQ(m_boxes->Count(), nBoxes + 1);
    EXPECT_NE(g_session, nullptr);
}

TEST_F(RegistriesTest, FindStoreDocLooksAtThePrimaryThenTheFurtherDocuments)
{
    CStoreDoc* pPrimary = OpenDemo();
    ASSERT_NE(pPrimary, nullptr);
    CStoreDoc* pFurther = A().OpenStoreDoc(CStoreDoc::DefaultItemName(), CString());
    ASSERT_NE(pFurther, nullptr);
    EXPECT_EQ(A().FindStoreDoc(CStoreDoc::DefaultItemName()), pPrimary);
    EXPECT_EQ(A().FindStoreDoc(pFurther->GetBoundItemName()), pFurther);
    EXPECT_EQ(A().FindStoreDoc(u"no such item"), nullptr);
    EXPECT_TRUE(A().IsStoreItemOpen(pFurther->GetObjectName()));
    EXPECT_FALSE(A().IsStoreItemOpen(CStoreDoc::DefaultItemName()));
}

TEST_F(RegistriesTest, RecentListSkipsNamesWithTheFixedEnding)
{
    struct Case {
        const char16_t* name;
        bool listed;
    } cases[] = {
        {u"/data/plant.store", true},
        {u"/data/layout.tmp", false},
        {u"/data/LAYOUT.TMP", false},
        {u".tmp", false},
        {u"tmp", true},
        {u"/data/tmp.store", true},
    };
    for (const Case& c : cases) {
        const int nBefore = A().GetRecentFileList()->GetSize();
        A().AddToRecentFileList(c.name);
        const bool listed = A().GetRecentFileList()->GetSize() > 0 && (*A().GetRecentFileList())[0] == CString(c.name);
        EXPECT_EQ(listed, c.listed) << CString(c.name).ToQString().toStdString();
        if (!c.listed) {
            EXPECT_EQ(A().GetRecentFileList()->GetSize(), nBefore);
        }
    }
}

TEST_F(RegistriesTest, RecentStoreThatCannotBeOpenedLeavesTheList)
{
    m_boxes->Answer(QStringLiteral("objects"), IDYES).Answer(QString(), IDOK);
    const CString strDemo = CString::FromUtf8(FixtureStores::Get().Demo().c_str());
    const CString strMissing = CString::FromUtf8((FixtureStores::Get().Dir() + "/gone.store").c_str());
    A().AddToRecentFileList(strDemo);
    A().AddToRecentFileList(strMissing);
    ASSERT_EQ((*A().GetRecentFileList())[0], strMissing);

    EXPECT_TRUE(A().OnOpenRecentStore(ID_FILE_MRU_FILE1));
    EXPECT_EQ(A().m_pCurrentStoreDoc, nullptr);
    ASSERT_GE(A().GetRecentFileList()->GetSize(), 1);
    EXPECT_EQ((*A().GetRecentFileList())[0], strDemo);

    EXPECT_TRUE(A().OnOpenRecentStore(ID_FILE_MRU_FILE1));
    EXPECT_NE(A().m_pCurrentStoreDoc, nullptr);
    EXPECT_EQ((*A().GetRecentFileList())[0], strDemo);
}

// ---- services ------------------------------------------------------------------------------

TEST_F(RegistriesTest, ObjectMenuCutsLongNamesAndShowsDefinitionsOnly)
{
    ASSERT_NE(OpenDemo(), nullptr);
    std::vector<CString> items;
    auto previous = platform::SetTrackMenuHook([&](CMenu* pMenu, CWnd*) -> UINT {
        items.clear();
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
            CString text;
            pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            items.push_back(text);
        }
        return 0;
    });
    auto last = [&] { return items.empty() ? CString() : items.back(); };
    const CString name32 = u"abcdefghijklmnopqrstuvwxyz012345";
    const CString name33 = name32 + u"6";
    const CPoint at(10, 10);

    A().TrackObjectMenu(u"Person", FALSE, FALSE, &name32, &at);
    EXPECT_EQ(last(), CatalogueText(IDS_REG_MENU_PROPERTIES, name32));
    EXPECT_EQ(A().m_strMenuName, CString(u"Person"));
    A().TrackObjectMenu(u"Person", FALSE, FALSE, &name33, &at);
    EXPECT_EQ(last(), CatalogueText(IDS_REG_MENU_PROPERTIES, name32.Left(29) + Text(IDS_REG_MENU_CUT_MARK)));

    const size_t plain = items.size();
    A().TrackObjectMenu(u"Person", TRUE, FALSE, nullptr, &at);
    EXPECT_EQ(items.size(), plain + 2); // the entry-types item and its separator

    A().TrackObjectMenu(u"NoSuchDefinition", TRUE, FALSE, nullptr, &at);
    const CString format = CatalogueText(IDS_REG_MENU_PROPERTIES);
    const CString prefix = format.Left(format.Find(u"%1"));
    for (const CString& item : items)
        EXPECT_NE(item.Find(prefix), 0);
    EXPECT_TRUE(A().m_strMenuName.IsEmpty());
    A().TrackFormMenu(CString());
    EXPECT_TRUE(A().m_strMenuName.IsEmpty());
    platform::SetTrackMenuHook(previous);
}

TEST_F(RegistriesTest, KindQuestionsAskOnlyForTheDefaultItemOfALargeStore)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ASSERT_GT(A().CountStoredObjects(), 200);
    const CString strItem = CStoreDoc::DefaultItemName();
    int nAsked = 0;
    m_boxes->Answer(QString(), IDYES);
    EXPECT_EQ(A().ChooseKindForLargeStore(strItem, 3, &nAsked), 1);
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(BoxesWithHelp(HID_REG_KIND_LARGE), 1);
    nAsked = 0;
    EXPECT_EQ(A().ChooseKindForLargeStore(strItem, 1, &nAsked), 1);
    EXPECT_EQ(A().ChooseKindForLargeStore(u"another item", 3, &nAsked), 3);
    EXPECT_EQ(nAsked, 0);
    EXPECT_TRUE(A().ConfirmKindForLargeStore(strItem, 3));
    EXPECT_EQ(BoxesWithHelp(HID_REG_KIND_LARGE), 1);
    EXPECT_TRUE(A().ConfirmKindForLargeStore(strItem, 1));
    EXPECT_EQ(BoxesWithHelp(HID_REG_KIND_LARGE), 2);
}

TEST_F(RegistriesTest, KindQuestionCountsTheStoreListWhenTheConnectionCountsNoObjects)
{
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().Empty());
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(g_session->GetObjectCount(), 0) << "the empty store reports no objects";
    const CString strItem = CStoreDoc::DefaultItemName();
    struct Case {
        int names;
        int kind;
        bool asked;
    };
    const Case cases[] = {{250, 3, true}, {201, 2, true}, {200, 3, false}, {250, 1, false}, {0, 3, false}};
    m_boxes->Answer(QString(), IDNO);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        CStringList* pNames = pDoc->GetNameList();
        pNames->RemoveAll();
        for (int i = 0; i < c.names; ++i) {
            CString name;
            name.Format(u"name%d", i);
            pNames->AddTail(name);
        }
        const size_t before = m_boxes->Count();
        int nAsked = 0;
        EXPECT_EQ(A().ChooseKindForLargeStore(strItem, c.kind, &nAsked), c.kind) << "No keeps the kind";
        EXPECT_EQ(nAsked != 0, c.asked);
        ASSERT_EQ(m_boxes->Count(), before + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(m_boxes->Boxes().back().helpId, static_cast<UINT>(HID_REG_KIND_LARGE));
            CString count;
            count.Format(u"%d", c.names);
            EXPECT_NE(m_boxes->Boxes().back().text.Find(count), -1) << "the question names the count";
        }
    }
    pDoc->GetNameList()->RemoveAll();
}

TEST_F(RegistriesTest, ReadOnlyStoreDisablesEditingAndQueriesNoNodeState)
{
    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly()), nullptr);
    EXPECT_FALSE(A().CanModifyStore());
    platform::TestCmdUI ui;
    ui.m_nID = ID_STORE_OPEN_ITEM;
    A().OnUpdateWritableStore(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_EQ(A().QueryNodeState(CStoreDoc::DefaultItemName(), u"Person"), 0);
    CString strName = u"Person", strClass = u"Person";
    StoreValueRef object(StoreKey(0x100000040ull));
    A().EditEntryDefinition(strName, &object, strClass);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(RegistriesTest, LinksAreWrittenOnceAndMarkTheOwnersDocumentChanged)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    StoreValueRef* pAlice = Ref(u"alice");
    ASSERT_NE(pAlice, nullptr);
    const CString strOwner = CStoreDoc::DefaultItemName();

    CString strMember = u"registries link";
    A().LinkExistingObject(strOwner, strMember, pAlice);
    EXPECT_EQ(m_boxes->Count(), 0u);
    EXPECT_TRUE(pDoc->IsModified());
    {
        StoreDictionary owner(strOwner);
        CString strTarget;
        ASSERT_TRUE(g_session->OpenInDatabase(strTarget, pAlice->GetKey(), g_session->GetDatabase(0)));
        EXPECT_TRUE(owner.FindShellByPair(strMember, strTarget));
    }
    m_boxes->Answer(CatalogueText(IDS_REG_LINK_EXISTS, strMember).ToQString(), IDOK);
    A().LinkExistingObject(strOwner, strMember, pAlice);
    EXPECT_EQ(BoxesWithHelp(HID_REG_LINK_EXISTS), 1);

    // without the owner's refresh the document is still marked changed
    pDoc->SetModifiedFlag(FALSE);
    CString strOther = u"registries value link";
    A().StoreObjectLink(strOwner, strOther, u"alice", FALSE);
    EXPECT_TRUE(pDoc->IsModified());
    StoreDictionary owner(strOwner);
    EXPECT_TRUE(owner.FindShellByPair(strOther, u"alice"));
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(RegistriesTest, ALinkToAnObjectThatCannotBeReadIsRefusedAndWritesNothing)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(FALSE);
    const CString strOwner = CStoreDoc::DefaultItemName();
    // a reference to no stored object: its name cannot be read
    StoreValueRef gone(StoreKey(0x7fff00000040ull));
    CString strMember = u"registries lost link";
    m_boxes->Answer(QStringLiteral("could not be written"), IDOK);
    A().LinkExistingObject(strOwner, strMember, &gone);
    ASSERT_EQ(m_boxes->Count(), 1u) << "the user is told";
    EXPECT_EQ(m_boxes->Boxes().back().type & MB_ICONHAND, static_cast<UINT>(MB_ICONHAND));
    EXPECT_FALSE(pDoc->IsModified()) << "nothing was written";
    StoreDictionary owner(strOwner);
    EXPECT_FALSE(owner.FindShellByPair(strMember, CString())) << "no link to an empty name";
    EXPECT_FALSE(owner.IsDefined(strMember));
}

TEST_F(RegistriesTest, IncrementalLoadOptionIsOffWhileALoadIsPending)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    A().m_bLoadNamesIncrementally = 1;
    EXPECT_EQ(A().GetIncrementalLoadOption(), 1);
    pDoc->m_nLoadCursor = 5;
    EXPECT_EQ(A().GetIncrementalLoadOption(), 0);
    A().ReleaseHeldObject();
    EXPECT_FALSE(pDoc->IsLoadPending());
    EXPECT_EQ(A().GetIncrementalLoadOption(), 1);
    A().m_bLoadNamesIncrementally = 0;
}

TEST_F(RegistriesTest, ObjectTitleNamesTheObjectOrSaysItIsUnknown)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pAlice = Ref(u"alice");
    ASSERT_NE(pAlice, nullptr);
    EXPECT_EQ(A().FormatObjectTitle(nullptr), Text(IDS_REG_TITLE_UNKNOWN));
    EXPECT_EQ(A().FormatObjectTitle(pAlice), CString(u"Person Alice Adams"));
    StoreValueRef* pCatalog = Ref(u"Catalog");
    ASSERT_NE(pCatalog, nullptr);
    CString strOut;
    EXPECT_EQ(A().FormatObjectTitle(strOut, pCatalog), CString(u"list<Product> Catalog"));
    EXPECT_EQ(strOut, CString(u"list<Product> Catalog"));
}

} // namespace

namespace {

// The program as the user sees it after start: the demo store in its frame and two objects
// open in forms. The picture goes to STOREDESK_SHOTS when that names a folder.
TEST_F(RegistriesTest, DemoStoreWithFormsRenders)
{
    m_boxes->Answer(QStringLiteral("Show the hierarchy instead"), IDNO);
    A().OpenStoreByName(CString::FromUtf8(FixtureStores::Get().Demo().c_str()));
    ASSERT_NE(A().m_pCurrentStoreDoc, nullptr);
    platform::test::PumpUntilIdle();
    if (const char* dir = std::getenv("STOREDESK_SHOTS"); dir && *dir)
        platform::test::Grab(MainFrame()).save(QString::fromUtf8(dir) + QStringLiteral("/registries-demo-start.png"));
    A().GetDocFrame(A().m_pCurrentStoreDoc)->MoveWindow(0, 0, 620, 520);
    CString strClass = u"Person";
    A().OpenObject(CStoreDoc::DefaultItemName(), Ref(u"alice"), strClass, nullptr, nullptr, CString());
    strClass = u"Sensor";
    A().OpenObject(CStoreDoc::DefaultItemName(), Ref(u"Thermo-1"), strClass, nullptr, nullptr, CString());
    platform::test::PumpUntilIdle();
    EXPECT_EQ(A().m_objectForms.GetCount(), 2);
    const QImage image = platform::test::Grab(MainFrame());
    EXPECT_FALSE(image.isNull());
    if (const char* dir = std::getenv("STOREDESK_SHOTS"); dir && *dir)
        image.save(QString::fromUtf8(dir) + QStringLiteral("/registries-demo-forms.png"));
}

} // namespace
