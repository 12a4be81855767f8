// Rendering in device pixels: our line rasteriser, fills, strokes.

#include <platform/gdi/detail/Render.h>

#include <platform/gdi/SysColors.h>

#include <algorithm>
#include <cmath>

namespace platform::detail {

// ---- pixel writer ------------------------------------------------------------------------------

PixelWriter::PixelWriter(DCState& dc)
{
    // With no raster image, or for an information-only DC, the constructor stops before it takes
    // the pixel pointer; the fill and stroke functions then fall back to the painter.
    if (dc.image == nullptr || dc.infoOnly)
        return;
    // This must come before the image is read: a DIB section's working image follows its bits
    // until drawn into, so an earlier pointer or format could be out of date.
    dc.PrepareTarget();
    QImage* img = dc.image;
    if (img->isNull())
        return;
    // Pixels are read and written below as 32-bit words, so formats of another depth are turned
    // away here.
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32 &&
        img->format() != QImage::Format_ARGB32_Premultiplied) {
        return;
    }
    if (!img->isDetached()) {
        // Writing would detach the image from a painter that draws into it: end our own painter
        // first; a shared painter's image is written through the painter instead.
        if (dc.shared != nullptr)
            return;
        dc.EndOwnPainter();
    }
    // The non-const bits() copies the pixels if they are still shared, which is why the sharing
    // test comes first. The pointer holds only while the image is neither detached nor replaced.
    // The stride is in bytes, so rows are found on the byte pointer before the cast.
    bits_ = img->bits();
    stride_ = img->bytesPerLine();
    // The clip is copied now. A clip change in the DC after this point does not reach this writer.
    const QRegion& clip = dc.EffectiveClip();
    bounds_ = clip.boundingRect();
    for (const QRect& r : clip)
        rects_.push_back(r);
    // With at most one rectangle the bounds alone decide visibility. An empty clip takes a null
    // QRect, giving l_ = 0 and r_ = -1, so no x can pass the test in Visible.
    single_ = rects_.size() <= 1;
    if (rects_.empty())
        bounds_ = QRect();
    l_ = bounds_.left();
    t_ = bounds_.top();
    // QRect's right() and bottom() are the last pixels inside, so the comparisons in Visible are
    // inclusive at both ends.
    r_ = bounds_.isEmpty() ? l_ - 1 : bounds_.right();
    b_ = bounds_.isEmpty() ? t_ - 1 : bounds_.bottom();
}

bool PixelWriter::Visible(int x, int y) const
{
    // The bounds reject cheaply first. The rectangles are searched only for a clip of several
    // parts, such as an L shape, where a point can lie within the bounds and still be outside the
    // clip.
    if (x < l_ || x > r_ || y < t_ || y > b_)
        return false;
    if (single_)
        return true;
    for (const QRect& r : rects_)
        if (r.contains(x, y))
            return true;
    return false;
}

void PixelWriter::Plot(int x, int y, uint32_t colour, int rop2)
{
    if (!Visible(x, y))
        return;
    auto* p = reinterpret_cast<uint32_t*>(bits_ + y * stride_) + x;
    // The top byte is dropped before the raster op and set to 0xFF afterwards, so the pixel stays
    // opaque in the alpha formats too. Example: R2_XORPEN with 0xFF0000 over white 0xFFFFFF stores
    // 0xFF00FFFF.
    const uint32_t d = *p & 0xFFFFFF;
    uint32_t v;
    switch (rop2) {
    case R2_COPYPEN: v = colour; break;
    case R2_XORPEN: v = colour ^ d; break;
    case R2_NOTXORPEN: v = ~(colour ^ d) & 0xFFFFFF; break;
    case R2_NOT: v = ~d & 0xFFFFFF; break;
    default: v = ApplyRop2(rop2, colour, d); break;
    }
    *p = 0xFF000000u | v;
}

