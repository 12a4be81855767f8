// Font realisation (LOGFONT to QFont) and the stock objects.

#include <platform/gdi/GdiObjects.h>

#include <platform/gdi/SysColors.h>
#include <platform/gdi/detail/GdiData.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <map>

namespace platform::detail {

namespace {

// Turns LOGFONT descriptions into QFonts and creates the shared stock objects and system colour
// brushes on first use. RealizeFont picks a family through ResolveFamily, then derives a pixel
// size from lfHeight, using CellRatio when the height is a cell height. Stock and GetSysColorBrush
// keep each handle in a static map, so repeated requests give the same handle. Their objects are
// marked as stock before AddObject sees them, which keeps them out of the live count and makes
// DeleteObject leave them alone.
void SetFace(LOGFONT& lf, const char16_t* face)
{
    int i = 0;
    for (; i < LF_FACESIZE - 1 && face[i] != 0; ++i)
        lf.lfFaceName[i] = face[i];
    lf.lfFaceName[i] = 0;
}

LOGFONT MakeLogFont(LONG height, LONG weight, const char16_t* face, BYTE pitchAndFamily)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitchAndFamily;
    SetFace(lf, face);
    return lf;
}

// Uses the requested face when it is installed and otherwise picks a substitute from the family
// and pitch bits. Roman is tested first, so a fixed pitch roman request still gets the serif face.
QString ResolveFamily(const LOGFONT& lf)
{
    // The answer for a name is kept for the whole run, so application fonts must be registered
    // before their names are first looked up here.
    static std::map<QString, bool> installed;
    const QString face = QString::fromUtf16(lf.lfFaceName);
    if (!face.isEmpty()) {
        auto it = installed.find(face);
        if (it == installed.end())
            it = installed.emplace(face, QFontDatabase::hasFamily(face)).first;
        if (it->second)
            return face;
    }
    const int family = lf.lfPitchAndFamily & 0xF0;
    if (family == FF_ROMAN)
        return QStringLiteral("DejaVu Serif");
    if (family == FF_MODERN || (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        return QStringLiteral("DejaVu Sans Mono");
    return QStringLiteral("DejaVu Sans");
}

// Ascent + descent of a face at pixel size 1000, for cell heights (lfHeight > 0).
double CellRatio(const QString& family, bool bold, bool italic)
{
    static std::map<std::tuple<QString, bool, bool>, double> cache;
    const auto key = std::make_tuple(family, bold, italic);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    QFont f(family);
    f.setPixelSize(1000);
    f.setBold(bold);
    f.setItalic(italic);
    const QFontMetricsF fm(f);
    // Measuring at 1000 pixels keeps rounding small. A face with ascent 930 and descent 240 gives
    // 1.17.
    double ratio = (fm.ascent() + fm.descent()) / 1000.0;
    // RealizeFont divides by this value, so it must be positive.
    if (ratio <= 0)
        ratio = 1.0;
    cache.emplace(key, ratio);
    return ratio;
}

} // namespace

// Builds the QFont for a logical font, with scale converting logical heights to pixels. A scale of
// zero or less counts as 1.
QFont RealizeFont(const LOGFONT& lf, double scale)
{
    if (scale <= 0)
        scale = 1;
    const QString family = ResolveFamily(lf);
    QFont f(family);
    // Zero is FW_DONTCARE and becomes normal weight; other values are held to Qt's range of 1 to
    // 1000.
    const int weight = lf.lfWeight <= 0 ? 400 : std::clamp<int>(lf.lfWeight, 1, 1000);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    int px;
    if (lf.lfHeight < 0) {
        // A negative height is the em height, which is what Qt's pixel size means: -11 at scale 2
        // gives 22.
        px = static_cast<int>(std::lround(-lf.lfHeight * scale));
    } else if (lf.lfHeight > 0) {
        const double cell = lf.lfHeight * scale;
        // A positive height covers ascent plus descent, so it is divided by the face's ratio: a
        // cell of 20 with ratio 1.25 gives 16 pixels. Weights from 600 up are measured as bold.
        px = static_cast<int>(std::lround(cell / CellRatio(family, weight >= 600, lf.lfItalic != 0)));
    } else {
        px = 12;
    }
    // Qt rejects pixel sizes below 1, and a small scale can round to 0.
    f.setPixelSize(std::max(1, px));
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        f.setStyleStrategy(QFont::NoAntialias);
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        f.setFixedPitch(true);
    // Without kerning a character's advance doesn't depend on its neighbours.
    f.setKerning(false);
    return f;
}

LOGFONT DefaultGuiLogFont()
{
    return MakeLogFont(-11, FW_NORMAL, u"DejaVu Sans", VARIABLE_PITCH | FF_SWISS);
}
LOGFONT SystemLogFont()
{
    return MakeLogFont(-16, FW_BOLD, u"DejaVu Sans", VARIABLE_PITCH | FF_SWISS);
}

// Returns the shared object for a stock index, or null for an unknown one. The map is keyed by
// index, so two indexes with the same look, such as ANSI_VAR_FONT and DEFAULT_GUI_FONT, have
// separate handles.
HGDIOBJ Stock(int index)
{
    static std::map<int, HGDIOBJ> made;
    if (auto it = made.find(index); it != made.end())
        return it->second;
    std::unique_ptr<GdiObj> obj;
    auto brush = [](COLORREF c, UINT style = BS_SOLID) {
        auto b = std::make_unique<BrushObj>();
        b->color = c;
        b->style = style;
        return b;
    };
    auto pen = [](COLORREF c, UINT style = PS_SOLID) {
        auto p = std::make_unique<PenObj>();
        p->color = c;
        p->style = style;
        return p;
    };
    auto font = [](const LOGFONT& lf) {
        auto f = std::make_unique<FontObj>();
        f->lf = lf;
        return f;
    };
    switch (index) {
    case WHITE_BRUSH: obj = brush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: obj = brush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: obj = brush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: obj = brush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: obj = brush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: obj = brush(0, BS_NULL); break;
    case WHITE_PEN: obj = pen(RGB(255, 255, 255)); break;
    case BLACK_PEN: obj = pen(RGB(0, 0, 0)); break;
    case NULL_PEN: obj = pen(0, PS_NULL); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        obj = font(MakeLogFont(-13, FW_NORMAL, u"DejaVu Sans Mono", FIXED_PITCH | FF_MODERN));
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: obj = font(DefaultGuiLogFont()); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: obj = font(SystemLogFont()); break;
    case DEFAULT_PALETTE: {
        auto p = std::make_unique<PaletteObj>();
        static const COLORREF colours[20] = {
            RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
            RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
            RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
            RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
        for (COLORREF c : colours)
            p->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
        obj = std::move(p);
        break;
    }
    default: return nullptr;
    }
    // Must come before AddObject, which counts objects that are not stock.
    obj->stock = true;
    HGDIOBJ h = AddObject(std::move(obj));
    made[index] = h;
    return h;
}

// A one-pixel black bitmap, made once and shared. Its pixels are stored as RGB32, and the mono
// flag alone makes it report one bit per pixel.
HBITMAP DefaultMonoBitmap()
{
    static HBITMAP h = [] {
        auto b = std::make_unique<BitmapObj>();
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(Qt::black);
        b->mono = true;
        b->stock = true;
        return static_cast<HBITMAP>(AddObject(std::move(b)));
    }();
    return h;
}

} // namespace platform::detail

HGDIOBJ GetStockObject(int fnObject)
{
    return platform::detail::Stock(fnObject);
}

HBRUSH GetSysColorBrush(int nIndex)
{
    using namespace platform::detail;
    if (nIndex < 0 || nIndex > 30)
        return nullptr;
    static std::map<int, HBRUSH> made;
    if (auto it = made.find(nIndex); it != made.end())
        return it->second;
    auto b = std::make_unique<BrushObj>();
    // Only the index is stored, so GetObject looks the colour up when asked instead of reporting
    // the one in force when the brush was made.
    b->sysColor = nIndex;
    b->stock = true;
    HBRUSH h = static_cast<HBRUSH>(AddObject(std::move(b)));
    made[nIndex] = h;
    return h;
}
