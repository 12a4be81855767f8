// The catalogue's texts, templates and pictures for entry panels, the object form dialog and frame, value tips and bitmap buttons.
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Images.h>
#include <platform/res/Resources.h>

using namespace platform::res;

// The resource initialiser the resource compiler makes for formbase.qrc (naming it keeps the
// artwork linked in from the static library).
extern int qInitResources_formbase();

namespace {

// The form's buttons; Relayout places them below the panels. Cancel stays hidden: it is
// there for Escape.
const DlgItem kObjectForm[] = {
    {Ctl::Button, IDOK, u"OK", 40, 60, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, 1103, u"&Help", 100, 60, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {Ctl::Button, 1026, u"Show &All", 130, 40, 56, 12, BS_PUSHBUTTON | WS_TABSTOP},
    {Ctl::Button, IDCANCEL, u"Cancel", 160, 60, 50, 14, BS_PUSHBUTTON | NOT_VISIBLE},
};

// A panel: the caption is painted, the kinds add their controls.
const DlgItem kEntryPanel[] = {
    {Ctl::Static, IDC_STATIC, u"", 0, 0, 0, 0, SS_LEFT | NOT_VISIBLE},
};

// The two-state button: a closed (pointing right) and an open (pointing down) marker on the
// button face; focus and disabled draw as the normal one.
void DrawBlitFace(CDC* pDC, int cx, int cy)
{
    pDC->FillSolidRect(0, 0, cx, cy, RGB(192, 192, 192));
    pDC->Draw3dRect(0, 0, cx, cy, RGB(255, 255, 255), RGB(128, 128, 128));
}

void DrawBlitNormal(CDC* pDC, int cx, int cy)
{
    DrawBlitFace(pDC, cx, cy);
    for (int i = 0; i < 5; ++i)
        pDC->FillSolidRect(6 + i, 3 + i, 1, 9 - 2 * i, RGB(0, 0, 0));
}

void DrawBlitSelected(CDC* pDC, int cx, int cy)
{
    DrawBlitFace(pDC, cx, cy);
    for (int i = 0; i < 5; ++i)
        pDC->FillSolidRect(3 + i, 6 + i, 9 - 2 * i, 1, RGB(0, 0, 0));
}

} // namespace

void RegisterResources_FormBase()
{
    PLATFORM_STRINGS({
        {IDS_PANEL_OUTER_MARKER, u"* "},
        {IDS_PANEL_HIDDEN_MARKER, u"(priv) "},
        {IDS_PANEL_INNER_MARKER, u"(index) "},
        {IDS_PANEL_CAPTION_SUFFIX, u" "},
        {IDS_PANEL_VALUE_MARKER, u" (name)"},
        {IDS_PANEL_NO_CONNECTION,
         u"Object forms need a store opened through a connection; this store was opened as a file."},
        {IDS_FORM_SHOW_ALL, u"Show &All"},
        {IDS_FORM_SHOW_PRIMARY, u"&Fewer"},
        {IDS_TIP_INTEGER_FORMAT, u"%d"},
        {IDS_TIP_PERCENT_FORMAT, u"%.1f"},
        {IDS_LIST_PAGE_BUTTON, u"Next Page"},
        {IDS_BLIT_BUTTON, u"Switch"},
    });
    PLATFORM_DIALOG(IDD_OBJECT_FORM, u"", WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 220, 80, kObjectForm);
    PLATFORM_DIALOG(IDD_ENTRY_PANEL, u"", WS_CHILD | DS_CONTROL, 0, 0, 120, 14, kEntryPanel);

    static bool s_imagesRegistered = false;
    if (!s_imagesRegistered) {
        s_imagesRegistered = true;
        qInitResources_formbase();
        PLATFORM_ICON(IDI_FORM_NEXT_PAGE, u":/formbase/next_page.svg");
        PLATFORM_ICON(IDI_FORM_PREV_PAGE, u":/formbase/prev_page.svg");
        PLATFORM_CURSOR(IDC_FORM_PREV_PAGE, u":/formbase/prev_cursor.svg", {2, 16});
        PLATFORM_CURSOR(IDC_FORM_NEXT_PAGE, u":/formbase/next_cursor.svg", {30, 16});
        PLATFORM_BITMAP_FN(IDB_BLIT_NORMAL, 16, 16, DrawBlitNormal);
        PLATFORM_BITMAP_FN(IDB_BLIT_SELECTED, 16, 16, DrawBlitSelected);
        PLATFORM_BITMAP_FN(IDB_BLIT_FOCUS, 16, 16, DrawBlitNormal);
        PLATFORM_BITMAP_FN(IDB_BLIT_DISABLED, 16, 16, DrawBlitNormal);
    }
}
