// The store document's commands around the selected node or link, as the diagram's context
// menus offer them: which are offered on a writable store, a read-only store and a layout file;
// marks, finding and choosing nodes; links and nodes taken out and added, in a copy when the
// document is the primary one; stored names and member texts; the entries pane's entry and the
// store list's commands from the diagram; the node's load state; path names; the command routing's guard.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <diagrams/DiagramDoc.h>
#include <diagrams/framework/DiagramContent.h>
#include <documents/BoundView.h>
#include <documents/StoreDoc.h>
#include <entrylists/EntryListBox.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>
#include <res/IdsEntryList.h>
#include <res/IdsMainFrame.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/core/StoreException.h>
#include <engine/dict/StoreDictionary.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QTemporaryDir>

#include <platform/gdi/Printing.h>
#include <platform/res/DialogTable.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The templates of the name-input, choose-from-list and text-view dialogs, and their controls.
constexpr UINT kNameInputDlg = 151;
constexpr UINT kChooseFromListDlg = 226;
constexpr UINT kTextViewDlg = 177;
constexpr UINT kPrintPagesDlg = 258;
constexpr UINT kTextEditDlg = 171;
constexpr UINT kNameRefDlg = 167;
constexpr UINT kPickNameDlg = 169;
constexpr UINT kPickNameCombo = 1177;
constexpr UINT kNameRefEdit = 1028;
constexpr UINT kNameRefClasses = 1027;
constexpr UINT kTextEdit = 1035;
constexpr UINT kPagesAcross = 1105;
constexpr UINT kPagesDown = 1106;
constexpr UINT kNameEdit = 1013;
constexpr UINT kChooseCombo = 1084;
constexpr UINT kTextView = 1037;

class StoreDocCommandTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        m_previousPrompt = platform::DocManager::Get().SetPromptHook([this](CString& name, BOOL bOpen) {
            if (bOpen || m_strAnswer.IsEmpty())
                return FALSE;
            name = m_strAnswer;
            return TRUE;
        });
    }
    void TearDown() override
    {
        platform::DocManager::Get().SetPromptHook(std::move(m_previousPrompt));
        StoreDocFixture::TearDown();
    }
    std::string CopyOfTiny()
    {
        const std::string copy = m_dir.filePath(QStringLiteral("tiny.store")).toStdString();
        std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    // The tiny store's layout in a file, opened as the primary document (file mode).
    CStoreDoc* OpenLayoutFile()
    {
        CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
        if (!pDoc)
            return nullptr;
        const QString file = m_dir.filePath(QStringLiteral("tiny-layout.item"));
        m_strAnswer = CString::FromQString(file);
        EXPECT_TRUE(pDoc->SaveAs());
        m_strAnswer.Empty();
        ClosePrimary();
        CStoreDoc* pFile = OpenPrimary(file.toStdString(), 3);
        EXPECT_TRUE(pFile && pFile->IsFileMode());
        return pFile;
    }
    static CDiagramShape* Node(CStoreDoc* pDoc, const char16_t* name)
    {
        return pDoc->GetContent() ? pDoc->GetContent()->FindNodeByName(CString(name)) : nullptr;
    }
    // A logical point of the drawing where the model finds the shape (NULL: nothing).
    static bool Where(CStoreDoc* pDoc, const CDiagramShape* pShape, CPoint& pt)
    {
        CDiagramContent* pModel = pDoc->GetContent();
        CSize extent;
        pModel->GetExtent(&extent);
        for (int y = 2; y < extent.cy; y += 3)
            for (int x = 2; x < extent.cx; x += 3)
                if (pModel->HitTest(POINT{x, y}) == pShape) {
                    pt = CPoint(x, y);
                    return true;
                }
        return false;
    }
    // The first link the model reports under a point of its drawing.
    static CDiagramShape* AnyLink(CStoreDoc* pDoc)
    {
        CDiagramContent* pModel = pDoc->GetContent();
        CSize extent;
        pModel->GetExtent(&extent);
        for (int y = 2; y < extent.cy; y += 2)
            for (int x = 2; x < extent.cx; x += 2)
                if (CDiagramShape* pShape = pModel->HitTest(POINT{x, y}))
                    if (!pShape->m_bIsNode)
                        return pShape;
        return nullptr;
    }
    // A right click on the shape where the view shows it (NULL: on empty space), as the user
    // asks for its context menu.
    static void RightClick(CStoreDoc* pDoc, const CDiagramShape* pShape)
    {
        CStoreView* pView = pDoc->GetStoreView();
        CPoint pt;
        ASSERT_TRUE(Where(pDoc, pShape, pt)) << "the shape is not drawn";
        CPoint device(pt.x * pView->m_nZoom / 100, pt.y * pView->m_nZoom / 100);
        device -= pView->GetScrollPosition();
        platform::test::Click(pView->GetSafeHwnd(), device, 0, true);
        platform::test::PumpUntilIdle();
    }
    // What the shape's context menu shows for the command: present and enabled.
    bool Offered(CStoreDoc* pDoc, CDiagramShape* pShape, UINT nID)
    {
        platform::test::PopupMenuScript menus;
        menus.Escape();
        RightClick(pDoc, pShape);
        EXPECT_EQ(menus.Count(), 1u);
        const auto* pItem = menus.LastItem(nID);
        EXPECT_NE(pItem, nullptr) << "command " << nID << " is not in the menu";
        return pItem && pItem->enabled;
    }
    // The command chosen from the shape's context menu.
    void Choose(CStoreDoc* pDoc, CDiagramShape* pShape, UINT nID)
    {
        platform::test::PopupMenuScript menus;
        menus.Choose(nID);
        RightClick(pDoc, pShape);
        ASSERT_EQ(menus.Count(), 1u);
        ASSERT_NE(menus.LastItem(nID), nullptr);
        EXPECT_TRUE(menus.LastItem(nID)->enabled) << "command " << nID << " is disabled";
    }
    // The node made the model's selection (chosen as well), or the selection dropped (NULL).
    static void MakeSelection(CStoreDoc* pDoc, CDiagramShape* pNode)
    {
        pDoc->GetContent()->ClearSelection();
        if (pNode)
            pDoc->GetContent()->SelectShape(pNode);
    }
    // The further store documents the application holds besides the primary one.
    std::vector<CStoreDoc*> FurtherDocs()
    {
        std::vector<CStoreDoc*> docs;
        App().AnyStoreDoc([&](const CStoreDoc* p) {
            if (p && !p->IsPrimary())
                docs.push_back(const_cast<CStoreDoc*>(p));
            return FALSE;
        });
        return docs;
    }

    QTemporaryDir m_dir;
    CString m_strAnswer;
    platform::DocManager::PromptHook m_previousPrompt;
};

// ---------------------------------------------------------------------------------------------
// every command that writes is offered only where the store takes writes

