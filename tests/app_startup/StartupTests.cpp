// The start-up order against a recording engine, the release test, the command line and the
// settings written at exit and read at the next start.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/About.h>
#include <app/MainFrame.h>
#include <res/IdsMainFrame.h>
#include <app/Splash.h>
#include <app/StoreApp.h>
#include <app/StoreDocTemplate.h>
#include <documents/StoreDoc.h>
#include <res/StringIds.h>

#include <engine/core/StoreException.h>

#include <QDir>

#include <algorithm>
#include <stdexcept>

#include <memory>
#include <string>
#include <vector>

namespace {

// Starts and ends the application inside the test process, on an engine that records each call and
// gives scripted answers. StartApp puts a new TestApp on m_engine, the test calls InitInstance
// itself, and EndApp closes the main window, runs ExitInstance and clears the document manager so
// that another start can follow. The engine object outlives the application, so its recorded calls
// and answer positions carry over until a test assigns a fresh RecordingEngine. Each override
// records its name before it answers or throws, so a failing call is in the list too. The tests of
// the main routine use FailingApp and RunApplication instead.
class RecordingEngine : public CStoreEngineStartup {
public:
    std::vector<std::string> calls;
    int available = 1;
    std::vector<int> releases{5};      // answers in turn; the last one repeats
    std::vector<BOOL> rejected{FALSE}; // likewise
    bool throwOnStart = false;

    int Available() override
    {
        calls.push_back("Available");
        return available;
    }
    void StartLibrary() override
    {
        calls.push_back("StartLibrary");
        // Thrown as a pointer, in the manner of MFC exceptions, so a handler has to catch a
        // pointer type.
        if (throwOnStart)
            throw new StoreException(7, CString(u"library missing"));
    }
    void InitializeRuntime() override { calls.push_back("Runtime::Initialize"); }
    void InitializeCollections() override { calls.push_back("Collections::Initialize"); }
    int GetReleaseNumber() override
    {
        calls.push_back("GetReleaseNumber");
        // The two scripts have separate positions, so release numbers and rejections advance
        // independently of each other.
        return Next(releases, m_release);
    }
    BOOL IsReleaseRejected() override
    {
        calls.push_back("IsReleaseRejected");
        return Next(rejected, m_rejected);
    }
    void SetStartupOption(int v) override { calls.push_back("SetStartupOption " + std::to_string(v)); }
    void InitializeSecond() override { calls.push_back("InitializeSecond"); }
    void InitializeThird() override { calls.push_back("InitializeThird"); }
    void EnableStartupOption(int v) override { calls.push_back("EnableStartupOption " + std::to_string(v)); }
    void SetFirstTimeout(int v) override { calls.push_back("SetFirstTimeout " + std::to_string(v)); }
    void SetSecondTimeout(int v) override { calls.push_back("SetSecondTimeout " + std::to_string(v)); }

private:
    template <class T>
    static T Next(const std::vector<T>& v, size_t& i)
    {
        // The index stops at the last element while i goes on counting: {5, 4} answers 5, 4, 4 and
        // so on. The vector must hold at least one value, because size() - 1 wraps around for an
        // empty one.
        T value = v[std::min(i, v.size() - 1)];
        ++i;
        return value;
    }
    size_t m_release = 0;
    size_t m_rejected = 0;
};

// Keeps the start-up from reaching a real store or splash: names to open are only collected in
// opened, and splash requests are counted. The base class creates its splash only when realSplash
// is set before InitInstance.
class TestApp : public CStoreApp {
public:
    std::vector<CString> opened;
    int splashes = 0;
    BOOL realSplash = FALSE;
    void OpenStoreByName(LPCTSTR lpszName) override { opened.emplace_back(lpszName); }

protected:
    void CreateSplash() override
    {
        ++splashes;
        if (realSplash)
            CStoreApp::CreateSplash();
    }
};

class StartupTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterResources_platform();
        RegisterResources_storedesk();
    }
    void TearDown() override
    {
        // Also ends the application of a test that an ASSERT cut short, and does so while the base
        // fixture is still set up. After a test's own EndApp this call does nothing.
        EndApp();
        AppFixture::TearDown();
    }
    // A new application object on the recording engine with the given command line.
    TestApp& StartApp(const char16_t* cmdLine)
    {
        // m_lpCmdLine points into this string's buffer, so the text is kept in a member and must
        // not change while the application lives.
        m_cmdLine = cmdLine;
        // The new object is built before the assignment destroys an old one, so a test that starts
        // twice calls EndApp in between.
        m_app = std::make_unique<TestApp>();
        m_app->m_pEngine = &m_engine;
        m_app->m_lpCmdLine = m_cmdLine.data();
        m_app->m_nCmdShow = SW_SHOW;
        return *m_app;
    }
    void EndApp()
    {
        if (!m_app)
            return;
        // A start that failed early may have no main window; then there is nothing to close.
        if (CWnd* pMain = m_app->m_pMainWnd) {
            pMain->SendMessage(WM_CLOSE);
            m_app->m_pMainWnd = nullptr;
        }
        platform::test::PumpUntilIdle();
        // closing the main window posts the quit message; the next start must not see it
        MSG msg;
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // Called by hand, since the tests call InitInstance directly and no message loop ends in
        // it. The settings test relies on this shut-down for its values to be written.
        m_app->ExitInstance();
        m_app.reset();
        platform::DocManager::Get().Reset();
    }
    RecordingEngine m_engine;
    std::u16string m_cmdLine;
    // Declared last and so destroyed first, before the engine and the command line that the
    // application points to.
    std::unique_ptr<TestApp> m_app;
};

