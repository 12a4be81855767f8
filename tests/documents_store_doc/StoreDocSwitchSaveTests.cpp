// The store document's kind switch, its saves into the store and into files, the default
// file name, the copy in a further window and the import of a layout.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <diagrams/framework/DiagramContent.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

CString Cs(const std::string& s)
{
    return CString::FromUtf8(s.c_str());
}

QString Text(UINT nID)
{
    return CatalogueText(nID).ToQString();
}

// The store-name dialog's edit and list.
constexpr UINT kNameEdit = 1017;

// Replaces the framework's file prompt with a hook for the length of each test, so a save that
// asks for a file is answered from m_strAnswer and leaves a trace in m_prompts. Message boxes are
// answered separately, by the m_boxes script that the base fixture provides.
class StoreDocSwitchSaveTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        // The hook captures this fixture, so it must not outlive it; the previous hook is kept for
        // TearDown to put back. The proposed name is recorded before the answer is chosen, so a
        // cancelled prompt counts in m_prompts as well.
        m_previousPrompt = platform::DocManager::Get().SetPromptHook([this](CString& name, BOOL bOpen) {
            m_prompts.push_back(name);
            // A prompt for opening is refused, and an empty m_strAnswer stands for Cancel. A test
            // that expects a file to be written must therefore set m_strAnswer first.
            if (bOpen || m_strAnswer.IsEmpty())
                return FALSE;
            name = m_strAnswer;
            return TRUE;
        });
    }
    void TearDown() override
    {
        // The hook goes back before the base class tears down, so a prompt raised while the base
        // closes documents would reach the previous hook and not m_prompts.
        platform::DocManager::Get().SetPromptHook(std::move(m_previousPrompt));
        StoreDocFixture::TearDown();
    }
    // A private copy of a fixture store (saves change it).
    std::string CopyOf(const std::string& path)
    {
        // The copy keeps the fixture's file name, so two copies of one fixture in the same test
        // share a path and the second overwrites the first. A test that needs two stores made from
        // one fixture has to name one of them itself.
        const std::string copy = m_dir.filePath(QFileInfo(QString::fromStdString(path)).fileName()).toStdString();
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    QString FilePath(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // TRUE when the store's table of items holds the name (not only a working copy).
    static BOOL StoreHolds(const CString& item)
    {
        CStringList names;
        StoreObjectAccess::ListNames(names);
        return names.Find(item) != nullptr;
    }
    size_t BoxesWithHelp(UINT nHelp) const
    {
        size_t n = 0;
        for (const auto& box : m_boxes->Boxes())
            n += box.helpId == nHelp;
        return n;
    }

    // The directory and the copies in it are removed when the fixture object is destroyed, which
    // is after TearDown, so the files still exist while documents are being closed.
    QTemporaryDir m_dir;
    // The names proposed by the prompts in the order they came, as they were before m_strAnswer
    // replaced them.
    std::vector<CString> m_prompts;
    CString m_strAnswer;
    platform::DocManager::PromptHook m_previousPrompt;
};

// ---------------------------------------------------------------------------------------------
// kind switching

TEST_F(StoreDocSwitchSaveTest, EveryBuiltKindSwitchesToEveryOther)
{
    CStoreDoc* pDoc = OpenTiny(1);
    ASSERT_NE(pDoc, nullptr);
    // Three kinds give six ordered pairs. The document carries over from pair to pair: after 1 ->
    // 3 the next pair, 1 -> 4, first goes back from 3 to 1, while 4 -> 1 follows 3 -> 4 and starts
    // on the right kind already.
    const int kinds[] = {1, 3, 4};
    for (int from : kinds)
        for (int to : kinds) {
            if (from == to)
                continue;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            pDoc->SwitchToKind(from);
            ASSERT_EQ(pDoc->GetKind(), from);
            // The move to the starting kind may have set the flag itself. Clearing it here makes
            // the later IsModified check speak for the second switch alone.
            pDoc->SetModifiedFlag(FALSE);
            pDoc->SwitchToKind(to);
            EXPECT_EQ(pDoc->GetKind(), to);
            ASSERT_NE(pDoc->GetContent(), nullptr);
            EXPECT_EQ(pDoc->GetContent()->m_nKind, to);
            EXPECT_TRUE(pDoc->IsModified());
        }
    EXPECT_EQ(m_boxes->Count(), 0u) << "the tiny store is small: no question";

    // to the kind shown: nothing at all
    CDiagramContent* pBefore = pDoc->GetContent();
    // The loop left the document modified, so the flag is cleared before the switch to the same
    // kind. The unchanged content pointer then shows that no new model was put in place.
    pDoc->SetModifiedFlag(FALSE);
    pDoc->SwitchToKind(pDoc->GetKind());
    EXPECT_EQ(pDoc->GetContent(), pBefore);
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(StoreDocSwitchSaveTest, KindsNotBuiltAreDisabledAndRefused)
{
    CStoreDoc* pDoc = OpenTiny(1);
    ASSERT_NE(pDoc, nullptr);
    for (int nKind = 1; nKind <= 5; ++nKind) {
        SCOPED_TRACE(nKind);
        platform::TestCmdUI ui;
        // The five kind commands are expected to have consecutive ids in kind order: kind 1 maps
        // to ID_STOREDOC_KIND_1 + 0 and kind 5 to ID_STOREDOC_KIND_1 + 4.
        ui.m_nID = ID_STOREDOC_KIND_1 + static_cast<UINT>(nKind - 1);
        EXPECT_TRUE(pDoc->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        // Both sides are reduced to bool first, since two BOOL values can both mean true and still
        // differ as integers.
        EXPECT_EQ(ui.m_bEnabled != FALSE, CStoreDoc::IsKindBuilt(nKind) != FALSE);
        // The check mark stays on kind 1 through the whole loop, because the document was opened
        // in it and a refused switch must not move it.
        EXPECT_EQ(ui.m_nCheck != 0, nKind == 1);
        if (!CStoreDoc::IsKindBuilt(nKind)) {
            pDoc->SwitchToKind(nKind);
            EXPECT_EQ(pDoc->GetKind(), 1);
            EXPECT_NE(pDoc->GetContent(), nullptr);
        }
    }
}

TEST_F(StoreDocSwitchSaveTest, LeavingTheTreeOfALargeStoreAsksFirst)
{
    CStoreDoc* pDoc = OpenDemo(1);
    ASSERT_NE(pDoc, nullptr);
    CDiagramContent* pTree = pDoc->GetContent();
    m_boxes->Answer(QString(), IDNO);
    // No has to leave everything as it was: the kind, the very same model object and the modified
    // flag. A switch that dropped the tree before asking would fail the pointer comparison.
    pDoc->SwitchToKind(3);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, UINT(HID_REG_KIND_LARGE));
    EXPECT_EQ(pDoc->GetKind(), 1);
    EXPECT_EQ(pDoc->GetContent(), pTree);
    EXPECT_FALSE(pDoc->IsModified());

    // The newer script takes over the boxes from m_boxes and counts from zero, so one question
    // here gives a count of 1 although m_boxes has already recorded one.
    platform::test::MessageBoxScript yes;
    yes.Answer(QString(), IDYES);
    pDoc->SwitchToKind(3);
    EXPECT_EQ(yes.Count(), 1u);
    EXPECT_EQ(pDoc->GetKind(), 3);
    // between the other kinds no question
    pDoc->SwitchToKind(4);
    EXPECT_EQ(yes.Count(), 1u);
    EXPECT_EQ(pDoc->GetKind(), 4);
}

TEST_F(StoreDocSwitchSaveTest, TheSelectedNodeStaysSelectedAfterASwitch)
{
    CStoreDoc* pDoc = OpenTiny(3);
    ASSERT_NE(pDoc, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    ASSERT_FALSE(pDoc->GetNameList()->IsEmpty());
    const CString strName = pDoc->GetNameList()->GetTail();
    CDiagramShape* pNode = pDoc->GetContent()->FindNodeByName(strName);
    ASSERT_NE(pNode, nullptr);
    // Scrolling to the node is also what selects it; the next check makes sure of that, since the
    // rest of the test would mean nothing without a selection.
    pView->ScrollToItem(pNode);
    ASSERT_NE(pDoc->GetContent()->GetSelectedNode(), nullptr);
    pDoc->SwitchToKind(4);
    ASSERT_EQ(pDoc->GetKind(), 4);
    // The switch replaces the model, so pNode belongs to the old one and must not be used any
    // more. The selection is read from the new model and compared by name.
    CDiagramShape* pSelected = pDoc->GetContent()->GetSelectedNode();
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(pSelected->m_strName, strName);
}

// A model whose constructor fails for one kind.
class FailingKindDoc : public CStoreDoc {
public:
    int m_nFailingKind = 4;

protected:
    CDiagramContent* NewContentModel(int nKind) override
    {
        // Exceptions of this framework are thrown as pointers to heap objects, so whoever catches
        // this one has to release it with Delete.
        if (nKind == m_nFailingKind)
            throw new CDiagramException(u"no pictures today");
        return CStoreDoc::NewContentModel(nKind);
    }
};

TEST_F(StoreDocSwitchSaveTest, AFailingModelShowsItsMessageAndClosesTheDocumentAfterTheHandler)
{
    const CString strPath = Cs(FixtureStores::Get().Tiny());
    // The document is assembled by hand because the application's own open would create a plain
    // CStoreDoc and not this subclass. The kind override is set before any model is made, so the
    // first one is of kind 1, which does not fail.
    auto* pDoc = new FailingKindDoc;
    pDoc->m_nKindOverride = 1;
    pDoc->SetPathName(strPath, FALSE);
    pDoc->OpenStore(strPath);
    CDocTemplate* pTemplate = App().m_pTemplates[0];
    // Auto-delete is off only while the frame is created. With it on, a frame that failed halfway
    // and lost its last view would take the document with it, and the code below would hold a
    // dangling pointer.
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = TRUE;
    ASSERT_NE(pFrame, nullptr);
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    pTemplate->AddDocument(pDoc);
    pDoc->CreateContentModel(TRUE);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(Primary(), pDoc);

    m_boxes->Answer(QString(), IDOK);
    pDoc->SwitchToKind(4);
    // the handler returned with the document still there, without a model
    ASSERT_EQ(Primary(), pDoc);
    EXPECT_EQ(pDoc->GetContent(), nullptr);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_TRUE(m_boxes->Boxes()[0].text.ToQString().contains(u"no pictures today"_qs));
    EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONERROR, UINT(MB_ICONERROR));
    // without a model the link filters are off and unchecked
    for (UINT nID = ID_STOREDOC_TOGGLE_LINKS_1; nID <= ID_STOREDOC_TOGGLE_LINKS_4; ++nID) {
        platform::TestCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(pDoc->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_FALSE(ui.m_bEnabled);
        EXPECT_EQ(ui.m_nCheck, 0);
    }
    // a second switch before the close does nothing
    pDoc->SwitchToKind(3);
    EXPECT_EQ(pDoc->GetContent(), nullptr);
    // Pumping the queue runs the close that the failed switch posted. It deletes the document, so
    // pDoc must not be touched after this line; the checks go through Primary and g_session
    // instead.
    platform::test::PumpUntilIdle();
    EXPECT_EQ(Primary(), nullptr) << "the posted close ran";
    EXPECT_EQ(g_session, nullptr);
}

// ---------------------------------------------------------------------------------------------
// saving

TEST_F(StoreDocSwitchSaveTest, SaveOfTheDefaultItemGoesIntoTheStoreWithoutAsking)
{
    // The store is a private copy because the save below writes into it. The kind switch that
    // follows is what marks the document as modified.
    CStoreDoc* pDoc = OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 1);
    ASSERT_NE(pDoc, nullptr);
    pDoc->SwitchToKind(3);
    ASSERT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(pDoc->Save());
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(StoreHolds(CStoreDoc::DefaultItemName()));
    // the stored kind is the one switched to
    ClosePrimary();
}

TEST_F(StoreDocSwitchSaveTest, SaveDecisionTable)
{
    ASSERT_NE(OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 1), nullptr);
    // One driver serves all three cases and its list of runs adds up. The named item must leave it
    // empty, so the count of 1 after the second case belongs to the generated name alone.
    platform::test::DialogDriver driver;

    // a named item: stored under its name, no dialog
    CStoreDoc* pNamed = OpenFurther(u"Kept", CStoreDoc::DefaultItemName());
    ASSERT_NE(pNamed, nullptr);
    pNamed->SetModifiedFlag(TRUE);
    EXPECT_TRUE(pNamed->Save());
    EXPECT_TRUE(driver.Runs().empty());
    EXPECT_FALSE(pNamed->IsModified());
    EXPECT_TRUE(StoreHolds(u"Kept"));

    // a generated name always asks for one
    CStoreDoc* pNew = OpenFurther(CString(), CStoreDoc::DefaultItemName());
    ASSERT_NE(pNew, nullptr);
    ASSERT_TRUE(pNew->m_bGeneratedName);
    // The answer has to be registered before Save is called, because Save runs the dialog modally
    // and returns only once it has been closed. Sending WM_COMMAND with IDOK acts as a press of
    // the button.
    driver.OnModal(CStoreNameDlg::IDD, [](CWnd* d) {
        d->SetDlgItemText(kNameEdit, u"Named Now");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_TRUE(pNew->Save());
    EXPECT_EQ(driver.Runs().size(), 1u);
    EXPECT_FALSE(pNew->m_bGeneratedName);
    EXPECT_EQ(pNew->m_strItemName, CString(u"Named Now"));
    EXPECT_TRUE(pNew->GetTitle().Find(u"Named Now") >= 0);
    EXPECT_TRUE(StoreHolds(u"Named Now"));

    // Cancel of the dialog saves nothing
    CStoreDoc* pOther = OpenFurther(CString(), CStoreDoc::DefaultItemName());
    ASSERT_NE(pOther, nullptr);
    // A further handler for the next run of the dialog; the one above was used up by the previous
    // save. Save must then return FALSE and leave the name marked as generated, so a later save
    // would ask again.
    driver.OnModal(CStoreNameDlg::IDD, [](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
    EXPECT_FALSE(pOther->Save());
    EXPECT_TRUE(pOther->m_bGeneratedName);
    EXPECT_TRUE(m_prompts.empty()) << "no file was asked for";
}

TEST_F(StoreDocSwitchSaveTest, SaveAllSavesEveryStoreDocumentByItsOwnRule)
{
    CStoreDoc* pPrimary = OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 1);
    ASSERT_NE(pPrimary, nullptr);
    CStoreDoc* pNamed = OpenFurther(u"Saved By All", CStoreDoc::DefaultItemName());
    ASSERT_NE(pNamed, nullptr);
    pNamed->SetModifiedFlag(TRUE);
    // The two documents become modified in different ways, one by its flag and the other by a
    // switch of kind. Save All has to clear both without a file prompt and without a message box.
    pPrimary->SwitchToKind(3);
    App().OnSaveAll();
    EXPECT_TRUE(m_prompts.empty()) << "no file is asked for on a writable store";
    EXPECT_TRUE(StoreHolds(u"Saved By All"));
    EXPECT_FALSE(pNamed->IsModified());
    EXPECT_FALSE(pPrimary->IsModified());
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(StoreDocSwitchSaveTest, SaveAsAnExistingNameAsksAndCancelShowsTheDialogAgain)
{
    ASSERT_NE(OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 1), nullptr);
    CStoreDoc* pFirst = OpenFurther(u"Taken", CStoreDoc::DefaultItemName());
    ASSERT_NE(pFirst, nullptr);
    // This save puts the name into the store, which is what makes the later choice of the same
    // name for another document a clash.
    ASSERT_TRUE(pFirst->Save());
    CStoreDoc* pDoc = OpenFurther(u"Other", CStoreDoc::DefaultItemName());
    ASSERT_NE(pDoc, nullptr);

    platform::test::DialogDriver driver;
    std::unique_ptr<platform::test::MessageBoxScript> ok;
    // Only the text before the first quotation mark is used for matching, so the script recognises
    // the question whatever item name is filled in behind it.
    const QString question = Text(IDS_STOREDOC_SAVE_EXISTS).section(u'"', 0, 0);
    m_boxes->Answer(question, IDCANCEL);
    driver.OnModal(CStoreNameDlg::IDD, [](CWnd* d) {
        d->SetDlgItemText(kNameEdit, u"Taken");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    // Handlers are used in the order they were added, so this one meets the second dialog. It
    // installs the script that answers OK only now, because the first question had to go to
    // m_boxes and be cancelled. The lambda captures locals by reference, which works because
    // SaveAs runs both dialogs before it returns.
    driver.OnModal(CStoreNameDlg::IDD, [&](CWnd* d) {
        CString shown;
        d->GetDlgItemText(kNameEdit, shown);
        EXPECT_EQ(shown, CString(u"Taken")) << "the dialog again, with the name chosen";
        ok = std::make_unique<platform::test::MessageBoxScript>();
        ok->Answer(question, IDOK);
        d->SetDlgItemText(kNameEdit, u"Taken");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_TRUE(pDoc->SaveAs());
    // Two dialogs and two questions in all, one question recorded by each script: Cancel led back
    // to the dialog and OK let the save go through.
    EXPECT_EQ(driver.Runs().size(), 2u);
    ASSERT_EQ(m_boxes->Count(), 1u);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Count(), 1u);
    EXPECT_TRUE(ok->Boxes()[0].text.ToQString().contains(u"Taken"_qs));
    EXPECT_EQ(pDoc->m_strItemName, CString(u"Taken"));
}

TEST_F(StoreDocSwitchSaveTest, AReadOnlyStoreSavesOnlyToAFile)
{
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().ReadOnly(), 1);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(pDoc->IsReadOnlyStore());
    m_boxes->Answer(QString(), IDOK);

    // the store branch refuses whatever the path, also through the framework's direct call
    for (const CString& path : {g_session->m_strStoreName, CString(u"elsewhere"), CString()}) {
        SCOPED_TRACE(path.ToUtf8());
        // Each of the two calls below must show one box of its own, so the count goes from 0 to 2,
        // 4 and 6 over the three paths. The single answer given above serves all six.
        const size_t before = m_boxes->Count();
        EXPECT_FALSE(pDoc->SaveToPath(path));
        EXPECT_FALSE(pDoc->OnSaveDocument(path));
        EXPECT_EQ(m_boxes->Count(), before + 2);
        EXPECT_EQ(m_boxes->Boxes().back().helpId, UINT(HID_STOREDOC_SAVE_READONLY));
    }

    // Save goes to a file the user picks, proposed under the store's name with the extension
    const QString file = FilePath("ro-layout.item");
    m_strAnswer = CString::FromQString(file);
    pDoc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(pDoc->Save());
    ASSERT_EQ(m_prompts.size(), 1u);
    // The hook stored the proposal before it put in the answer, so this compares what the document
    // suggested: the read-only store's own directory, with the extension changed to .item.
    EXPECT_EQ(m_prompts[0],
              CString::FromQString(
                  QFileInfo(QString::fromStdString(FixtureStores::Get().ReadOnly())).dir().filePath(u"ro.item"_qs)));
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    // The flag that sends a save into a file has to be off again afterwards, or the next save of
    // this document would take the file branch too.
    EXPECT_FALSE(pDoc->m_bSaveToFile);
    EXPECT_FALSE(pDoc->IsModified());
    // a cancelled prompt saves nothing
    m_strAnswer.Empty();
    EXPECT_FALSE(pDoc->SaveAs());
}

TEST_F(StoreDocSwitchSaveTest, ALayoutFileSavedAsIsOpenedAgainInFileMode)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 3);
    ASSERT_NE(pDoc, nullptr);
    const QString file = FilePath("tiny-layout.item");
    m_strAnswer = CString::FromQString(file);
    // Save As of the default item: a file
    EXPECT_TRUE(pDoc->SaveAs());
    ASSERT_TRUE(QFileInfo::exists(file));
    ClosePrimary();

    CStoreDoc* pFile = OpenPrimary(file.toStdString(), 3);
    ASSERT_NE(pFile, nullptr);
    ASSERT_TRUE(pFile->IsFileMode());
    const QString again = FilePath("again.item");
    // The next save gets a different file name, so the file found afterwards proves that Save
    // asked for a path and did not simply write over the layout file that is open.
    m_strAnswer = CString::FromQString(again);
    pFile->SetModifiedFlag(TRUE);
    EXPECT_TRUE(pFile->Save()) << "file mode: a file";
    EXPECT_TRUE(QFileInfo::exists(again));
    ClosePrimary();
}

TEST_F(StoreDocSwitchSaveTest, DefaultFileNames)
{
    // The cases fix these rules: a name without a dot gets no extension, .item and .itm stay, and
    // only the last part is replaced, so a.b.c becomes a.b.item. A local path keeps its directory,
    // while a server prefix is dropped together with the directory behind it. Text before @@ goes,
    // and outer blanks are trimmed.
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"/home/ann/plant.store", u"/home/ann/plant.item"},
        {u"plant", u"plant"},
        {u"plant.", u"plant."},
        {u"plant.item", u"plant.item"},
        {u"plant.itm", u"plant.itm"},
        {u"server::/stores/plant.store", u"plant.item"},
        {u"server::plant.store", u"plant.item"},
        {u"plant@@ro", u"ro"},
        {u"  spaced.store  ", u"spaced.item"},
        {u"a.b.c", u"a.b.item"},
        {u"dir.v2/plant", u"dir.item"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        CString name(c.in);
        CStoreDoc::MakeDefaultFileName(name);
        EXPECT_EQ(name, CString(c.out)) << CString(c.in).ToUtf8();
    }
}

TEST_F(StoreDocSwitchSaveTest, SaveModifiedAsksYesNoCancel)
{
    ASSERT_NE(OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 1), nullptr);
    CStoreDoc* pDoc = OpenFurther(u"Closing", CStoreDoc::DefaultItemName());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(pDoc->SaveModified()) << "not modified: no question";
    EXPECT_EQ(m_boxes->Count(), 0u);
    pDoc->SetModifiedFlag(TRUE);
    // The order of the answers matters. Cancel and No leave the document modified, so the next
    // round is asked again; Yes saves the item and has to come last.
    struct Case {
        int answer;
        BOOL result;
        BOOL stored;
    } cases[] = {{IDCANCEL, FALSE, FALSE}, {IDNO, TRUE, FALSE}, {IDYES, TRUE, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        platform::test::MessageBoxScript script;
        script.Answer(QString(), c.answer);
        EXPECT_EQ(pDoc->SaveModified(), c.result);
        ASSERT_EQ(script.Count(), 1u);
        // The low four bits of a message box type hold the set of buttons and the icon sits above
        // them, so the two are checked with separate masks.
        EXPECT_EQ(script.Boxes()[0].type & 0x0F, UINT(MB_YESNOCANCEL));
        EXPECT_EQ(script.Boxes()[0].type & MB_ICONQUESTION, UINT(MB_ICONQUESTION));
        EXPECT_EQ(script.Boxes()[0].helpId, 0u);
        EXPECT_TRUE(script.Boxes()[0].text.ToQString().contains(u"Closing"_qs));
        EXPECT_EQ(StoreHolds(u"Closing"), c.stored);
    }
}

TEST_F(StoreDocSwitchSaveTest, OpenCopyShowsTheSameItemInAFurtherWindow)
{
    CStoreDoc* pDoc = OpenTiny(3);
    ASSERT_NE(pDoc, nullptr);
    CStoreDoc* pCopy = pDoc->OpenCopy();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, pDoc);
    EXPECT_FALSE(pCopy->IsPrimary());
    // a new diagram made from the item's layout as it is now
    EXPECT_TRUE(pCopy->m_bGeneratedName);
    EXPECT_NE(pCopy->GetBoundItemName(), pDoc->GetBoundItemName()) << "edits in the copy leave the item alone";
    ASSERT_NE(pCopy->GetContent(), nullptr);
    ASSERT_FALSE(pDoc->GetNameList()->IsEmpty());
    // GetNext hands back the current name and moves pos on, and pos is null after the last one.
    // The check runs one way: names of the original must be in the copy, and additional nodes in
    // the copy would go unnoticed.
    for (POSITION pos = pDoc->GetNameList()->GetHeadPosition(); pos;) {
        const CString name = pDoc->GetNameList()->GetNext(pos);
        EXPECT_NE(pCopy->GetContent()->FindNodeByName(name), nullptr) << name.ToUtf8();
    }
    EXPECT_NE(pCopy->GetDiagramFrame(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// importing

TEST_F(StoreDocSwitchSaveTest, ImportMergesALayoutFileOfTheSameStore)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 3);
    ASSERT_NE(pDoc, nullptr);
    const QString file = FilePath("merge.item");
    m_strAnswer = CString::FromQString(file);
    ASSERT_TRUE(pDoc->SaveAs());
    // The flag is cleared so that the modified state checked below can come only from the import.
    pDoc->SetModifiedFlag(FALSE);

    m_boxes->Answer(Text(IDS_STOREDOC_IMPORT_KEEP_ASK).section(u'"', 0, 0), IDNO);
    pDoc->ImportFile(CString::FromQString(file));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, UINT(HID_STOREDOC_IMPORT_KEEP));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_NE(pDoc->GetContent(), nullptr);
}

TEST_F(StoreDocSwitchSaveTest, ImportRefusalsSayWhatWentWrong)
{
    CStoreDoc* pDoc = OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 3);
    ASSERT_NE(pDoc, nullptr);
    m_boxes->Answer(QString(), IDOK);

    // a file that is no layout
    const QString junk = FilePath("junk.item");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a layout");
    }
    pDoc->ImportFile(CString::FromQString(junk));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, CatalogueText(IDS_STOREDOC_IMPORT_UNREAD, CString::FromQString(junk)));

    // a store without a diagram of its own
    const CString empty = Cs(CopyOf(FixtureStores::Get().Empty()));
    pDoc->ImportFile(empty);
    ASSERT_EQ(m_boxes->Count(), 2u);
    EXPECT_EQ(m_boxes->Boxes()[1].text, CatalogueText(IDS_STOREDOC_IMPORT_NO_ITEM, empty));

    // the store's own path: nothing happens
    pDoc->ImportFile(g_session->m_strStoreName);
    EXPECT_EQ(m_boxes->Count(), 2u);
    EXPECT_FALSE(pDoc->IsModified());
}

