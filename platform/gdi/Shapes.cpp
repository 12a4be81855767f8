// CDC: lines, curves, shapes, rectangles, regions and pixels.

#include <platform/gdi/CDC.h>

#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>
#include <platform/gdi/detail/Render.h>

#include <QPainterPath>

#include <cmath>

using namespace platform::detail;
using platform::HandleKind;

namespace {

// Draws CDC lines, curves, shapes, rectangles, regions and pixels on raster or vector devices. A
// typical call fetches the output DCState, reports its logical and device points to the observer,
// maps the coordinates to device pixels and hands them to the render helpers. Raster devices get
// thin lines as exact pixels so that raster ops such as XOR hit them predictably, while vector
// devices keep curves and frames as painter shapes. The calls share the DC's current position,
// pen, brush, raster op and background colour. The functions at the end wrap a handle and forward
// to the CDC methods.
void Record(DCState* d, const char* op, std::initializer_list<POINT> pts, std::vector<long long> args = {})
{
    if (d->observer == nullptr)
        return;
    DrawCall c = d->MakeCall(op);
    for (const POINT& p : pts) {
        c.logical.push_back(p);
        c.device.push_back(d->ToDevice(p));
    }
    c.args = std::move(args);
    d->Report(c);
}

// The pointer and count form of Record, for calls whose number of points is known at run time.
// Without an observer it returns before mapping a point, so recording costs nothing in normal use.
void RecordPoints(DCState* d, const char* op, const POINT* pts, int n, std::vector<long long> args = {})
{
    if (d->observer == nullptr)
        return;
    DrawCall c = d->MakeCall(op);
    for (int i = 0; i < n; ++i) {
        c.logical.push_back(pts[i]);
        c.device.push_back(d->ToDevice(pts[i]));
    }
    c.args = std::move(args);
    d->Report(c);
}

QPoint Dev(const DCState* d, POINT p)
{
    const POINT q = d->ToDevice(p);
    return QPoint(q.x, q.y);
}

// A filled and outlined shape given as a device path (brush first, then the pen).
void FillAndStroke(DCState* d, const QPainterPath& fill, const QPainterPath& outline)
{
    FillPathDevice(*d, fill);
    const PenInfo pen = MakePenInfo(*d);
    // A null pen leaves just the fill drawn above.
    if (pen.null)
        return;
    if (pen.thin && d->IsRaster()) {
        for (const QPolygonF& poly : outline.toSubpathPolygons()) {
            std::vector<QPoint> pts;
            for (const QPointF& q : poly) {
                const QPoint r(static_cast<int>(std::lround(q.x())), static_cast<int>(std::lround(q.y())));
                // Neighbouring curve points often round to the same pixel; one is kept, so a
                // raster op is not applied there twice. For example (10.2, 5.1) and (10.4, 5.3)
                // both become (10, 5).
                if (pts.empty() || pts.back() != r)
                    pts.push_back(r);
            }
            // A subpath that returns to its start loses the repeated last point, and the closed
            // flag draws the joining side instead. A triangle arrives as 4 points and leaves as 3.
            // The size test keeps a lone point, equal to itself, from counting as closed.
            const bool closed = pts.size() > 2 && pts.front() == pts.back();
            if (closed)
                pts.pop_back();
            StrokePolyline(*d, pts, closed);
        }
    } else {
        StrokePathDevice(*d, outline);
    }
}

// Angle in degrees, 0 at three o'clock and growing counter-clockwise as QPainterPath expects.
// Device y grows downwards, hence the minus: with the centre at (10, 10) the point (10, 0) gives
// 90.
double RadialAngle(QPointF centre, QPointF p)
{
    return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / M_PI;
}

// An arc of the ellipse in `box` from the radial through `start` counter-clockwise to the
// radial through `end` (device pixels).
void ArcAngles(const QRectF& box, QPointF start, QPointF end, double* a0, double* sweep)
{
    const QPointF c = box.center();
    *a0 = RadialAngle(c, start);
    double a1 = RadialAngle(c, end);
    double s = a1 - *a0;
    // Brings the sweep above 0 and up to 360. From 90 to 0 the difference is -90 and the sweep
    // 270; equal angles give 0 and so the full ellipse.
    while (s <= 0)
        s += 360.0;
    while (s > 360.0)
        s -= 360.0;
    *sweep = s;
}

// The centre line of a pen that stays inside r. The half pixel taken off puts it on pixel centres.
// For x 10 and width 20, a pen of 1 gives 10 to 29; a pen of 3 gives 11 to 28, which covers pixels
// 10 to 12 and 27 to 29.
QRectF OutlineBox(const QRect& r, int penWidth)
{
    const double w = std::max(1, penWidth);
    return QRectF(r.x() + w / 2.0 - 0.5, r.y() + w / 2.0 - 0.5, r.width() - w, r.height() - w);
}

} // namespace

// ---- lines -------------------------------------------------------------------------------------------

