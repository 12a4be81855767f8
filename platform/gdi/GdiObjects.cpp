// Drawing objects: the handle payloads, the wrappers and the handle-level calls.

#include <platform/gdi/GdiObjects.h>

#include <platform/gdi/CDC.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>
#include <platform/gdi/detail/GdiData.h>

#include <QPainter>
#include <QPainterPath>

#include <cstring>
#include <unordered_map>

namespace platform::detail {

namespace {

// Implements GDI objects as heap payloads behind table handles, with C++ wrapper classes on top.
// Create functions fill a payload and pass it to AddObject, which gives it a handle; the wrappers
// Attach that handle and delete the object when they are destroyed. Deleting an object that is
// still selected only marks it, and the last RemoveSelection frees it. Two maps tie handles to
// wrappers: permanent ones own their object, while temporary ones from FromHandle do not and last
// until DeleteTempMap. The counter here covers objects that are not stock and is changed only in
// AddObject and Destroy.
int g_liveObjects = 0;

// Wrappers: the permanent one of a handle (the object that created or attached it) and the
// temporary ones made by FromHandle.
std::unordered_map<HGDIOBJ, CGdiObject*>& Permanent()
{
    static std::unordered_map<HGDIOBJ, CGdiObject*> map;
    return map;
}
std::unordered_map<HGDIOBJ, CGdiObject*>& Temporary()
{
    // The wrappers still there when the program ends (the idle pass deletes them otherwise) go
    // with the map; they own no object.
    struct Wrappers : std::unordered_map<HGDIOBJ, CGdiObject*> {
        // Clearing the handle first makes the wrapper's destructor return early, so it neither
        // deletes an object it doesn't own nor touches the other map during shutdown.
        ~Wrappers()
        {
            for (auto& [h, w] : *this) {
                w->m_hObject = nullptr;
                delete w;
            }
        }
    };
    static Wrappers map;
    return map;
}

// Ends an object's life. The handle leaves the table before the memory is freed, so a lookup can't
// return a dangling pointer.
void Destroy(GdiObj* o)
{
    Handles::Remove(o->id);
    if (!o->stock)
        --g_liveObjects;
    delete o;
}

} // namespace

// Takes ownership of the payload and returns its handle. The stock flag must already be set, since
// it decides whether the object is counted.
HGDIOBJ AddObject(std::unique_ptr<GdiObj> obj)
{
    GdiObj* o = obj.release();
    o->id = Handles::Add(o->kind, o);
    // An id of 0 means the table took no entry. The payload is freed and the caller gets null,
    // which Attach then reports as FALSE.
    if (o->id == 0) {
        delete o;
        return nullptr;
    }
    if (!o->stock)
        ++g_liveObjects;
    return UlongToHandle(o->id);
}

// Returns the payload for a handle, or null for a null or unknown one. The pointer stays owned by
// the table's object and is good only until Destroy runs.
GdiObj* FindObject(HGDIOBJ h)
{
    if (h == nullptr)
        return nullptr;
    return static_cast<GdiObj*>(Handles::LookupGdi(HandleToUlong(h)));
}

// Records one more use of the object. Each call needs a matching RemoveSelection, or a later
// DeleteObject stays pending for good.
void AddSelection(HGDIOBJ h)
{
    if (GdiObj* o = FindObject(h))
        ++o->selectCount;
}

void RemoveSelection(HGDIOBJ h)
{
    if (h == nullptr)
        return;
    // A pending object is no longer in the table: find it through the selections list.
    GdiObj* o = FindObject(h);
    if (o == nullptr)
        return;
    // With two selections and a pending delete, the first call leaves a count of 1 and the second
    // reaches 0 and destroys the object. Without a pending delete only the count changes.
    if (--o->selectCount <= 0 && o->deletePending)
        Destroy(o);
}

// Wraps an image as a bitmap object. The code here that reads and writes pixels treats each scan
// line as 32-bit QRgb, even when mono is set, so the image must have such a format.
HBITMAP NewBitmap(QImage image, bool mono)
{
    auto b = std::make_unique<BitmapObj>();
    b->image = std::move(image);
    b->mono = mono;
    return static_cast<HBITMAP>(AddObject(std::move(b)));
}

HRGN NewRegion(const QRegion& region)
{
    auto r = std::make_unique<RegionObj>();
    r->region = region;
    return static_cast<HRGN>(AddObject(std::move(r)));
}

// Returns eight static bytes, one per row, which the caller must not free. An index outside 0 to 5
// gets the first pattern.
const uint8_t* HatchBits(int hatch)
{
    // Rows top to bottom, bit 7 = leftmost pixel.
    static const uint8_t patterns[6][8] = {
        {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, // horizontal
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // vertical
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // falling left to right
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // rising left to right
        {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, // cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
    };
    if (hatch < 0 || hatch > 5)
        hatch = 0;
    return patterns[hatch];
}

// Erases the entry only if it still names this wrapper. If another wrapper attached the same
// handle later, its registration must survive.
void ForgetWrapper(HGDIOBJ h, CGdiObject* w)
{
    auto& p = Permanent();
    auto it = p.find(h);
    if (it != p.end() && it->second == w)
        p.erase(it);
}

// A later registration for the same handle replaces the earlier one, so FromHandle returns the
// most recent wrapper.
void SetPermanent(HGDIOBJ h, CGdiObject* w)
{
    if (h != nullptr)
        Permanent()[h] = w;
}

} // namespace platform::detail

using namespace platform::detail;
using platform::HandleKind;

namespace platform {
// Objects waiting for their last deselection still count, because Destroy has not run for them
// yet.
int LiveGdiObjects()
{
    return g_liveObjects;
}
} // namespace platform

// ---- handle-level calls ---------------------------------------------------------------------

BOOL DeleteObject(HGDIOBJ hObject)
{
    // A handle that was already destroyed is no longer found, so deleting it again gives FALSE.
    GdiObj* o = FindObject(hObject);
    if (o == nullptr)
        return FALSE;
    if (o->stock)
        return TRUE; // stock objects are never deleted
    // The object stays in the handle table while it is selected, so lookups go on working;
    // RemoveSelection frees it when the count reaches zero.
    if (o->selectCount > 0) {
        o->deletePending = true; // the handle keeps naming it for the DCs that hold it
        return TRUE;
    }
    Destroy(o);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    GdiObj* o = FindObject(h);
    if (o == nullptr)
        return 0;
    switch (o->kind) {
    // Only pens made by ExtCreatePen have the extended flag, and GetObject uses the same flag to
    // choose the structure it fills.
    case HandleKind::Pen: return static_cast<PenObj*>(o)->extended ? OBJ_EXTPEN : OBJ_PEN;
    case HandleKind::Brush: return OBJ_BRUSH;
    case HandleKind::Font: return OBJ_FONT;
    case HandleKind::Bitmap: return OBJ_BITMAP;
    case HandleKind::Palette: return OBJ_PAL;
    case HandleKind::Region: return OBJ_REGION;
    default: return 0;
    }
}

// Derives the BITMAP fields from the payload. SetBitmapBits and GetBitmapBits take their depth and
// row stride from here, so a change to these values also changes the buffer layout they expect.
static void FillBitmapInfo(const BitmapObj* b, BITMAP* bm)
{
    bm->bmType = 0;
    bm->bmWidth = b->section ? b->sectionHeader.biWidth : b->image.width();
    // A negative biHeight marks a top-down section; callers get the plain number of rows.
    bm->bmHeight = b->section ? std::abs(b->sectionHeader.biHeight) : b->image.height();
    bm->bmPlanes = 1;
    if (b->section) {
        bm->bmBitsPixel = b->sectionHeader.biBitCount;
    } else if (b->mono) {
        // The stored image has 32-bit pixels in any case; this is the depth presented to callers.
        // The mono flag is tested before the colour table, and a bitmap with neither reports 32.
        bm->bmBitsPixel = 1;
    } else if (!b->colorTable.empty()) {
        bm->bmBitsPixel = 8;
    } else {
        bm->bmBitsPixel = 32;
    }
    if (b->section) {
        // Section rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, which round up
        // to 8 units of 32 bits, or 32 bytes.
        bm->bmWidthBytes = ((bm->bmWidth * bm->bmBitsPixel + 31) / 32) * 4;
    } else {
        // A monochrome row of 17 pixels takes (17 + 15) / 16 = 2 words, or 4 bytes.
        bm->bmWidthBytes = ((bm->bmWidth * bm->bmBitsPixel + 15) / 16) * 2; // word-aligned rows
    }
    // The pointer leads into the section's own storage and must not be used after the bitmap is
    // destroyed. Other bitmaps expose no bits this way.
    bm->bmBits = b->section ? const_cast<uint8_t*>(b->bits.data()) : nullptr;
}

// Copies a description of the object into the caller's buffer and returns the bytes written, or 0
// on failure. A null buffer asks for the size needed. For the kinds handled, only fonts and
// extended pens may be cut short; the others need room for their whole structure.
int GetObject(HGDIOBJ hObject, int cbBuffer, LPVOID lpvObject)
{
    GdiObj* o = FindObject(hObject);
    if (o == nullptr)
        return 0;
    switch (o->kind) {
    case HandleKind::Pen: {
        auto* p = static_cast<PenObj*>(o);
        if (p->extended) {
            // EXTLOGPEN already holds one style entry, so a pen with three entries needs its size
            // plus two DWORDs.
            const int need = static_cast<int>(sizeof(EXTLOGPEN) +
                                              sizeof(DWORD) * (p->userStyle.empty() ? 0 : p->userStyle.size() - 1));
            if (lpvObject == nullptr)
                return need;
            // The fixed part before the style entries is the least that is accepted.
            if (cbBuffer < static_cast<int>(sizeof(EXTLOGPEN) - sizeof(DWORD)))
                return 0;
            EXTLOGPEN e{};
            // Puts back together the flags that ExtCreatePen split into separate fields.
            e.elpPenStyle = p->style | p->endCap | p->join | (p->geometric ? PS_GEOMETRIC : PS_COSMETIC);
            e.elpWidth = static_cast<DWORD>(p->width);
            e.elpBrushStyle = BS_SOLID;
            e.elpColor = p->color;
            e.elpNumEntries = static_cast<DWORD>(p->userStyle.size());
            const int n = std::min(cbBuffer, static_cast<int>(sizeof(EXTLOGPEN) - sizeof(DWORD)));
            std::memcpy(lpvObject, &e, n);
            auto* entries =
                reinterpret_cast<DWORD*>(static_cast<uint8_t*>(lpvObject) + offsetof(EXTLOGPEN, elpStyleEntry));
            for (size_t i = 0; i < p->userStyle.size(); ++i) {
                // Copies whole entries only, and stops at the first that would pass the end of the
                // buffer. elpNumEntries still gives the full count.
                if (static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + (i + 1) * sizeof(DWORD)) > cbBuffer)
                    break;
                entries[i] = p->userStyle[i];
            }
            return std::min(cbBuffer, need);
        }
        if (lpvObject == nullptr)
            return sizeof(LOGPEN);
        if (cbBuffer < static_cast<int>(sizeof(LOGPEN)))
            return 0;
        // A LOGPEN keeps its width in the x member of a POINT; y is unused and set to 0.
        LOGPEN lp{p->style, {p->width, 0}, p->color};
        std::memcpy(lpvObject, &lp, sizeof lp);
        return sizeof(LOGPEN);
    }
    case HandleKind::Brush: {
        auto* b = static_cast<BrushObj*>(o);
        if (lpvObject == nullptr)
            return sizeof(LOGBRUSH);
        if (cbBuffer < static_cast<int>(sizeof(LOGBRUSH)))
            return 0;
        // A system colour brush is resolved at the moment of the call, so the answer follows
        // changes to the system colours.
        LOGBRUSH lb{b->style, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color, static_cast<ULONG_PTR>(b->hatch)};
        std::memcpy(lpvObject, &lb, sizeof lb);
        return sizeof(LOGBRUSH);
    }
    case HandleKind::Font: {
        auto* f = static_cast<FontObj*>(o);
        if (lpvObject == nullptr)
            return sizeof(LOGFONT);
        // A short buffer gets the leading bytes of the LOGFONT, which lets callers read the
        // numeric fields without the face name.
        const int n = std::min(cbBuffer, static_cast<int>(sizeof(LOGFONT)));
        if (n <= 0)
            return 0;
        std::memcpy(lpvObject, &f->lf, n);
        return n;
    }
    case HandleKind::Bitmap: {
        auto* b = static_cast<BitmapObj*>(o);
        if (lpvObject == nullptr)
            return b->section ? sizeof(DIBSECTION) : sizeof(BITMAP);
        // Sections give the fuller structure only if it fits; with a buffer sized for BITMAP they
        // fall through to the plain form below.
        if (cbBuffer >= static_cast<int>(sizeof(DIBSECTION)) && b->section) {
            DIBSECTION ds{};
            FillBitmapInfo(b, &ds.dsBm);
            ds.dsBmih = b->sectionHeader;
            std::memcpy(ds.dsBitfields, b->masks, sizeof ds.dsBitfields);
            std::memcpy(lpvObject, &ds, sizeof ds);
            return sizeof(DIBSECTION);
        }
        if (cbBuffer < static_cast<int>(sizeof(BITMAP)))
            return 0;
        BITMAP bm{};
        FillBitmapInfo(b, &bm);
        std::memcpy(lpvObject, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    case HandleKind::Palette: {
        auto* p = static_cast<PaletteObj*>(o);
        if (lpvObject == nullptr || cbBuffer < static_cast<int>(sizeof(WORD)))
            return lpvObject == nullptr ? sizeof(WORD) : 0;
        // A palette reports only its number of entries, as a WORD. The colours come from
        // GetPaletteEntries.
        const WORD n = static_cast<WORD>(p->entries.size());
        std::memcpy(lpvObject, &n, sizeof n);
        return sizeof(WORD);
    }
    default: return 0;
    }
}

// Creates a cosmetic or geometric pen from combined style flags, checking all the arguments before
// anything is allocated. A null brush description gives a black pen.
HPEN ExtCreatePen(DWORD dwPenStyle, DWORD dwWidth, const LOGBRUSH* lplb, DWORD dwStyleCount, const DWORD* lpStyle)
{
    const UINT style = dwPenStyle & PS_STYLE_MASK;
    if (style > PS_ALTERNATE)
        return nullptr;
    // A user style needs between 1 and 16 lengths, and the test below refuses lengths for every
    // other style.
    if (style == PS_USERSTYLE && (dwStyleCount == 0 || dwStyleCount > 16 || lpStyle == nullptr))
        return nullptr;
    if (style != PS_USERSTYLE && dwStyleCount != 0)
        return nullptr;
    const bool geometric = (dwPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (!geometric && dwWidth != 1)
        return nullptr; // cosmetic pens are one pixel wide
    if (dwWidth > 0x7FFF)
        return nullptr;
    auto p = std::make_unique<PenObj>();
    p->extended = true;
    p->geometric = geometric;
    p->style = style;
    p->endCap = dwPenStyle & PS_ENDCAP_MASK;
    p->join = dwPenStyle & PS_JOIN_MASK;
    // Cosmetic pens store width 0, although the caller had to pass 1.
    p->width = geometric ? static_cast<int>(dwWidth) : 0;
    p->color = lplb != nullptr ? lplb->lbColor : 0;
    // A null brush makes the pen draw nothing. The tests that follow read the local style, so the
    // lengths of a user style are still copied.
    if (lplb != nullptr && lplb->lbStyle == BS_NULL)
        p->style = PS_NULL;
    if (style == PS_USERSTYLE)
        p->userStyle.assign(lpStyle, lpStyle + dwStyleCount);
    if (style == PS_ALTERNATE) {
        // PS_ALTERNATE is kept as a user style of one on and one off, so GetObject reports
        // PS_USERSTYLE with two entries.
        p->style = PS_USERSTYLE;
        p->userStyle = {1, 1};
    }
    return static_cast<HPEN>(AddObject(std::move(p)));
}

// Accepts the simple styles from PS_SOLID to PS_INSIDEFRAME; user and alternate styles need
// ExtCreatePen. A negative width becomes 0.
HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF crColor)
{
    if (fnPenStyle < PS_SOLID || fnPenStyle > PS_INSIDEFRAME)
        return nullptr;
    auto p = std::make_unique<PenObj>();
    p->style = static_cast<UINT>(fnPenStyle);
    p->width = std::max(0, nWidth);
    p->color = crColor;
    return static_cast<HPEN>(AddObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* lplgpn)
{
    if (lplgpn == nullptr)
        return nullptr;
    return CreatePen(static_cast<int>(lplgpn->lopnStyle), lplgpn->lopnWidth.x, lplgpn->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF crColor)
{
    auto b = std::make_unique<BrushObj>();
    b->color = crColor;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

// The accepted range matches the rows of HatchBits, so a brush made here doesn't reach that
// function's fallback.
HBRUSH CreateHatchBrush(int fnStyle, COLORREF clrref)
{
    if (fnStyle < HS_HORIZONTAL || fnStyle > HS_DIAGCROSS)
        return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_HATCHED;
    b->hatch = fnStyle;
    b->color = clrref;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

// The brush stores an image and the mono flag rather than the bitmap's handle, so it does not look
// the bitmap up again later.
HBRUSH CreatePatternBrush(HBITMAP hbmp)
{
    BitmapObj* bm = FindBitmap(hbmp);
    if (bm == nullptr)
        return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_PATTERN;
    b->pattern = bm->image.convertToFormat(QImage::Format_RGB32);
    b->patternMono = bm->mono;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

// Dispatches on lbStyle. BS_NULL returns the shared stock brush and the other styles make a new
// object, so not every handle returned belongs to the caller alone.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb)
{
    if (lplb == nullptr)
        return nullptr;
    switch (lplb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lplb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lplb->lbHatch), lplb->lbColor);
    // For pattern brushes lbHatch carries a bitmap handle instead of a hatch number.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lplb->lbHatch));
    default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lplf)
{
    if (lplf == nullptr)
        return nullptr;
    auto f = std::make_unique<FontObj>();
    f->lf = *lplf;
    // Guarantees a terminator, because ResolveFamily later reads the name up to its first zero.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddObject(std::move(f)));
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, const void* lpvBits)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 32768 || nHeight > 32768 || cPlanes != 1)
        return nullptr;
    if (cBitsPerPel != 1 && cBitsPerPel != 24 && cBitsPerPel != 32)
        return nullptr;
    QImage img(nWidth, nHeight, QImage::Format_RGB32);
    if (img.isNull())
        return nullptr;
    const bool mono = cBitsPerPel == 1;
    // A new QImage has undefined pixels, so without this a bitmap created without initial bits
    // would show random content.
    img.fill(Qt::black);
    auto h = NewBitmap(img, mono);
    if (lpvBits != nullptr) {
        BITMAP bm{};
        ::GetObject(h, sizeof bm, &bm);
        CBitmap tmp;
        tmp.Attach(h);
        // The source must hold whole padded rows: a monochrome bitmap of 10 by 4 takes 2 bytes a
        // row, 8 in all.
        tmp.SetBitmapBits(static_cast<DWORD>(bm.bmWidthBytes * nHeight), lpvBits);
        // The wrapper is only borrowed to reach SetBitmapBits. Without this its destructor would
        // delete the bitmap about to be returned.
        tmp.Detach();
    }
    return h;
}

// Copies between 1 and 1024 entries out of the variable-length structure, so the caller may free
// it afterwards. The version must be 0x300.
HPALETTE CreatePalette(const LOGPALETTE* lplgpl)
{
    if (lplgpl == nullptr || lplgpl->palVersion != 0x300 || lplgpl->palNumEntries == 0 ||
        lplgpl->palNumEntries > 1024) {
        return nullptr;
    }
    auto p = std::make_unique<PaletteObj>();
    p->entries.assign(lplgpl->palPalEntry, lplgpl->palPalEntry + lplgpl->palNumEntries);
    return static_cast<HPALETTE>(AddObject(std::move(p)));
}

// ---- regions ------------------------------------------------------------------------------------

static QRect NormRect(int x1, int y1, int x2, int y2)
{
    // GDI excludes the right and bottom edges while QRect's corners are inclusive, hence the -1.
    // Corners (10, 20) and (0, 0) give x 0 to 9 and y 0 to 19, and equal x values give width 0, an
    // empty rectangle.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

// Gives the region kind that the GDI calls return; an empty region is tested first because it has
// no rectangles to count.
static int RegionComplexity(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return NewRegion(QRegion(NormRect(x1, y1, x2, y2)));
}

HRGN CreateRectRgnIndirect(LPCRECT lprc)
{
    if (lprc == nullptr)
        return nullptr;
    return CreateRectRgn(lprc->left, lprc->top, lprc->right, lprc->bottom);
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return NewRegion(QRegion(NormRect(x1, y1, x2, y2), QRegion::Ellipse));
}

// w and h are the full width and height of the corner ellipse, while Qt takes radii, so both are
// halved.
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    QPainterPath path;
    const QRect r = NormRect(x1, y1, x2, y2);
    path.addRoundedRect(QRectF(r.x(), r.y(), r.width() + 1, r.height() + 1), w / 2.0, h / 2.0);
    return NewRegion(QRegion(path.toFillPolygon().toPolygon(), Qt::OddEvenFill));
}

// Keeps the outline beside the rasterised region and marks it exact, so PtInRegion can test the
// polygon itself.
HRGN CreatePolygonRgn(const POINT* lppt, int cPoints, int fnPolyFillMode)
{
    if (lppt == nullptr || cPoints < 2)
        return nullptr;
    if (fnPolyFillMode != ALTERNATE && fnPolyFillMode != WINDING)
        return nullptr;
    QPolygon poly;
    poly.reserve(cPoints);
    for (int i = 0; i < cPoints; ++i)
        poly << QPoint(lppt[i].x, lppt[i].y);
    auto r = std::make_unique<RegionObj>();
    r->region = QRegion(poly, fnPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    r->polygons.push_back(poly);
    r->fillMode = fnPolyFillMode;
    r->exact = true;
    return static_cast<HRGN>(AddObject(std::move(r)));
}

// Stores the combination in a region that must already exist. The result is worked out in full
// before the destination's area is replaced, so the destination may also be one of the sources.
int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode)
{
    RegionObj* d = FindRegion(hrgnDest);
    RegionObj* a = FindRegion(hrgnSrc1);
    // A copy ignores the second source; using the first in its place lets the null test below
    // pass.
    RegionObj* b = fnCombineMode == RGN_COPY ? a : FindRegion(hrgnSrc2);
    if (d == nullptr || a == nullptr || b == nullptr)
        return ERROR;
    QRegion out;
    switch (fnCombineMode) {
    case RGN_AND: out = a->region.intersected(b->region); break;
    case RGN_OR: out = a->region.united(b->region); break;
    case RGN_XOR: out = a->region.xored(b->region); break;
    case RGN_DIFF: out = a->region.subtracted(b->region); break;
    case RGN_COPY: out = a->region; break;
    default: return ERROR;
    }
    if (fnCombineMode == RGN_COPY) {
        // Copied to locals first, because the source and destination may be the same object.
        std::vector<QPolygon> polys = a->polygons;
        const int mode = a->fillMode;
        const bool exact = a->exact;
        d->polygons = std::move(polys);
        d->fillMode = mode;
        d->exact = exact;
    } else {
        // A combined area no longer matches any stored outline. Dropping the outlines sends
        // PtInRegion back to the region itself.
        d->polygons.clear();
        d->exact = false;
    }
    d->region = out;
    return RegionComplexity(out);
}

int OffsetRgn(HRGN hrgn, int nXOffset, int nYOffset)
{
    RegionObj* r = FindRegion(hrgn);
    if (r == nullptr)
        return ERROR;
    r->region.translate(nXOffset, nYOffset);
    // The outlines must move with the area, or PtInRegion would go on answering for the old
    // position.
    for (auto& p : r->polygons)
        p.translate(nXOffset, nYOffset);
    return RegionComplexity(r->region);
}

BOOL PtInRegion(HRGN hrgn, int X, int Y)
{
    RegionObj* r = FindRegion(hrgn);
    if (r == nullptr)
        return FALSE;
    // Exact regions answer from their outline with the stored fill mode; all others are tested
    // against the rasterised area.
    if (r->exact) {
        for (const auto& p : r->polygons) {
            if (p.containsPoint(QPoint(X, Y), r->fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill))
                return TRUE;
        }
        return FALSE;
    }
    return r->region.contains(QPoint(X, Y)) ? TRUE : FALSE;
}

// Tests for any overlap with the rasterised area, even where an exact outline exists. Reversed
// corners are put in order first, and a rectangle without width or height never hits.
BOOL RectInRegion(HRGN hrgn, LPCRECT lprc)
{
    RegionObj* r = FindRegion(hrgn);
    if (r == nullptr || lprc == nullptr)
        return FALSE;
    const QRect q = NormRect(lprc->left, lprc->top, lprc->right, lprc->bottom);
    if (lprc->right == lprc->left || lprc->bottom == lprc->top)
        return FALSE;
    return r->region.intersects(q) ? TRUE : FALSE;
}

int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    RegionObj* r = FindRegion(hrgn);
    if (r == nullptr || lprc == nullptr)
        return ERROR;
    const QRect b = r->region.boundingRect();
    // An empty region gives all zeros. Otherwise the inclusive QRect edges go back to exclusive
    // ones: a region made from (0, 0, 10, 5) has right edge 9 in Qt and is reported as 10.
    if (r->region.isEmpty()) {
        *lprc = RECT{0, 0, 0, 0};
    } else {
        *lprc = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    return RegionComplexity(r->region);
}

// Compares the covered areas only, so regions built from different outlines or fill modes are
// equal when they cover the same pixels.
BOOL EqualRgn(HRGN hSrcRgn1, HRGN hSrcRgn2)
{
    RegionObj* a = FindRegion(hSrcRgn1);
    RegionObj* b = FindRegion(hSrcRgn2);
    if (a == nullptr || b == nullptr)
        return FALSE;
    return a->region == b->region ? TRUE : FALSE;
}

// ---- CGdiObject ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject()
{
    // A wrapper owns what it holds. Code that must keep the object alive has to Detach it first,
    // while stock objects survive because DeleteObject leaves them alone.
    DeleteObject();
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    const volatile void* self = this;
    if (self == nullptr)
        return nullptr;
    return m_hObject;
}

// Returns the wrapper for a live handle: the permanent one if there is any, then an existing
// temporary one, then a new temporary one. Callers don't own the result and must not keep a
// temporary one past DeleteTempMap.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ h)
{
    GdiObj* o = FindObject(h);
    if (o == nullptr)
        return nullptr;
    auto& perm = platform::detail::Permanent();
    if (auto it = perm.find(h); it != perm.end())
        return it->second;
    auto& temp = platform::detail::Temporary();
    if (auto it = temp.find(h); it != temp.end())
        return it->second;
    CGdiObject* w = nullptr;
    // The class follows the object's kind, which is what the downcasts in the typed FromHandle
    // functions rely on.
    switch (o->kind) {
    case HandleKind::Pen: w = new CPen; break;
    case HandleKind::Brush: w = new CBrush; break;
    case HandleKind::Font: w = new CFont; break;
    case HandleKind::Bitmap: w = new CBitmap; break;
    case HandleKind::Palette: w = new CPalette; break;
    case HandleKind::Region: w = new CRgn; break;
    default: w = new CGdiObject; break;
    }
    // Set directly and not through Attach, which would register the wrapper as permanent.
    w->m_hObject = h;
    temp[h] = w;
    return w;
}

void PASCAL CGdiObject::DeleteTempMap()
{
    auto& temp = platform::detail::Temporary();
    // The entries move to a local map first, so the shared map is already empty while the wrappers
    // are being destroyed.
    auto all = std::move(temp);
    temp.clear();
    for (auto& [h, w] : all) {
        w->m_hObject = nullptr; // temporary wrappers never own their object
        delete w;
    }
    CDC::DeleteTempMap();
}

// Makes this wrapper the owner and registers it as permanent. It must be empty beforehand: release
// the old object with DeleteObject or Detach. Null gives FALSE, which lets the Create methods pass
// on a failed call directly.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return FALSE;
    ASSERT(m_hObject == nullptr);
    if (m_hObject != nullptr)
        return FALSE;
    m_hObject = hObject;
    platform::detail::SetPermanent(hObject, this);
    return TRUE;
}

// Gives up ownership without deleting: the registration goes, the wrapper becomes empty and the
// caller is responsible for the returned handle.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h != nullptr)
        platform::detail::ForgetWrapper(h, this);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach runs before the global call, so the map holds no entry for a dying handle. If the
    // object is still selected, its deletion is delayed but this wrapper is empty all the same.
    return ::DeleteObject(Detach());
}

// The wrapper holds a shared handle here; deleting the wrapper later leaves the stock object in
// place.
BOOL CGdiObject::CreateStockObject(int nIndex)
{
    HGDIOBJ h = ::GetStockObject(nIndex);
    return h != nullptr && Attach(h);
}

BOOL CGdiObject::UnrealizeObject()
{
    return m_hObject != nullptr;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return static_cast<UINT>(::GetObjectType(m_hObject));
}

// ---- CPen ------------------------------------------------------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor can't report failure. If the pen is refused the wrapper stays empty, which
    // GetSafeHandle shows as null.
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}

// The cast isn't checked, so the handle must name a pen. The same holds for the other typed
// FromHandle functions.
CPen* PASCAL CPen::FromHandle(HPEN hPen)
{
    return static_cast<CPen*>(CGdiObject::FromHandle(hPen));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    // Negative values turn into huge unsigned ones and fail the range tests: a width of -1 becomes
    // 0xFFFFFFFF, which is neither 1 nor within 0x7FFF.
    return Attach(::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth), pLogBrush,
                                 static_cast<DWORD>(nStyleCount), lpStyle));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    return Attach(::CreatePenIndirect(lpLogPen));
}

