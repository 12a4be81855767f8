// Child dialogs with the control-parent style inside a child dialog that a plain window holds
// (an object form in its frame, with one panel per entry): the keyboard walks them as one
// dialog, and Return and Escape in a panel go to the holder's default and Cancel buttons.
// Statics and their mouse: transparent without SS_NOTIFY, notifying with it.
#include "DialogFixture.h"

#include <platform/wnd/Bridge.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

namespace {

enum : UINT {
    IDD_HOLDER = 9110,
    IDD_PANEL = 9111,
    IDD_STATICS = 9112,
    IDC_VALUE = 1101,
    IDC_HELP_BUTTON = 1103,
    IDC_PLAIN_ICON = 1104,
    IDC_NOTIFY_ICON = 1105,
};

const DlgItem kHolder[] = {
    {Ctl::Button, IDOK, u"OK", 10, 60, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDC_HELP_BUTTON, u"&Help", 60, 60, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {Ctl::Button, IDCANCEL, u"Cancel", 110, 60, 40, 14, BS_PUSHBUTTON | NOT_VISIBLE},
};
const DlgItem kPanel[] = {
    {Ctl::Edit, IDC_VALUE, u"a value", 40, 2, 80, 12, ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP | WS_BORDER},
};
const DlgItem kStatics[] = {
    {Ctl::Static, IDC_PLAIN_ICON, u"", 10, 10, 20, 20, SS_ICON},
    {Ctl::Static, IDC_NOTIFY_ICON, u"", 50, 10, 20, 20, SS_ICON | SS_NOTIFY},
};

void RegisterNestedDialogs()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    PLATFORM_DIALOG(IDD_HOLDER, u"", WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 160, 80, kHolder);
    PLATFORM_DIALOG(IDD_PANEL, u"", WS_CHILD | DS_CONTROL, 0, 0, 130, 16, kPanel);
    PLATFORM_DIALOG(IDD_STATICS, u"", WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 100, 40, kStatics);
}

// A child dialog that records the commands (id and code; the edits' focus and change
// notifications left aside) and the left button.
class Recorder : public CDialog {
public:
    explicit Recorder(UINT id) : CDialog(id) {}
    std::vector<std::pair<UINT, UINT>> commands;
    std::vector<CPoint> clicks;

    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        if (HIWORD(wParam) < EN_SETFOCUS)
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE; // nothing ends
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            clicks.emplace_back(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// Mouse input as the window system gives it: through the top-level window under the point.
void MouseAt(POINT screen, bool dbl)
{
    QWidget* top = QApplication::topLevelAt(QPoint(screen.x, screen.y));
    ASSERT_NE(top, nullptr);
    QWindow* w = top->windowHandle();
    ASSERT_NE(w, nullptr);
    const QPoint local = w->mapFromGlobal(QPoint(screen.x, screen.y));
    if (dbl)
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, local);
    else
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, local);
}

POINT CentreOf(CWnd* pWnd)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return POINT{rc.CenterPoint().x, rc.CenterPoint().y};
}

// A plain window (no dialog) holds a child dialog with two panels, as a frame holds a form.
class NestedDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterNestedDialogs();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), u"Host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                  CRect(40, 40, 400, 260), nullptr, 0));
        ASSERT_TRUE(holder.Create(IDD_HOLDER, &host));
        CWnd* pAfter = nullptr;
        int top = 4;
        for (Recorder* p : {&first, &second}) {
            ASSERT_TRUE(p->Create(IDD_PANEL, &holder));
            // panels before the holder's buttons in the tab order, as the form places them
            p->SetWindowPos(pAfter ? pAfter : &CWnd::wndTop, 0, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
            p->ShowWindow(SW_SHOW);
            pAfter = p;
            top += 30;
        }
        host.ShowWindow(SW_SHOW);
        if (QWidget* w = platform::detail::WidgetOf(host.GetSafeHwnd()))
            w->activateWindow();
        dlgtest::PumpUntilIdle();
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        DialogTest::TearDown();
    }
    static HWND Value(CDialog& panel) { return panel.GetDlgItem(IDC_VALUE)->GetSafeHwnd(); }
    static HWND Focus() { return ::GetFocus(); }
    // A real key on the focus window, through the bridge and the dialog manager.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = platform::detail::WidgetOf(::GetFocus());
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
        dlgtest::PumpUntilIdle();
    }
    CWnd host;
    Recorder holder{IDD_HOLDER};
    Recorder first{IDD_PANEL};
    Recorder second{IDD_PANEL};
};

