// Shapes: coverage of rectangles and ellipses, null pens, wide pens, the ROP2 rules of
// fills, and the state stack and object lifetimes of a DC.

#include "GdiTestSupport.h"

#include <platform/gdi/SysColors.h>

#include <QPainter>

#include <gtest/gtest.h>

using gditest::ImageDC;

namespace {

// Returns the bounding box of the pixels that differ from the background.
QRect Painted(const QImage& img, QRgb background)
{
    // A null QRect adds nothing to a union, so the box starts at the first differing pixel and
    // stays null when nothing was painted.
    QRect box;
    // The masks drop the alpha byte, so a caller can pass 0x808080 for an image filled with
    // 0xFF808080.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(Shapes, RectangleCoversLeftTopInclusiveRightBottomExclusive)
{
    ImageDC t(16, 16, 0xFF808080);
    t.dc.Rectangle(2, 3, 9, 8);
    // A QRect built from two points includes both, unlike the rectangle passed to the call: right
    // 9 and bottom 8 are left out, so the last painted pixel is (8, 7).
    EXPECT_EQ(Painted(t.Pixels(), 0x808080), QRect(QPoint(2, 3), QPoint(8, 7)));
    EXPECT_EQ(t.At(2, 3), 0x000000u); // outline: the stock black pen
    EXPECT_EQ(t.At(8, 7), 0x000000u);
    EXPECT_EQ(t.At(5, 5), 0xFFFFFFu); // fill: the stock white brush
}

TEST(Shapes, NullPenFillLeavesTheLastRowAndColumn)
{
    ImageDC t(16, 16, 0xFF808080);
    t.dc.SelectStockObject(NULL_PEN);
    t.dc.SelectStockObject(BLACK_BRUSH);
    t.dc.Rectangle(2, 3, 9, 8);
    // Without an outline the fill stops one pixel short on the right and at the bottom: the box
    // ends at (7, 6), where the same call with the stock pen ends at (8, 7).
    EXPECT_EQ(Painted(t.Pixels(), 0x808080), QRect(QPoint(2, 3), QPoint(7, 6)));
}

TEST(Shapes, OutlinesStayInsideTheBoundingBox)
{
    struct Case {
        const char* name;
        int penWidth;
        void (*draw)(CDC&);
    } cases[] = {
        {"rectangle 1", 0, [](CDC& dc) { dc.Rectangle(4, 5, 30, 25); }},
        {"rectangle 5", 5, [](CDC& dc) { dc.Rectangle(4, 5, 30, 25); }},
        {"ellipse 1", 0, [](CDC& dc) { dc.Ellipse(4, 5, 30, 25); }},
        {"ellipse 4", 4, [](CDC& dc) { dc.Ellipse(4, 5, 30, 25); }},
        {"round rect", 2, [](CDC& dc) { dc.RoundRect(4, 5, 30, 25, 8, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDC t(40, 40, 0xFF808080);
        CPen pen(PS_SOLID, c.penWidth, RGB(255, 0, 0));
        t.dc.SelectObject(&pen);
        c.draw(t.dc);
        const QRect box = Painted(t.Pixels(), 0x808080);
        // Right 30 and bottom 25 are exclusive, which makes (29, 24) the last allowed pixel. A
        // null box fails too, since QRect::contains answers false for it.
        EXPECT_TRUE(QRect(QPoint(4, 5), QPoint(29, 24)).contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        // The full span from 4 to 29 is 26 columns, so a figure may miss one of them but can't
        // shrink away from its box and still pass.
        EXPECT_GE(box.width(), 25);
    }
}

TEST(Shapes, WidePenFrameIsInsideAndFillsTheInterior)
{
    ImageDC t(20, 20, 0xFF808080);
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    t.dc.SelectObject(&pen);
    t.dc.SelectObject(&brush);
    t.dc.Rectangle(2, 2, 14, 14);
    // The 3 pixel frame takes columns 2 to 4 on the left and 11 to 13 on the right, so (4, 8) is
    // its innermost pixel and (5, 8) the first of the fill.
    EXPECT_EQ(t.At(2, 2), 0xFF0000u);
    EXPECT_EQ(t.At(4, 8), 0xFF0000u);
    EXPECT_EQ(t.At(5, 8), 0x0000FFu);
    EXPECT_EQ(t.At(13, 13), 0xFF0000u);
    EXPECT_EQ(t.At(14, 14), 0x808080u);
}

TEST(Shapes, FillRectIgnoresTheDrawingMode)
{
    ImageDC t(8, 8, 0xFF336699);
    t.dc.SetROP2(R2_XORPEN);
    CBrush brush(RGB(10, 20, 30));
    const RECT r{1, 1, 4, 4};
    t.dc.FillRect(&r, &brush);
    // Had the XOR mode applied, the pixel would be 0x336699 ^ 0x0A141E = 0x397287. The conversion
    // is needed because a COLORREF keeps red in its low byte, while At answers red in bits 16 to
    // 23.
    EXPECT_EQ(t.At(2, 2), gditest::Rgb(RGB(10, 20, 30)));
    t.dc.FillSolidRect(5, 5, 2, 2, RGB(1, 2, 3));
    EXPECT_EQ(t.At(6, 6), gditest::Rgb(RGB(1, 2, 3)));
    EXPECT_EQ(t.dc.GetBkColor(), RGB(1, 2, 3)) << "FillSolidRect leaves its colour as the background colour";
}

TEST(Shapes, Draw3dRectEdges)
{
    ImageDC t(10, 10, 0xFF808080);
    // The arguments are a corner and a size, so the frame covers columns 1 to 6 and rows 1 to 5,
    // and the interior at (3, 3) isn't filled.
    t.dc.Draw3dRect(1, 1, 6, 5, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(t.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(t.At(5, 1), 0xFFFFFFu);
    EXPECT_EQ(t.At(6, 1), 0x000000u); // top right corner belongs to the bottom-right colour
    EXPECT_EQ(t.At(1, 5), 0x000000u);
    EXPECT_EQ(t.At(6, 5), 0x000000u);
    EXPECT_EQ(t.At(3, 3), 0x808080u);
    EXPECT_EQ(t.At(7, 3), 0x808080u);
}

TEST(DeviceContextState, SaveAndRestore)
{
    ImageDC t;
    CPen red(PS_SOLID, 0, RGB(255, 0, 0)), blue(PS_SOLID, 0, RGB(0, 0, 255));
    t.dc.SelectObject(&red);
    t.dc.SetTextColor(RGB(1, 1, 1));
    const int first = t.dc.SaveDC();
    t.dc.SelectObject(&blue);
    t.dc.SetTextColor(RGB(2, 2, 2));
    t.dc.SetMapMode(MM_LOMETRIC);
    t.dc.SaveDC();
    t.dc.SetTextColor(RGB(3, 3, 3));
    // A negative number counts back from the latest save, so -1 undoes just the second one; a
    // positive number names a state by what SaveDC answered for it.
    EXPECT_TRUE(t.dc.RestoreDC(-1));
    EXPECT_EQ(t.dc.GetTextColor(), RGB(2, 2, 2));
    EXPECT_EQ(t.dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_TRUE(t.dc.RestoreDC(first));
    EXPECT_EQ(t.dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(t.dc.GetCurrentPen()->m_hObject, red.m_hObject);
    EXPECT_EQ(t.dc.GetMapMode(), MM_TEXT);
    EXPECT_FALSE(t.dc.RestoreDC(1)) << "the saved states above were discarded";
    // red and blue are destroyed before t, so the DC goes back to a stock pen first.
    t.dc.SelectStockObject(BLACK_PEN);
}

TEST(DeviceContextState, DeletingASelectedObjectWaitsForItsDeselection)
{
    // The count is taken before t exists, so the checks below also demand that ImageDC itself adds
    // nothing to it.
    const int before = platform::LiveGdiObjects();
    ImageDC t(8, 8, 0xFF000000);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    HGDIOBJ old = t.dc.SelectObject(pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(platform::LiveGdiObjects(), before + 1);
    t.dc.MoveTo(0, 0);
    t.dc.LineTo(4, 0);
    EXPECT_EQ(t.At(1, 0), 0x00FF00u) << "the pen still draws while selected";
    // Deselecting completes the pending deletion: the count falls back and the handle no longer
    // names an object, so its type is 0.
    t.dc.SelectObject(old);
    EXPECT_EQ(platform::LiveGdiObjects(), before);
    EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(DeviceContextState, SelectObjectAnswersThePreviousObject)
{
    ImageDC t;
    CBrush a(RGB(1, 2, 3));
    // The DC held only the stock handle, so the answer is a wrapper for it. Selecting that back
    // answers &a itself, because the handle of a belongs to this C++ object.
    CBrush* stock = t.dc.SelectObject(&a);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_hObject, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(t.dc.SelectObject(stock), &a);
    CBitmap bm;
    bm.CreateCompatibleBitmap(&t.dc, 4, 4);
    EXPECT_EQ(t.dc.SelectObject(&bm), nullptr) << "only memory DCs take bitmaps";
    CGdiObject::DeleteTempMap();
}

TEST(DeviceContextState, AMemoryDCStartsMonochromeAndBitmapsAreColour)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    BITMAP info{};
    mem.GetCurrentBitmap()->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    CBitmap colour;
    // In Win32 a bitmap compatible with a fresh memory DC would take over its one bit per pixel;
    // here 32 is expected although mem is still monochrome.
    colour.CreateCompatibleBitmap(&mem, 10, 4);
    colour.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    CDC other;
    other.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&colour);
    EXPECT_EQ(other.SelectObject(&colour), nullptr) << "a bitmap is in one memory DC at a time";
    // Takes colour out of mem before it is destroyed, and must precede DeleteTempMap, which may
    // free the wrapper old points to.
    mem.SelectObject(old);
    CGdiObject::DeleteTempMap();
}

TEST(Clipping, ClipRegionAndDeviceClipCombine)
{
    ImageDC t(20, 20, 0xFF000000);
    t.dc.SetDeviceClip(QRegion(0, 0, 10, 20));
    CRgn rgn;
    rgn.CreateRectRgn(5, 0, 20, 20);
    EXPECT_EQ(t.dc.SelectClipRgn(&rgn), SIMPLEREGION);
    // The device clip allows columns 0 to 9 and the region 5 to 19, so the white fill reaches only
    // 5 to 9.
    t.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    EXPECT_EQ(t.At(4, 5), 0u);
    EXPECT_EQ(t.At(5, 5), 0xFFFFFFu);
    EXPECT_EQ(t.At(9, 5), 0xFFFFFFu);
    EXPECT_EQ(t.At(10, 5), 0u);
    CRect box;
    EXPECT_EQ(t.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(5, 0, 10, 20));
    // Cutting out columns 6 and 7 leaves column 5 and columns 8 to 9, two separate pieces, hence
    // COMPLEXREGION.
    t.dc.ExcludeClipRect(6, 0, 8, 20);
    EXPECT_EQ(t.dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_FALSE(t.dc.PtVisible(7, 3));
    EXPECT_TRUE(t.dc.PtVisible(8, 3));
}

TEST(Clipping, DirtyRectangleCoversWhatWasDrawn)
{
    ImageDC t(40, 40);
    // Taking the rectangle also clears it, so this drops whatever came before and the next call
    // covers only the two figures.
    t.dc.TakeDirtyRect();
    t.dc.Rectangle(5, 6, 10, 12);
    t.dc.MoveTo(20, 20);
    t.dc.LineTo(30, 22);
    const CRect dirty = t.dc.TakeDirtyRect();
    EXPECT_LE(dirty.left, 5);
    EXPECT_LE(dirty.top, 6);
    // The line leaves out its end point (30, 22), so its last column is 29 and the exclusive right
    // edge has to reach 30; row 22 asks for a bottom of 23.
    EXPECT_GE(dirty.right, 30);
    EXPECT_GE(dirty.bottom, 23);
    EXPECT_TRUE(t.dc.TakeDirtyRect().IsRectEmpty());
}

TEST(Shapes, ArcsRunCounterClockwiseFromTheStartRadial)
{
    struct Case {
        const char* name;
        POINT start, end;
        QPoint filled, empty;
    } cases[] = {
        {"top right quarter", {40, 20}, {20, 0}, {28, 12}, {12, 28}},
        {"three quarters", {20, 0}, {40, 20}, {12, 28}, {28, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDC t(41, 41, 0xFF808080);
        t.dc.SelectStockObject(BLACK_BRUSH);
        // From the centre (20, 20), the point (40, 20) lies to the right and (20, 0) straight up.
        // Counter-clockwise from right to up is the top right quarter; swapping the two radials
        // gives the other three quarters.
        t.dc.Pie(0, 0, 40, 40, c.start.x, c.start.y, c.end.x, c.end.y);
        EXPECT_EQ(t.At(c.filled.x(), c.filled.y()), 0u);
        EXPECT_EQ(t.At(c.empty.x(), c.empty.y()), 0x808080u);
    }
}

TEST(Shapes, PolyDrawFiguresAndBadTypes)
{
    ImageDC t(20, 20, 0xFFFFFFFF);
    const POINT pts[] = {{2, 2}, {12, 2}, {12, 12}, {15, 15}, {18, 15}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE, PT_MOVETO, PT_LINETO};
    // The first three points make a triangle closed by the diagonal from (12, 12) to (2, 2), which
    // passes (7, 7). The second PT_MOVETO then starts a separate figure at (15, 15).
    ASSERT_TRUE(t.dc.PolyDraw(pts, types, 5));
    EXPECT_EQ(t.At(7, 2), 0u);
    EXPECT_EQ(t.At(12, 7), 0u);
    EXPECT_EQ(t.At(7, 7), 0u) << "the closing line back to the figure's start";
    EXPECT_EQ(t.At(16, 15), 0u);
    EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(18, 15));
    const BYTE bad[] = {PT_MOVETO, PT_BEZIERTO, PT_LINETO};
    EXPECT_FALSE(t.dc.PolyDraw(pts, bad, 3)) << "a Bezier needs three points";
    const POINT bezier[] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(t.dc.PolyBezier(bezier, 3)) << "1 + 3k points";
}

TEST(Shapes, PatBltUsesTheBrushAndRefusesSourceOperations)
{
    ImageDC t(8, 8);
    t.image = gditest::Noise(8, 8, 5);
    // The deep copy keeps the reference apart from the pixels that t.image is about to have drawn
    // over.
    const QImage before = t.image.copy();
    CBrush brush(HS_BDIAGONAL, RGB(200, 100, 50));
    t.dc.SelectObject(&brush);
    // PATINVERT XORs the pattern into the destination, so the same call with the same brush
    // cancels it. SRCCOPY fails below because PatBlt has no source to read.
    EXPECT_TRUE(t.dc.PatBlt(0, 0, 8, 8, PATINVERT));
    EXPECT_NE(t.Pixels(), before);
    EXPECT_TRUE(t.dc.PatBlt(0, 0, 8, 8, PATINVERT));
    EXPECT_EQ(t.Pixels(), before);
    EXPECT_FALSE(t.dc.PatBlt(0, 0, 8, 8, SRCCOPY));
    t.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(Shapes, DrawEdgeRingsAndAdjust)
{
    ImageDC t(12, 12, 0xFF123456);
    CRect r(1, 1, 11, 11);
    // Each of the two rings is one pixel wide: the outer lies on 1 and 10, the inner on 2 and 9.
    // BF_ADJUST then shrinks r by both, from (1, 1, 11, 11) to (3, 3, 9, 9).
    ASSERT_TRUE(t.dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(r, CRect(3, 3, 9, 9));
    EXPECT_EQ(t.At(1, 5), gditest::Rgb(GetSysColor(COLOR_BTNSHADOW)));     // outer top-left
    EXPECT_EQ(t.At(10, 5), gditest::Rgb(GetSysColor(COLOR_BTNHIGHLIGHT))); // outer bottom-right
    EXPECT_EQ(t.At(2, 5), gditest::Rgb(GetSysColor(COLOR_3DDKSHADOW)));    // inner top-left
    EXPECT_EQ(t.At(9, 5), gditest::Rgb(GetSysColor(COLOR_3DLIGHT)));       // inner bottom-right
    EXPECT_EQ(t.At(5, 5), gditest::Rgb(GetSysColor(COLOR_BTNFACE)));       // middle
}

TEST(Clipping, QtDrawingThroughADCKeepsItsOriginAndClip)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateCompatibleBitmap(&mem, 20, 20);
    CBitmap* old = mem.SelectObject(&bm);
    mem.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    mem.SetViewportOrg(5, 5);
    mem.IntersectClipRect(0, 0, 10, 10); // device (5, 5) to (15, 15)
    QPainter* p = platform::BeginDeviceUse(mem);
    ASSERT_NE(p, nullptr);
    // The rectangle is logical: the origin moves it to device (5, 5) to (45, 45), and the clip
    // keeps device pixels 5 to 14 of it.
    p->fillRect(QRect(0, 0, 40, 40), Qt::black);
    platform::EndDeviceUse(mem);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 0, 0)); // logical (0, 0) is device (5, 5)
    // GDI answers CLR_INVALID for pixels outside the clip, so the clip is lifted before its
    // surroundings are read.
    mem.SelectClipRgn(nullptr);
    EXPECT_EQ(mem.GetPixel(-1, -1), RGB(255, 255, 255));
    EXPECT_EQ(mem.GetPixel(10, 10), RGB(255, 255, 255)) << "outside the clip";
    mem.SelectObject(old);
}

TEST(Clipping, ASharedPainterBegunAgainGetsTheClipBack)
{
    QImage back(20, 20, QImage::Format_RGB32);
    back.fill(Qt::black);
    QPainter shared(&back);
    CDC dc;
    ASSERT_TRUE(dc.CreateImageDC(&back, &shared));
    dc.SetDeviceClip(QRegion(0, 0, 10, 20));
    CBrush white(RGB(255, 255, 255));
    dc.SelectObject(&white);
    dc.SelectStockObject(NULL_PEN);
    dc.Ellipse(0, 0, 5, 5); // drawn through the painter: the clip is applied to it
    shared.end();           // the window layer ends its painter between messages...
    shared.begin(&back);    // ...and begins it again
    // QPainter::begin resets the painter's state, clip included, so the DC has to apply its clip
    // anew rather than rely on having done so for the first ellipse. Pixel (15, 10) lies in this
    // ellipse but beyond clip column 9.
    dc.Ellipse(0, 0, 21, 21);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.DeleteDC();
    shared.end();
    EXPECT_EQ(back.pixel(15, 10) & 0xFFFFFF, 0u) << "still clipped";
    EXPECT_EQ(back.pixel(8, 10) & 0xFFFFFF, 0xFFFFFFu);
}
