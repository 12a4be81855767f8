// Output devices: metafiles, printers (to PDF), the recording DC; image lists and font
// enumeration.

#include "GdiTestSupport.h"

#include <platform/gdi/FontEnum.h>
#include <platform/gdi/ImageList.h>
#include <platform/gdi/MetaFileDC.h>
#include <platform/gdi/Printing.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>
#include <platform/test/RecordingDC.h>

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using gditest::ImageDC;

TEST(MetaFiles, RecordAndPlayIntoARectangle)
{
    CMetaFileDC meta;
    const RECT frame{0, 0, 2540, 2540}; // one inch: 96 pixels at the screen's resolution
    ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    EXPECT_EQ(meta.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
    CBrush red(RGB(255, 0, 0));
    meta.SelectObject(&red);
    meta.SelectStockObject(NULL_PEN);
    // Without a pen the last column and row are left out, so 47 x 96 of the 96 x 96 frame pixels
    // are painted. That is why the bottom is given as 97.
    meta.Rectangle(0, 0, 48, 97); // the left half
    // Selecting a stock brush releases `red` from the DC before the recording is closed and the
    // brush destroyed.
    meta.SelectStockObject(WHITE_BRUSH);
    HENHMETAFILE h = meta.CloseEnhanced();
    ASSERT_NE(h, nullptr);

    ImageDC t(40, 40, 0xFF00FF00);
    const RECT target{0, 0, 40, 40};
    // The frame, not the painted area, is fitted to the target: 47 of 96 pixels shrink to about 20
    // of 40, so x = 5 is red and x = 35 is outside the shape.
    ASSERT_TRUE(t.dc.PlayMetaFile(h, &target));
    EXPECT_EQ(t.At(5, 20), 0xFF0000u);
    EXPECT_EQ(t.At(35, 20), 0x00FF00u) << "the right half of the frame stays empty";
    EXPECT_TRUE(DeleteEnhMetaFile(h));
    // The first call ended the handle's life, and a second delete is reported as a failure.
    EXPECT_FALSE(DeleteEnhMetaFile(h));
}

namespace {

// Framed and filled rectangles of several pens and brushes; at the recorded size also labels, in
// colours both equal to and different from the frame's, and a rectangle without a pen (its
// one pixel less is a device pixel, so it does not scale with a played picture).
void DrawBoxes(CDC& dc, bool atRecordedSize)
{
    // The pens cover three cases: one pixel, a wide pen, and one that keeps its frame inside the
    // rectangle.
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0)), wide(PS_SOLID, 3, RGB(200, 0, 0)), two(PS_INSIDEFRAME, 2, RGB(0, 90, 0));
    CBrush yellow(RGB(255, 255, 225)), blue(RGB(40, 40, 220)), grey(RGB(128, 128, 128));
    CFont font;
    font.CreatePointFont(80, u"DejaVu Sans", &dc);
    CPen* oldPen = dc.SelectObject(&thin);
    CBrush* oldBrush = dc.SelectObject(&yellow);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < 6; ++i) {
        // Six boxes stand in a grid of three columns and two rows, each a little narrower and
        // taller than the one before. For i = 4: left 4 + 70 = 74, top 4 + 40 = 44, right 74 + 60
        // - 4 = 130, bottom 44 + 30 + 4 = 78.
        RECT r{4 + (i % 3) * 70, 4 + (i / 3) * 40, 4 + (i % 3) * 70 + 60 - i, 4 + (i / 3) * 40 + 30 + i};
        dc.Rectangle(&r);
        if (atRecordedSize) {
            dc.SetTextColor(i % 2 ? RGB(0, 0, 255) : RGB(0, 0, 0));
            dc.DrawText(CString(u"Box"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    dc.SelectObject(&wide);
    dc.SelectObject(&blue);
    dc.Rectangle(10, 90, 60, 130);
    // The same wide pen is used without a fill, so the inside of this box must keep the ground
    // colour.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(70, 90, 120, 130);
    dc.SelectObject(&two);
    dc.Rectangle(130, 90, 180, 131);
    dc.SelectObject(&grey);
    dc.SelectObject(&thin);
    dc.Rectangle(10, 140, 12, 150); // all frame: narrower than two pen widths
    if (atRecordedSize) {
        dc.SelectStockObject(NULL_PEN);
        dc.Rectangle(190, 90, 210, 130);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 200, 200));
        dc.TextOut(30, 140, CString(u"opaque"));
    }
    // The old objects go back before the local pens, brushes and font are destroyed on return; the
    // caller still uses the DC afterwards.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldFont);
}

} // namespace

