// The store document over the fixture stores: the roads into opening a store, the one
// connection, file mode, read-only stores, kind resolution and the content model, titles,
// closing and destruction.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/ChildComboBar.h>
#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/framework/DiagramContent.h>
#include <diagrams/cloud/CloudDiagram.h>
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/memberbox/MemberBoxDiagram.h>
#include <diagrams/nested/NestedBoxDiagram.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>
#include <tests/fixtures/Thrown.h>

#include <engine/core/StoreException.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <res/Text.h>

namespace {

// The counter is global because s_pfnShutdown is a plain function pointer and cannot carry a
// fixture object with it.
int g_shutdowns = 0;
void CountShutdown()
{
    ++g_shutdowns;
}

CString Text(UINT nID)
{
    CString text;
    text = CatalogueText(nID);
    return text;
}

CString Cs(const std::string& s)
{
    return CString::FromUtf8(s.c_str());
}

// Puts a counter in place of the function that runs when a session ends, so the tests can tell
// exactly how many documents ended one. A document that merely uses the connection must leave the
// count alone.
class StoreDocTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        // The global keeps its value from one test to the next, so it has to start from zero each
        // time.
        g_shutdowns = 0;
        m_savedShutdown = CStoreDoc::s_pfnShutdown;
        CStoreDoc::s_pfnShutdown = &CountShutdown;
    }
    void TearDown() override
    {
        // The base class tears down first, while the counter is still installed, so a document
        // closed there reaches the counter and not the real shutdown function. Only then is the
        // saved pointer put back.
        StoreDocFixture::TearDown();
        CStoreDoc::s_pfnShutdown = m_savedShutdown;
    }
    // The texts of the message boxes shown so far, one after the other.
    QString BoxTexts() const
    {
        QString all;
        for (const auto& box : m_boxes->Boxes())
            all += box.text.ToQString() + u'\n';
        return all;
    }
    // The number of hierarchy trees (control id 100) among the view's child windows.
    static int TreeWindows(CStoreView* pView)
    {
        int n = 0;
        // Walks the direct children of the view in window order and does not go deeper, so a tree
        // inside another child window would not be counted.
        for (CWnd* p = pView->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
            if (p->GetDlgCtrlID() == CHierarchyDiagram::kTreeId)
                ++n;
        return n;
    }

    void (*m_savedShutdown)() = nullptr;
};

// ---------------------------------------------------------------------------------------------
// the roads into OpenStore