uint32_t PixelWriter::Get(int x, int y) const
{
    // There is no clip or range test here: the coordinates must lie inside the image and the
    // writer must have its pixel pointer.
    return reinterpret_cast<const uint32_t*>(bits_ + y * stride_)[x] & 0xFFFFFF;
}

void PixelWriter::Put(int x, int y, uint32_t colour)
{
    // Put clips as Plot does but stores the colour as it is, for callers that have already worked
    // out the result.
    if (!Visible(x, y))
        return;
    reinterpret_cast<uint32_t*>(bits_ + y * stride_)[x] = 0xFF000000u | colour;
}

// ---- pens ------------------------------------------------------------------------------------------

PenInfo MakePenInfo(const DCState& dc)
{
    PenInfo info;
    PenObj* p = dc.Pen();
    // A DC without a pen is treated as one with a null pen, and the stroke functions return early
    // on it.
    if (p == nullptr || p->style == PS_NULL) {
        info.null = true;
        return info;
    }
    info.colour = Rgb24(p->color);
    // The width is scaled to device pixels for ordinary pens and for geometric extended ones. A
    // width of zero or less, or an extended pen that is not geometric, gives one pixel whatever
    // the mapping.
    info.width = p->width <= 0 || !(!p->extended || p->geometric) ? 1 : dc.DeviceWidth(p->width);
    info.thin = info.width <= 1;
    info.endCap = p->endCap;
    info.join = p->join;
    info.insideFrame = p->style == PS_INSIDEFRAME;
    // Only one-pixel pens get dash lengths, in pixels, starting with a drawn run. A wider pen
    // keeps an empty list, which means a solid line.
    if (info.thin) {
        switch (p->style) {
        case PS_DASH: info.dashes = {18, 6}; break;
        case PS_DOT: info.dashes = {3, 3}; break;
        case PS_DASHDOT: info.dashes = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: info.dashes = {9, 3, 3, 3, 3, 3}; break;
        case PS_USERSTYLE:
            // A zero length is raised to 1: DashState counts down from these values, and Skip
            // divides by their sum.
            for (DWORD d : p->userStyle)
                info.dashes.push_back(static_cast<int>(std::max<DWORD>(1, d)));
            // Even entries are drawn and odd ones are gaps, so an odd list is doubled to keep them
            // alternating when it wraps: {5, 2, 3} becomes {5, 2, 3, 5, 2, 3}. The copy is needed
            // because a vector cannot insert its own range.
            if (info.dashes.size() % 2 == 1) {
                const auto copy = info.dashes;
                info.dashes.insert(info.dashes.end(), copy.begin(), copy.end());
            }
            break;
        default: break;
        }
    }
    return info;
}

QPen MakeQPen(const PenInfo& pen)
{
    if (pen.null)
        return QPen(Qt::NoPen);
    QPen q(ToQColor(pen.colour));
    // Width 0 with the cosmetic flag is Qt's one-pixel line under any transform.
    q.setWidth(pen.width <= 1 ? 0 : pen.width);
    q.setCosmetic(pen.width <= 1);
    switch (pen.endCap) {
    case PS_ENDCAP_SQUARE: q.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: q.setCapStyle(Qt::FlatCap); break;
    // A thin pen without a square or flat cap style gets flat caps, since round ones would
    // lengthen the dashes and eat into the gaps.
    default: q.setCapStyle(pen.width <= 1 ? Qt::FlatCap : Qt::RoundCap); break;
    }
    switch (pen.join) {
    case PS_JOIN_BEVEL: q.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: q.setJoinStyle(Qt::MiterJoin); break;
    default: q.setJoinStyle(Qt::RoundJoin); break;
    }
    // Qt measures dash patterns in pen widths. MakePenInfo gives dashes only to one-pixel pens, so
    // the lengths in pixels can be passed on unchanged.
    if (!pen.dashes.empty()) {
        QList<qreal> pattern;
        for (int d : pen.dashes)
            pattern << d;
        q.setDashPattern(pattern);
    }
    return q;
}

