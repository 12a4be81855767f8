// The change broadcasts: which registered windows each one reaches, in which order, and what
// happens without a primary store document. The registries hold stand-in pointers; the test
// application records every call instead of passing it on.
#include <app/StoreApp.h>

#include <documents/StoreDoc.h>
#include <platform/test/AppKit.h>
#include <res/StringIds.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Overrides the hooks through which a broadcast reaches a window and turns each call into a name
// in m_calls, so a test can compare reach and order as one string. No hook calls its base version,
// which is why pointers that are not real windows can be registered.
class RecordingApp : public CStoreApp {
public:
    std::vector<std::string> m_calls;
    // Keyed by bare address, so windows of different classes share one map.
    std::map<const void*, std::string> m_names;
    // Windows whose answer to the sheet-setting query is TRUE.
    std::vector<const void*> m_usesSetting;
    // Called after a form frame was reached (tests close other windows from here).
    std::function<void(CFormChildFrame*)> m_onForm;

    std::string Calls() const
    {
        // Joins the names with single spaces, as in "P D F1"; with no calls the result is "", the
        // value the tables use for a broadcast that reaches nothing.
        std::string s;
        for (const std::string& c : m_calls)
            s += (s.empty() ? "" : " ") + c;
        return s;
    }

protected:
    std::string Name(const void* p) const
    {
        auto it = m_names.find(p);
        // An address without a name shows up as "?" in the compared string, so an unexpected
        // window makes the comparison fail instead of going unnoticed.
        return it == m_names.end() ? "?" : it->second;
    }
    BOOL Answer(const void* p, const CBroadcast& b) const
    {
        // Only the setting query can be answered with TRUE; for other codes the answer stays FALSE
        // even if the window is in m_usesSetting.
        return b.m_nCode == kBroadcastSheetSettingInUse &&
               std::find(m_usesSetting.begin(), m_usesSetting.end(), p) != m_usesSetting.end();
    }
    BOOL ReachStoreDoc(CStoreDoc* p, const CBroadcast& b) override
    {
        m_calls.push_back(Name(p));
        return Answer(p, b);
    }
    BOOL ReachFormFrame(CFormChildFrame* p, const CBroadcast& b) override
    {
        // The name is recorded before m_onForm runs, so the string shows the frame that did the
        // closing even when the callback changes the registry.
        m_calls.push_back(Name(p));
        if (m_onForm)
            m_onForm(p);
        return Answer(p, b);
    }
    BOOL ReachEntryFrame(CEntryChildFrame* p, const CBroadcast& b) override
    {
        m_calls.push_back(Name(p));
        return Answer(p, b);
    }
    void ReachBrowseFrame(CBrowseFrame* p, const CBroadcast&) override { m_calls.push_back(Name(p)); }
    void ReachDiagramFrame(CFrameWnd* p, BOOL bReadOnly, const CBroadcast&) override
    {
        // The suffix shows which kind of reach was asked for: R from the read-only list gives
        // "R(ro)", G from the other list plain "G".
        m_calls.push_back(Name(p) + (bReadOnly ? "(ro)" : ""));
    }
    void CloseRegisteredWindow(CWnd* p, BOOL bSendClose) override
    {
        // The prefix keeps the two ways of closing apart. The window itself is untouched, so a
        // registry found empty afterwards was emptied by the application's own code.
        m_calls.push_back((bSendClose ? "close:" : "destroy:") + Name(p));
    }
};

// Distinct addresses that stand for registered windows; never dereferenced.
char g_standIns[16];

class BroadcastTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A function-local static, so the resources are registered once per process although SetUp
        // runs for each test.
        static const bool registered = (RegisterResources_storedesk(), true);
        (void)registered;
        m_app = std::make_unique<RecordingApp>();
    }
    void TearDown() override
    {
        m_app->m_pCurrentStoreDoc = nullptr;
        RemoveStandIns();
        m_primary.reset();
        m_app.reset();
        AppFixture::TearDown();
    }

    // The stand-ins leave the registries before a real document goes: its destructor walks
    // them (and would read through the stand-ins).
    void RemoveStandIns()
    {
        m_app->m_storeDocs.RemoveAll();
        m_app->m_objectForms.RemoveAll();
        m_app->m_entryFrames.RemoveAll();
        m_app->m_diagramFrames.RemoveAll();
        m_app->m_readOnlyDiagramFrames.RemoveAll();
        m_app->m_inspectors.RemoveAll();
        m_app->m_pBrowseFrame = nullptr;
    }

    template <class T>
    T* StandIn(int i, const char* name)
    {
        // Each index must be below 16 and used for one window only: a second use of an index gives
        // the same address and overwrites its name.
        T* p = reinterpret_cast<T*>(&g_standIns[i]);
        m_app->m_names[p] = name;
        return p;
    }
    // A primary store document (a real one: the icon broadcast marks it modified), one further
    // store document, two form frames, two entry frames, the browse frame and one frame of
    // each diagram list.
    void RegisterAll(BOOL bPrimary = TRUE)
    {
        RemoveStandIns();
        // With bPrimary FALSE the application's primary pointer is left as it was, so the caller
        // has to clear it.
        if (bPrimary) {
            m_app->m_pCurrentStoreDoc = nullptr;
            m_primary.reset();
            m_primary = std::make_unique<CStoreDoc>();
            m_app->m_pCurrentStoreDoc = m_primary.get();
            m_app->m_names[m_primary.get()] = "P";
        }
        // Drops whatever creating the document may have entered in the registries, so P is reached
        // only as the primary and the expected strings hold it once.
        RemoveStandIns();
        m_app->m_storeDocs.Add(StandIn<CStoreDoc>(0, "D"));
        m_app->m_objectForms.Add(StandIn<CFormChildFrame>(1, "F1"));
        m_app->m_objectForms.Add(StandIn<CFormChildFrame>(2, "F2"));
        m_app->m_entryFrames.Add(StandIn<CEntryChildFrame>(3, "E1"));
        m_app->m_entryFrames.Add(StandIn<CEntryChildFrame>(4, "E2"));
        m_app->m_pBrowseFrame = StandIn<CBrowseFrame>(5, "B");
        m_app->m_diagramFrames.Add(StandIn<CFrameWnd>(6, "G"));
        m_app->m_readOnlyDiagramFrames.Add(StandIn<CFrameWnd>(7, "R"));
        m_app->m_inspectors.Add(StandIn<CWnd>(8, "I"));
    }

    std::unique_ptr<RecordingApp> m_app;
    std::unique_ptr<CStoreDoc> m_primary;
};

// One row of the table: a broadcast and the exact call string expected with and without a primary
// document.
struct ReachCase {
    const char* what;
    std::function<void(CStoreApp&)> call;
    const char* withPrimary;
    const char* withoutPrimary;
};

