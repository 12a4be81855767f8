// Mapping modes and zoom, and text measured through the API (pinned DejaVu fonts).

#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using gditest::ImageDC;

TEST(Mapping, LogicalToDeviceTable)
{
    struct Case {
        const char* name;
        int mode;
        // A window extent of 0 marks the modes with a built-in scale, for which the loop sets no
        // extents.
        SIZE windowExt, viewportExt;
        POINT windowOrg, viewportOrg;
        // Device is (logical - windowOrg) * viewportExt / windowExt + viewportOrg. For
        // "anisotropic origins": x = (15 - 5) * 20 / 10 + 100 = 120 and y = (15 - 5) * -20 / 10 +
        // 100 = 80. The metric and English modes count upwards, so y changes sign: 254 tenths of a
        // millimetre are one inch, and -254 becomes +96.
        POINT logical, device;
    } cases[] = {
        {"text", MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {17, -4}, {17, -4}},
        {"text origins", MM_TEXT, {1, 1}, {1, 1}, {10, 20}, {3, 4}, {10, 20}, {3, 4}},
        {"lometric", MM_LOMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {254, -254}, {96, 96}},
        {"himetric", MM_HIMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2540, -5080}, {96, 192}},
        {"loenglish", MM_LOENGLISH, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {96, -48}},
        {"twips", MM_TWIPS, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1440, -720}, {96, 48}},
        {"anisotropic", MM_ANISOTROPIC, {100, 200}, {50, 50}, {0, 0}, {0, 0}, {100, 200}, {50, 50}},
        {"anisotropic rounds", MM_ANISOTROPIC, {3, 3}, {2, 2}, {0, 0}, {0, 0}, {1, 2}, {1, 1}},
        {"anisotropic origins", MM_ANISOTROPIC, {10, 10}, {20, -20}, {5, 5}, {100, 100}, {15, 15}, {120, 80}},
        // the larger scale (x: 2) is reduced to the smaller (y: 0.5)
        {"isotropic", MM_ISOTROPIC, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {100, 100}, {50, 50}},
        {"isotropic keeps signs", MM_ISOTROPIC, {100, 100}, {200, -50}, {0, 0}, {0, 0}, {100, 100}, {50, -50}},
        {"isotropic y reduced", MM_ISOTROPIC, {100, 10}, {100, 100}, {0, 0}, {0, 0}, {10, 10}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDC t(8, 8);
        t.dc.SetMapMode(c.mode);
        // The mode has to be set before the extents, and the window extent before the viewport
        // extent: the isotropic mode trims the viewport to match the window, so it needs the
        // window's shape first. The text rows pass through here too, with extents of 1.
        if (c.windowExt.cx != 0) {
            t.dc.SetWindowExt(c.windowExt);
            t.dc.SetViewportExt(c.viewportExt);
        }
        t.dc.SetWindowOrg(c.windowOrg);
        t.dc.SetViewportOrg(c.viewportOrg);
        POINT p = c.logical;
        // The conversion works in place, so the same point then goes through the way back below.
        t.dc.LPtoDP(&p);
        EXPECT_EQ(p.x, c.device.x);
        EXPECT_EQ(p.y, c.device.y);
        // With a scale of 2/3, logical 1 gives 0.67 and logical 2 gives 1.33, and both round to
        // device 1. One device value cannot lead back to two logical ones, so the round trip is
        // skipped for this case.
        if (std::string(c.name) != "anisotropic rounds") {
            t.dc.DPtoLP(&p);
            EXPECT_EQ(p.x, c.logical.x);
            EXPECT_EQ(p.y, c.logical.y);
        }
    }
}

TEST(Mapping, ExtentsChangeOnlyInScalableModes)
{
    ImageDC t;
    t.dc.SetMapMode(MM_TEXT);
    // In MM_TEXT the scale is fixed at one to one, so the call has no effect and the extent still
    // reads (1, 1).
    t.dc.SetWindowExt(10, 10);
    EXPECT_EQ(t.dc.GetWindowExt(), CSize(1, 1));
    t.dc.SetMapMode(MM_ANISOTROPIC);
    t.dc.SetWindowExt(100, 100);
    t.dc.SetViewportExt(100, 100);
    // Each axis takes a multiplier and a divisor: 100 * 3 / 2 = 150 and 100 * 1 / 2 = 50.
    t.dc.ScaleViewportExt(3, 2, 1, 2);
    EXPECT_EQ(t.dc.GetViewportExt(), CSize(150, 50));
}