CPoint CDC::GetCurrentPosition() const
{
    DCState* d = OutputState();
    return d != nullptr ? CPoint(d->a.cur) : CPoint(0, 0);
}

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old(0, 0);
    if (DCState* d = OutputState())
        old = CPoint(std::exchange(d->a.cur, POINT{x, y}));
    // With a separate attribute DC both states hold a current position, so the move is made in
    // both to keep them in step.
    if (m_hAttribDC != m_hDC) {
        if (DCState* at = AttribState())
            at->a.cur = POINT{x, y};
    }
    return old;
}
CPoint CDC::MoveTo(POINT p)
{
    return MoveTo(p.x, p.y);
}

BOOL CDC::LineTo(int x, int y)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    const POINT from = d->a.cur, to{x, y};
    Record(d, "LineTo", {from, to});
    StrokePolyline(*d, {Dev(d, from), Dev(d, to)}, false);
    // The position moves after the stroke, which still needs the old one as its start.
    d->a.cur = to;
    if (m_hAttribDC != m_hDC) {
        if (DCState* at = AttribState())
            at->a.cur = to;
    }
    return TRUE;
}
BOOL CDC::LineTo(POINT p)
{
    return LineTo(p.x, p.y);
}

BOOL CDC::Polyline(const POINT* pts, int n)
{
    DCState* d = OutputState();
    // Two points are the least that make a line. The current position is neither used nor moved
    // here, unlike in PolylineTo.
    if (d == nullptr || pts == nullptr || n < 2)
        return FALSE;
    RecordPoints(d, "Polyline", pts, n);
    std::vector<QPoint> dev;
    dev.reserve(n);
    for (int i = 0; i < n; ++i)
        dev.push_back(Dev(d, pts[i]));
    StrokePolyline(*d, dev, false);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* pts, int n)
{
    DCState* d = OutputState();
    if (d == nullptr || pts == nullptr || n < 1)
        return FALSE;
    RecordPoints(d, "PolylineTo", pts, n);
    // The chain starts at the current position, so a single point is enough to draw a line.
    std::vector<QPoint> dev{Dev(d, d->a.cur)};
    for (int i = 0; i < n; ++i)
        dev.push_back(Dev(d, pts[i]));
    StrokePolyline(*d, dev, false);
    d->a.cur = pts[n - 1];
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int n)
{
    if (pts == nullptr || counts == nullptr || n <= 0)
        return FALSE;
    int at = 0;
    for (int i = 0; i < n; ++i) {
        if (counts[i] < 2)
            return FALSE;
        // Each part goes through Polyline and is therefore recorded as a call of its own. With
        // counts {3, 2} the parts start at points 0 and 3.
        Polyline(pts + at, static_cast<int>(counts[i]));
        at += static_cast<int>(counts[i]);
    }
    return TRUE;
}

// Strokes joined cubic curves. The start is passed apart from pts, which holds two control points
// and an end point for each curve, so PolyBezier and PolyBezierTo can share this code.
static void StrokeBezierChain(DCState* d, POINT start, const POINT* pts, int n)
{
    const PenInfo pen = MakePenInfo(*d);
    if (d->IsRaster() && pen.thin) {
        std::vector<QPoint> dev;
        QPointF p0 = d->ToDeviceF(start);
        for (int i = 0; i + 2 < n; i += 3) {
            const QPointF p1 = d->ToDeviceF(pts[i]), p2 = d->ToDeviceF(pts[i + 1]), p3 = d->ToDeviceF(pts[i + 2]);
            FlattenBezier(p0, p1, p2, p3, dev);
            // Each curve starts where the one before it ended.
            p0 = p3;
        }
        StrokePolyline(*d, dev, false); // exact pixels (and exact XOR) on raster devices
    } else {
        // Vector devices keep the curve; wide pens are stroked by the painter.
        QPainterPath path(d->ToDeviceF(start));
        for (int i = 0; i + 2 < n; i += 3) {
            path.cubicTo(d->ToDeviceF(pts[i]), d->ToDeviceF(pts[i + 1]), d->ToDeviceF(pts[i + 2]));
        }
        StrokePathDevice(*d, path);
    }
}

BOOL CDC::PolyBezier(const POINT* pts, int n)
{
    DCState* d = OutputState();
    // One start point and three more for each curve: 4, 7 or 10 points pass, 5 or 6 do not.
    if (d == nullptr || pts == nullptr || n < 4 || (n - 1) % 3 != 0)
        return FALSE;
    RecordPoints(d, "PolyBezier", pts, n);
    // The first point is split off as the start, so the rest comes in threes. The current position
    // is left alone.
    StrokeBezierChain(d, pts[0], pts + 1, n - 1);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* pts, int n)
{
    DCState* d = OutputState();
    // The start is the current position, so the count must be a plain multiple of three.
    if (d == nullptr || pts == nullptr || n < 3 || n % 3 != 0)
        return FALSE;
    RecordPoints(d, "PolyBezierTo", pts, n);
    StrokeBezierChain(d, d->a.cur, pts, n);
    d->a.cur = pts[n - 1];
    return TRUE;
}