// Works for pens made by the simple form. An extended pen needs a larger buffer, so this returns 0
// for it and GetExtLogPen is the call to use.
int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen);
}

int CPen::GetExtLogPen(EXTLOGPEN* pLogPen) const
{
    // The size passed has room for one style entry. A pen with three lengths reports a count of 3
    // but delivers only the first.
    return ::GetObject(m_hObject, sizeof(EXTLOGPEN), pLogPen);
}

// ---- CBrush ----------------------------------------------------------------------------------------

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}
CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}
CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush)
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return Attach(::CreateHatchBrush(nIndex, crColor));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    HBRUSH h = ::CreateBrushIndirect(lpLogBrush);
    if (h != nullptr && FindObject(h)->stock)
        return FALSE; // BS_NULL: use the stock brush instead
    return Attach(h);
}
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return pBitmap != nullptr && Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}

// Makes a separate brush that this wrapper owns, unlike the shared one from GetSysColorBrush. The
// index takes precedence when GetObject reports the colour.
BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex > 30)
        return FALSE;
    auto b = std::make_unique<BrushObj>();
    b->sysColor = nIndex;
    b->color = GetSysColor(nIndex);
    return Attach(AddObject(std::move(b)));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

// ---- CFont -----------------------------------------------------------------------------------------

CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    return static_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return Attach(::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename != nullptr) {
        // Stops one short of the array's end; the zeroed structure supplies the terminator for
        // names cut at LF_FACESIZE - 1 characters.
        for (int i = 0; i < LF_FACESIZE - 1 && lpszFacename[i] != 0; ++i)
            lf.lfFaceName[i] = lpszFacename[i];
    }
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Here lfHeight briefly holds tenths of a point, the unit that CreatePointFontIndirect
    // expects.
    lf.lfHeight = nPointSize;
    if (lpszFaceName != nullptr) {
        for (int i = 0; i < LF_FACESIZE - 1 && lpszFaceName[i] != 0; ++i)
            lf.lfFaceName[i] = lpszFaceName[i];
    }
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (lpLogFont == nullptr)
        return FALSE;
    LOGFONT lf = *lpLogFont;
    // Tenths of a point to device pixels, then to logical units of the DC.
    const int dpi = pDC != nullptr ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // A point is 1/72 inch, so tenths are divided by 720. For 12 points, 120 * 96 / 720 gives 16
    // pixels at 96 dpi.
    POINT pt{0, static_cast<LONG>(std::lround(lf.lfHeight * dpi / 720.0))};
    POINT org{0, 0};
    if (pDC != nullptr) {
        pDC->DPtoLP(&pt);
        // The origin is converted as well and subtracted below, so that a shifted window or
        // viewport origin doesn't change the height.
        pDC->DPtoLP(&org);
    }
    // The sign marks an em height, and the absolute value covers mapping modes whose y axis points
    // up. Without a DC, 12 points end as -16.
    lf.lfHeight = -std::abs(pt.y - org.y);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont);
}

