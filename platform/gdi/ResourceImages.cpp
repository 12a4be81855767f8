// Resource images: rendering the declared artwork, icon and cursor handles.

#include <platform/gdi/ResourceImages.h>

#include <platform/gdi/CDC.h>
#include <platform/gdi/Dib.h>
#include <platform/gdi/detail/GdiData.h>
#include <platform/res/Images.h>

#include <QImage>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStyle>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <map>

using namespace platform::detail;
using platform::HandleKind;
using platform::res::FindImage;
using platform::res::ImageDecl;
using platform::res::ImageKind;
using platform::res::ImageOption;

namespace {

// Renders declared artwork into QImages and keeps the results behind bitmap, icon, cursor and
// resource handles. RenderBitmap feeds LoadBitmap and the packed DIB calls; RenderSvg feeds the
// icon and cursor loaders, which wrap their images in an IconObj through CreateIconHandle. The
// handle table holds a plain pointer to that object, and FindIcon turns a handle back into it.
// Icon and cursor loaders with a static cache mark their object as a resource, so DestroyIcon
// leaves it alone and the cached handle stays good; handles from ExtractIcon and CopyIcon are the
// caller's to destroy.
struct IconObj {
    std::vector<QImage> images;
    QPoint hotspot;
    bool cursor = false;
    bool resource = false; // cached resource icons are never destroyed
    int shape = -1;        // a standard cursor shape
};

IconObj* FindIcon(HICON h)
{
    return static_cast<IconObj*>(Handles::Lookup(HandleToUlong(h), HandleKind::Icon));
}

QImage RenderSvg(const QString& path, QSize size, QImage::Format format, QColor background)
{
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return QImage();
    // An unset or empty size falls back to the artwork's own size; if that is empty too, the
    // caller gets a null image.
    if (!size.isValid() || size.isEmpty())
        size = svg.defaultSize();
    if (size.isEmpty())
        return QImage();
    QImage img(size, format);
    img.fill(background);
    QPainter p(&img);
    svg.render(&p, QRectF(0, 0, size.width(), size.height()));
    p.end();
    return img;
}

UINT ResourceId(LPCTSTR name)
{
    // A pointer to a real string gives 0, which the loaders take as not found; an integer id sits
    // in the low 16 bits.
    if (!IS_INTRESOURCE(name))
        return 0;
    return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name) & 0xFFFF);
}

// A rendered bitmap and how to keep it (palette table, monochrome).
struct Rendered {
    QImage image; // RGB32, or Indexed8 for palette pictures
    bool mono = false;
};

Rendered RenderBitmap(UINT id)
{
    Rendered r;
    if (const ImageDecl* decl = FindImage(ImageKind::Bitmap, id)) {
        if (decl->draw != nullptr) {
            QImage img(decl->width, decl->height, QImage::Format_RGB32);
            img.fill(Qt::white);
            {
                // The inner scope finishes with the DC before img is shared with r.image, so
                // nothing is still drawing on it by then.
                CDC dc;
                if (dc.CreateImageDC(&img)) {
                    decl->draw(&dc, decl->width, decl->height);
                    dc.DeleteDC();
                }
            }
            r.image = img;
        } else {
            r.image = RenderSvg(decl->path, QSize(decl->width, decl->height), QImage::Format_RGB32, Qt::white);
        }
        if (r.image.isNull())
            return r;
        if (decl->option == ImageOption::Mono) {
            r.mono = true;
            // Snaps the pixels to pure black or white in place. The cast to QRgb holds because
            // both branches above render RGB32, four bytes a pixel.
            for (int y = 0; y < r.image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(r.image.scanLine(y));
                for (int x = 0; x < r.image.width(); ++x)
                    line[x] = MonoBit(line[x]) ? 0xFFFFFFFFu : 0xFF000000u;
            }
        } else if (decl->option == ImageOption::Palette) {
            // These flags prefer the nearest palette colour to a dot pattern, which keeps flat
            // areas flat.
            r.image = r.image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        }
        return r;
    }
    // A toolbar id works as a bitmap id too, but a bitmap declared under the same id wins, even
    // when its artwork cannot be rendered.
    if (FindImage(ImageKind::Toolbar, id) != nullptr)
        r.image = platform::ResourceToolbarStrip(id);
    return r;
}

} // namespace

