// The application object: profile file and values, command line, message boxes and help.

#include "WndTestUtil.h"

#include <platform/core/StringTable.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace platform::test;

namespace {

class WndApp : public AppFixture {};

TEST_F(WndApp, ProfileGoesToAnIniFileUnderTheRegistryKeyAndRoundTrips)
{
    {
        // The inner scope ends this object before a second one opens the same profile, so the
        // values read below must have survived it.
        CWinApp app(u"DeskTest");
        app.SetRegistryKey(u"Maker");
        EXPECT_EQ(app.GetProfileFilePath().ToQString(), ProfileDir() + QStringLiteral("/Maker/DeskTest.ini"));
        EXPECT_TRUE(app.WriteProfileInt(u"Settings", u"Zoom", 150));
        EXPECT_TRUE(app.WriteProfileString(u"Settings", u"Last", u"store one"));
        // A zero byte and bytes above 0x7F show that the data is neither cut at a terminator nor
        // altered as text.
        BYTE bytes[] = {0, 1, 0xFE, 0xFF};
        EXPECT_TRUE(app.WriteProfileBinary(u"Bars", u"State", bytes, 4));
        EXPECT_TRUE(app.WriteProfileString(u"Settings", u"Bad", u"12abc"));
        // Has to run before the file is looked for, since written values may not be on disk until
        // then.
        app.ExitInstance();
        EXPECT_TRUE(QFile::exists(app.GetProfileFilePath().ToQString()));
    }
    CWinApp again(u"DeskTest");
    again.SetRegistryKey(u"Maker");
    // The default of 100 differs from the stored 150, so a lost value cannot pass for a stored
    // one.
    EXPECT_EQ(again.GetProfileInt(u"Settings", u"Zoom", 100), 150u);
    EXPECT_EQ(again.GetProfileString(u"Settings", u"Last").ToQString(), QStringLiteral("store one"));
    EXPECT_EQ(again.GetProfileInt(u"Settings", u"Missing", 7), 7u);
    EXPECT_EQ(again.GetProfileInt(u"Settings", u"Bad", 7), 7u); // not a number: the default
    EXPECT_EQ(again.GetProfileString(u"Other", u"None", u"dflt").ToQString(), QStringLiteral("dflt"));
    LPBYTE data = nullptr;
    UINT n = 0;
    // On success the buffer belongs to the caller and is released with delete[].
    ASSERT_TRUE(again.GetProfileBinary(u"Bars", u"State", &data, &n));
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(data[2], 0xFE);
    delete[] data;
    // data still holds the address just deleted, so the next check proves that a failed read sets
    // the pointer to null and a caller cannot free the old buffer twice.
    EXPECT_FALSE(again.GetProfileBinary(u"Bars", u"Nothing", &data, &n));
    EXPECT_EQ(data, nullptr);
    // Removing an entry brings the default back.
    again.WriteProfileString(u"Settings", u"Last", nullptr);
    // The default differs from the removed text, so a leftover entry would show.
    EXPECT_EQ(again.GetProfileString(u"Settings", u"Last", u"-").ToQString(), QStringLiteral("-"));
}

TEST_F(WndApp, WithoutARegistryKeyTheFileSitsInTheConfigurationDirectory)
{
    CWinApp app(u"DeskTest");
    EXPECT_EQ(app.GetProfileFilePath().ToQString(), ProfileDir() + QStringLiteral("/DeskTest.ini"));
    app.WriteProfileInt(u"S", u"E", 1);
    // The file is about to be opened by a separate reader, so the value must be on disk by now.
    app.SyncProfile();
    // QSettings reads the file on its own, which pins the layout: the section becomes a group and
    // the entry a key in it, hence S/E.
    QSettings check(ProfileDir() + QStringLiteral("/DeskTest.ini"), QSettings::IniFormat);
    EXPECT_EQ(check.value(QStringLiteral("S/E")).toString(), QStringLiteral("1"));
}

TEST_F(WndApp, CommandLineJoinsArgumentsAndRecognisesTheSwitches)
{
    // Each row gives the arguments, the line expected from them and the two switch results. The
    // program name is dropped, an argument with a space is quoted and a blank one is skipped, so "
    // " and "x" give just x. A switch needs its - or / in front: plain Embedding is an ordinary
    // argument.
    struct Case {
        std::vector<const char*> argv;
        const char* line;
        BOOL embedded;
        BOOL automated;
    } cases[] = {
        {{"storedesk"}, "", FALSE, FALSE},
        {{"storedesk", "demo.store"}, "demo.store", FALSE, FALSE},
        {{"storedesk", "my store.db", "-x"}, "\"my store.db\" -x", FALSE, FALSE},
        {{"storedesk", "-Embedding"}, "-Embedding", TRUE, FALSE},
        {{"storedesk", "/automation"}, "/automation", FALSE, TRUE},
        {{"storedesk", "Embedding"}, "Embedding", FALSE, FALSE},
        {{"storedesk", "  ", "x"}, "x", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<char*> argv;
        for (const char* a : c.argv)
            argv.push_back(const_cast<char*>(a));
        CString line = platform::BuildCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(line.ToQString().toStdString(), c.line);
        CWinApp app(u"DeskTest");
        // The application object borrows the string's own buffer, so line must stay alive and
        // unchanged until both switch queries are done. ReleaseBuffer comes only after them.
        app.m_lpCmdLine = line.GetBuffer(line.GetLength());
        EXPECT_EQ(app.RunEmbedded(), c.embedded);
        EXPECT_EQ(app.RunAutomated(), c.automated);
        line.ReleaseBuffer();
    }
}

TEST_F(WndApp, MessageBoxesCarryTypeCaptionAndHelpId)
{
    CWinApp app(u"DeskTest");
    // Puts the prompt in the string table, so the message box call by id finds its text.
    platform::detail::AddString(19991, CString(u"Save the changes?"));
    // Answers are picked by a fragment of the text: "changes" matches the prompt and gives IDNO,
    // "plain" matches the second box and gives IDOK.
    m_boxes->Answer(QStringLiteral("changes"), IDNO).Answer(QStringLiteral("plain"), IDOK);
    EXPECT_EQ(AfxMessageBox(19991, MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox(u"plain text"), IDOK);
    ASSERT_EQ(m_boxes->Count(), 2u);
    const auto& first = m_boxes->Boxes()[0];
    EXPECT_EQ(first.type, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(first.helpId, 19991u); // a prompt id is its own help id
    EXPECT_EQ(first.caption.ToQString(), QStringLiteral("DeskTest"));
    // A box given its text directly has no prompt id to derive a help id from, so it carries 0.
    EXPECT_EQ(m_boxes->Boxes()[1].helpId, 0u);
}

TEST_F(WndApp, MessageBoxScriptsMayBeReplacedAndNestedInAnyOrder)
{
    // The new script is built before the assignment destroys the old one, so the older script is
    // removed while the newer is in force. That must not take the newer one's hook away.
    m_boxes = std::make_unique<MessageBoxScript>(); // replaces the fixture's script
    m_boxes->Answer(QStringLiteral("x"), IDYES);
    EXPECT_EQ(AfxMessageBox(u"x"), IDYES);
    {
        // Answers the same text differently while in scope; once it is gone the outer script must
        // answer again.
        MessageBoxScript inner;
        inner.Answer(QStringLiteral("x"), IDNO);
        EXPECT_EQ(AfxMessageBox(u"x"), IDNO);
    }
    EXPECT_EQ(AfxMessageBox(u"x"), IDYES);
    // The inner script's box is not counted here.
    EXPECT_EQ(m_boxes->Count(), 2u);
    // With no script left, a fresh one must still be able to take over.
    m_boxes.reset();
    MessageBoxScript again;
    again.Answer(QStringLiteral("x"), IDOK);
    EXPECT_EQ(AfxMessageBox(u"x"), IDOK);
}

TEST_F(WndApp, HelpTopicsComeFromTheContextTable)
{
    QTemporaryDir dir;
    QFile f(dir.path() + QStringLiteral("/contexts.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    // The temporary stream flushes when the statement ends. The entries are a comment, a
    // hexadecimal id, a decimal id with spaces round the equals sign (131207 is 0x20087) and a
    // path that climbs out of the help directory.
    QTextStream(&f) << "; topics\n0x20086=options.html#general\n131207 = index.html\n0x30001=../../etc/passwd\n";
    f.close();
    platform::HelpService::SetHelpDirectory(CString::FromQString(dir.path()));
    struct Case {
        DWORD_PTR id;
        // Empty means no topic. 0x30001 is listed, but its page lies outside the help directory;
        // 0x12345 is not listed at all.
        const char* page;
    } cases[] = {{0x20086, "options.html#general"}, {131207, "index.html"}, {0x30001, ""}, {0x12345, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::HelpService::TopicOf(c.id).ToQString().toStdString(), c.page) << c.id;

    // Requests go to the help hook (the fixture records them).
    CWinApp app(u"DeskTest");
    app.WinHelp(0x20086, HELP_CONTEXT);
    ASSERT_EQ(m_help->Calls().size(), 1u);
    EXPECT_EQ(m_help->Calls()[0].data, DWORD_PTR(0x20086));

    // Without the hook the help window opens at the context's page; a context without a page
    // of its own opens the general page, never a box about the topic.
    platform::HelpHook saved = platform::SetHelpHook(nullptr);
    // TopicOf named these pages before the files existed. Show needs the files themselves.
    for (const char* name : {"/index.html", "/options.html"}) {
        QFile page(dir.path() + QString::fromLatin1(name));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&page) << "<html><head><title>t</title></head><body><p>page</p></body></html>\n";
    }
    EXPECT_TRUE(platform::HelpService::Show(0x20086, HELP_CONTEXT));
    ASSERT_NE(platform::HelpService::Window(), nullptr);
    // The page is reported without its #general anchor.
    EXPECT_EQ(platform::HelpService::ShownPage().ToUtf8(), "options.html");
    EXPECT_EQ(platform::HelpService::Window()->windowTitle(), QStringLiteral("DeskTest Help"));
    EXPECT_TRUE(platform::HelpService::Show(0x12345, HELP_CONTEXT));
    EXPECT_EQ(platform::HelpService::ShownPage().ToUtf8(), "index.html");
    EXPECT_TRUE(platform::HelpService::Show(0, HELP_INDEX));
    EXPECT_EQ(platform::HelpService::ShownPage().ToUtf8(), "index.html");
    EXPECT_EQ(m_boxes->Count(), 0u);
    platform::HelpService::Show(0, HELP_QUIT);
    // The window may go only once pending events have been handled.
    platform::test::PumpUntilIdle();
    EXPECT_EQ(platform::HelpService::Window(), nullptr);

    // A directory without the general page: the user is told that help is not installed.
    QTemporaryDir empty;
    // Replaces the directory that held both pages, so even the general page cannot be found now.
    platform::HelpService::SetHelpDirectory(CString::FromQString(empty.path()));
    m_boxes->Answer(QStringLiteral("not installed"), IDOK);
    EXPECT_FALSE(platform::HelpService::Show(0x12345, HELP_CONTEXT));
    ASSERT_EQ(m_boxes->Count(), 1u);
    // Find returns -1 when nothing matches: the message must not show the raw hexadecimal id.
    EXPECT_EQ(m_boxes->Boxes()[0].text.Find(u"0x"), -1);
    EXPECT_EQ(platform::HelpService::Window(), nullptr);
    // The hook and the help directory are shared by the whole process, so both are put back for
    // the tests that follow.
    platform::SetHelpHook(std::move(saved));
    platform::HelpService::SetHelpDirectory(CString());
}

class CIdleTarget : public CWnd {
public:
    int updates = 0;
    afx_msg LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        // The second update ends the run loop, and 5 is the code that Run has to return. If
        // updates stopped arriving, the loop would have no other way out.
        if (++updates == 2)
            ::PostQuitMessage(5);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleTarget, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

class CIdleApp : public CWinApp {
public:
    std::vector<LONG> counts;
    BOOL OnIdle(LONG lCount) override
    {
        // Records the count, then lets the base do the idle work. Its return value also decides
        // whether the loop asks for another idle call, so it must be passed on.
        counts.push_back(lCount);
        return CWinApp::OnIdle(lCount);
    }
};

TEST_F(WndApp, RunDispatchesIdleUpdatesUntilQuitAndReturnsTheCode)
{
    CIdleApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CIdleTarget child;
    ASSERT_TRUE(child.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &main, 1));
    // Idle updates go out from the main window to its descendants, which is how the child gets
    // them.
    app.m_pMainWnd = &main;
    // The second idle update comes after new work: a posted message starts the idle count again.
    QTimer::singleShot(20, [&main] { main.PostMessage(WM_NULL); });
    EXPECT_EQ(app.Run(), 5);
    EXPECT_GE(child.updates, 2);
    ASSERT_GE(app.counts.size(), 3u);
    EXPECT_EQ(app.counts[0], 0);
    EXPECT_EQ(app.counts[1], 1);
    // One zero comes from the start of the loop, and a second proves that the posted message
    // restarted the count.
    EXPECT_GE(std::count(app.counts.begin(), app.counts.end(), 0), 2);
    // Cleared first so that the application does not keep a pointer to a destroyed window. In MFC,
    // destroying the main window also posts a quit.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

class CGeometry : public CWnd {
public:
    std::vector<std::string> seen;
    int forceWidth = 0;
    // Comes before the move takes effect, so a width written into the structure replaces the
    // requested one. Zero leaves the request alone.
    afx_msg void OnWindowPosChanging(WINDOWPOS* wp)
    {
        seen.push_back("changing");
        if (forceWidth)
            wp->cx = forceWidth;
    }
    // On Windows, WM_MOVE and WM_SIZE come from the default handling of this message. The base is
    // not called here, yet the test expects both.
    afx_msg void OnWindowPosChanged(WINDOWPOS*) { seen.push_back("changed"); }
    afx_msg void OnMove(int x, int y) { seen.push_back("move:" + std::to_string(x) + "," + std::to_string(y)); }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        seen.push_back("size:" + std::to_string(cx) + "x" + std::to_string(cy));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGeometry, CWnd)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_MOVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

TEST_F(WndApp, MoveWindowIsSynchronousEvenForHiddenWindows)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CGeometry w;
    ASSERT_TRUE(w.CreateEx(WS_EX_CLIENTEDGE, nullptr, u"", WS_CHILD, CRect(0, 0, 50, 50), &parent, 1));
    // Drops what creation itself reported, so the list holds only the effects of MoveWindow.
    w.seen.clear();
    // Overrides the 60 asked for below: 80 less a 2-pixel edge on each side gives 76 client
    // pixels, and 40 gives 36.
    w.forceWidth = 80;
    w.MoveWindow(10, 20, 60, 40);
    EXPECT_EQ(wndtest::Join(w.seen), "changing changed move:10,20 size:76x36"); // the 2-px edge is not client
    CRect rc;
    w.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 76);
    CPoint p(0, 0);
    w.ClientToScreen(&p);
    CPoint q(0, 0);
    parent.ClientToScreen(&q);
    // The client origin is the window's position plus the edge: 10 + 2 = 12 across and 20 + 2 = 22
    // down.
    EXPECT_EQ(p.x - q.x, 12);
    EXPECT_EQ(p.y - q.y, 22);
    PumpUntilIdle(); // Qt's own resize events are not reported again
    EXPECT_EQ(w.seen.size(), 4u);
    parent.DestroyWindow();
}

TEST_F(WndApp, AClientWidgetInsideTheWindowCarriesTheClientArea)
{
    platform::WndClass cls;
    cls.name = u"TestFrameLike";
    cls.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
        auto* w = new Bridged<QWidget>(h, parent);
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 20, 0, 0); // a bar above the client area
        layout->addWidget(new QWidget(w));
        return w;
    };
    platform::RegisterWndClass(cls);
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, u"TestFrameLike", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr));
    // The frame has a single child widget so far, the one its layout holds, so the search can only
    // find that.
    QWidget* central = platform::detail::WidgetOf(frame.m_hWnd)->findChild<QWidget*>();
    ASSERT_NE(central, nullptr);
    // From here on client size, client coordinates and new children refer to this inner widget
    // instead of the whole window.
    platform::SetClientWidget(frame.m_hWnd, central);
    // The layout must have placed the inner widget before it is measured.
    PumpUntilIdle();
    CRect rc;
    frame.GetClientRect(&rc);
    // 120 less the 20-pixel bar.
    EXPECT_EQ(rc.Height(), 100);
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 1));
    EXPECT_EQ(platform::detail::WidgetOf(child.m_hWnd)->parentWidget(), central);
    CPoint a(0, 0), b(0, 0);
    frame.ClientToScreen(&a);
    child.ClientToScreen(&b);
    // A child at 0,0 starts exactly at the client origin, below the bar.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.y - platform::detail::WidgetOf(frame.m_hWnd)->mapToGlobal(QPoint(0, 0)).y(), 20);
    frame.DestroyWindow();
}

