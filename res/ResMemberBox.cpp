// The catalogue's texts for the member-box diagram.
#include <res/IdsMemberBox.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/Images.h>
#include <platform/res/Resources.h>

namespace {

// The link ends of kind 4, drawn black (or red when picked) on white: combined with the
// link brush the white takes the brush's colour. End A is a bar across the line, end B a fork.
void DrawEnd(CDC* pDC, int cx, int cy, BOOL bFork, COLORREF cr)
{
    // White has to be laid down first, because it is the part that takes the link brush's colour;
    // the strokes then go on top of it.
    pDC->FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, cr);
    CPen* pOld = pDC->SelectObject(&pen);
    // LineTo leaves out its end point. At the registered size of 14 by 10 the line runs along y 5
    // from x 0 to x 13, which fills the full width, so the end joins the link without a gap.
    pDC->MoveTo(0, cy / 2);
    pDC->LineTo(cx, cy / 2);
    if (bFork) {
        // The fork opens towards the right edge: at 14 by 10 both prongs start at (7, 5) and head
        // for (13, 0) and (13, 9).
        pDC->MoveTo(cx / 2, cy / 2);
        pDC->LineTo(cx - 1, 0);
        pDC->MoveTo(cx / 2, cy / 2);
        pDC->LineTo(cx - 1, cy - 1);
    } else {
        // The bar is two parallel strokes. At 14 by 10 they stand at x 7 and x 9 with one clear
        // column between them, and run from y 1 to y 8.
        pDC->MoveTo(cx / 2, 1);
        pDC->LineTo(cx / 2, cy - 1);
        pDC->MoveTo(cx / 2 + 2, 1);
        pDC->LineTo(cx / 2 + 2, cy - 1);
    }
    // The old pen goes back before the local one is destroyed, because GDI does not delete a pen
    // that is still selected into a device context.
    pDC->SelectObject(pOld);
}
// The bitmap registration takes a function of a device context and a size only, so small wrappers
// like this one fix the shape and the colour.
void DrawEndA(CDC* pDC, int cx, int cy)
{
    DrawEnd(pDC, cx, cy, FALSE, RGB(0, 0, 0));
}
void DrawEndAPicked(CDC* pDC, int cx, int cy)
{
    DrawEnd(pDC, cx, cy, FALSE, RGB(255, 0, 0));
}
void DrawEndB(CDC* pDC, int cx, int cy)
{
    DrawEnd(pDC, cx, cy, TRUE, RGB(0, 0, 0));
}
void DrawEndBPicked(CDC* pDC, int cx, int cy)
{
    DrawEnd(pDC, cx, cy, TRUE, RGB(255, 0, 0));
}

// The group markers, on white (drawn with white transparent): a triangle pointing up to the hub
// (kind 3) or a half disc (kind 4), outlined black, filled red when picked.
void DrawGroup(CDC* pDC, int cx, int cy, BOOL bRound, BOOL bPicked)
{
    pDC->FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush fill;
    // An unpicked marker is filled with white, which is the transparent colour, so only its black
    // outline shows.
    fill.CreateSolidBrush(bPicked ? RGB(255, 0, 0) : RGB(255, 255, 255));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&fill);
    if (bRound) {
        // The box is almost twice the bitmap's height, so that the ellipse's centre falls on the
        // bottom row. At 24 by 17 it is (1, 1) to (23, 31) with its centre at (12, 16). GDI draws
        // counterclockwise by default, from the right radial to the left one, which gives the
        // upper half; swapping the two radials would give the lower half.
        pDC->Pie(1, 1, cx - 1, 2 * cy - 3, cx - 1, cy - 1, 1, cy - 1);
    } else {
        // At 24 by 17 the corners are (12, 0), (23, 16) and (0, 16). Polygon closes the outline
        // itself.
        POINT tri[3] = {{cx / 2, 0}, {cx - 1, cy - 1}, {0, cy - 1}};
        pDC->Polygon(tri, 3);
    }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}
void DrawGroup3(CDC* pDC, int cx, int cy)
{
    DrawGroup(pDC, cx, cy, FALSE, FALSE);
}
void DrawGroup3Picked(CDC* pDC, int cx, int cy)
{
    DrawGroup(pDC, cx, cy, FALSE, TRUE);
}
void DrawGroup4(CDC* pDC, int cx, int cy)
{
    DrawGroup(pDC, cx, cy, TRUE, FALSE);
}
void DrawGroup4Picked(CDC* pDC, int cx, int cy)
{
    DrawGroup(pDC, cx, cy, TRUE, TRUE);
}

} // namespace

// The drawn pictures are registered on the first call only, the strings on each call.
void RegisterResources_MemberBox()
{
    static bool s_imagesRegistered = false;
    if (!s_imagesRegistered) {
        s_imagesRegistered = true;
        // The sizes are set here alone, as the drawing functions work from cx and cy. A picked
        // picture has the same size as its plain one, so changing the state moves nothing.
        PLATFORM_BITMAP_FN(IDB_MBOX_END_A, 14, 10, DrawEndA);
        PLATFORM_BITMAP_FN(IDB_MBOX_END_A_PICKED, 14, 10, DrawEndAPicked);
        PLATFORM_BITMAP_FN(IDB_MBOX_END_B, 14, 10, DrawEndB);
        PLATFORM_BITMAP_FN(IDB_MBOX_END_B_PICKED, 14, 10, DrawEndBPicked);
        PLATFORM_BITMAP_FN(IDB_MBOX_GROUP_3, 24, 17, DrawGroup3);
        PLATFORM_BITMAP_FN(IDB_MBOX_GROUP_3_PICKED, 24, 17, DrawGroup3Picked);
        PLATFORM_BITMAP_FN(IDB_MBOX_GROUP_4, 24, 17, DrawGroup4);
        PLATFORM_BITMAP_FN(IDB_MBOX_GROUP_4_PICKED, 24, 17, DrawGroup4Picked);
    }
    // The numbered marks are filled in at run time, so a new wording must keep their meaning: in
    // the message about a lower box %1 is the missing class and %2 the one above it.
    PLATFORM_STRINGS({
        {IDS_MBOX_PREFIX_1, u"key "},
        {IDS_MBOX_PREFIX_2, u"required "},
        {IDS_MBOX_PREFIX_3, u"indexed "},
        {IDS_MBOX_SUFFIX_1, u" *"},
        {IDS_MBOX_SUFFIX_2, u" (inherited)"},
        {IDS_MBOX_SEP_1, u":"},
        {IDS_MBOX_SEP_2, u"  "},
        {IDS_MBOX_SEP_3, u":"},
        {IDS_MBOX_SEP_4, u": "},
        {IDS_MBOX_SEP_5, u""},
        {IDS_MBOX_SEP_6, u"  "},
        {IDS_MBOX_SEP_7, u""},
        {IDS_MBOX_NOT_PLACED,
         u"%1 boxes have no stored position, the first of them \"%2\"; they are placed at the top left."},
        {IDS_MBOX_NO_FROM_BOX, u"The link \"%1\" cannot be drawn: its class \"%2\" is not in the diagram."},
        {IDS_MBOX_NO_TO_BOX, u"The link \"%1\" cannot be drawn: its target class \"%2\" is not in the diagram."},
        {IDS_MBOX_NO_HUB_BOX, u"The classes below \"%1\" cannot be drawn: the class is not in the diagram."},
        {IDS_MBOX_NO_LOWER_BOX, u"The class \"%1\" below \"%2\" is not in the diagram."},
        {IDS_MBOX_GROUP_ROUTE, u"(classes below)"},
    });
}