namespace platform {

QImage ResourceBitmapImage(UINT id)
{
    Rendered r = RenderBitmap(id);
    if (r.image.format() == QImage::Format_Indexed8)
        return r.image.convertToFormat(QImage::Format_RGB32);
    return r.image;
}

std::vector<uint8_t> ResourcePackedDib(UINT id)
{
    Rendered r = RenderBitmap(id);
    if (r.image.isNull())
        return {};
    return ImageToPackedDib(r.image);
}

QImage ResourceToolbarStrip(UINT id, std::vector<UINT>* buttons)
{
    const ImageDecl* decl = FindImage(ImageKind::Toolbar, id);
    if (decl == nullptr)
        return QImage();
    std::vector<UINT> ids;
    // Zero marks a separator and takes no cell. With a width of 16 and buttons {101, 0, 102} the
    // strip is 32 wide and 102 is drawn at x 16.
    for (UINT b : decl->buttons)
        if (b != 0)
            ids.push_back(b);
    // The caller gets the declared list with its zeros, so a button's cell is the number of
    // nonzero ids before it. The list is filled even when it holds no real button and the strip is
    // null.
    if (buttons != nullptr)
        *buttons = decl->buttons;
    if (ids.empty())
        return QImage();
    QImage strip(decl->width * static_cast<int>(ids.size()), decl->height, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192)); // the toolbar's mask colour
    QPainter p(&strip);
    for (size_t i = 0; i < ids.size(); ++i) {
        const QString file = decl->path + QString::number(ids[i]) + QStringLiteral(".svg");
        QSvgRenderer svg(file);
        // Unreadable artwork leaves its cell in the mask colour, so the buttons after it keep
        // their places.
        if (svg.isValid())
            svg.render(&p, QRectF(static_cast<double>(i) * decl->width, 0, decl->width, decl->height));
    }
    p.end();
    return strip;
}

