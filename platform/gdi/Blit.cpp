// CDC: block transfers (BitBlt, StretchBlt, PatBlt) with the ternary raster operations and
// the monochrome conversion rules.

#include <platform/gdi/CDC.h>

#include <platform/gdi/detail/Render.h>

#include <algorithm>

using namespace platform::detail;
using platform::HandleKind;

namespace {

struct Source {
    const QImage* image = nullptr;
    QImage holder;
    bool mono = false;
    uint32_t bk = 0xFFFFFF; // the source DC's background colour (colour-to-mono rule)
};

bool GetSource(DCState* s, Source* out)
{
    if (s == nullptr)
        return false;
    out->bk = Rgb24(s->a.bk);
    if (BitmapObj* b = s->Bitmap()) {
        out->mono = b->mono;
        if (b->section) {
            // The bits hold the picture: the working image follows them, in its own memory.
            s->SyncSectionOut();
            RefreshSectionImage(*b);
            out->image = &b->image;
            return !b->image.isNull();
        }
    }
    if (s->image == nullptr || s->image->isNull())
        return false;
    out->image = s->image;
    return true;
}

// Converts a source pixel for the destination: monochrome to colour uses the destination's
// text (0 bits) and background (1 bits) colours; colour to monochrome turns the source's
// background colour into 1 (white) and everything else into 0 (black).
inline uint32_t ConvertSource(uint32_t v, bool srcMono, bool dstMono, uint32_t srcBk, uint32_t dstText, uint32_t dstBk)
{
    if (srcMono && !dstMono)
        return MonoBit(v) ? dstBk : dstText;
    if (!srcMono && dstMono)
        return (v & 0xFFFFFF) == srcBk ? 0xFFFFFF : 0;
    if (srcMono && dstMono)
        return MonoBit(v) ? 0xFFFFFF : 0;
    return v & 0xFFFFFF;
}

void Blit(DCState* d, const QRect& D, DCState* s, QRect S, DWORD rop, bool hasSource)
{
    const bool needSrc = hasSource && Rop3UsesSource(rop);
    Source src;
    if (needSrc && !GetSource(s, &src))
        return;
    if (D.isEmpty())
        return;
    d->AddDirty(D);
    const bool dstMono = d->TargetIsMono();
    const uint32_t dstText = Rgb24(d->a.text), dstBk = Rgb24(d->a.bk);

    // Plain copies between colour images of the same size: rows at a time.
    if (needSrc && ((rop >> 16) & 0xFF) == 0xCC && !src.mono && !dstMono && S.size() == D.size() && d->IsRaster() &&
        src.image->format() == QImage::Format_RGB32) {
        // Within one image (scrolling) the source is copied out first, so overlaps are safe.
        // `from` holds the source pixels; its (0, 0) is `fromOrigin` in source-image coordinates.
        QImage own;
        const QImage* from = src.image;
        QPoint fromOrigin(0, 0);
        QRect valid = src.image->rect(); // source-image coordinates that may be read
        if (src.image == d->image) {
            valid &= S;
            own = src.image->copy(valid);
            from = &own;
            fromOrigin = valid.topLeft();
        }
        PixelWriter w(*d);
        if (w.Ok() && !valid.isEmpty()) {
            // Destination (x, y) reads `from` at (x, y) + shift.
            const QPoint shift = S.topLeft() - D.topLeft() - fromOrigin;
            const QRect srcInDest = valid.translated(-(S.topLeft() - D.topLeft()));
            for (const QRect& c : w.Rects()) {
                const QRect area = c & D & srcInDest;
                if (area.isEmpty())
                    continue;
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    const auto* row =
                        reinterpret_cast<const uint32_t*>(from->constScanLine(y + shift.y())) + area.left() + shift.x();
                    std::copy_n(row, area.width(), w.Row(y) + area.left());
                }
            }
            return;
        }
    }