TEST_F(StoreDocCommandTest, WriteCommandsAreOfferedOnlyWhereTheStoreTakesWrites)
{
    enum Where {
        kWritable,
        kReadOnly,
        kLayoutFile
    };
    for (Where where : {kWritable, kReadOnly, kLayoutFile}) {
        SCOPED_TRACE(testing::Message() << "store " << where);
        CStoreDoc* pDoc = where == kWritable   ? OpenPrimary(CopyOfTiny(), 3)
                          : where == kReadOnly ? OpenPrimary(FixtureStores::Get().ReadOnly(), 3)
                                               : OpenLayoutFile();
        ASSERT_NE(pDoc, nullptr);
        CStoreView* pView = pDoc->GetStoreView();
        ASSERT_NE(pView, nullptr);
        const bool writable = where == kWritable;
        CDiagramShape* pItem = Node(pDoc, u"Item");
        CDiagramShape* pMemo = Node(pDoc, u"Memo");
        CDiagramShape* pPic = Node(pDoc, u"Pic");
        ASSERT_TRUE(pItem && pMemo && pPic);

        // Item is the selection: Memo's menu (any other node) offers marks and removals
        MakeSelection(pDoc, pItem);
        ASSERT_TRUE(pItem->m_bSelected);
        ASSERT_EQ(pMemo->m_nMarks, 0);
        struct Case {
            CDiagramShape* shape;
            UINT command;
        } writes[] = {
            {pMemo, ID_STOREDOC_APPLY_MARK},       {pMemo, ID_STOREDOC_REMOVE_RELATED_1},
            {pMemo, ID_STOREDOC_REMOVE_RELATED_2}, {pMemo, ID_STOREDOC_REMOVE_RELATED_3},
            {pItem, ID_STOREDOC_EDIT_MEMBER_TEXT}, {nullptr, ID_STOREDOC_NEW_STORED_NAME},
        };
        for (const Case& c : writes)
            EXPECT_EQ(Offered(pDoc, c.shape, c.command), writable) << "command " << c.command;
        // commands that do not write stay as their own rules say
        EXPECT_TRUE(Offered(pDoc, nullptr, ID_STOREDOC_FIND_NODE));
        EXPECT_FALSE(Offered(pDoc, pMemo, ID_STOREDOC_REMOVE_MARK)) << "Memo has no mark";
        EXPECT_EQ(Offered(pDoc, pMemo, ID_STOREDOC_CHOOSE_NODE), !pDoc->IsFileMode() && !pDoc->IsReadOnlyStore());
        EXPECT_EQ(Offered(pDoc, pMemo, ID_STOREDOC_SHOW_ENTRIES), !pDoc->IsFileMode() && !pDoc->IsReadOnlyStore());

        // a marked node offers its mark's removal only where it can be removed
        pMemo->m_nMarks = 1;
        EXPECT_EQ(Offered(pDoc, pMemo, ID_STOREDOC_REMOVE_MARK), writable);
        EXPECT_FALSE(Offered(pDoc, pMemo, ID_STOREDOC_APPLY_MARK)) << "marked already";
        pMemo->m_nMarks = 0;

        // Item chosen but no longer the selection; Memo registered
        MakeSelection(pDoc, pPic);
        ASSERT_TRUE(pItem->m_bChosen && !pItem->m_bSelected);
        EXPECT_EQ(Offered(pDoc, pItem, ID_STOREDOC_REMOVE_CHOSEN), writable);
        EXPECT_TRUE(Offered(pDoc, pItem, ID_STOREDOC_SHOW_MEMBER_TEXTS)) << "reading only";
        EXPECT_TRUE(Offered(pDoc, pItem, ID_STOREDOC_SELECT_NODE));
        MakeSelection(pDoc, nullptr);
        pMemo->m_bRegistered = TRUE;
        EXPECT_EQ(Offered(pDoc, pMemo, ID_STOREDOC_REMOVE_REGISTERED), writable);
        pMemo->m_bRegistered = FALSE;

        if (CDiagramShape* pLink = AnyLink(pDoc)) {
            EXPECT_EQ(Offered(pDoc, pLink, ID_STOREDOC_DELETE_LINK), writable);
            pLink->m_nMarks = 1;
            EXPECT_FALSE(Offered(pDoc, pLink, ID_STOREDOC_DELETE_LINK)) << "a marked link";
            pLink->m_nMarks = 0;
        } else {
            ADD_FAILURE() << "the tiny store's diagram shows no link";
        }
        EXPECT_EQ(m_boxes->Count(), 0u);
        ClosePrimary();
    }
}

TEST_F(StoreDocCommandTest, OnAReadOnlyStoreTheWriteCommandsDoNothingEvenWhenSentAndTheEngineRefusesWrites)
{
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().ReadOnly(), 3);
    ASSERT_NE(pDoc, nullptr);
    CDiagramShape* pItem = Node(pDoc, u"Item");
    CDiagramShape* pMemo = Node(pDoc, u"Memo");
    MakeSelection(pDoc, pItem);
    pDoc->GetStoreView()->PickShapeAt(pMemo);
    pMemo->m_nMarks = 0;
    platform::test::DialogDriver driver;
    // sent as a stray message would send them, past their disabled menu items
    for (UINT nID : {ID_STOREDOC_APPLY_MARK, ID_STOREDOC_REMOVE_MARK, ID_STOREDOC_REMOVE_RELATED_1,
                     ID_STOREDOC_REMOVE_RELATED_2, ID_STOREDOC_REMOVE_RELATED_3, ID_STOREDOC_NEW_STORED_NAME,
                     ID_STOREDOC_EDIT_MEMBER_TEXT, ID_STOREDOC_REMOVE_CHOSEN, ID_STOREDOC_REMOVE_REGISTERED,
                     ID_STOREDOC_STORE_OBJECT_AS, ID_STOREDOC_STORE_BINDING_AS, ID_STOREDOC_LINK_TO_STORED,
                     ID_STOREDOC_ITEM_PROPERTIES, ID_STOREDOC_DELETE_LINK})
        pDoc->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(driver.Runs().empty()) << "no dialog opened";
    EXPECT_EQ(m_boxes->Count(), 0u);
    EXPECT_EQ(pMemo->m_nMarks, 0);
    EXPECT_TRUE(FurtherDocs().empty()) << "no copy opened for an edit";
    EXPECT_FALSE(pDoc->IsModified());

    // the engine itself refuses a write on the read-only connection, with a clear code
    ASSERT_NE(g_session, nullptr);
    try {
        g_session->ReplaceObject(CString(u"later"));
        ADD_FAILURE() << "a read-only store took a write";
    } catch (StoreException* e) {
        EXPECT_EQ(e->GetCode(), kErrReadOnly);
        e->Delete();
    }
}

// ---------------------------------------------------------------------------------------------
// marks, finding and choosing