TEST_F(StoreDocTest, EveryRoadOpensTheStoreWithOneOwnedConnection)
{
    const CString strTiny = Cs(FixtureStores::Get().Tiny());
    struct Road {
        const char* name;
        // The roads are lambdas without captures, which convert to plain function pointers;
        // document and path therefore come in as arguments.
        void (*open)(CStoreDoc& doc, const CString& path);
    };
    const Road roads[] = {
        {"framework open", [](CStoreDoc& doc, const CString& path) { EXPECT_TRUE(doc.OnOpenDocument(path)); }},
        {"new embedding", [](CStoreDoc& doc, const CString& path) { EXPECT_TRUE(doc.OnNewEmbedding(path)); }},
        {"embedding load",
         [](CStoreDoc& doc, const CString& path) {
             doc.m_strEmbedStorePath = path;
             // The archive reads from an empty memory file, so the store's path can only come from
             // m_strEmbedStorePath, which has to be set before Serialize is called.
             CMemFile file;
             CArchive ar(&file, CArchive::load);
             doc.Serialize(ar);
         }},
        {"direct", [](CStoreDoc& doc, const CString& path) { doc.OpenStore(path); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Creates the document through its runtime class, the way a framework template does. The
        // constructor alone already makes it the primary and the application's current store
        // document, before any store is open.
        auto* pDoc = static_cast<CStoreDoc*>(RUNTIME_CLASS(CStoreDoc)->CreateObject());
        ASSERT_NE(pDoc, nullptr);
        EXPECT_EQ(App().m_pCurrentStoreDoc, pDoc);
        EXPECT_TRUE(pDoc->m_bPrimary);
        road.open(*pDoc, strTiny);
        ASSERT_NE(g_session, nullptr);
        EXPECT_TRUE(pDoc->OwnsConnection());
        EXPECT_FALSE(pDoc->IsFileMode());
        // The document holds the address of the global pointer and not a copy of its value, so it
        // sees at once when the session is replaced or ended.
        EXPECT_EQ(pDoc->m_ppConnection, &g_session);
        EXPECT_GT(g_session->GetObjectCount(), 0); // usable after the open phase ended
        // Deleting the document ends the session it owns. This has to happen before the next road
        // is tried, because a second primary is refused while a connection is open.
        delete pDoc;
        EXPECT_EQ(g_session, nullptr);
        EXPECT_EQ(App().m_pCurrentStoreDoc, nullptr);
    }
    EXPECT_EQ(g_shutdowns, 4);
}

TEST_F(StoreDocTest, ApplicationRoadGivesFrameViewsAndTree)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(Primary(), pDoc);
    EXPECT_NE(PrimaryFrame(), nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pDoc->GetContent(), nullptr);
    EXPECT_EQ(pDoc->GetKind(), 1);
    EXPECT_EQ(TreeWindows(pView), 1);
    EXPECT_FALSE(pDoc->GetNameList()->IsEmpty()) << "the name list is rebuilt from the model";
    EXPECT_TRUE(pDoc->m_bNameStepOk);
    // A null position means that no walk over the name list is left half done after the model was
    // built.
    EXPECT_EQ(pDoc->m_namePos, nullptr);

    // a model made again replaces the old one and its tree window
    pDoc->CreateContentModel(FALSE);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(TreeWindows(pView), 1);

    CMainFrame* pMain = MainFrame();
    ASSERT_NE(pMain, nullptr);
    const QImage image = platform::test::Grab(pMain);
    EXPECT_FALSE(image.isNull());
    // STOREDESK_RENDER_DIR names a directory that keeps the picture to look at
    const QString dir = qEnvironmentVariable("STOREDESK_RENDER_DIR");
    // Without the variable the string is empty and no picture is written, so an ordinary run
    // leaves nothing behind.
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(u"store_doc_demo.png"_qs));

    ClosePrimary();
    EXPECT_EQ(g_session, nullptr);
    EXPECT_EQ(Primary(), nullptr);
    EXPECT_EQ(g_shutdowns, 1);
}

// ---------------------------------------------------------------------------------------------
// the one connection

TEST_F(StoreDocTest, SecondDocumentIsRefusedAndTheFirstConnectionStaysWhole)
{
    CStoreDoc* pFirst = OpenTiny();
    ASSERT_NE(pFirst, nullptr);
    CStoreConnection* pConnection = g_session;
    ASSERT_NE(pConnection, nullptr);
    // The number of objects serves as a sign of life: it is read again after the refused document
    // is gone, to show that the connection still answers and not merely that the pointer is
    // unchanged.
    const int nObjects = pConnection->GetObjectCount();

    m_boxes->Answer(Text(IDS_STOREDOC_SESSION_OPEN).ToQString(), IDOK);
    auto* pSecond = static_cast<CStoreDoc*>(RUNTIME_CLASS(CStoreDoc)->CreateObject());
    // The refusal reaches the user as one message box and the caller as an exception with the same
    // text, so both are checked.
    EXPECT_EQ(ThrownText<CDiagramException>([&] { pSecond->OnOpenDocument(Cs(FixtureStores::Get().Demo())); }),
              Text(IDS_STOREDOC_SESSION_OPEN));
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(g_session, pConnection);
    EXPECT_FALSE(pSecond->OwnsConnection());
    // The refused document never owned the connection, so its destructor must neither close it nor
    // call the shutdown function. The count stays at 0 here and reaches 1 only when the first
    // document closes.
    delete pSecond;

    EXPECT_EQ(g_session, pConnection) << "destroying the refused document left the connection";
    EXPECT_EQ(g_session->GetObjectCount(), nObjects);
    EXPECT_EQ(g_shutdowns, 0);
    EXPECT_EQ(Primary(), pFirst);

    ClosePrimary();
    EXPECT_EQ(g_session, nullptr);
    EXPECT_EQ(g_shutdowns, 1);
}

