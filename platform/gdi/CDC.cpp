// CDC: creation, devices, state, objects, colours and modes, mapping, clipping.

#include <platform/gdi/CDC.h>

#include <platform/gdi/detail/DCState.h>

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <unordered_map>

using namespace platform::detail;
using platform::HandleKind;

namespace platform::detail {
// Gives device contexts their object form: a CDC holds two handles, while the attributes, target
// and clip behind a handle live in a DCState that FindDC looks up. Creation fills a DCState, NewDC
// turns it into a handle, and AdoptNewDC attaches that handle and makes the CDC its owner, so the
// destructor frees it. The output handle serves drawing and clipping; the attribute handle answers
// queries about colours, modes and mapping, and the setters for these write to both when they
// differ. Two maps lead from a handle back to its CDC: one for attached objects, one for wrappers
// that FromHandle makes on demand and DeleteTempMap destroys. Code that changes a clip must call
// ClipChanged before it reads EffectiveClip.
int LiveDCCount();
}

namespace {

// This map owns its wrappers, unlike PermanentDCs, whose entries point at objects that belong to
// other code.
std::unordered_map<HDC, CDC*>& TempDCs()
{
    // as the temporary GDI wrappers: those left when the program ends go with the map
    struct Wrappers : std::unordered_map<HDC, CDC*> {
        ~Wrappers()
        {
            // The handles are cleared first so that neither branch of ~CDC finds anything to free
            // or unregister: a wrapper does not own the DC it stands for.
            for (auto& [h, dc] : *this) {
                dc->m_hDC = dc->m_hAttribDC = nullptr;
                delete dc;
            }
        }
    };
    static Wrappers map;
    return map;
}
// Entries are added by Attach and removed by Detach, so a CDC must pass through Detach before its
// memory goes away. The destructor sees to that on both of its paths.
std::unordered_map<HDC, CDC*>& PermanentDCs()
{
    static std::unordered_map<HDC, CDC*> map;
    return map;
}

QSize ScreenSize()
{
    // Without an application object or a primary screen a fixed size stands in, so that
    // GetDeviceCaps still has a usable width and height to report.
    if (QGuiApplication::instance() != nullptr) {
        if (QScreen* s = QGuiApplication::primaryScreen())
            return s->geometry().size();
    }
    return QSize(1024, 768);
}

} // namespace

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC()
{
    // An owned DC is freed with the object. A borrowed one is just unregistered, which keeps
    // FromHandle from returning a pointer to a destroyed CDC.
    if (m_bOwnsDC) {
        DeleteDC();
    } else {
        Detach();
    }
}

HDC CDC::GetSafeHdc() const
{
    const volatile void* self = this;
    if (self == nullptr)
        return nullptr;
    return m_hDC;
}

// The state is looked up on each call and not cached, so every caller has to test the result for
// null.
DCState* CDC::OutputState() const
{
    return FindDC(m_hDC);
}
DCState* CDC::AttribState() const
{
    return FindDC(m_hAttribDC);
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    // The handle is checked before the maps, so an entry left behind for a handle that FindDC no
    // longer knows is not handed out.
    if (FindDC(hDC) == nullptr)
        return nullptr;
    // Attached objects come first: the caller gets the real CDC even if a temporary wrapper was
    // made for the same handle earlier.
    if (auto it = PermanentDCs().find(hDC); it != PermanentDCs().end())
        return it->second;
    if (auto it = TempDCs().find(hDC); it != TempDCs().end())
        return it->second;
    CDC* dc = new CDC;
    // The handles are set directly because Attach would enter the wrapper in the permanent map.
    // Until DeleteTempMap runs, the same handle gives the same wrapper; after that the pointer is
    // dangling, so callers must not keep it.
    dc->m_hDC = dc->m_hAttribDC = hDC;
    TempDCs()[hDC] = dc;
    return dc;
}

void PASCAL CDC::DeleteTempMap()
{
    // The entries are moved to a local map first, so the shared map is already empty while the
    // destructors run. The clear() is needed because a moved-from container is left in an
    // unspecified state.
    auto all = std::move(TempDCs());
    TempDCs().clear();
    for (auto& [h, dc] : all) {
        dc->m_hDC = dc->m_hAttribDC = nullptr;
        delete dc;
    }
}