TEST(Mapping, ZoomScalesDrawingIntoDevicePixels)
{
    ImageDC t(64, 64, 0xFF808080);
    t.dc.SetMapMode(MM_ANISOTROPIC);
    t.dc.SetWindowExt(100, 100);
    t.dc.SetViewportExt(200, 200);
    // Without a pen no outline can cover the edge pixels, so the checks see the fill alone.
    t.dc.SelectStockObject(NULL_PEN);
    t.dc.SelectStockObject(BLACK_BRUSH);
    t.dc.Rectangle(5, 5, 15, 10); // device [10, 30) x [10, 20), less the last row and column
    EXPECT_EQ(t.At(10, 10), 0u);
    // (28, 18) is the last filled pixel: the doubled rectangle would end before 30 and 20, and a
    // rectangle without a pen loses one more device pixel on each axis, not one logical unit.
    EXPECT_EQ(t.At(28, 18), 0u);
    EXPECT_EQ(t.At(30, 10), 0x808080u);
    EXPECT_EQ(t.At(9, 10), 0x808080u);
}

TEST(Mapping, HimetricConversions)
{
    ImageDC t;
    CSize s(96, 48);
    // At 96 dpi, 96 pixels are one inch, which is 2540 hundredths of a millimetre, and 48 pixels
    // are half of that. Both calls change the size in place, so the second starts from the result
    // of the first.
    t.dc.DPtoHIMETRIC(&s);
    EXPECT_EQ(s, CSize(2540, 1270));
    t.dc.HIMETRICtoDP(&s);
    EXPECT_EQ(s, CSize(96, 48));
}

namespace {

// An image DC of 200 x 60 pixels with a DejaVu Sans font of the given height selected, so that
// text tests measure and draw with a known face.
struct FontDC : ImageDC {
    CFont font;
    // A negative height asks for the character height without internal leading, so the default
    // means 13 pixels per em at a scale of one to one.
    explicit FontDC(int height = -13) : ImageDC(200, 60)
    {
        LOGFONT lf{};
        lf.lfHeight = height;
        const char16_t face[] = u"DejaVu Sans";
        // The array includes its terminating zero, and std::copy takes it along, so the face name
        // ends properly.
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
    }
    // This body runs before the font member is destroyed, so the DC has given up the font by then.
    // The base class with the DC goes last.
    ~FontDC() { dc.SelectStockObject(SYSTEM_FONT); }
};

} // namespace

