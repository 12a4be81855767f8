// The dialog manager's keyboard: Return, Escape, Tab and arrows, and what WM_GETDLGCODE
// lets a control keep.
#include "DialogFixture.h"

#include <platform/wnd/Bridge.h>

#include <QTest>

namespace {

// An edit that wants every key (as the system's Return-taking edits do).
class EnterEdit : public CEdit {
public:
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EnterEdit, CEdit)
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

MSG KeyDown(CWnd* target, UINT vk)
{
    MSG m{};
    m.hwnd = target->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    m.lParam = 1;
    return m;
}

class Navigation : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(dlg.Create(IDD_FORM));
        dlg.ShowWindow(SW_SHOW); // focus needs a shown, active window
        platform::ActivateDialog(&dlg);
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        DialogTest::TearDown();
    }
    HWND Item(int id) const { return dlg.GetDlgItem(id)->GetSafeHwnd(); }
    HWND Focus() const { return CWnd::GetFocus() ? CWnd::GetFocus()->GetSafeHwnd() : nullptr; }
    // Runs one key through the dialog manager from control `from`; TRUE when it used it.
    BOOL Press(int from, UINT vk)
    {
        CWnd* c = dlg.GetDlgItem(from);
        c->SetFocus();
        MSG m = KeyDown(c, vk);
        return platform::IsDialogMessage(dlg.GetSafeHwnd(), &m);
    }
    RecordingDialog dlg{IDD_FORM};
};

TEST_F(Navigation, ReturnEscapeAndTabByWhatTheFocusControlWants)
{
    struct Case {
        int from;
        UINT vk;
        BOOL used;
        std::vector<UINT> commands;
        int focusAfter; // 0: unchanged
    };
    const Case cases[] = {
        {IDC_NAME, VK_RETURN, TRUE, {IDOK}, 0},     // the default button
        {IDC_NAME, VK_ESCAPE, TRUE, {IDCANCEL}, 0}, // even with Cancel hidden
        {IDC_NAME, VK_TAB, TRUE, {}, IDC_COUNT},
        {IDC_APPLY_BUTTON, VK_RETURN, TRUE, {IDC_APPLY_BUTTON}, 0}, // a focused push button is pressed
        {IDOK, VK_TAB, TRUE, {}, IDC_NAME},                         // wraps past the hidden Cancel
        {IDC_NOTES, VK_RETURN, FALSE, {}, 0},                       // ES_WANTRETURN keeps Return
        {IDC_NOTES, VK_TAB, TRUE, {}, IDC_CHECK},                   // ... but not Tab
        {IDC_NAME, VK_LEFT, FALSE, {}, 0},                          // edits keep their arrows
    };
    for (const Case& c : cases) {
        dlg.commands.clear();
        EXPECT_EQ(Press(c.from, c.vk), c.used) << "from " << c.from << " key " << c.vk;
        EXPECT_EQ(dlg.commands, c.commands) << "from " << c.from << " key " << c.vk;
        EXPECT_EQ(Focus(), Item(c.focusAfter ? c.focusAfter : c.from)) << "from " << c.from << " key " << c.vk;
    }
}

TEST_F(Navigation, F1AsksForTheDialogsHelpTopic)
{
    EXPECT_TRUE(Press(IDC_COUNT, VK_F1));
    ASSERT_EQ(m_help->Calls().size(), 1u);
    EXPECT_EQ(m_help->Calls()[0].data, DWORD_PTR(0x20000 + IDD_FORM)); // help id = template id
    EXPECT_EQ(m_help->Calls()[0].command, UINT(HELP_CONTEXT));
}

TEST_F(Navigation, ControlAnsweringWantAllKeysReceivesReturnAndEscape)
{
    EnterEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_NAME, &dlg));
    dlg.commands.clear();
    EXPECT_FALSE(Press(IDC_NAME, VK_RETURN));
    EXPECT_FALSE(Press(IDC_NAME, VK_ESCAPE));
    EXPECT_TRUE(dlg.commands.empty());
    edit.UnsubclassWindow();
}