BOOL CDC::Attach(HDC hDC)
{
    // A CDC that already holds a DC refuses a second one, since overwriting the handle would lose
    // the first. Ownership is not taken here; AdoptNewDC adds that.
    if (hDC == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    PermanentDCs()[hDC] = this;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h != nullptr) {
        auto it = PermanentDCs().find(h);
        // Another CDC may have attached the same handle later and replaced the map entry. That
        // entry belongs to the other object and has to stay.
        if (it != PermanentDCs().end() && it->second == this)
            PermanentDCs().erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    // The handle goes back to the caller together with the duty to free it; the destructor will no
    // longer do so.
    m_bOwnsDC = FALSE;
    return h;
}

// Splits the pair: queries now answer from hDC while drawing still goes to m_hDC. The map is not
// touched, so FromHandle(hDC) does not lead to this object because of this call.
void CDC::SetAttribDC(HDC hDC)
{
    m_hAttribDC = hDC;
}
void CDC::SetOutputDC(HDC hDC)
{
    m_hDC = hDC;
}
// With no attribute DC the getters built by DC_GETTER fall back to the output DC, but
// GetDeviceCaps, GetMapMode's companions for origins and extents, and the coordinate conversions
// do not: they give their default or leave the data unchanged.
void CDC::ReleaseAttribDC()
{
    m_hAttribDC = nullptr;
}
void CDC::ReleaseOutputDC()
{
    m_hDC = nullptr;
}

// Takes over a freshly made handle, or reports failure if the creation gave null.
BOOL CDC::AdoptNewDC(HDC hDC)
{
    if (hDC == nullptr)
        return FALSE;
    // Attach fails when this CDC already holds a DC. The new handle has no other owner at this
    // point, so it is deleted here or it would leak.
    if (!Attach(hDC)) {
        ::DeleteDC(hDC);
        return FALSE;
    }
    m_bOwnsDC = TRUE;
    return TRUE;
}

// ---- creation -----------------------------------------------------------------------------------

static HDC NewScreenDC(bool info)
{
    // The unique_ptr holds the state until NewDC takes it over. The info flag is the one
    // difference between what CreateDC and CreateIC build.
    auto d = std::make_unique<DCState>();
    d->kind = DCKind::Screen;
    d->infoOnly = info;
    return NewDC(std::move(d));
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR, LPCTSTR, const void*)
{
    const QString driver = lpszDriverName != nullptr ? QString::fromUtf16(lpszDriverName) : QString();
    // The display is the one driver accepted, in any letter case; a null name does not match and
    // gives FALSE. Printers come in through CreatePrinterDC.
    if (driver.compare(u"DISPLAY", Qt::CaseInsensitive) != 0)
        return FALSE;
    return AdoptNewDC(NewScreenDC(false));
}

BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR, LPCTSTR, const void*)
{
    const QString driver = lpszDriverName != nullptr ? QString::fromUtf16(lpszDriverName) : QString();
    if (driver.compare(u"DISPLAY", Qt::CaseInsensitive) != 0)
        return FALSE;
    return AdoptNewDC(NewScreenDC(true));
}

// The reference DC is ignored: a memory DC starts from a default DCState, so nothing selected into
// or set on the reference carries over.
HDC CreateCompatibleDC(HDC)
{
    auto d = std::make_unique<DCState>();
    d->kind = DCKind::Memory;
    return NewDC(std::move(d));
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    // Null is passed because the global function does not look at its argument.
    return AdoptNewDC(::CreateCompatibleDC(nullptr));
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detach runs first, so the map entry and both handles are gone before the state is freed, and
    // a later destructor finds nothing to free twice. An explicit call frees the DC whether or not
    // this object owned it.
    HDC h = Detach();
    return ::DeleteDC(h);
}

BOOL DeleteDC(HDC hdc)
{
    return FreeDC(hdc) ? TRUE : FALSE;
}

namespace platform {

HDC CreateImageDC(QImage* image, QPainter* sharedPainter, int technology)
{
    if (image == nullptr)
        return nullptr;
    // The DC keeps plain pointers to the image and the shared painter, so both must outlive it.
    auto d = std::make_unique<DCState>();
    d->kind = DCKind::Image;
    d->image = image;
    d->shared = sharedPainter;
    d->technology = technology;
    return NewDC(std::move(d));
}

HDC CreatePaintDeviceDC(QPaintDevice* device, int technology, int dpiX, int dpiY, QPainter* sharedPainter)
{
    if (device == nullptr)
        return nullptr;
    auto d = std::make_unique<DCState>();
    d->kind = DCKind::PaintDevice;
    d->device = device;
    d->shared = sharedPainter;
    d->technology = technology;
    // A resolution of zero or less becomes 96. This also keeps GetDeviceCaps from dividing by zero
    // when it works out millimetres.
    d->dpiX = dpiX > 0 ? dpiX : 96;
    d->dpiY = dpiY > 0 ? dpiY : 96;
    return NewDC(std::move(d));
}

void SetDeviceClip(HDC hdc, const QRegion& deviceClip)
{
    // The device clip is stored outside the attribute block, so SaveDC and RestoreDC do not affect
    // it, and selecting another clip region does not replace it. The flag tells an empty device
    // clip, where nothing shows, from having none at all.
    if (DCState* d = FindDC(hdc)) {
        d->hasDeviceClip = true;
        d->deviceClip = deviceClip;
        d->ClipChanged();
    }
}

CRect TakeDirtyRect(HDC hdc)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr || d->dirty.isEmpty())
        return CRect(0, 0, 0, 0);
    // Drawing may be recorded beyond the edges of the target, so the area is cut to the bounds. It
    // is then reset: a second call gives an empty rectangle until something draws again.
    const QRect r = d->dirty & d->Bounds();
    d->dirty = QRect();
    if (r.isEmpty())
        return CRect(0, 0, 0, 0);
    // QRect's right() and bottom() are the last pixels inside, while CRect's edges lie one past
    // them. A QRect at 10 with width 5 has right() 14 and becomes a CRect from 10 to 15.
    return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

int LiveDeviceContexts()
{
    return platform::detail::LiveDCCount();
}

// Lends the DC's painter to code that draws with Qt directly. When this returns a painter,
// EndDeviceUse must follow, since it undoes the save() made here.
QPainter* BeginDeviceUse(HDC hdc)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr)
        return nullptr;
    QPainter* p = d->Painter();
    if (p == nullptr)
        return nullptr;
    // The DC's state is applied before save(), so the matching restore() returns the painter to
    // that state and drops whatever the borrower changed.
    d->ApplyPainterState(p);
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Just the place of the logical origin is carried over, not the scale of the mapping mode: the
    // borrower draws in device pixels. In MM_TEXT with the viewport origin at (20, 10) and the
    // window origin at (0, 0), its (0, 0) lands on pixel (20, 10).
    const POINT o = d->ToDevice(POINT{0, 0});
    p->translate(o.x, o.y);
    return p;
}

