// Points, sizes and rectangles. PtInRect counts the left and top edges in and the right
// and bottom edges out; a rectangle is empty when its width or height is not positive.
#pragma once

#include <platform/core/Types.h>

// CPoint's operators return these types before they are defined, so those operators are only
// declared in the class and get their bodies further down.
class CSize;
class CRect;

// Adds no data to POINT, so the two convert freely in both directions.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int ix, int iy) : POINT{ix, iy} {}
    CPoint(POINT p) : POINT(p) {}
    CPoint(SIZE s) : POINT{s.cx, s.cy} {}
    // Unpacks x from the low word and y from the high word, both signed: 0x0014000A gives (10,
    // 20). Being explicit, it keeps a plain number from turning into a point unnoticed.
    explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}

    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }
    void SetPoint(int ix, int iy)
    {
        x = ix;
        y = iy;
    }

    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    void operator+=(SIZE s) { Offset(s); }
    void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
    void operator+=(POINT p) { Offset(p); }
    void operator-=(POINT p) { Offset(-p.x, -p.y); }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The distance between two points is a size, while a point minus a size is again a point.
    CSize operator-(POINT p) const;
    CPoint operator-() const { return CPoint(-x, -y); }
    // Both forms return a moved copy of the rectangle and leave the point and *r as they are.
    CRect operator+(const RECT* r) const;
    CRect operator-(const RECT* r) const;
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int w, int h) : SIZE{w, h} {}
    CSize(SIZE s) : SIZE(s) {}
    CSize(POINT p) : SIZE{p.x, p.y} {}

    void SetSize(int w, int h)
    {
        cx = w;
        cy = h;
    }
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
    void operator+=(SIZE s)
    {
        cx += s.cx;
        cy += s.cy;
    }
    void operator-=(SIZE s)
    {
        cx -= s.cx;
        cy -= s.cy;
    }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
    CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
};

inline CSize CPoint::operator-(POINT p) const
{
    return CSize(x - p.x, y - p.y);
}

// Adds operators and methods to RECT but no data. Edges are stored as given, so right may lie left
// of left until NormalizeRect is called.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // Reads through the pointer without a check, so it must not be null.
    CRect(LPCRECT r) : RECT(*r) {}
    // Position and size: (10, 20) with 30 by 40 gives {10,20,40,60}.
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    // The second point becomes the right and bottom edges, which PtInRect counts as outside. The
    // corners are not sorted.
    CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

    // Negative when the edges are swapped.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Refers to left and top in place, so writing through the result changes the rectangle. This
    // depends on RECT holding left and top next to each other, laid out like the x and y of POINT.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Division drops the fraction towards zero: edges 0 and 5 give 2, and edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Stricter than empty: all four edges must be 0. {5,5,5,9} is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }
    BOOL EqualRect(LPCRECT r) const
    {
        return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
    }

    // Each side moves out, so the width grows by twice dx and the height by twice dy.
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The fields of *r are margins for the four sides here, not coordinates.
    void InflateRect(LPCRECT r)
    {
        left -= r->left;
        top -= r->top;
        right += r->right;
        bottom += r->bottom;
    }
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Shrinking by more than half the width crosses the edges: {0,0,10,10} by 6 gives {6,6,4,4},
    // which counts as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(LPCRECT r)
    {
        left += r->left;
        top += r->top;
        right -= r->right;
        bottom -= r->bottom;
    }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    void NormalizeRect();

    // Intersection; FALSE and an empty rectangle when the two do not overlap.
    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    // Smallest rectangle holding both; empty inputs are ignored. FALSE when both are empty.
    BOOL UnionRect(LPCRECT a, LPCRECT b);
    // a minus b when b covers a whole side band of a; otherwise a. FALSE when the result is empty.
    BOOL SubtractRect(LPCRECT a, LPCRECT b);

    // Lets a CRect be passed straight to the plain functions. The pointer refers to this object
    // and is valid only as long as it lives.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    bool operator==(const RECT& r) const { return EqualRect(&r) != FALSE; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    // Returns nothing, so assignments from a RECT cannot be chained.
    void operator=(const RECT& r) { CopyRect(&r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator+=(SIZE s) { OffsetRect(s); }
    // A rectangle on the right side grows this one by its fields as margins, while a point or size
    // moves it. Use |= to join two rectangles.
    void operator+=(LPCRECT r) { InflateRect(r); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    void operator-=(LPCRECT r) { DeflateRect(r); }
    // This object is both input and destination, which works because the intersection is complete
    // before it is stored.
    void operator&=(const RECT& r) { IntersectRect(this, &r); }
    void operator|=(const RECT& r) { UnionRect(this, &r); }
    CRect operator+(POINT p) const
    {
        CRect c(*this);
        c.OffsetRect(p);
        return c;
    }
    CRect operator-(POINT p) const
    {
        CRect c(*this);
        c.OffsetRect(-p.x, -p.y);
        return c;
    }
    CRect operator+(SIZE s) const
    {
        CRect c(*this);
        c.OffsetRect(s);
        return c;
    }
    CRect operator-(SIZE s) const
    {
        CRect c(*this);
        c.OffsetRect(-s.cx, -s.cy);
        return c;
    }
    CRect operator+(LPCRECT r) const
    {
        CRect c(*this);
        c.InflateRect(r);
        return c;
    }
    CRect operator-(LPCRECT r) const
    {
        CRect c(*this);
        c.DeflateRect(r);
        return c;
    }
    // Without an overlap the result is {0,0,0,0}.
    CRect operator&(const RECT& r) const
    {
        CRect c;
        c.IntersectRect(this, &r);
        return c;
    }
    CRect operator|(const RECT& r) const
    {
        CRect c;
        c.UnionRect(this, &r);
        return c;
    }
};

inline CRect CPoint::operator+(const RECT* r) const
{
    CRect c(r);
    c.OffsetRect(*this);
    return c;
}
// Moves the rectangle back by the point: (3, 4) minus {10,10,20,20} gives {7,6,17,16}. r must not
// be null.
inline CRect CPoint::operator-(const RECT* r) const
{
    CRect c(r);
    c.OffsetRect(-x, -y);
    return c;
}

// The plain-function forms over RECT.
BOOL SetRect(LPRECT r, int l, int t, int rt, int b);
BOOL SetRectEmpty(LPRECT r);
BOOL CopyRect(LPRECT dst, LPCRECT src);
// Accepts null and counts it as empty.
BOOL IsRectEmpty(LPCRECT r);
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT r, POINT p);
BOOL OffsetRect(LPRECT r, int dx, int dy);
BOOL InflateRect(LPRECT r, int dx, int dy);
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL SubtractRect(LPRECT dst, LPCRECT a, LPCRECT b);
