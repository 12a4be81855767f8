// Drawing benchmarks: a large diagram through CDC (back buffer at three zooms, a picture, a
// PDF printer), XOR drag feedback on a full-HD buffer, and back-buffer blits.

#include <platform/gdi/Gdi.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kBoxes = 5000;
constexpr int kColumns = 100;

struct Diagram {
    std::vector<RECT> boxes;
    std::vector<std::array<POINT, 4>> links;
    std::vector<CString> labels;
};

// Built on the first call and kept, so the benchmarks that use it draw identical shapes. It is
// handed out const and must stay unchanged between runs.
const Diagram& TheDiagram()
{
    static const Diagram d = [] {
        Diagram g;
        for (int i = 0; i < kBoxes; ++i) {
            // A grid of 100 columns and 50 rows with a pitch of 120 by 70. The last box, 4999,
            // starts at 11880, 3430; boxes of 80 by 40 leave gaps of 40 and 30.
            const int x = (i % kColumns) * 120, y = (i / kColumns) * 70;
            g.boxes.push_back(RECT{x, y, x + 80, y + 40});
            g.labels.push_back(CString(u"Item ") + CString::FromQString(QString::number(i)));
        }
        for (int i = 0; i < kBoxes; ++i) {
            const RECT& a = g.boxes[i];
            // 37 shares no factor with 5000, so each box is the target of exactly one link, and
            // none links to itself. Box 0 leads to 11, box 200 to 7411 % 5000 = 2411, which
            // spreads long curves over the whole diagram.
            const RECT& b = g.boxes[(i * 37 + 11) % kBoxes];
            const POINT p0{a.right, (a.top + a.bottom) / 2}, p3{b.left, (b.top + b.bottom) / 2};
            // The inner control points lie 60 units straight out from the two edges, so a curve
            // leaves to the right and arrives from the left horizontally.
            g.links.push_back({p0, POINT{p0.x + 60, p0.y}, POINT{p3.x - 60, p3.y}, p3});
        }
        return g;
    }();
    return d;
}

