// The XOR rasteriser: figures drawn twice under an inverting raster op restore the image
// exactly, and joined segments touch every pixel once.

#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using gditest::ImageDC;

namespace {

// A drawing that can be repeated: it starts from its own coordinates and puts back the objects it
// selects, so a second call covers the same pixels.
struct Figure {
    const char* name;
    std::function<void(CDC&)> draw;
};

void DashedOutline(CDC& dc)
{
    CPen pen(PS_DASH, 0, RGB(200, 30, 90));
    CPen* old = dc.SelectObject(&pen);
    const POINT pts[] = {{3, 3}, {60, 8}, {50, 60}, {5, 40}, {3, 3}};
    dc.Polyline(pts, 5);
    // The pen is local, so the DC must have its former pen back before this function returns.
    dc.SelectObject(old);
}

void UserStyled(CDC& dc)
{
    LOGBRUSH lb{BS_SOLID, RGB(10, 200, 10), 0};
    // Three pixels on, two off; the pen is given this array with its length of 2.
    const DWORD style[] = {3, 2};
    CPen pen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, style);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, 63);
    dc.LineTo(63, 0);
    dc.LineTo(63, 63);
    dc.SelectObject(old);
}

void Bezier(CDC& dc)
{
    // Seven points are 1 + 3 * 2, that is two joined curves. Control points at y -20 and 90 lie
    // outside the 64 pixel image.
    const POINT pts[] = {{2, 60}, {10, -20}, {50, 90}, {62, 4}, {40, 30}, {20, 50}, {5, 5}};
    dc.PolyBezier(pts, 7);
}

void PolygonFilled(CDC& dc)
{
    CBrush brush(RGB(40, 90, 160));
    CBrush* old = dc.SelectObject(&brush);
    const POINT pts[] = {{5, 5}, {58, 12}, {30, 58}, {40, 20}, {8, 50}};
    dc.SetPolyFillMode(ALTERNATE);
    dc.Polygon(pts, 5);
    dc.SelectObject(old);
}

void Rectangles(CDC& dc)
{
    CBrush brush(HS_DIAGCROSS, RGB(250, 0, 0));
    CBrush* old = dc.SelectObject(&brush);
    dc.Rectangle(4, 4, 40, 30);
    CPen wide(PS_SOLID, 3, RGB(0, 0, 255));
    CPen* oldPen = dc.SelectObject(&wide);
    // This overlaps the first rectangle from (20, 20) to (39, 29), so pixels there are combined
    // twice within one pass.
    dc.Rectangle(20, 20, 60, 60);
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
}

void Ellipses(CDC& dc)
{
    dc.Ellipse(3, 3, 61, 45);
    dc.RoundRect(10, 30, 60, 62, 12, 8);
}

void Lines(CDC& dc)
{
    dc.MoveTo(0, 0);
    dc.LineTo(63, 40);
    dc.LineTo(10, 63);
    dc.LineTo(10, 5);
    // A line leaves out its end point, so the joints are drawn by the following segment, and (0,
    // 0) only by the first one.
    dc.LineTo(0, 0);
}

const Figure kFigures[] = {
    {"lines", Lines},           {"dashed cosmetic", DashedOutline}, {"user style", UserStyled}, {"bezier", Bezier},
    {"polygon", PolygonFilled}, {"rectangles", Rectangles},         {"ellipses", Ellipses},
};

} // namespace

TEST(XorRasteriser, DrawingTwiceRestoresTheImage)
{
    // All three modes are their own inverse: D ^ P, its complement and the complement of D each
    // give D back when applied twice with the same P.
    for (int rop : {R2_NOTXORPEN, R2_XORPEN, R2_NOT}) {
        for (const Figure& f : kFigures) {
            SCOPED_TRACE(std::string(f.name) + " rop " + std::to_string(rop));
            ImageDC t;
            t.image = gditest::Noise(64, 64);
            const QImage before = t.image.copy();
            CPen pen(PS_SOLID, 0, RGB(90, 160, 220));
            t.dc.SelectObject(&pen);
            t.dc.SetROP2(rop);
            f.draw(t.dc);
            EXPECT_NE(t.Pixels(), before) << "the figure drew nothing";
            // A pixel wrongly touched twice in a pass would cancel here as well, so this shows
            // only that both passes agree; JoinedSegmentsTouchEachPixelOnce checks the single
            // touch.
            f.draw(t.dc);
            EXPECT_EQ(t.Pixels(), before);
            t.dc.SelectStockObject(BLACK_PEN);
        }
    }
}