void EndDeviceUse(HDC hdc)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr)
        return;
    QPainter* p = d->Painter();
    if (p == nullptr)
        return;
    p->restore();
    // What the borrower painted is unknown, so the bounding box of the whole clip counts as dirty.
    d->AddDirty(d->EffectiveClip().boundingRect());
}

} // namespace platform

BOOL CDC::CreateImageDC(QImage* image, QPainter* sharedPainter, int technology)
{
    return AdoptNewDC(platform::CreateImageDC(image, sharedPainter, technology));
}

BOOL CDC::CreatePaintDeviceDC(QPaintDevice* device, int technology, int dpiX, int dpiY, QPainter* sharedPainter)
{
    return AdoptNewDC(platform::CreatePaintDeviceDC(device, technology, dpiX, dpiY, sharedPainter));
}

BOOL CDC::CreatePrinterDC(QPrinter* printer)
{
    if (printer == nullptr)
        return FALSE;
    auto d = std::make_unique<DCState>();
    d->kind = DCKind::Printer;
    // The printer is kept twice: as the paint device, and as a printer so that IsPrinting and the
    // page queries can tell. Both pointers are plain, so it must outlive the DC.
    d->device = printer;
    d->printer = printer;
    d->technology = DT_RASPRINTER;
    // The resolution is read once, at creation, so it should be set on the printer before this
    // call.
    d->dpiX = d->dpiY = printer->resolution();
    return AdoptNewDC(NewDC(std::move(d)));
}

BOOL CDC::CreateObservedDC(platform::detail::DrawObserver* observer, QImage* image, int technology, int dpiX, int dpiY)
{
    auto d = std::make_unique<DCState>();
    d->kind = DCKind::Observed;
    // The observer is what makes block transfers build a DrawCall record; without one they skip
    // it. Observer and image are stored as given, with no null check here.
    d->observer = observer;
    d->image = image;
    d->technology = technology;
    d->dpiX = dpiX > 0 ? dpiX : 96;
    d->dpiY = dpiY > 0 ? dpiY : 96;
    return AdoptNewDC(NewDC(std::move(d)));
}

void CDC::SetDeviceClip(const QRegion& deviceClip)
{
    platform::SetDeviceClip(m_hDC, deviceClip);
}

void CDC::ClearDeviceClip()
{
    if (DCState* d = OutputState()) {
        d->hasDeviceClip = false;
        d->deviceClip = QRegion();
        d->ClipChanged();
    }
}

CRect CDC::TakeDirtyRect()
{
    return platform::TakeDirtyRect(m_hDC);
}

void CDC::FlushDevice()
{
    if (DCState* d = OutputState()) {
        // The painter has to be ended before the section is synchronised, so that its painting has
        // reached the image by then.
        d->EndOwnPainter();
        d->SyncSectionOut();
    }
}

// ---- state ----------------------------------------------------------------------------------------

int CDC::SaveDC()
{
    DCState* d = OutputState();
    if (d == nullptr)
        return 0;
    // The saved copy names the same pens, brushes and other objects as the current state, so it
    // takes its own references to them. RestoreState passes these on or releases them.
    d->saved.push_back(d->a);
    d->RetainObjects(d->a);
    // A separate attribute DC gets a saved level too, so that a later RestoreDC(-1) steps both
    // back together.
    if (m_hAttribDC != m_hDC) {
        if (DCState* at = AttribState()) {
            at->saved.push_back(at->a);
            at->RetainObjects(at->a);
        }
    }
    // The result is the new depth, 1 after the first save, and is the number RestoreDC accepts for
    // returning to this state.
    return static_cast<int>(d->saved.size());
}