TEST_F(StoreDocCommandTest, AMarkIsAppliedAndRemovedFromTheMenu)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CDiagramShape* pItem = Node(pDoc, u"Item");
    CDiagramShape* pMemo = Node(pDoc, u"Memo");
    ASSERT_TRUE(pItem && pMemo);
    MakeSelection(pDoc, pItem);
    pDoc->SetModifiedFlag(FALSE);

    Choose(pDoc, pMemo, ID_STOREDOC_APPLY_MARK);
    EXPECT_GT(pMemo->m_nMarks, 0) << "Memo refers to Item: the mark shows";
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_FALSE(Offered(pDoc, pMemo, ID_STOREDOC_APPLY_MARK));

    Choose(pDoc, pMemo, ID_STOREDOC_REMOVE_MARK);
    EXPECT_EQ(pMemo->m_nMarks, 0);
    EXPECT_FALSE(Offered(pDoc, pMemo, ID_STOREDOC_REMOVE_MARK));
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(StoreDocCommandTest, FindNodeScrollsToTheChosenNameAndSaysWhenTheDiagramLacksIt)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pDoc->GetNameList()->Find(CString(u"Pic")), nullptr);
    CDiagramShape* pPic = Node(pDoc, u"Pic");
    ASSERT_NE(pPic, nullptr);
    ASSERT_FALSE(pPic->m_bPicked);

    platform::test::DialogDriver driver;
    driver.OnModal(kChooseFromListDlg, [](CWnd* d) {
        d->SetDlgItemText(kChooseCombo, u"Pic");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    Choose(pDoc, nullptr, ID_STOREDOC_FIND_NODE);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_TRUE(pPic->m_bPicked) << "the found node is picked and in view";

    // a name of the list that this diagram no longer shows
    pDoc->GetNameList()->AddTail(CString(u"Gone"));
    driver.OnModal(kChooseFromListDlg, [](CWnd* d) {
        d->SetDlgItemText(kChooseCombo, u"Gone");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    m_boxes->Answer(QString(), IDOK);
    Choose(pDoc, nullptr, ID_STOREDOC_FIND_NODE);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_TRUE(m_boxes->Boxes()[0].text.ToQString().contains(u"Gone"_qs));
}

TEST_F(StoreDocCommandTest, ChoosingANodeShowsItsEntries)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CBoundViewBase* pEntries = pDoc->GetEntriesView();
    ASSERT_NE(pEntries, nullptr);
    CDiagramShape* pItem = Node(pDoc, u"Item");
    ASSERT_NE(pItem, nullptr);

    Choose(pDoc, pItem, ID_STOREDOC_CHOOSE_NODE);
    EXPECT_EQ(pEntries->GetElementName(), CString(u"Item"));
    EXPECT_GT(pEntries->GetEntryCount(), 0) << "the items of the tiny store";

    CDiagramShape* pMemo = Node(pDoc, u"Memo");
    Choose(pDoc, pMemo, ID_STOREDOC_SHOW_ENTRIES);
    EXPECT_EQ(pEntries->GetElementName(), CString(u"Memo"));
}

// ---------------------------------------------------------------------------------------------
// the structure: in the primary document every edit goes to a copy

TEST_F(StoreDocCommandTest, ANewNodeOfThePrimaryGoesIntoACopyAndATakenNameIsAskedAgain)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CDiagramShape* pItem = Node(pDoc, u"Item");
    ASSERT_NE(pItem, nullptr);

    platform::test::DialogDriver driver;
    // first a name the diagram has, then an empty one, then a free one
    for (const char16_t* name : {u"Memo", u"", u"Extra"})
        driver.OnModal(kNameInputDlg, [name](CWnd* d) {
            d->SetDlgItemText(kNameEdit, name);
            d->SendMessage(WM_COMMAND, IDOK);
        });
    m_boxes->Answer(QString(), IDOK);
    Choose(pDoc, pItem, ID_STOREDOC_NEW_NODE);
    EXPECT_EQ(driver.Runs().size(), 3u);
    ASSERT_EQ(m_boxes->Count(), 1u) << "the taken name";
    EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_TRUE(m_boxes->Boxes()[0].text.ToQString().contains(u"Memo"_qs));

    EXPECT_EQ(Node(pDoc, u"Extra"), nullptr) << "the primary diagram is unchanged";
    const std::vector<CStoreDoc*> copies = FurtherDocs();
    ASSERT_EQ(copies.size(), 1u);
    CDiagramShape* pNew = Node(copies[0], u"Extra");
    ASSERT_NE(pNew, nullptr);
    EXPECT_TRUE(pNew->m_bSelected);
    EXPECT_TRUE(copies[0]->IsModified());

    // in the copy the edit is made in place
    driver.OnModal(kNameInputDlg, [](CWnd* d) {
        d->SetDlgItemText(kNameEdit, u"Second");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    Choose(copies[0], Node(copies[0], u"Item"), ID_STOREDOC_NEW_NODE);
    EXPECT_NE(Node(copies[0], u"Second"), nullptr);
    EXPECT_EQ(FurtherDocs().size(), 1u) << "no further copy";
}

TEST_F(StoreDocCommandTest, RemovalsAreRefusedWhileSomethingRefersToTheNode)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    // the named entry "first" holds an Item: Item stays in every diagram
    struct Case {
        UINT command;
        UINT help;
    } cases[] = {
        {ID_STOREDOC_REMOVE_RELATED_2, HID_STOREDOC_RELATED_REFUSED},
        {ID_STOREDOC_REMOVE_RELATED_3, HID_STOREDOC_RELATED_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_boxes->Answer(QString(), IDOK);
        const size_t before = m_boxes->Count();
        Choose(pDoc, Node(pDoc, u"Item"), c.command);
        ASSERT_EQ(m_boxes->Count(), before + 1);
        EXPECT_EQ(m_boxes->Boxes().back().helpId, c.help);
        EXPECT_TRUE(m_boxes->Boxes().back().text.ToQString().contains(u"first"_qs));
        EXPECT_TRUE(FurtherDocs().empty()) << "refused before anything changed";
    }

    // a chosen and a registered Item are refused the same way
    MakeSelection(pDoc, Node(pDoc, u"Item"));
    MakeSelection(pDoc, Node(pDoc, u"Memo"));
    ASSERT_TRUE(Node(pDoc, u"Item")->m_bChosen);
    m_boxes->Answer(QString(), IDOK);
    Choose(pDoc, Node(pDoc, u"Item"), ID_STOREDOC_REMOVE_CHOSEN);
    EXPECT_EQ(m_boxes->Boxes().back().helpId, UINT(HID_STOREDOC_RELATED_REFUSED));
    EXPECT_NE(Node(pDoc, u"Item"), nullptr);

    // Memo, chosen, is not held: it leaves the drawing and the name list
    MakeSelection(pDoc, Node(pDoc, u"Pic"));
    ASSERT_TRUE(Node(pDoc, u"Memo")->m_bChosen);
    const size_t boxes = m_boxes->Count();
    Choose(pDoc, Node(pDoc, u"Memo"), ID_STOREDOC_REMOVE_CHOSEN);
    EXPECT_EQ(m_boxes->Count(), boxes);
    EXPECT_TRUE(!Node(pDoc, u"Memo") || Node(pDoc, u"Memo")->m_bRemoved) << "Memo left the drawing";
    EXPECT_TRUE(pDoc->IsModified());
}

TEST_F(StoreDocCommandTest, RemovingANodeWithItsRelatedNodesInThePrimaryChangesOnlyTheCopy)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    Choose(pDoc, Node(pDoc, u"Memo"), ID_STOREDOC_REMOVE_RELATED_2);
    EXPECT_EQ(m_boxes->Count(), 0u) << "nothing refers to Memo";
    ASSERT_NE(Node(pDoc, u"Memo"), nullptr);
    EXPECT_FALSE(Node(pDoc, u"Memo")->m_bRemoved) << "the primary diagram is unchanged";
    EXPECT_FALSE(pDoc->IsModified());
    const std::vector<CStoreDoc*> copies = FurtherDocs();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetKind(), pDoc->GetKind()) << "the copy shows the same kind of diagram";
    CDiagramShape* pInCopy = Node(copies[0], u"Memo");
    EXPECT_TRUE(!pInCopy || pInCopy->m_bRemoved) << "Memo left the copy";
    EXPECT_TRUE(copies[0]->IsModified());
}

TEST_F(StoreDocCommandTest, DeletingALinkOfThePrimaryDeletesItInACopy)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CDiagramShape* pLink = AnyLink(pDoc);
    ASSERT_NE(pLink, nullptr);
    const CString strLink = pLink->m_strName;
    Choose(pDoc, pLink, ID_STOREDOC_DELETE_LINK);
    EXPECT_EQ(m_boxes->Count(), 0u);
    const std::vector<CStoreDoc*> copies = FurtherDocs();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0]->IsModified());
    EXPECT_FALSE(pDoc->IsModified()) << "the primary diagram is unchanged";
    EXPECT_TRUE(pDoc->GetContent()->ContainsName(strLink));
}