TEST_F(StoreDocTest, FurtherDocumentsUseTheConnectionAndLeaveIt)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CStoreConnection* pConnection = g_session;
    CString strTaken;
    // Builds the first name the generator would try, the one with number 1, so that it can be
    // taken before any document asks for a name.
    strTaken = CatalogueText(IDS_STOREDOC_NEW_NAME, u"1");
    {
        // the first generated name is held already: the generation passes over it
        StoreDictionary taken(strTaken);
        taken.StoreNode(u"Person");
    }
    ASSERT_TRUE(g_session->IsItemNameUsed(strTaken));

    auto* pA = new CStoreDoc(CString(), CStoreDoc::DefaultItemName());
    // The second document is made while the first is still open and unsaved. Its name must
    // therefore differ from names held by open documents too, not only from the taken one.
    auto* pB = new CStoreDoc(CString(), CStoreDoc::DefaultItemName());
    EXPECT_FALSE(pA->m_bPrimary);
    EXPECT_TRUE(pA->m_bGeneratedName);
    EXPECT_NE(pA->GetObjectName(), strTaken);
    EXPECT_NE(pB->GetObjectName(), strTaken);
    EXPECT_NE(pA->GetObjectName(), pB->GetObjectName());
    for (CStoreDoc* p : {pA, pB}) {
        CString title;
        title = CatalogueText(IDS_STOREDOC_TITLE, p->GetObjectName());
        EXPECT_EQ(p->GetTitle(), title);
        EXPECT_EQ(p->GetBoundItemName(), p->GetObjectName());
        EXPECT_TRUE(App().m_storeDocs.Contains(p));
    }
    auto* pNamed = new CStoreDoc(u"Plan", CStoreDoc::DefaultItemName());
    EXPECT_FALSE(pNamed->m_bGeneratedName);
    EXPECT_EQ(pNamed->GetObjectName(), CString(u"Plan"));
    EXPECT_TRUE(pNamed->IsBoundTo(u"Plan"));
    // Item names are compared with regard to case, so Plan and plan are two different items.
    EXPECT_FALSE(pNamed->IsBoundTo(u"plan"));

    // Deleting takes each document out of the application's list, while the connection belongs to
    // the primary and has to survive all three.
    for (CStoreDoc* p : {pA, pB, pNamed})
        delete p;
    EXPECT_EQ(g_session, pConnection);
    EXPECT_TRUE(App().m_storeDocs.IsEmpty());
    EXPECT_EQ(g_shutdowns, 0);
}

TEST_F(StoreDocTest, FurtherDocumentInItsFrameClosesWithoutTheConnection)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CStoreConnection* pConnection = g_session;
    CStoreDoc* pDoc = OpenFurther(u"Plan", CStoreDoc::DefaultItemName());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_NE(pDoc->GetContent(), nullptr);
    EXPECT_EQ(pDoc->GetKind(), App().m_nDefaultKind);
    CFrameWnd* pFrame = pDoc->GetDiagramFrame();
    ASSERT_NE(pFrame, nullptr);
    // Closing the frame also deletes the document that lived in it, so pDoc and pFrame must not be
    // used after the queue has been pumped. The checks look at the application's list and at the
    // session.
    pFrame->SendMessage(WM_CLOSE);
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(App().m_storeDocs.IsEmpty());
    EXPECT_EQ(g_session, pConnection);
    EXPECT_EQ(g_shutdowns, 0);
}

TEST_F(StoreDocTest, ClosingThePrimaryClosesFurtherDocumentsFirst)
{
    ASSERT_NE(OpenTiny(), nullptr);
    ASSERT_NE(OpenFurther(u"Plan", CStoreDoc::DefaultItemName()), nullptr);
    ASSERT_NE(OpenFurther(CString(), CStoreDoc::DefaultItemName()), nullptr);
    EXPECT_EQ(App().m_storeDocs.GetCount(), 2);
    // Three documents are open at this point, but only the primary owns the connection, so the
    // shutdown count below is 1 and not 3.
    ClosePrimary();
    EXPECT_EQ(Primary(), nullptr);
    EXPECT_TRUE(App().m_storeDocs.IsEmpty());
    EXPECT_EQ(g_session, nullptr);
    EXPECT_EQ(g_shutdowns, 1);
    EXPECT_EQ(platform::DocManager::Get().GetDocumentCount(), 0);
}