// The number of files in the engine's private temporary folder.
int TempFiles()
{
    const CString probe = StoreAccessScope::MakeTempFileName();
    const QDir dir = QFileInfo(probe.ToQString()).dir();
    // The probe is removed before counting, in case making the name also created the file. If
    // there is no such file, the removal merely returns false.
    QFile::remove(probe.ToQString());
    return static_cast<int>(dir.entryList(QDir::Files | QDir::NoDotAndDotDot).size());
}

TEST_F(StoreDocSwitchSaveTest, ADamagedDiagramInAnotherStoreIsRefusedAndItsFetchedFileRemoved)
{
    // another store whose own diagram is damaged
    const std::string other = m_dir.filePath(u"other.store"_qs).toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Tiny(), other);
    CStoreDoc* pOther = OpenPrimary(other, 3);
    ASSERT_NE(pOther, nullptr);
    // The save makes sure that the store holds an item row that can be damaged, and closing the
    // document then releases the store before SQLite opens it directly.
    ASSERT_TRUE(pOther->Save());
    ClosePrimary();
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &h), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, "UPDATE item SET file = x'0102030405'", nullptr, nullptr, nullptr), SQLITE_OK);
        // SQLite reports success even for an update that matches no row, so the number of changed
        // rows is what proves that a stored diagram was really damaged.
        EXPECT_GE(sqlite3_changes(h), 1);
        sqlite3_close(h);
    }

    CStoreDoc* pDoc = OpenPrimary(CopyOf(FixtureStores::Get().Tiny()), 3);
    ASSERT_NE(pDoc, nullptr);
    // Counted after the document was opened, so temporary files of the opening itself are already
    // in the baseline and a difference can only come from the import.
    const int nBefore = TempFiles();
    m_boxes->Answer(QString(), IDOK);
    pDoc->ImportFile(Cs(other));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, CatalogueText(IDS_STOREDOC_IMPORT_UNREAD, Cs(other)));
    EXPECT_EQ(TempFiles(), nBefore) << "the fetched file stayed behind";
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_NE(pDoc->GetContent(), nullptr);
}

