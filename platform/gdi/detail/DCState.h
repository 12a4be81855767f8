#pragma once
// The device context behind an HDC (layer-internal): state block, device and renderer.

#include <platform/gdi/CDC.h>
#include <platform/gdi/DrawObserver.h>
#include <platform/gdi/detail/GdiData.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <vector>

class QPrinter;

namespace platform::detail {

struct DCAttrs {
    int mapMode = MM_TEXT;
    POINT winOrg{0, 0};
    POINT vpOrg{0, 0};
    SIZE winExt{1, 1};
    SIZE vpExt{1, 1};
    POINT cur{0, 0};
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    int stretch = BLACKONWHITE;
    UINT align = TA_LEFT | TA_TOP;
    int charExtra = 0;
    POINT brushOrg{0, 0};
    bool hasClip = false;
    QRegion clip; // device pixels
};

enum class DCKind {
    Screen,
    Memory,
    Image,
    PaintDevice,
    Printer,
    Observed
};

class DCState {
public:
    DCState() = default;
    ~DCState();

    uint32_t id = 0;
    DCKind kind = DCKind::Screen;
    int technology = DT_RASDISPLAY;
    int dpiX = 96;
    int dpiY = 96;
    bool infoOnly = false;
    HWND hwnd = nullptr;

    QImage* image = nullptr;        // raster target (window buffer, selected bitmap, scratch)
    QPaintDevice* device = nullptr; // vector target (picture, printer)
    QPainter* shared = nullptr;
    std::unique_ptr<QPainter> own;
    QPrinter* printer = nullptr;
    bool docStarted = false;
    bool pageStarted = false;
    int pagesDone = 0;
    DrawObserver* observer = nullptr;
    QImage scratch; // the screen DC's 1x1 image

    bool hasDeviceClip = false;
    QRegion deviceClip;
    QRect dirty;

    DCAttrs a;
    std::vector<DCAttrs> saved;

    // Clip cache: generation bumps whenever the effective clip may change.
    uint64_t clipGen = 1;

    // ---- selection ---------------------------------------------------------------------------
    HGDIOBJ Select(HGDIOBJ h);
    void SelectInitialObjects();
    void ReleaseObjects(DCAttrs& attrs);
    void RetainObjects(const DCAttrs& attrs);
    void Retarget(); // after the selected bitmap changed
    BitmapObj* Bitmap() const { return kind == DCKind::Memory ? FindBitmap(a.bitmap) : nullptr; }
    bool TargetIsMono() const;

    // ---- device --------------------------------------------------------------------------------
    bool IsRaster() const { return image != nullptr; }
    bool IsVector() const { return image == nullptr && device != nullptr; }
    QSize DeviceSize() const;
    QRect Bounds() const;
    QPainter* Painter(); // NULL when nothing to draw on
    void EndOwnPainter();
    void SyncSectionIn();  // DIB section bits -> working image (when selected)
    void SyncSectionOut(); // working image -> bits (24/32 bpp)
    // The effective clip in device pixels: bounds, device clip and clip region.
    const QRegion& EffectiveClip();
    bool Clipped() const { return hasDeviceClip || a.hasClip; }
    void ClipChanged() { ++clipGen; }
    void ApplyPainterState(QPainter* p);
    void AddDirty(const QRect& r);
    void PrepareTarget(); // a DIB section's working image follows its bits until drawn into

    // ---- mapping -----------------------------------------------------------------------------
    double ScaleX() const { return static_cast<double>(a.vpExt.cx) / a.winExt.cx; }
    double ScaleY() const { return static_cast<double>(a.vpExt.cy) / a.winExt.cy; }
    POINT ToDevice(POINT p) const;
    POINT ToLogical(POINT p) const;
    QPointF ToDeviceF(POINT p) const;
    QRect DeviceRect(int l, int t, int r, int b) const; // normalised, [l, r) x [t, b)
    int DeviceWidth(int logicalWidth) const;            // pen widths
    void SetMapMode(int mode);
    void FixIsotropic();

    // ---- objects as drawn ------------------------------------------------------------------
    PenObj* Pen() const;
    BrushObj* Brush() const;
    const LOGFONT& Font() const;
    QFont DeviceFont(); // realised at device size (cached)
    HFONT cachedFontHandle = nullptr;
    double cachedFontScale = 0;
    QFont cachedFont;

    DrawCall MakeCall(const char* op) const;
    void Report(DrawCall& call);

private:
    QRegion effClip;
    uint64_t effClipGen = 0;
};

DCState* FindDC(HDC h);
HDC NewDC(std::unique_ptr<DCState> dc);
bool FreeDC(HDC h);

// Raster operations on 0x00RRGGBB values.
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t ApplyRop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);
bool Rop3UsesSource(DWORD rop);
bool Rop3UsesPattern(DWORD rop);
bool Rop3UsesDest(DWORD rop);
QPainter::CompositionMode Rop2Mode(int rop2, bool* noDraw, uint32_t* forcedColour, bool* forced);

// The colour of the brush at a device pixel, or false where a hatch leaves the pixel alone
// (transparent mode gaps).
struct BrushSampler {
    BrushSampler(const BrushObj* brush, int bkMode, COLORREF bk, POINT org);
    bool null = true;
    bool solid = true;
    uint32_t colour = 0;
    int hatch = -1;
    const QImage* pattern = nullptr;
    bool patternMono = false;
    uint32_t text = 0;
    bool opaque = true;
    uint32_t bkColour = 0xFFFFFF;
    POINT org{0, 0};
    bool At(int x, int y, uint32_t* out) const;
};
// A QBrush equal to the brush (hatches as 8x8 textures aligned to the device origin).
QBrush MakeQBrush(const BrushObj* brush, int bkMode, COLORREF bk, COLORREF text);

// The owner of shared painters (the window layer) ends them at the end of every message; a
// DC that is still open begins its shared painter again on its image when it next draws and
// tells the owner through this hook, so that the painter is ended again.
using SharedPainterBegunHook = void (*)(QPainter* painter);
void SetSharedPainterBegunHook(SharedPainterBegunHook hook);

} // namespace platform::detail
