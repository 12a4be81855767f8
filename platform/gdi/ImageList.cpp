// Image lists.

#include <platform/gdi/ImageList.h>

#include <platform/gdi/CDC.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>
#include <platform/gdi/detail/DCState.h>

#include <QImage>
#include <QPainter>

#include <unordered_map>

using namespace platform::detail;
using platform::HandleKind;

namespace {

// Keeps equal-sized images behind a handle and paints them on a DC. This object holds the state
// and sits in the handle table, while a CImageList carries just the handle and finds the object
// again through FindList when it needs the data. Pictures enter through the Add overloads, bitmaps
// by way of Cut, and are stored as premultiplied ARGB32; Draw, ExtractIcon and ImageListImage read
// them back by index. A list must be created or attached before images can be added, and a wrapper
// still holding the handle deletes the list when it is destroyed.
struct ImageListObj {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    std::vector<QImage> images;
};

ImageListObj* FindList(HIMAGELIST h)
{
    return static_cast<ImageListObj*>(Handles::Lookup(HandleToUlong(h), HandleKind::ImageList));
}

// Maps a handle to the wrapper that holds it, which is how FromHandle gets from one to the other.
// Attach adds the entry and Detach erases it, so a wrapper that dies through DeleteImageList
// leaves no dangling pointer here.
std::unordered_map<HIMAGELIST, CImageList*>& Wrappers()
{
    static std::unordered_map<HIMAGELIST, CImageList*> map;
    return map;
}

// Cuts a bitmap into list-sized images; `transparent(x, y, rgb)` says which pixels go.
template <class F>
std::vector<QImage> Cut(const ImageListObj& list, const QImage& src, F&& transparent)
{
    std::vector<QImage> out;
    if (src.isNull() || list.cx <= 0)
        return out;
    // Columns left over after the last full image are dropped, but a narrow bitmap still gives one
    // image. With cx 16, a width of 50 gives 3 images and loses 2 columns; a width of 10 gives 1
    // image whose last 6 columns stay transparent.
    const int count = std::max(1, src.width() / list.cx);
    for (int i = 0; i < count; ++i) {
        QImage img(list.cx, list.cy, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < std::min(list.cy, src.height()); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < list.cx && i * list.cx + x < src.width(); ++x) {
                const QRgb v = src.pixel(i * list.cx + x, y);
                // The predicate gets strip coordinates, not image coordinates, so a mask has to
                // span the whole strip. Pixels that are kept become fully opaque whatever alpha
                // the source had.
                line[x] = transparent(i * list.cx + x, y, v & 0xFFFFFF) ? 0u : (0xFF000000u | v);
            }
        }
        out.push_back(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return out;
}

} // namespace

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::~CImageList()
{
    DeleteImageList();
}

HIMAGELIST CImageList::GetSafeHandle() const
{
    const volatile void* self = this;
    if (self == nullptr)
        return nullptr;
    return m_hImageList;
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST h)
{
    auto it = Wrappers().find(h);
    return it != Wrappers().end() ? it->second : nullptr;
}

// Takes over an existing list. It refuses a handle that is not a live image list, and also refuses
// when this wrapper already holds one, since overwriting the member would lose the old list.
BOOL CImageList::Attach(HIMAGELIST h)
{
    if (FindList(h) == nullptr || m_hImageList != nullptr)
        return FALSE;
    m_hImageList = h;
    Wrappers()[h] = this;
    return TRUE;
}

// Gives the handle up without destroying the list; from then on the caller has to see to its
// deletion. The destructor then finds nothing to delete.
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    if (h != nullptr)
        Wrappers().erase(h);
    m_hImageList = nullptr;
    return h;
}