static BOOL RestoreState(DCState* d, int n)
{
    if (d == nullptr)
        return FALSE;
    const int count = static_cast<int>(d->saved.size());
    // Negative numbers count back from the newest level. With 3 levels saved, -1 becomes 3 and -3
    // becomes 1, while -4 becomes 0 and is refused below, as is a plain 0.
    if (n < 0)
        n = count + 1 + n;
    if (n < 1 || n > count)
        return FALSE;
    const HBITMAP oldBitmap = d->a.bitmap;
    // Copied, because the resize below destroys the stored element.
    DCAttrs target = d->saved[n - 1];
    // The states above n are discarded; the restored one becomes current.
    for (int i = count - 1; i >= n; --i)
        d->ReleaseObjects(d->saved[i]);
    // The restored level leaves the stack as well: with 3 levels and n = 2, level 3 is released,
    // level 2 becomes current and level 1 stays. Level 2 is not released, as its references are
    // still needed.
    d->saved.resize(n - 1);
    // A change of bitmap means a change of drawing target. Painting into the old bitmap must be
    // finished and synchronised while the state still refers to it, that is, before d->a is
    // replaced.
    if (target.bitmap != oldBitmap && d->kind == DCKind::Memory) {
        d->EndOwnPainter();
        d->SyncSectionOut();
        // The count of DCs a bitmap is selected into moves from the old bitmap to the restored
        // one, keeping it balanced with the selections.
        if (BitmapObj* b = FindBitmap(oldBitmap))
            --b->selectedInto;
        if (BitmapObj* b = FindBitmap(target.bitmap))
            ++b->selectedInto;
    }
    // The outgoing attributes give up their references before they are overwritten; afterwards
    // nothing would name those objects and they could not be released.
    d->ReleaseObjects(d->a);
    d->a = target; // the saved copy's references move to the current state
    d->Retarget();
    // This has to follow Retarget, since it concerns the newly current bitmap.
    if (target.bitmap != oldBitmap)
        d->SyncSectionIn();
    // The clip region came back with the attributes, so the effective clip has to be renewed.
    d->ClipChanged();
    return TRUE;
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    // The answer is the output DC's; the outcome on a separate attribute DC is not reported.
    BOOL ok = RestoreState(OutputState(), nSavedDC);
    if (m_hAttribDC != m_hDC)
        RestoreState(AttribState(), nSavedDC);
    return ok;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    DCState* d = AttribState();
    if (d == nullptr)
        return 0;
    QSize size = d->DeviceSize();
    // A screen DC and a metafile answer the screen's size (a metafile's reference device).
    if (d->kind == DCKind::Screen || d->technology == DT_METAFILE)
        size = ScreenSize();
    switch (nIndex) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return d->technology;
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    // Pixels to millimetres at 25.4 per inch: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 = 508.
    case HORZSIZE: return static_cast<int>(std::lround(size.width() * 25.4 / d->dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(size.height() * 25.4 / d->dpiY));
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // -1 is GDI's answer for devices with more than 8 bits per pixel, which fits the 32 reported
    // above.
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal that goes with 36 by 36: the root of 36² + 36² is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return d->dpiX;
    case LOGPIXELSY: return d->dpiY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    // RC_PALETTE is absent, in line with SIZEPALETTE being 0, so callers that test for it will not
    // try palette work.
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_BITMAP64 | RC_DIBTODEV | RC_STRETCHDIB;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: {
        // A physical page exists just for a real printer. A DC that merely reports printer
        // technology, such as an observed one, gets 0 here.
        if (d->printer == nullptr)
            return 0;
        const QPageLayout layout = d->printer->pageLayout();
        const int res = d->printer->resolution();
        const QRect full = layout.fullRectPixels(res);
        const QRect paint = layout.paintRectPixels(res);
        if (nIndex == PHYSICALWIDTH)
            return full.width();
        if (nIndex == PHYSICALHEIGHT)
            return full.height();
        // The offset is the unprintable margin: if the paper starts at 0 and the printable area at
        // 50, the answer is 50 device pixels.
        if (nIndex == PHYSICALOFFSETX)
            return paint.left() - full.left();
        return paint.top() - full.top();
    }
    default: return 0;
    }
}

BOOL CDC::IsPrinting() const
{
    DCState* d = OutputState();
    // The technology counts on its own, so an image or observed DC created as DT_RASPRINTER also
    // makes drawing code take its printing path.
    return d != nullptr && (d->printer != nullptr || d->technology == DT_RASPRINTER) ? TRUE : FALSE;
}

HWND CDC::GetWindowHandle() const
{
    DCState* d = OutputState();
    return d != nullptr ? d->hwnd : nullptr;
}

void CDC::SetWindowHandle(HWND hWnd)
{
    if (DCState* d = OutputState())
        d->hwnd = hWnd;
}

HWND WindowFromDC(HDC hDC)
{
    DCState* d = FindDC(hDC);
    return d != nullptr ? d->hwnd : nullptr;
}