// ---- CBitmap ---------------------------------------------------------------------------------------

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap)
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(nIDResource)));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmap(nullptr, lpszResourceName));
}

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT, void*, int)
{
    return LoadBitmap(nIDBitmap);
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

// A null bmBits is allowed and leaves the new bitmap black.
BOOL CBitmap::CreateBitmapIndirect(const BITMAP* lpBitmap)
{
    if (lpBitmap == nullptr)
        return FALSE;
    return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes, lpBitmap->bmBitsPixel,
                        lpBitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight)
{
    // Always colour: a memory DC's initial monochrome bitmap does not make monochrome bitmaps.
    if (nWidth <= 0 || nHeight <= 0) {
        // If either size is zero or negative, both become 1: a request for 0 by 50 gives a bitmap
        // of 1 by 1.
        nWidth = 1;
        nHeight = 1;
    }
    if (nWidth > 32768 || nHeight > 32768)
        return FALSE;
    QImage img(nWidth, nHeight, QImage::Format_RGB32);
    if (img.isNull())
        return FALSE;
    img.fill(Qt::black);
    return Attach(NewBitmap(std::move(img), false));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap);
}

// Writes caller bytes into the image, row by row in the layout FillBitmapInfo describes. A short
// buffer changes only the pixels it covers. Sections are refused, since their bits are kept in
// separate storage.
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    BitmapObj* b = FindBitmap(m_hObject);
    if (b == nullptr || lpBits == nullptr || b->section)
        return 0;
    BITMAP bm{};
    GetBitmap(&bm);
    const auto* src = static_cast<const uint8_t*>(lpBits);
    DWORD used = 0;
    for (int y = 0; y < bm.bmHeight; ++y) {
        const DWORD rowStart = static_cast<DWORD>(y * bm.bmWidthBytes);
        if (rowStart >= dwCount)
            break;
        auto* line = reinterpret_cast<QRgb*>(b->image.scanLine(y));
        for (int x = 0; x < bm.bmWidth; ++x) {
            if (bm.bmBitsPixel == 1) {
                const DWORD at = rowStart + static_cast<DWORD>(x / 8);
                if (at >= dwCount)
                    break;
                // The leftmost pixel is the highest bit: x = 10 is read from byte 1, bit 5.
                const bool bit = (src[at] >> (7 - x % 8)) & 1;
                line[x] = bit ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                used = std::max(used, at + 1);
            } else if (bm.bmBitsPixel == 32) {
                const DWORD at = rowStart + static_cast<DWORD>(x * 4);
                // A pixel is written only when all four of its bytes are present.
                if (at + 4 > dwCount)
                    break;
                // The bytes come in the order blue, green, red; the fourth is ignored.
                line[x] = qRgb(src[at + 2], src[at + 1], src[at]);
                used = std::max(used, at + 4);
            } else if (bm.bmBitsPixel == 8 && !b->colorTable.empty()) {
                const DWORD at = rowStart + static_cast<DWORD>(x);
                if (at >= dwCount)
                    break;
                const uint8_t idx = src[at];
                // An index beyond the colour table gives black.
                line[x] = idx < b->colorTable.size() ? b->colorTable[idx] : qRgb(0, 0, 0);
                used = std::max(used, at + 1);
            }
        }
    }
    // This is the end of the last byte used, so padding between rows counts but padding after the
    // final row does not. A monochrome bitmap of 8 by 2 has a stride of 2 and returns 3.
    return used;
}

