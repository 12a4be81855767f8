// Dialog units and the geometry of dialogs made from templates.
#include "DialogFixture.h"

#include <platform/gdi/GdiObjects.h>
#include <platform/wnd/Bridge.h>

namespace {

// Checks how dialog units become pixels and how a dialog built from a template is sized, shown,
// focused and closed. The table below is registered under IDD_FORM, and the tests that create a
// real dialog build it from that registration, so it has to run first. Expected geometry is mostly
// computed with the same unit mapping the dialog uses, while the first test pins that mapping to
// fixed pixel numbers. Moving, reordering or restyling an item also affects the edit and
// navigation tests, which use this form.
const DlgItem kForm[] = {
    {Ctl::Static, IDC_LABEL, u"&Name:", 7, 9, 40, 8, SS_LEFT},
    {Ctl::Edit, IDC_NAME, u"", 50, 7, 120, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER},
    {Ctl::Edit, IDC_COUNT, u"", 50, 25, 50, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER},
    {Ctl::Edit, IDC_RATIO, u"", 50, 43, 50, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER},
    {Ctl::Edit, IDC_NOTES, u"", 7, 61, 163, 30, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP | WS_BORDER | WS_VSCROLL},
    {Ctl::Button, IDC_CHECK, u"&Keep", 110, 27, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, IDC_APPLY_BUTTON, u"&Use", 110, 43, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 66, 96, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {Ctl::Button, IDCANCEL, u"Cancel", 120, 96, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | NOT_VISIBLE},
};

} // namespace

void RegisterTestDialogs(); // RenderTests.cpp registers the rest

// kForm is visible in this file only, so code elsewhere can register the form only through this
// function.
void RegisterFormDialog()
{
    // The size is that of the client area: Cancel ends at 120+50=170 and 96+14=110, which leaves a
    // margin of 7 units on the right and below.
    PLATFORM_DIALOG(IDD_FORM, u"Form", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 177, 117, kForm);
}

namespace {

TEST(DialogUnits, BaseUnitsOfThePinnedDialogFont)
{
    const SIZE base = platform::DialogBaseUnits();
    EXPECT_EQ(base.cx, 7);
    EXPECT_EQ(base.cy, 13);

    // Each edge is scaled by itself, x by 7/4 and y by 13/8, then rounded: 220 gives 385 and 79
    // gives 128.375, so 128.
    struct {
        RECT dlu;
        RECT px;
    } cases[] = {
        {{0, 0, 4, 8}, {0, 0, 7, 13}},       // one base unit each way
        {{7, 7, 57, 21}, {12, 11, 100, 34}}, // 12.25, 11.375, 99.75, 34.125
        {{2, 4, 6, 12}, {4, 7, 11, 20}},     // 3.5 -> 4 and 6.5 -> 7: halves round up
        {{0, 0, 220, 79}, {0, 0, 385, 128}}, // a whole dialog
    };
    for (const auto& c : cases) {
        RECT r = c.dlu;
        platform::MapDialogUnits(&r);
        EXPECT_EQ(r.left, c.px.left);
        EXPECT_EQ(r.top, c.px.top);
        EXPECT_EQ(r.right, c.px.right);
        EXPECT_EQ(r.bottom, c.px.bottom);
    }
}

TEST_F(DialogTest, TemplateGivesClientSizeControlGeometryAndVisibility)
{
    RecordingDialog dlg(IDD_FORM);
    ASSERT_TRUE(dlg.Create(IDD_FORM));
    RECT client;
    dlg.GetClientRect(&client);
    // With left and top at 0, the mapped right and bottom are the width and height: 309.75 rounds
    // to 310, 190.125 to 190.
    RECT want{0, 0, 177, 117};
    dlg.MapDialogRect(&want);
    EXPECT_EQ(client.right - client.left, want.right);
    EXPECT_EQ(client.bottom - client.top, want.bottom);

    CWnd* name = dlg.GetDlgItem(IDC_NAME);
    ASSERT_NE(name, nullptr);
    RECT r;
    name->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    // IDC_NAME's table entry as edges: 50+120=170 and 7+14=21.
    RECT dlu{50, 7, 170, 21};
    platform::MapDialogUnits(&dlu);
    EXPECT_EQ(r.left, dlu.left);
    EXPECT_EQ(r.top, dlu.top);
    EXPECT_EQ(r.right - r.left, dlu.right - dlu.left);
    EXPECT_EQ(r.bottom - r.top, dlu.bottom - dlu.top);

    // the dialog and its controls answer the dialog font
    ASSERT_NE(dlg.GetFont(), nullptr);
    ASSERT_NE(name->GetFont(), nullptr);
    LOGFONT lf{};
    name->GetFont()->GetLogFont(&lf);
    EXPECT_EQ(CString(lf.lfFaceName), CString(u"DejaVu Sans"));
    // A negative height asks for the character height, not the cell height.
    EXPECT_EQ(lf.lfHeight, -11);

    EXPECT_TRUE(name->GetStyle() & WS_CHILD);
    EXPECT_TRUE(name->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->GetStyle() & WS_VISIBLE); // NOT_VISIBLE
    // shown, the dialog has the focus on its first tab stop
    dlg.ShowWindow(SW_SHOW);
    platform::ActivateDialog(&dlg);
    EXPECT_EQ(CWnd::GetFocus() ? CWnd::GetFocus()->GetSafeHwnd() : nullptr, name->GetSafeHwnd());
    dlg.DestroyWindow();
}

TEST_F(DialogTest, UnknownTemplateFailsAndMakesNoWindow)
{
    const size_t before = platform::LiveWindows();
    CDialog missing(4242);
    // -1 reports failure to create, distinct from a button id.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create(4242));
    EXPECT_EQ(platform::LiveWindows(), before);
}

} // namespace

namespace {

TEST_F(DialogTest, ModelessDialogOnlyHidesOnOkCancelAndClose)
{
    CDialog dlg(IDD_FORM);
    ASSERT_TRUE(dlg.Create(IDD_FORM));
    dlg.ShowWindow(SW_SHOW);
    struct {
        UINT message;
        WPARAM wParam;
    } cases[] = {{WM_COMMAND, IDOK}, {WM_COMMAND, IDCANCEL}, {WM_CLOSE, 0}};
    for (auto c : cases) {
        // The previous case left the dialog hidden, so each one must show it again to prove
        // anything.
        dlg.ShowWindow(SW_SHOW);
        dlg.SendMessage(c.message, c.wParam);
        EXPECT_NE(dlg.GetSafeHwnd(), nullptr); // the owner destroys it
        EXPECT_FALSE(dlg.IsWindowVisible()) << c.message << " " << c.wParam;
    }
    dlg.DestroyWindow();
}

} // namespace