HICON CreateIconHandle(const std::vector<QImage>& images, QPoint hotspot, bool cursor)
{
    if (images.empty())
        return nullptr;
    auto* o = new IconObj;
    for (const QImage& i : images)
        o->images.push_back(i.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    o->hotspot = hotspot;
    o->cursor = cursor;
    // Once added, the object is reached through the table. An id of 0 means it was not taken in,
    // so it must be freed here.
    const uint32_t id = Handles::Add(HandleKind::Icon, o);
    if (id == 0) {
        delete o;
        return nullptr;
    }
    return UlongToHandle<HICON>(id);
}

QImage IconImage(HICON hIcon, int size)
{
    IconObj* o = FindIcon(hIcon);
    if (o == nullptr || o->images.empty())
        return QImage();
    const QImage* best = &o->images.front();
    for (const QImage& i : o->images) {
        if (i.width() == size)
            return i;
        // The strict comparison keeps the earlier image on a tie: with 16 and 32 in that order and
        // 24 asked for, both are 8 away and the 16 is scaled up.
        if (std::abs(i.width() - size) < std::abs(best->width() - size))
            best = &i;
    }
    return best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPoint IconHotspot(HICON hIcon)
{
    IconObj* o = FindIcon(hIcon);
    return o != nullptr ? o->hotspot : QPoint();
}

bool IsCursorHandle(HICON hIcon)
{
    IconObj* o = FindIcon(hIcon);
    return o != nullptr && o->cursor;
}

HCURSOR LoadResourceCursor(UINT id)
{
    static std::map<UINT, HCURSOR> cache;
    if (auto it = cache.find(id); it != cache.end())
        return it->second;
    const ImageDecl* decl = FindImage(ImageKind::Cursor, id);
    if (decl == nullptr)
        return nullptr;
    QImage img = RenderSvg(decl->path, QSize(32, 32), QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    if (img.isNull())
        return nullptr;
    // The hot spot is passed on unscaled, so it counts in pixels of the 32 by 32 rendering;
    // another size here would need it scaled.
    HCURSOR h = CreateIconHandle({img}, QPoint(decl->hotspot.x, decl->hotspot.y), true);
    // Without this mark DestroyIcon could free the object while the cache still hands out its
    // handle.
    if (IconObj* o = FindIcon(h))
        o->resource = true;
    cache[id] = h;
    return h;
}

HCURSOR StandardCursorHandle(int qtCursorShape)
{
    static std::map<int, HCURSOR> cache;
    if (auto it = cache.find(qtCursorShape); it != cache.end())
        return it->second;
    auto* o = new IconObj;
    o->cursor = true;
    o->resource = true;
    // The object has no images, so IconImage gives a null image for it; the shape is what callers
    // read back through StandardCursorShape.
    o->shape = qtCursorShape;
    const uint32_t id = Handles::Add(HandleKind::Icon, o);
    if (id == 0) {
        delete o;
        return nullptr;
    }
    HCURSOR h = UlongToHandle<HCURSOR>(id);
    cache[qtCursorShape] = h;
    return h;
}

int StandardCursorShape(HCURSOR hCursor)
{
    IconObj* o = FindIcon(hCursor);
    // A bad handle gives -1 as well, the same answer as an image cursor.
    return o != nullptr ? o->shape : -1;
}

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return NewBitmap(image.convertToFormat(QImage::Format_RGB32), false);
}

QImage BitmapToImage(HBITMAP hBitmap)
{
    BitmapObj* b = FindBitmap(hBitmap);
    if (b == nullptr)
        return QImage();
    if (b->section) {
        // Drawing not yet written back is in the image, so it goes to the section's bits first;
        // otherwise the conversion below would miss it.
        if (b->sectionDirty)
            ImageToSection(*b);
        return SectionToImage(*b);
    }
    // A deep copy, so the monochrome snapping below does not touch the bitmap itself.
    QImage copy = b->image.copy();
    if (b->mono) {
        for (int y = 0; y < copy.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x)
                line[x] = MonoBit(line[x]) ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return copy;
}

bool IsMonochromeBitmap(HBITMAP hBitmap)
{
    BitmapObj* b = FindBitmap(hBitmap);
    return b != nullptr && b->mono;
}

} // namespace platform

HBITMAP LoadBitmap(HINSTANCE, LPCTSTR lpBitmapName)
{
    const UINT id = ResourceId(lpBitmapName);
    if (id == 0)
        return nullptr;
    Rendered r = RenderBitmap(id);
    if (r.image.isNull())
        return nullptr;
    if (r.image.format() == QImage::Format_Indexed8) {
        // The table must be read before the conversion to RGB32 drops it; the bitmap then keeps it
        // beside its pixels.
        const QList<QRgb> table = r.image.colorTable();
        HBITMAP h = NewBitmap(r.image.convertToFormat(QImage::Format_RGB32), false);
        if (BitmapObj* b = FindBitmap(h))
            b->colorTable.assign(table.begin(), table.end());
        return h;
    }
    return NewBitmap(r.image, r.mono);
}

static std::vector<QImage> StandardIconImages(UINT id)
{
    std::vector<QImage> images;
    // Style pixmaps need a running QApplication; without one the list stays empty and LoadIcon
    // gives NULL.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return images;
    QStyle::StandardPixmap sp;
    switch (id) {
    case 32512: sp = QStyle::SP_DesktopIcon; break;
    case 32513: sp = QStyle::SP_MessageBoxCritical; break;
    case 32514: sp = QStyle::SP_MessageBoxQuestion; break;
    case 32515: sp = QStyle::SP_MessageBoxWarning; break;
    case 32516: sp = QStyle::SP_MessageBoxInformation; break;
    default: return images;
    }
    const QIcon icon = QApplication::style()->standardIcon(sp);
    for (int size : {16, 32}) {
        QImage img = icon.pixmap(size, size).toImage();
        // The pixmap may come back at another size, so it is brought to exactly 16 or 32, the
        // widths IconImage looks for.
        if (!img.isNull())
            images.push_back(img.scaled(size, size));
    }
    return images;
}

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName)
{
    static std::map<UINT, HICON> cache;
    const UINT id = ResourceId(lpIconName);
    if (id == 0)
        return nullptr;
    if (auto it = cache.find(id); it != cache.end())
        return it->second;
    const ImageDecl* decl = FindImage(ImageKind::Icon, id);
    std::vector<QImage> images;
    // A declared icon wins over a standard one of the same id; the style is asked for undeclared
    // ids without an instance.
    if (decl != nullptr) {
        for (int size : {16, 32}) {
            QImage img = RenderSvg(decl->path, QSize(size, size), QImage::Format_ARGB32_Premultiplied, Qt::transparent);
            if (!img.isNull())
                images.push_back(img);
        }
    } else if (hInstance == nullptr) {
        images = StandardIconImages(id);
    }
    // An id without images is not cached, so a standard icon asked for before the application
    // object exists can still load later.
    if (images.empty())
        return nullptr;
    HICON h = platform::CreateIconHandle(images);
    if (IconObj* o = FindIcon(h))
        o->resource = true;
    cache[id] = h;
    return h;
}

HICON ExtractIcon(HINSTANCE, LPCTSTR lpszExeFileName, UINT nIconIndex)
{
    if (lpszExeFileName == nullptr || nIconIndex != 0)
        return nullptr;
    const QString path = QString::fromUtf16(lpszExeFileName);
    std::vector<QImage> images;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        for (int size : {16, 32}) {
            QImage img = RenderSvg(path, QSize(size, size), QImage::Format_ARGB32_Premultiplied, Qt::transparent);
            if (!img.isNull())
                images.push_back(img);
        }
    } else {
        QImageReader reader(path);
        do {
            QImage img = reader.read();
            // A failed read ends the loop but keeps the images already read, so a file with one
            // good image still gives an icon.
            if (img.isNull())
                break;
            images.push_back(img);
        } while (reader.jumpToNextImage());
    }
    if (images.empty())
        return nullptr;
    return platform::CreateIconHandle(images);
}