// The reverse of SetBitmapBits, with the same layout and the same meaning of the result. Sections
// are copied straight from their stored bytes.
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    BitmapObj* b = FindBitmap(m_hObject);
    if (b == nullptr || lpBits == nullptr)
        return 0;
    BITMAP bm{};
    GetBitmap(&bm);
    if (b->section) {
        const DWORD n = std::min<DWORD>(dwCount, static_cast<DWORD>(b->bits.size()));
        std::memcpy(lpBits, b->bits.data(), n);
        return n;
    }
    auto* dst = static_cast<uint8_t*>(lpBits);
    // The whole buffer is cleared first because the monochrome branch only sets bits; padding also
    // reads as zero this way.
    std::memset(dst, 0, dwCount);
    DWORD used = 0;
    for (int y = 0; y < bm.bmHeight; ++y) {
        const DWORD rowStart = static_cast<DWORD>(y * bm.bmWidthBytes);
        if (rowStart >= dwCount)
            break;
        const auto* line = reinterpret_cast<const QRgb*>(b->image.constScanLine(y));
        for (int x = 0; x < bm.bmWidth; ++x) {
            if (bm.bmBitsPixel == 1) {
                const DWORD at = rowStart + static_cast<DWORD>(x / 8);
                if (at >= dwCount)
                    break;
                if (MonoBit(line[x]))
                    dst[at] |= static_cast<uint8_t>(0x80 >> (x % 8));
                used = std::max(used, at + 1);
            } else if (bm.bmBitsPixel == 32) {
                const DWORD at = rowStart + static_cast<DWORD>(x * 4);
                if (at + 4 > dwCount)
                    break;
                dst[at] = static_cast<uint8_t>(qBlue(line[x]));
                dst[at + 1] = static_cast<uint8_t>(qGreen(line[x]));
                dst[at + 2] = static_cast<uint8_t>(qRed(line[x]));
                dst[at + 3] = 0;
                used = std::max(used, at + 4);
            } else if (bm.bmBitsPixel == 8) {
                const DWORD at = rowStart + static_cast<DWORD>(x);
                if (at >= dwCount)
                    break;
                // Finds the first table entry with exactly this colour, ignoring alpha. A colour
                // missing from the table is reported as index 0.
                uint8_t best = 0;
                for (size_t i = 0; i < b->colorTable.size(); ++i) {
                    if ((b->colorTable[i] & 0xFFFFFF) == (line[x] & 0xFFFFFF)) {
                        best = static_cast<uint8_t>(i);
                        break;
                    }
                }
                dst[at] = best;
                used = std::max(used, at + 1);
            }
        }
    }
    return used;
}