// The real box (no hook): buttons, icon, default, Escape and help as the flags ask.
TEST_F(WndApp, TheMessageBoxFollowsItsFlags)
{
    CWinApp app(u"DeskTest");
    platform::MessageBoxHook saved = platform::SetMessageBoxHook(nullptr);
    struct Case {
        const char* name;
        UINT type;
        QMessageBox::StandardButton press; // NoButton: Escape
        int result;
        QMessageBox::Icon icon;
        int buttons;
    } cases[] = {
        {"yes/no/cancel, No pressed", MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question,
         3},
        {"ok/cancel, Escape", MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::NoButton, IDCANCEL, QMessageBox::Warning,
         2},
        {"yes/no, Escape gives No", MB_YESNO | MB_ICONHAND, QMessageBox::NoButton, IDNO, QMessageBox::Critical, 2},
        {"ok, information", MB_OK | MB_ICONINFORMATION, QMessageBox::NoButton, IDOK, QMessageBox::Information, 1},
        {"retry/cancel, no icon", MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY, QMessageBox::NoIcon, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // No case expects -1, so a timer that never found its box is caught, even in the row whose
        // icon equals the starting value.
        int buttons = -1;
        QMessageBox::StandardButton press = c.press;
        // Must be set up before the box opens, because AfxMessageBox blocks. The zero timer then
        // fires inside the box's own event loop and can inspect and answer it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            buttons = int(box->buttons().size());
            QAbstractButton* b = press == QMessageBox::NoButton ? nullptr : box->button(press);
            if (b)
                b->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
            if (box->isVisible())
                box->done(0); // never leave the test waiting
        });
        // Escape gives Cancel where there is one, No in a yes/no box, and OK when that is the only
        // button.
        EXPECT_EQ(AfxMessageBox(u"question", c.type), c.result);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, c.buttons);
    }
    // Puts the fixture's hook back in force.
    platform::SetMessageBoxHook(std::move(saved));
}

