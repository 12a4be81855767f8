// A dialog from a template, rendered: it must look like an ordinary desktop dialog.
#include "DialogFixture.h"

#include <platform/wnd/Bridge.h>

#include <QDir>
#include <QImage>

void RegisterFormDialog();

namespace {

// Positions and sizes are in dialog units, and the order of the rows matters. The radio buttons
// form one group from the WS_GROUP on the first up to the next WS_GROUP, on the check box.
// UDS_AUTOBUDDY ties the spin control to the control just before it, so the IDC_COUNT edit must
// stay directly above.
const DlgItem kGallery[] = {
    {Ctl::Static, IDC_LABEL, u"&Name:", 7, 9, 40, 8, SS_LEFT},
    {Ctl::Edit, IDC_NAME, u"Sample text", 50, 7, 130, 14, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {Ctl::Static, IDC_STATIC, u"&Kind:", 7, 27, 40, 8, SS_LEFT},
    {Ctl::ComboBox, IDC_CHOICE, u"", 50, 25, 130, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Button, IDC_STATIC, u"Order", 7, 44, 100, 50, BS_GROUPBOX},
    {Ctl::Button, IDC_RADIO1, u"By &name", 14, 56, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, IDC_RADIO2, u"By &date", 14, 68, 80, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_RADIO3, u"By si&ze", 14, 80, 80, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_CHECK, u"&Show hidden items", 114, 48, 90, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {Ctl::Edit, IDC_COUNT, u"3", 114, 64, 40, 14, ES_NUMBER | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {Ctl::Spin, 1020, u"", 154, 64, 10, 14, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
    {Ctl::ScrollBar, 1021, u"", 190, 7, 10, 87, SBS_VERT},
    {Ctl::Progress, 1022, u"", 7, 100, 193, 8, WS_BORDER},
    {Ctl::Button, IDOK, u"OK", 96, 116, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 150, 116, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

// The three page templates are small and differ in size. The property sheet tests use them too.
const DlgItem kPageA[] = {
    {Ctl::Static, IDC_STATIC, u"&Count:", 7, 9, 40, 8, SS_LEFT},
    {Ctl::Edit, IDC_COUNT, u"", 50, 7, 60, 14, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
};
const DlgItem kPageB[] = {
    {Ctl::Button, IDC_CHECK, u"&Enabled", 7, 7, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};
const DlgItem kPageC[] = {
    {Ctl::Edit, IDC_NAME, u"", 7, 7, 150, 14, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
};

} // namespace

// Has to run before a dialog with one of these ids is created. The pages are WS_CHILD so they can
// sit inside a sheet, and DS_CONTROL lets the Tab key move through their controls as part of it.
void RegisterTestDialogs()
{
    RegisterFormDialog();
    // The buttons end at 150 + 50 = 200 across and 116 + 14 = 130 down, so 207 by 137 leaves a
    // margin of 7 units.
    PLATFORM_DIALOG(IDD_GALLERY, u"Sort Options", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 207, 137,
                    kGallery);
    PLATFORM_DIALOG(IDD_PAGE_A, u"General", WS_CHILD | DS_CONTROL, 0, 0, 160, 60, kPageA);
    // PropertySheetTests.cpp expects exactly 120 by 40 for this page; a change here needs one
    // there.
    PLATFORM_DIALOG(IDD_PAGE_B, u"Display", WS_CHILD | DS_CONTROL, 0, 0, 120, 40, kPageB);
    PLATFORM_DIALOG(IDD_PAGE_C, u"Names", WS_CHILD | DS_CONTROL, 0, 0, 165, 30, kPageC);
}

namespace {

TEST_F(DialogTest, GalleryDialogRendersAsADesktopDialog)
{
    RecordingDialog dlg(IDD_GALLERY);
    ASSERT_TRUE(dlg.Create(IDD_GALLERY));
    // The cast is unchecked, so IDC_CHOICE must stay a combo box in kGallery. The same holds for
    // the numeric ids below.
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_CHOICE));
    for (const char16_t* s : {u"Documents", u"Pictures", u"Archives"})
        combo->AddString(s);
    // CBS_SORT puts the strings in the order Archives, Documents, Pictures, so index 1 is
    // Documents and not the second string added.
    combo->SetCurSel(1);
    // Checks IDC_RADIO2 and clears the rest of the range from the first id to the last, so the
    // three ids must be consecutive.
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
    dlg.CheckDlgButton(IDC_CHECK, 1);
    auto* spin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(1020));
    // The range comes before the position, which is kept within the range in force.
    // UDS_SETBUDDYINT then shows the position in the edit beside it.
    spin->SetRange(0, 20);
    spin->SetPos(3);
    auto* bar = static_cast<CScrollBar*>(dlg.GetDlgItem(1021));
    bar->SetScrollRange(0, 100);
    bar->SetScrollPos(30);
    static_cast<CProgressCtrl*>(dlg.GetDlgItem(1022))->SetPos(60);
    dlg.ShowWindow(SW_SHOW);
    // Lets pending layout and paint work finish, so the picture shows the controls in their final
    // state.
    dlgtest::PumpUntilIdle();

    const QImage img = dlgtest::Grab(&dlg);
    ASSERT_FALSE(img.isNull());
    RECT client;
    dlg.GetClientRect(&client);
    EXPECT_GE(img.width(), client.right);
    EXPECT_GE(img.height(), client.bottom);
    // Written to the current directory and left there to be looked at; a later run replaces it.
    const QString out = QDir::current().filePath(QStringLiteral("dialog_gallery.png"));
    EXPECT_TRUE(img.save(out));

    // the background is the button face, not black or white, and the controls drew something
    const QColor face = img.pixelColor(2, img.height() - 3);
    // The sampled pixel lies in the bottom left margin, where no control is. Lightness runs from 0
    // to 255, so these limits rule out a black or a plain white background.
    EXPECT_GT(face.lightness(), 150);
    EXPECT_LT(face.lightness(), 250);
    // Counts pixels darker than 80. The face is lighter than 150, so the background cannot add to
    // the count.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).lightness() < 80)
                ++dark;
    EXPECT_GT(dark, 200); // text of labels, buttons and the edit
    dlg.DestroyWindow();
}

} // namespace