// Stores a size for the caller's own use and returns the previous one. The pixels and the sizes
// from GetBitmap don't change.
CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    BitmapObj* b = FindBitmap(m_hObject);
    if (b == nullptr)
        return CSize(0, 0);
    CSize old(b->dimension.cx, b->dimension.cy);
    b->dimension = SIZE{nWidth, nHeight};
    return old;
}

CSize CBitmap::GetBitmapDimension() const
{
    BitmapObj* b = FindBitmap(m_hObject);
    return b == nullptr ? CSize(0, 0) : CSize(b->dimension.cx, b->dimension.cy);
}

// ---- CPalette --------------------------------------------------------------------------------------

CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette)
{
    return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    return Attach(::CreatePalette(lpLogPalette));
}

BOOL CPalette::CreateHalftonePalette(CDC*)
{
    // A 6x6x6 colour cube with a grey ramp: 256 entries.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    // LOGPALETTE already contains one entry, so the buffer adds 255 more. CreatePalette copies the
    // entries, so the buffer may go away on return.
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    int i = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                lp->palPalEntry[i++] =
                    PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
    // The cube fills 216 entries with channel steps of 51, leaving 40 for greys: k runs from 0 to
    // 39 and v from 0 to 255, with k = 1 giving 6.
    for (int k = 0; i < 256; ++i, ++k) {
        const BYTE v = static_cast<BYTE>(k * 255 / 39);
        lp->palPalEntry[i] = PALETTEENTRY{v, v, v, 0};
    }
    return CreatePalette(lp);
}

