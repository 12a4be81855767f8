// The form's heavy displays beside the same work done by stock Qt, in one run:
//   - a 4000 x 3000 bitmap file of 24 bits and one of 8 bits with its 256-colour palette, read
//     and validated by CDibBitmap and drawn shrunk to a panel of 1200 x 900; beside QImage
//     reading the same bytes and QPainter drawing them into the same size; and a paint of the
//     picture already loaded, beside QPainter drawing the image it read;
//   - the byte editors over 64 KB: one keystroke in the character pane at the start, the middle
//     and the end, until both panes show it in view and until they show every line; beside two
//     stock QPlainTextEdit widgets given the same two texts.

#include <forms/ByteEditors.h>
#include <forms/PicturePanels.h>
#include <platform/wnd/Bridge.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;
constexpr int kShownWidth = 1200;
constexpr int kShownHeight = 900;
constexpr std::size_t kEditorBytes = 64 * 1024;

void Put16(std::vector<unsigned char>& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A bottom-up bitmap file of 24 or 8 bits (with a full palette) holding a colour gradient.
std::vector<unsigned char> MakeBitmapFile(int bits)
{
    const unsigned colours = bits == 8 ? 256 : 0;
    const std::size_t stride = ((static_cast<std::size_t>(kPictureWidth) * bits + 31) / 32) * 4;
    const std::size_t header = 14 + 40 + colours * 4;
    std::vector<unsigned char> b(header + stride * kPictureHeight, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(header));
    Put32(b, 14, 40);
    Put32(b, 18, kPictureWidth);
    Put32(b, 22, kPictureHeight);
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<unsigned>(bits));
    Put32(b, 46, colours);
    for (unsigned i = 0; i < colours; ++i) {
        b[54 + 4 * i] = static_cast<unsigned char>(i);
        b[54 + 4 * i + 1] = static_cast<unsigned char>(255 - i);
        b[54 + 4 * i + 2] = static_cast<unsigned char>((i * 7) & 0xFF);
    }
    for (int y = 0; y < kPictureHeight; ++y) {
        unsigned char* p = b.data() + header + stride * y;
        for (int x = 0; x < kPictureWidth; ++x) {
            if (bits == 8) {
                p[x] = static_cast<unsigned char>((x + y) & 0xFF);
            } else {
                p[3 * x] = static_cast<unsigned char>(x & 0xFF);
                p[3 * x + 1] = static_cast<unsigned char>(y & 0xFF);
                p[3 * x + 2] = static_cast<unsigned char>((x ^ y) & 0xFF);
            }
        }
    }
    return b;
}

const std::vector<unsigned char>& BitmapFile(int bits)
{
    static const std::vector<unsigned char> b24 = MakeBitmapFile(24);
    static const std::vector<unsigned char> b8 = MakeBitmapFile(8);
    return bits == 8 ? b8 : b24;
}

// The panel's road: the file validated and read into a bitmap, drawn shrunk into a memory DC.
void DibLoadAndDraw(benchmark::State& state, int bits)
{
    const std::vector<unsigned char>& file = BitmapFile(bits);
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap target;
    target.CreateCompatibleBitmap(&screen, kShownWidth, kShownHeight);
    CBitmap* pOld = mem.SelectObject(&target);
    for (auto _ : state) {
        CDibBitmap dib;
        if (!dib.LoadFromBytes(file.data(), file.size())) {
            state.SkipWithError("the bitmap was refused");
            break;
        }
        dib.Draw(&mem, CRect(0, 0, kShownWidth, kShownHeight));
        benchmark::DoNotOptimize(mem.GetPixel(kShownWidth / 2, kShownHeight / 2));
    }
    mem.SelectObject(pOld);
    ::ReleaseDC(nullptr, screen.Detach());
}

void QtLoadAndDraw(benchmark::State& state, int bits)
{
    const std::vector<unsigned char>& file = BitmapFile(bits);
    QImage target(kShownWidth, kShownHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QImage image;
        if (!image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP")) {
            state.SkipWithError("Qt refused the bitmap");
            break;
        }
        QPainter painter(&target);
        painter.drawImage(QRect(0, 0, kShownWidth, kShownHeight), image);
        painter.end();
        benchmark::DoNotOptimize(target.pixel(kShownWidth / 2, kShownHeight / 2));
    }
}

void BM_DibPicture24(benchmark::State& state)
{
    DibLoadAndDraw(state, 24);
}
BENCHMARK(BM_DibPicture24)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QtPicture24(benchmark::State& state)
{
    QtLoadAndDraw(state, 24);
}
BENCHMARK(BM_QtPicture24)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DibPicture8(benchmark::State& state)
{
    DibLoadAndDraw(state, 8);
}
BENCHMARK(BM_DibPicture8)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QtPicture8(benchmark::State& state)
{
    QtLoadAndDraw(state, 8);
}
BENCHMARK(BM_QtPicture8)->Unit(benchmark::kMillisecond)->Iterations(5);

