// Metafile DCs over QPicture.

#include <platform/gdi/MetaFileDC.h>

#include <platform/gdi/detail/DCState.h>

#include <QCryptographicHash>
#include <QPicture>

#include <cstring>
#include <set>

using namespace platform::detail;
using platform::HandleKind;

namespace {

// Records drawing into a QPicture, keeps the result behind a metafile handle and plays it back,
// scaled or not, on another DC. CMetaFileDC paints into the picture of such an object between
// CreateEnhanced and CloseEnhanced, and closing turns the object into a handle. The free functions
// look it up again with FindMeta to play, copy, describe, serialise or delete it. Both metafile
// kinds share this one type; the enhanced flag decides under which kind the handle is filed, so it
// has to be set before AddMeta.
struct MetaFileObj {
    QPicture picture;
    RECT frame{0, 0, 0, 0}; // HIMETRIC
    int dpiX = 96;
    int dpiY = 96;
    bool enhanced = false;
};

// Accepts either metafile kind by asking the table for the kind first, which is why the same
// helpers can serve both families of functions.
MetaFileObj* FindMeta(HANDLE h)
{
    const uint32_t id = HandleToUlong(h);
    const HandleKind kind = Handles::KindOf(id);
    if (kind != HandleKind::EnhMetaFile && kind != HandleKind::MetaFile)
        return nullptr;
    return static_cast<MetaFileObj*>(Handles::Lookup(id, kind));
}

// Takes ownership of meta: on failure it is already freed here, so callers must not touch it after
// the call.
HANDLE AddMeta(MetaFileObj* meta)
{
    const uint32_t id = Handles::Add(meta->enhanced ? HandleKind::EnhMetaFile : HandleKind::MetaFile, meta);
    if (id == 0) {
        delete meta;
        return nullptr;
    }
    return UlongToHandle(id);
}

// Plays into the target rectangle, or at the DC's logical origin in recorded size when target is
// null. A DC without a painter still counts as success, after the observer has been told.
bool Play(HDC hdc, MetaFileObj* m, LPCRECT target)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr || m == nullptr)
        return false;
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall("PlayMetaFile");
        if (target != nullptr) {
            c.logical = {POINT{target->left, target->top}, POINT{target->right, target->bottom}};
            c.device = {d->ToDevice(c.logical[0]), d->ToDevice(c.logical[1])};
        }
        d->Report(c);
    }
    QPainter* p = d->Painter();
    if (p == nullptr)
        return true;
    d->ApplyPainterState(p);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Saving and restoring keeps the mapping below from leaking into later drawing on the same
    // painter.
    p->save();
    if (target != nullptr) {
        // Map the frame (in the recording's device pixels) onto the target rectangle.
        const QRect t = d->DeviceRect(target->left, target->top, target->right, target->bottom);
        QRectF src;
        if (m->frame.right > m->frame.left && m->frame.bottom > m->frame.top) {
            // in floating point: the frame of metafile bytes can be anything a LONG holds
            const double left = m->frame.left, top = m->frame.top, right = m->frame.right, bottom = m->frame.bottom;
            // HIMETRIC has 2540 units to the inch, so a frame 2540 wide recorded at 96 dpi covers
            // 96 device pixels.
            const double sx = m->dpiX / 2540.0, sy = m->dpiY / 2540.0;
            src = QRectF(left * sx, top * sy, (right - left) * sx, (bottom - top) * sy);
        } else {
            // An empty or inverted frame gives no usable size, so the extent of the recorded
            // drawing stands in for it.
            src = m->picture.boundingRect();
        }
        // Guards the divisions below.
        if (src.width() > 0 && src.height() > 0) {
            // Qt applies these to a point in reverse order: the source corner moves to 0,0, then
            // the size is scaled, then the result moves to the target. A source 96 wide on a
            // target 192 wide is scaled by 2.
            p->translate(t.left(), t.top());
            p->scale(t.width() / src.width(), t.height() / src.height());
            p->translate(-src.left(), -src.top());
        }
        d->AddDirty(t);
    } else {
        const POINT o = d->ToDevice(POINT{0, 0});
        p->translate(o.x, o.y);
        d->AddDirty(m->picture.boundingRect().translated(o.x, o.y));
    }
    m->picture.play(p);
    p->restore();
    return true;
}

} // namespace

