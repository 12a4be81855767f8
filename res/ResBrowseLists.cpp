// The catalogue's texts and pictures for the browser's lists.
#include <res/IdsBrowseLists.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/Images.h>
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
    const int mid = cx / 2;
    // the point at the top, widening by one pixel a row, a straight body below row 4
    const int half = y < 4 ? y : 4;
    return x >= mid - half && x <= mid + half;
}

void DrawHandleImage(CDC* pDC, int cx, int cy)
{
    pDC->FillSolidRect(0, 0, cx, cy, RGB(0, 0, 0));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (InHandle(x, y, cx)) {
                const bool edge = !InHandle(x - 1, y, cx) || !InHandle(x + 1, y, cx) || y == cy - 1;
                pDC->SetPixel(x, y, edge ? RGB(64, 64, 64) : RGB(160, 160, 160));
            }
}

void DrawHandleMask(CDC* pDC, int cx, int cy)
{
    pDC->FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (InHandle(x, y, cx))
                pDC->SetPixel(x, y, RGB(0, 0, 0));
}

} // namespace

void RegisterResources_BrowseLists()
{
    static bool s_imagesRegistered = false;
    if (!s_imagesRegistered) {
        s_imagesRegistered = true;
        qInitResources_browselists();
        PLATFORM_BITMAP_FN(IDB_RANGELIST_HANDLE, 9, 8, DrawHandleImage);
        PLATFORM_BITMAP_FN(IDB_RANGELIST_HANDLE_MASK, 9, 8, DrawHandleMask);
        PLATFORM_CURSOR(IDC_RANGELIST_MOVE, u":/browselists/move_range.svg", {16, 16});
    }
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
    });
}