    // The source as a D-sized image (stretched with nearest pixel unless HALFTONE).
    QImage part;
    bool mirrorX = false, mirrorY = false;
    if (needSrc) {
        if (S.width() < 0) {
            S = QRect(S.left() + S.width(), S.top(), -S.width(), S.height());
            mirrorX = true;
        }
        if (S.height() < 0) {
            S = QRect(S.left(), S.top() + S.height(), S.width(), -S.height());
            mirrorY = true;
        }
        if (S.isEmpty())
            return;
        QImage crop;
        if (!src.mono && !dstMono && src.image->format() == QImage::Format_RGB32 && src.image != d->image &&
            src.image->rect().contains(S)) {
            // Colour to colour keeps every pixel: the source rectangle is read where it stands
            // (no copy of the whole picture) and only the D-sized result is new.
            crop = QImage(src.image->constScanLine(S.top()) + static_cast<qsizetype>(S.left()) * 4, S.width(),
                          S.height(), src.image->bytesPerLine(), QImage::Format_RGB32);
        } else {
            crop = QImage(S.size(), QImage::Format_RGB32);
            crop.fill(Qt::black);
            const QRect inside = S & src.image->rect();
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(src.image->constScanLine(y));
                auto* out = reinterpret_cast<QRgb*>(crop.scanLine(y - S.top()));
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    out[x - S.left()] = 0xFF000000u | ConvertSource(line[x], src.mono, dstMono, src.bk, dstText, dstBk);
                }
            }
        }
        if (mirrorX || mirrorY)
            crop = crop.mirrored(mirrorX, mirrorY);
        if (crop.size() != D.size()) {
            crop = crop.scaled(D.size(), Qt::IgnoreAspectRatio,
                               d->a.stretch == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
        }
        part = crop.convertToFormat(QImage::Format_RGB32);
    }

    BrushSampler pat(d->Brush(), OPAQUE, d->a.bk, d->a.brushOrg);
    pat.text = dstText;
    auto patternAt = [&](int x, int y) {
        uint32_t v = 0;
        if (!pat.At(x, y, &v))
            v = pat.bkColour;
        return v;
    };

    if (d->IsRaster()) {
        PixelWriter w(*d);
        if (w.Ok()) {
            const uint32_t code = (rop >> 16) & 0xFF;
            const bool usesPattern = Rop3UsesPattern(rop), usesDest = Rop3UsesDest(rop);
            for (const QRect& c : w.Rects()) {
                const QRect area = c & D;
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    const QRgb* sl = needSrc ? reinterpret_cast<const QRgb*>(part.constScanLine(y - D.top())) : nullptr;
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const uint32_t sv = sl != nullptr ? (sl[x - D.left()] & 0xFFFFFF) : 0;
                        uint32_t r;
                        if (code == 0xCC) {
                            r = sv;
                        } else {
                            const uint32_t pv = usesPattern ? patternAt(x, y) : 0;
                            r = ApplyRop3(rop, pv, sv, usesDest ? w.Get(x, y) : 0);
                        }
                        if (dstMono)
                            r = MonoBit(0xFF000000u | r) ? 0xFFFFFF : 0;
                        w.Put(x, y, r);
                    }
                }
            }
            return;
        }
    }
    // Vector devices (or a raster image shared with another painter): compose the result
    // without reading the destination.
    QPainter* p = d->Painter();
    if (p == nullptr)
        return;
    d->ApplyPainterState(p);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QImage out(D.size(), QImage::Format_ARGB32);
    const uint32_t code = (rop >> 16) & 0xFF;
    for (int y = 0; y < D.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* sl = needSrc ? reinterpret_cast<const QRgb*>(part.constScanLine(y)) : nullptr;
        for (int x = 0; x < D.width(); ++x) {
            const uint32_t sv = sl != nullptr ? (sl[x] & 0xFFFFFF) : 0;
            const uint32_t pv = patternAt(D.left() + x, D.top() + y);
            uint32_t alpha = 0xFF000000u;
            uint32_t r;
            if (code == 0x88) { // SRCAND: white is transparent
                r = sv;
                if (sv == 0xFFFFFF)
                    alpha = 0;
            } else if (code == 0x66 || code == 0xEE) { // SRCINVERT, SRCPAINT: black is transparent
                r = sv;
                if (sv == 0)
                    alpha = 0;
            } else {
                r = ApplyRop3(rop, pv, sv, 0xFFFFFF);
            }
            line[x] = alpha | r;
        }
    }
    p->drawImage(D.topLeft(), out);
}

QRect DevRect(const DCState* d, int x, int y, int w, int h)
{
    const POINT a = d->ToDevice(POINT{x, y});
    const POINT b = d->ToDevice(POINT{x + w, y + h});
    return QRect(a.x, a.y, b.x - a.x, b.y - a.y);
}

QRect Normalised(QRect r)
{
    if (r.width() < 0)
        r = QRect(r.left() + r.width(), r.top(), -r.width(), r.height());
    if (r.height() < 0)
        r = QRect(r.left(), r.top() + r.height(), r.width(), -r.height());
    return r;
}