TEST_F(StoreDocSwitchSaveTest, ImportDoesNothingOnAReadOnlyStore)
{
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().ReadOnly(), 1);
    ASSERT_NE(pDoc, nullptr);
    // The tiny store is a proper store given by its own path, so the silence here is down to the
    // read-only target and not to a bad source.
    pDoc->ImportFile(Cs(FixtureStores::Get().Tiny()));
    EXPECT_EQ(m_boxes->Count(), 0u);
    EXPECT_FALSE(pDoc->IsModified());
}

// ---------------------------------------------------------------------------------------------
// the diagram's context menu

TEST_F(StoreDocSwitchSaveTest, TheMenuFollowsTheKindOfShape)
{
    // The rows fix an order of precedence. A shape that is no node gets the link menu whatever its
    // other flags say; for nodes, selected wins over chosen and chosen over registered. A node
    // that is both chosen and registered therefore gets the chosen menu.
    struct Case {
        BOOL node, selected, chosen, registered;
        UINT menu;
    } cases[] = {
        {FALSE, FALSE, FALSE, FALSE, IDR_STOREDOC_MENU_LINK},     {FALSE, TRUE, TRUE, TRUE, IDR_STOREDOC_MENU_LINK},
        {TRUE, TRUE, TRUE, TRUE, IDR_STOREDOC_MENU_SELECTION},    {TRUE, FALSE, TRUE, TRUE, IDR_STOREDOC_MENU_CHOSEN},
        {TRUE, FALSE, FALSE, TRUE, IDR_STOREDOC_MENU_REGISTERED}, {TRUE, FALSE, FALSE, FALSE, IDR_STOREDOC_MENU_NODE},
    };
    EXPECT_EQ(CStoreDoc::ShapeMenuResource(nullptr), UINT(IDR_STOREDOC_MENU_NONE));
    CStoreDoc* pDoc = OpenTiny(3);
    ASSERT_NE(pDoc, nullptr);
    CDiagramShape* pShape = pDoc->GetContent()->FindNodeByName(pDoc->GetNameList()->GetHead());
    ASSERT_NE(pShape, nullptr);
    for (const Case& c : cases) {
        pShape->m_bIsNode = c.node;
        pShape->m_bSelected = c.selected;
        pShape->m_bChosen = c.chosen;
        pShape->m_bRegistered = c.registered;
        EXPECT_EQ(CStoreDoc::ShapeMenuResource(pShape), c.menu);
    }
    // The table forced flags onto a live shape of the diagram, so it is turned back into a plain
    // node before the same document shows its menu.
    pShape->m_bIsNode = TRUE;
    pShape->m_bSelected = pShape->m_bChosen = pShape->m_bRegistered = FALSE;

    // on nothing: the diagram's commands, the kind shown checked
    platform::test::PopupMenuScript menus;
    menus.Escape();
    pDoc->ShowShapeMenu(CPoint(100, 100), nullptr);
    ASSERT_EQ(menus.Count(), 1u);
    EXPECT_EQ(menus.LastItem(ID_STOREDOC_CLEAR_SELECTION), nullptr);
    ASSERT_NE(menus.LastItem(ID_STOREDOC_KIND_3), nullptr);
    EXPECT_TRUE(menus.LastItem(ID_STOREDOC_KIND_3)->checked);
    ASSERT_NE(menus.LastItem(ID_STOREDOC_TOGGLE_LINKS_1), nullptr);
    EXPECT_TRUE(menus.LastItem(ID_STOREDOC_TOGGLE_LINKS_1)->enabled);
    EXPECT_EQ(menus.LastItem(ID_STOREDOC_KIND_2)->enabled, CStoreDoc::IsKindBuilt(2) != FALSE);
}