int CPalette::GetEntryCount() const
{
    PaletteObj* p = FindPalette(m_hObject);
    return p == nullptr ? 0 : static_cast<int>(p->entries.size());
}

// Copies entries from the start index and returns how many fitted. A null buffer asks for the
// total count, and a start past the end gives 0.
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
{
    PaletteObj* p = FindPalette(m_hObject);
    if (p == nullptr)
        return 0;
    if (lpPaletteColors == nullptr)
        return static_cast<UINT>(p->entries.size());
    UINT n = 0;
    for (UINT i = nStartIndex; i < p->entries.size() && n < nNumEntries; ++i, ++n)
        lpPaletteColors[n] = p->entries[i];
    return n;
}

// Overwrites existing entries only; the palette never grows here, so ResizePalette has to come
// first. Stock palettes are shared and therefore refused.
UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    PaletteObj* p = FindPalette(m_hObject);
    if (p == nullptr || lpPaletteColors == nullptr || p->stock)
        return 0;
    UINT n = 0;
    for (UINT i = nStartIndex; i < p->entries.size() && n < nNumEntries; ++i, ++n)
        p->entries[i] = lpPaletteColors[n];
    return n;
}

void CPalette::AnimatePalette(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    SetPaletteEntries(nStartIndex, nNumEntries, lpPaletteColors);
}