void DrawDiagram(CDC& dc)
{
    const Diagram& g = TheDiagram();
    CPen linkPen(PS_SOLID, 0, RGB(0, 0, 128));
    CPen boxPen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush fill(RGB(255, 255, 225));
    CFont font;
    // The size is in tenths of a point: 80 is the 8 points that the direct Qt version sets.
    font.CreatePointFont(80, u"DejaVu Sans", &dc);
    CPen* oldPen = dc.SelectObject(&linkPen);
    // The links go first so that the filled boxes cover the curves that pass beneath them.
    for (const auto& l : g.links)
        dc.PolyBezier(l.data(), 4);
    dc.SelectObject(&boxPen);
    CBrush* oldBrush = dc.SelectObject(&fill);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < g.boxes.size(); ++i) {
        dc.Rectangle(&g.boxes[i]);
        // DrawText takes a writable rectangle, so it gets a copy and the shared diagram stays as
        // it is.
        RECT r = g.boxes[i];
        dc.DrawText(g.labels[i], &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The old objects go back before the local font, brush and pens are destroyed, so the context
    // is not left holding a dead one.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void SetZoom(CDC& dc, int percent)
{
    // The mode comes first, because the extents have no effect in the default text mode. With 100
    // units mapped to percent pixels, a box 80 wide takes 160 pixels at 200.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(percent, percent);
}

void BM_DiagramBackBuffer(benchmark::State& state)
{
    QImage back(1920, 1080, QImage::Format_RGB32);
    // One painter stays open on the image and is lent to each iteration's context, so opening a
    // painter is not part of the measured time.
    QPainter shared(&back);
    for (auto _ : state) {
        back.fill(Qt::white);
        CDC dc;
        dc.CreateImageDC(&back, &shared);
        SetZoom(dc, static_cast<int>(state.range(0)));
        DrawDiagram(dc);
        dc.DeleteDC();
    }
}
BENCHMARK(BM_DiagramBackBuffer)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DiagramPicture(benchmark::State& state)
{
    for (auto _ : state) {
        QPicture picture;
        CDC dc;
        dc.CreatePaintDeviceDC(&picture, DT_METAFILE, 96, 96);
        DrawDiagram(dc);
        // Ends the recording before the size of the picture is read.
        dc.DeleteDC();
        benchmark::DoNotOptimize(picture.size());
        state.counters["bytes"] = static_cast<double>(picture.size());
    }
}
BENCHMARK(BM_DiagramPicture)->Unit(benchmark::kMillisecond);

// The reference for the picture: the same diagram drawn into a QPicture by QPainter directly
// (the same pens, brush, font, curves, rectangles and centred labels).
void BM_DiagramPictureQt(benchmark::State& state)
{
    const Diagram& g = TheDiagram();
    for (auto _ : state) {
        QPicture picture;
        QPainter p(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(8);
        p.setPen(QPen(QColor(0, 0, 128), 0));
        for (const auto& l : g.links) {
            QPainterPath path(QPointF(l[0].x, l[0].y));
            path.cubicTo(l[1].x, l[1].y, l[2].x, l[2].y, l[3].x, l[3].y);
            p.drawPath(path);
        }
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.setBrush(QColor(255, 255, 225));
        p.setFont(font);
        for (size_t i = 0; i < g.boxes.size(); ++i) {
            const RECT& r = g.boxes[i];
            // A one-pixel outline in Qt reaches one pixel beyond the given width and height, while
            // a RECT excludes its right and bottom edges. Passing 79 by 39 therefore covers the
            // same 80 by 40 pixels.
            p.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
            p.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::AlignCenter,
                       g.labels[i].ToQString());
        }
        // The painter must finish before the picture's size is final.
        p.end();
        benchmark::DoNotOptimize(picture.size());
        state.counters["bytes"] = static_cast<double>(picture.size());
    }
}
BENCHMARK(BM_DiagramPictureQt)->Unit(benchmark::kMillisecond);

void BM_DiagramPdfPrinter(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
        CDC dc;
        dc.CreatePrinterDC(&printer);
        platform::PrintPages(dc, u"bench", 1, 1, [](CDC& page, int) {
            // The zoom is set on the page's own context inside the callback, just before drawing.
            SetZoom(page, 100);
            DrawDiagram(page);
            return false;
        });
        dc.DeleteDC();
    }
}
// A fixed three iterations, instead of letting the library choose a count for this slow case.
BENCHMARK(BM_DiagramPdfPrinter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XorFeedback(benchmark::State& state)
{
    QImage back(1920, 1080, QImage::Format_RGB32);
    back.fill(Qt::white);
    QPainter shared(&back);
    CDC dc;
    dc.CreateImageDC(&back, &shared);
    // 200 steps need 201 points: the last returns to the angle of the first and closes the
    // outline.
    std::vector<POINT> outline(201);
    for (int i = 0; i <= 200; ++i) {
        const double a = i * 2 * M_PI / 200;
        outline[i] = POINT{static_cast<LONG>(960 + 400 * std::cos(a)), static_cast<LONG>(540 + 300 * std::sin(a * 3))};
    }
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    // In this mode drawing the same line twice restores the pixels, so the outline can be erased
    // without repainting what lies under it.
    dc.SetROP2(R2_NOTXORPEN);
    int move = 0;
    for (auto _ : state) {
        // One mouse move: erase the outline at the old place, draw it at the new one.
        dc.SetViewportOrg(move % 7, 0);
        dc.Polyline(outline.data(), static_cast<int>(outline.size()));
        // Stepped between the two draws, so the next iteration's first Polyline falls exactly on
        // this one's second and erases it. The offset runs from 0 to 6 and wraps.
        ++move;
        dc.SetViewportOrg(move % 7, 0);
        dc.Polyline(outline.data(), static_cast<int>(outline.size()));
    }
    // The pen is declared after the context and so destroyed before it; the stock pen takes its
    // place first.
    dc.SelectStockObject(BLACK_PEN);
}
BENCHMARK(BM_XorFeedback)->Unit(benchmark::kMicrosecond);

void BM_BackBufferBlit(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    QImage window(1920, 1080, QImage::Format_RGB32);
    window.fill(Qt::white);
    CDC screen;
    screen.CreateImageDC(&window);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap buffer;
    // Made compatible with the screen context, not the memory one: a new memory context holds a
    // monochrome bitmap, and a bitmap matched to it would be monochrome too.
    buffer.CreateCompatibleBitmap(&screen, 1920, 1080);
    CBitmap* old = mem.SelectObject(&buffer);
    mem.FillSolidRect(0, 0, 1920, 1080, RGB(10, 20, 30));
    for (auto _ : state) {
        // Size 0 stands for the full 1920 by 1080 window; other sizes copy a square at 100, 100,
        // as for a small repaint.
        if (size == 0) {
            screen.BitBlt(0, 0, 1920, 1080, &mem, 0, 0, SRCCOPY);
        } else {
            screen.BitBlt(100, 100, size, size, &mem, 100, 100, SRCCOPY);
        }
    }
    mem.SelectObject(old);
}
BENCHMARK(BM_BackBufferBlit)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, which chooses its platform plugin then;
    // offscreen lets the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and painting need the application object to exist for the whole run, hence a main of
    // its own here. Qt takes its own arguments out first and the benchmark library parses the
    // rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
