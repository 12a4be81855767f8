// The device context state: the HDC table, selection, device targets, clip and mapping.

#include <platform/gdi/detail/DCState.h>

#include <platform/gdi/SysColors.h>

#include <QPaintDevice>
#include <QPrinter>

#include <cmath>

namespace platform::detail {

namespace {
// Turns GDI-style device contexts into QPainter work. An HDC resolves to a state object that holds
// counted selections, picks the image or paint device to draw on, and supplies the painter, the
// clip and the logical-to-device mapping. Bitmaps backed by a section are loaded into their image
// before a painter opens and copied back out when the bitmap leaves the DC. A clip generation
// number and one file-wide memo decide when the clip must be worked out or applied again. The
// raster-operation and brush helpers at the end need no DC: they compute single pixels or choose
// the matching Qt mode or brush.
int g_liveDCs = 0;

// The painter state last applied: a shared painter keeps the clip of the DC that used it
// last, so the clip is only re-applied when another DC (or a new clip) draws.
struct PainterMemo {
    // Compared by address only, so the memo has to be dropped whenever this painter is ended or
    // begun again.
    const QPainter* painter = nullptr;
    const DCState* dc = nullptr;
    uint64_t clipGen = 0;
};
PainterMemo g_memo;

// Halves round away from zero: 5/2 gives 3 and -5/2 gives -3. A zero divisor yields 0, so a zero
// extent cannot cause a division fault.
LONG RoundDiv(long long num, long long den)
{
    if (den == 0)
        return 0;
    const double v = static_cast<double>(num) / static_cast<double>(den);
    return static_cast<LONG>(std::lround(v));
}
} // namespace

int LiveDCCount()
{
    return g_liveDCs;
}

DCState::~DCState()
{
    EndOwnPainter();
    // The memo may pair this DC with a shared painter, which EndOwnPainter does not look at. Left
    // in place, it could match a later DC allocated at the same address.
    if (g_memo.dc == this)
        g_memo = {};
}

DCState* FindDC(HDC h)
{
    if (h == nullptr)
        return nullptr;
    return static_cast<DCState*>(Handles::Lookup(HandleToUlong(h), HandleKind::DC));
}

// Ownership moves from the unique_ptr to the handle table, and FreeDC deletes the object later. If
// no handle can be added, the state is deleted here; no objects have been selected yet, so there
// are no references to give back.
HDC NewDC(std::unique_ptr<DCState> dc)
{
    DCState* d = dc.release();
    d->id = Handles::Add(HandleKind::DC, d);
    if (d->id == 0) {
        delete d;
        return nullptr;
    }
    ++g_liveDCs;
    d->SelectInitialObjects();
    return UlongToHandle<HDC>(d->id);
}

// Order matters: the painter is closed and the section written while the bitmap is still selected,
// because ReleaseObjects clears the handles these steps depend on. Returns false for a handle that
// is not a DC.
bool FreeDC(HDC h)
{
    DCState* d = FindDC(h);
    if (d == nullptr)
        return false;
    d->EndOwnPainter();
    d->SyncSectionOut();
    // Each saved state holds its own references, apart from those of the current attributes.
    for (auto& s : d->saved)
        d->ReleaseObjects(s);
    d->saved.clear();
    // selectedInto is lowered once, for the current bitmap only; saved states count through their
    // references, not through this field.
    if (BitmapObj* b = d->Bitmap())
        --b->selectedInto;
    d->ReleaseObjects(d->a);
    Handles::Remove(d->id);
    --g_liveDCs;
    delete d;
    return true;
}

// ---- selection ------------------------------------------------------------------------------

void DCState::RetainObjects(const DCAttrs& s)
{
    AddSelection(s.pen);
    AddSelection(s.brush);
    AddSelection(s.font);
    AddSelection(s.bitmap);
    AddSelection(s.palette);
}

// Counterpart of RetainObjects. The handles are nulled afterwards, so the attributes no longer
// name objects they hold no reference to.
void DCState::ReleaseObjects(DCAttrs& s)
{
    RemoveSelection(s.pen);
    RemoveSelection(s.brush);
    RemoveSelection(s.font);
    RemoveSelection(s.bitmap);
    RemoveSelection(s.palette);
    s.pen = nullptr;
    s.brush = nullptr;
    s.font = nullptr;
    s.bitmap = nullptr;
    s.palette = nullptr;
}

// Assigns the handles directly instead of going through Select, since there is no earlier
// selection to release, then takes the references in one go. Only a memory DC starts with a
// bitmap.
void DCState::SelectInitialObjects()
{
    a.pen = static_cast<HPEN>(Stock(BLACK_PEN));
    a.brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    a.font = static_cast<HFONT>(Stock(SYSTEM_FONT));
    a.palette = static_cast<HPALETTE>(Stock(DEFAULT_PALETTE));
    if (kind == DCKind::Memory) {
        a.bitmap = DefaultMonoBitmap();
        if (BitmapObj* b = FindBitmap(a.bitmap))
            ++b->selectedInto;
    }
    RetainObjects(a);
    Retarget();
}

// Swaps in the new object and returns the previous handle of the same kind. Returns null, with
// nothing changed, for an unknown handle, an unsupported kind or a refused bitmap.
HGDIOBJ DCState::Select(HGDIOBJ h)
{
    GdiObj* o = FindObject(h);
    if (o == nullptr)
        return nullptr;
    HGDIOBJ old = nullptr;
    switch (o->kind) {
    case HandleKind::Pen:
        old = a.pen;
        a.pen = static_cast<HPEN>(h);
        break;
    case HandleKind::Brush:
        old = a.brush;
        a.brush = static_cast<HBRUSH>(h);
        break;
    case HandleKind::Font:
        old = a.font;
        a.font = static_cast<HFONT>(h);
        break;
    case HandleKind::Palette:
        old = a.palette;
        a.palette = static_cast<HPALETTE>(h);
        break;
    case HandleKind::Bitmap: {
        if (kind != DCKind::Memory)
            return nullptr; // only memory DCs hold bitmaps
        auto* b = static_cast<BitmapObj*>(o);
        // Must come before the selectedInto test, which would otherwise refuse a bitmap because
        // this very DC holds it.
        if (h == a.bitmap)
            return h;
        if (b->selectedInto > 0 && !b->stock)
            return nullptr; // a bitmap is in one memory DC at a time
        // The old bitmap is finished first: painter closed, pixels written to its section, count
        // lowered. Only then does the handle change and Retarget point at the new image.
        EndOwnPainter();
        SyncSectionOut();
        if (BitmapObj* cur = Bitmap())
            --cur->selectedInto;
        old = a.bitmap;
        a.bitmap = static_cast<HBITMAP>(h);
        ++b->selectedInto;
        AddSelection(h);
        Retarget();
        SyncSectionIn();
        // Released last, when image no longer points into the old bitmap, whatever the release
        // does to that object.
        RemoveSelection(old);
        ClipChanged();
        return old;
    }
    default: return nullptr;
    }
    // Retain before release: selecting the object that is already current then never drops its
    // count to zero in between.
    AddSelection(h);
    // The returned handle must stay valid for re-selection even when deletion is pending.
    RemoveSelection(old);
    return old;
}

// image points into the bitmap object rather than at a copy, so this has to run after each change
// of a.bitmap. For kinds other than Memory and Screen, image is left as it was.
void DCState::Retarget()
{
    if (kind == DCKind::Memory) {
        BitmapObj* b = FindBitmap(a.bitmap);
        image = b != nullptr ? &b->image : nullptr;
    } else if (kind == DCKind::Screen) {
        // A screen DC draws on a private white 1x1 image, created once, so its DeviceSize is 1 by
        // 1.
        if (scratch.isNull()) {
            scratch = QImage(1, 1, QImage::Format_RGB32);
            scratch.fill(Qt::white);
        }
        image = &scratch;
    }
    // The effective clip is cut to the target's bounds, which may just have changed.
    ClipChanged();
}

bool DCState::TargetIsMono() const
{
    BitmapObj* b = Bitmap();
    return b != nullptr && b->mono;
}

// Brings the image up to date from the section's memory; does nothing for a bitmap without a
// section.
void DCState::SyncSectionIn()
{
    BitmapObj* b = Bitmap();
    if (b == nullptr || !b->section)
        return;
    RefreshSectionImage(*b);
}

void DCState::SyncSectionOut()
{
    BitmapObj* b = Bitmap();
    if (b == nullptr || !b->section)
        return;
    // No painter of this DC may be open on the image while its pixels are copied out.
    EndOwnPainter();
    ImageToSection(*b);
}

// ---- device ------------------------------------------------------------------------------------

QSize DCState::DeviceSize() const
{
    // The first source that applies wins: the image, then the printer page, then the paint device.
    if (image != nullptr)
        return image->size();
    if (printer != nullptr) {
        // The printable area in pixels at the printer's resolution. Only its size is used, so
        // Bounds starts at 0,0 whatever the margins are.
        const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
        return page.size();
    }
    if (device != nullptr && technology != DT_METAFILE) { // a picture has no edges
        const QSize s(device->width(), device->height());
        if (s.width() > 0 && s.height() > 0)
            return s;
    }
    // 1 << 20 is 1048576 pixels each way, large enough to act as no limit when the clip is
    // intersected with Bounds.
    return QSize(1 << 20, 1 << 20);
}

QRect DCState::Bounds() const
{
    const QSize s = DeviceSize();
    return QRect(0, 0, s.width(), s.height());
}

// sectionDirty records that the image holds drawing the section may lack, which stops
// PrepareTarget from reloading over it.
void DCState::AddDirty(const QRect& r)
{
    dirty |= r;
    if (BitmapObj* b = Bitmap(); b != nullptr && b->section)
        b->sectionDirty = true;
}

// Section memory can be written directly by the program, so the image is reloaded before drawing
// starts. This is skipped while the image has unsaved drawing, which a reload would overwrite, and
// while the DC's own painter is open on it.
void DCState::PrepareTarget()
{
    BitmapObj* b = Bitmap();
    if (b == nullptr || !b->section || b->sectionDirty)
        return;
    if (own && own->isActive())
        return;
    RefreshSectionImage(*b);
}

namespace {
// Called only when Painter() itself begins the shared painter, not when it finds it already
// active. There is one hook at a time; null means none.
SharedPainterBegunHook g_sharedBegun = nullptr;
}

void SetSharedPainterBegunHook(SharedPainterBegunHook hook)
{
    g_sharedBegun = hook;
}

// Returns an active painter, or null when this DC cannot draw now. The painter stays open between
// calls, so a run of drawing calls shares one begin; callers must handle null and must not end it
// themselves.
QPainter* DCState::Painter()
{
    if (infoOnly)
        return nullptr;
    // Done before begin, so the image is refreshed while the own painter is not attached to it.
    if (!(own && own->isActive()))
        PrepareTarget();
    // A shared painter takes precedence over the DC's own. If it is already active it is returned
    // as it is, with whatever target it was begun on.
    if (shared != nullptr) {
        if (!shared->isActive()) {
            if (image == nullptr || image->isNull() || !shared->begin(image))
                return nullptr;
            if (g_sharedBegun != nullptr)
                g_sharedBegun(shared);
        }
        return shared;
    }
    if (own && own->isActive())
        return own.get();
    QPaintDevice* target = image != nullptr ? static_cast<QPaintDevice*>(image) : device;
    if (target == nullptr)
        return nullptr;
    if (printer != nullptr && !pageStarted)
        return nullptr; // printers draw between StartPage/EndPage
    if (image != nullptr && image->isNull())
        return nullptr;
    if (!own)
        own = std::make_unique<QPainter>();
    if (!own->begin(target))
        return nullptr;
    // begin resets clip and transform, but the painter's address stays the same, so the memo would
    // wrongly report the clip as still applied.
    if (g_memo.painter == own.get())
        g_memo = {};
    return own.get();
}

// Ends painting but keeps the QPainter object, which Painter() can begin again.
void DCState::EndOwnPainter()
{
    if (own && own->isActive()) {
        if (printer != nullptr)
            return; // the printer's painter lives from StartDoc to EndDoc
        own->end();
    }
    // With no own painter this compares against null, which at most resets a memo that is already
    // empty.
    if (g_memo.painter == own.get())
        g_memo = {};
}

// Intersects the target bounds with the device clip and the selected clip, and caches the result
// until clipGen moves on. Whatever alters one of these inputs must therefore change clipGen. An
// empty result is valid and means nothing is visible.
const QRegion& DCState::EffectiveClip()
{
    if (effClipGen != clipGen) {
        QRegion r(Bounds());
        if (hasDeviceClip)
            r &= deviceClip;
        if (a.hasClip)
            r &= a.clip;
        effClip = r;
        effClipGen = clipGen;
    }
    return effClip;
}

void DCState::ApplyPainterState(QPainter* p)
{
    // A shared painter that was ended and begun again in between (or clipped by someone else)
    // no longer has this DC's clip: the memo alone would not see that.
    const bool lost = Clipped() != p->hasClipping();
    if (lost || g_memo.painter != p || g_memo.dc != this || g_memo.clipGen != clipGen) {
        // Points are mapped by this class, so a transform left on the painter would apply a second
        // mapping.
        p->setWorldTransform(QTransform());
        if (Clipped()) {
            p->setClipRegion(EffectiveClip());
        } else {
            // Needed even though this DC has no clip: a shared painter may still carry that of the
            // previous DC.
            p->setClipping(false);
        }
        g_memo = PainterMemo{p, this, clipGen};
    }
    // set only when they differ: a recording painter (a picture) writes every setting it is given
    if (p->testRenderHint(QPainter::Antialiasing))
        p->setRenderHint(QPainter::Antialiasing, false);
    if (p->opacity() != 1.0)
        p->setOpacity(1.0);
}

// ---- mapping -------------------------------------------------------------------------------------

POINT DCState::ToDevice(POINT p) const
{
    // Offset from the window origin, times viewport extent over window extent, plus the viewport
    // origin. With extents 254 to 96, x = 254 lands on 96 when both origins are 0. A zero window
    // extent maps every point to the viewport origin.
    POINT d;
    d.x = RoundDiv(static_cast<long long>(p.x - a.winOrg.x) * a.vpExt.cx, a.winExt.cx) + a.vpOrg.x;
    d.y = RoundDiv(static_cast<long long>(p.y - a.winOrg.y) * a.vpExt.cy, a.winExt.cy) + a.vpOrg.y;
    return d;
}

// Inverse of ToDevice, but both round, so a round trip can lose detail: with extents 254 to 96,
// logical 1 becomes device 0 and comes back as 0. A zero viewport extent gives the window origin.
POINT DCState::ToLogical(POINT p) const
{
    POINT l;
    l.x = (a.vpExt.cx == 0 ? 0 : RoundDiv(static_cast<long long>(p.x - a.vpOrg.x) * a.winExt.cx, a.vpExt.cx)) +
          a.winOrg.x;
    l.y = (a.vpExt.cy == 0 ? 0 : RoundDiv(static_cast<long long>(p.y - a.vpOrg.y) * a.winExt.cy, a.vpExt.cy)) +
          a.winOrg.y;
    return l;
}

// Keeps the fraction of a pixel that ToDevice rounds away.
QPointF DCState::ToDeviceF(POINT p) const
{
    return QPointF((p.x - a.winOrg.x) * ScaleX() + a.vpOrg.x, (p.y - a.winOrg.y) * ScaleY() + a.vpOrg.y);
}

// The corners are sorted after mapping because a negative extent flips an axis. At 96 dpi in
// MM_LOMETRIC, y from 0 to 254 maps to 0 and -96, giving top -96 and height 96. Right and bottom
// are exclusive, so equal edges give an empty rectangle.
QRect DCState::DeviceRect(int l, int t, int r, int b) const
{
    const POINT p1 = ToDevice(POINT{l, t});
    const POINT p2 = ToDevice(POINT{r, b});
    const int x1 = std::min(p1.x, p2.x), x2 = std::max(p1.x, p2.x);
    const int y1 = std::min(p1.y, p2.y), y2 = std::max(p1.y, p2.y);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

// The result is at least one pixel, so thin lines do not vanish: at a scale of 96/254, width 10
// gives 4, while width 1 would round to 0 and is raised to 1.
int DCState::DeviceWidth(int logicalWidth) const
{
    if (logicalWidth <= 0)
        return 1;
    const double w = logicalWidth * std::abs(ScaleX());
    return std::max(1, static_cast<int>(std::lround(w)));
}

// For the metric, English and twips modes the window extent is the number of logical units in an
// inch and the viewport extent the pixels in an inch. The negative vertical extent makes y grow
// upwards. Origins are not touched.
void DCState::SetMapMode(int mode)
{
    a.mapMode = mode;
    switch (mode) {
    case MM_TEXT:
        a.winExt = SIZE{1, 1};
        a.vpExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC:
        // 254 tenths of a millimetre make one inch.
        a.winExt = SIZE{254, 254};
        a.vpExt = SIZE{dpiX, -dpiY};
        break;
    case MM_HIMETRIC:
        a.winExt = SIZE{2540, 2540};
        a.vpExt = SIZE{dpiX, -dpiY};
        break;
    case MM_LOENGLISH:
        a.winExt = SIZE{100, 100};
        a.vpExt = SIZE{dpiX, -dpiY};
        break;
    case MM_HIENGLISH:
        a.winExt = SIZE{1000, 1000};
        a.vpExt = SIZE{dpiX, -dpiY};
        break;
    case MM_TWIPS:
        a.winExt = SIZE{1440, 1440};
        a.vpExt = SIZE{dpiX, -dpiY};
        break;
    case MM_ISOTROPIC: FixIsotropic(); break;
    default: // MM_ANISOTROPIC keeps the extents it had
        break;
    }
}

// Makes both axes use the same scale by shrinking the viewport extent of the larger one, keeping
// its sign. Window 100x100 with viewport 200x100 compares 20000 with 10000, so the width becomes
// 100*100/100 = 100. Does nothing in other modes or with a zero window extent.
void DCState::FixIsotropic()
{
    if (a.mapMode != MM_ISOTROPIC || a.winExt.cx == 0 || a.winExt.cy == 0)
        return;
    const long long wx = std::llabs(a.winExt.cx), wy = std::llabs(a.winExt.cy);
    const long long vx = std::llabs(a.vpExt.cx), vy = std::llabs(a.vpExt.cy);
    // Compare vx/wx with vy/wy without division.
    const long long lhs = vx * wy, rhs = vy * wx;
    if (lhs > rhs) {
        const LONG nx = RoundDiv(wx * vy, wy);
        a.vpExt.cx = a.vpExt.cx < 0 ? -nx : nx;
    } else if (rhs > lhs) {
        const LONG ny = RoundDiv(wy * vx, wx);
        a.vpExt.cy = a.vpExt.cy < 0 ? -ny : ny;
    }
}

// ---- objects as drawn -----------------------------------------------------------------------

PenObj* DCState::Pen() const
{
    return FindPen(a.pen);
}
BrushObj* DCState::Brush() const
{
    return FindBrush(a.brush);
}

// The reference points into the selected font object, so it must not be kept beyond that
// selection. The fallback is built once, on first use.
const LOGFONT& DCState::Font() const
{
    static const LOGFONT fallback = SystemLogFont();
    FontObj* f = FindFont(a.font);
    return f != nullptr ? f->lf : fallback;
}

QFont DCState::DeviceFont()
{
    // The metric modes have a negative vertical scale; a font size needs its magnitude.
    const double scale = std::abs(ScaleY());
    // No font selected stands for the fixed fallback font: realized once per scale as well.
    if (cachedFontHandle != a.font || cachedFontScale != scale) {
        cachedFont = RealizeFont(Font(), scale);
        cachedFontHandle = a.font;
        cachedFontScale = scale;
    }
    return cachedFont;
}

// Collects the current attributes into one record for the observer. A pen or brush whose handle
// does not resolve leaves the record's default in place.
DrawCall DCState::MakeCall(const char* op) const
{
    DrawCall c;
    c.op = op;
    c.hPen = a.pen;
    if (PenObj* p = Pen())
        c.pen = LOGPEN{p->style, {p->width, 0}, p->color};
    c.hBrush = a.brush;
    if (BrushObj* b = Brush()) {
        // A system-colour brush stores an index, so its colour is looked up at each call and
        // follows later changes of the system colours.
        c.brush = LOGBRUSH{b->style, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color,
                           static_cast<ULONG_PTR>(b->hatch)};
    }
    c.hFont = a.font;
    c.font = Font();
    c.rop2 = a.rop2;
    c.bkMode = a.bkMode;
    c.textColor = a.text;
    c.bkColor = a.bk;
    c.mapMode = a.mapMode;
    c.clipped = Clipped();
    if (c.clipped) {
        // EffectiveClip may refresh its cache, which this const method could not otherwise ask
        // for.
        QRegion r(const_cast<DCState*>(this)->EffectiveClip());
        const QRect b = r.boundingRect();
        // QRect's right() and bottom() are the last pixel inside, while RECT excludes its edge: a
        // width of 10 from 0 has right() 9, reported as 10.
        c.clipBox = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    return c;
}

void DCState::Report(DrawCall& call)
{
    if (observer != nullptr)
        observer->OnDraw(call);
}

// ---- raster operations ---------------------------------------------------------------------------

uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst)
{
    // R2_* numbers are 1 + the truth table of (pen, dst) as a nibble:
    // bit 3: P=0 D=0 ... the documented encoding: result bits for (P,D) = (1,1),(1,0),(0,1),(0,0).
    const uint32_t code = static_cast<uint32_t>(rop2 - 1) & 0xF;
    const uint32_t P = pen & 0xFFFFFF, D = dst & 0xFFFFFF;
    uint32_t r = 0;
    // Bit 0 of the code covers pen 0 with dst 0, bit 1 pen 0 with dst 1, bit 2 pen 1 with dst 0,
    // and bit 3 both 1. R2_COPYPEN is 13, code 12, so bits 2 and 3 are set and the terms add up to
    // the pen alone. All 24 colour bits are worked out at once.
    if (code & 0x1)
        r |= ~P & ~D;
    if (code & 0x2)
        r |= ~P & D;
    if (code & 0x4)
        r |= P & ~D;
    if (code & 0x8)
        r |= P & D;
    return r & 0xFFFFFF;
}

// The operation's truth table is the byte in bits 16 to 23. The switch answers some codes
// directly; the loop handles the rest and would give the same results for those.
uint32_t ApplyRop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst)
{
    const uint32_t code = (rop >> 16) & 0xFF;
    switch (code) {
    case 0xCC: return src & 0xFFFFFF;
    case 0x88: return src & dst & 0xFFFFFF;
    case 0x66: return (src ^ dst) & 0xFFFFFF;
    case 0xEE: return (src | dst) & 0xFFFFFF;
    case 0xF0: return pat & 0xFFFFFF;
    default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        // Bit i is the result where pattern, source and destination equal bits 2, 1 and 0 of i.
        // Code 0x5A has bits 1, 3, 4 and 6 set, exactly the cases where pattern and destination
        // differ, so it yields pat ^ dst.
        if ((code >> i) & 1) {
            const uint32_t p = (i & 4) ? pat : ~pat;
            const uint32_t s = (i & 2) ? src : ~src;
            const uint32_t d = (i & 1) ? dst : ~dst;
            r |= p & s & d;
        }
    }
    return r & 0xFFFFFF;
}

// Table entries that differ only in the source lie two bits apart. If both halves agree, the
// source has no effect: 0xF0 gives 0x30 and 0x30, so false; 0xCC gives 0x33 and 0, so true.
bool Rop3UsesSource(DWORD rop)
{
    const uint32_t c = (rop >> 16) & 0xFF;
    return ((c >> 2) & 0x33) != (c & 0x33);
}
// Entries that differ only in the pattern lie four bits apart, so the two nibbles are compared:
// 0xCC has equal nibbles and needs no pattern, 0xF0 does.
bool Rop3UsesPattern(DWORD rop)
{
    const uint32_t c = (rop >> 16) & 0xFF;
    return ((c >> 4) & 0x0F) != (c & 0x0F);
}
// Neighbouring bits differ only in the destination: 0xCC gives 0x44 twice, so false; 0x66 gives
// 0x11 and 0x44, so true.
bool Rop3UsesDest(DWORD rop)
{
    const uint32_t c = (rop >> 16) & 0xFF;
    return ((c >> 1) & 0x55) != (c & 0x55);
}

// forcedColour is written only when forced comes back true, so it must not be read otherwise. An
// unknown rop2 is treated like R2_COPYPEN.
QPainter::CompositionMode Rop2Mode(int rop2, bool* noDraw, uint32_t* forcedColour, bool* forced)
{
    *noDraw = false;
    *forced = false;
    switch (rop2) {
    case R2_COPYPEN: return QPainter::CompositionMode_SourceOver;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    // Black and white ignore the pen, so they become ordinary painting with a fixed colour in its
    // place.
    case R2_BLACK:
        *forced = true;
        *forcedColour = 0x000000;
        return QPainter::CompositionMode_SourceOver;
    case R2_WHITE:
        *forced = true;
        *forcedColour = 0xFFFFFF;
        return QPainter::CompositionMode_SourceOver;
    case R2_NOP: *noDraw = true; return QPainter::CompositionMode_Destination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// ---- brushes -------------------------------------------------------------------------------------------

uint32_t Rgb24(COLORREF c)
{
    // COLORREF keeps red in the low byte, while the pixel code here wants it highest: 0x0000FF
    // becomes 0xFF0000.
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

BrushSampler::BrushSampler(const BrushObj* b, int bkMode, COLORREF bk, POINT o) : org(o)
{
    opaque = bkMode == OPAQUE;
    bkColour = Rgb24(bk);
    if (b == nullptr || b->style == BS_NULL)
        return;
    null = false;
    const COLORREF c = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color;
    colour = Rgb24(c);
    if (b->style == BS_HATCHED) {
        solid = false;
        hatch = b->hatch;
    } else if (b->style == BS_PATTERN) {
        solid = false;
        // Borrowed from the brush object, which must outlive this sampler.
        pattern = &b->pattern;
        patternMono = b->patternMono;
    }
}

// Gives the brush colour at one device pixel. False means the pixel is to be left alone, and out
// is then not written.
bool BrushSampler::At(int x, int y, uint32_t* out) const
{
    if (null)
        return false;
    if (solid) {
        *out = colour;
        return true;
    }
    // % keeps the sign of the dividend, so 8 is added and the remainder taken again: an offset of
    // -1 becomes 7 and the tiling continues left of and above the origin.
    const int px = ((x - org.x) % 8 + 8) % 8, py = ((y - org.y) % 8 + 8) % 8;
    if (hatch >= 0) {
        // The highest bit of a row is its leftmost pixel.
        const bool on = (HatchBits(hatch)[py] >> (7 - px)) & 1;
        if (on) {
            *out = colour;
            return true;
        }
        if (!opaque)
            return false;
        *out = bkColour;
        return true;
    }
    // A pattern repeats at its own size, not at 8 by 8. A missing or null one falls through to the
    // plain brush colour.
    if (pattern != nullptr && !pattern->isNull()) {
        const int w = pattern->width(), h = pattern->height();
        const int qx = ((x - org.x) % w + w) % w, qy = ((y - org.y) % h + h) % h;
        const QRgb v = pattern->pixel(qx, qy);
        // In a mono pattern a set bit takes the background colour and a clear bit the text colour.
        if (patternMono) {
            *out = MonoBit(v) ? bkColour : text;
        } else {
            *out = v & 0xFFFFFF;
        }
        return true;
    }
    *out = colour;
    return true;
}

// QBrush counterpart of BrushSampler, with the same colour choices. The tiling origin is not part
// of the result, so textures align to the painter's brush origin.
QBrush MakeQBrush(const BrushObj* b, int bkMode, COLORREF bk, COLORREF text)
{
    if (b == nullptr || b->style == BS_NULL)
        return QBrush(Qt::NoBrush);
    const COLORREF c = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color;
    if (b->style == BS_HATCHED) {
        QImage tex(8, 8, QImage::Format_ARGB32_Premultiplied);
        // Gaps between hatch lines are fully transparent unless the background mode is OPAQUE.
        tex.fill(bkMode == OPAQUE ? (0xFF000000u | ToRgb(bk)) : 0u);
        const uint8_t* bits = HatchBits(b->hatch);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((bits[y] >> (7 - x)) & 1)
                    tex.setPixel(x, y, 0xFF000000u | ToRgb(c));
        return QBrush(tex);
    }
    if (b->style == BS_PATTERN && !b->pattern.isNull()) {
        if (!b->patternMono)
            return QBrush(b->pattern);
        // Recolours a copy, so the brush object keeps its mono bits for later calls with other
        // colours.
        QImage tex = b->pattern.copy();
        for (int y = 0; y < tex.height(); ++y)
            for (int x = 0; x < tex.width(); ++x)
                tex.setPixel(x, y, MonoBit(tex.pixel(x, y)) ? (0xFF000000u | ToRgb(bk)) : (0xFF000000u | ToRgb(text)));
        return QBrush(tex);
    }
    return QBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
}

} // namespace platform::detail