TEST_F(StoreDocTest, ClosingASecondDocumentOnTheItemKeepsItsWorkingState)
{
    CStoreDoc* pPrimary = OpenTiny();
    ASSERT_NE(pPrimary, nullptr);
    // Makes a new dictionary on every call, so the value comes from the item's state kept under
    // its name and not from a dictionary object still at hand. Returns -1 when no zoom is stored.
    auto zoom = [] {
        StoreDictionary dict(CStoreDoc::DefaultItemName());
        int n = 0;
        return dict.GetStoredZoom(n) ? n : -1;
    };
    {
        StoreDictionary dict(CStoreDoc::DefaultItemName());
        dict.SetStoredZoom(137); // an edit not yet saved into the store
    }
    ASSERT_EQ(zoom(), 137);
    // Creates a second document on the same item and destroys it at once, which runs just the
    // constructor and destructor. The destructor must not discard the item's working state while
    // another document is still using it.
    delete new CStoreDoc(CStoreDoc::DefaultItemName(), CStoreDoc::DefaultItemName());
    EXPECT_EQ(zoom(), 137) << "closing the second window dropped the primary's unsaved state";
    EXPECT_EQ(Primary(), pPrimary);
}

TEST_F(StoreDocTest, FurtherDocumentWithoutItemIsRefusedAndForgotten)
{
    ASSERT_NE(OpenTiny(), nullptr);
    m_boxes->Answer(QString(), IDOK);
    // When a constructor throws, C++ frees the memory but does not run the destructor of that
    // class. The constructor itself therefore has to take the document out of the application's
    // list, or a dangling pointer would stay there.
    const CString thrown = ThrownText<CDiagramException>([] { new CStoreDoc(u"No such item", u"Neither this"); });
    ASSERT_EQ(m_boxes->Count(), 1u);
    CString expected;
    expected = CatalogueText(IDS_STOREDOC_NO_ITEM, u"No such item");
    EXPECT_EQ(thrown, expected);
    EXPECT_EQ(m_boxes->Boxes()[0].text, expected);
    EXPECT_TRUE(App().m_storeDocs.IsEmpty()) << "a document that failed to construct stays registered";
    EXPECT_NE(g_session, nullptr);
}

// ---------------------------------------------------------------------------------------------
// file mode and read-only stores

TEST_F(StoreDocTest, LayoutFileOpensWithoutConnectionAndFurtherDocumentsFollow)
{
    // Declared before the documents are opened, so the directory is removed last, after the layout
    // file in it has been closed.
    QTemporaryDir dir;
    const CString strFile = CString::FromQString(dir.filePath("layout.item"));
    ASSERT_NE(OpenTiny(), nullptr);
    {
        StoreDictionary dict(CStoreDoc::DefaultItemName());
        // The file has to be written while the store is still open, since the item belongs to the
        // session. The session is then ended, so that what follows cannot lean on it.
        ASSERT_TRUE(dict.ExportItemFile(strFile));
    }
    ClosePrimary();
    ASSERT_EQ(g_session, nullptr);

    CStoreDoc* pDoc = OpenPrimary(engine::ToUtf8(strFile));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(pDoc->IsFileMode());
    EXPECT_EQ(g_session, nullptr);
    EXPECT_FALSE(pDoc->OwnsConnection());
    EXPECT_FALSE(App().CanModifyStore());
    EXPECT_NE(pDoc->GetContent(), nullptr);

    // In file mode there is no connection to share, so a further document has to take over the
    // mode from the primary; the constructor must not fail on the null session.
    auto* pFurther = new CStoreDoc(u"Copy", CStoreDoc::DefaultItemName());
    EXPECT_TRUE(pFurther->IsFileMode());
    delete pFurther;
    ClosePrimary();
    EXPECT_EQ(g_shutdowns, 1) << "only the store's primary, which owned the connection, ended the session";
}

TEST_F(StoreDocTest, ForeignLayoutFileIsRefusedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("foreign.item");
    {
        std::ofstream out(path.toStdString());
        out << "not a layout";
    }
    m_boxes->Answer(QString(), IDOK);
    // The document lives on the stack and has no frame, so its destructor runs at the end of the
    // test, after the checks on what the failed opening left behind.
    CStoreDoc doc;
    EXPECT_FALSE(ThrownText<CDiagramException>([&] { doc.OpenStore(CString::FromQString(path)); }).IsEmpty());
    EXPECT_EQ(m_boxes->Count(), 1u);
    // File mode may be entered only after the file has proved to be a layout. A document that kept
    // the mode after a failure would believe that it has a file.
    EXPECT_FALSE(doc.IsFileMode());
    EXPECT_EQ(g_session, nullptr);
}