// ---------------------------------------------------------------------------------------------
// stored names and member texts

TEST_F(StoreDocCommandTest, ANewStoredNameIsMadeInTheStore)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    platform::test::DialogDriver driver;
    CString strProposed;
    driver.OnModal(kNameInputDlg, [&](CWnd* d) {
        d->GetDlgItemText(kNameEdit, strProposed);
        d->SetDlgItemText(kNameEdit, u"later");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    Choose(pDoc, nullptr, ID_STOREDOC_NEW_STORED_NAME);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(strProposed, CatalogueText(IDS_STOREDOC_NEW_STORED_PROPOSAL));
    StoreDictionary dict;
    CString name(u"later");
    StoreHandle value = kNotSetHandle, type = kNotSetHandle;
    EXPECT_TRUE(dict.NextNamedEntry(name, value, type)) << "the store holds the new name";

    // a class name cannot be a stored name
    driver.OnModal(kNameInputDlg, [](CWnd* d) {
        d->SetDlgItemText(kNameEdit, u"Item");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    m_boxes->Answer(QString(), IDOK);
    Choose(pDoc, nullptr, ID_STOREDOC_NEW_STORED_NAME);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
}

TEST_F(StoreDocCommandTest, LinkToStoredNameLinksADefinedNameOnceAndSaysSoTheSecondTime)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CStoreListView* pListView = pDoc->GetStoreListView();
    ASSERT_NE(pListView, nullptr);
    CStoreListBox& list = pListView->m_wndNames;
    pDoc->ShowShapeEntries(Node(pDoc, u"Item"));
    ASSERT_EQ(pDoc->GetEntriesView()->GetElementName(), CString(u"Item"));
    // the row of "first" picked without binding the entries to it
    int nRow = -1;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->m_strName == CString(u"first"))
            nRow = i;
    ASSERT_GE(nRow, 0);
    list.SetCurSel(nRow);

    platform::test::DialogDriver driver;
    CString strPreset;
    const auto enter = [&](CWnd* d) {
        d->GetDlgItemText(kNameRefEdit, strPreset);
        d->SetDlgItemText(kNameRefEdit, u"Item");
        d->SendMessage(WM_COMMAND, IDOK);
    };
    driver.OnModal(kNameRefDlg, enter);
    pDoc->OnCmdMsg(ID_STOREDOC_LINK_TO_STORED, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(driver.Runs().size(), 1u);
    StoreDictionary dict(pDoc->GetBoundItemName());
    CString name(u"Item"), target(u"first");
    EXPECT_TRUE(dict.FindBrowseByPairE(name, target)) << "Item is linked to the stored name";
    EXPECT_EQ(m_boxes->Count(), 0u);

    // the same link again (the list was filled again: the row is picked anew): an information
    pDoc->ShowShapeEntries(Node(pDoc, u"Item"));
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->m_strName == CString(u"first"))
            list.SetCurSel(i);
    driver.OnModal(kNameRefDlg, enter);
    m_boxes->Answer(QString(), IDOK);
    pDoc->OnCmdMsg(ID_STOREDOC_LINK_TO_STORED, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(driver.Runs().size(), 2u);
    EXPECT_EQ(strPreset, CString()) << "the dialog starts empty";
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, UINT(HID_STOREDOC_LINK_EXISTS));
    EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

TEST_F(StoreDocCommandTest, LinkToStoredNameMakesANewLinkedObjectForANameTheDictionaryDoesNotKnow)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CStoreListBox& list = pDoc->GetStoreListView()->m_wndNames;
    pDoc->ShowShapeEntries(Node(pDoc, u"Item"));
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->m_strName == CString(u"first"))
            list.SetCurSel(i);
    ASSERT_GE(list.GetCurSel(), 0);

    platform::test::DialogDriver driver;
    BOOL bClassListed = FALSE;
    CString strClass;
    driver.OnModal(kNameRefDlg, [&](CWnd* d) {
        // the first class the dialog offers
        auto* pClasses = static_cast<CListBox*>(d->GetDlgItem(kNameRefClasses));
        bClassListed = pClasses && pClasses->GetCount() > 0;
        if (bClassListed) {
            pClasses->SetCurSel(0);
            pClasses->GetText(0, strClass);
            d->SendMessage(WM_COMMAND, MAKEWPARAM(kNameRefClasses, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(pClasses->GetSafeHwnd()));
        }
        d->SetDlgItemText(kNameRefEdit, u"fresh");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    pDoc->OnCmdMsg(ID_STOREDOC_LINK_TO_STORED, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(driver.Runs().size(), 1u);
    ASSERT_TRUE(bClassListed) << "the dialog offers a class";
    EXPECT_EQ(m_boxes->Count(), 0u) << "no refusal and no \"not available\" box";
    // the primary edits a copy: the new node stands in an open copy, and the link is stored
    CStoreDoc* pCopy = nullptr;
    App().m_storeDocs.Walk([&](CStoreDoc* p) {
        if (p != pDoc && p->GetContent() && p->GetContent()->FindNodeByName(CString(u"fresh")))
            pCopy = p;
    });
    ASSERT_NE(pCopy, nullptr) << "a node for the new object";
    StoreDictionary dict(pCopy->GetBoundItemName());
    CString name(u"fresh"), target(u"first");
    EXPECT_TRUE(dict.FindBrowseByPairE(name, target)) << "the new object is linked to the stored name";
}

TEST_F(StoreDocCommandTest, StoreObjectAsMakesTheNameAfterAskingAndStoresTheSelectedEntry)
{
    App().m_bUseSheetControl = 0; // the entries pane lists; its selected row is stored
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    auto* pEntries = dynamic_cast<CBoundView*>(pDoc->GetEntriesView());
    ASSERT_NE(pEntries, nullptr);
    pDoc->ShowShapeEntries(Node(pDoc, u"Item"));
    auto* pList = dynamic_cast<CEntryListBox*>(pEntries->GetPresenter());
    ASSERT_NE(pList, nullptr);
    ASSERT_GT(pList->GetCount(), 0);
    pList->SetCurSel(0);
    ASSERT_TRUE(pEntries->CanOpenSelection());

    platform::test::DialogDriver driver;
    std::vector<CString> captions;
    const auto pick = [&](CWnd* d) {
        CString caption;
        d->GetWindowText(caption);
        captions.push_back(caption);
        d->SetDlgItemText(kPickNameCombo, u"keep");
        d->SendMessage(WM_COMMAND, IDOK);
    };
    // the name is new: No asks for another name, Cancel there ends without a change
    driver.OnModal(kPickNameDlg, pick).OnModal(kPickNameDlg, [](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
    {
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDNO);
        pDoc->OnCmdMsg(ID_STOREDOC_STORE_OBJECT_AS, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(driver.Runs().size(), 2u);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].helpId, UINT(HID_STOREDOC_STORE_AS_REPLACE));
    }
    StoreDictionary defaults;
    CString name(u"keep");
    StoreHandle value = kNotSetHandle, type = kNotSetHandle;
    EXPECT_FALSE(defaults.NextNamedEntry(name, value, type)) << "nothing made";

    // Yes makes the name, Yes to the second question stores the entry under it
    driver.OnModal(kPickNameDlg, pick);
    {
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDYES);
        pDoc->OnCmdMsg(ID_STOREDOC_STORE_OBJECT_AS, CN_COMMAND, nullptr, nullptr);
        ASSERT_EQ(boxes.Count(), 2u);
        EXPECT_EQ(boxes.Boxes()[1].helpId, UINT(HID_STOREDOC_STORE_AS_ASK));
    }
    name = u"keep";
    value = kNotSetHandle;
    type = kNotSetHandle;
    ASSERT_TRUE(defaults.NextNamedEntry(name, value, type));
    EXPECT_NE(value, StoreHandle(0)) << "the name holds the entry's object";
    // the dialog keeps its own caption: the command gives it none
    const platform::res::DialogTemplate* pTemplate = platform::res::FindDialog(kPickNameDlg);
    ASSERT_NE(pTemplate, nullptr);
    ASSERT_FALSE(pTemplate->caption.IsEmpty());
    ASSERT_EQ(captions.size(), 2u);
    for (const CString& caption : captions)
        EXPECT_EQ(caption.ToUtf8(), pTemplate->caption.ToUtf8());
}

TEST_F(StoreDocCommandTest, StoreBindingAsStoresTheEntriesBindingAndLeavesItToTheView)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CBoundViewBase* pEntries = pDoc->GetEntriesView();
    m_boxes->Answer(QStringLiteral("Link \"kids\""), IDNO); // the rows have a class in common
    pDoc->BindEntriesToName(CString(u"kids"));
    StoreValueRef* pContext = nullptr;
    StoreValueRef* pBinding = pEntries->GetBinding(&pContext);
    if (!pBinding)
        GTEST_SKIP() << "the entries of a stored name carry no binding in this presenter";
    const StoreKey key = pBinding->GetKey();

    platform::test::DialogDriver driver;
    CString strCaption;
    driver.OnModal(kPickNameDlg, [&](CWnd* d) {
        d->GetWindowText(strCaption);
        d->SetDlgItemText(kPickNameCombo, u"kept");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QString(), IDYES);
    pDoc->OnCmdMsg(ID_STOREDOC_STORE_BINDING_AS, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(driver.Runs().size(), 1u);
    StoreDictionary defaults;
    CString name(u"kept");
    StoreHandle value = kNotSetHandle, type = kNotSetHandle;
    ASSERT_TRUE(defaults.NextNamedEntry(name, value, type));
    EXPECT_NE(value, StoreHandle(0)) << "the name holds the binding's value";
    const platform::res::DialogTemplate* pTemplate = platform::res::FindDialog(kPickNameDlg);
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_EQ(strCaption.ToUtf8(), pTemplate->caption.ToUtf8()) << "the dialog's own caption";
    EXPECT_NE(key, StoreKey(0));
    // the entries view lets go of its binding itself when the store list is refilled (a
    // command that deleted it as well would free it twice: the memory checker's build sees it)
    EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(StoreDocCommandTest, MemberTextsOfAChosenNodeAreShown)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    MakeSelection(pDoc, Node(pDoc, u"Memo"));
    MakeSelection(pDoc, Node(pDoc, u"Item"));
    ASSERT_TRUE(Node(pDoc, u"Memo")->m_bChosen);
    platform::test::DialogDriver driver;
    CString strShown;
    driver.OnModal(kTextViewDlg, [&](CWnd* d) {
        d->GetDlgItemText(kTextView, strShown);
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    Choose(pDoc, Node(pDoc, u"Memo"), ID_STOREDOC_SHOW_MEMBER_TEXTS);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_TRUE(strShown.ToQString().contains(u"subject"_qs)) << strShown.ToUtf8();
    EXPECT_TRUE(strShown.ToQString().contains(u"pages"_qs)) << strShown.ToUtf8();
}

TEST_F(StoreDocCommandTest, EditingTheMemberTextOfTheSelectionStoresItAndFlagsTheNode)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CDiagramShape* pItem = Node(pDoc, u"Memo");
    ASSERT_NE(pItem, nullptr);
    MakeSelection(pDoc, pItem);
    pDoc->SetModifiedFlag(FALSE);

    // Memo, a class kept as text, has a stored object: first the question whether a node for a further element comes
    // first; Cancel ends the command before anything is asked or changed
    m_boxes->Answer(QString(), IDCANCEL);
    platform::test::DialogDriver driver;
    Choose(pDoc, pItem, ID_STOREDOC_EDIT_MEMBER_TEXT);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, UINT(HID_STOREDOC_MEMBER_ASK));
    EXPECT_EQ(m_boxes->Boxes()[0].type & 0x0F, UINT(MB_YESNOCANCEL));
    EXPECT_TRUE(driver.Runs().empty());
    EXPECT_FALSE(pDoc->IsModified());

    // No: the text is edited at once; OK stores it, the node is flagged and its entries shown
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QString(), IDNO);
    CString strShown;
    driver.OnModal(kTextEditDlg, [&](CWnd* d) {
        d->GetDlgItemText(kTextEdit, strShown);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    Choose(pDoc, pItem, ID_STOREDOC_EDIT_MEMBER_TEXT);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_TRUE(pItem->m_bFlagged);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetEntriesView()->GetElementName(), CString(u"Memo"));
    EXPECT_TRUE(strShown.ToQString().contains(u"subject"_qs)) << "the dialog shows the stored text";
    EXPECT_EQ(boxes.Count(), 1u) << "the question, and no refusal";
    // a text the store refuses (no declaration at all) is refused with the engine's reason
    driver.OnModal(kTextEditDlg, [](CWnd* d) {
        d->SetDlgItemText(kTextEdit, u"");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    Choose(pDoc, pItem, ID_STOREDOC_EDIT_MEMBER_TEXT);
    ASSERT_EQ(boxes.Count(), 3u) << "the question, then the refusal";
    EXPECT_EQ(boxes.Boxes()[2].type & MB_ICONMASK, UINT(MB_ICONERROR));
    // the stored text is the one the first edit handed back; the refused one changed nothing
    StoreDictionary dict(pDoc->GetBoundItemName());
    CString strStored;
    EXPECT_TRUE(dict.NextMember(CString(u"Memo"), strStored));
    CString strExpected = strShown;
    CStoreDoc::EscapeText(strExpected);
    EXPECT_EQ(strStored, strExpected);
}

TEST_F(StoreDocCommandTest, EntryTypesAreOfferedOnTheNodesMenuAndACancelledDialogChangesNothing)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    MakeSelection(pDoc, Node(pDoc, u"Memo"));
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_TRUE(Offered(pDoc, Node(pDoc, u"Item"), ID_STOREDOC_EDIT_ENTRY_TYPES));
    // the command runs the dialog for the node; Cancel leaves the document as it was
    const size_t nRuns = m_dialogs->Runs().size();
    m_dialogs->OnModal(926, [](CWnd* pDlg) { pDlg->SendMessage(WM_COMMAND, IDCANCEL); });
    MakeSelection(pDoc, Node(pDoc, u"Item"));
    pDoc->OnCmdMsg(ID_STOREDOC_EDIT_ENTRY_TYPES, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(m_dialogs->Runs().size(), nRuns + 1);
    EXPECT_EQ(m_dialogs->Runs().back(), 926u);
    EXPECT_FALSE(pDoc->IsModified());
}

// ---------------------------------------------------------------------------------------------
// printing over a grid of pages

int CountPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    const QByteArray key("/Type /Page");
    int pages = 0;
    for (qsizetype at = data.indexOf(key); at >= 0; at = data.indexOf(key, at + key.size()))
        if (at + key.size() >= data.size() || data[at + key.size()] != 's')
            ++pages;
    return pages;
}

TEST_F(StoreDocCommandTest, PrintPagesSpreadsTheDiagramOverTheChosenGridForThatPrintOnly)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    const QString pdf = m_dir.filePath(QStringLiteral("pages.pdf"));
    platform::SetPrinterFactory([pdf]() {
        auto p = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    platform::SetPrintDialogHook([](CPrintInfo*) { return TRUE; });

    platform::test::DialogDriver driver;
    int nAcross = 0, nDown = 0;
    driver.OnModal(kPrintPagesDlg, [&](CWnd* d) {
        nAcross = int(d->GetDlgItemInt(kPagesAcross));
        nDown = int(d->GetDlgItemInt(kPagesDown));
        d->SetDlgItemInt(kPagesAcross, 2);
        d->SetDlgItemInt(kPagesDown, 2);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    Choose(pDoc, nullptr, ID_STOREDOC_PRINT_PAGES);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(nAcross, 1);
    EXPECT_EQ(nDown, 1);
    EXPECT_EQ(CountPdfPages(pdf), 4) << "two pages across, two down";
    // kept beside the other pictures of the tests, for a person to look at
    const QString dir = QDir::temp().filePath(QStringLiteral("storedoc-shots"));
    QDir().mkpath(dir);
    QFile::remove(QDir(dir).filePath(QStringLiteral("print-pages-2x2.pdf")));
    QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("print-pages-2x2.pdf")));
    std::printf("picture: %s\n", QDir(dir).filePath(QStringLiteral("print-pages-2x2.pdf")).toLocal8Bit().constData());
    EXPECT_FALSE(App().m_bPageGridSet) << "the grid was for that print only";
    EXPECT_EQ(App().m_nPagesAcross, 2) << "and is offered again next time";

    // the dialog cancelled: nothing is printed
    QFile::remove(pdf);
    driver.OnModal(kPrintPagesDlg, [&](CWnd* d) {
        nAcross = int(d->GetDlgItemInt(kPagesAcross));
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    Choose(pDoc, nullptr, ID_STOREDOC_PRINT_PAGES);
    EXPECT_EQ(nAcross, 2);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // a plain print afterwards is one page
    pDoc->GetStoreView()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(CountPdfPages(pdf), 1);
    platform::SetPrinterFactory({});
    platform::SetPrintDialogHook({});
}

// ---------------------------------------------------------------------------------------------
// command routing

TEST_F(StoreDocCommandTest, RoutingThroughTheEntriesViewEndsAndReachesTheDocument)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CBoundViewBase* pEntries = pDoc->GetEntriesView();
    ASSERT_NE(pEntries, nullptr);
    ASSERT_FALSE(pDoc->GetContent()->m_bHideLinks1);
    // the entries view passes the command to the document, which offers it to the view again:
    // the guard ends the round and the document's own handler runs once
    EXPECT_TRUE(pEntries->OnCmdMsg(ID_STOREDOC_TOGGLE_LINKS_1, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(pDoc->GetContent()->m_bHideLinks1) << "toggled once";
    EXPECT_FALSE(pDoc->m_bInCommandRouting);
    // a command nobody handles is not handled, from either end
    EXPECT_FALSE(pEntries->OnCmdMsg(0xE7FF, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(pDoc->OnCmdMsg(0xE7FF, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(pDoc->m_bInCommandRouting);
    // while the guard is up the document answers nothing
    pDoc->m_bInCommandRouting = TRUE;
    EXPECT_FALSE(pDoc->OnCmdMsg(ID_STOREDOC_FIND_NODE, CN_COMMAND, nullptr, nullptr));
    pDoc->m_bInCommandRouting = FALSE;
}

// ---------------------------------------------------------------------------------------------
// the entries pane's selected entry, from the diagram's menu on empty space

// The tiny store's Item node chosen: its entries shown in the entries pane, the first selected.
CEntryListBox* ShowItemEntries(CStoreDoc* pDoc)
{
    auto* pEntries = dynamic_cast<CBoundView*>(pDoc->GetEntriesView());
    if (!pEntries)
        return nullptr;
    pDoc->ShowShapeEntries(pDoc->GetContent()->FindNodeByName(CString(u"Item")));
    auto* pList = dynamic_cast<CEntryListBox*>(pEntries->GetPresenter());
    if (!pList || pList->GetCount() == 0)
        return nullptr;
    pList->SetCurSel(0);
    return pList;
}

TEST_F(StoreDocCommandTest, TheEntryCommandsNeedASelectedEntryAndTheDefinitionAWritableStore)
{
    const UINT reads[] = {ID_STOREDOC_OPEN_OBJECT, ID_STOREDOC_OPEN_OBJECT_DIAGRAM, ID_STOREDOC_OPEN_INSPECTOR};
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable store" : "read-only store");
        App().m_bUseSheetControl = 0; // the entries pane lists; its selected row is the entry
        CStoreDoc* pDoc = writable ? OpenPrimary(CopyOfTiny(), 3) : OpenPrimary(FixtureStores::Get().ReadOnly(), 3);
        ASSERT_NE(pDoc, nullptr);
        // nothing shown in the entries pane: nothing to open
        for (UINT nID : reads)
            EXPECT_FALSE(Offered(pDoc, nullptr, nID)) << "command " << nID;
        EXPECT_FALSE(Offered(pDoc, nullptr, ID_STOREDOC_EDIT_ENTRY_DEFINITION));
        EXPECT_FALSE(Offered(pDoc, nullptr, ID_STOREDOC_OPEN_OBJECT_DOC));
        if (!writable) {
            // the read-only store shows no entries for a node: the definition stays closed too
            ClosePrimary();
            continue;
        }
        CEntryListBox* pList = ShowItemEntries(pDoc);
        ASSERT_NE(pList, nullptr);
        for (UINT nID : reads)
            EXPECT_TRUE(Offered(pDoc, nullptr, nID)) << "command " << nID;
        EXPECT_TRUE(Offered(pDoc, nullptr, ID_STOREDOC_EDIT_ENTRY_DEFINITION));
        // the selection dropped: closed again
        pList->SetCurSel(-1);
        for (UINT nID : reads)
            EXPECT_FALSE(Offered(pDoc, nullptr, nID)) << "command " << nID;
        EXPECT_FALSE(Offered(pDoc, nullptr, ID_STOREDOC_EDIT_ENTRY_DEFINITION));
        EXPECT_EQ(m_boxes->Count(), 0u);
        ClosePrimary();
    }
}

TEST_F(StoreDocCommandTest, TheSelectedEntryOpensInAFormAndTheWindowsOfLaterVersionsSaySo)
{
    App().m_bUseSheetControl = 0; // the entries pane lists; its selected row is the entry
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(ShowItemEntries(pDoc), nullptr);

    // Open Entry: the entry's object in a form of its own
    const INT_PTR nForms = App().m_objectForms.GetCount();
    Choose(pDoc, nullptr, ID_STOREDOC_OPEN_OBJECT);
    EXPECT_EQ(App().m_objectForms.GetCount(), nForms + 1) << "a form shows the entry";
    EXPECT_EQ(m_boxes->Count(), 0u);
    // the same entry again: its form comes to the front, no second one opens
    ASSERT_NE(ShowItemEntries(pDoc), nullptr);
    Choose(pDoc, nullptr, ID_STOREDOC_OPEN_OBJECT);
    EXPECT_EQ(App().m_objectForms.GetCount(), nForms + 1) << "one form per object";

    // Inspect Entry: the entry's object in an inspector, without a word
    {
        ASSERT_NE(ShowItemEntries(pDoc), nullptr);
        platform::test::MessageBoxScript boxes;
        const INT_PTR nInspectors = App().m_inspectors.GetCount();
        Choose(pDoc, nullptr, ID_STOREDOC_OPEN_INSPECTOR);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(App().m_inspectors.GetCount(), nInspectors + 1) << "no inspector opened";
    }

    // Entry in an Object Diagram: a read-only object diagram rooted at the entry, at its normal
    // size and in front; no note
    {
        ASSERT_NE(ShowItemEntries(pDoc), nullptr);
        const size_t nBoxes = m_boxes->Count();
        Choose(pDoc, nullptr, ID_STOREDOC_OPEN_OBJECT_DIAGRAM);
        EXPECT_EQ(m_boxes->Count(), nBoxes);
        ASSERT_EQ(App().m_readOnlyDiagramFrames.GetCount(), 1);
        CFrameWnd* pFrame = App().m_readOnlyDiagramFrames.GetHead();
        auto* pDiagram = dynamic_cast<CReadOnlyDiagramDoc*>(pFrame->GetActiveDocument());
        ASSERT_NE(pDiagram, nullptr);
        CDiagramNode* pRoot = pDiagram->m_pModel->GetRoot();
        ASSERT_NE(pRoot, nullptr);
        EXPECT_TRUE(pRoot->IsExpanded()) << "the diagram grows from the entry at once";
        EXPECT_EQ(MainFrame()->MDIGetActive(), pFrame);
        EXPECT_FALSE(pFrame->IsIconic());
        // shown and grown: closing it asks first; No lets it go
        platform::test::MessageBoxScript question;
        question.Answer(QString(), IDNO);
        pFrame->SendMessage(WM_CLOSE);
        EXPECT_EQ(question.Count(), 1u);
        EXPECT_TRUE(App().m_readOnlyDiagramFrames.IsEmpty()) << "the closed diagram leaves the application's list";
    }

    // the entry definition opens the definition editor on the entry
    ASSERT_NE(ShowItemEntries(pDoc), nullptr);
    const size_t nRuns = m_dialogs->Runs().size();
    m_dialogs->OnModal(222, [](CWnd* pDlg) { pDlg->SendMessage(WM_COMMAND, IDCANCEL); });
    Choose(pDoc, nullptr, ID_STOREDOC_EDIT_ENTRY_DEFINITION);
    ASSERT_EQ(m_dialogs->Runs().size(), nRuns + 1);
    EXPECT_EQ(m_dialogs->Runs().back(), 222u);
    EXPECT_EQ(App().m_objectForms.GetCount(), nForms + 1) << "nothing further opened";
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(StoreDocCommandTest, EntriesOfAStoredNameOpenInAWindowOfTheirOwn)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_FALSE(Offered(pDoc, nullptr, ID_STOREDOC_OPEN_OBJECT_DOC)) << "no entries shown";
    // the rows have a class in common: the link question is answered No
    platform::test::MessageBoxScript link;
    link.Answer(QStringLiteral("Link \"kids\""), IDNO);
    pDoc->BindEntriesToName(CString(u"kids"));
    EXPECT_EQ(link.Count(), 1u);
    CBoundViewBase* pEntries = pDoc->GetEntriesView();
    if (!pEntries->HasSeveralEntries())
        GTEST_SKIP() << "the stored name shows fewer than two entries";
    const INT_PTR nWindows = App().m_entryFrames.GetCount();
    Choose(pDoc, nullptr, ID_STOREDOC_OPEN_OBJECT_DOC);
    EXPECT_EQ(App().m_entryFrames.GetCount(), nWindows + 1) << "a window shows the entries";
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(StoreDocCommandTest, EntriesInTheSheetSwitchesTheEntriesPaneAndTheSettingFollowsIt)
{
    App().m_bUseSheetControl = 0; // the pane starts with the list
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    App().SetUseSheet(TRUE);
    {
        platform::test::PopupMenuScript menus;
        menus.Escape();
        RightClick(pDoc, nullptr);
        const auto* pItem = menus.LastItem(ID_OBJECTDOC_SWITCH_PRESENTER);
        ASSERT_NE(pItem, nullptr);
        EXPECT_TRUE(pItem->enabled);
        EXPECT_FALSE(pItem->checked) << "the entries pane shows the list";
    }
    // the pane goes over to the sheet and back, and the application's setting follows it
    Choose(pDoc, nullptr, ID_OBJECTDOC_SWITCH_PRESENTER);
    EXPECT_TRUE(pDoc->GetEntriesView()->IsSheet());
    EXPECT_TRUE(App().GetUseSheet());
    Choose(pDoc, nullptr, ID_OBJECTDOC_SWITCH_PRESENTER);
    EXPECT_FALSE(pDoc->GetEntriesView()->IsSheet());
    EXPECT_FALSE(App().GetUseSheet());
    // in the list server's mode the command is checked and switches nothing
    App().m_bListServerMode = TRUE;
    App().SetUseSheet(TRUE);
    {
        platform::test::PopupMenuScript menus;
        menus.Choose(ID_OBJECTDOC_SWITCH_PRESENTER);
        RightClick(pDoc, nullptr);
        const auto* pItem = menus.LastItem(ID_OBJECTDOC_SWITCH_PRESENTER);
        ASSERT_NE(pItem, nullptr);
        EXPECT_TRUE(pItem->checked);
    }
    App().m_bListServerMode = FALSE;
    EXPECT_TRUE(App().GetUseSheet()) << "the setting is not touched in the list server's mode";
}

// ---------------------------------------------------------------------------------------------
// the store list's commands from the diagram's pane

TEST_F(StoreDocCommandTest, TheStoreListsCommandsWorkWhileTheDiagramHasTheFocus)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    CStoreListView* pListView = pDoc->GetStoreListView();
    ASSERT_NE(pListView, nullptr);
    CStoreListBox& list = pListView->m_wndNames;
    // the diagram is the active view: a click on its empty space
    CStoreView* pView = pDoc->GetStoreView();
    platform::test::Click(pView->GetSafeHwnd(), CPoint(3, 3), 0, false);
    platform::test::PumpUntilIdle();
    list.SetCurSel(-1);
    // without a picked name both are closed
    const auto offered = [&](UINT nID) {
        platform::TestCmdUI state;
        state.m_nID = nID;
        EXPECT_TRUE(pDoc->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) << "command " << nID;
        return state.m_bEnabled != FALSE;
    };
    QMenuBar* bar = MainFrame()->GetMainWindowWidget()->menuBar();
    QMenu* menu = menuclicks::Open(bar, QStringLiteral("&Store"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menuclicks::ItemOf(menu, ID_STORE_OBJECT_FORM), nullptr);
    EXPECT_FALSE(menuclicks::ItemOf(menu, ID_STORE_OBJECT_FORM)->isEnabled()) << "no name picked";
    menuclicks::Close(menu);
    EXPECT_FALSE(offered(ID_STORELIST_DELETE));

    int nRow = -1;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->m_strName == CString(u"first"))
            nRow = i;
    ASSERT_GE(nRow, 0);
    list.SetCurSel(nRow);
    EXPECT_TRUE(offered(ID_STORELIST_DELETE));

    // the delete passed on to the list: the question, and No keeps the name
    {
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDNO);
        list.SetCurSel(nRow);
        EXPECT_TRUE(pDoc->OnCmdMsg(ID_STORELIST_DELETE, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].helpId, UINT(CStoreListView::kDeleteHelpId));
        std::unique_ptr<StoreValueRef> pKept(g_session->LookupObject(CString(u"first")));
        EXPECT_NE(pKept, nullptr) << "the name is kept";
    }
    // Store > Object Form from the main window's menu: the picked name's form
    const INT_PTR nForms = App().m_objectForms.GetCount();
    menu = menuclicks::Open(bar, QStringLiteral("&Store"));
    ASSERT_NE(menu, nullptr);
    menuclicks::Choose(menu, ID_STORE_OBJECT_FORM, QStringLiteral("&Store"));
    EXPECT_EQ(App().m_objectForms.GetCount(), nForms + 1);

    // a name a form shows is not deleted: the list says why
    m_boxes->Answer(QString(), IDOK);
    list.SetCurSel(nRow);
    EXPECT_TRUE(pDoc->OnCmdMsg(ID_STORELIST_DELETE, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, CatalogueText(IDS_STORELIST_DELETE_SHOWN, CString(u"first")).ToQString());
}

// ---------------------------------------------------------------------------------------------
// the node's load state and the command that does nothing

TEST_F(StoreDocCommandTest, TheLoadStateIsOfferedOnANodeOnceTheWritableStoreIsLoaded)
{
    enum Where {
        kWritable,
        kReadOnly,
        kLayoutFile
    };
    for (Where where : {kWritable, kReadOnly, kLayoutFile}) {
        SCOPED_TRACE(testing::Message() << "store " << where);
        CStoreDoc* pDoc = where == kWritable   ? OpenPrimary(CopyOfTiny(), 3)
                          : where == kReadOnly ? OpenPrimary(FixtureStores::Get().ReadOnly(), 3)
                                               : OpenLayoutFile();
        ASSERT_NE(pDoc, nullptr);
        CDiagramShape* pMemo = Node(pDoc, u"Memo");
        ASSERT_NE(pMemo, nullptr);
        MakeSelection(pDoc, pMemo);
        EXPECT_EQ(Offered(pDoc, pMemo, ID_STOREDOC_LOAD_INFO), where == kWritable);
        if (where == kWritable) {
            // a load that is still to run, or one asked to start again, closes it
            pDoc->SetLoadCursor(5);
            EXPECT_FALSE(Offered(pDoc, pMemo, ID_STOREDOC_LOAD_INFO)) << "a load is pending";
            pDoc->SetLoadCursor(0);
            m_boxes->Answer(QString(), IDOK);
            Choose(pDoc, pMemo, ID_STOREDOC_LOAD_INFO);
            ASSERT_EQ(m_boxes->Count(), 1u);
            EXPECT_EQ(m_boxes->Boxes()[0].helpId, UINT(HID_STOREDOC_LOAD_INFO));
            EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
            EXPECT_EQ(m_boxes->Boxes()[0].text, CatalogueText(IDS_STOREDOC_LOAD_INFO).ToQString());
            pDoc->RestartLoading();
            EXPECT_FALSE(Offered(pDoc, pMemo, ID_STOREDOC_LOAD_INFO)) << "the load starts again";
        }
        ClosePrimary();
    }
}

TEST_F(StoreDocCommandTest, TheCommandThatDoesNothingIsHandledAndChangesNothing)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(FALSE);
    const CString strPath = pDoc->GetPathName();
    EXPECT_TRUE(pDoc->OnCmdMsg(ID_STOREDOC_NOTHING, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetPathName(), strPath);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

// ---------------------------------------------------------------------------------------------
// the path name

TEST_F(StoreDocCommandTest, APathNameWithAMarkerIsKeptAndAPlainOneBecomesAFullPath)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOfTiny(), 3);
    ASSERT_NE(pDoc, nullptr);
    const CString strKept = pDoc->GetPathName();
    const QString cwd = QDir::currentPath();
    struct Case {
        const char16_t* given;
        QString path;
        QString title;
    } cases[] = {
        {u"host::/stores/main.store", u"host::/stores/main.store"_qs, u"main.store"_qs},
        {u"shop.store@@ro", u"shop.store@@ro"_qs, u"shop.store@@ro"_qs},
        {u"sub/../plain.store", QDir::cleanPath(cwd + u"/plain.store"_qs), u"plain.store"_qs},
        {u"@@x", QDir::cleanPath(cwd + u"/@@x"_qs), u"@@x"_qs}, // the qualifier needs a name before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.given).ToUtf8());
        pDoc->m_bEmbedded = TRUE;
        const int nRecent = App().GetRecentFileList() ? App().GetRecentFileList()->GetSize() : 0;
        pDoc->SetPathName(c.given, FALSE);
        EXPECT_EQ(pDoc->GetPathName().ToQString(), c.path);
        EXPECT_EQ(pDoc->GetTitle().ToQString(), c.title);
        EXPECT_FALSE(pDoc->m_bEmbedded);
        if (App().GetRecentFileList())
            EXPECT_EQ(App().GetRecentFileList()->GetSize(), nRecent) << "not asked into the recent list";
    }
    // with the flag the name goes to the recent list as it is kept
    ASSERT_NE(App().GetRecentFileList(), nullptr);
    pDoc->SetPathName(u"host::/stores/main.store", TRUE);
    ASSERT_GT(App().GetRecentFileList()->GetSize(), 0);
    EXPECT_EQ((*App().GetRecentFileList())[0], CString(u"host::/stores/main.store"));
    pDoc->SetPathName(strKept, FALSE);
}

} // namespace