// What a picture records plays back as the same pixels as drawing directly, at the recorded size
// and (shapes alone, whose pens scale with them) at twice the size.
TEST(MetaFiles, APlayedPictureShowsThePixelsOfDirectDrawing)
{
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const bool labels = scale == 1; // a font realised at twice the size is hinted anew, too
        QPicture picture;
        {
            CDC dc;
            ASSERT_TRUE(dc.CreatePaintDeviceDC(&picture, DT_METAFILE, 96, 96));
            DrawBoxes(dc, labels);
            // The recording has to be finished before the picture is played below.
            dc.DeleteDC();
        }
        QImage played(220 * scale, 160 * scale, QImage::Format_RGB32);
        played.fill(0xFFFFFFFF);
        {
            QPainter p(&played);
            p.scale(scale, scale);
            picture.play(&p);
        }
        ImageDC direct(220 * scale, 160 * scale);
        // Here the mapping mode does the scaling, while the played picture is scaled by its
        // painter. The test requires both ways to end in the same pixels.
        direct.dc.SetMapMode(MM_ANISOTROPIC);
        direct.dc.SetWindowExt(1, 1);
        direct.dc.SetViewportExt(scale, scale);
        DrawBoxes(direct.dc, labels);
        const QImage& want = direct.Pixels();
        // The count goes up only for pixels that differ, and the first such position is kept for
        // the message. Reporting one total avoids thousands of separate failures.
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if ((want.pixel(x, y) & 0xFFFFFF) != (played.pixel(x, y) & 0xFFFFFF) && differing++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
        // the boxes were drawn at all
        EXPECT_EQ(played.pixel(4 * scale, 4 * scale) & 0xFFFFFF, 0x000000u);
        // RGB(255, 255, 225) of the first box, whose inside covers (30, 8). Spot checks like this
        // are needed because two blank images would compare as equal.
        EXPECT_EQ(played.pixel(30 * scale, 8 * scale) & 0xFFFFFF, 0xFFFFE1u);
        // At scale 1 the frame must still cover (12, 92), and the fill must begin at (13, 93),
        // which fits three pen pixels counted inward from the corner (10, 90).
        EXPECT_EQ(played.pixel(12 * scale, 92 * scale) & 0xFFFFFF, 0xC80000u) << "inside the wide frame";
        EXPECT_EQ(played.pixel(13 * scale, 93 * scale) & 0xFFFFFF, 0x2828DCu) << "inside it, the fill";
    }
}