TEST_F(StoreDocTest, ReadOnlyStoreIsReportedAndCopiedIntoFurtherDocuments)
{
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().ReadOnly());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(pDoc->IsReadOnlyStore());
    EXPECT_FALSE(App().CanModifyStore());
    auto* pFurther = new CStoreDoc(u"Look", CStoreDoc::DefaultItemName());
    // Read-only and file mode are separate states: the further document takes over the first, yet
    // still works through the store's connection.
    EXPECT_TRUE(pFurther->IsReadOnlyStore());
    EXPECT_FALSE(pFurther->IsFileMode());
    delete pFurther;
}

TEST_F(StoreDocTest, MissingStoreLeavesNoConnection)
{
    CStoreDoc doc;
    // The engine's own StoreException comes through for a missing file, in contrast to the
    // CDiagramException thrown for a foreign layout file.
    EXPECT_FALSE(ThrownText<StoreException>([&] { doc.OpenStore(u"/nonexistent/none.store"); }).IsEmpty());
    EXPECT_EQ(g_session, nullptr);
    EXPECT_FALSE(doc.OwnsConnection());
}

// A store another program damaged, given to the application's open: one clear message naming
// the damage, no document, no connection, and the program goes on.
TEST_F(StoreDocTest, DamagedStoresAreRefusedWithAClearMessage)
{
    // Each case pairs a change made by plain SQL with the fragment the message must contain. The
    // last one replaces the table meta by a view over a recursion without an end, so the opening
    // has to recognise the view as such; reading all its rows would never finish.
    struct Case {
        const char* sql;
        const char* reason;
    } cases[] = {
        {"UPDATE member SET type_text = 'int32[' WHERE name = 'n';", "'int32['"},
        {"UPDATE member SET size = -100 WHERE name = 'name';", "size -100"},
        {"CREATE TRIGGER wipe AFTER UPDATE ON page BEGIN DELETE FROM page; END;", "trigger 'wipe'"},
        {"DROP TABLE meta; CREATE VIEW meta AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
         " SELECT 'page_size' AS key, x AS value FROM c;",
         "view 'meta'"},
    };
    QTemporaryDir dir;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Every case gets a file of its own, 0.store to 3.store, so the damage of one does not
        // carry over into the next.
        const std::string path = dir.filePath(QString::number(i++) + u".store"_qs).toStdString();
        std::filesystem::copy_file(FixtureStores::Get().Tiny(), path);
        sqlite3* h = nullptr;
        sqlite3_open(path.c_str(), &h);
        EXPECT_EQ(sqlite3_exec(h, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        // A new script for every case starts at zero, so the count of 1 below means one message
        // for this store and not a running total.
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDOK);
        // This takes the application's road and not the document's OpenStore, so the failure has
        // to be caught and shown inside it; an exception that got out would end the test here.
        App().OpenStoreByName(Cs(path));
        ASSERT_EQ(boxes.Count(), 1u);
        const QString text = boxes.Boxes()[0].text.ToQString();
        EXPECT_TRUE(text.contains(u"damaged"_qs)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_EQ(Primary(), nullptr);
        EXPECT_EQ(g_session, nullptr);
        EXPECT_NE(MainFrame(), nullptr);
    }
    // the program still opens a good store afterwards
    CStoreDoc* pDoc = OpenTiny();
    ASSERT_NE(pDoc, nullptr);
    ClosePrimary();
}

// ---------------------------------------------------------------------------------------------
// the temporary item file

class FailingImportDoc : public CStoreDoc {
public:
    CString m_strSeen;
    BOOL m_bThrow = TRUE;

protected:
    BOOL ImportStoreItem(StoreDictionary&, const CString& path) override
    {
        // The path is noted before either failure, because this is the only place where the test
        // gets to know it.
        m_strSeen = path;
        if (m_bThrow)
            throw new StoreException(5, CString(u"import broke"));
        return FALSE;
    }
};

TEST_F(StoreDocTest, TemporaryItemFileIsRemovedWhenTheImportFails)
{
    for (BOOL bThrow : {TRUE, FALSE}) {
        SCOPED_TRACE(bThrow ? "import throws" : "import refuses");
        m_boxes->Answer(QString(), IDOK);
        // Each round has its own document, destroyed at the end of the loop body, so the second
        // failure does not meet leftovers of the first.
        FailingImportDoc doc;
        doc.m_bThrow = bThrow;
        bool thrown = false;
        try {
            doc.OpenStore(Cs(FixtureStores::Get().Demo()));
        } catch (CException* e) {
            // the import's own store failure, or the document's diagram exception
            thrown = e->IsKindOf(bThrow ? RUNTIME_CLASS(StoreException) : RUNTIME_CLASS(CDiagramException));
            e->Delete();
        }
        EXPECT_TRUE(thrown);
        // Without this guard the next check could pass for the wrong reason: had the import never
        // been reached, the path would be empty and no such file would exist.
        ASSERT_FALSE(doc.m_strSeen.IsEmpty()) << "the demo store holds its default item";
        EXPECT_FALSE(std::filesystem::exists(engine::ToUtf8(doc.m_strSeen)));
        EXPECT_EQ(g_session, nullptr);
        EXPECT_FALSE(doc.OwnsConnection());
    }
}

// ---------------------------------------------------------------------------------------------
// kinds

TEST_F(StoreDocTest, KindResolution)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    {
        // an item without a stored kind whose size bars the nested boxes
        StoreDictionary big(u"Big");
        // Adds 310 nodes, N000 to N309, all under different names. The assertion after the loop
        // confirms that this is enough to bar nested boxes, so the test does not depend on knowing
        // the limit.
        for (int i = 0; i < 310; ++i) {
            CString name;
            name.Format(u"N%03d", i);
            big.StoreNode(name);
        }
        ASSERT_TRUE(big.IsNestedKindBarred());
        StoreDictionary small(u"Small");
        small.StoreNode(u"Person");
    }
    struct Row {
        const char16_t* item;
        int nOverride;
        int nDefault;
        int nExpected;
        int nDefaultAfter;
    };
    // The rows follow the order override, stored kind, default. People with override 4 gives 4 and
    // without it the stored 2. A default of 0 becomes 1 and is written back to the settings, while
    // Big turns 5 into 3 for itself only and leaves the default at 5.
    const Row rows[] = {
        {u"People", 4, 2, 4, 2},        // the override wins over the stored kind
        {u"People", kNotSet, 1, 2, 1},  // stored kind
        {u"Sensors", kNotSet, 1, 5, 1}, // stored kind 5
        {u"Small", kNotSet, 3, 3, 3},   // nothing stored: the default
        {u"Small", kNotSet, 0, 1, 1},   // default 0 is 1, also in the settings
        {u"Small", kNotSet, 5, 5, 5},   // nested boxes allowed
        {u"Big", kNotSet, 5, 3, 5},     // nested boxes barred
    };
    // The rows below rename the live document to reach the other items, so its real name is kept
    // here and restored before the document is closed.
    const CString strSaved = pDoc->m_strObjectName;
    for (const Row& row : rows) {
        SCOPED_TRACE(CString(row.item).ToQString().toStdString() + " override " + std::to_string(row.nOverride) +
                     " default " + std::to_string(row.nDefault));
        pDoc->m_strObjectName = row.item;
        pDoc->m_nKindOverride = row.nOverride;
        App().m_nDefaultKind = row.nDefault;
        EXPECT_EQ(pDoc->ResolveKind(), row.nExpected);
        EXPECT_EQ(pDoc->GetKind(), row.nExpected);
        EXPECT_EQ(App().m_nDefaultKind, row.nDefaultAfter);
    }
    pDoc->m_strObjectName = strSaved;
}