// State of a recording in progress; a non-null m_pRecording marks one as open. The metafile
// belongs to it until CloseEnhanced hands it to AddMeta.
struct CMetaFileDC::Recording {
    MetaFileObj* meta = nullptr;
    bool boundsGiven = false;
};

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

CMetaFileDC::~CMetaFileDC()
{
    // A recording that was never closed has no handle yet, so it is closed first and then deleted
    // through the handle this yields.
    if (m_pRecording != nullptr) {
        HENHMETAFILE h = CloseEnhanced();
        DeleteEnhMetaFile(h);
    }
}

BOOL CMetaFileDC::Create(LPCTSTR)
{
    if (!CreateEnhanced(nullptr, nullptr, nullptr, nullptr))
        return FALSE;
    // CreateEnhanced marks the recording as enhanced; clearing the flag makes CloseEnhanced file
    // the handle as a plain metafile.
    m_pRecording->meta->enhanced = false;
    return TRUE;
}

// Starts a recording, one at a time per object. The resolution comes from the reference DC, or
// stays at 96 dpi without one, and the bounds are taken as HIMETRIC.
BOOL CMetaFileDC::CreateEnhanced(CDC* pDCRef, LPCTSTR, LPCRECT lpBounds, LPCTSTR)
{
    if (m_hDC != nullptr || m_pRecording != nullptr)
        return FALSE;
    auto* meta = new MetaFileObj;
    meta->enhanced = true;
    if (pDCRef != nullptr) {
        meta->dpiX = pDCRef->GetDeviceCaps(LOGPIXELSX);
        meta->dpiY = pDCRef->GetDeviceCaps(LOGPIXELSY);
    }
    if (lpBounds != nullptr)
        meta->frame = *lpBounds;
    // The DC paints straight into meta->picture, so the object must keep its address until the DC
    // is deleted.
    if (!CreatePaintDeviceDC(&meta->picture, DT_METAFILE, meta->dpiX, meta->dpiY)) {
        delete meta;
        return FALSE;
    }
    m_pRecording = new Recording{meta, lpBounds != nullptr};
    return TRUE;
}

// Ends the recording and returns a handle that the caller has to delete. The result is null when
// nothing is being recorded.
HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    if (m_pRecording == nullptr)
        return nullptr;
    FlushDevice();
    // QPicture completes its data when its painter ends, so this has to come before the DC goes
    // and before the bounds are read.
    if (DCState* d = OutputState())
        d->EndOwnPainter();
    DeleteDC();
    MetaFileObj* meta = m_pRecording->meta;
    if (!m_pRecording->boundsGiven) {
        const QRect b = meta->picture.boundingRect();
        // Turns device pixels into HIMETRIC. QRect's right and bottom are the last pixels inside,
        // hence the added 1: a drawing over columns 0 to 95 at 96 dpi gives a right edge of 96 *
        // 2540 / 96 = 2540.
        meta->frame =
            RECT{static_cast<LONG>(b.left() * 2540 / meta->dpiX), static_cast<LONG>(b.top() * 2540 / meta->dpiY),
                 static_cast<LONG>((b.right() + 1) * 2540 / meta->dpiX),
                 static_cast<LONG>((b.bottom() + 1) * 2540 / meta->dpiY)};
    }
    delete m_pRecording;
    m_pRecording = nullptr;
    return static_cast<HENHMETAFILE>(AddMeta(meta));
}

HMETAFILE CMetaFileDC::Close()
{
    return reinterpret_cast<HMETAFILE>(CloseEnhanced());
}

namespace {

constexpr char kMagic[4] = {'S', 'D', 'M', 'F'};
// The sum is 36, the offset at which the picture data starts. Serialise and Deserialise both use
// fixed offsets that follow this order: 0, 4, 8, 24 and 28, 32.
constexpr size_t kFixed = 4 + 4 + 16 + 8 + 4; // magic, length, frame, resolution, flags

// The picture inside is Qt's own stream, whose reader trusts the counts it holds (a few bytes
// can make it allocate gigabytes): it is not a reader for bytes from outside. So only bytes
// this process wrote are read back; any other bytes are refused like a foreign format.
QByteArray Digest(const void* data, size_t size)
{
    return QCryptographicHash::hash(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size)),
                                    QCryptographicHash::Sha256);
}

