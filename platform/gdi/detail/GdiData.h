#pragma once
// What a drawing-object handle names: the payloads of the handle table for pens, brushes,
// fonts, bitmaps, palettes and regions (layer-internal).

#include <platform/gdi/GdiTypes.h>

#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QRegion>

#include <memory>
#include <vector>

namespace platform::detail {

struct GdiObj {
    explicit GdiObj(HandleKind k) : kind(k) {}
    virtual ~GdiObj() = default;
    HandleKind kind;
    uint32_t id = 0;
    bool stock = false;
    int selectCount = 0;        // selections in DCs (current and saved states)
    bool deletePending = false; // DeleteObject while selected: goes at the last deselection
};

struct PenObj : GdiObj {
    PenObj() : GdiObj(HandleKind::Pen) {}
    UINT style = PS_SOLID; // PS_* style part
    UINT endCap = PS_ENDCAP_ROUND;
    UINT join = PS_JOIN_ROUND;
    bool geometric = false; // ExtCreatePen with PS_GEOMETRIC
    bool extended = false;
    int width = 0; // logical units; 0 = cosmetic one pixel
    COLORREF color = 0;
    std::vector<DWORD> userStyle; // PS_USERSTYLE: on/off lengths in pixels
};

struct BrushObj : GdiObj {
    BrushObj() : GdiObj(HandleKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern; // BS_PATTERN: the bitmap (RGB32; monochrome flagged below)
    bool patternMono = false;
    int sysColor = -1; // a system-colour brush: follows the palette
};

struct FontObj : GdiObj {
    FontObj() : GdiObj(HandleKind::Font) {}
    LOGFONT lf{};
};

struct BitmapObj : GdiObj {
    BitmapObj() : GdiObj(HandleKind::Bitmap) {}
    // Colour bitmaps are RGB32; monochrome bitmaps are RGB32 holding black and white, read
    // with a threshold (mono = true). Palette pictures keep their table in `colorTable`.
    QImage image;
    bool mono = false;
    SIZE dimension{0, 0};
    std::vector<QRgb> colorTable; // Indexed8 resource pictures and indexed DIB sections
    // A DIB section: the caller's bits in DIB layout; `image` is only a working copy.
    bool section = false;
    BITMAPINFOHEADER sectionHeader{};
    DWORD masks[3]{0, 0, 0};
    std::vector<uint8_t> bits;
    bool sectionDirty = false; // drawn into through a DC since the last write-back
    int selectedInto = 0;      // memory DCs that hold it
};

struct PaletteObj : GdiObj {
    PaletteObj() : GdiObj(HandleKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct RegionObj : GdiObj {
    RegionObj() : GdiObj(HandleKind::Region) {}
    QRegion region;
    // Polygon regions keep their exact outline for hit tests until combined or offset.
    std::vector<QPolygon> polygons;
    int fillMode = ALTERNATE;
    bool exact = false;
};

// The table: registration, lookup and the deferred deletion rule.
HGDIOBJ AddObject(std::unique_ptr<GdiObj> obj);
GdiObj* FindObject(HGDIOBJ h);
template <class T>
T* Find(HGDIOBJ h, HandleKind kind)
{
    GdiObj* o = FindObject(h);
    return (o != nullptr && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
inline PenObj* FindPen(HGDIOBJ h)
{
    return Find<PenObj>(h, HandleKind::Pen);
}
inline BrushObj* FindBrush(HGDIOBJ h)
{
    return Find<BrushObj>(h, HandleKind::Brush);
}
inline FontObj* FindFont(HGDIOBJ h)
{
    return Find<FontObj>(h, HandleKind::Font);
}
inline BitmapObj* FindBitmap(HGDIOBJ h)
{
    return Find<BitmapObj>(h, HandleKind::Bitmap);
}
inline PaletteObj* FindPalette(HGDIOBJ h)
{
    return Find<PaletteObj>(h, HandleKind::Palette);
}
inline RegionObj* FindRegion(HGDIOBJ h)
{
    return Find<RegionObj>(h, HandleKind::Region);
}

void AddSelection(HGDIOBJ h);
void RemoveSelection(HGDIOBJ h);

HBITMAP NewBitmap(QImage image, bool mono);
HRGN NewRegion(const QRegion& region);

// Font realisation: the QFont for a LOGFONT at a device pixel height (0 from lfHeight 0).
QFont RealizeFont(const LOGFONT& lf, double deviceScaleY);
LOGFONT DefaultGuiLogFont();
LOGFONT SystemLogFont();

// Stock objects, made on first use.
HGDIOBJ Stock(int index);
HBITMAP DefaultMonoBitmap(); // the 1x1 monochrome bitmap of a new memory DC (not stock)

inline QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF ToColorRef(QRgb c)
{
    return RGB(qRed(c), qGreen(c), qBlue(c));
}
inline bool MonoBit(QRgb c)
{
    return qGray(c) >= 128;
} // white = 1

// DIB sections: the working image from the bits, and back (24/32 bpp, when drawn into).
QImage SectionToImage(const BitmapObj& b);
// The working image made again from the bits, in its own memory when nobody shares it.
void RefreshSectionImage(BitmapObj& b);
void ImageToSection(BitmapObj& b);

// Builds the 8x8 hatch pattern (set bits = line pixels).
const uint8_t* HatchBits(int hatch);

} // namespace platform::detail
