// The program's own drawing of Bezier curves: a poly-Bezier of any degree drawn as a polyline
// of 65 points per segment, computed by de Casteljau's construction with integer weights over
// 64. It draws with the pen selected into the device context and moves the current position,
// exactly as the line calls it makes (MoveTo to the first control point, then LineTo to every
// curve point; the first line of each segment has zero length).
//
// Control points are logical points; consecutive segments share their end point, so k segments
// of degree n take k x n + 1 points. Curve coordinates are truncated toward zero.
#pragma once

#include <platform/framework.h>

// Points drawn per segment (parameter j / 64 for j = 0 .. 64).
constexpr int kBezierStepsPerSegment = 65;

// Draws the curve of that degree through the control points; TRUE. Throws a
// CDiagramException (and draws nothing) for degree 0, for a count smaller than degree + 1 or
// whose count - 1 is not a multiple of the degree, and when the work buffer cannot be had.
BOOL DrawPolyBezier(CDC* pDC, const POINT* pPoints, unsigned nCount, WORD nDegree);

// DrawPolyBezier with degree 3 (callers pass one segment: four points).
BOOL DrawCubicBezier(CDC* pDC, const POINT* pPoints, int nCount);

// A work point of the construction.
struct CBezierPoint {
    float x;
    float y;
};

// One reduction of de Casteljau's construction, repeated n levels: p[i] = (a p[i] + b p[i+1]) /
// 64 for i < n, then again with n - 1, down to 1; p[0] is then the curve point at b / 64.
// n = 0 does nothing.
void DeCasteljauStep(CBezierPoint* p, float a, float b, WORD n);