// ---- lines -------------------------------------------------------------------------------------------

namespace {

struct DashState {
    // Borrowed from the PenInfo, which must outlive this state. The user also has to set left to
    // the first length before the first Step.
    const std::vector<int>* dashes = nullptr;
    size_t index = 0;
    int left = 0;
    bool On() const { return dashes == nullptr || dashes->empty() || index % 2 == 0; }
    void Step()
    {
        if (dashes == nullptr || dashes->empty())
            return;
        // With {3, 3}, three pixels are drawn and the third Step moves on to the gap, with left at
        // 3 again.
        if (--left <= 0) {
            index = (index + 1) % dashes->size();
            left = (*dashes)[index];
        }
    }
    // Steps over n pixels (a segment outside the clip), as n calls of Step would.
    void Skip(long long n)
    {
        if (dashes == nullptr || dashes->empty() || n <= 0)
            return;
        // Whole periods are removed by the remainder, so a very long segment costs no more than
        // one pass over the pattern. Example: {3, 3} at its start and n = 10: 3 finish the first
        // dash, 7 % 6 leaves 1, and the state is in the gap with left = 2, as after ten Steps.
        long long period = 0;
        for (int d : *dashes)
            period += d;
        if (n >= left) {
            n -= left;
            index = (index + 1) % dashes->size();
            left = (*dashes)[index];
            n %= period;
            while (n >= left) {
                n -= left;
                index = (index + 1) % dashes->size();
                left = (*dashes)[index];
            }
        }
        // Here n is less than left, so the cast fits and at least one pixel of the current run
        // remains.
        left -= static_cast<int>(n);
    }
};

// Bresenham from a to b, leaving b out.
template <class F>
void Rasterise(QPoint a, QPoint b, F&& plot)
{
    int x0 = a.x(), y0 = a.y();
    const int x1 = b.x(), y1 = b.y();
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // dy is held negative, so one error term serves all octants. From (0,0) to (4,2) err starts at
    // 2 and the pixels are (0,0), (1,1), (2,1) and (3,2): as many as the longer side. Equal end
    // points plot nothing.
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

bool ShapeModes(const DCState& dc, bool* noDraw, uint32_t* colour, int* rop)
{
    bool forced = false;
    uint32_t forcedColour = 0;
    // colour is written only when the mode dictates one, so callers preset it. The mode then
    // becomes a plain copy of that colour.
    Rop2Mode(dc.a.rop2, noDraw, &forcedColour, &forced);
    *rop = dc.a.rop2;
    if (forced) {
        *colour = forcedColour;
        *rop = R2_COPYPEN;
    }
    return forced;
}

// Vector devices cannot read the destination: the raster ops draw as copy.
int EffectiveRop(const DCState& dc)
{
    if (dc.IsRaster())
        return dc.a.rop2;
    // These three need no reading of the destination, so they keep their meaning on a vector
    // device.
    if (dc.a.rop2 == R2_BLACK || dc.a.rop2 == R2_WHITE || dc.a.rop2 == R2_NOP)
        return dc.a.rop2;
    return R2_COPYPEN;
}

void SetupPainter(DCState& dc, QPainter* p, int rop)
{
    dc.ApplyPainterState(p);
    bool noDraw = false, forced = false;
    uint32_t fc = 0;
    // The extra results of Rop2Mode are dropped here; the shape functions get them from ShapeModes
    // beforehand. Callers put SourceOver back after drawing, because the painter lives on after
    // the call.
    p->setCompositionMode(dc.IsRaster() ? Rop2Mode(rop, &noDraw, &fc, &forced) : QPainter::CompositionMode_SourceOver);
}

} // namespace

int ShapeRop(const DCState& dc)
{
    return EffectiveRop(dc);
}

void StrokePolyline(DCState& dc, const std::vector<QPoint>& pts, bool closed)
{
    if (pts.size() < 2 && !(closed && !pts.empty()))
        return;
    PenInfo pen = MakePenInfo(dc);
    if (pen.null)
        return;
    int rop = EffectiveRop(dc);
    bool noDraw = false;
    ShapeModes(dc, &noDraw, &pen.colour, &rop);
    if (noDraw)
        return;
    int minX = pts.front().x(), maxX = minX, minY = pts.front().y(), maxY = minY;
    for (const QPoint& p : pts) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // The stroke spreads beyond its points, so the box grows by the full pen width: a pen of 5
    // from (10,10) to (20,10) gives (5,5) to (25,15).
    const QRect box(QPoint(minX - pen.width, minY - pen.width), QPoint(maxX + pen.width, maxY + pen.width));
    dc.AddDirty(box);

    // Thin lines are plotted pixel by pixel. Wide pens, and images the writer cannot take, go
    // through the painter below.
    if (pen.thin && dc.IsRaster()) {
        PixelWriter w(dc);
        if (w.Ok()) {
            if (!w.ClipBounds().intersects(box))
                return;
            // One dash state serves the whole polyline, so the pattern runs on round the corners
            // instead of starting again at each point.
            DashState dash;
            if (!pen.dashes.empty()) {
                dash.dashes = &pen.dashes;
                dash.left = pen.dashes[0];
            }
            // In OPAQUE mode the gaps are drawn in the background colour with the same raster op;
            // in transparent mode they are left alone.
            const bool gaps = !pen.dashes.empty() && dc.a.bkMode == OPAQUE;
            const uint32_t bk = Rgb24(dc.a.bk);
            auto plot = [&](int x, int y) {
                if (dash.On()) {
                    w.Plot(x, y, pen.colour, rop);
                } else if (gaps) {
                    w.Plot(x, y, bk, rop);
                }
                dash.Step();
            };
            // Segments wholly outside the clip are stepped over (the dash pattern runs on).
            const QRect clip = w.ClipBounds();
            auto segment = [&](QPoint a, QPoint b) {
                // This compares bounding boxes only, so a segment may pass and still miss the
                // clip; Plot then rejects its pixels one by one.
                if (std::max(a.x(), b.x()) < clip.left() || std::min(a.x(), b.x()) > clip.right() ||
                    std::max(a.y(), b.y()) < clip.top() || std::min(a.y(), b.y()) > clip.bottom()) {
                    // The longer side is exactly the number of pixels Rasterise would have
                    // plotted, which keeps the dashes in step.
                    dash.Skip(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
                    return;
                }
                Rasterise(a, b, plot);
            };
            // Rasterise leaves out the end of a segment and the next one starts there, so a joint
            // is not plotted twice, which would cancel it under XOR. An open line therefore leaves
            // out its last point.
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                segment(pts[i], pts[i + 1]);
            if (closed && pts.size() > 1)
                segment(pts.back(), pts.front());
            return;
        }
    }
    QPainter* p = dc.Painter();
    if (p == nullptr)
        return;
    SetupPainter(dc, p, rop);
    QPen qp = MakeQPen(pen);
    SetPen(p, qp);
    // Without a brush, drawPolygon draws the outline alone.
    SetBrush(p, Qt::NoBrush);
    QPolygon poly;
    for (const QPoint& q : pts)
        poly << q;
    if (closed) {
        p->drawPolygon(poly);
    } else {
        p->drawPolyline(poly);
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void FillRectColour(DCState& dc, const QRect& r, uint32_t colour, int rop2)
{
    if (r.isEmpty())
        return;
    dc.AddDirty(r);
    if (dc.IsRaster()) {
        PixelWriter w(dc);
        if (w.Ok()) {
            // The rectangles of a QRegion do not overlap, so a pixel is met once and XOR and NOT
            // are not undone by a second pass.
            for (const QRect& c : w.Rects()) {
                const QRect part = c & r;
                if (part.isEmpty())
                    continue;
                for (int y = part.top(); y <= part.bottom(); ++y) {
                    uint32_t* row = w.Row(y) + part.left();
                    const int n = part.width();
                    switch (rop2) {
                    case R2_COPYPEN: std::fill_n(row, n, 0xFF000000u | colour); break;
                    case R2_XORPEN:
                        // The colour must have a zero top byte; XOR then leaves the pixel's alpha
                        // as it was.
                        for (int i = 0; i < n; ++i)
                            row[i] ^= colour;
                        break;
                    case R2_NOT:
                        for (int i = 0; i < n; ++i)
                            row[i] ^= 0xFFFFFF;
                        break;
                    default:
                        for (int i = 0; i < n; ++i)
                            row[i] = 0xFF000000u | ApplyRop2(rop2, colour, row[i]);
                        break;
                    }
                }
            }
            return;
        }
    }
    QPainter* p = dc.Painter();
    if (p == nullptr)
        return;
    // A vector device cannot combine with what is beneath, so the fill becomes a copy there.
    SetupPainter(dc, p, dc.IsRaster() ? rop2 : R2_COPYPEN);
    if (dc.IsRaster()) {
        p->fillRect(r, ToQColor(colour));
    } else {
        // The same area through the painter's own pen and brush: a recording painter (a
        // picture) writes a fill of a rectangle as a save, a pen, a brush and a restore around it.
        SetPen(p, Qt::NoPen);
        SetBrush(p, ToQColor(colour));
        p->drawRect(r);
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void FillRectDevice(DCState& dc, const QRect& r, const BrushObj* brush, int rop2)
{
    if (r.isEmpty() || brush == nullptr || brush->style == BS_NULL)
        return;
    // A system-colour brush is looked up at drawing time and so follows a change of the colours.
    const COLORREF c = brush->sysColor >= 0 ? GetSysColor(brush->sysColor) : brush->color;
    if (brush->style == BS_SOLID) {
        FillRectColour(dc, r, Rgb24(c), rop2);
        return;
    }
    dc.AddDirty(r);
    if (dc.IsRaster()) {
        PixelWriter w(dc);
        if (w.Ok()) {
            BrushSampler s(brush, dc.a.bkMode, dc.a.bk, dc.a.brushOrg);
            // The sampler's constructor takes no text colour, so it is set separately before the
            // first sample.
            s.text = Rgb24(dc.a.text);
            for (const QRect& cr : w.Rects()) {
                const QRect part = cr & r;
                for (int y = part.top(); y <= part.bottom(); ++y)
                    for (int x = part.left(); x <= part.right(); ++x) {
                        uint32_t v;
                        // At returns false in the gaps of a transparent hatch, and those pixels
                        // keep their content.
                        if (s.At(x, y, &v))
                            w.Plot(x, y, v, rop2);
                    }
            }
            return;
        }
    }
    QPainter* p = dc.Painter();
    if (p == nullptr)
        return;
    SetupPainter(dc, p, dc.IsRaster() ? rop2 : R2_COPYPEN);
    QBrush qb = MakeQBrush(brush, dc.a.bkMode, dc.a.bk, dc.a.text);
    // The sampler above gets the same origin, so a pattern lines up whichever path draws it.
    p->setBrushOrigin(dc.a.brushOrg.x, dc.a.brushOrg.y);
    p->fillRect(r, qb);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void FillPolygonDevice(DCState& dc, const QPolygon& poly, Qt::FillRule rule)
{
    BrushObj* brush = dc.Brush();
    // Fewer than three points enclose no area. A null brush ends the call before the raster mode
    // is looked at, so even R2_BLACK fills nothing with it.
    if (brush == nullptr || brush->style == BS_NULL || poly.size() < 3)
        return;
    int rop = EffectiveRop(dc);
    bool noDraw = false;
    uint32_t colour = 0;
    const bool forced = ShapeModes(dc, &noDraw, &colour, &rop);
    if (noDraw)
        return;
    QPainter* p = dc.Painter();
    if (p == nullptr)
        return;
    dc.AddDirty(poly.boundingRect());
    SetupPainter(dc, p, rop);
    // No pen is used, so the fill adds no outline; stroking is a separate call.
    SetPen(p, Qt::NoPen);
    // When the mode dictates the colour, the brush's own colour, hatch or pattern plays no part.
    if (forced) {
        SetBrush(p, ToQColor(colour));
    } else {
        SetBrush(p, MakeQBrush(brush, dc.a.bkMode, dc.a.bk, dc.a.text));
        p->setBrushOrigin(dc.a.brushOrg.x, dc.a.brushOrg.y);
    }
    p->drawPolygon(poly, rule);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void FillPathDevice(DCState& dc, const QPainterPath& path)
{
    BrushObj* brush = dc.Brush();
    if (brush == nullptr || brush->style == BS_NULL)
        return;
    int rop = EffectiveRop(dc);
    bool noDraw = false;
    uint32_t colour = 0;
    const bool forced = ShapeModes(dc, &noDraw, &colour, &rop);
    if (noDraw)
        return;
    QPainter* p = dc.Painter();
    if (p == nullptr)
        return;
    // The aligned rectangle rounds outwards, so partly covered pixels count as dirty: 1.2 to 3.7
    // becomes 1 to 4.
    dc.AddDirty(path.boundingRect().toAlignedRect());
    SetupPainter(dc, p, rop);
    SetPen(p, Qt::NoPen);
    if (forced) {
        SetBrush(p, ToQColor(colour));
    } else {
        SetBrush(p, MakeQBrush(brush, dc.a.bkMode, dc.a.bk, dc.a.text));
        p->setBrushOrigin(dc.a.brushOrg.x, dc.a.brushOrg.y);
    }
    // The path brings its own fill rule, and open subpaths are filled as if closed.
    p->drawPath(path);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void StrokePathDevice(DCState& dc, const QPainterPath& path)
{
    PenInfo pen = MakePenInfo(dc);
    if (pen.null)
        return;
    int rop = EffectiveRop(dc);
    bool noDraw = false;
    // This can replace the pen colour, so it has to run before MakeQPen reads it.
    ShapeModes(dc, &noDraw, &pen.colour, &rop);
    if (noDraw)
        return;
    QPainter* p = dc.Painter();
    if (p == nullptr)
        return;
    dc.AddDirty(path.boundingRect().toAlignedRect().adjusted(-pen.width, -pen.width, pen.width, pen.width));
    SetupPainter(dc, p, rop);
    SetPen(p, MakeQPen(pen));
    SetBrush(p, Qt::NoBrush);
    p->drawPath(path);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---- Bezier ---------------------------------------------------------------------------------------------

void FlattenBezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, std::vector<QPoint>& out)
{
    // The control polygon is never shorter than the curve, so its length is a cheap upper estimate
    // for choosing the step count.
    const double len = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
    // The count grows with the square root of the length: 100 pixels give 15 steps, 10000 give
    // 150, and 40000 would give 300 but are cut to 200. A length of zero still gives one step.
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(len) * 1.5)), 1, 200);
    auto push = [&out](QPointF q) {
        const QPoint r(static_cast<int>(std::lround(q.x())), static_cast<int>(std::lround(q.y())));
        // Points that round to the same pixel are merged, so no zero-length segments arise. A
        // curve within one pixel can leave a single point.
        if (out.empty() || out.back() != r)
            out.push_back(r);
    };
    // For a chain of curves out already ends at the previous end point, which must equal p0, since
    // p0 is not added again.
    if (out.empty())
        push(p0);
    for (int i = 1; i <= n; ++i) {
        // At i = n, t is exactly 1 and u is 0, so the last point is p3 without rounding drift.
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const QPointF q = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        push(q);
    }
}

} // namespace platform::detail
