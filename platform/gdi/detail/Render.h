#pragma once
// Rendering in device pixels for the device contexts (layer-internal).

#include <platform/gdi/detail/DCState.h>

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <vector>

namespace platform::detail {

// Writes pixels of a raster target under the effective clip, with a binary raster op.
class PixelWriter {
public:
    explicit PixelWriter(DCState& dc);
    bool Ok() const { return bits_ != nullptr; }
    bool Visible(int x, int y) const;
    void Plot(int x, int y, uint32_t colour, int rop2);
    uint32_t Get(int x, int y) const;
    void Put(int x, int y, uint32_t colour);                                          // no raster op, clip tested
    uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(bits_ + y * stride_); } // no clip test
    QRect ClipBounds() const { return bounds_; }
    const std::vector<QRect>& Rects() const { return rects_; }

private:
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRect bounds_;
    int l_ = 0, t_ = 0, r_ = -1, b_ = -1; // bounds_, inclusive
    std::vector<QRect> rects_;
    bool single_ = true;
};

// The pen as the renderer uses it.
struct PenInfo {
    bool null = false;
    uint32_t colour = 0;     // 0x00RRGGBB
    int width = 1;           // device pixels
    bool thin = true;        // one device pixel: drawn by our rasteriser on raster targets
    std::vector<int> dashes; // on/off lengths in pixels; empty = solid
    UINT endCap = PS_ENDCAP_ROUND;
    UINT join = PS_JOIN_ROUND;
    bool insideFrame = false;
};
PenInfo MakePenInfo(const DCState& dc);
QPen MakeQPen(const PenInfo& pen);

uint32_t Rgb24(COLORREF c);
// The binary raster op a shape's fill uses on this device (vector devices draw copies).
int ShapeRop(const DCState& dc);
// Painter settings given only when they differ from the painter's: a recording painter (a
// picture) writes every setting it is given, equal or not.
inline void SetPen(QPainter* p, const QPen& pen)
{
    if (p->pen() != pen)
        p->setPen(pen);
}
inline void SetBrush(QPainter* p, const QBrush& brush)
{
    if (p->brush() != brush)
        p->setBrush(brush);
}
inline void SetFont(QPainter* p, const QFont& font)
{
    if (p->font() != font)
        p->setFont(font);
}

inline QColor ToQColor(uint32_t rgb)
{
    return QColor::fromRgb(0xFF000000u | rgb);
}

// Lines: a polyline in device pixels; each segment leaves out its last pixel (a closed
// figure therefore touches every pixel once). The dash pattern runs on across segments.
void StrokePolyline(DCState& dc, const std::vector<QPoint>& pts, bool closed);
// Shapes filled with the brush under ROP2 (brush NULL: no fill).
void FillPolygonDevice(DCState& dc, const QPolygon& poly, Qt::FillRule rule);
void FillPathDevice(DCState& dc, const QPainterPath& path);
void StrokePathDevice(DCState& dc, const QPainterPath& path);
void FillRectDevice(DCState& dc, const QRect& r, const BrushObj* brush, int rop2);
void FillRectColour(DCState& dc, const QRect& r, uint32_t colour, int rop2);

// Flattens cubic Bezier segments (device coordinates) into points, first point included.
void FlattenBezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, std::vector<QPoint>& out);

} // namespace platform::detail
