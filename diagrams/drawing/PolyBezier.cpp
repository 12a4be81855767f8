// The program's own poly-Bezier drawing.
#include <diagrams/drawing/PolyBezier.h>

#include <diagrams/framework/DiagramContent.h>
#include <platform/res/Resources.h>
#include <res/Text.h>
#include <res/IdsDiagram.h>

#include <new>
#include <vector>

// Turns Bezier control points into short straight lines. DrawCubicBezier passes its points to
// DrawPolyBezier, which copies each segment's points into a work array for every step and has this
// function reduce them in place to one curve point. i must ascend, because p[i + 1] has to hold
// the previous level's value when p[i] is overwritten. With a = b = 32, x values 0, 0, 64, 64
// become 0, 32, 64, then 16, 48, then 32.
void DeCasteljauStep(CBezierPoint* p, float a, float b, WORD n)
{
    // Iterative form of the recursive step: one level per pass, n levels in all.
    for (WORD level = n; level >= 1; --level) {
        for (WORD i = 0; i < level; ++i) {
            p[i].x = (a * p[i].x + b * p[i + 1].x) / 64.0f;
            p[i].y = (a * p[i].y + b * p[i + 1].y) / 64.0f;
        }
    }
}

BOOL DrawPolyBezier(CDC* pDC, const POINT* pPoints, unsigned nCount, WORD nDegree)
{
    // The order matters: degree 0 is caught before the modulo divides by it, and a count of 0
    // before nCount - 1 wraps. For degree 3, 4 or 7 points pass and 5 do not.
    if (nDegree == 0 || !pPoints || nCount < unsigned(nDegree) + 1 || (nCount - 1) % nDegree != 0)
        throw new CDiagramException(CatalogueText(IDS_DIAGRAM_BEZIER_REFUSED));
    const unsigned nSegments = (nCount - 1) / nDegree;

    std::vector<CBezierPoint> work;
    try {
        work.resize(size_t(nDegree) + 1);
    } catch (const std::bad_alloc&) {
        throw new CDiagramException(CatalogueText(IDS_DIAGRAM_BEZIER_NO_MEMORY));
    }

    pDC->MoveTo(pPoints[0]);
    for (unsigned i = 0; i < nSegments; ++i) {
        const POINT* pSegment = pPoints + size_t(i) * nDegree;
        for (int j = 0; j < kBezierStepsPerSegment; ++j) {
            // Reloaded for every step, since the reduction overwrites the work points.
            for (unsigned k = 0; k <= nDegree; ++k)
                work[k] = {float(pSegment[k].x), float(pSegment[k].y)};
            DeCasteljauStep(work.data(), float(64 - j), float(j), nDegree);
            // the conversion to int drops the fraction toward zero for both signs
            pDC->LineTo(int(work[0].x), int(work[0].y));
        }
    }
    return TRUE;
}

BOOL DrawCubicBezier(CDC* pDC, const POINT* pPoints, int nCount)
{
    // A negative count becomes 0 and is refused instead of turning into a huge unsigned one.
    return DrawPolyBezier(pDC, pPoints, nCount < 0 ? 0u : unsigned(nCount), 3);
}