// Sizes run from 1 to 1024 in each direction. The initial and grow counts are ignored because the
// vector grows by itself.
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int)
{
    if (m_hImageList != nullptr || cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024)
        return FALSE;
    auto* list = new ImageListObj;
    list->cx = cx;
    list->cy = cy;
    list->flags = nFlags;
    const uint32_t id = Handles::Add(HandleKind::ImageList, list);
    // An id of 0 means the table did not take the object, so it is still ours to free.
    if (id == 0) {
        delete list;
        return FALSE;
    }
    return Attach(UlongToHandle<HIMAGELIST>(id));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    const QImage strip = platform::ResourceBitmapImage(nBitmapID);
    if (strip.isNull() || cx <= 0)
        return FALSE;
    // The image height is that of the strip; the number of images follows later from its width in
    // Cut. A 64 by 16 strip with cx 16 becomes four 16 by 16 images.
    if (!Create(cx, strip.height(), ILC_COLOR32 | (crMask != CLR_NONE ? ILC_MASK : 0), 0, nGrow))
        return FALSE;
    CBitmap bm;
    bm.Attach(platform::CreateBitmapFromImage(strip));
    return Add(&bm, crMask) >= 0;
}

// Detaching first clears both the member and the wrapper map. The handle is then removed before
// the object is freed, so it never resolves to freed memory. An empty wrapper gets FALSE, which
// lets the destructor call this unconditionally.
BOOL CImageList::DeleteImageList()
{
    HIMAGELIST h = Detach();
    ImageListObj* list = FindList(h);
    if (list == nullptr)
        return FALSE;
    Handles::Remove(HandleToUlong(h));
    delete list;
    return TRUE;
}

int CImageList::GetImageCount() const
{
    ImageListObj* l = FindList(m_hImageList);
    return l != nullptr ? static_cast<int>(l->images.size()) : 0;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr || cx == nullptr || cy == nullptr)
        return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr)
        return CLR_NONE;
    // Returns the previous colour, which starts out as CLR_NONE; the same value is returned when
    // there is no list.
    return std::exchange(l->bk, cr);
}

COLORREF CImageList::GetBkColor() const
{
    ImageListObj* l = FindList(m_hImageList);
    return l != nullptr ? l->bk : CLR_NONE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr || pbmImage == nullptr)
        return -1;
    const QImage src = platform::BitmapToImage(static_cast<HBITMAP>(pbmImage->m_hObject));
    const QImage mask =
        pbmMask != nullptr ? platform::BitmapToImage(static_cast<HBITMAP>(pbmMask->m_hObject)) : QImage();
    // Without a mask bitmap nothing is transparent, and pixels beyond the edges of a smaller mask
    // stay opaque.
    auto images = Cut(
        *l, src, [&](int x, int y, QRgb) { return !mask.isNull() && mask.valid(x, y) && MonoBit(mask.pixel(x, y)); });
    if (images.empty())
        return -1;
    // The old size is the index of the first new image: adding a strip of 4 to a list of 3 returns
    // 3.
    const int first = static_cast<int>(l->images.size());
    l->images.insert(l->images.end(), images.begin(), images.end());
    return first;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr || pbmImage == nullptr)
        return -1;
    const QImage src = platform::BitmapToImage(static_cast<HBITMAP>(pbmImage->m_hObject));
    // The key must be in QRgb order with the top byte cleared, because Cut passes pixels in that
    // form. The match is exact, so near shades of the mask colour stay opaque.
    const QRgb key = ToRgb(crMask) & 0xFFFFFF;
    auto images = Cut(*l, src, [&](int, int, QRgb v) { return crMask != CLR_NONE && v == key; });
    if (images.empty())
        return -1;
    const int first = static_cast<int>(l->images.size());
    l->images.insert(l->images.end(), images.begin(), images.end());
    return first;
}

// Unlike the bitmap overloads this does not go through Cut, so the icon's own alpha is kept.
int CImageList::Add(HICON hIcon)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr)
        return -1;
    QImage img = platform::IconImage(hIcon, l->cx);
    if (img.isNull())
        return -1;
    if (img.height() != l->cy)
        img = img.scaled(l->cx, l->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    l->images.push_back(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return static_cast<int>(l->images.size()) - 1;
}

// Appends through Add, copies the first new image into the slot and cuts the list back to its old
// length. With 5 images, replacing number 2 by a strip of 3 grows the list to 8, copies image 5 to
// slot 2 and shrinks it to 5 again; the other two new images are discarded.
BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr || nImage < 0 || nImage >= static_cast<int>(l->images.size()))
        return FALSE;
    const size_t before = l->images.size();
    if (Add(pbmImage, pbmMask) < 0)
        return FALSE;
    l->images[nImage] = l->images[before];
    l->images.resize(before);
    return TRUE;
}

