// The poly-Bezier drawing: the polyline it draws through the device context's line calls, for
// the degrees the links use and for input it refuses.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <diagrams/drawing/PolyBezier.h>
#include <diagrams/framework/DiagramContent.h>

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

using platform::test::CRecordingDC;

// The end points of the recorded LineTo calls, in order.
std::vector<POINT> LineEnds(const CRecordingDC& dc)
{
    std::vector<POINT> ends;
    for (const auto* call : dc.Find("LineTo"))
        ends.push_back(call->logical.at(1));
    return ends;
}

// TRUE when the call throws a diagram exception.
template <class F>
bool Refused(F&& call)
{
    try {
        call();
    } catch (CDiagramException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(PolyBezierTest, CollinearCubicIsAStraightPolylineEndingOnTheLastPoint)
{
    CRecordingDC dc;
    const POINT pts[] = {{0, 0}, {64, 0}, {128, 0}, {192, 0}};
    EXPECT_TRUE(DrawCubicBezier(&dc, pts, 4));
    const auto ends = LineEnds(dc);
    ASSERT_EQ(ends.size(), 65u);
    for (size_t j = 0; j < ends.size(); ++j) {
        EXPECT_EQ(ends[j].y, 0) << j;
        EXPECT_EQ(ends[j].x, LONG(3 * j)) << j; // evenly spaced control points: x = 192 j / 64
    }
    EXPECT_EQ(ends.back().x, 192);
    // the first line starts at the first point and has zero length
    const auto lines = dc.Find("LineTo");
    EXPECT_EQ(lines[0]->logical[0].x, 0);
    EXPECT_EQ(lines[0]->logical[1].x, 0);
    // the current position ends on the last point
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(192, 0));
}

TEST(PolyBezierTest, DegreesOneToThreeGiveTheConstructionsPoints)
{
    CRecordingDC dc;
    // degree 1: straight lines through two segments
    const POINT line[] = {{0, 0}, {64, 128}, {0, 256}};
    EXPECT_TRUE(DrawPolyBezier(&dc, line, 3, 1));
    auto ends = LineEnds(dc);
    ASSERT_EQ(ends.size(), 130u);
    EXPECT_EQ(ends[32].x, 32);
    EXPECT_EQ(ends[32].y, 64);
    EXPECT_EQ(ends[64].x, 64);
    EXPECT_EQ(ends[65].x, 64); // the second segment's first line has zero length
    EXPECT_EQ(ends[65].y, 128);
    EXPECT_EQ(ends[129].y, 256);

    // degree 2: B(1/2) = (P0 + 2 P1 + P2) / 4
    dc.Clear();
    const POINT quad[] = {{0, 0}, {100, 200}, {200, 0}};
    EXPECT_TRUE(DrawPolyBezier(&dc, quad, 3, 2));
    ends = LineEnds(dc);
    ASSERT_EQ(ends.size(), 65u);
    EXPECT_EQ(ends[32].x, 100);
    EXPECT_EQ(ends[32].y, 100);

    // degree 3: B(1/2) = (P0 + 3 P1 + 3 P2 + P3) / 8
    dc.Clear();
    const POINT cubic[] = {{0, 0}, {0, 80}, {160, 80}, {160, 0}};
    EXPECT_TRUE(DrawCubicBezier(&dc, cubic, 4));
    ends = LineEnds(dc);
    ASSERT_EQ(ends.size(), 65u);
    EXPECT_EQ(ends[32].x, 80);
    EXPECT_EQ(ends[32].y, 60);
    EXPECT_EQ(ends[64].x, 160);
    EXPECT_EQ(ends[64].y, 0);
}

TEST(PolyBezierTest, JoinedCubicSegmentsDraw65PointsEachAndRefuseOtherCounts)
{
    std::vector<POINT> pts;
    for (int i = 0; i < 10; ++i)
        pts.push_back({i * 10, (i % 2) * 30});
    struct Case {
        unsigned count;
        size_t lines; // 0: refused
    } cases[] = {{4, 65}, {7, 130}, {10, 195}, {5, 0}, {6, 0}, {8, 0}, {9, 0}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        CRecordingDC dc;
        if (c.lines) {
            EXPECT_TRUE(DrawPolyBezier(&dc, pts.data(), c.count, 3)) << c.count;
            const auto ends = LineEnds(dc);
            ASSERT_EQ(ends.size(), c.lines) << c.count;
            // every segment starts with a zero-length line at its first control point
            for (size_t s = 0; s < c.lines / 65; ++s) {
                EXPECT_EQ(ends[s * 65].x, pts[s * 3].x) << c.count;
                EXPECT_EQ(ends[s * 65].y, pts[s * 3].y) << c.count;
                EXPECT_EQ(ends[s * 65 + 64].x, pts[s * 3 + 3].x) << c.count;
            }
        } else {
            EXPECT_TRUE(Refused([&] { DrawPolyBezier(&dc, pts.data(), c.count, 3); })) << c.count;
            EXPECT_TRUE(dc.Calls().empty()) << c.count;
        }
    }
}

TEST(PolyBezierTest, DegreeZeroIsRefusedWithoutDrawing)
{
    CRecordingDC dc;
    const POINT pts[] = {{0, 0}, {1, 1}};
    for (unsigned count : {0u, 1u, 2u}) {
        EXPECT_TRUE(Refused([&] { DrawPolyBezier(&dc, pts, count, 0); })) << count;
    }
    EXPECT_TRUE(Refused([&] { DrawPolyBezier(&dc, nullptr, 4, 3); }));
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(PolyBezierTest, FractionsAreDroppedTowardZeroForBothSigns)
{
    // A line of degree 1 from (-5.4, 7.4)-ish: the point at j = 32 is the midpoint of the two
    // control points, here (-2.5, 3.5), drawn at (-2, 3).
    CRecordingDC dc;
    const POINT pts[] = {{-5, 7}, {0, 0}};
    EXPECT_TRUE(DrawPolyBezier(&dc, pts, 2, 1));
    const auto ends = LineEnds(dc);
    ASSERT_EQ(ends.size(), 65u);
    EXPECT_EQ(ends[32].x, -2);
    EXPECT_EQ(ends[32].y, 3);
    // at j = 1 the point is (-5 * 63 / 64, 7 * 63 / 64) = (-4.92, 6.89): (-4, 6)
    EXPECT_EQ(ends[1].x, -4);
    EXPECT_EQ(ends[1].y, 6);
}

TEST(PolyBezierTest, TheCurveIsDrawnWithTheSelectedPenIntoTheImage)
{
    CRecordingDC dc(QSize(100, 100));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* pOld = dc.SelectObject(&red);
    const POINT pts[] = {{10, 50}, {30, 10}, {70, 90}, {90, 50}};
    EXPECT_TRUE(DrawCubicBezier(&dc, pts, 4));
    dc.SelectObject(pOld);
    for (const auto* call : dc.Find("LineTo"))
        EXPECT_EQ(call->pen.lopnColor, RGB(255, 0, 0));
    const QImage& image = dc.Image();
    ASSERT_FALSE(image.isNull());
    // the curve passes its midpoint (50, 50) and never the corners of the image
    EXPECT_EQ(image.pixelColor(50, 50).red(), 255);
    EXPECT_EQ(image.pixelColor(50, 50).green(), 0);
    EXPECT_EQ(image.pixelColor(5, 5).green(), 255);
}

TEST(PolyBezierTest, DeCasteljauStepOfLevelZeroLeavesThePoints)
{
    CBezierPoint p[2] = {{1, 2}, {3, 4}};
    DeCasteljauStep(p, 32, 32, 0);
    EXPECT_EQ(p[0].x, 1);
    DeCasteljauStep(p, 32, 32, 1);
    EXPECT_EQ(p[0].x, 2);
    EXPECT_EQ(p[0].y, 3);
}

} // namespace