// ---- objects ------------------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr)
        return nullptr;
    // Selecting a region sets the clip and answers a complexity code cast to a handle, not the
    // previous object. The result must not be selected back. The clip holds the region's value, so
    // later changes to the region object do not reach it.
    if (RegionObj* r = FindRegion(h)) {
        d->a.hasClip = true;
        d->a.clip = r->region;
        d->ClipChanged();
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(
            r->region.isEmpty() ? NULLREGION : (r->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION)));
    }
    return d->Select(h);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    // Regions go to the output DC alone, because clipping is kept and read there.
    if (FindRegion(hObject) != nullptr)
        return ::SelectObject(m_hDC, hObject);
    HGDIOBJ old = nullptr;
    if (m_hDC != nullptr)
        old = ::SelectObject(m_hDC, hObject);
    // Other objects go into both DCs, so that queries on the attribute DC match what is drawn. The
    // output DC's old object is returned, and the attribute DC's is used if the first gave none.
    if (m_hAttribDC != nullptr && m_hAttribDC != m_hDC) {
        HGDIOBJ o2 = ::SelectObject(m_hAttribDC, hObject);
        if (old == nullptr)
            old = o2;
    }
    return old;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // The cast relies on the selection answering with an object of the same kind as the one passed
    // in.
    return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(pPen != nullptr ? pPen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(pBrush != nullptr ? pBrush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* pFont)
{
    return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(pFont != nullptr ? pFont->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    // The global function is called directly, so a bitmap goes into the output DC and a separate
    // attribute DC keeps its own. The pen, brush and font versions above reach both.
    return static_cast<CBitmap*>(
        CGdiObject::FromHandle(::SelectObject(m_hDC, pBitmap != nullptr ? pBitmap->m_hObject : nullptr)));
}
int CDC::SelectObject(CRgn* pRgn)
{
    return SelectClipRgn(pRgn);
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    // A region becomes the clip, and there is no earlier object to hand back, so null here does
    // not mean failure.
    if (FindRegion(pObject->m_hObject) != nullptr) {
        SelectClipRgn(static_cast<CRgn*>(pObject));
        return nullptr;
    }
    return CGdiObject::FromHandle(SelectObject(pObject->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (h == nullptr)
        return nullptr;
    return CGdiObject::FromHandle(SelectObject(h));
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT uObjectType)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr)
        return nullptr;
    switch (uObjectType) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return d->a.pen;
    case OBJ_BRUSH: return d->a.brush;
    case OBJ_FONT: return d->a.font;
    case OBJ_BITMAP: return d->a.bitmap;
    case OBJ_PAL: return d->a.palette;
    default: return nullptr;
    }
}

CPen* CDC::GetCurrentPen() const
{
    return CPen::FromHandle(static_cast<HPEN>(GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette* CDC::GetCurrentPalette() const
{
    return CPalette::FromHandle(static_cast<HPALETTE>(GetCurrentObject(m_hDC, OBJ_PAL)));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL)
{
    HGDIOBJ h = pPalette != nullptr ? pPalette->m_hObject : nullptr;
    // SelectObject accepts several kinds of object, so the palette check comes first; without it
    // another object could be selected and its predecessor cast to a palette. The background flag
    // is ignored.
    if (FindPalette(h) == nullptr)
        return nullptr;
    return CPalette::FromHandle(static_cast<HPALETTE>(SelectObject(h)));
}

UINT CDC::RealizePalette()
{
    // Zero palette entries were remapped, which agrees with the caps reporting no palette.
    return 0;
}
void CDC::UpdateColors() {}

// ---- colours and modes ------------------------------------------------------------------------------

// A setter applies to the output and the attribute DC and answers the output DC's old value.
template <class T, class F>
static T SetBoth(CDC* dc, F&& set)
{
    // Value-initialised, so a setter on a CDC without any DC answers 0 or an empty point or size.
    T old{};
    bool have = false;
    if (DCState* d = FindDC(dc->m_hDC)) {
        old = set(d);
        have = true;
    }
    // When both handles are the same the setter must run once. A second run would matter for
    // relative changes: OffsetViewportOrg by 5 would move the origin by 10.
    if (dc->m_hAttribDC != dc->m_hDC) {
        if (DCState* d = FindDC(dc->m_hAttribDC)) {
            T o2 = set(d);
            if (!have)
                old = o2;
        }
    }
    return old;
}

// Getters ask the attribute DC first and turn to the output DC when there is none. The last
// argument is the answer when neither exists.
#define DC_GETTER(type, name, expr, fallback)                                                                          \
    type CDC::name() const                                                                                             \
    {                                                                                                                  \
        DCState* d = AttribState();                                                                                    \
        if (d == nullptr)                                                                                              \
            d = OutputState();                                                                                         \
        return d != nullptr ? (expr) : (fallback);                                                                     \
    }

DC_GETTER(COLORREF, GetBkColor, d->a.bk, CLR_INVALID)
DC_GETTER(COLORREF, GetTextColor, d->a.text, CLR_INVALID)
DC_GETTER(int, GetBkMode, d->a.bkMode, 0)
DC_GETTER(int, GetROP2, d->a.rop2, 0)
DC_GETTER(int, GetPolyFillMode, d->a.polyFill, 0)
DC_GETTER(int, GetStretchBltMode, d->a.stretch, 0)
DC_GETTER(UINT, GetTextAlign, d->a.align, GDI_ERROR)
DC_GETTER(int, GetTextCharacterExtra, d->a.charExtra, 0)
DC_GETTER(int, GetMapMode, d->a.mapMode, 0)
#undef DC_GETTER

COLORREF CDC::SetBkColor(COLORREF c)
{
    // The top byte is dropped, so a palette-relative colour such as 0x02BBGGRR is stored as its
    // plain colour.
    return SetBoth<COLORREF>(this, [c](DCState* d) { return std::exchange(d->a.bk, c & 0xFFFFFF); });
}
COLORREF CDC::SetTextColor(COLORREF c)
{
    return SetBoth<COLORREF>(this, [c](DCState* d) { return std::exchange(d->a.text, c & 0xFFFFFF); });
}
int CDC::SetBkMode(int m)
{
    // An unknown mode gives 0 and changes nothing. Since 0 is not a valid mode, callers can tell
    // it from an old value; the other mode setters follow the same pattern.
    if (m != TRANSPARENT && m != OPAQUE)
        return 0;
    return SetBoth<int>(this, [m](DCState* d) { return std::exchange(d->a.bkMode, m); });
}
int CDC::SetROP2(int m)
{
    if (m < R2_BLACK || m > R2_WHITE)
        return 0;
    return SetBoth<int>(this, [m](DCState* d) { return std::exchange(d->a.rop2, m); });
}
int CDC::SetPolyFillMode(int m)
{
    if (m != ALTERNATE && m != WINDING)
        return 0;
    return SetBoth<int>(this, [m](DCState* d) { return std::exchange(d->a.polyFill, m); });
}
int CDC::SetStretchBltMode(int m)
{
    if (m < BLACKONWHITE || m > HALFTONE)
        return 0;
    return SetBoth<int>(this, [m](DCState* d) { return std::exchange(d->a.stretch, m); });
}
UINT CDC::SetTextAlign(UINT f)
{
    // Alignment is a set of combined flags and is stored without a check.
    return SetBoth<UINT>(this, [f](DCState* d) { return std::exchange(d->a.align, f); });
}
int CDC::SetTextCharacterExtra(int n)
{
    return SetBoth<int>(this, [n](DCState* d) { return std::exchange(d->a.charExtra, n); });
}

CPoint CDC::GetBrushOrg() const
{
    DCState* d = OutputState();
    return d != nullptr ? CPoint(d->a.brushOrg) : CPoint(0, 0);
}
CPoint CDC::SetBrushOrg(int x, int y)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return CPoint(0, 0);
    // The brush origin is read and written on the output DC alone, where pattern fills use it.
    return CPoint(std::exchange(d->a.brushOrg, POINT{x, y}));
}
CPoint CDC::SetBrushOrg(POINT point)
{
    return SetBrushOrg(point.x, point.y);
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const
{
    DCState* d = AttribState();
    if (d != nullptr && d->TargetIsMono()) {
        // A monochrome target can show just black or white, so the answer is whichever the pixel
        // rule of the drawing code would pick.
        return platform::detail::MonoBit(ToRgb(crColor)) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    return crColor & 0xFFFFFF;
}

COLORREF SetTextColor(HDC hdc, COLORREF c)
{
    // These handle versions change the one DC given. The CDC setters of the same name also reach a
    // separate attribute DC.
    DCState* d = FindDC(hdc);
    return d != nullptr ? std::exchange(d->a.text, c & 0xFFFFFF) : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF c)
{
    DCState* d = FindDC(hdc);
    return d != nullptr ? std::exchange(d->a.bk, c & 0xFFFFFF) : CLR_INVALID;
}
int SetBkMode(HDC hdc, int m)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr || (m != TRANSPARENT && m != OPAQUE))
        return 0;
    return std::exchange(d->a.bkMode, m);
}
int SetROP2(HDC hdc, int m)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr || m < R2_BLACK || m > R2_WHITE)
        return 0;
    return std::exchange(d->a.rop2, m);
}
int SaveDC(HDC hdc)
{
    // Going through the CDC means that if the handle is attached to an object with a separate
    // attribute DC, both DCs are saved.
    CDC* dc = CDC::FromHandle(hdc);
    return dc != nullptr ? dc->SaveDC() : 0;
}
BOOL RestoreDC(HDC hdc, int n)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc != nullptr ? dc->RestoreDC(n) : FALSE;
}
int GetDeviceCaps(HDC hdc, int i)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc != nullptr ? dc->GetDeviceCaps(i) : 0;
}
int SetMapMode(HDC hdc, int m)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc != nullptr ? dc->SetMapMode(m) : 0;
}