TEST_F(StoreDocTest, EveryKindCodeOpensInItsOwnKind)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    // the large-store question is answered No: the kind asked for is shown
    m_boxes->Answer(QString(), IDNO);
    // Kinds 3 and 4 share one class, so this test alone cannot tell them apart; the separate check
    // of GetKind does.
    const auto isKind = [](CDiagramContent* p, int nKind) {
        switch (nKind) {
        case 1: return dynamic_cast<CHierarchyDiagram*>(p) != nullptr;
        case 2: return dynamic_cast<CCloudDiagram*>(p) != nullptr;
        case 3:
        case 4: return dynamic_cast<CMemberBoxDiagram*>(p) != nullptr;
        default:
            // any other code is the nested boxes
            return dynamic_cast<CNestedBoxDiagram*>(p) != nullptr;
        }
    };
    // Code 9 belongs to no known kind: the document reports 9 unchanged but shows the nested
    // boxes, the same as for 5. The list begins away from the tree in which the demo store was
    // opened, so the first round already changes the model.
    for (int nKind : {2, 3, 4, 5, 9, 1}) {
        SCOPED_TRACE(nKind);
        pDoc->m_nKindOverride = nKind;
        ASSERT_NO_THROW(pDoc->CreateContentModel(FALSE));
        EXPECT_TRUE(isKind(pDoc->GetContent(), nKind));
        EXPECT_EQ(pDoc->GetKind(), nKind);
        platform::test::PumpUntilIdle();
    }
    EXPECT_EQ(CStoreDoc::KindName(9), CStoreDoc::KindName(5));
}