TEST_F(WndApp, TheMessageBoxHelpButtonAsksForHelpAndLeavesTheBoxOpen)
{
    CWinApp app(u"DeskTest");
    platform::MessageBoxHook saved = platform::SetMessageBoxHook(nullptr);
    bool stillOpen = false;
    // Fires inside the box's event loop, as the box blocks the test until it closes.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::HelpRole)
                b->click();
        // F1 has to ask for help just as the button does, which makes the second of the two
        // recorded calls.
        QTest::keyClick(box, Qt::Key_F1);
        // Read after both requests and before OK is clicked, so it shows that neither of them
        // closed the box.
        stillOpen = box->isVisible();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        if (box->isVisible())
            box->done(0);
    });
    EXPECT_EQ(AfxMessageBox(u"with help", MB_OK | MB_HELP, 0x123), IDOK);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(m_help->Calls().size(), 2u);
    // The 0x123 given to the box reaches the help request with 0x30000 added.
    EXPECT_EQ(m_help->Calls()[0].data, DWORD_PTR(0x30123));
    EXPECT_EQ(m_help->Calls()[1].command, UINT(HELP_CONTEXT));
    platform::SetMessageBoxHook(std::move(saved));
}

class CTree : public CWnd {
public:
    std::vector<std::string> shows;
    // Logs messages, not states, so a ShowWindow call that changes nothing leaves no entry.
    afx_msg void OnShowWindow(BOOL bShow, UINT) { shows.push_back(bShow ? "show" : "hide"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTree, CWnd)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

TEST_F(WndApp, TreeQueriesAndVisibility)
{
    CTree top, a, b, a1, popup;
    // Created without WS_VISIBLE: its children carry the visible bit from the start but cannot be
    // seen until it is shown.
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"top", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(a.Create(nullptr, u"a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 10));
    ASSERT_TRUE(b.Create(nullptr, u"b", WS_CHILD | WS_VISIBLE, CRect(60, 0, 110, 50), &top, 11));
    ASSERT_TRUE(a1.Create(nullptr, u"a1", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &a, 12));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 20, 20, top.m_hWnd, nullptr));
    EXPECT_EQ(a1.GetParent(), &a);
    EXPECT_EQ(popup.GetParent(), &top); // a popup's parent is its owner
    EXPECT_EQ(top.GetParent(), nullptr);
    EXPECT_EQ(a1.GetTopLevelParent(), &top);
    // The climb to the top follows ownership as well as parentage, so an owned popup leads to its
    // owner.
    EXPECT_EQ(popup.GetTopLevelParent(), &top);
    EXPECT_EQ(a1.GetParentOwner(), &top);
    EXPECT_EQ(top.GetDlgItem(11), &b);
    EXPECT_EQ(top.GetDlgItem(12), nullptr); // not a direct child
    // Unlike GetDlgItem, this search goes below the direct children.
    EXPECT_EQ(top.GetDescendantWindow(12), &a1);
    EXPECT_TRUE(top.IsChild(&a1));
    // Being owned does not make the popup a child.
    EXPECT_FALSE(top.IsChild(&popup));
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
    EXPECT_EQ(b.GetWindow(GW_HWNDNEXT), nullptr);
    b.BringWindowToTop();
    // GW_CHILD gives the child that is first in z-order, so raising b puts it ahead of a.
    EXPECT_EQ(top.GetWindow(GW_CHILD), &b);
    CString text;
    a1.GetWindowText(text);
    EXPECT_EQ(text.ToQString(), QStringLiteral("a1"));
    TCHAR small[2];
    // Two elements leave room for one character and the terminator; the count leaves out the
    // terminator.
    EXPECT_EQ(a1.GetWindowText(small, 2), 1); // cut to the buffer, terminated
    EXPECT_EQ(small[0], u'a');
    EXPECT_EQ(small[1], 0);

    // Visibility: the previous state comes back; WM_SHOWWINDOW is sent at once; a child of a
    // hidden window keeps its own visible bit but is not visible.
    EXPECT_FALSE(top.IsWindowVisible());
    EXPECT_FALSE(a1.IsWindowVisible());
    EXPECT_TRUE(a1.GetStyle() & WS_VISIBLE);
    CTree never;
    ASSERT_TRUE(never.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 5, 5), &top, 13)); // no WS_VISIBLE
    // ShowWindow returns the previous state, not success: FALSE the first time, TRUE when the
    // window was already shown.
    EXPECT_FALSE(top.ShowWindow(SW_SHOW));
    EXPECT_TRUE(top.ShowWindow(SW_SHOW));
    EXPECT_TRUE(a1.IsWindowVisible());
    EXPECT_FALSE(never.IsWindowVisible());
    // Qt shows children along with their parent unless they were hidden explicitly, so the widget
    // itself must be marked hidden.
    EXPECT_TRUE(platform::detail::WidgetOf(never.m_hWnd)->isHidden()); // it does not appear with its parent
    platform::detail::WidgetOf(b.m_hWnd)->hide();                      // Qt hides it itself
    // The style bit has to follow the widget even when ShowWindow was not the one to hide it.
    EXPECT_FALSE(b.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(top.ShowWindow(SW_HIDE));
    // Three ShowWindow calls, two entries: showing a window that is already visible sends nothing.
    EXPECT_EQ(wndtest::Join(top.shows), "show hide");
    top.DestroyWindow();
    // An owned popup is destroyed with its owner, though it is not a child.
    EXPECT_FALSE(::IsWindow(popup.m_hWnd));
}

} // namespace

namespace {

// A quit message handled while no run loop runs ends neither this nor any later local loop:
// it waits for PeekMessage or the next run loop, which then returns its code at once.
TEST_F(WndApp, QuitOutsideTheRunLoopStaysPendingForTheNextLoop)
{
    ::PostQuitMessage(9);
    // Lets the quit message be handled while no run loop is there to take it.
    PumpUntilIdle();
    bool ran = false;
    QEventLoop loop;
    // The timer is the loop's only intended way out. Had the pending quit ended the loop early,
    // ran could still be false.
    QTimer::singleShot(0, &loop, [&] {
        ran = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(ran);

    MSG msg{};
    // Looks without removing, so the quit is still there for Run to find.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(int(msg.wParam), 9);
    CWinApp app;
    // Returns the posted code although nothing here posts another quit.
    EXPECT_EQ(app.Run(), 9);
    // Run must have used the quit up; one left behind would end the next run loop as well.
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

} // namespace
