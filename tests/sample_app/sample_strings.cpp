/*
 * Supplies the sample's resources from code, registered under the identifiers of the header.
 * RegisterSampleStrings is the entry point and has to run before a window, menu or dialog is
 * created from one of those identifiers. It hands over the texts, menus, accelerators and dialog
 * templates as data, the templates taking their controls from the constant tables. The toolbar
 * picture is given as a function, DrawToolbar, that paints it into a device context.
 */
#include "sample_strings.h"

#include <platform/docview/DocView.h>
#include <platform/dlg/dlg.h>
#include <platform/framework.h>

using platform::res::Ctl;
using platform::res::DlgItem;

namespace {

// The toolbar strip: new, open, save, add a shape, about (16 x 15 each) on the toolbar grey.
void DrawToolbar(CDC* pDC, int cx, int cy)
{
    // The grey goes down first as the background. The cells are 16 pixels wide, so the picture
    // with index n starts at x = 16 * n.
    pDC->FillSolidRect(0, 0, cx, cy, RGB(192, 192, 192));
    // new: a page with a folded corner
    pDC->FillSolidRect(3, 1, 9, 13, RGB(255, 255, 255));
    pDC->Draw3dRect(3, 1, 9, 13, RGB(0, 0, 0), RGB(0, 0, 0));
    // Painted over the outline on purpose: the page spans x = 3 to 11, and this square takes away
    // its last three columns at the top.
    pDC->FillSolidRect(9, 1, 3, 3, RGB(192, 192, 192));
    // open: a yellow folder
    pDC->FillSolidRect(16 + 1, 4, 14, 9, RGB(255, 204, 0));
    pDC->Draw3dRect(16 + 1, 4, 14, 9, RGB(128, 96, 0), RGB(128, 96, 0));
    // The tab fills rows 2 and 3, directly on top of the folder body that starts at row 4.
    pDC->FillSolidRect(16 + 2, 2, 5, 2, RGB(255, 204, 0));
    // save: a blue disk
    pDC->FillSolidRect(32 + 2, 1, 12, 13, RGB(0, 64, 160));
    pDC->FillSolidRect(32 + 4, 2, 8, 5, RGB(255, 255, 255));
    pDC->FillSolidRect(32 + 5, 9, 6, 4, RGB(192, 192, 192));
    // add a shape: a red ellipse
    CBrush red(RGB(200, 40, 40));
    // The brush that was selected before is kept until both ellipses are drawn and is put back
    // before red and blue are destroyed.
    CBrush* old = pDC->SelectObject(&red);
    pDC->Ellipse(48 + 1, 2, 48 + 15, 13);
    // about: a blue circle with an i
    CBrush blue(RGB(40, 80, 200));
    pDC->SelectObject(&blue);
    pDC->Ellipse(64 + 1, 0, 64 + 15, 14);
    pDC->SelectObject(old);
    // The circle spans x = 65 to 79, so the dot and the stem at 71 and 72 stand in its middle.
    pDC->FillSolidRect(64 + 7, 3, 2, 2, RGB(255, 255, 255));
    pDC->FillSolidRect(64 + 7, 6, 2, 6, RGB(255, 255, 255));
}

// Positions and sizes are in dialog units. The order matters: the label stands right before its
// edit, so Alt+N moves to the edit, and the Tab key follows the table. Cancel ends at 140 + 50 =
// 190, as the edit does at 42 + 148.
const DlgItem kAbout[] = {
    {Ctl::Static, IDC_STATIC, u"StoreDesk framework sample", 40, 10, 150, 8, SS_LEFT},
    {Ctl::Static, IDC_STATIC, u"Frames, bars, documents and views.", 40, 22, 150, 8, SS_LEFT},
    {Ctl::Static, IDC_STATIC, u"&Name:", 10, 42, 30, 8, SS_LEFT},
    {Ctl::Edit, IDC_SAMPLE_NAME, u"", 42, 40, 148, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 86, 62, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {Ctl::Button, IDCANCEL, u"Cancel", 140, 62, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

// The combo's height of 60 includes its dropped list. The table gives it no entries.
const DlgItem kPageView[] = {
    {Ctl::Button, IDC_SAMPLE_GRID, u"Show the &grid", 10, 10, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, IDC_SAMPLE_RULERS, u"Show &rulers", 10, 24, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Zoom:", 10, 42, 30, 8, SS_LEFT},
    {Ctl::ComboBox, IDC_SAMPLE_ZOOM, u"", 44, 40, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
};

// ES_NUMBER keeps letters from being typed; the starting text is set regardless of it.
const DlgItem kPageFiles[] = {
    {Ctl::Static, IDC_STATIC, u"&Recent files kept:", 10, 12, 70, 8, SS_LEFT},
    {Ctl::Edit, IDC_SAMPLE_RECENT, u"4", 84, 10, 30, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP},
};

} // namespace

void RegisterSampleStrings()
{
    // Command texts have two parts: the status bar shows the one before the line break, the
    // tooltip the one after it. The text of IDR_SAMPLE_DOC has the seven parts a document template
    // expects, and empty parts must keep their line breaks or the later ones move up. The %d marks
    // have to agree with the arguments of the Format calls.
    PLATFORM_STRINGS({
        {IDS_SAMPLE_TITLE, u"Window layer sample"},
        {IDS_SAMPLE_CLOSE, u"Close the sample?"},
        {IDS_SAMPLE_STATUS, u"%d clicks, %d ticks, run %d"},
        {IDS_SAMPLE_ITEM, u"Shape %d"},
        {IDS_SAMPLE_OPTIONS, u"Options"},
        {IDS_SAMPLE_SUMMARY, u"%d shapes"},
        {IDR_SAMPLE_MAIN, u"Framework Sample"},
        {IDR_SAMPLE_DOC, u"\nDrawing\nDrawing\nDrawings (*.drw)\n.drw\n\n"},
        {ID_FILE_NEW, u"Creates a new drawing\nNew"},
        {ID_FILE_OPEN, u"Opens a drawing\nOpen"},
        {ID_FILE_SAVE, u"Saves the drawing\nSave"},
        {ID_SAMPLE_ADD_SHAPE, u"Adds a shape to the drawing\nAdd Shape"},
        {ID_SAMPLE_ABOUT, u"Shows the program's information\nAbout"},
        {ID_SAMPLE_OPTIONS, u"Changes the options\nOptions"},
        {IDD_SAMPLE_PAGE_VIEW, u"View"},
        {IDD_SAMPLE_PAGE_FILES, u"Files"},
    });
    // The menu while no drawing is open. The greyed recent file entry marks the place where the
    // names of recent files go.
    PLATFORM_MENU(IDR_SAMPLE_MAIN,
                  POPUP(u"&File", ITEM(u"&New\tCtrl+N", ID_FILE_NEW), ITEM(u"&Open...", ID_FILE_OPEN), SEPARATOR,
                        ITEM(u"Recent File", ID_FILE_MRU_FILE1, MF_GRAYED), SEPARATOR, ITEM(u"E&xit", ID_APP_EXIT)),
                  POPUP(u"&View", ITEM(u"&Toolbar", ID_VIEW_TOOLBAR), ITEM(u"&Status Bar", ID_VIEW_STATUS_BAR),
                        SEPARATOR, ITEM(u"&Options...", ID_SAMPLE_OPTIONS)),
                  POPUP(u"&Help", ITEM(u"&About...", ID_SAMPLE_ABOUT)));
    // The menu while a drawing is active. Add Shape appears here and not in the main menu, because
    // the document handles it.
    PLATFORM_MENU(IDR_SAMPLE_DOC,
                  POPUP(u"&File", ITEM(u"&New\tCtrl+N", ID_FILE_NEW), ITEM(u"&Open...", ID_FILE_OPEN),
                        ITEM(u"&Close", ID_FILE_CLOSE), ITEM(u"&Save", ID_FILE_SAVE), SEPARATOR,
                        ITEM(u"Recent File", ID_FILE_MRU_FILE1, MF_GRAYED), SEPARATOR, ITEM(u"E&xit", ID_APP_EXIT)),
                  POPUP(u"&Drawing", ITEM(u"&Add Shape\tF5", ID_SAMPLE_ADD_SHAPE)),
                  POPUP(u"&View", ITEM(u"&Toolbar", ID_VIEW_TOOLBAR), ITEM(u"&Status Bar", ID_VIEW_STATUS_BAR),
                        SEPARATOR, ITEM(u"&Options...", ID_SAMPLE_OPTIONS)),
                  POPUP(u"&Window", ITEM(u"&New Window", ID_WINDOW_NEW), ITEM(u"&Cascade", ID_WINDOW_CASCADE),
                        ITEM(u"&Tile", ID_WINDOW_TILE_HORZ)),
                  POPUP(u"&Help", ITEM(u"&About...", ID_SAMPLE_ABOUT)));
    // The key names in the menu texts are text alone; these tables make the keys work. F5 belongs
    // to the drawing's table, as its command needs a document.
    PLATFORM_ACCEL(IDR_SAMPLE_MAIN, {{'N', FVIRTKEY | FCONTROL, ID_FILE_NEW}});
    PLATFORM_ACCEL(IDR_SAMPLE_DOC, {{VK_F5, FVIRTKEY, ID_SAMPLE_ADD_SHAPE}});
    // 80 by 15 is five cells of 16 pixels, one for each command button of the main frame's
    // toolbar.
    PLATFORM_BITMAP_FN(IDB_SAMPLE_TOOLBAR, 80, 15, DrawToolbar);
    PLATFORM_DIALOG(IDD_SAMPLE_ABOUT, u"About the Sample", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                    200, 84, kAbout);
    PLATFORM_DIALOG(IDD_SAMPLE_PAGE_VIEW, u"View", WS_CHILD | WS_CAPTION, 0, 0, 200, 80, kPageView);
    PLATFORM_DIALOG(IDD_SAMPLE_PAGE_FILES, u"Files", WS_CHILD | WS_CAPTION, 0, 0, 200, 80, kPageFiles);
}