TEST_F(StoreDocTest, StoredKindOfTheDemoStoreIsShownAfterTheLargeStoreQuestion)
{
    // the demo store keeps its default item as member boxes; with many objects the
    // application first offers the tree (answered No here), then the stored kind is shown
    m_boxes->Answer(QString(), IDNO);
    // Without an override the kind comes from the item itself. The stored 3 has to show up both in
    // the document and in the model it made.
    CStoreDoc* pDoc = OpenDemo(kNotSet);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(m_boxes->Count(), 1u) << BoxTexts().toStdString();
    EXPECT_EQ(m_boxes->Boxes().front().helpId, UINT(HID_REG_KIND_LARGE)) << BoxTexts().toStdString();
    EXPECT_EQ(pDoc->GetKind(), 3);
    ASSERT_NE(pDoc->GetContent(), nullptr);
    EXPECT_EQ(pDoc->GetContent()->m_nKind, 3);
}

TEST_F(StoreDocTest, ApplicationOpenReplacesThePrimaryAndItsConnection)
{
    // the large-store question answered No: the stored kind is shown
    m_boxes->Answer(QString(), IDNO);
    App().OpenStoreByName(Cs(FixtureStores::Get().Demo()));
    CStoreDoc* pFirst = Primary();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pFirst->GetContent(), nullptr);
    EXPECT_EQ(pFirst->GetKind(), 3);
    CStoreConnection* pConnection = g_session;
    ASSERT_NE(pConnection, nullptr);
    EXPECT_TRUE(pFirst->OwnsConnection());

    // A separate script answers whatever is asked while the second store opens, so the No given
    // for the first store does not apply to it.
    platform::test::MessageBoxScript yes;
    yes.Answer(QString(), IDYES);
    App().OpenStoreByName(Cs(FixtureStores::Get().Tiny()));
    CStoreDoc* pSecond = Primary();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->GetPathName(), Cs(FixtureStores::Get().Tiny())); // (the address may be reused)
    EXPECT_TRUE(pSecond->OwnsConnection());
    EXPECT_NE(g_session, nullptr);
    // Replacing the primary has to end the old session before the new one can begin, as there is
    // one global connection. A count of 1 shows that this happened once and that the new session
    // is still running.
    EXPECT_EQ(g_shutdowns, 1) << "the first primary ended its session when it closed";
}

// ---------------------------------------------------------------------------------------------
// saving

TEST_F(StoreDocTest, SaveWritesTheItemIntoTheStoreOrAFile)
{
    QTemporaryDir dir;
    const std::string copy = dir.filePath("copy.store").toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy);
    CStoreDoc* pDoc = OpenPrimary(copy);
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);

    // into the store: the stored item is there afterwards (the path is not used)
    const std::string item = engine::ToUtf8(pDoc->GetObjectName());
    // Asks the database directly and not the dictionary, so an unsaved working copy cannot pass
    // for a stored item. The query gives no value when there is no such row.
    auto stored = [&] { return g_session->GetDb().QueryInt("SELECT 1 FROM item WHERE name = ?", item).has_value(); };
    ASSERT_FALSE(stored());
    EXPECT_TRUE(pDoc->OnSaveDocument(u"unused"));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(stored());

    // into a file
    const CString strFile = CString::FromQString(dir.filePath("saved.item"));
    // The flag chooses the branch: with it on, the path counts and the store is left aside. It is
    // reset by hand because this test calls OnSaveDocument directly.
    pDoc->m_bSaveToFile = TRUE;
    EXPECT_TRUE(pDoc->OnSaveDocument(strFile));
    pDoc->m_bSaveToFile = FALSE;
    EXPECT_TRUE(std::filesystem::exists(engine::ToUtf8(strFile)));
    ClosePrimary();

    // the saved file opens as a layout file
    CStoreDoc* pFile = OpenPrimary(engine::ToUtf8(strFile));
    ASSERT_NE(pFile, nullptr);
    EXPECT_TRUE(pFile->IsFileMode());
}