TEST(XorRasteriser, JoinedSegmentsTouchEachPixelOnce)
{
    ImageDC t(40, 40, 0xFF000000);
    CPen white(PS_SOLID, 0, RGB(255, 255, 255));
    t.dc.SelectObject(&white);
    t.dc.SetROP2(R2_XORPEN);
    const POINT square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
    t.dc.Polyline(square, 5);
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            lit += t.At(x, y) == 0xFFFFFF;
    // Four sides of 20 pixels, each without its end point, make 80. If the four corners were drawn
    // by both neighbours, XOR would turn them black again and 76 would remain.
    EXPECT_EQ(lit, 80); // the perimeter, corners included, each pixel inverted once
    EXPECT_EQ(t.At(30, 10), 0xFFFFFFu);
    EXPECT_EQ(t.At(10, 10), 0xFFFFFFu);
}

TEST(XorRasteriser, FocusRectangleTwiceErases)
{
    ImageDC t;
    t.image = gditest::Noise(64, 64, 3);
    const QImage before = t.image.copy();
    const RECT r{5, 6, 50, 40};
    // No SetROP2 is needed: DrawFocusRect inverts by itself.
    t.dc.DrawFocusRect(&r);
    EXPECT_NE(t.Pixels(), before);
    t.dc.DrawFocusRect(&r);
    EXPECT_EQ(t.Pixels(), before);
}

TEST(CosmeticPens, DashPatternsInDevicePixels)
{
    struct Case {
        const char* name;
        int style;
        int bkMode;
        const char* expected; // 'x' pen, '.' untouched, 'b' background colour
    } cases[] = {
        {"dot transparent", PS_DOT, TRANSPARENT, "xxx...xxx...xx"},
        {"dot opaque", PS_DOT, OPAQUE, "xxxbbbxxxbbbxx"},
        {"dash", PS_DASH, TRANSPARENT, "xxxxxxxxxxxxxx"},
        {"dashdot", PS_DASHDOT, TRANSPARENT, "xxxxxxxxx....."},
        {"dashdotdot", PS_DASHDOTDOT, OPAQUE, "xxxxxxxxxbbbxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDC t(20, 3, 0xFF808080);
        CPen pen(c.style, 0, RGB(255, 0, 0));
        t.dc.SelectObject(&pen);
        t.dc.SetBkMode(c.bkMode);
        t.dc.SetBkColor(RGB(0, 0, 255));
        t.dc.MoveTo(0, 1);
        t.dc.LineTo(15, 1); // 15 pixels drawn: the end point is left out
        std::string got;
        // The sample is 14 of the 15 drawn pixels, as long as the expected strings. The first dash
        // of PS_DASH is longer than that, so no gap shows in its case.
        for (int x = 0; x < 14; ++x) {
            const QRgb v = t.At(x, 1);
            got += v == 0xFF0000 ? 'x' : v == 0x0000FF ? 'b' : '.';
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(t.At(15, 1), 0x808080u) << "the end point is not drawn";
    }
}

TEST(CosmeticPens, UserStyleRunsOnAcrossSegments)
{
    ImageDC t(20, 3, 0xFF000000);
    LOGBRUSH lb{BS_SOLID, RGB(255, 255, 255), 0};
    const DWORD style[] = {3, 2};
    CPen pen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, style);
    t.dc.SelectObject(&pen);
    t.dc.SetBkMode(TRANSPARENT);
    const POINT pts[] = {{0, 1}, {4, 1}, {12, 1}};
    t.dc.Polyline(pts, 3);
    std::string got;
    for (int x = 0; x < 12; ++x)
        got += t.At(x, 1) == 0xFFFFFF ? 'x' : '.';
    // The first segment draws pixels 0 to 3 and ends inside the gap, which pixel 4 completes. A
    // pattern restarted at the joint would read xxx.xxx..xxx.
    EXPECT_EQ(got, "xxx..xxx..xx");
}

TEST(CosmeticPens, PatternRunsOnThroughSegmentsOutsideTheClip)
{
    // The same dotted polyline into a large image and into a small clipped one: the pixels
    // inside the small one agree, although its first segments lie wholly outside.
    const POINT pts[] = {{-500, 5}, {-500, 300}, {3, 300}, {3, 2}, {60, 2}, {60, 30}};
    auto draw = [&](CDC& dc) {
        CPen pen(PS_DASHDOT, 0, RGB(255, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.SetBkMode(TRANSPARENT);
        dc.Polyline(pts, 6);
        dc.SelectObject(old);
    };
    QImage big(1200, 400, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        CDC dc;
        dc.CreateImageDC(&big);
        // The shift puts x -500 at column 100 of the 1200, so the whole polyline lies inside big.
        // In the small image it first shows at (3, 39), after 295 + 503 + 261 = 1059 pixels of
        // pattern.
        dc.SetViewportOrg(600, 0);
        draw(dc);
    }
    ImageDC small(64, 40);
    draw(small.dc);
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(small.At(x, y), big.pixel(600 + x, y) & 0xFFFFFF) << x << "," << y;
            red += small.At(x, y) == 0xFF0000;
        }
    // Two blank images would agree as well, so this demands that enough of the line was drawn.
    EXPECT_GT(red, 40);
}