BOOL CDC::PolyDraw(const POINT* pts, const BYTE* types, int n)
{
    DCState* d = OutputState();
    if (d == nullptr || pts == nullptr || types == nullptr || n <= 0)
        return FALSE;
    // Validate first: a Bezier point must come in threes.
    for (int i = 0; i < n; ++i) {
        // PT_CLOSEFIGURE is a flag added to the point type, so it is masked off before types are
        // compared.
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        if (t == PT_BEZIERTO) {
            // The bounds test comes first, so the two types after it are read only when they
            // exist. The whole array is checked before anything is recorded or drawn, and a bad
            // type leaves the DC unchanged.
            if (i + 2 >= n || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO) {
                return FALSE;
            }
            i += 2;
        } else if (t != PT_MOVETO && t != PT_LINETO) {
            return FALSE;
        }
    }
    RecordPoints(d, "PolyDraw", pts, n);
    std::vector<QPoint> figure{Dev(d, d->a.cur)};
    POINT figureStart = d->a.cur;
    // Strokes the points gathered so far, going back to the figure's start when closing. It does
    // not empty the list, so a caller that goes on must set up the next figure itself.
    auto flush = [&](bool close) {
        if (close && !figure.empty())
            figure.push_back(Dev(d, figureStart));
        // A figure of one point, as after a move or a close, draws nothing.
        if (figure.size() >= 2)
            StrokePolyline(*d, figure, false);
    };
    for (int i = 0; i < n; ++i) {
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        bool close = (types[i] & PT_CLOSEFIGURE) != 0;
        if (t == PT_MOVETO) {
            // A move ends the open figure without closing it and starts another at the new point.
            flush(false);
            figure = {Dev(d, pts[i])};
            figureStart = pts[i];
            d->a.cur = pts[i];
        } else if (t == PT_LINETO) {
            figure.push_back(Dev(d, pts[i]));
            d->a.cur = pts[i];
        } else {
            QPointF p0 = d->ToDeviceF(d->a.cur);
            // The curve is flattened into the same point list as the straight lines, so a mixed
            // figure is stroked in one go.
            FlattenBezier(p0, d->ToDeviceF(pts[i]), d->ToDeviceF(pts[i + 1]), d->ToDeviceF(pts[i + 2]), figure);
            d->a.cur = pts[i + 2];
            // For a curve the close flag counts on its last point, not on the first one read
            // above. The index then skips the two points already used.
            close = (types[i + 2] & PT_CLOSEFIGURE) != 0;
            i += 2;
        }
        if (close) {
            flush(true);
            // After a close the next line starts from the figure's first point, and the current
            // position goes back there as well.
            figure = {Dev(d, figureStart)};
            d->a.cur = figureStart;
        }
    }
    flush(false);
    return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    Record(d, "Arc", {POINT{x1, y1}, POINT{x2, y2}, POINT{x3, y3}, POINT{x4, y4}});
    const QRect r = d->DeviceRect(x1, y1, x2, y2);
    // An empty rectangle counts as success, but it has been recorded by then.
    if (r.isEmpty())
        return TRUE;
    // The arc runs along the middle of the pen, so a wide pen stays inside the rectangle.
    const QRectF box = OutlineBox(r, MakePenInfo(*d).width);
    double a0, sweep;
    ArcAngles(box, d->ToDeviceF(POINT{x3, y3}), d->ToDeviceF(POINT{x4, y4}), &a0, &sweep);
    QPainterPath path;
    // Moving to the arc's start first keeps arcTo from adding a line from the path's origin.
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, sweep);
    // The empty fill path leaves the brush nothing to paint, so just the outline is drawn.
    FillAndStroke(d, QPainterPath(), path);
    return TRUE;
}
BOOL CDC::Arc(LPCRECT r, POINT s, POINT e)
{
    return r != nullptr && Arc(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}

// ---- shapes ------------------------------------------------------------------------------------------

namespace {

// A framed rectangle on a vector device, drawn as one rectangle: a square-cornered pen of the
// frame's width along the middle of the frame, and the brush inside it. The frame covers the same
// w pixels inside the edges as the four bars a raster device gets, and the fill shows the same
// inner rectangle, so the same picture comes out at any scale; a recording (a picture) writes
// one rectangle instead of five, with their pen and brush changes. FALSE leaves it to the bars:
// dashed pens, raster ops other than copy, and brushes other than solid or none.
bool DrawFramedRectOnVector(DCState& d, const QRect& r, const PenInfo& pen, int rop)
{
    if (!d.IsVector() || pen.null || !pen.dashes.empty() || rop != R2_COPYPEN || d.a.rop2 != R2_COPYPEN)
        return false;
    const BrushObj* brush = d.Brush();
    QBrush fill(Qt::NoBrush);
    if (brush != nullptr && brush->style == BS_SOLID) {
        // A system colour brush looks its colour up at drawing time, so it follows a change of the
        // system colours.
        fill = QBrush(ToQColor(Rgb24(brush->sysColor >= 0 ? GetSysColor(brush->sysColor) : brush->color)));
    } else if (brush != nullptr && brush->style != BS_NULL) {
        return false;
    }
    QPainter* p = d.Painter();
    // True although nothing was drawn: without a painter the caller should not go on to the bars.
    if (p == nullptr)
        return true;
    d.AddDirty(r);
    d.ApplyPainterState(p);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPen frame(ToQColor(pen.colour));
    frame.setWidth(pen.width);
    // A cosmetic pen would keep its width when the picture is scaled; this frame has to grow with
    // it.
    frame.setCosmetic(false);
    frame.setJoinStyle(Qt::MiterJoin);
    frame.setCapStyle(Qt::SquareCap);
    SetPen(p, frame);
    SetBrush(p, fill);
    // The pen straddles the line it draws, so the rectangle moves in by half its width. For a 100
    // by 50 rectangle and a pen of 4 it is 96 by 46, starting 2 in, and the frame covers the outer
    // 4 pixels.
    const double half = pen.width / 2.0;
    p->drawRect(QRectF(r.left() + half, r.top() + half, r.width() - pen.width, r.height() - pen.width));
    return true;
}

} // namespace

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    Record(d, "Rectangle", {POINT{x1, y1}, POINT{x2, y2}});
    const QRect r = d->DeviceRect(x1, y1, x2, y2);
    if (r.isEmpty())
        return TRUE;
    const PenInfo pen = MakePenInfo(*d);
    const int rop = ShapeRop(*d);
    // Without a pen the shape ends one pixel earlier at the right and bottom: a 10 by 10 rectangle
    // fills 9 by 9.
    if (pen.null) {
        FillRectDevice(*d, r.adjusted(0, 0, -1, -1), d->Brush(), rop);
        return TRUE;
    }
    const int w = pen.width;
    // A pen of 5 on a height of 10 leaves no inside, as 2 * 5 reaches 10. One fill then does the
    // work; four bars would overlap and a raster op would hit some pixels twice.
    if (2 * w >= r.width() || 2 * w >= r.height()) {
        // All outline: the pen covers the rectangle.
        if (pen.dashes.empty()) {
            FillRectColour(*d, r, pen.colour, rop);
            return TRUE;
        }
    }
    if (DrawFramedRectOnVector(*d, r, pen, rop))
        return TRUE;
    // The brush stays inside the frame, so brush and pen never touch the same pixel, which matters
    // for raster ops that mix with what is there.
    FillRectDevice(*d, r.adjusted(w, w, -w, -w), d->Brush(), rop);
    if (pen.thin && !pen.dashes.empty()) {
        StrokePolyline(*d, {r.topLeft(), QPoint(r.right(), r.top()), r.bottomRight(), QPoint(r.left(), r.bottom())},
                       true);
        return TRUE;
    }
    uint32_t colour = pen.colour;
    // Black and white ignore the pen's colour, so they become a plain copy of 0 or 0xFFFFFF.
    if (d->a.rop2 == R2_BLACK)
        colour = 0;
    if (d->a.rop2 == R2_WHITE)
        colour = 0xFFFFFF;
    const int r2 = (d->a.rop2 == R2_BLACK || d->a.rop2 == R2_WHITE) ? R2_COPYPEN : rop;
    // The bars do not overlap: top and bottom take the full width and the sides fit between them.
    // For a 20 by 10 rectangle at the origin and a pen of 2, they cover rows 0 to 1 and 8 to 9,
    // and the sides rows 2 to 7. An XOR frame drawn twice therefore vanishes.
    FillRectColour(*d, QRect(r.left(), r.top(), r.width(), w), colour, r2);
    FillRectColour(*d, QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour, r2);
    FillRectColour(*d, QRect(r.left(), r.top() + w, w, r.height() - 2 * w), colour, r2);
    FillRectColour(*d, QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), colour, r2);
    return TRUE;
}
BOOL CDC::Rectangle(LPCRECT r)
{
    return r != nullptr && Rectangle(r->left, r->top, r->right, r->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    Record(d, "RoundRect", {POINT{x1, y1}, POINT{x2, y2}}, {x3, y3});
    const QRect r = d->DeviceRect(x1, y1, x2, y2);
    if (r.isEmpty())
        return TRUE;
    const PenInfo pen = MakePenInfo(*d);
    // x3 and y3 are the full width and height of the corner ellipse, so the radii are half of them
    // in device pixels: 10 at a scale of 2 gives a radius of 10. The absolute value covers
    // mappings with a negative scale.
    const double ew = std::abs(x3 * d->ScaleX()) / 2.0, eh = std::abs(y3 * d->ScaleY()) / 2.0;
    // Without a pen the shape is one pixel smaller at the right and bottom, as in Rectangle.
    const QRectF box = pen.null ? QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1) : OutlineBox(r, pen.width);
    QPainterPath path;
    path.addRoundedRect(box, ew, eh);
    FillAndStroke(d, path, path);
    return TRUE;
}
BOOL CDC::RoundRect(LPCRECT r, POINT p)
{
    return r != nullptr && RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    Record(d, "Ellipse", {POINT{x1, y1}, POINT{x2, y2}});
    const QRect r = d->DeviceRect(x1, y1, x2, y2);
    if (r.isEmpty())
        return TRUE;
    const PenInfo pen = MakePenInfo(*d);
    // The null pen box matches RoundRect's, so the filled sizes of both shapes agree.
    const QRectF box = pen.null ? QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1) : OutlineBox(r, pen.width);
    QPainterPath path;
    path.addEllipse(box);
    FillAndStroke(d, path, path);
    return TRUE;
}
BOOL CDC::Ellipse(LPCRECT r)
{
    return r != nullptr && Ellipse(r->left, r->top, r->right, r->bottom);
}