// A paint of a picture already loaded: drawn shrunk again, as every paint of the panel does.
void DibRepaint(benchmark::State& state, int bits)
{
    const std::vector<unsigned char>& file = BitmapFile(bits);
    CDibBitmap dib;
    if (!dib.LoadFromBytes(file.data(), file.size())) {
        state.SkipWithError("the bitmap was refused");
        return;
    }
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap target;
    target.CreateCompatibleBitmap(&screen, kShownWidth, kShownHeight);
    CBitmap* pOld = mem.SelectObject(&target);
    for (auto _ : state) {
        dib.Draw(&mem, CRect(0, 0, kShownWidth, kShownHeight));
        benchmark::DoNotOptimize(mem.GetPixel(kShownWidth / 2, kShownHeight / 2));
    }
    mem.SelectObject(pOld);
    ::ReleaseDC(nullptr, screen.Detach());
}

void QtRepaint(benchmark::State& state, int bits)
{
    const std::vector<unsigned char>& file = BitmapFile(bits);
    QImage image;
    if (!image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP")) {
        state.SkipWithError("Qt refused the bitmap");
        return;
    }
    QImage target(kShownWidth, kShownHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QRect(0, 0, kShownWidth, kShownHeight), image);
        painter.end();
        benchmark::DoNotOptimize(target.pixel(kShownWidth / 2, kShownHeight / 2));
    }
}

void BM_DibRepaint8(benchmark::State& state)
{
    DibRepaint(state, 8);
}
BENCHMARK(BM_DibRepaint8)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_QtRepaint8(benchmark::State& state)
{
    QtRepaint(state, 8);
}
BENCHMARK(BM_QtRepaint8)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DibRepaint24(benchmark::State& state)
{
    DibRepaint(state, 24);
}
BENCHMARK(BM_DibRepaint24)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_QtRepaint24(benchmark::State& state)
{
    QtRepaint(state, 24);
}
BENCHMARK(BM_QtRepaint24)->Unit(benchmark::kMillisecond)->Iterations(10);

std::vector<unsigned char> EditorBytes()
{
    std::vector<unsigned char> bytes(kEditorBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 31) & 0xFF);
    return bytes;
}

// The two panes over 64 KB in a plain window.
struct BytePanes {
    CWnd host;
    CByteTextEdit text;
    CByteHexEdit hex;
    BytePanes()
    {
        host.CreateEx(0, AfxRegisterWndClass(0), u"Bytes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 400, nullptr,
                      nullptr);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_VSCROLL;
        text.Create(style, CRect(0, 0, 200, 380), &host, 1100);
        hex.Create(style, CRect(210, 0, 680, 380), &host, 1099);
        text.SetPartner(&hex);
        hex.SetPartner(&text);
        text.SetReadOnlyFlag(FALSE);
        hex.SetReadOnlyFlag(FALSE);
        const std::vector<unsigned char> bytes = EditorBytes();
        hex.AllocBuffer(bytes.size());
        std::memcpy(hex.GetData(), bytes.data(), bytes.size());
        hex.ShowBytes();
        text.ShowBytes();
    }
    ~BytePanes()
    {
        text.DestroyWindow();
        hex.DestroyWindow();
        host.DestroyWindow();
    }
    // The caret's position in the character pane for the argument: the start, the middle or
    // the end of the text.
    static int Position(int where)
    {
        const int lines = static_cast<int>(kEditorBytes / 8);
        return where == 0 ? 0 : where == 1 ? lines / 2 * 10 : lines * 10;
    }
    void Finish()
    {
        while (text.HasLinesToShow() || hex.HasLinesToShow())
            QCoreApplication::processEvents();
    }
};

// One keystroke in the character pane: a byte in, both panes show it in view (the lines further
// down follow when the program next waits for input).
void BM_ByteEditorKeystroke64K(benchmark::State& state)
{
    BytePanes panes;
    const int at = BytePanes::Position(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        panes.Finish();
        panes.text.SetSel(at, at);
        state.ResumeTiming();
        panes.text.SendMessage(WM_CHAR, 'A', 0);
    }
    state.counters["bytes"] = static_cast<double>(panes.hex.GetSize());
}
BENCHMARK(BM_ByteEditorKeystroke64K)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same keystroke until both panes show every line.
void BM_ByteEditorKeystrokeAllLines64K(benchmark::State& state)
{
    BytePanes panes;
    const int at = BytePanes::Position(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        panes.text.SetSel(at, at);
        panes.text.SendMessage(WM_CHAR, 'A', 0);
        panes.Finish();
    }
    state.counters["bytes"] = static_cast<double>(panes.hex.GetSize());
}
BENCHMARK(BM_ByteEditorKeystrokeAllLines64K)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same two texts given to two stock plain-text widgets.
void BM_QtTwoTextsRebuilt64K(benchmark::State& state)
{
    QWidget window;
    window.resize(700, 400);
    QPlainTextEdit left(&window);
    QPlainTextEdit right(&window);
    left.setGeometry(0, 0, 200, 380);
    right.setGeometry(210, 0, 470, 380);
    window.show();
    std::vector<unsigned char> bytes = EditorBytes();
    for (auto _ : state) {
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), 'A');
        const CString charText = ByteLayout::CharText(bytes.data(), bytes.size());
        const CString hexText = ByteLayout::HexText(bytes.data(), bytes.size());
        left.setPlainText(QString::fromUtf16(static_cast<LPCTSTR>(charText)));
        right.setPlainText(QString::fromUtf16(static_cast<LPCTSTR>(hexText)));
    }
}
BENCHMARK(BM_QtTwoTextsRebuilt64K)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CWinApp winApp(u"forms_bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