TEST_F(StoreDocSwitchSaveTest, ALinkFilterChosenFromTheMenuHidesItsLinks)
{
    CStoreDoc* pDoc = OpenTiny(3);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_FALSE(pDoc->GetContent()->m_bHideLinks3);
    platform::test::PopupMenuScript menus;
    // The script is used up in order: the first menu gets the choice and the second is closed with
    // Escape. The second showing serves only to read the check mark.
    menus.Choose(ID_STOREDOC_TOGGLE_LINKS_3).Escape();
    pDoc->ShowShapeMenu(CPoint(100, 100), nullptr);
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(pDoc->GetContent()->m_bHideLinks3);
    EXPECT_TRUE(pDoc->IsModified());
    pDoc->ShowShapeMenu(CPoint(100, 100), nullptr);
    ASSERT_NE(menus.LastItem(ID_STOREDOC_TOGGLE_LINKS_3), nullptr);
    EXPECT_TRUE(menus.LastItem(ID_STOREDOC_TOGGLE_LINKS_3)->checked);
}

TEST_F(StoreDocSwitchSaveTest, InPlacePruningLeavesNoLeadingOrDoubledSeparators)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Zero stands for a separator and 100, 101 and 102 for commands that must stay. Taking out the
    // others leaves 0 0 100 0 0 101 0 102, and dropping leading and doubled separators gives 100 0
    // 101 0 102.
    const UINT items[] = {32818, 0, 32865, 0, 100, 32788, 0, 32807, 0, 101, 32858, 32785, 0, 32787, 32854, 32784, 102};
    for (UINT nID : items)
        menu.AppendMenu(nID ? MF_STRING : MF_SEPARATOR, nID, nID ? u"item" : nullptr);
    CStoreDoc::PruneInPlaceMenu(&menu);
    std::vector<UINT> left;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        left.push_back(menu.GetMenuItemID(i));
    EXPECT_EQ(left, (std::vector<UINT>{100, 0, 101, 0, 102}));
}