TEST(Text, ExtentCountsCharacters)
{
    FontDC t;
    const CString s(u"Hello, world");
    const CSize all = t.dc.GetTextExtent(s);
    // With a count, only that many leading characters are measured, and the result equals
    // measuring them as a string of their own.
    EXPECT_EQ(t.dc.GetTextExtent(s, 5), t.dc.GetTextExtent(CString(u"Hello")));
    EXPECT_EQ(t.dc.GetTextExtent(s, 0).cx, 0);
    // No characters still have the height of a line, so callers can lay out empty lines from the
    // extent.
    EXPECT_EQ(t.dc.GetTextExtent(s, 0).cy, all.cy);
    EXPECT_LT(t.dc.GetTextExtent(s, 5).cx, all.cx);
    TEXTMETRIC tm{};
    ASSERT_TRUE(t.dc.GetTextMetrics(&tm));
    EXPECT_EQ(all.cy, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The font was asked for with height -13, so the cell height less the internal leading must be
    // exactly 13.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 13);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    CString face;
    t.dc.GetTextFace(face);
    EXPECT_EQ(face, CString(u"DejaVu Sans"));
}

// Measures are kept per font and text: each measure is that of the font in use at the time, the
// character extra is added to it, and a text measured again in another font or at another zoom
// gets that font's own measure.
TEST(Text, ExtentsFollowTheFontInUseEveryTime)
{
    FontDC small(-13);
    FontDC large(-26);
    // The empty string is included because its width is 0 in any font while its height still
    // follows the font.
    const CString texts[] = {CString(u"Person"), CString(u"name: text"), CString(u"W"), CString(u"")};
    // The measures of the small font are taken first, before the other fonts and settings come
    // into play, and serve as the reference for the comparisons that follow.
    std::vector<CSize> first;
    for (const CString& s : texts)
        first.push_back(small.dc.GetTextExtent(s));
    for (size_t i = 0; i < std::size(texts); ++i) {
        const CString& s = texts[i];
        const CSize big = large.dc.GetTextExtent(s);
        EXPECT_GT(big.cy, first[i].cy) << s.ToUtf8();
        // The empty string has no width to grow, so only its height is compared.
        if (!s.IsEmpty())
            EXPECT_GT(big.cx, first[i].cx) << s.ToUtf8();
        EXPECT_EQ(small.dc.GetTextExtent(s), first[i]) << s.ToUtf8() << ": the same again";
        // the same DC, another font selected and the first one back
        CFont* pOld = small.dc.SelectObject(&large.font);
        // The large font is now selected in the small DC, so a measure remembered for the DC or
        // for the text alone would show up as the old size here.
        EXPECT_EQ(small.dc.GetTextExtent(s), big) << s.ToUtf8();
        small.dc.SelectObject(pOld);
        EXPECT_EQ(small.dc.GetTextExtent(s), first[i]) << s.ToUtf8();
        // two device pixels between characters
        small.dc.SetTextCharacterExtra(2);
        // The extra is added after each character, the last one included: the six letters of
        // "Person" become 12 pixels wider, and the empty string stays at 0.
        EXPECT_EQ(small.dc.GetTextExtent(s).cx, first[i].cx + 2 * s.GetLength()) << s.ToUtf8();
        // The extra stays set on the DC until it is changed, so it must go back to 0 before the
        // next text is measured.
        small.dc.SetTextCharacterExtra(0);
        EXPECT_EQ(small.dc.GetTextExtent(s), first[i]) << s.ToUtf8();
    }
    // at 200 % the device font is twice as large: a logical measure close to the plain one, not it
    FontDC zoomed(-13);
    zoomed.dc.SetMapMode(MM_ANISOTROPIC);
    zoomed.dc.SetWindowExt(100, 100);
    zoomed.dc.SetViewportExt(200, 200);
    const CSize at200 = zoomed.dc.GetTextExtent(texts[1]);
    // The device font has 26 pixels here, and its width is divided by two again. Glyph widths need
    // not double exactly, so a tenth plus one unit is allowed.
    EXPECT_NEAR(at200.cx, first[1].cx, first[1].cx / 10 + 1);
    // Window and viewport extents are equal again, so the scale is one to one and the measure must
    // match exactly, without tolerance.
    zoomed.dc.SetViewportExt(100, 100);
    EXPECT_EQ(zoomed.dc.GetTextExtent(texts[1]), first[1]) << "back at 100 %";
    // no font of the program's own selected: the fallback font, measured alike every time
    ImageDC plain(10, 10);
    const CSize fallback = plain.dc.GetTextExtent(texts[0]);
    EXPECT_GT(fallback.cx, 0);
    EXPECT_EQ(plain.dc.GetTextExtent(texts[0]), fallback);
    plain.dc.SelectObject(&large.font);
    // The font moved to another DC, and the measure goes with the font rather than with the DC
    // that used it first.
    EXPECT_EQ(plain.dc.GetTextExtent(texts[0]), large.dc.GetTextExtent(texts[0]));
}

TEST(Text, HeightsAndFallbackFaces)
{
    struct Case {
        // The sign selects the meaning: negative is the character height without internal leading,
        // positive the height of the whole cell.
        LONG height;
        const char16_t* face;
        // It decides the replacement when the face is missing or empty: roman gives the serif
        // face, modern or fixed pitch the monospaced one, swiss the sans face.
        BYTE pitchAndFamily;
        const char16_t* realised;
    } cases[] = {
        {-20, u"DejaVu Sans", 0, u"DejaVu Sans"},
        {20, u"DejaVu Sans", 0, u"DejaVu Sans"}, // cell height: ascent + descent = 20
        {-12, u"No Such Face", FF_ROMAN, u"DejaVu Serif"},
        {-12, u"No Such Face", FF_MODERN, u"DejaVu Sans Mono"},
        {-12, u"", FIXED_PITCH, u"DejaVu Sans Mono"},
        {-12, u"No Such Face", FF_SWISS, u"DejaVu Sans"},
    };
    for (const Case& c : cases) {
        ImageDC t(10, 10);
        LOGFONT lf{};
        lf.lfHeight = c.height;
        lf.lfPitchAndFamily = c.pitchAndFamily;
        // The loop stops before the terminating zero; the zeroed LOGFONT supplies it.
        for (int i = 0; c.face[i] != 0; ++i)
            lf.lfFaceName[i] = c.face[i];
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = t.dc.SelectObject(&font);
        TEXTMETRIC tm{};
        t.dc.GetTextMetrics(&tm);
        CString face;
        t.dc.GetTextFace(face);
        EXPECT_EQ(face, CString(c.realised)) << c.height;
        // A cell height may miss the request by one pixel, while a character height has to be met
        // exactly: -12 must give height minus leading = 12.
        if (c.height > 0) {
            EXPECT_NEAR(tm.tmHeight, c.height, 1);
        } else {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
        }
        // The font was declared after the DC and is destroyed first, so it has to be deselected
        // here.
        t.dc.SelectObject(old);
    }
}

TEST(Text, ExtentInLogicalUnitsFollowsTheZoom)
{
    FontDC plain(-12);
    const CSize at100 = plain.dc.GetTextExtent(CString(u"Diagram label"));
    FontDC zoomed(-12);
    zoomed.dc.SetMapMode(MM_ANISOTROPIC);
    zoomed.dc.SetWindowExt(100, 100);
    zoomed.dc.SetViewportExt(200, 200);
    const CSize at200 = zoomed.dc.GetTextExtent(CString(u"Diagram label"));
    // The text is measured with a device font of 24 pixels and converted back to logical units, so
    // the result is near the plain measure but need not equal it. Layout code must not count on
    // identical extents across zoom levels.
    EXPECT_NEAR(at200.cx, at100.cx, at100.cx / 10 + 1);
    EXPECT_NEAR(at200.cy, at100.cy, 1);
}

TEST(Text, DrawTextMeasuresAndWraps)
{
    FontDC t;
    const CString line(u"one two three four");
    CRect calc(0, 0, 1000, 0);
    // DT_CALCRECT draws nothing: it sets the rectangle to the measured size and returns the text
    // height. The 1000 units of width are only a generous limit to start from.
    const int h = t.dc.DrawText(line, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.Width(), t.dc.GetTextExtent(line).cx);
    EXPECT_EQ(h, t.dc.GetTextExtent(line).cy);
    // Wrapped into a rectangle that holds about two words per line.
    const int twoWords = t.dc.GetTextExtent(CString(u"three four")).cx;
    CRect wrap(0, 0, twoWords, 0);
    const int wrapped = t.dc.DrawText(line, &wrap, DT_CALCRECT | DT_WORDBREAK);
    // "three four" fits the width exactly, so the line breaks after "two" and the text takes two
    // lines, twice the single-line height.
    EXPECT_EQ(wrapped, 2 * h);
    EXPECT_LE(wrap.Width(), twoWords);
    // Prefix characters are not measured; "&&" is one ampersand.
    CRect prefixed(0, 0, 1000, 0);
    // DT_NOPREFIX is not given here, so the & before S only marks the mnemonic and adds no width.
    t.dc.DrawText(CString(u"&Save && close"), &prefixed, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(prefixed.Width(), t.dc.GetTextExtent(CString(u"Save & close")).cx);
}

TEST(Text, TextIgnoresTheDrawingModeAndOpaqueFillsItsBox)
{
    FontDC t;
    // If text obeyed this mode, black XORed onto the white ground would leave it white, and the
    // black pixels counted below would be missing.
    t.dc.SetROP2(R2_XORPEN);
    t.dc.SetTextColor(RGB(0, 0, 0));
    t.dc.SetBkColor(RGB(255, 0, 0));
    t.dc.SetBkMode(OPAQUE);
    t.dc.TextOut(10, 10, CString(u"W"));
    const CSize ext = t.dc.GetTextExtent(CString(u"W"));
    int black = 0, red = 0;
    for (int y = 10; y < 10 + ext.cy; ++y)
        for (int x = 10; x < 10 + ext.cx; ++x) {
            const QRgb v = t.At(x, y);
            // Each comparison adds 1 or 0. Only the pure text colour and the pure background
            // colour count; a pixel of a mixed colour adds to neither.
            black += v == 0;
            red += v == 0xFF0000;
        }
    EXPECT_GT(black, 0);
    EXPECT_GT(red, 0);
    // A column just past the measured width is still white, so the opaque box is no wider than the
    // extent.
    EXPECT_EQ(t.At(10 + ext.cx + 1, 10), 0xFFFFFFu);
}

TEST(Text, AlignmentAndCurrentPosition)
{
    FontDC t;
    const CSize ext = t.dc.GetTextExtent(CString(u"abc"));
    t.dc.SetTextAlign(TA_UPDATECP);
    t.dc.MoveTo(5, 5);
    // With TA_UPDATECP the coordinates passed are ignored: the text starts at the current position
    // (5, 5), which then moves right by the width of the text.
    t.dc.TextOut(0, 0, CString(u"abc"));
    EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(5 + ext.cx, 5));
    // This replaces the whole alignment, so TA_UPDATECP is off again and the coordinates of the
    // next call count.
    t.dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    t.dc.SetBkMode(OPAQUE);
    t.dc.SetBkColor(RGB(0, 255, 0));
    t.dc.TextOut(100, 40, CString(u"abc"));
    // The box covers x from 100 - width up to but not including 100, and y likewise up to 40. So
    // (99, 39) is its last pixel, and the pixels at 100 and at 40 lie outside.
    EXPECT_EQ(t.At(99, 39), 0x00FF00u) << "the box ends left of and above the reference point";
    EXPECT_EQ(t.At(100, 39), 0xFFFFFFu);
    EXPECT_EQ(t.At(99, 40), 0xFFFFFFu);
}

TEST(Text, TransparentTextIsPlacedByItsAlignmentAndMarkedDirtyWhereItDraws)
{
    // Transparent text in every alignment: its ink lies where its measured width puts it, and
    // the dirty rectangle covers the ink.
    struct Case {
        UINT align;
        int left; // the ink's expected left edge, relative to the reference x, in widths
    } cases[] = {{TA_LEFT, 0}, {TA_CENTER, -1}, {TA_RIGHT, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << c.align);
        FontDC t;
        const CSize ext = t.dc.GetTextExtent(CString(u"WWW"));
        t.dc.SetTextAlign(c.align);
        t.dc.SetBkMode(TRANSPARENT);
        t.dc.SetTextColor(RGB(0, 0, 0));
        // Taking the dirty rectangle also resets it, so what is taken after the text call belongs
        // to that call alone.
        t.dc.TakeDirtyRect();
        const int x = 100;
        t.dc.TextOut(x, 10, CString(u"WWW"));
        const CRect dirty = t.dc.TakeDirtyRect();
        // It starts as a null rectangle, which a union ignores, so it grows from the first ink
        // pixel found. The ground is white, and any other colour counts as ink.
        QRect ink;
        const QImage& img = t.Pixels();
        for (int py = 0; py < img.height(); ++py)
            for (int px = 0; px < img.width(); ++px)
                if ((img.pixel(px, py) & 0xFFFFFF) != 0xFFFFFF)
                    ink |= QRect(px, py, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // `left` is applied in half widths: 0 starts the text at x, -1 moves it left by half the
        // width for centring, and -2 by the full width for right alignment.
        const int expectedLeft = x + c.left * ext.cx / 2;
        // One pixel of slack on either side allows for glyphs that reach slightly over their
        // measured width.
        EXPECT_GE(ink.left(), expectedLeft - 1);
        EXPECT_LE(ink.right(), expectedLeft + ext.cx + 1);
        EXPECT_TRUE(dirty.PtInRect(CPoint(ink.left(), ink.top())));
        // QRect::right() and bottom() name the last ink pixel, while PtInRect excludes the right
        // and bottom edges, so the dirty rectangle must reach at least one pixel further.
        EXPECT_TRUE(dirty.PtInRect(CPoint(ink.right(), ink.bottom())));
    }
}

namespace {
// The bounding box of the pixels in the background colour of an opaque text call.
QRect BoxOf(const QImage& img, QRgb colour)
{
    // It stays null if no pixel has the colour. Only exact matches count, so letters drawn over
    // the background are not part of the box, except where they lie between matching pixels.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST(Text, DrawTextPlacesTheLineByItsFormat)
{
    // A separate DC supplies the text size before the table is built, since the expected positions
    // depend on it. The drawing DCs use the same default font, so the size holds for them too.
    FontDC probe;
    const CSize ext = probe.dc.GetTextExtent(CString(u"Label"));
    const CRect r(10, 5, 150, 45);
    struct Case {
        const char* name;
        UINT format;
        int left, top;
    } cases[] = {
        {"left top", DT_LEFT | DT_TOP | DT_SINGLELINE, r.left, r.top},
        {"centre", DT_CENTER | DT_SINGLELINE, r.left + (r.Width() - ext.cx) / 2, r.top},
        {"right", DT_RIGHT | DT_SINGLELINE, r.right - ext.cx, r.top},
        {"vertical centre", DT_VCENTER | DT_SINGLELINE, r.left, r.top + (r.Height() - ext.cy) / 2},
        {"bottom", DT_BOTTOM | DT_SINGLELINE, r.left, r.bottom - ext.cy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontDC t;
        t.dc.SetBkMode(OPAQUE);
        t.dc.SetBkColor(RGB(0, 255, 0));
        // DrawText takes the rectangle by pointer, so each case works on a copy and `r` stays as
        // the table used it.
        CRect rect = r;
        t.dc.DrawText(CString(u"Label"), &rect, c.format);
        const QRect box = BoxOf(t.Pixels(), 0x00FF00);
        EXPECT_EQ(box.left(), c.left);
        EXPECT_EQ(box.top(), c.top);
        // The width has only an upper bound, as letters could cover the last background column.
        // The height must match exactly.
        EXPECT_LE(box.width(), ext.cx);
        EXPECT_EQ(box.height(), ext.cy);
    }
}

TEST(Text, EllipsisAndClippingKeepTextInsideItsRectangle)
{
    FontDC t;
    t.dc.SetBkMode(OPAQUE);
    t.dc.SetBkColor(RGB(0, 255, 0));
    CRect r(10, 5, 60, 30);
    CRect calc = r;
    t.dc.DrawText(CString(u"A rather long label for a box"), &calc, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(calc.Width(), r.Width());
    t.dc.DrawText(CString(u"A rather long label for a box"), &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // QRect::right() is the last column of the box, whereas r.right is the first one outside,
    // hence the - 1.
    EXPECT_LE(BoxOf(t.Pixels(), 0x00FF00).right(), r.right - 1);
    // ExtTextOut: ETO_OPAQUE fills the rectangle even in transparent mode; ETO_CLIPPED cuts.
    FontDC e;
    e.dc.SetBkMode(TRANSPARENT);
    e.dc.SetBkColor(RGB(0, 0, 255));
    e.dc.SetTextColor(RGB(255, 0, 0));
    const RECT clip{20, 10, 30, 40};
    // The text starts at x = 5, left of the rectangle, and runs beyond it on the right. In
    // transparent mode the blue can only come from ETO_OPAQUE, and the red and blue pixels
    // together must fill exactly the 10 x 30 pixels of the rectangle.
    e.dc.ExtTextOut(5, 10, ETO_OPAQUE | ETO_CLIPPED, &clip, CString(u"WWWWWWWW"), nullptr);
    EXPECT_EQ(BoxOf(e.Pixels(), 0x0000FF) | BoxOf(e.Pixels(), 0xFF0000), QRect(20, 10, 10, 30));
}

TEST(Text, PointFontsAndStockFonts)
{
    ImageDC t(8, 8);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, u"DejaVu Sans", &t.dc)); // 8 pt at 96 dpi
    LOGFONT lf{};
    ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof lf));
    // The size is given in tenths of a point: 8 * 96 / 72 = 10.67, rounded to 11, and stored
    // negative as a character height.
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(QString::fromUtf16(lf.lfFaceName), QStringLiteral("DejaVu Sans"));
    LOGFONT gui{};
    CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&gui);
    EXPECT_EQ(gui.lfHeight, lf.lfHeight) << "the GUI font is DejaVu Sans 8 pt";
    t.dc.SelectStockObject(SYSTEM_FONT);
    TEXTMETRIC tm{};
    t.dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    // FromHandle made a temporary wrapper for the stock font; this drops it so that it does not
    // pass into the next test.
    CGdiObject::DeleteTempMap();
}