// Picks the entry with the smallest sum of squared channel differences. The largest possible sum
// is 3 * 255 * 255 = 195075, which fits an int.
UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    PaletteObj* p = FindPalette(m_hObject);
    if (p == nullptr || p->entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    int bestDist = INT32_MAX;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const auto& e = p->entries[i];
        const int dr = e.peRed - GetRValue(crColor), dg = e.peGreen - GetGValue(crColor),
                  db = e.peBlue - GetBValue(crColor);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

BOOL CPalette::ResizePalette(UINT nNumEntries)
{
    PaletteObj* p = FindPalette(m_hObject);
    if (p == nullptr || p->stock || nNumEntries == 0 || nNumEntries > 1024)
        return FALSE;
    // Growing adds black entries at the end, and shrinking drops the last ones.
    p->entries.resize(nNumEntries, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

// ---- CRgn ------------------------------------------------------------------------------------------

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn)
{
    return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return Attach(::CreateRectRgnIndirect(lpRect));
}
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT r)
{
    return r != nullptr && CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

// Builds one region from several polygons whose points follow each other in a single array. A
// polygon with fewer than two points fails the whole call before anything is attached.
BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
{
    if (lpPoints == nullptr || lpPolyCounts == nullptr || nCount <= 0)
        return FALSE;
    if (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING)
        return FALSE;
    auto r = std::make_unique<RegionObj>();
    const Qt::FillRule rule = nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    int at = 0;
    // Odd-even over several polygons: a point inside an even number of them is outside.
    QPainterPath path;
    path.setFillRule(rule);
    for (int i = 0; i < nCount; ++i) {
        if (lpPolyCounts[i] < 2)
            return FALSE;
        QPolygon poly;
        // The index at runs on across polygons: counts of 4 and 3 use points 0 to 3 and then 4 to
        // 6.
        for (int k = 0; k < lpPolyCounts[i]; ++k, ++at)
            poly << QPoint(lpPoints[at].x, lpPoints[at].y);
        path.addPolygon(QPolygonF(poly));
        path.closeSubpath();
        r->polygons.push_back(poly);
    }
    r->region = QRegion(path.toFillPolygon().toPolygon(), rule);
    r->fillMode = nPolyFillMode;
    // PtInRegion tests outlines one by one, which is right only for a single polygon. With two
    // nested squares in ALTERNATE mode, a point in the inner one lies in both outlines yet belongs
    // to the hole, so such regions answer from the rasterised area.
    r->exact = nCount == 1;
    if (!r->exact)
        r->polygons.clear();
    return Attach(AddObject(std::move(r)));
}

// This object is the destination and must already hold a region, for example an empty rectangle. A
// null argument fails with ERROR unless the mode is a copy and only the second is null.
int CRgn::CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(static_cast<HRGN>(m_hObject), pRgn1 ? static_cast<HRGN>(pRgn1->m_hObject) : nullptr,
                        pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}

// Replaces the contents of the region held here, including its outlines; no new handle is created.
int CRgn::CopyRgn(CRgn* pRgnSrc)
{
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(CRgn* pRgn) const
{
    return pRgn != nullptr && ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->m_hObject));
}

int CRgn::OffsetRgn(int x, int y)
{
    return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y);
}
int CRgn::OffsetRgn(POINT point)
{
    return OffsetRgn(point.x, point.y);
}

// Changes the region in place, so the handle stays the same. Old outlines are dropped because they
// would no longer match the rectangle. An empty wrapper is left as it is.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    if (RegionObj* r = FindRegion(m_hObject)) {
        r->region = QRegion(NormRect(x1, y1, x2, y2));
        r->polygons.clear();
        r->exact = false;
    }
}
void CRgn::SetRectRgn(LPCRECT lpRect)
{
    if (lpRect != nullptr)
        SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y);
}
BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}
BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect);
}
int CRgn::GetRgnBox(LPRECT lpRect) const
{
    return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect);
}
