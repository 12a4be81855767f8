// The catalogue's texts, menus and pictures for the object diagrams: the node frames are drawn in
// code (a light body with a darker rim), the context menu carries the documents' commands.
#include <res/IdsObjectDiagram.h>
#include <res/IdsStoreView.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

namespace {

// Supplies the object diagrams with their strings, their context menu and a set of small bitmaps
// painted from four shared colours. The painting functions all come down to one rectangle fill,
// and they are handed over as callbacks together with the size of the picture they paint. A call
// of the registration function enters the strings and the menu first, and then stops at a flag if
// the pictures have been registered before. The order matters, because whatever stands after that
// flag runs only once.
constexpr COLORREF kRim = RGB(96, 112, 144);
constexpr COLORREF kBody = RGB(236, 240, 250);
// The second face colour is the only difference between the two body pictures; their rims and size
// are the same.
constexpr COLORREF kBodyForm = RGB(255, 244, 206);
constexpr COLORREF kCell = RGB(214, 222, 240);

// Takes a width and a height, not a right and a bottom edge. FillRect leaves out the right and
// bottom edges of its rectangle, so the sum x + cx gives exactly cx columns: y 34 with cy 2 paints
// rows 34 and 35.
void Fill(CDC* pDC, int x, int y, int cx, int cy, COLORREF colour)
{
    CBrush brush(colour);
    CRect rc(x, y, x + cx, y + cy);
    pDC->FillRect(&rc, &brush);
}

// A body: the rim along the top and bottom, the face between.
void DrawBody(CDC* pDC, int cx, int cy, COLORREF face)
{
    // The face covers the whole area and the rims are painted over it, so the face has to come
    // first. At a height of 36 the rims take rows 0, 1, 34 and 35.
    Fill(pDC, 0, 0, cx, cy, face);
    Fill(pDC, 0, 0, cx, 2, kRim);
    Fill(pDC, 0, cy - 2, cx, 2, kRim);
}
void DrawBodyPlain(CDC* pDC, int cx, int cy)
{
    DrawBody(pDC, cx, cy, kBody);
}
void DrawBodyForm(CDC* pDC, int cx, int cy)
{
    DrawBody(pDC, cx, cy, kBodyForm);
}
// Like a body, but with a rim down the left side too. The right side stays open: at 36 by 36 the
// cell colour is left in columns 2 to 35 of rows 2 to 33.
void DrawIconCell(CDC* pDC, int cx, int cy)
{
    Fill(pDC, 0, 0, cx, cy, kCell);
    Fill(pDC, 0, 0, cx, 2, kRim);
    Fill(pDC, 0, cy - 2, cx, 2, kRim);
    Fill(pDC, 0, 0, 2, cy, kRim);
}
// One solid colour at whatever size is asked for, so the five edge and separator pictures can
// share this function.
void DrawRim(CDC* pDC, int cx, int cy)
{
    Fill(pDC, 0, 0, cx, cy, kRim);
}

} // namespace

using namespace platform::res;

void RegisterResources_ObjectDiagram()
{
    // These texts are entered again on each call, as they stand before the picture flag. Where a
    // text carries %1, the mark has to survive rewording.
    PLATFORM_STRINGS({
        {IDS_OBJDIAG_LIST_NAME, u"Elements"},
        {IDS_OBJDIAG_LIST_CAPTION, u"%1"},
        {IDS_OBJDIAG_CONTINUED, u"..."},
        {IDS_OBJDIAG_LIST_HEADING, u"List"},
        {IDS_OBJDIAG_LIST_COUNT, u"Elements: %1"},
        {IDS_OBJDIAG_LIST_COUNT_PRINT, u"Elements: %1"},
        {IDS_OBJDIAG_NOTHING_LOADED,
         u"The object diagram \"%1\" cannot be opened: none of the objects it shows is in the store."},
        {IDS_OBJDIAG_SOME_UNRESOLVED,
         u"Some objects of the object diagram \"%1\" are no longer in the store; the diagram shows the others."},
        {IDS_OBJDIAG_FROM_LIST_LABEL1, u"element"},
        {IDS_OBJDIAG_FROM_LIST_LABEL2, u"~"},
        {IDS_OBJDIAG_NAME_FORMAT, u"Object Diagram %1"},
        {IDS_OBJDIAG_READONLY_NAME_FORMAT, u"Objects %1"},
        {IDS_OBJDIAG_TITLE_UNTITLED, u"%1"},
        {IDS_OBJDIAG_TITLE_NAMED, u"Object Diagram: %1"},
        {IDS_OBJDIAG_TITLE_READONLY, u"Browse: %1"},
        {IDS_OBJDIAG_SAVE_INFO,
         u"An object diagram needs no saving: what it shows is kept in the store when its window closes."},
        {IDS_OBJDIAG_SAVE_AS_INFO,
         u"An object diagram cannot be saved under another name: what it shows is kept under its own name when its "
         u"window closes."},
        {IDS_OBJDIAG_SAVE_QUESTION, u"The object diagram \"%1\" has changed. Close it?"},
        {IDS_OBJDIAG_FONT_FAILED, u"A font of the object diagram cannot be made (font %1)."},
    });
    // An ampersand marks the letter that picks the command from the keyboard. The separators split
    // the menu into opening, closing, zooming and setup commands.
    PLATFORM_MENU(IDR_OBJDIAG_MENU, POPUP(u"Object Diagram", MenuItem(u"&Open Object", ID_OBJDIAG_OPEN_OBJECT),
                                          MenuItem(u"&Inspect Object", ID_OBJDIAG_INSPECT),
                                          MenuItem(u"&Expand / New Diagram", ID_OBJDIAG_NEW_OR_EXPAND), MenuSeparator(),
                                          MenuItem(u"&Close Forms of Object", ID_OBJDIAG_CLOSE_FORMS),
                                          MenuItem(u"Close &All Forms", ID_OBJDIAG_CLOSE_ALL_FORMS), MenuSeparator(),
                                          MenuItem(u"Zoom &In", ID_ZOOM_IN), MenuItem(u"Zoom O&ut", ID_ZOOM_OUT),
                                          MenuItem(u"Zoom to &Fit", ID_ZOOM_FIT), MenuSeparator(),
                                          MenuItem(u"Layout &Settings...", ID_OBJDIAG_SETTINGS),
                                          MenuItem(u"Print &Pages...", ID_OBJDIAG_PRINT_PAGES)));
    static bool pictures = false;
    // This leaves the function, not just a block, so strings or menus placed further down would be
    // registered on the first call only.
    if (pictures)
        return;
    pictures = true;
    // The cell, the bodies, the separator and the body end share a height of 36, and the first
    // three drawing functions use rims 2 high, so the rims line up when the pictures are set side
    // by side. Change the heights together.
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_ICON_CELL, 36, 36, DrawIconCell);
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_BODY_FORM, 90, 36, DrawBodyForm);
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_BODY, 90, 36, DrawBodyPlain);
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_LEFT_EDGE, 3, 100, DrawRim);
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_RIGHT_EDGE, 3, 100, DrawRim);
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_TOP_EDGE, 180, 3, DrawRim);
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_SEPARATOR, 3, 36, DrawRim);
    PLATFORM_BITMAP_FN(IDB_OBJDIAG_BODY_END, 3, 36, DrawRim);
}