const std::vector<std::string> kFullOrder = {
    "Available",        "StartLibrary",          "Runtime::Initialize",  "Collections::Initialize",
    "GetReleaseNumber", "IsReleaseRejected",     "SetStartupOption 0",   "InitializeSecond",
    "InitializeThird",  "EnableStartupOption 1", "SetFirstTimeout 5000", "SetSecondTimeout 5000",
};

TEST_F(StartupTest, EngineStartsInOrderAndTheTemplatesAreRegistered)
{
    TestApp& app = StartApp(u"");
    ASSERT_TRUE(app.InitInstance());
    // The whole list is compared, so an extra, missing or moved call fails the test.
    EXPECT_EQ(m_engine.calls, kFullOrder);
    EXPECT_EQ(app.splashes, 1);
    EXPECT_TRUE(app.opened.empty());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());

    const char* docs[] = {"CStoreDoc", "CDiagramDoc", "CReadOnlyDiagramDoc", "CObjectDoc", "CBrowseDoc",
                          "CStoreDoc", "CStoreDoc"};
    const char* views[] = {"CStoreView", "CDiagramView", "CDiagramView",    "CEntryView",
                           "CRangeView", "CBoundView2",  "CZoomDiagramView"};
    // docs and views are indexed in step with m_pTemplates; a new template needs an entry in both
    // arrays at the same position.
    for (int i = 0; i < CStoreApp::kTemplateCount; ++i) {
        ASSERT_NE(app.m_pTemplates[i], nullptr) << i;
        EXPECT_STREQ(app.m_pTemplates[i]->m_pDocClass->m_lpszClassName, docs[i]);
        EXPECT_STREQ(app.m_pTemplates[i]->m_pViewClass->m_lpszClassName, views[i]);
        // CreateObject makes the document through its runtime class, as a template would; the test
        // owns the result and deletes it.
        CObject* pDoc = app.m_pTemplates[i]->m_pDocClass->CreateObject();
        EXPECT_NE(pDoc, nullptr) << docs[i] << " is not creatable";
        delete pDoc;
    }
    EXPECT_TRUE(app.m_pTemplates[5]->IsKindOf(RUNTIME_CLASS(CStoreDocTemplate)));
    EXPECT_EQ(app.m_pTemplates[6]->m_nIDServerResource, 796u);
    EXPECT_EQ(app.m_pTemplates[6]->m_pIPFrameClass, RUNTIME_CLASS(CInPlaceFrame));
    EXPECT_EQ(app.m_listServer.m_pDocTemplate, app.m_pTemplates[5]);
    EXPECT_EQ(app.m_diagramServer.m_pDocTemplate, app.m_pTemplates[6]);
}