TEST_F(BroadcastTest, EachBroadcastReachesItsRegistriesInTheFixedOrder)
{
    CString name = CString::FromUtf8("Person");
    CString detail = CString::FromUtf8("born");
    CString to = CString::FromUtf8("Company");
    const ReachCase cases[] = {
        {"schema, diagrams left alone", [&](CStoreApp& a) { a.OnSchemaChanged(&name, &detail, FALSE); },
         "P D F1 F2 E1 E2 B", ""},
        {"schema with diagrams", [&](CStoreApp& a) { a.OnSchemaChanged(nullptr, nullptr, TRUE); },
         "P D F1 F2 E1 E2 B G R(ro)", ""},
        {"icon, store documents left alone", [&](CStoreApp& a) { a.OnIconChanged(name, FALSE); },
         "F1 F2 E1 E2 B G R(ro)", ""},
        {"icon with store documents", [&](CStoreApp& a) { a.OnIconChanged(name, TRUE); }, "P D F1 F2 E1 E2 B G R(ro)",
         ""},
        {"sheet setting stored", [&](CStoreApp& a) { a.BroadcastSheetSettingStored(name); }, "P D E1 E2", ""},
        {"sheet setting saved", [&](CStoreApp& a) { a.BroadcastSheetSettingSaved(name); }, "P D E1 E2", ""},
        {"setting list changed", [&](CStoreApp& a) { a.BroadcastSheetSettingListChanged(name); }, "P D E1 E2", ""},
        {"setting in use", [&](CStoreApp& a) { EXPECT_FALSE(a.IsSheetSettingInUse(name)); }, "P D E1 E2", ""},
        {"list views", [](CStoreApp& a) { a.RefreshAllListViews(); }, "P D", ""},
        {"reload store documents", [](CStoreApp& a) { a.ReloadAllStoreDocs(); }, "P D", ""},
        {"refresh store documents", [](CStoreApp& a) { a.RefreshAllStoreDocs(); }, "P D", ""},
        {"mark modified", [](CStoreApp& a) { a.MarkAllStoreDocsModified(); }, "P D", ""},
        {"sync members: further ones without a primary", [](CStoreApp& a) { a.SyncAllObjectMembers(); }, "P D", "D"},
        {"link to all diagrams: further ones without a primary",
         [&](CStoreApp& a) { a.ApplyToAllDiagrams(name, detail, to); }, "P D", "D"},
    };
    for (BOOL bPrimary : {TRUE, FALSE}) {
        for (const ReachCase& c : cases) {
            // Registries and document are set up again for each row, so no row depends on what the
            // one before it changed.
            RegisterAll(bPrimary);
            m_app->m_calls.clear();
            c.call(*m_app);
            EXPECT_EQ(m_app->Calls(), bPrimary ? c.withPrimary : c.withoutPrimary)
                << c.what << (bPrimary ? "" : " (no primary)");
        }
        // Ends the pass with a primary; without this the second pass would still find one, since
        // RegisterAll(FALSE) does not clear the pointer. The document object itself lives on in
        // m_primary until TearDown.
        m_app->m_pCurrentStoreDoc = nullptr;
    }
}

// ReachStoreDoc only records here, so the modified mark cannot come through it; OnIconChanged has
// to set it apart from the walk, also when bStoreDocs is FALSE and the walk leaves P out.
TEST_F(BroadcastTest, IconChangeMarksThePrimaryModifiedEitherWay)
{
    for (BOOL bStoreDocs : {FALSE, TRUE}) {
        // A new document for each value of bStoreDocs, or the second round would start already
        // modified.
        RegisterAll();
        ASSERT_FALSE(m_primary->IsModified());
        m_app->OnIconChanged(CString::FromUtf8("Person"), bStoreDocs);
        EXPECT_TRUE(m_primary->IsModified()) << "bStoreDocs " << bStoreDocs;
    }
}

TEST_F(BroadcastTest, SettingInUseStopsAtTheFirstYes)
{
    RegisterAll();
    CString key = CString::FromUtf8("Person->Compact");
    m_app->m_usesSetting = {&g_standIns[3]}; // E1
    EXPECT_TRUE(m_app->IsSheetSettingInUse(key));
    // E2 is missing because E1 said yes before it; F1 and F2 are missing because form frames are
    // not asked this question.
    EXPECT_EQ(m_app->Calls(), "P D E1");

    m_app->m_calls.clear();
    // Both P and E1 would say yes now, so the shorter string proves that the walk ended at P,
    // before D.
    m_app->m_usesSetting = {m_primary.get(), &g_standIns[3]};
    EXPECT_TRUE(m_app->IsSheetSettingInUse(key));
    EXPECT_EQ(m_app->Calls(), "P") << "store documents are asked before entry frames";
}

TEST_F(BroadcastTest, AWalkSurvivesAMemberThatClosesTheNextOne)
{
    RegisterAll();
    // F1's refresh closes F2, which leaves the registry at once.
    m_app->m_onForm = [&](CFormChildFrame* p) {
        if (p == reinterpret_cast<CFormChildFrame*>(&g_standIns[1]))
            m_app->m_objectForms.Remove(reinterpret_cast<CFormChildFrame*>(&g_standIns[2]));
    };
    m_app->OnSchemaChanged(nullptr, nullptr, FALSE);
    // F2 was registered when the walk began. A walk over a copied list that did not check
    // membership again would still record it, and one that lost its place could miss E1.
    EXPECT_EQ(m_app->Calls(), "P D F1 E1 E2 B");
    EXPECT_EQ(m_app->m_objectForms.GetCount(), 1);
}