// Digests of what Serialise has produced, looked up by Deserialise. The set is never freed, so it
// stays usable while other static objects are being destroyed; it grows by one entry for each
// distinct output.
std::set<QByteArray>& WrittenHere()
{
    static std::set<QByteArray>* written = new std::set<QByteArray>;
    return *written;
}

std::vector<uint8_t> Serialise(const MetaFileObj& m)
{
    const QByteArray data = QByteArray(m.picture.data(), static_cast<qsizetype>(m.picture.size()));
    std::vector<uint8_t> out(kFixed + static_cast<size_t>(data.size()));
    uint8_t* p = out.data();
    std::memcpy(p, kMagic, 4);
    const uint32_t len = static_cast<uint32_t>(data.size());
    std::memcpy(p + 4, &len, 4);
    std::memcpy(p + 8, &m.frame, 16);
    std::memcpy(p + 24, &m.dpiX, 4);
    std::memcpy(p + 28, &m.dpiY, 4);
    const uint32_t flags = m.enhanced ? 1 : 0;
    std::memcpy(p + 32, &flags, 4);
    if (len > 0)
        std::memcpy(p + kFixed, data.constData(), len);
    // The digest covers header and picture together, so a changed frame or resolution is refused
    // just like changed picture data.
    WrittenHere().insert(Digest(out.data(), out.size()));
    return out;
}

MetaFileObj* Deserialise(const BYTE* data, UINT size)
{
    if (data == nullptr || size < kFixed || std::memcmp(data, kMagic, 4) != 0)
        return nullptr;
    uint32_t len;
    std::memcpy(&len, data + 4, 4);
    // The size check above keeps this subtraction from wrapping, whereas adding kFixed to a huge
    // len could overflow in 32 bits. With 100 bytes, len may be at most 64.
    if (len > size - kFixed)
        return nullptr;
    // Bytes after the picture are left out of the digest, so a buffer larger than its content is
    // still accepted.
    if (!WrittenHere().count(Digest(data, kFixed + len)))
        return nullptr;
    auto* m = new MetaFileObj;
    std::memcpy(&m->frame, data + 8, 16);
    std::memcpy(&m->dpiX, data + 24, 4);
    std::memcpy(&m->dpiY, data + 28, 4);
    uint32_t flags;
    std::memcpy(&flags, data + 32, 4);
    m->enhanced = (flags & 1) != 0;
    // The resolution is used as a divisor later, so zero must not get through.
    if (m->dpiX <= 0 || m->dpiY <= 0 || m->dpiX > 10000 || m->dpiY > 10000) {
        delete m;
        return nullptr;
    }
    // The picture's own data starts with its magic; anything else is not ours.
    if (len > 0) {
        if (len < 4 || std::memcmp(data + kFixed, "QPIC", 4) != 0) {
            delete m;
            return nullptr;
        }
        // setData copies the bytes, so the caller's buffer need not outlive the call.
        m->picture.setData(reinterpret_cast<const char*>(data + kFixed), len);
    }
    return m;
}

// With a null buffer it returns the size needed, so callers can ask first and fetch second. A
// picture of 100 bytes needs 136. A buffer that is too small gets 0 and is left untouched.
UINT CopyBits(HANDLE h, UINT cbBuffer, LPBYTE buffer)
{
    MetaFileObj* m = FindMeta(h);
    if (m == nullptr)
        return 0;
    const std::vector<uint8_t> bytes = Serialise(*m);
    if (buffer == nullptr)
        return static_cast<UINT>(bytes.size());
    if (cbBuffer < bytes.size())
        return 0;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<UINT>(bytes.size());
}

} // namespace

UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT cbBuffer, ENHMETAHEADER* lpemh)
{
    MetaFileObj* m = FindMeta(hemf);
    if (m == nullptr)
        return 0;
    if (lpemh == nullptr)
        return sizeof(ENHMETAHEADER);
    if (cbBuffer < sizeof(ENHMETAHEADER))
        return 0;
    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    h.nSize = sizeof h;
    const QRect b = m->picture.boundingRect();
    // Both QRect and rclBounds count the right and bottom edges as inside, so no 1 is added here.
    h.rclBounds = RECTL{b.left(), b.top(), b.right(), b.bottom()};
    h.rclFrame = RECTL{m->frame.left, m->frame.top, m->frame.right, m->frame.bottom};
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nBytes = static_cast<DWORD>(m->picture.size());
    h.nRecords = 1;
    h.szlDevice = SIZEL{1920, 1080};
    // The nominal 1920 by 1080 device gets the physical size that matches the recording's
    // resolution: at 96 dpi, 508 by 285 mm after truncation.
    h.szlMillimeters = SIZEL{static_cast<LONG>(1920 * 25.4 / m->dpiX), static_cast<LONG>(1080 * 25.4 / m->dpiY)};
    std::memcpy(lpemh, &h, sizeof h);
    return sizeof(ENHMETAHEADER);
}

UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT cbBuffer, LPBYTE lpbBuffer)
{
    return CopyBits(hemf, cbBuffer, lpbBuffer);
}

HENHMETAFILE SetEnhMetaFileBits(UINT cbBuffer, const BYTE* lpData)
{
    MetaFileObj* m = Deserialise(lpData, cbBuffer);
    if (m == nullptr)
        return nullptr;
    // The function called decides the kind, not the flag in the bytes.
    m->enhanced = true;
    return static_cast<HENHMETAFILE>(AddMeta(m));
}

UINT GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbBuffer, LPBYTE lpbBuffer, INT, HDC)
{
    return CopyBits(hemf, cbBuffer, lpbBuffer);
}

HMETAFILE SetWinMetaFileBits(UINT cbBuffer, const BYTE* lpbBuffer, HDC, const METAFILEPICT*)
{
    MetaFileObj* m = Deserialise(lpbBuffer, cbBuffer);
    if (m == nullptr)
        return nullptr;
    m->enhanced = false;
    return static_cast<HMETAFILE>(AddMeta(m));
}

// Accepts either kind but always produces an enhanced one. The file name is ignored, so the copy
// exists in memory alone.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hemfSrc, LPCTSTR)
{
    MetaFileObj* src = FindMeta(hemfSrc);
    if (src == nullptr)
        return nullptr;
    auto* m = new MetaFileObj;
    m->picture = src->picture;
    m->frame = src->frame;
    m->dpiX = src->dpiX;
    m->dpiY = src->dpiY;
    m->enhanced = true;
    return static_cast<HENHMETAFILE>(AddMeta(m));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hemf)
{
    MetaFileObj* m = FindMeta(hemf);
    if (m == nullptr)
        return FALSE;
    // Removed from the table before it is freed, so the handle cannot lead to a dead object. Plain
    // metafiles come through here too.
    Handles::Remove(HandleToUlong(hemf));
    delete m;
    return TRUE;
}

BOOL DeleteMetaFile(HMETAFILE hmf)
{
    return DeleteEnhMetaFile(reinterpret_cast<HENHMETAFILE>(hmf));
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf)
{
    // No target rectangle: the picture keeps its recorded size.
    return Play(hdc, FindMeta(hmf), nullptr) ? TRUE : FALSE;
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, LPCRECT lprect)
{
    return Play(hdc, FindMeta(hemf), lprect) ? TRUE : FALSE;
}

BOOL CDC::PlayMetaFile(HMETAFILE hMF)
{
    // The leading :: is needed, as the bare name would find the members of CDC instead.
    return ::PlayMetaFile(m_hDC, hMF);
}
BOOL CDC::PlayMetaFile(HENHMETAFILE hEnhMetaFile, LPCRECT lpBounds)
{
    return ::PlayEnhMetaFile(m_hDC, hEnhMetaFile, lpBounds);
}

namespace platform {
// The pointer leads into the metafile object, so it is valid just until that metafile is deleted.
const QPicture* MetaFilePicture(HANDLE h)
{
    MetaFileObj* m = FindMeta(h);
    return m != nullptr ? &m->picture : nullptr;
}
RECT MetaFileFrame(HANDLE h)
{
    MetaFileObj* m = FindMeta(h);
    return m != nullptr ? m->frame : RECT{0, 0, 0, 0};
}
} // namespace platform