TEST_F(StoreDocTest, SaveOntoTheReadOnlyStoreIsRefused)
{
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().ReadOnly());
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    // The script expects the exact text for a read-only store. Both attempts must return FALSE and
    // leave the document modified, so that the user is still asked about the changes on closing.
    m_boxes->Answer(Text(IDS_STOREDOC_SAVE_READONLY).ToQString(), IDOK);
    EXPECT_FALSE(pDoc->OnSaveDocument(g_session->m_strStoreName));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, static_cast<UINT>(HID_STOREDOC_SAVE_READONLY));
    EXPECT_TRUE(pDoc->IsModified()) << "a refused save is not reported as done";

    // under another name the store refuses the write itself: reported, not done
    m_boxes->Answer(QString(), IDOK);
    EXPECT_FALSE(pDoc->OnSaveDocument(u"elsewhere"));
    EXPECT_EQ(m_boxes->Count(), 2u);
    EXPECT_TRUE(pDoc->IsModified());
}

TEST_F(StoreDocTest, SavingTheTreeShownInPlaceOfTheStoredKindKeepsThatKind)
{
    // a copy of the demo store: its default item is stored as member boxes (kind 3); the user
    // answers the large-store question Yes (the tree instead), saves with Ctrl+S, closes and
    // opens the store again
    QTemporaryDir dir;
    const std::string copy = dir.filePath("demo.store").toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy);
    m_boxes->Answer(QString(), IDYES);
    CStoreDoc* pDoc = OpenPrimary(copy, kNotSet);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(pDoc->GetKind(), 1);
    ASSERT_NE(pDoc->GetContent(), nullptr);
    // This mark tells that the tree stands in for another stored kind. It is what separates this
    // case from a deliberate switch to the tree, and so lets the save keep kind 3 although kind 1
    // is shown.
    EXPECT_TRUE(pDoc->GetContent()->m_bFallbackKind);
    ASSERT_EQ(m_boxes->Count(), 1u) << "the large-store question, and no further box";
    const CString strQuestion = m_boxes->Boxes()[0].text;

    platform::test::PumpUntilIdle();
    // The keystroke goes to the main window and has to find its way through the shortcut handling
    // to the document. The pump before it lets the windows settle, and the one after it lets the
    // command run.
    platform::test::Key(MainFrame()->GetSafeHwnd(), 'S', MK_CONTROL);
    platform::test::PumpUntilIdle();
    const CString strSaved = [&] {
        CString text;
        AfxFormatString1(text, IDS_STOREDOC_SAVED, pDoc->GetTitle());
        return text;
    }();
    EXPECT_EQ(MainFrame()->m_wndStatusBar.GetPaneText(0), strSaved) << "Ctrl+S reached the document's save";
    int nKind = 0;
    // The stored kind is read back through a new dictionary while GetKind is still 1, so a save
    // that simply wrote the kind on screen would be caught here.
    ASSERT_TRUE(StoreDictionary(pDoc->GetObjectName()).GetStoredKind(nKind));
    EXPECT_EQ(nKind, 3);
    ClosePrimary();

    // opened again, the item is still of its own kind: the same question is asked, and No
    // shows the member boxes
    platform::test::MessageBoxScript no;
    no.Answer(QString(), IDNO);
    CStoreDoc* pAgain = OpenPrimary(copy, kNotSet);
    ASSERT_NE(pAgain, nullptr);
    ASSERT_EQ(no.Count(), 1u);
    EXPECT_EQ(no.Boxes()[0].text, strQuestion);
    EXPECT_EQ(pAgain->GetKind(), 3);
}

TEST_F(StoreDocTest, AChildComboBarInTheProgramTakesTheApplicationsListFont)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CStoreView* pView = Primary()->GetStoreView();
    ASSERT_NE(pView, nullptr);
    CChildComboBar bar;
    ASSERT_TRUE(bar.CreateBar(pView, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
    ASSERT_TRUE(bar.CreateCombo(nullptr));
    ASSERT_NE(App().GetListFont(), nullptr);
    EXPECT_EQ(bar.m_wndCombo.GetFont(), App().GetListFont());
    // The window is destroyed while its parent view still exists and before the bar object goes
    // out of scope.
    bar.DestroyWindow();
}

} // namespace