// Pie and Chord differ just in how the arc is closed, so both come here with the name to record
// and a flag. The arc runs counter-clockwise from the radial of the third point to that of the
// fourth.
static BOOL PieOrChord(CDC* dc, const char* op, bool pie, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                       int y4)
{
    DCState* d = dc->OutputState();
    if (d == nullptr)
        return FALSE;
    Record(d, op, {POINT{x1, y1}, POINT{x2, y2}, POINT{x3, y3}, POINT{x4, y4}});
    const QRect r = d->DeviceRect(x1, y1, x2, y2);
    if (r.isEmpty())
        return TRUE;
    const QRectF box = OutlineBox(r, MakePenInfo(*d).width);
    double a0, sweep;
    ArcAngles(box, d->ToDeviceF(POINT{x3, y3}), d->ToDeviceF(POINT{x4, y4}), &a0, &sweep);
    QPainterPath path;
    if (pie) {
        path.moveTo(box.center());
        // As the path already stands at the centre, arcTo first draws the line out to the arc's
        // start; closing the subpath draws the second one back.
        path.arcTo(box, a0, sweep);
    } else {
        // Starting on the arc itself makes the closing line join its two ends directly.
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, sweep);
    }
    path.closeSubpath();
    FillAndStroke(d, path, path);
    return TRUE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return PieOrChord(this, "Pie", true, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT r, POINT s, POINT e)
{
    return r != nullptr && Pie(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return PieOrChord(this, "Chord", false, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT r, POINT s, POINT e)
{
    return r != nullptr && Chord(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}

BOOL CDC::Polygon(const POINT* pts, int n)
{
    DCState* d = OutputState();
    if (d == nullptr || pts == nullptr || n < 2)
        return FALSE;
    RecordPoints(d, "Polygon", pts, n, {d->a.polyFill});
    QPolygon poly;
    std::vector<QPoint> dev;
    for (int i = 0; i < n; ++i) {
        const QPoint q = Dev(d, pts[i]);
        poly << q;
        dev.push_back(q);
    }
    // The fill comes before the outline, so the pen stays on top. The DC's fill mode decides
    // whether parts enclosed twice are filled, which shows in shapes that cross themselves.
    FillPolygonDevice(*d, poly, d->a.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const PenInfo pen = MakePenInfo(*d);
    // Thin pens and vector devices take the point list; a wide pen on a raster device is stroked
    // as a closed path.
    if (pen.thin || !d->IsRaster()) {
        StrokePolyline(*d, dev, true);
    } else {
        QPainterPath path;
        path.addPolygon(QPolygonF(poly));
        path.closeSubpath();
        StrokePathDevice(*d, path);
    }
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* pts, const INT* counts, int n)
{
    DCState* d = OutputState();
    if (d == nullptr || pts == nullptr || counts == nullptr || n <= 0)
        return FALSE;
    QPainterPath path;
    // All polygons share one path, so the fill mode works across them: in alternate mode a polygon
    // inside another becomes a hole.
    path.setFillRule(d->a.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int at = 0;
    std::vector<std::vector<QPoint>> outlines;
    for (int i = 0; i < n; ++i) {
        // A bad count returns before the recording and drawing below, so the DC stays untouched.
        if (counts[i] < 2)
            return FALSE;
        QPolygonF poly;
        std::vector<QPoint> dev;
        // k counts within one polygon while at runs on through the whole point array.
        for (int k = 0; k < counts[i]; ++k, ++at) {
            const QPoint q = Dev(d, pts[at]);
            poly << q;
            dev.push_back(q);
        }
        path.addPolygon(poly);
        path.closeSubpath();
        outlines.push_back(std::move(dev));
    }
    // Recorded after the loop because at is then the total number of points: 7 for counts {4, 3}.
    RecordPoints(d, "PolyPolygon", pts, at, {n});
    FillPathDevice(*d, path);
    // Each outline is closed on its own, so no line joins one polygon to the next.
    for (const auto& o : outlines)
        StrokePolyline(*d, o, true);
    return TRUE;
}

// ---- rectangles ---------------------------------------------------------------------------------------

void CDC::FillRect(LPCRECT r, CBrush* pBrush)
{
    DCState* d = OutputState();
    if (d == nullptr || r == nullptr || pBrush == nullptr)
        return;
    Record(d, "FillRect", {POINT{r->left, r->top}, POINT{r->right, r->bottom}},
           {static_cast<long long>(HandleToUlong(pBrush->m_hObject))});
    // The brush is copied over whatever is there; the DC's raster op plays no part.
    FillRectDevice(*d, d->DeviceRect(r->left, r->top, r->right, r->bottom), FindBrush(pBrush->m_hObject), R2_COPYPEN);
}

void CDC::FrameRect(LPCRECT r, CBrush* pBrush)
{
    DCState* d = OutputState();
    if (d == nullptr || r == nullptr || pBrush == nullptr)
        return;
    Record(d, "FrameRect", {POINT{r->left, r->top}, POINT{r->right, r->bottom}});
    const QRect q = d->DeviceRect(r->left, r->top, r->right, r->bottom);
    if (q.isEmpty())
        return;
    const BrushObj* b = FindBrush(pBrush->m_hObject);
    // The frame is one device pixel thick at any mapping scale, because the strips are cut after
    // the rectangle has been mapped.
    FillRectDevice(*d, QRect(q.left(), q.top(), q.width(), 1), b, R2_COPYPEN);
    if (q.height() > 1)
        FillRectDevice(*d, QRect(q.left(), q.bottom(), q.width(), 1), b, R2_COPYPEN);
    // The sides leave out the first and last row, which the strips above have already painted.
    FillRectDevice(*d, QRect(q.left(), q.top() + 1, 1, q.height() - 2), b, R2_COPYPEN);
    if (q.width() > 1)
        FillRectDevice(*d, QRect(q.right(), q.top() + 1, 1, q.height() - 2), b, R2_COPYPEN);
}

void CDC::InvertRect(LPCRECT r)
{
    DCState* d = OutputState();
    if (d == nullptr || r == nullptr)
        return;
    Record(d, "InvertRect", {POINT{r->left, r->top}, POINT{r->right, r->bottom}});
    // Inverting needs the pixels already there, so a vector device just records the call.
    if (!d->IsRaster())
        return;
    // The colour is a placeholder, since R2_NOT looks at the destination alone.
    FillRectColour(*d, d->DeviceRect(r->left, r->top, r->right, r->bottom), 0, R2_NOT);
}

void CDC::DrawFocusRect(LPCRECT r)
{
    DCState* d = OutputState();
    if (d == nullptr || r == nullptr)
        return;
    Record(d, "DrawFocusRect", {POINT{r->left, r->top}, POINT{r->right, r->bottom}});
    const QRect q = d->DeviceRect(r->left, r->top, r->right, r->bottom);
    if (q.isEmpty() || !d->IsRaster())
        return;
    PixelWriter w(*d);
    if (!w.Ok())
        return;
    d->AddDirty(q);
    // Every other pixel of the frame, each pixel once, so a second call restores the image.
    auto dot = [&](int x, int y) {
        // XOR with white inverts a pixel, and the parity test picks every second one: (4, 2) is
        // drawn, (5, 2) is not.
        if (((x + y) & 1) == 0)
            w.Plot(x, y, 0xFFFFFF, R2_XORPEN);
    };
    for (int x = q.left(); x <= q.right(); ++x) {
        dot(x, q.top());
        // In a frame one pixel high the top and bottom rows are the same, and a second XOR would
        // wipe out the first.
        if (q.height() > 1)
            dot(x, q.bottom());
    }
    // Starting below the top row and stopping above the bottom one leaves the corners to the loop
    // before, so they are not inverted twice.
    for (int y = q.top() + 1; y < q.bottom(); ++y) {
        dot(q.left(), y);
        if (q.width() > 1)
            dot(q.right(), y);
    }
}

void CDC::FillSolidRect(LPCRECT r, COLORREF clr)
{
    DCState* d = OutputState();
    if (d == nullptr || r == nullptr)
        return;
    // As the framework: the DC's background colour becomes clr.
    SetBkColor(clr);
    Record(d, "FillSolidRect", {POINT{r->left, r->top}, POINT{r->right, r->bottom}}, {static_cast<long long>(clr)});
    FillRectColour(*d, d->DeviceRect(r->left, r->top, r->right, r->bottom), Rgb24(clr), R2_COPYPEN);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // The size becomes right and bottom edges, so a negative cx or cy gives a rectangle that runs
    // backwards from x or y; Draw3dRect makes use of this.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br)
{
    if (r != nullptr)
        Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br)
{
    // The top row and left column stop one short, which leaves the top right and bottom left
    // corners to the other colour.
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    // A width of -1 runs back from the outer edge: with x 10 and cx 20 the rectangle goes from 30
    // to 29. The last of these fills also leaves br as the DC's background colour.
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    DCState* d = OutputState();
    if (d == nullptr || lpRect == nullptr)
        return FALSE;
    // The fills below go through FillSolidRect, which records too, so an observer sees DrawEdge
    // followed by a FillSolidRect for each strip.
    Record(d, "DrawEdge", {POINT{lpRect->left, lpRect->top}, POINT{lpRect->right, lpRect->bottom}}, {nEdge, nFlags});
    CRect r(lpRect);
    // FillSolidRect changes the background colour with each strip, so the caller's is kept here
    // and put back at the end.
    const COLORREF savedBk = d->a.bk;
    // One ring of the edge: top and left in tl, bottom and right in brc; the rectangle shrinks.
    auto line = [&](COLORREF tl, COLORREF brc) {
        if (nFlags & BF_TOP)
            FillSolidRect(r.left, r.top, r.Width(), 1, tl);
        if (nFlags & BF_LEFT)
            FillSolidRect(r.left, r.top, 1, r.Height(), tl);
        // Bottom and right come after top and left, so the corners they share end up in brc.
        if (nFlags & BF_BOTTOM)
            FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, brc);
        if (nFlags & BF_RIGHT)
            FillSolidRect(r.right - 1, r.top, 1, r.Height(), brc);
        // A side moves in only when it was drawn, so the second ring lies right inside the first.
        // With four sides, 0, 0, 20, 10 becomes 1, 1, 19, 9.
        if (nFlags & BF_TOP)
            ++r.top;
        if (nFlags & BF_LEFT)
            ++r.left;
        if (nFlags & BF_BOTTOM)
            --r.bottom;
        if (nFlags & BF_RIGHT)
            --r.right;
    };
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    if (nFlags & (BF_FLAT | BF_MONO)) {
        const COLORREF c = (nFlags & BF_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : shadow;
        if (nEdge & BDR_OUTER)
            line(c, c);
        // With BF_MONO the inner ring is neither drawn nor taken off the rectangle.
        if ((nEdge & BDR_INNER) && !(nFlags & BF_MONO)) {
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            line(face, face);
        }
    } else {
        // The outer ring is drawn before the inner one because each call shrinks r. If both the
        // raised and the sunken bit are set, raised wins.
        if (nEdge & BDR_RAISEDOUTER)
            line(light, dark);
        else if (nEdge & BDR_SUNKENOUTER)
            line(shadow, hi);
        if (nEdge & BDR_RAISEDINNER)
            line(hi, shadow);
        else if (nEdge & BDR_SUNKENINNER)
            line(dark, light);
    }
    // By now r has lost the rings, so the fill does not paint over them.
    if ((nFlags & BF_MIDDLE) && !r.IsRectEmpty())
        FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    // Gives the caller what is left inside the edge, ready for its content.
    if (nFlags & BF_ADJUST)
        *lpRect = r;
    SetBkColor(savedBk);
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    // The icon is fetched at 32 device pixels whatever the mapping, so just its position is
    // scaled. The lookup comes before the recording, and a bad handle leaves no record.
    const QImage img = platform::IconImage(hIcon, 32);
    if (img.isNull())
        return FALSE;
    Record(d, "DrawIcon", {POINT{x, y}}, {static_cast<long long>(HandleToUlong(hIcon))});
    QPainter* p = d->Painter();
    if (p == nullptr)
        return TRUE;
    d->ApplyPainterState(p);
    // Blending by alpha lets the background show through the icon's transparent parts, whatever
    // mode the painter had before.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPoint at = Dev(d, POINT{x, y});
    p->drawImage(at, img);
    d->AddDirty(QRect(at, img.size()));
    return TRUE;
}
BOOL CDC::DrawIcon(POINT p, HICON h)
{
    return DrawIcon(p.x, p.y, h);
}

// ---- regions --------------------------------------------------------------------------------------------

static void ForRegionRects(DCState* d, const QRegion& rgn, const std::function<void(const QRect&)>& f)
{
    // QRect's right and bottom name the last pixel inside, while DeviceRect takes edges just past
    // the end, hence the + 1: 0 to 9 is passed as 0 and 10. The rectangles of a QRegion do not
    // overlap, so adjoining ones share an edge and leave no gap when scaled.
    for (const QRect& r : rgn)
        f(d->DeviceRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    DCState* d = OutputState();
    RegionObj* r = pRgn != nullptr ? FindRegion(pRgn->m_hObject) : nullptr;
    if (d == nullptr || r == nullptr || pBrush == nullptr)
        return FALSE;
    Record(d, "FillRgn", {});
    const BrushObj* b = FindBrush(pBrush->m_hObject);
    // The given brush is copied, whereas PaintRgn uses the DC's own brush and raster op.
    ForRegionRects(d, r->region, [&](const QRect& q) { FillRectDevice(*d, q, b, R2_COPYPEN); });
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    DCState* d = OutputState();
    RegionObj* r = pRgn != nullptr ? FindRegion(pRgn->m_hObject) : nullptr;
    if (d == nullptr || r == nullptr)
        return FALSE;
    Record(d, "PaintRgn", {});
    const int rop = ShapeRop(*d);
    ForRegionRects(d, r->region, [&](const QRect& q) { FillRectDevice(*d, q, d->Brush(), rop); });
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    DCState* d = OutputState();
    RegionObj* r = pRgn != nullptr ? FindRegion(pRgn->m_hObject) : nullptr;
    if (d == nullptr || r == nullptr)
        return FALSE;
    Record(d, "InvertRgn", {});
    if (!d->IsRaster())
        return TRUE;
    ForRegionRects(d, r->region, [&](const QRect& q) { FillRectColour(*d, q, 0, R2_NOT); });
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    DCState* d = OutputState();
    RegionObj* r = pRgn != nullptr ? FindRegion(pRgn->m_hObject) : nullptr;
    if (d == nullptr || r == nullptr || pBrush == nullptr || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    Record(d, "FrameRgn", {}, {nWidth, nHeight});
    const QRegion& R = r->region;
    // A point is inside when its neighbours nWidth to the left and right and nHeight above and
    // below are in the region too. For a 20 by 10 region with 2 and 1 that leaves 16 by 8, so the
    // frame is 2 wide at the sides and 1 high at top and bottom.
    const QRegion inner =
        R & R.translated(nWidth, 0) & R.translated(-nWidth, 0) & R.translated(0, nHeight) & R.translated(0, -nHeight);
    const BrushObj* b = FindBrush(pBrush->m_hObject);
    ForRegionRects(d, R - inner, [&](const QRect& q) { FillRectDevice(*d, q, b, R2_COPYPEN); });
    return TRUE;
}

// ---- pixels ----------------------------------------------------------------------------------------------

COLORREF CDC::GetPixel(int x, int y) const
{
    DCState* d = OutputState();
    // Just a DC with an image behind it can be read; others answer CLR_INVALID.
    if (d == nullptr || d->image == nullptr)
        return CLR_INVALID;
    const POINT p = d->ToDevice(POINT{x, y});
    // The bounds are checked before the read below, because QImage must not be asked for a pixel
    // outside itself.
    if (!d->image->rect().contains(p.x, p.y))
        return CLR_INVALID;
    if (!d->EffectiveClip().contains(QPoint(p.x, p.y)))
        return CLR_INVALID;
    const QRgb v = d->image->pixel(p.x, p.y);
    // A monochrome target is stored in 32-bit pixels, so the value is reduced to the black or
    // white it stands for.
    if (d->TargetIsMono())
        return MonoBit(v) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return ToColorRef(v);
}
COLORREF CDC::GetPixel(POINT p) const
{
    return GetPixel(p.x, p.y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return CLR_INVALID;
    Record(d, "SetPixel", {POINT{x, y}}, {static_cast<long long>(c)});
    const POINT p = d->ToDevice(POINT{x, y});
    if (d->IsRaster()) {
        PixelWriter w(*d);
        if (w.Ok()) {
            // Outside the clip nothing is written, and CLR_INVALID makes SetPixelV answer FALSE.
            if (!w.Visible(p.x, p.y))
                return CLR_INVALID;
            uint32_t v = Rgb24(c);
            // A monochrome target can take black or white alone, and the value returned below is
            // the one stored, not the one asked for.
            if (d->TargetIsMono())
                v = MonoBit(ToRgb(c)) ? 0xFFFFFF : 0;
            w.Put(p.x, p.y, v);
            d->AddDirty(QRect(p.x, p.y, 1, 1));
            return ToColorRef(v);
        }
    }
    // Devices without pixel access get a fill of one device pixel. The colour asked for comes back
    // without its top byte.
    FillRectColour(*d, QRect(p.x, p.y, 1, 1), Rgb24(c), R2_COPYPEN);
    return c & 0xFFFFFF;
}
COLORREF CDC::SetPixel(POINT p, COLORREF c)
{
    return SetPixel(p.x, p.y, c);
}
BOOL CDC::SetPixelV(int x, int y, COLORREF c)
{
    return SetPixel(x, y, c) != CLR_INVALID;
}

// ---- handle-level calls ---------------------------------------------------------------------------------

int FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr)
{
    CDC* dc = CDC::FromHandle(hDC);
    CBrush* b = CBrush::FromHandle(hbr);
    // Either handle failing to give an object ends the call with 0, before the method could use a
    // null brush or DC.
    if (dc == nullptr || b == nullptr)
        return 0;
    dc->FillRect(lprc, b);
    return 1;
}
int FrameRect(HDC hDC, LPCRECT lprc, HBRUSH hbr)
{
    CDC* dc = CDC::FromHandle(hDC);
    CBrush* b = CBrush::FromHandle(hbr);
    if (dc == nullptr || b == nullptr)
        return 0;
    dc->FrameRect(lprc, b);
    return 1;
}
BOOL DrawFocusRect(HDC hDC, LPCRECT lprc)
{
    CDC* dc = CDC::FromHandle(hDC);
    if (dc == nullptr)
        return FALSE;
    dc->DrawFocusRect(lprc);
    return TRUE;
}
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT flags)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc != nullptr && dc->DrawEdge(qrc, edge, flags);
}
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon)
{
    CDC* dc = CDC::FromHandle(hDC);
    return dc != nullptr && dc->DrawIcon(X, Y, hIcon);
}