TEST_F(StartupTest, ReleaseTest)
{
    // In the third case release 5 is rejected, the next answers are 4 and FALSE, and the start is
    // accepted, so one rejection alone does not end it. With {5, 5} both are rejected and the
    // start fails. Release 6 is refused even though its scripted rejection is FALSE.
    struct Case {
        std::vector<int> releases;
        std::vector<BOOL> rejected;
        bool accepted;
    } cases[] = {
        {{5}, {FALSE}, true},          {{4}, {FALSE}, true},  {{5, 4}, {TRUE, FALSE}, true},
        {{5, 5}, {TRUE, TRUE}, false}, {{6}, {FALSE}, false}, {{4}, {TRUE}, false},
    };
    for (const Case& c : cases) {
        // Assigning in place clears the calls and both answer positions but keeps the address that
        // StartApp hands to the application.
        m_engine = RecordingEngine();
        m_engine.releases = c.releases;
        m_engine.rejected = c.rejected;
        platform::test::MessageBoxScript boxes;
        boxes.Answer(u"release"_qs, IDOK);
        TestApp& app = StartApp(u"");
        EXPECT_EQ(app.InitInstance(), c.accepted ? TRUE : FALSE) << c.releases[0];
        if (c.accepted) {
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_EQ(m_engine.calls.back(), "SetSecondTimeout 5000");
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONHAND, UINT(MB_ICONHAND));
            EXPECT_EQ(boxes.Boxes()[0].helpId, 0u);
            // SetStartupOption is the step right after the release check in kFullOrder, so its
            // absence shows that a refused start went no further.
            EXPECT_EQ(std::count(m_engine.calls.begin(), m_engine.calls.end(), "SetStartupOption 0"), 0);
        }
        EndApp();
    }
}

TEST_F(StartupTest, FailedStartsStopEarly)
{
    m_engine.available = 0;
    EXPECT_FALSE(StartApp(u"").InitInstance());
    // An engine that is not available ends the start after the first call, and without a message
    // box, unlike the exception tested below.
    EXPECT_EQ(m_engine.calls, std::vector<std::string>{"Available"});
    EXPECT_EQ(m_boxes->Count(), 0u);
    EndApp();

    m_engine = RecordingEngine();
    m_engine.throwOnStart = true;
    platform::test::MessageBoxScript boxes;
    boxes.Answer(u"library missing"_qs, IDOK);
    EXPECT_FALSE(StartApp(u"").InitInstance());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONHAND, UINT(MB_ICONHAND));
    // The throwing call is the last one recorded: no later engine step follows a failed
    // StartLibrary.
    EXPECT_EQ(m_engine.calls.back(), "StartLibrary");
}

// Quotes are removed only as a pair around the whole name: a lone quote stays, and so do those in
// a "b". Spaces outside the quotes are dropped. The embedding and automation switches give no
// name, with either a slash or a dash and in either case for embedding, and a null command line
// gives an empty one.
TEST(StoreNameFromCommandLine, Table)
{
    struct Case {
        const char16_t* cmdLine;
        const char16_t* name;
    } cases[] = {
        {u"", u""},
        {u"   ", u""},
        {u"demo", u"demo"},
        {u"\"/home/a/my store.store\"", u"/home/a/my store.store"},
        {u"  \"quoted\"  ", u"quoted"},
        {u"\"", u"\""},
        {u"/Embedding", u""},
        {u"-embedding", u""},
        {u"/Automation", u""},
        {u"a \"b\"", u"a \"b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStoreApp::StoreNameFromCommandLine(c.cmdLine), CString(c.name)) << CString(c.cmdLine).ToUtf8();
    EXPECT_EQ(CStoreApp::StoreNameFromCommandLine(nullptr), CString());
}

TEST_F(StartupTest, CommandLineDecidesSplashOpeningAndVisibility)
{
    // A blank command line counts as none and shows the splash. A store name is opened without a
    // splash, and -Embedding starts with neither splash nor visible window.
    struct Case {
        const char16_t* cmdLine;
        int splashes;
        std::vector<CString> opened;
        bool visible;
    } cases[] = {
        {u"   ", 1, {}, true},
        {u"\"my store\"", 0, {CString(u"my store")}, true},
        {u"-Embedding", 0, {}, false},
    };
    for (const Case& c : cases) {
        m_engine = RecordingEngine();
        TestApp& app = StartApp(c.cmdLine);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.splashes, c.splashes) << CString(c.cmdLine).ToUtf8();
        EXPECT_EQ(app.opened, c.opened);
        EXPECT_EQ(bool(app.m_pMainWnd->IsWindowVisible()), c.visible);
        // In these three cases the hidden window and the embedded flag go together, so one
        // expected value serves for both.
        EXPECT_EQ(app.m_bEmbedded, c.visible ? FALSE : TRUE);
        EndApp();
    }
}

TEST_F(StartupTest, SettingsWrittenAtExitAreReadAtTheNextStart)
{
    {
        // The name x keeps the splash away and is only noted in opened, so no store is needed.
        TestApp& app = StartApp(u"x");
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.m_nDefaultZoom, 100);
        app.m_nDefaultZoom = 150;
        app.m_nLayoutGap = 140;
        // EndApp destroys the object behind app, so the reference ends with this block and the
        // second start works on a new object that can only know the values from the settings.
        EndApp();
    }
    m_engine = RecordingEngine();
    TestApp& app = StartApp(u"x");
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_nDefaultZoom, 150);
    EXPECT_EQ(app.m_nLayoutGap, 140);
}