// ---- mapping ----------------------------------------------------------------------------------------

int CDC::SetMapMode(int nMapMode)
{
    if (nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC)
        return 0;
    return SetBoth<int>(this, [nMapMode](DCState* d) {
        const int old = d->a.mapMode;
        // The DCState method is used rather than a plain assignment, because a mapping mode also
        // determines the extents.
        d->SetMapMode(nMapMode);
        return old;
    });
}

CPoint CDC::GetViewportOrg() const
{
    DCState* d = AttribState();
    return d != nullptr ? CPoint(d->a.vpOrg) : CPoint(0, 0);
}
CPoint CDC::SetViewportOrg(int x, int y)
{
    return SetBoth<CPoint>(this, [x, y](DCState* d) { return CPoint(std::exchange(d->a.vpOrg, POINT{x, y})); });
}
CPoint CDC::SetViewportOrg(POINT p)
{
    return SetViewportOrg(p.x, p.y);
}
CPoint CDC::OffsetViewportOrg(int w, int h)
{
    return SetBoth<CPoint>(this, [w, h](DCState* d) {
        CPoint old(d->a.vpOrg);
        // The offset is in device units and is added to each DC's own origin, so two DCs with
        // different origins keep their distance.
        d->a.vpOrg = POINT{d->a.vpOrg.x + w, d->a.vpOrg.y + h};
        return old;
    });
}

CSize CDC::GetViewportExt() const
{
    DCState* d = AttribState();
    // Without a DC the extent is (1, 1) rather than zero, so callers may divide by it.
    return d != nullptr ? CSize(d->a.vpExt) : CSize(1, 1);
}

static bool ScalableMode(const DCState* d)
{
    // In the other modes the mode itself fixes the extents, so the extent setters leave them alone
    // and just answer the current value.
    return d->a.mapMode == MM_ISOTROPIC || d->a.mapMode == MM_ANISOTROPIC;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    return SetBoth<CSize>(this, [cx, cy](DCState* d) {
        CSize old(d->a.vpExt);
        // Zero extents are refused because the conversions divide by them.
        if (ScalableMode(d) && cx != 0 && cy != 0) {
            d->a.vpExt = SIZE{cx, cy};
            // MM_ISOTROPIC needs equal scales on both axes, so the extents are adjusted after each
            // change and may then differ from those passed in.
            d->FixIsotropic();
        }
        return old;
    });
}
CSize CDC::SetViewportExt(SIZE s)
{
    return SetViewportExt(s.cx, s.cy);
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    return SetBoth<CSize>(this, [=](DCState* d) {
        CSize old(d->a.vpExt);
        if (ScalableMode(d) && xDenom != 0 && yDenom != 0) {
            // The product is formed in 64 bits, since extent times numerator can exceed 32.
            // Division truncates: an extent of 3 scaled by 1/4 gives 0, and the check below then
            // drops the change for both axes.
            const LONG cx = static_cast<LONG>(static_cast<long long>(d->a.vpExt.cx) * xNum / xDenom);
            const LONG cy = static_cast<LONG>(static_cast<long long>(d->a.vpExt.cy) * yNum / yDenom);
            if (cx != 0 && cy != 0) {
                d->a.vpExt = SIZE{cx, cy};
                d->FixIsotropic();
            }
        }
        return old;
    });
}

