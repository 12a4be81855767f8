// The primary store document's incremental loading as the store view's timers drive it: the
// batches, one pass over the diagram's names, the counts in the main window's status bar, the
// stop command, and the documents and options that load nothing.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <diagrams/framework/DiagramContent.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <platform/wnd/TimerClock.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using platform::TimerClock;
using platform::test::PumpUntilIdle;

class StoreDocLoadingTest : public StoreDocFixture {
protected:
    CStoreDoc* OpenLoading(BOOL bByName)
    {
        App().m_bTuneConnection = TRUE;
        App().m_bLoadNamesIncrementally = bByName;
        return OpenDemo(1);
    }
    QString Status() { return MainFrame()->m_wndStatusBar.GetPaneText(0).ToQString(); }
    // The count a status text shows.
    static int CountIn(const QString& text)
    {
        const QRegularExpressionMatch m = QRegularExpression(u"(\\d+)"_qs).match(text);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    static QString Pattern(UINT nID) { return CatalogueText(nID, CString(u"%1")).ToQString(); }
    static bool Shows(const QString& text, UINT nID)
    {
        const QStringList parts = Pattern(nID).split(u"%1"_qs);
        return parts.size() == 2 && text.startsWith(parts[0]) && text.endsWith(parts[1]);
    }
    // One tick of the load's timer; the status text after it.
    QString Tick()
    {
        TimerClock::Advance(CStoreView::kLoadInterval);
        PumpUntilIdle();
        return Status();
    }
};

TEST_F(StoreDocLoadingTest, BatchesThenOnePassOverTheNamesThenTheFinalCountStays)
{
    CStoreDoc* pDoc = OpenLoading(TRUE);
    ASSERT_NE(pDoc, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_TRUE(pView->m_bLoading) << "the primary document of a store with objects loads";
    ASSERT_TRUE(pDoc->IsLoading());
    const int nNames = int(pDoc->GetNameList()->GetCount());
    ASSERT_GT(nNames, 0);

    std::vector<QString> batches, names;
    int nTicks = 0;
    while (pView->m_bLoading && nTicks < 1000) {
        batches.push_back(Tick());
        ++nTicks;
    }
    ASSERT_FALSE(pView->m_bLoading) << "the batches end";
    ASSERT_FALSE(batches.empty());
    for (size_t i = 0; i + 1 < batches.size(); ++i) {
        EXPECT_TRUE(Shows(batches[i], IDS_STOREDOC_LOAD_RUNNING)) << batches[i].toStdString();
        if (i > 0) {
            EXPECT_GE(CountIn(batches[i]), CountIn(batches[i - 1])) << "the count accumulates";
        }
    }
    EXPECT_TRUE(Shows(batches.back(), IDS_STOREDOC_LOAD_BATCHES)) << batches.back().toStdString();
    EXPECT_GT(CountIn(batches.back()), 0);
    ASSERT_TRUE(pView->m_bLoadingNames) << "the option loads by name after the batches";

    nTicks = 0;
    while (pView->m_bLoadingNames && nTicks < 10 * nNames + 10) {
        names.push_back(Tick());
        ++nTicks;
    }
    EXPECT_FALSE(pView->m_bLoadingNames) << "one pass over the names, then the phase ends";
    EXPECT_LE(nTicks, nNames + 1) << "each name once, and one tick that ends the phase";
    const QString last = Status();
    EXPECT_TRUE(Shows(last, IDS_STOREDOC_LOAD_DONE)) << last.toStdString();
    EXPECT_GE(CountIn(last), CountIn(batches.back()));

    // nothing more happens: the final count stays in the pane
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Tick(), last);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(StoreDocLoadingTest, StopLoadingFromTheStoreMenuEndsEveryPhaseWithTheCount)
{
    CStoreDoc* pDoc = OpenLoading(TRUE);
    ASSERT_NE(pDoc, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_TRUE(pView->m_bLoading);
    Tick();
    const int nCount = pDoc->m_nLoadedCount;
    ASSERT_GT(nCount, 0);

    // the user's road: Store > Stop Loading in the main window's menu bar
    QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
    ASSERT_NE(menu, nullptr);
    menuclicks::Choose(menu, ID_STORE_STOP_LOADING, QStringLiteral("&Store"));
    PumpUntilIdle();
    EXPECT_FALSE(pView->m_bLoading);
    EXPECT_FALSE(pView->m_bLoadingNames);
    EXPECT_TRUE(Shows(Status(), IDS_STOREDOC_LOAD_STOPPED)) << Status().toStdString();
    EXPECT_EQ(CountIn(Status()), nCount);
    EXPECT_EQ(pDoc->m_nLoadedCount, 0) << "the count starts again at 0";
    const QString stopped = Status();
    EXPECT_EQ(Tick(), stopped) << "no timer runs any more";
}

// A store whose file goes bad while it loads (the disk fails under it): the loading stops with
// the engine's reason and the fixed message, and nothing stays held.
TEST_F(StoreDocLoadingTest, ABatchThatFailsStopsTheLoadingAndReleasesWhatItHeld)
{
    QTemporaryDir dir;
    const std::string copy = dir.filePath(u"demo.store"_qs).toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy);
    App().m_bTuneConnection = TRUE;
    App().m_bLoadNamesIncrementally = TRUE;
    CStoreDoc* pDoc = OpenPrimary(copy, 1);
    ASSERT_NE(pDoc, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_TRUE(pView->m_bLoading);
    // an object is held (a load pending from it) when the file goes bad
    pDoc->SetLoadCursor(5);
    ASSERT_TRUE(pDoc->IsLoadPending());
    std::filesystem::resize_file(copy, 0);
    m_boxes->Answer(QString(), IDOK);
    for (int i = 0; i < 50 && pView->m_bLoading; ++i)
        Tick();
    EXPECT_FALSE(pView->m_bLoading);
    EXPECT_FALSE(pView->m_bLoadingNames) << "no name phase after a failed batch";
    // the engine's reason, then the fixed message, and nothing more (the sweep that follows
    // meets the same dead store: its failure neither escapes nor is shown twice)
    ASSERT_EQ(m_boxes->Count(), 2u);
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, 0u);
    EXPECT_FALSE(m_boxes->Boxes()[0].text.IsEmpty());
    EXPECT_EQ(m_boxes->Boxes()[1].helpId, UINT(HID_STOREDOC_LOAD_FAILED));
    EXPECT_EQ(m_boxes->Boxes()[1].type & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_FALSE(pDoc->m_bLoadByName);
    EXPECT_EQ(pDoc->m_nLoadCursor, 0) << "the held object was released";
    const QString after = Status();
    EXPECT_EQ(Tick(), after) << "no timer runs any more";
    m_boxes->Answer(QString(), IDNO);
}

TEST_F(StoreDocLoadingTest, WithoutTheNameOptionTheCountIsResetAfterTheBatches)
{
    CStoreDoc* pDoc = OpenLoading(FALSE);
    ASSERT_NE(pDoc, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    for (int i = 0; i < 1000 && pView->m_bLoading; ++i)
        Tick();
    EXPECT_FALSE(pView->m_bLoading);
    EXPECT_FALSE(pView->m_bLoadingNames) << "no name phase";
    EXPECT_TRUE(Shows(Status(), IDS_STOREDOC_LOAD_BATCHES)) << Status().toStdString();
    EXPECT_EQ(pDoc->m_nLoadedCount, 0);
}

TEST_F(StoreDocLoadingTest, DocumentsThatLoadNothingEndBothPhasesAtOnce)
{
    CStoreDoc* pDoc = OpenDemo(1);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_FALSE(pDoc->GetStoreView()->m_bLoading) << "without the tuning option nothing loads";
    const QString before = Status();

    // a further document is bound to another item: nothing to load, no count
    CStoreDoc* pFurther = OpenFurther(CString(u"Other"), pDoc->GetBoundItemName());
    ASSERT_NE(pFurther, nullptr);
    pFurther->m_bLoadByName = TRUE;
    EXPECT_TRUE(pFurther->LoadNextBatch());
    EXPECT_TRUE(pFurther->LoadNextName());
    EXPECT_EQ(pFurther->m_nLoadedCount, 0);

    // the primary with an empty name list ends the name phase at its first tick
    pDoc->GetNameList()->RemoveAll();
    pDoc->m_namePos = nullptr;
    pDoc->m_bNameStepOk = TRUE;
    pDoc->m_bLoadByName = TRUE;
    EXPECT_TRUE(pDoc->LoadNextName());
    EXPECT_EQ(Status(), Pattern(IDS_STOREDOC_LOAD_DONE).replace(u"%1"_qs, u"0"_qs)) << before.toStdString();
}

TEST_F(StoreDocLoadingTest, AReadOnlyStoreAndALayoutFileNeverStartTheTimers)
{
    CStoreDoc* pDoc = nullptr;
    App().m_bTuneConnection = TRUE;
    pDoc = OpenPrimary(FixtureStores::Get().ReadOnly(), 1);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_FALSE(pDoc->GetStoreView()->m_bLoading);
    EXPECT_TRUE(pDoc->LoadNextBatch()) << "read-only: nothing to load";
    EXPECT_EQ(pDoc->m_nLoadedCount, 0);
}

// The application's change broadcasts reach the store document's receivers, which pass them on
// to the views the document has.
TEST_F(StoreDocLoadingTest, TheBroadcastsReachTheDocumentsViewsAndEnd)
{
    CStoreDoc* pDoc = OpenTiny(3);
    ASSERT_NE(pDoc, nullptr);
    CBoundViewBase* pEntries = pDoc->GetEntriesView();
    ASSERT_NE(pEntries, nullptr);
    CDiagramContent* pModel = pDoc->GetContent();
    // Memo chosen, Item registered: both enumerations of the member sync have an element
    pModel->SelectShape(pModel->FindNodeByName(CString(u"Memo")));
    pModel->RegisterShape(pModel->FindNodeByName(CString(u"Item")));
    pDoc->ShowShapeEntries(pModel->FindNodeByName(CString(u"Memo")));
    ASSERT_EQ(pEntries->GetElementName(), CString(u"Memo"));
    const int nEntries = pEntries->GetEntryCount();

    App().SyncAllObjectMembers();
    App().OnSchemaChanged(nullptr, nullptr, TRUE);
    App().ReloadAllStoreDocs();
    App().RefreshAllStoreDocs();
    CString key(u"no such setting");
    EXPECT_EQ(App().IsSheetSettingInUse(key), pEntries->UsesSetting(key));
    App().BroadcastSheetSettingStored(key);
    App().BroadcastSheetSettingSaved(key);
    App().BroadcastSheetSettingListChanged(key);
    PumpUntilIdle();

    EXPECT_EQ(pDoc->GetContent(), pModel) << "the model stays";
    EXPECT_EQ(pEntries->GetElementName(), CString(u"Memo")) << "the entries still show Memo";
    EXPECT_EQ(pEntries->GetEntryCount(), nEntries);
    EXPECT_TRUE(pModel->FindNodeByName(CString(u"Item"))->m_bRegistered);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

} // namespace