TEST_F(StartupTest, ReplacingTheCurrentStoreAsksFirst)
{
    TestApp& app = StartApp(u"x");
    ASSERT_TRUE(app.InitInstance());
    CStoreDoc current;
    // A current store document is what makes the template ask; with the answer No it returns null
    // and leaves the mode flags unset.
    app.m_pCurrentStoreDoc = &current;
    platform::test::MessageBoxScript boxes;
    boxes.Answer(u"Another store"_qs, IDNO);
    EXPECT_EQ(app.m_pTemplates[5]->OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(app.m_bOpenedByTemplate);
    EXPECT_FALSE(app.m_bListServerMode);
    // current is a local object, so the pointer is cleared before it goes out of scope and before
    // TearDown ends the application.
    app.m_pCurrentStoreDoc = nullptr;
}

TEST_F(StartupTest, ServerTemplatesSetTheirMode)
{
    TestApp& app = StartApp(u"x");
    ASSERT_TRUE(app.InitInstance());
    // Set before the document is opened, because the new document takes its kind from here.
    app.m_nDefaultKind = 3;
    CDocument* pDoc = app.m_pTemplates[5]->OpenDocumentFile(nullptr);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(app.m_bOpenedByTemplate);
    EXPECT_TRUE(app.m_bListServerMode);
    EXPECT_FALSE(app.m_bDiagramServerMode);
    EXPECT_EQ(app.m_bUseSheetControl, 1);
    EXPECT_EQ(static_cast<CStoreDoc*>(pDoc)->m_nKind, 3);
    // one store document at a time: the first goes before the second server opens
    platform::DocManager::Get().CloseAllDocuments(FALSE);
    ASSERT_NE(app.m_pTemplates[6]->OpenDocumentFile(nullptr), nullptr);
    // Opening through the other server template has to switch the first mode off as well as its
    // own on.
    EXPECT_FALSE(app.m_bListServerMode);
    EXPECT_TRUE(app.m_bDiagramServerMode);
    platform::DocManager::Get().CloseAllDocuments(FALSE);
}

TEST_F(StartupTest, MainWindowWithSplashRendered)
{
    TestApp& app = StartApp(u"");
    app.realSplash = TRUE;
    ASSERT_TRUE(app.InitInstance());
    // Kept in a local because the application drops its own pointer once closing starts, while the
    // window still exists and is examined below.
    CSplashDlg* pSplash = app.m_pSplash;
    ASSERT_NE(pSplash, nullptr);
    app.m_pMainWnd->MoveWindow(0, 0, 960, 640);
    platform::test::PumpUntilIdle();
    // the main frame's first paint of its logo starts the splash's closing
    EXPECT_EQ(app.m_pSplash, nullptr);
    ASSERT_TRUE(::IsWindow(pSplash->GetSafeHwnd()));
    EXPECT_TRUE(pSplash->m_bClosingStarted);

    const QImage frame = platform::test::Grab(app.m_pMainWnd);
    EXPECT_FALSE(frame.isNull());
    // The pictures are written only when this environment variable names a directory; otherwise
    // the frame's grab is just checked for not being null.
    const QString dir = qEnvironmentVariable("STARTUP_PNG_DIR");
    if (!dir.isEmpty()) {
        frame.save(QDir(dir).filePath(u"mainframe.png"_qs));
        platform::test::Grab(pSplash).save(QDir(dir).filePath(u"splash.png"_qs));
    }
    // Closing has only started at this point, so the test destroys the window itself.
    pSplash->DestroyWindow();
}

} // namespace