int CImageList::Replace(int nImage, HICON hIcon)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr)
        return -1;
    // An index of -1 appends, and the result is then the new index instead of the one passed in.
    if (nImage == -1)
        return Add(hIcon);
    if (nImage < 0 || nImage >= static_cast<int>(l->images.size()))
        return -1;
    const int added = Add(hIcon);
    if (added < 0)
        return -1;
    l->images[nImage] = l->images.back();
    l->images.pop_back();
    return nImage;
}

BOOL CImageList::Remove(int nImage)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr)
        return FALSE;
    if (nImage == -1) {
        l->images.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= static_cast<int>(l->images.size()))
        return FALSE;
    // Later images move down by one, so indices that callers have kept beyond nImage now name a
    // different image.
    l->images.erase(l->images.begin() + nImage);
    return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    ImageListObj* l = FindList(m_hImageList);
    DCState* d = pDC != nullptr ? pDC->OutputState() : nullptr;
    if (l == nullptr || d == nullptr || nImage < 0 || nImage >= static_cast<int>(l->images.size()))
        return FALSE;
    // Reported before the painter is fetched, so an observer sees the call even on a DC that has
    // none.
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall("ImageListDraw");
        c.logical = {pt};
        c.device = {d->ToDevice(pt)};
        c.args = {nImage, nStyle};
        d->Report(c);
    }
    QImage img = l->images[nImage];
    if (nStyle & (ILD_BLEND50 | ILD_BLEND25)) {
        const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
        // The 50 % blend wins when both bits are set.
        const double amount = (nStyle & ILD_BLEND50) ? 0.5 : 0.25;
        // Blending needs plain ARGB32, as premultiplied channels would already be scaled by alpha.
        // The conversion also makes a copy, which keeps the stored image unchanged.
        QImage blended = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < blended.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(blended.scanLine(y));
            for (int x = 0; x < blended.width(); ++x) {
                const QRgb v = line[x];
                if (qAlpha(v) == 0)
                    continue;
                // The added 0.5 rounds to the nearest value: 101 mixed half and half with 0 gives
                // 51, not 50. Alpha is passed through, so the outline of the image does not
                // change.
                auto mix = [amount](int a, int b) { return static_cast<int>(a * (1 - amount) + b * amount + 0.5); };
                line[x] = qRgba(mix(qRed(v), GetRValue(hl)), mix(qGreen(v), GetGValue(hl)),
                                mix(qBlue(v), GetBValue(hl)), qAlpha(v));
            }
        }
        img = blended;
    }
    QPainter* p = d->Painter();
    if (p == nullptr)
        return TRUE;
    d->ApplyPainterState(p);
    // Set after ApplyPainterState so that this mode is the one in force; the transparent parts of
    // the image rely on it.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const POINT at = d->ToDevice(pt);
    // The position is mapped to device units, but the size is not: images are drawn at cx by cy
    // device pixels.
    const QRect target(at.x, at.y, l->cx, l->cy);
    // The background goes down before the image and shows through its transparent pixels. Either
    // ILD_TRANSPARENT or a background of CLR_NONE suppresses it.
    if (!(nStyle & ILD_TRANSPARENT) && l->bk != CLR_NONE)
        p->fillRect(target, QColor(GetRValue(l->bk), GetGValue(l->bk), GetBValue(l->bk)));
    p->drawImage(target.topLeft(), img);
    d->AddDirty(target);
    return TRUE;
}

HICON CImageList::ExtractIcon(int nImage)
{
    ImageListObj* l = FindList(m_hImageList);
    if (l == nullptr || nImage < 0 || nImage >= static_cast<int>(l->images.size()))
        return nullptr;
    return platform::CreateIconHandle({l->images[nImage]});
}

namespace platform {
QImage ImageListImage(HIMAGELIST h, int index)
{
    ImageListObj* l = FindList(h);
    if (l == nullptr || index < 0 || index >= static_cast<int>(l->images.size()))
        return QImage();
    // QImage shares its pixels until one side writes, so the caller can change the result without
    // touching the list.
    return l->images[index];
}
} // namespace platform