CPoint CDC::GetWindowOrg() const
{
    DCState* d = AttribState();
    return d != nullptr ? CPoint(d->a.winOrg) : CPoint(0, 0);
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    return SetBoth<CPoint>(this, [x, y](DCState* d) { return CPoint(std::exchange(d->a.winOrg, POINT{x, y})); });
}
CPoint CDC::SetWindowOrg(POINT p)
{
    return SetWindowOrg(p.x, p.y);
}
CPoint CDC::OffsetWindowOrg(int w, int h)
{
    return SetBoth<CPoint>(this, [w, h](DCState* d) {
        CPoint old(d->a.winOrg);
        d->a.winOrg = POINT{d->a.winOrg.x + w, d->a.winOrg.y + h};
        return old;
    });
}

CSize CDC::GetWindowExt() const
{
    DCState* d = AttribState();
    return d != nullptr ? CSize(d->a.winExt) : CSize(1, 1);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    return SetBoth<CSize>(this, [cx, cy](DCState* d) {
        CSize old(d->a.winExt);
        // The same conditions as for the viewport: a scalable mode and no zero extent, as LPtoDP
        // for sizes divides by the window extent.
        if (ScalableMode(d) && cx != 0 && cy != 0) {
            d->a.winExt = SIZE{cx, cy};
            d->FixIsotropic();
        }
        return old;
    });
}
CSize CDC::SetWindowExt(SIZE s)
{
    return SetWindowExt(s.cx, s.cy);
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    return SetBoth<CSize>(this, [=](DCState* d) {
        CSize old(d->a.winExt);
        if (ScalableMode(d) && xDenom != 0 && yDenom != 0) {
            const LONG cx = static_cast<LONG>(static_cast<long long>(d->a.winExt.cx) * xNum / xDenom);
            const LONG cy = static_cast<LONG>(static_cast<long long>(d->a.winExt.cy) * yNum / yDenom);
            // If either axis would shrink to 0, both keep their old extent.
            if (cx != 0 && cy != 0) {
                d->a.winExt = SIZE{cx, cy};
                d->FixIsotropic();
            }
        }
        return old;
    });
}