// Shapes recorded one after another each play with their own pen, brush and text colour: what
// one shape set on the recording painter never shows in the next.
TEST(MetaFiles, EachShapePlaysWithItsOwnPenBrushAndTextColour)
{
    CMetaFileDC meta;
    ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush yellow(RGB(255, 255, 0)), red(RGB(255, 0, 0));
    meta.SelectObject(&black);
    meta.SelectObject(&yellow);
    meta.Rectangle(2, 2, 12, 10);
    meta.SelectObject(&red);
    meta.Rectangle(14, 2, 24, 10);
    // FillSolidRect paints in a colour of its own without a brush being selected. The yellow
    // rectangle after it shows whether that colour leaks into the next shape.
    meta.FillSolidRect(26, 2, 4, 4, RGB(0, 255, 0));
    meta.SelectObject(&yellow);
    meta.Rectangle(32, 2, 40, 10); // the same brush again after other fills
    const POINT curve[4] = {{2, 20}, {12, 14}, {22, 26}, {38, 20}};
    meta.PolyBezier(curve, 4);
    meta.SetTextColor(RGB(0, 0, 255));
    meta.SetBkMode(TRANSPARENT);
    RECT text{2, 28, 40, 48};
    meta.DrawText(u"WW", &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // Stock objects take the place of the local pen and brush, so that these are no longer
    // selected when they are destroyed.
    meta.SelectStockObject(BLACK_PEN);
    meta.SelectStockObject(WHITE_BRUSH);
    HENHMETAFILE h = meta.CloseEnhanced();
    ASSERT_NE(h, nullptr);

    ImageDC t(44, 50, 0xFFFFFFFF);
    // Without a target rectangle the picture plays at its recorded size, so the coordinates used
    // for recording can be read back directly.
    ASSERT_TRUE(PlayEnhMetaFile(t.dc, h, nullptr));
    struct Pixel {
        int x, y;
        uint32_t colour;
        const char* what;
    } const pixels[] = {
        {2, 5, 0x000000u, "left edge"},       {11, 5, 0x000000u, "right edge"},   {6, 2, 0x000000u, "top edge"},
        {6, 9, 0x000000u, "bottom edge"},     {6, 6, 0xFFFF00u, "inside"},        {1, 5, 0xFFFFFFu, "left of it"},
        {12, 5, 0xFFFFFFu, "right of it"},    {18, 6, 0xFF0000u, "the red one"},  {14, 5, 0x000000u, "its edge"},
        {27, 3, 0x00FF00u, "the solid fill"}, {36, 6, 0xFFFF00u, "yellow again"}, {32, 6, 0x000000u, "its edge"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(t.At(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    // The rectangles end at row 9 and the text starts at row 28, so black pixels in rows 11 to 27
    // can only belong to the curve.
    int curveDark = 0, textBlue = 0;
    for (int y = 11; y < 28; ++y)
        for (int x = 0; x < 44; ++x)
            curveDark += t.At(x, y) == 0x000000u;
    for (int y = 28; y < 50; ++y)
        for (int x = 0; x < 44; ++x) {
            const uint32_t c = t.At(x, y);
            // A pixel counts as blue when blue is above half and red and green are below it, so
            // that softened letter edges count too.
            textBlue += (c & 0xFF) > 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80;
        }
    EXPECT_GT(curveDark, 20) << "the curve is stroked in the pen's colour, not filled";
    EXPECT_GT(textBlue, 5) << "the text in the text colour";
    DeleteEnhMetaFile(h);
}

TEST(MetaFiles, ClippingDoesNotDependOnWhatWasDrawnBefore)
{
    CMetaFileDC meta;
    ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    // Something is drawn before the clip is set, because the clip has to take effect on a
    // recording that is already under way.
    meta.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 0));
    meta.IntersectClipRect(0, 0, 30, 30);
    CRect box;
    meta.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 30, 30));
    // The block lies wholly inside the clip, so it must appear in full; a clip in the wrong place
    // would leave the ground black at (15, 15).
    meta.FillSolidRect(10, 10, 10, 10, RGB(0, 0, 255));
    HENHMETAFILE h = meta.CloseEnhanced();
    ImageDC t(30, 30, 0xFF000000);
    PlayEnhMetaFile(t.dc, h, nullptr);
    EXPECT_EQ(t.At(15, 15), 0x0000FFu);
    DeleteEnhMetaFile(h);
}

TEST(MetaFiles, RasterOpsDrawAsCopyOnVectorDevices)
{
    CMetaFileDC meta;
    ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    CPen white(PS_SOLID, 0, RGB(255, 255, 255));
    meta.SelectObject(&white);
    // A recording has no destination pixels to combine with, so the pen's own colour is what must
    // be recorded under this mode.
    meta.SetROP2(R2_XORPEN);
    meta.MoveTo(0, 2);
    meta.LineTo(10, 2);
    // Takes the local pen out of the DC before it goes out of scope.
    meta.SelectStockObject(BLACK_PEN);
    HENHMETAFILE h = meta.CloseEnhanced();
    ImageDC t(12, 5, 0xFF00FF00);
    ASSERT_TRUE(PlayEnhMetaFile(t.dc, h, nullptr));
    EXPECT_EQ(t.At(4, 2), 0xFFFFFFu) << "copied, not XORed (that would give magenta)";
    DeleteEnhMetaFile(h);
}

TEST(MetaFiles, HeaderFrameAndBytesRoundTrip)
{
    CMetaFileDC meta;
    const RECT frame{0, 0, 5080, 2540};
    ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    // The frame is two inches by one, 192 x 96 pixels at 96 dpi, so the blue covers all of it and
    // any pixel read after playback must be blue.
    meta.FillSolidRect(0, 0, 192, 96, RGB(0, 0, 255));
    HENHMETAFILE h = meta.CloseEnhanced();
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(h, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.rclFrame.right, 5080);
    EXPECT_EQ(header.rclFrame.bottom, 2540);
    EXPECT_EQ(header.dSignature, static_cast<DWORD>(ENHMETA_SIGNATURE));

    // The first call, without a buffer, only asks for the size; the second fills a buffer of
    // exactly that size and must report the same number.
    const UINT size = GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> bytes(size);
    ASSERT_EQ(GetWinMetaFileBits(h, size, bytes.data(), MM_ANISOTROPIC, nullptr), size);
    METAFILEPICT pict{MM_ANISOTROPIC, 5080, 2540, nullptr};
    HMETAFILE copy = SetWinMetaFileBits(size, bytes.data(), nullptr, &pict);
    ASSERT_NE(copy, nullptr);
    ImageDC t(10, 10, 0xFF000000);
    // The copy plays without a target rectangle, and the picture is still large enough to cover
    // pixel (5, 5).
    ASSERT_TRUE(t.dc.PlayMetaFile(copy));
    EXPECT_EQ(t.At(5, 5), 0x0000FFu);
    EXPECT_TRUE(DeleteMetaFile(copy));
    DeleteEnhMetaFile(h);

    // Bytes that are not a metafile of ours are refused: foreign, truncated, lying lengths.
    std::vector<BYTE> foreign(bytes);
    foreign[0] = 'X';
    EXPECT_EQ(SetWinMetaFileBits(size, foreign.data(), nullptr, &pict), nullptr);
    EXPECT_EQ(SetEnhMetaFileBits(20, bytes.data()), nullptr);
    std::vector<BYTE> lying(bytes);
    lying[4] = 0xFF;
    lying[5] = 0xFF;
    lying[6] = 0xFF;
    EXPECT_EQ(SetEnhMetaFileBits(size, lying.data()), nullptr);
    // Well-formed bytes this process did not write (here: another frame) are refused too: the
    // picture inside is not safe to read from outside.
    std::vector<BYTE> other(bytes);
    // A single flipped bit leaves the length as it was, yet the bytes must be refused.
    other[8] ^= 0x01;
    EXPECT_EQ(SetEnhMetaFileBits(size, other.data()), nullptr);
    // The unchanged bytes are read last, which shows that the earlier refusals did not come from
    // the bytes being unusable in general.
    HENHMETAFILE again = SetEnhMetaFileBits(size, bytes.data());
    EXPECT_NE(again, nullptr) << "the bytes it wrote still read back";
    DeleteEnhMetaFile(again);
}

TEST(Printing, PagesGoToThePrinterAsAPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    // The file name is captured by value, since the factory is stored and called later, outside
    // this expression. It is cleared again once the printer exists, so that other tests do not
    // print into this file.
    platform::SetPrinterFactory([file] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(file);
        return p;
    });
    std::unique_ptr<QPrinter> printer = platform::CreatePrinter();
    platform::SetPrinterFactory(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(printer.get()));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), printer->resolution());
    // More than five inches of printable width, expressed in the printer's own resolution, so the
    // check holds at any dpi.
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(LOGPIXELSX) * 5);
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES));
    // A page can only be started between the start and the end of a document; PrintPages below
    // takes care of that order.
    EXPECT_EQ(dc.StartPage(), -1) << "no page outside a document";
    std::vector<int> pages;
    // The callback draws one page and returns whether to go on. Pages 1 and 2 return true and page
    // 3 false, so printing stops there although the range goes to 5, and the page whose callback
    // returned false still counts.
    const int printed = platform::PrintPages(dc, u"Diagram", 1, 5, [&](CDC& page, int n) {
        pages.push_back(n);
        page.Rectangle(100, 100, 1000, 600);
        page.TextOut(120, 120, CString(u"page"));
        return n < 3;
    });
    EXPECT_EQ(printed, 3);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
    // The order matters: the DC lets go of the printer, then the printer is destroyed, which
    // completes the file, and only then is the file read.
    dc.DeleteDC();
    printer.reset();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(pdf.readAll());
    // The [^s] keeps the /Pages tree node out of the count, so only single page objects are
    // counted.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
}