TEST_F(Navigation, SetDefIdMovesReturnAndTheDefaultLook)
{
    dlg.SetDefID(IDC_APPLY_BUTTON);
    EXPECT_EQ(LOWORD(dlg.GetDefID()), IDC_APPLY_BUTTON);
    EXPECT_EQ(dlg.GetDlgItem(IDC_APPLY_BUTTON)->GetStyle() & BS_TYPEMASK, DWORD(BS_DEFPUSHBUTTON));
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, DWORD(BS_PUSHBUTTON));
    dlg.commands.clear();
    Press(IDC_COUNT, VK_RETURN);
    EXPECT_EQ(dlg.commands, std::vector<UINT>{IDC_APPLY_BUTTON});

    // a disabled default button is not pressed
    dlg.GetDlgItem(IDC_APPLY_BUTTON)->EnableWindow(FALSE);
    dlg.commands.clear();
    EXPECT_TRUE(Press(IDC_COUNT, VK_RETURN));
    EXPECT_TRUE(dlg.commands.empty());
}

TEST_F(Navigation, RealKeysReachTheDialogManagerThroughTheBridge)
{
    dlg.ShowWindow(SW_SHOW);
    CWnd* name = dlg.GetDlgItem(IDC_NAME);
    name->SetFocus();
    dlg.commands.clear();
    QWidget* w = platform::detail::WidgetOf(name->GetSafeHwnd());
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(dlg.commands, std::vector<UINT>{IDCANCEL});
    EXPECT_EQ(Focus(), Item(IDC_COUNT));
    // the dialog stays: Qt's own Escape handling never closed it
    EXPECT_TRUE(dlg.IsWindowVisible());
}

} // namespace

namespace {

class GroupNavigation : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(dlg.Create(IDD_GALLERY));
        dlg.ShowWindow(SW_SHOW);
        platform::ActivateDialog(&dlg);
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        DialogTest::TearDown();
    }
    BOOL Send(int from, UINT message, WPARAM key)
    {
        CWnd* c = dlg.GetDlgItem(from);
        c->SetFocus();
        MSG m{c->GetSafeHwnd(), message, key, 1, 0, {0, 0}};
        return platform::IsDialogMessage(dlg.GetSafeHwnd(), &m);
    }
    int FocusId() const { return CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0; }
    RecordingDialog dlg{IDD_GALLERY};
};

TEST_F(GroupNavigation, ArrowsMoveWithinTheGroupAndCheckAutoRadios)
{
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    struct {
        int from;
        UINT vk;
        int to;
    } cases[] = {
        {IDC_RADIO1, VK_DOWN, IDC_RADIO2},
        {IDC_RADIO2, VK_RIGHT, IDC_RADIO3},
        {IDC_RADIO3, VK_DOWN, IDC_RADIO1}, // wraps inside the group, never into the check box
        {IDC_RADIO1, VK_UP, IDC_RADIO3},
    };
    for (auto c : cases) {
        EXPECT_TRUE(Send(c.from, WM_KEYDOWN, c.vk));
        EXPECT_EQ(FocusId(), c.to);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), c.to);
    }
    // Tab leaves the group for the next group's tab stop
    EXPECT_TRUE(Send(IDC_RADIO2, WM_KEYDOWN, VK_TAB));
    EXPECT_EQ(FocusId(), int(IDC_CHECK));
}

TEST_F(GroupNavigation, MnemonicsFocusTheLabelledControlOrPressTheButton)
{
    EXPECT_TRUE(Send(IDC_NAME, WM_SYSCHAR, u'k')); // "&Kind:" labels the combo box after it
    EXPECT_EQ(FocusId(), int(IDC_CHOICE));
    dlg.CheckDlgButton(IDC_CHECK, 0);
    EXPECT_TRUE(Send(IDC_NAME, WM_SYSCHAR, u's')); // "&Show hidden items" is clicked
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
    EXPECT_FALSE(Send(IDC_NAME, WM_SYSCHAR, u'q')); // nothing has that mnemonic
}

} // namespace
