// The catalogue's texts and pictures for the browser's lists.
#include <res/IdsBrowseLists.h>
#include <res/IdsEntryList.h>
#include <res/StringIds.h>

#include <platform/dlg/dlg.h>
#include <platform/framework.h>
#include <platform/res/Images.h>
#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

// The resource initialiser the resource compiler makes for browselists.qrc (naming it keeps the
// artwork linked in from the static library).
extern int qInitResources_browselists();

namespace {

// The handle of a range bar: a small arrow pointing up at the track, 9 x 8. The sprite is drawn
// with its mask (SRCAND: black where the handle is, white around it), then the image (SRCINVERT:
// the handle's colours, black around it).
bool InHandle(int x, int y, int cx)
{
    // With cx = 9 the middle column is 4. Row 0 then covers only x = 4, row 2 covers 2 to 6, and
    // from row 4 down the full width 0 to 8.
    const int mid = cx / 2;
    // the point at the top, widening by one pixel a row, a straight body below row 4
    const int half = y < 4 ? y : 4;
    // Also answers for an x outside the picture, such as -1 or 9, which the edge test in
    // DrawHandleImage asks for; at width 9 both give false.
    return x >= mid - half && x <= mid + half;
}

// Must take its shape from InHandle, as DrawHandleMask does. A pixel coloured here but white in
// the mask would be mixed with the background by the XOR instead of replacing it.
void DrawHandleImage(CDC* pDC, int cx, int cy)
{
    pDC->FillSolidRect(0, 0, cx, cy, RGB(0, 0, 0));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (InHandle(x, y, cx)) {
                // A handle pixel is edge if its left or right neighbour lies outside, or if it is
                // in the bottom row. In row 2 that makes x = 2 and 6 dark and 3 to 5 light; the
                // point in row 0 is dark as a whole.
                const bool edge = !InHandle(x - 1, y, cx) || !InHandle(x + 1, y, cx) || y == cy - 1;
                pDC->SetPixel(x, y, edge ? RGB(64, 64, 64) : RGB(160, 160, 160));
            }
}

// White keeps the background under SRCAND and black clears it. Inside the handle the XOR then adds
// the colour to zero, which gives the colour itself; outside it adds black and changes nothing.
void DrawHandleMask(CDC* pDC, int cx, int cy)
{
    pDC->FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (InHandle(x, y, cx))
                pDC->SetPixel(x, y, RGB(0, 0, 0));
}

// The option panel of the statistics: the values shown on the left, the layout on the right.
const platform::res::DlgItem kStatsPanel[] = {
    {platform::res::Ctl::Button, 1144, u"Show", 0, 0, 119, 64, BS_GROUPBOX},
    {platform::res::Ctl::Button, 1145, u"&Objects", 20, 12, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {platform::res::Ctl::Button, 1146, u"&Bytes", 20, 28, 80, 10, BS_AUTORADIOBUTTON},
    {platform::res::Ctl::Button, 1156, u"&Percentages", 20, 44, 80, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {platform::res::Ctl::Button, 1151, u"Layout", 121, 0, 119, 64, BS_GROUPBOX},
    {platform::res::Ctl::Button, 1148, u"&Grouped", 140, 12, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {platform::res::Ctl::Button, 1149, u"&Sorted", 140, 28, 80, 10, BS_AUTORADIOBUTTON},
    {platform::res::Ctl::Button, 1157, u"&Ascending", 140, 44, 80, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
};

// The page button of the object list: a downward arrow onto a bar (the next page), raised when
// normal, sunk when pressed, grey when disabled.
void DrawPageButton(CDC* pDC, int cx, int cy, int state)
{
    pDC->FillSolidRect(0, 0, cx, cy, RGB(212, 208, 200));
    // The names fit the raised look: light is the top and left edge, dark the bottom and right.
    // State 1 swaps the two colours, which makes the button look sunk.
    const COLORREF light = state == 1 ? RGB(64, 64, 64) : RGB(255, 255, 255);
    const COLORREF dark = state == 1 ? RGB(255, 255, 255) : RGB(64, 64, 64);
    pDC->FillSolidRect(0, 0, cx, 1, light);
    pDC->FillSolidRect(0, 0, 1, cy, light);
    // Drawn after the light edges, so the two corners they share, top right and bottom left, take
    // the dark colour.
    pDC->FillSolidRect(0, cy - 1, cx, 1, dark);
    pDC->FillSolidRect(cx - 1, 0, 1, cy, dark);
    const COLORREF ink = state == 2 ? RGB(160, 160, 160) : RGB(0, 0, 0);
    // A pressed button moves its arrow and bar one pixel right and down, along with the sunk
    // edges.
    const int shift = state == 1 ? 1 : 0;
    const int mid = cx / 2 + shift;
    // The arrow narrows by two pixels a row: 9, 7, 5, 3. At 16 by 16 and not pressed, it fills
    // rows 5 to 8 from x = 4, row 9 stays empty, and the bar takes rows 10 and 11.
    for (int row = 0; row < 4; ++row)
        pDC->FillSolidRect(mid - 4 + row, cy / 2 - 3 + row + shift, 9 - 2 * row, 1, ink);
    pDC->FillSolidRect(mid - 4, cy / 2 + 2 + shift, 9, 2, ink);
}
// The bitmap registration takes a drawing function with only the context and the size, so each
// state needs a small function of its own to pass the state on.
void DrawPageNormal(CDC* pDC, int cx, int cy)
{
    DrawPageButton(pDC, cx, cy, 0);
}
void DrawPagePressed(CDC* pDC, int cx, int cy)
{
    DrawPageButton(pDC, cx, cy, 1);
}
// State 2 keeps the raised edges and the unshifted arrow; only the ink turns grey.
void DrawPageDisabled(CDC* pDC, int cx, int cy)
{
    DrawPageButton(pDC, cx, cy, 2);
}

} // namespace

// Pictures, cursor, icons and menu are registered once, behind the flag; the strings and the
// option panel are registered on each call.
void RegisterResources_BrowseLists()
{
    static bool s_imagesRegistered = false;
    if (!s_imagesRegistered) {
        s_imagesRegistered = true;
        // Must run for the ":/browselists/" paths below to be found, since they name entries of
        // this resource data.
        qInitResources_browselists();
        // Image and mask need the same size, as they are laid over each other pixel by pixel. A
        // width of 9 fits the shape exactly: the middle column and four pixels on either side.
        // Another size also changes what InHandle draws.
        PLATFORM_BITMAP_FN(IDB_RANGELIST_HANDLE, 9, 8, DrawHandleImage);
        PLATFORM_BITMAP_FN(IDB_RANGELIST_HANDLE_MASK, 9, 8, DrawHandleMask);
        PLATFORM_CURSOR(IDC_RANGELIST_MOVE, u":/browselists/move_range.svg", {16, 16});
        PLATFORM_ICON(IDI_STATS_TOTAL, u":/browselists/total.svg");
        PLATFORM_ICON(IDI_STATS_FORMAT, u":/browselists/data_format.svg");
        PLATFORM_ICON(IDI_STATS_UNNAMED, u":/browselists/unnamed_block.svg");
        PLATFORM_BITMAP_FN(IDB_OBJLIST_PAGE, 16, 16, DrawPageNormal);
        PLATFORM_BITMAP_FN(IDB_OBJLIST_PAGE_PRESSED, 16, 16, DrawPagePressed);
        PLATFORM_BITMAP_FN(IDB_OBJLIST_PAGE_DISABLED, 16, 16, DrawPageDisabled);
        PLATFORM_MENU(IDR_OBJLIST_MENU,
                      POPUP(u"Object", platform::res::MenuItem(u"&Open in a Form", ID_ENTRY_OPEN_SELECTED),
                            platform::res::MenuItem(u"&Inspect", ID_ENTRY_OPEN_INSPECTOR),
                            platform::res::MenuSeparator(),
                            platform::res::MenuItem(u"&Previous Page", ID_OBJECTLIST_PREV_PAGE)));
    }
    // These are printf formats, so the arguments must match in number, order and type. The object
    // list's labels are picked by an offset of 0 to 7 made of three parts: 4 leaves out the
    // leading number, 2 puts "@%u" in place of page and offset, 1 leaves out the bytes. Offset 5 =
    // 4 + 1 thus gives "page %u +%u" and no size. IDS_STATS_PERCENT_TEMPLATE is the text
    // IDS_STATS_PERCENT_FORMAT makes of 100, so the two should change together.
    PLATFORM_STRINGS({
        {IDS_RANGELIST_LABEL_NUMBER, u"%d"},
        {IDS_RANGELIST_LABEL_NAME, u"%d  %s"},
        {IDS_RANGELIST_MIN_FORMAT, u"%u "},
        {IDS_RANGELIST_MAX_FORMAT, u" %u"},
        {IDS_RANGELIST_MAX_SHOWN, u"%u"},
        {IDS_RANGELIST_TIP_FORMAT, u"%u"},
        {IDS_RANGELIST_FILL_REPORT, u"ranges not read (error %d)"},
        {IDS_RANGELIST_DETAIL_CAPTION, u"Range"},
        {IDS_RANGELIST_FILL_FAILED, u"The ranges of the store could not all be read."},
        {IDS_STATS_CANCELLED, u"The count was cancelled."},
        {IDS_STATS_HEADING, u"Counted in ranges:"},
        {IDS_STATS_WHOLE_RANGE, u" %d"},
        {IDS_STATS_PART_RANGE, u" %d (%u-%u)"},
        {IDS_STATS_HEADING_END, u":"},
        {IDS_STATS_NOTHING_COUNTED, u"No range chosen"},
        {IDS_STATS_COUNT_FAILED, u" (the store could not be read to the end)"},
        {IDS_STATS_COUNT_REPORT, u"type statistics not counted (error %d)"},
        {IDS_STATS_PROGRESS, u"Counting the objects of the chosen ranges"},
        {IDS_STATS_UNNAMED_NAME, u"(unnamed blocks)"},
        {IDS_STATS_UNNAMED_LINE, u"Unnamed blocks"},
        {IDS_STATS_GROUP_CLASSES, u"Classes"},
        {IDS_STATS_GROUP_ACCESS, u"Stored types"},
        {IDS_STATS_GROUP_FORMATS, u"Data formats"},
        {IDS_STATS_ARRAYS_CLASSES, u"Array of classes"},
        {IDS_STATS_ARRAYS_ACCESS, u"Array of stored types"},
        {IDS_STATS_ARRAYS_FORMATS, u"Array of data formats"},
        {IDS_STATS_ARRAYS_PREFIX, u"Array"},
        {IDS_STATS_ARRAY_SUFFIX, u"\u00A0[array]"},
        {IDS_STATS_NO_NUMBER, u"-"},
        {IDS_STATS_PERCENT_FORMAT, u"%.1f %%"},
        {IDS_STATS_PERCENT_TEMPLATE, u"100.0 %"},
        {IDS_STATS_ELLIPSIS, u"..."},
        {IDS_OBJLIST_LABEL_UNNAMED + 0, u"%d  page %u +%u  %s bytes  (unnamed block)"},
        {IDS_OBJLIST_LABEL_UNNAMED + 1, u"%d  page %u +%u  (unnamed block)"},
        {IDS_OBJLIST_LABEL_UNNAMED + 2, u"%d  @%u  %s bytes  (unnamed block)"},
        {IDS_OBJLIST_LABEL_UNNAMED + 3, u"%d  @%u  (unnamed block)"},
        {IDS_OBJLIST_LABEL_UNNAMED + 4, u"page %u +%u  %s bytes  (unnamed block)"},
        {IDS_OBJLIST_LABEL_UNNAMED + 5, u"page %u +%u  (unnamed block)"},
        {IDS_OBJLIST_LABEL_UNNAMED + 6, u"@%u  %s bytes  (unnamed block)"},
        {IDS_OBJLIST_LABEL_UNNAMED + 7, u"@%u  (unnamed block)"},
        {IDS_OBJLIST_LABEL_OBJECT + 0, u"%d  page %u +%u  %s bytes  %s"},
        {IDS_OBJLIST_LABEL_OBJECT + 1, u"%d  page %u +%u  %s"},
        {IDS_OBJLIST_LABEL_OBJECT + 2, u"%d  @%u  %s bytes  %s"},
        {IDS_OBJLIST_LABEL_OBJECT + 3, u"%d  @%u  %s"},
        {IDS_OBJLIST_LABEL_OBJECT + 4, u"page %u +%u  %s bytes  %s"},
        {IDS_OBJLIST_LABEL_OBJECT + 5, u"page %u +%u  %s"},
        {IDS_OBJLIST_LABEL_OBJECT + 6, u"@%u  %s bytes  %s"},
        {IDS_OBJLIST_LABEL_OBJECT + 7, u"@%u  %s"},
        {IDS_OBJLIST_POSITION_NONE, u"No range"},
        {IDS_OBJLIST_POSITION_PAGE, u"Range %d, page %u"},
        {IDS_OBJLIST_POSITION_OFFSET, u"Range %d, page %u, offset %u"},
        {IDS_OBJLIST_ARRAY_PREFIX, u"[] "},
        {IDS_OBJLIST_PROGRESS, u"Looking for objects of the chosen types"},
        {IDS_OBJLIST_READ_FAILED, u"The store could not be read further here: a page of it is damaged."},
    });
    // The two group boxes fill the width: 119, a gap of 2, and 119 make 240. In kStatsPanel,
    // WS_GROUP on a first radio button starts its group and WS_GROUP on the check box after it
    // ends it, so choosing Objects or Bytes leaves Grouped and Sorted alone.
    PLATFORM_DIALOG(IDD_STATS_PANEL, u"", DS_CONTROL | WS_CHILD, 0, 0, 240, 64, kStatsPanel);
}