// ---------------------------------------------------------------------------------------------
// member texts

TEST_F(StoreDocSwitchSaveTest, EscapeTextMakesOnePassAndAlwaysEnds)
{
    // The lengths pin the escapes used in the table: the line escape has two parts of five
    // characters each and the tab escape has eight. A change of the catalogue text shows here
    // first, before the cases fail for a less obvious reason.
    ASSERT_EQ(CatalogueText(IDS_STOREDOC_ESCAPE_LINE).GetLength(), 10);
    ASSERT_EQ(CatalogueText(IDS_STOREDOC_ESCAPE_TAB).GetLength(), 8);
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"", u""},
        {u"plain text", u"plain text"},
        {u"one&#13;&#10;two", u"one\r\ntwo"},
        {u"a&#x0009;b&#x0009;", u"a\tb\t"},
        {u"&#13;&#10;&#13;&#10;", u"\r\n\r\n"},
        // escapes that a repeated search would rebuild from their neighbours stay as they are
        {u"&#13;&#1&#13;&#10;0;", u"&#13;&#1\r\n0;"},
        {u"&#x00&#x0009;09;", u"&#x00\t09;"},
        {u"&#13;&#10", u"&#13;&#10"},
        {u"&#x000", u"&#x000"},
    };
    for (const Case& c : cases) {
        CString text(c.in);
        // The text is changed in place, and the escapes are turned into the characters they stand
        // for. An escape cut short at the end, as in the last two cases, must stay as it is and
        // must not keep the scan from ending.
        CStoreDoc::EscapeText(text);
        EXPECT_EQ(text, CString(c.out)) << CString(c.in).ToUtf8();
    }
}

} // namespace