void RecordBlit(DCState* d, const char* op, int x, int y, int w, int h, int sx, int sy, int sw, int sh, DWORD rop,
                bool src)
{
    if (d->observer == nullptr)
        return;
    DrawCall c = d->MakeCall(op);
    c.logical = {POINT{x, y}, POINT{x + w, y + h}};
    c.device = {d->ToDevice(c.logical[0]), d->ToDevice(c.logical[1])};
    if (src) {
        c.logical.push_back(POINT{sx, sy});
        c.logical.push_back(POINT{sx + sw, sy + sh});
    }
    c.args = {static_cast<long long>(rop), w, h, sw, sh};
    d->Report(c);
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    DCState* s = pSrcDC != nullptr ? pSrcDC->OutputState() : nullptr;
    if (Rop3UsesSource(dwRop) && s == nullptr)
        return FALSE;
    RecordBlit(d, "BitBlt", x, y, nWidth, nHeight, xSrc, ySrc, nWidth, nHeight, dwRop, s != nullptr);
    QRect D = DevRect(d, x, y, nWidth, nHeight);
    QRect S = s != nullptr ? DevRect(s, xSrc, ySrc, nWidth, nHeight) : QRect();
    // Flip both the same way when a mapping mode turns the axes: the copy stays upright.
    if (D.width() < 0) {
        D = QRect(D.left() + D.width(), D.top(), -D.width(), D.height());
        S = QRect(S.left() + S.width(), S.top(), -S.width(), S.height());
    }
    if (D.height() < 0) {
        D = QRect(D.left(), D.top() + D.height(), D.width(), -D.height());
        S = QRect(S.left(), S.top() + S.height(), S.width(), -S.height());
    }
    Blit(d, D, s, Normalised(S), dwRop, s != nullptr);
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    DCState* s = pSrcDC != nullptr ? pSrcDC->OutputState() : nullptr;
    if (Rop3UsesSource(dwRop) && s == nullptr)
        return FALSE;
    RecordBlit(d, "StretchBlt", x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop, s != nullptr);
    // A negative extent runs from its origin pixel backwards (origin included) and mirrors
    // the image when the other side does not run backwards too.
    bool flipX = false, flipY = false;
    auto forwards = [](int& origin, int& extent, bool& flip) {
        if (extent < 0) {
            origin += extent + 1;
            extent = -extent;
            flip = !flip;
        }
    };
    forwards(x, nWidth, flipX);
    forwards(y, nHeight, flipY);
    forwards(xSrc, nSrcWidth, flipX);
    forwards(ySrc, nSrcHeight, flipY);
    QRect D = DevRect(d, x, y, nWidth, nHeight);
    QRect S = s != nullptr ? DevRect(s, xSrc, ySrc, nSrcWidth, nSrcHeight) : QRect();
    // A mapping that turns an axis flips that side too.
    if (D.width() < 0)
        flipX = !flipX;
    if (D.height() < 0)
        flipY = !flipY;
    if (S.width() < 0)
        flipX = !flipX;
    if (S.height() < 0)
        flipY = !flipY;
    D = Normalised(D);
    S = Normalised(S);
    if (flipX)
        S = QRect(S.left() + S.width(), S.top(), -S.width(), S.height());
    if (flipY)
        S = QRect(S.left(), S.top() + S.height(), S.width(), -S.height());
    Blit(d, D, s, S, dwRop, s != nullptr);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    DCState* d = OutputState();
    if (d == nullptr || Rop3UsesSource(dwRop))
        return FALSE;
    RecordBlit(d, "PatBlt", x, y, nWidth, nHeight, 0, 0, 0, 0, dwRop, false);
    Blit(d, Normalised(DevRect(d, x, y, nWidth, nHeight)), nullptr, QRect(), dwRop, false);
    return TRUE;
}

BOOL BitBlt(HDC hdcDest, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, DWORD rop)
{
    CDC* d = CDC::FromHandle(hdcDest);
    return d != nullptr && d->BitBlt(x, y, w, h, CDC::FromHandle(hdcSrc), sx, sy, rop);
}

BOOL StretchBlt(HDC hdcDest, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh, DWORD rop)
{
    CDC* d = CDC::FromHandle(hdcDest);
    return d != nullptr && d->StretchBlt(x, y, w, h, CDC::FromHandle(hdcSrc), sx, sy, sw, sh, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    CDC* d = CDC::FromHandle(hdc);
    return d != nullptr && d->PatBlt(x, y, w, h, rop);
}