TEST(Printing, AnExceptionWhileDrawingAbortsTheDocument)
{
    // The recording DC poses as a printer, so the sequence of document calls can be checked
    // without printing anything.
    platform::test::CRecordingDC dc(DT_RASPRINTER, 600, 600);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_THROW(platform::PrintPages(dc, u"Doc", 1, 2, [](CDC&, int) -> bool { throw std::runtime_error("x"); }),
                 std::runtime_error);
    // After the exception the document is aborted, with neither the page nor the document ended
    // normally, and the exception still reaches the caller.
    EXPECT_EQ(dc.Ops(), (std::vector<std::string>{"StartDoc", "StartPage", "AbortDoc"}));
}

TEST(RecordingDC, RecordsLogicalAndDeviceArgumentsWithTheState)
{
    platform::test::CRecordingDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    // The scale is 2, so each device coordinate below is twice the logical one: (20, 10) is
    // recorded as (40, 20).
    dc.SetViewportExt(2, 2);
    CPen pen(PS_DOT, 0, RGB(1, 2, 3));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_NOTXORPEN);
    const POINT pts[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
    dc.PolyBezier(pts, 4);
    EXPECT_TRUE(dc.Has("PolyBezier", {{0, 0}, {20, 0}, {20, 20}, {40, 20}}, R2_NOTXORPEN));
    // The drawing mode is part of the match: the same points under another mode are not found.
    EXPECT_FALSE(dc.Has("PolyBezier", {{0, 0}, {20, 0}, {20, 20}, {40, 20}}, R2_COPYPEN));
    EXPECT_TRUE(dc.HasLogical("PolyBezier", {{0, 0}, {10, 0}, {10, 10}, {20, 10}}));
    const auto* call = dc.FindFirst("PolyBezier");
    ASSERT_NE(call, nullptr);
    // The pen is stored with the call as it was at that moment, so selecting another one later
    // does not change the record.
    EXPECT_EQ(call->pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(call->pen.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(call->mapMode, MM_ANISOTROPIC);
    EXPECT_FALSE(call->clipped);

    dc.SetROP2(R2_COPYPEN);
    dc.IntersectClipRect(0, 0, 50, 50);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(5, 5, CString(u"label"));
    // TextOut is recorded under the name of ExtTextOut, so that is the name to search for.
    const auto* text = dc.FindFirst("ExtTextOut");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, CString(u"label"));
    EXPECT_EQ(text->textColor, RGB(9, 9, 9));
    EXPECT_EQ(text->bkMode, TRANSPARENT);
    EXPECT_TRUE(text->clipped);
    // The clip was set to 50 logical units and is kept in device pixels: 50 * 2 = 100.
    EXPECT_EQ(text->clipBox.right, 100);
    // Calls that only change state, such as selecting the pen or setting the clip, are not in the
    // list; it names the two drawing calls in order.
    EXPECT_EQ(dc.Ops(), (std::vector<std::string>{"PolyBezier", "ExtTextOut"}));
    // The pen was declared after the DC and is destroyed first, so it must not stay selected.
    dc.SelectStockObject(BLACK_PEN);
}

TEST(RecordingDC, CanAlsoDraw)
{
    // Given a size, the DC also paints into an image of that size while it records.
    platform::test::CRecordingDC dc(QSize(20, 20));
    dc.FillSolidRect(2, 2, 5, 5, RGB(255, 0, 0));
    EXPECT_EQ(dc.Count("FillSolidRect"), 1);
    EXPECT_EQ(dc.Image().pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
}

TEST(ImageLists, MaskColourStripsAndDrawingStyles)
{
    CImageList list;
    ASSERT_TRUE(list.Create(4, 2, ILC_COLOR32 | ILC_MASK, 0, 4));
    // The strip is 8 pixels wide and the list holds images 4 wide, so it is cut into two images.
    // (1, 1) belongs to image 0, and (5, 0) is pixel (1, 0) of image 1.
    QImage strip(8, 2, QImage::Format_RGB32);
    strip.fill(0xFFFF00FF); // magenta: the mask colour
    strip.setPixel(1, 1, 0xFF00FF00);
    strip.setPixel(5, 0, 0xFFFFFFFF);
    CBitmap bm;
    bm.Attach(platform::CreateBitmapFromImage(strip));
    // Add returns the index of the first image it appended, not how many there were.
    EXPECT_EQ(list.Add(&bm, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);

    ImageDC t(10, 4, 0xFF808080);
    ASSERT_TRUE(list.Draw(&t.dc, 0, POINT{2, 1}, ILD_TRANSPARENT));
    // Pixel (1, 1) of image 0 drawn at (2, 1) lands on (3, 2).
    EXPECT_EQ(t.At(3, 2), 0x00FF00u);
    EXPECT_EQ(t.At(2, 1), 0x808080u) << "mask colour is transparent";
    ASSERT_TRUE(list.Draw(&t.dc, 1, POINT{6, 0}, ILD_SELECTED));
    const QRgb blended = t.At(7, 0); // white mixed half with the highlight RGB(0, 0, 128)
    // Halfway between 255 and 0 is 127.5, and between 255 and 128 it is 191.5, so either rounding
    // is accepted.
    EXPECT_NEAR(qRed(blended), 128, 1);
    EXPECT_NEAR(qBlue(blended), 192, 1);
    // The list holds images 0 and 1, so index 2 is refused instead of drawn.
    EXPECT_FALSE(list.Draw(&t.dc, 2, POINT{0, 0}, ILD_NORMAL));

    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 1);
    // After the removal the remaining image has moved to index 0, so the icon is appended at index
    // 1.
    EXPECT_EQ(list.Add(LoadIcon(nullptr, MAKEINTRESOURCE(9005))), 1);
    CImageList fromResource;
    ASSERT_TRUE(fromResource.Create(9002, 4, 0, CLR_NONE));
    // The bitmap is 8 pixels wide and is cut into images of 4, which gives two. The second one is
    // the right half of the artwork, whose pixels are blue.
    EXPECT_EQ(fromResource.GetImageCount(), 2);
    EXPECT_EQ(platform::ImageListImage(fromResource, 1).pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
}

namespace {
// Gathers what an enumeration reports. A pointer to it travels through the callback's LPARAM, so
// it has to outlive the enumeration call.
struct Seen {
    std::set<QString> faces;
    std::set<std::pair<QString, int>> charsets;
    int calls = 0;
    // The call count starts at 1 when it is compared, so -1 matches no call and the enumeration
    // runs to its end.
    int stopAfter = -1;
    // -1 means that the monospaced face was not reported, which no real pitch and family byte can
    // be mistaken for.
    int monoPitch = -1;
    DWORD dejaVuType = 0;
    std::set<QString> styles;
};

int CALLBACK Collect(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM lParam)
{
    auto* seen = reinterpret_cast<Seen*>(lParam);
    // The LOGFONT is the first member of the larger ENUMLOGFONTEX that the enumeration passes, so
    // the cast gives access to the style name behind it.
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEX*>(lf);
    const QString face = QString::fromUtf16(lf->lfFaceName);
    seen->faces.insert(face);
    seen->charsets.insert({face, lf->lfCharSet});
    seen->styles.insert(QString::fromUtf16(elf->elfStyle));
    if (face == u"DejaVu Sans")
        seen->dejaVuType = type;
    if (face == u"DejaVu Sans Mono")
        seen->monoPitch = lf->lfPitchAndFamily;
    ++seen->calls;
    // Returning 0 stops the enumeration, anything else continues it. With stopAfter = 1 the first
    // call already returns 0.
    return seen->calls == seen->stopAfter ? 0 : 1;
}
} // namespace

TEST(FontEnumeration, FamiliesAndTheirCharacterSets)
{
    ImageDC t(4, 4);
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    Seen all;
    // The function returns the last value of the callback, so 1 means that it was not stopped.
    EXPECT_EQ(EnumFontFamiliesEx(t.dc, &lf, Collect, reinterpret_cast<LPARAM>(&all), 0), 1);
    EXPECT_TRUE(all.faces.count(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(all.charsets.count({QStringLiteral("DejaVu Sans"), ANSI_CHARSET}));
    EXPECT_EQ(all.dejaVuType, static_cast<DWORD>(TRUETYPE_FONTTYPE));
    EXPECT_EQ(all.monoPitch, FIXED_PITCH | FF_MODERN);

    // A zeroed LOGFONT enumerates every character set too.
    Seen zeroed;
    // ANSI_CHARSET has the value 0, so a cleared structure looks like a request for that set
    // alone. The comparison below pins the broader reading.
    lf = LOGFONT{};
    EnumFontFamiliesEx(t.dc, &lf, Collect, reinterpret_cast<LPARAM>(&zeroed), 0);
    EXPECT_EQ(zeroed.charsets, all.charsets);

    Seen one;
    const char16_t face[] = u"DejaVu Serif";
    // The structure was cleared above, so the face name is the only restriction, and no other
    // family may be reported.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    EnumFontFamiliesEx(t.dc, &lf, Collect, reinterpret_cast<LPARAM>(&one), 0);
    EXPECT_EQ(one.faces, (std::set<QString>{QStringLiteral("DejaVu Serif")}));
    EXPECT_GE(one.calls, 1);

    Seen stopped;
    stopped.stopAfter = 1;
    lf = LOGFONT{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The 0 from the callback is passed on as the result, and it was called only once.
    EXPECT_EQ(EnumFontFamiliesEx(t.dc, &lf, Collect, reinterpret_cast<LPARAM>(&stopped), 0), 0);
    EXPECT_EQ(stopped.calls, 1);

    Seen styles;
    // Naming a family reports its styles one by one, which is how "Bold" gets into the set.
    EnumFontFamilies(t.dc, u"DejaVu Sans", Collect, reinterpret_cast<LPARAM>(&styles));
    EXPECT_TRUE(styles.styles.count(QStringLiteral("Bold")));
}