void CDC::DPtoLP(LPPOINT pts, int n) const
{
    DCState* d = AttribState();
    if (d == nullptr || pts == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        pts[i] = d->ToLogical(pts[i]);
}
void CDC::DPtoLP(LPRECT r) const
{
    // A RECT is laid out as two POINTs, so its corners convert as a pair. They are not sorted:
    // under a mapping that turns an axis, top may end up below bottom. A null pointer is caught by
    // the point version.
    DPtoLP(reinterpret_cast<LPPOINT>(r), 2);
}
void CDC::DPtoLP(LPSIZE s) const
{
    DCState* d = AttribState();
    if (d == nullptr || s == nullptr)
        return;
    const auto& a = d->a;
    // A size has no position or direction, so origins are left out and the extents taken without
    // sign. With a window extent of 1000 and a viewport extent of 500, 30 pixels become 60 units.
    s->cx = static_cast<LONG>(std::lround(static_cast<double>(s->cx) * std::abs(a.winExt.cx) / std::abs(a.vpExt.cx)));
    s->cy = static_cast<LONG>(std::lround(static_cast<double>(s->cy) * std::abs(a.winExt.cy) / std::abs(a.vpExt.cy)));
}
void CDC::LPtoDP(LPPOINT pts, int n) const
{
    DCState* d = AttribState();
    if (d == nullptr || pts == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        pts[i] = d->ToDevice(pts[i]);
}
void CDC::LPtoDP(LPRECT r) const
{
    LPtoDP(reinterpret_cast<LPPOINT>(r), 2);
}
void CDC::LPtoDP(LPSIZE s) const
{
    DCState* d = AttribState();
    if (d == nullptr || s == nullptr)
        return;
    const auto& a = d->a;
    // The reverse of DPtoLP: with the same extents, 60 units become 30 pixels.
    s->cx = static_cast<LONG>(std::lround(static_cast<double>(s->cx) * std::abs(a.vpExt.cx) / std::abs(a.winExt.cx)));
    s->cy = static_cast<LONG>(std::lround(static_cast<double>(s->cy) * std::abs(a.vpExt.cy) / std::abs(a.winExt.cy)));
}

void CDC::DPtoHIMETRIC(LPSIZE s) const
{
    if (s == nullptr)
        return;
    // GetDeviceCaps answers 0 when there is no attribute DC; the lower limit of 1 avoids dividing
    // by that.
    const int dx = std::max(1, GetDeviceCaps(LOGPIXELSX)), dy = std::max(1, GetDeviceCaps(LOGPIXELSY));
    // HIMETRIC counts hundredths of a millimetre, 2540 to the inch: 96 pixels at 96 dpi become
    // 2540.
    s->cx = static_cast<LONG>(std::lround(s->cx * 2540.0 / dx));
    s->cy = static_cast<LONG>(std::lround(s->cy * 2540.0 / dy));
}
void CDC::HIMETRICtoDP(LPSIZE s) const
{
    if (s == nullptr)
        return;
    const int dx = std::max(1, GetDeviceCaps(LOGPIXELSX)), dy = std::max(1, GetDeviceCaps(LOGPIXELSY));
    s->cx = static_cast<LONG>(std::lround(s->cx * dx / 2540.0));
    s->cy = static_cast<LONG>(std::lround(s->cy * dy / 2540.0));
}
void CDC::LPtoHIMETRIC(LPSIZE s) const
{
    // The route through device pixels rounds twice, so sizes finer than a pixel are lost on the
    // way.
    LPtoDP(s);
    DPtoHIMETRIC(s);
}
void CDC::HIMETRICtoLP(LPSIZE s) const
{
    HIMETRICtoDP(s);
    DPtoLP(s);
}

// ---- clipping -----------------------------------------------------------------------------------------

static int Complexity(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    DCState* d = OutputState();
    if (d == nullptr || lpRect == nullptr)
        return ERROR;
    // The effective clip is used, so limits from outside the program's own region count as well.
    const QRegion& r = d->EffectiveClip();
    if (r.isEmpty()) {
        *lpRect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const QRect b = r.boundingRect();
    POINT p1 = d->ToLogical(POINT{b.left(), b.top()});
    // The far corner is moved one past the last pixel, so a clip over pixels 0 to 9 ends at 10.
    // The corners are sorted afterwards because a mapping that turns an axis swaps them.
    POINT p2 = d->ToLogical(POINT{b.right() + 1, b.bottom() + 1});
    *lpRect = RECT{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
    return Complexity(r);
}

BOOL CDC::PtVisible(int x, int y) const
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    const POINT p = d->ToDevice(POINT{x, y});
    return d->EffectiveClip().contains(QPoint(p.x, p.y)) ? TRUE : FALSE;
}
BOOL CDC::PtVisible(POINT p) const
{
    return PtVisible(p.x, p.y);
}

BOOL CDC::RectVisible(LPCRECT r) const
{
    DCState* d = OutputState();
    if (d == nullptr || r == nullptr)
        return FALSE;
    const QRect q = d->DeviceRect(r->left, r->top, r->right, r->bottom);
    // The test runs against the region itself and not its bounding box: a rectangle lying wholly
    // in a hole of the clip is not visible.
    return d->EffectiveClip().intersects(q) ? TRUE : FALSE;
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return ERROR;
    RegionObj* r = pRgn != nullptr ? FindRegion(pRgn->m_hObject) : nullptr;
    // A CRgn without a region behind it is an error. Treated like a null pointer, it would remove
    // the clip instead.
    if (pRgn != nullptr && r == nullptr)
        return ERROR;
    if (r == nullptr) {
        // Null means "no clip", which makes sense for copying but gives the combining modes
        // nothing to combine with.
        if (nMode != RGN_COPY)
            return ERROR;
        d->a.hasClip = false;
        d->a.clip = QRegion();
    } else {
        // With no clip set, the whole device area stands in for it, so RGN_DIFF cuts a hole in the
        // full surface. The region is taken in device pixels, without mapping.
        const QRegion cur = d->a.hasClip ? d->a.clip : QRegion(d->Bounds());
        switch (nMode) {
        case RGN_COPY: d->a.clip = r->region; break;
        case RGN_AND: d->a.clip = cur & r->region; break;
        case RGN_OR: d->a.clip = cur | r->region; break;
        case RGN_XOR: d->a.clip = cur ^ r->region; break;
        case RGN_DIFF: d->a.clip = cur - r->region; break;
        default: return ERROR;
        }
        // Set after the switch, so an unknown mode returns with the clip state untouched.
        d->a.hasClip = true;
    }
    d->ClipChanged();
    // The complexity reported is that of the effective clip, which can differ from the region just
    // selected.
    return Complexity(d->EffectiveClip());
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return ERROR;
    const QRegion cur = d->a.hasClip ? d->a.clip : QRegion(d->Bounds());
    // The rectangle is given in logical units and converted before it is removed from the
    // device-pixel clip.
    d->a.clip = cur - QRegion(d->DeviceRect(x1, y1, x2, y2));
    d->a.hasClip = true;
    d->ClipChanged();
    return Complexity(d->EffectiveClip());
}
int CDC::ExcludeClipRect(LPCRECT r)
{
    return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return ERROR;
    const QRegion cur = d->a.hasClip ? d->a.clip : QRegion(d->Bounds());
    // Intersecting can just keep or shrink the area; to widen the clip again, restore a saved
    // state or select a new region.
    d->a.clip = cur & QRegion(d->DeviceRect(x1, y1, x2, y2));
    d->a.hasClip = true;
    d->ClipChanged();
    return Complexity(d->EffectiveClip());
}
int CDC::IntersectClipRect(LPCRECT r)
{
    return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}

int CDC::OffsetClipRgn(int x, int y)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return ERROR;
    if (d->a.hasClip) {
        // The offset is logical while the clip is in device pixels. Mapping both (0, 0) and the
        // offset and taking the difference cancels the origins: at 2 pixels per unit, an offset of
        // 5 moves the clip by 10.
        const POINT o = d->ToDevice(POINT{0, 0});
        const POINT p = d->ToDevice(POINT{x, y});
        d->a.clip.translate(p.x - o.x, p.y - o.y);
        d->ClipChanged();
    }
    return Complexity(d->EffectiveClip());
}
int CDC::OffsetClipRgn(SIZE s)
{
    return OffsetClipRgn(s.cx, s.cy);
}

int CDC::ExcludeUpdateRgn(HWND)
{
    DCState* d = OutputState();
    return d != nullptr ? Complexity(d->EffectiveClip()) : ERROR;
}