TEST_F(BroadcastTest, CloseObjectWindowsClosesEverythingButTheStoreDocuments)
{
    RegisterAll();
    // A nonzero cursor makes the load count as pending, so closing must keep both this 7 and the
    // count of 300.
    m_primary->m_nLoadCursor = 7;
    m_primary->m_nLoadedCount = 300;
    m_app->OnCloseObjectWindows();
    // Diagram frames are asked to close and the other windows are destroyed. R has no "(ro)" here,
    // as only ReachDiagramFrame adds it.
    EXPECT_EQ(m_app->Calls(), "close:G close:R destroy:F1 destroy:F2 destroy:E1 destroy:E2 destroy:I destroy:B");
    EXPECT_TRUE(m_app->m_objectForms.IsEmpty());
    EXPECT_TRUE(m_app->m_entryFrames.IsEmpty());
    EXPECT_TRUE(m_app->m_inspectors.IsEmpty());
    EXPECT_EQ(m_app->m_pBrowseFrame, nullptr);
    // The flag must be down again after the call.
    EXPECT_FALSE(m_app->m_bClosingAll);
    EXPECT_EQ(m_primary->m_nLoadCursor, 7) << "a pending load is not ended by closing windows";
    EXPECT_TRUE(m_primary->IsLoadPending());
    EXPECT_EQ(m_primary->m_nLoadedCount, 300) << "nor is its count";
    EXPECT_EQ(m_app->m_storeDocs.GetCount(), 1) << "store documents stay open";
    EXPECT_EQ(m_app->m_pCurrentStoreDoc, m_primary.get());

    // With no load pending nor running, the count of the last load is cleared.
    m_primary->m_nLoadCursor = 0;
    m_app->OnCloseObjectWindows();
    EXPECT_EQ(m_primary->m_nLoadedCount, 0);

    // Without a primary nothing is closed.
    RegisterAll(FALSE);
    m_app->m_pCurrentStoreDoc = nullptr;
    m_app->m_calls.clear();
    m_app->OnCloseObjectWindows();
    EXPECT_EQ(m_app->Calls(), "");
    // F1 and F2 are still registered, so without a primary the lists are not emptied either.
    EXPECT_EQ(m_app->m_objectForms.GetCount(), 2);
}

// Catches the check state that an update handler sets. The start value -1 tells a handler that
// never called SetCheck from one that set 0.
class CheckRecorder : public CCmdUI {
public:
    int m_nCheck = -1;
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
};

TEST_F(BroadcastTest, ShowPicturesTogglesWithItsCheckMarkAndRefreshesEverything)
{
    RegisterAll();
    // Starts from a known state, so one toggle has to give off and the check mark goes from 1 to
    // 0.
    m_app->m_bShowPictures = 1;
    CheckRecorder ui;
    m_app->OnUpdateShowPictures(&ui);
    EXPECT_EQ(ui.m_nCheck, 1);

    m_app->OnToggleShowPictures();
    EXPECT_FALSE(m_app->GetShowPictures());
    EXPECT_EQ(m_app->Calls(), "P D F1 F2 E1 E2 B G R(ro)") << "a schema change that reaches the diagrams";
    m_app->OnUpdateShowPictures(&ui);
    EXPECT_EQ(ui.m_nCheck, 0);

    m_app->m_calls.clear();
    m_app->OnRefreshAll();
    EXPECT_EQ(m_app->Calls(), "P D P D") << "the store lists, then every store document's reload";

    // Clears the flag first, so the TRUE below can come only from OnMarkModified and not from the
    // commands before it.
    m_primary->SetModifiedFlag(FALSE);
    m_app->OnMarkModified();
    EXPECT_TRUE(m_primary->IsModified());
}

} // namespace