TEST_F(NestedDialogs, TabWalksThePanelsAndTheHoldersButtonsBothWays)
{
    const HWND order[] = {Value(first), Value(second), holder.GetDlgItem(IDOK)->GetSafeHwnd(),
                          holder.GetDlgItem(IDC_HELP_BUTTON)->GetSafeHwnd()};
    ::SetFocus(order[0]);
    dlgtest::PumpUntilIdle();
    ASSERT_EQ(Focus(), order[0]);
    for (size_t i = 1; i <= std::size(order); ++i) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), order[i % std::size(order)]) << "Tab " << i; // wraps past the hidden Cancel
    }
    for (size_t i = std::size(order); i-- > 0;) {
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), order[i]) << "Shift+Tab to " << i;
    }
    // the value reached by Tab is selected whole, ready to copy
    int start = -1, end = -1;
    static_cast<CEdit*>(first.GetDlgItem(IDC_VALUE))->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
    EXPECT_TRUE(first.commands.empty());
    EXPECT_TRUE(holder.commands.empty());
}

TEST_F(NestedDialogs, ReturnAndEscapeInAPanelPressTheHoldersButtons)
{
    struct Case {
        Qt::Key key;
        UINT command;
    };
    for (const Case c : {Case{Qt::Key_Return, UINT(IDOK)}, Case{Qt::Key_Escape, UINT(IDCANCEL)}}) {
        holder.commands.clear();
        ::SetFocus(Value(second));
        dlgtest::PumpUntilIdle();
        Press(c.key);
        const std::vector<std::pair<UINT, UINT>> want{{c.command, UINT(BN_CLICKED)}};
        EXPECT_EQ(holder.commands, want) << c.key;
        // the panel is neither ended nor hidden, and heard nothing
        EXPECT_TRUE(second.commands.empty()) << c.key;
        EXPECT_TRUE(second.IsWindowVisible()) << c.key;
        EXPECT_TRUE(first.IsWindowVisible()) << c.key;
    }
}

TEST_F(NestedDialogs, PanelOfATopLevelDialogStillLeavesTheKeysToIt)
{
    // A child dialog inside a dialog of its own: the outer dialog's buttons answer.
    Recorder outer(IDD_HOLDER);
    platform::res::DialogTemplate t = *platform::res::FindDialog(IDD_HOLDER);
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    ASSERT_TRUE(outer.CreateIndirect(t, nullptr));
    Recorder panel(IDD_PANEL);
    ASSERT_TRUE(panel.Create(IDD_PANEL, &outer));
    panel.ShowWindow(SW_SHOW);
    dlgtest::PumpUntilIdle();
    ::SetFocus(Value(panel));
    dlgtest::PumpUntilIdle();
    Press(Qt::Key_Escape);
    const std::vector<std::pair<UINT, UINT>> want{{UINT(IDCANCEL), UINT(BN_CLICKED)}};
    EXPECT_EQ(outer.commands, want);
    EXPECT_TRUE(panel.IsWindowVisible());
    outer.DestroyWindow();
}

class Statics : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterNestedDialogs();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), u"Host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                  CRect(40, 40, 300, 200), nullptr, 0));
        ASSERT_TRUE(dlg.Create(IDD_STATICS, &host));
        host.ShowWindow(SW_SHOW);
        dlgtest::PumpUntilIdle();
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        DialogTest::TearDown();
    }
    CWnd host;
    Recorder dlg{IDD_STATICS};
};

TEST_F(Statics, AStaticWithoutNotifyLetsTheMouseThroughToItsParent)
{
    CWnd* plain = dlg.GetDlgItem(IDC_PLAIN_ICON);
    const POINT at = CentreOf(plain);
    EXPECT_EQ(CWnd::WindowFromPoint(at), &dlg);
    MouseAt(at, false);
    dlgtest::PumpUntilIdle();
    CPoint local(at.x, at.y);
    dlg.ScreenToClient(&local);
    ASSERT_EQ(dlg.clicks.size(), 1u);
    EXPECT_EQ(dlg.clicks[0], local);
    EXPECT_TRUE(dlg.commands.empty());
}

TEST_F(Statics, AStaticWithNotifyKeepsItsClicksAndSendsItsNotifications)
{
    CWnd* notify = dlg.GetDlgItem(IDC_NOTIFY_ICON);
    const POINT at = CentreOf(notify);
    EXPECT_EQ(CWnd::WindowFromPoint(at), notify);
    MouseAt(at, false);
    dlgtest::PumpUntilIdle();
    EXPECT_TRUE(dlg.clicks.empty());
    const std::vector<std::pair<UINT, UINT>> clicked{{UINT(IDC_NOTIFY_ICON), UINT(STN_CLICKED)}};
    EXPECT_EQ(dlg.commands, clicked);
    dlg.commands.clear();
    MouseAt(at, true);
    dlgtest::PumpUntilIdle();
    EXPECT_NE(
        std::find(dlg.commands.begin(), dlg.commands.end(), std::make_pair(UINT(IDC_NOTIFY_ICON), UINT(STN_DBLCLK))),
        dlg.commands.end());
    EXPECT_TRUE(dlg.clicks.empty());
}

} // namespace