HICON CopyIcon(HICON hIcon)
{
    IconObj* o = FindIcon(hIcon);
    if (o == nullptr)
        return nullptr;
    // The copy starts with the resource mark off, so DestroyIcon really frees it, even when the
    // original is a cached one.
    HICON h = platform::CreateIconHandle(o->images, o->hotspot, o->cursor);
    if (IconObj* c = FindIcon(h))
        c->shape = o->shape;
    return h;
}

BOOL DestroyIcon(HICON hIcon)
{
    IconObj* o = FindIcon(hIcon);
    if (o == nullptr)
        return FALSE;
    // Reports success without freeing, because a loader's cache still holds this handle.
    if (o->resource)
        return TRUE;
    // The handle leaves the table before the object is deleted, so no lookup can reach freed
    // memory.
    Handles::Remove(HandleToUlong(hIcon));
    delete o;
    return TRUE;
}

// ---- RT_BITMAP resources ---------------------------------------------------------------------

namespace {
struct ResourceRecord {
    std::vector<uint8_t> bytes;
};
// Our records among the table's "other" handles.
std::map<uint32_t, ResourceRecord*>& Records()
{
    static std::map<uint32_t, ResourceRecord*> records;
    return records;
}
ResourceRecord* FindRecord(HRSRC h)
{
    // The Other kind is not ours alone, so the map is what tells our records apart; a handle that
    // is no longer live is refused too.
    auto it = Records().find(HandleToUlong(h));
    return it != Records().end() && Handles::IsLive(it->first) ? it->second : nullptr;
}
} // namespace

HRSRC FindResource(HMODULE, LPCTSTR lpName, LPCTSTR lpType)
{
    static std::map<UINT, HRSRC> cache;
    // Type 2 is RT_BITMAP, the one resource type served here.
    if (!IS_INTRESOURCE(lpType) || ResourceId(lpType) != 2)
        return nullptr;
    const UINT id = ResourceId(lpName);
    if (id == 0)
        return nullptr;
    if (auto it = cache.find(id); it != cache.end())
        return it->second;
    std::vector<uint8_t> dib = platform::ResourcePackedDib(id);
    if (dib.empty())
        return nullptr;
    // The record has to stay alive and its bytes unresized, because LoadResource hands out their
    // address and the cache returns the same handle for each later request.
    auto* rec = new ResourceRecord{std::move(dib)};
    const uint32_t handle = Handles::Add(HandleKind::Other, rec);
    if (handle == 0) {
        delete rec;
        return nullptr;
    }
    HRSRC h = UlongToHandle<HRSRC>(handle);
    Records()[handle] = rec;
    cache[id] = h;
    return h;
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo)
{
    ResourceRecord* r = FindRecord(hResInfo);
    return r != nullptr ? static_cast<HGLOBAL>(r->bytes.data()) : nullptr;
}

LPVOID LockResource(HGLOBAL hResData)
{
    return hResData;
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo)
{
    ResourceRecord* r = FindRecord(hResInfo);
    return r != nullptr ? static_cast<DWORD>(r->bytes.size()) : 0;
}

BOOL FreeResource(HGLOBAL)
{
    // Zero is the Win32 answer for success here. Nothing is released, since the cached record
    // still owns the bytes.
    return FALSE;
}