namespace {

// The main routine over an application whose start-up fails in the given way.
class FailingApp : public CWinApp {
public:
    enum Mode {
        Refuses,
        ThrowsStd,
        ThrowsStore
    } m_mode;
    explicit FailingApp(Mode mode) : CWinApp(u"FailingApp"), m_mode(mode) {}
    BOOL InitInstance() override
    {
        if (m_mode == ThrowsStd)
            throw std::runtime_error("disk on fire");
        if (m_mode == ThrowsStore)
            throw new StoreException(3, CString(u"store lost"));
        return FALSE;
    }
    // A value that differs from 0 and -1, so the test can tell that the exit code came from
    // ExitInstance.
    int ExitInstance() override { return 42; }
};

TEST_F(StartupTest, MainRoutineReportsWhatEndedIt)
{
    struct Case {
        FailingApp::Mode mode;
        int exitCode;
        const char* stderrText; // nullptr: nothing is reported
    } cases[] = {
        {FailingApp::Refuses, 42, nullptr},
        {FailingApp::ThrowsStd, -1, "disk on fire"},
        {FailingApp::ThrowsStore, -1, "store lost"},
    };
    for (const Case& c : cases) {
        FailingApp app(c.mode);
        std::u16string cmdLine;
        testing::internal::CaptureStderr();
        // No application object is passed: the routine works on the one just constructed. A
        // refused start returns ExitInstance's 42, while an exception of either kind gives -1 and
        // its text on stderr.
        const int code = RunApplication(nullptr, nullptr, cmdLine.data(), SW_HIDE);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode) << int(c.mode);
        if (c.stderrText)
            EXPECT_NE(err.find(c.stderrText), std::string::npos) << err;
        else
            EXPECT_EQ(err.find("StoreDesk stopped"), std::string::npos) << err;
    }
}

} // namespace

namespace {

TEST_F(StartupTest, PlacementWrittenAtCloseIsRestoredAtTheNextStart)
{
    WINDOWPLACEMENT before{};
    {
        TestApp& app = StartApp(u"x");
        ASSERT_TRUE(app.InitInstance());
        // The last two arguments are width and height, so 30, 40, 800, 600 means a right edge at
        // 830 and a bottom edge at 640.
        app.m_pMainWnd->MoveWindow(30, 40, 800, 600);
        platform::test::PumpUntilIdle();
        // GetWindowPlacement expects the structure's size in length before the call.
        before.length = sizeof(before);
        ASSERT_TRUE(static_cast<CFrameWnd*>(app.m_pMainWnd)->GetWindowPlacement(&before));
        EndApp();
    }
    m_engine = RecordingEngine();
    TestApp& app = StartApp(u"x");
    ASSERT_TRUE(app.InitInstance());
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    ASSERT_TRUE(static_cast<CFrameWnd*>(app.m_pMainWnd)->GetWindowPlacement(&wp));
    EXPECT_EQ(wp.rcNormalPosition.left, before.rcNormalPosition.left);
    EXPECT_EQ(wp.rcNormalPosition.top, before.rcNormalPosition.top);
    EXPECT_EQ(wp.rcNormalPosition.right, before.rcNormalPosition.right);
    EXPECT_EQ(wp.rcNormalPosition.bottom, before.rcNormalPosition.bottom);
    // Two placements that are both zero would pass the comparisons above; this rules that out.
    EXPECT_NE(wp.rcNormalPosition.left, 0);
}

} // namespace

namespace {

// A modal dialog runs in a process where an earlier main frame was created and closed.
TEST_F(StartupTest, AboutBoxRunsAfterAnEarlierMainFrameClosed)
{
    {
        TestApp& app = StartApp(u"x");
        ASSERT_TRUE(app.InitInstance());
        platform::test::PumpUntilIdle();
        EndApp();
    }
    m_engine = RecordingEngine();
    TestApp& app = StartApp(u"x");
    ASSERT_TRUE(app.InitInstance());
    platform::test::PumpUntilIdle();
    int shown = 0;
    platform::test::DialogDriver driver;
    // Registered before OnAppAbout, which returns only after the modal box is closed; the IDOK
    // sent here closes it.
    driver.OnModal(CAboutDlg::IDD, [&](CWnd* pDlg) {
        ++shown;
        pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    app.OnAppAbout();
    EXPECT_EQ(shown, 1);
}

} // namespace
