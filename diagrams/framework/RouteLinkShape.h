// The link of the kinds that route a link along four points (a cubic curve from its first to its
// last point) and show, while it is picked, the four route handles: the square of each point and
// the dotted polyline through them, drawn in exclusive-or mode so that drawing them a second
// time takes them away again. Picking and unpicking draw at once: the link in its pens, and the
// handles over it.
#pragma once

#include <diagrams/framework/DiagramContent.h>

class CRouteLinkShape : public CDiagramShape {
    DECLARE_DYNAMIC(CRouteLinkShape)
public:
    ~CRouteLinkShape() override = default;

    // Half the side of a route-handle square (10 x 10 around its point).
    static constexpr int kHandleHalf = 5;

    CPoint m_route[4]; // the route points; the first one's x is the not-set value: no route yet

    // Set m_bPicked (or clear it) and draw the change through the device context: picking draws
    // the link in its picked pen, then the handles; unpicking takes the handles away first, then
    // draws the link in its normal pen.
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    void Unpick(CDC* pDC, CViewFonts* pFonts) override;

    // The pens the link is drawn with (owned by the caller); NULL keeps the selected pen.
    virtual CPen* CreateNormalPen() { return nullptr; }
    virtual CPen* CreatePickedPen() { return nullptr; }
    // Draws the link with the pens and brush given; pClip, when set, the rectangle that needs
    // drawing; nPictures nonzero: the picked pictures where the link is picked.
    virtual void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                          int nPictures) = 0;
    // The four handle squares and the dotted polyline through the route points, in
    // exclusive-or mode with the selected pen and brush; nothing without a route or when removed.
    virtual void DrawRouteHandles(CDC* pDC);

    BOOL HasRoute() const { return m_route[0].x != kNotSet; }
    // The handle square of route point i (0 to 3): right and bottom exclusive.
    CRect HandleRect(int i) const;
    // The route point whose handle square holds the point (0 to 3), else -1.
    int RouteHandleAt(const POINT& pt) const;
    // TRUE when the rectangle of the route points, widened by nMargin on each side, meets the
    // clip rectangle (a curve never leaves the rectangle of its control points); TRUE with no
    // clip or no route.
    BOOL RouteMeets(const RECT* pClip, int nMargin) const;

protected:
    CRouteLinkShape(CString strOwner, const CString& strName);
    // The curve through the four route points with the selected pen: the device's own Bezier
    // drawing (bNative), else DrawCubicBezier.
    void DrawRouteCurve(CDC* pDC, BOOL bNative);

private:
    void DrawPickChange(CDC* pDC, CViewFonts* pFonts, BOOL bHandlesFirst);
};
