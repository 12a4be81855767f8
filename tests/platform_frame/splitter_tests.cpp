// The static splitter: the layout rule along an axis, tracking a bar with the mouse, and the view
// that a press in a pane makes active.

#include "FrameTestUtil.h"

#include <platform/ctl/Controls.h>
#include <platform/ctl/Tree.h>
#include <platform/frame/Splitter.h>

using namespace frametest;

namespace {

// Puts a static splitter with one row and three view columns into a frame and checks how it shares
// out its width. The tests set an ideal and a minimum size per column, call RecalcLayout and then
// read the spans, pane visibility or hit areas. The fixed width of 300 pixels set here is the
// basis of the expected numbers. The splitter is a member of the fixture, so TearDown destroys its
// window through the host frame while the object still exists.
class SplitterTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_host = new CFrameWnd;
        ASSERT_TRUE(m_host->Create(nullptr, u"", WS_OVERLAPPEDWINDOW));
        m_host->ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_split.CreateStatic(m_host, 1, 3));
        // Every pane gets its view before the splitter is sized, since the layout works on the
        // pane windows.
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(m_split.CreateView(0, c, RUNTIME_CLASS(CTestView), CSize(50, 100), nullptr));
        m_split.MoveWindow(0, 0, 300, 100);
    }
    void TearDown() override
    {
        if (::IsWindow(m_host->GetSafeHwnd()))
            m_host->DestroyWindow();
        AppFixture::TearDown();
    }
    CFrameWnd* m_host = nullptr;
    CSplitterWnd m_split;
};

TEST_F(SplitterTest, ColumnsFollowTheIdealAndMinimumRule)
{
    struct Case {
        int ideal0, min0, ideal1, min1, min2;
        std::vector<std::pair<int, int>> spans; // (pos, size), size 0 = hidden
    };
    // A bar takes 6 pixels. In the first row, column 0 ends at 100, column 1 starts at 106 and
    // ends at 156, and the last starts at 162 and gets 300 - 162 = 138. In the third row, 106 +
    // 150 + 6 = 262 leaves 38 for the last, less than its minimum of 60, so it is hidden and
    // column 1 grows to 194.
    const Case cases[] = {
        {100, 10, 50, 10, 10, {{0, 100}, {106, 50}, {162, 138}}}, // all shown, bars between
        {5, 10, 50, 10, 10, {{0, 0}, {0, 50}, {56, 244}}},        // ideal below minimum: hidden, no bar
        {100, 10, 150, 10, 60, {{0, 100}, {106, 194}, {0, 0}}},   // last below minimum: the one before reaches the end
        {0, 0, 0, 0, 0, {{0, 0}, {0, 0}, {0, 300}}},              // only the last
        {400, 0, 50, 0, 10, {{0, 300}, {0, 0}, {0, 0}}},          // the first fills everything
    };
    for (const Case& c : cases) {
        m_split.SetColumnInfo(0, c.ideal0, c.min0);
        m_split.SetColumnInfo(1, c.ideal1, c.min1);
        // The ideal size of the last column is 0 in each case, yet it may still be shown: it takes
        // whatever is left over.
        m_split.SetColumnInfo(2, 0, c.min2);
        m_split.RecalcLayout();
        std::vector<CSplitterWnd::Span> got = m_split.Layout(0);
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            int size = got[i].size;
            EXPECT_EQ(size, c.spans[i].second) << "ideal " << c.ideal0 << "/" << c.ideal1 << " pane " << i;
            // The position of a hidden pane has no meaning, so it is compared only for visible
            // ones.
            if (size > 0) {
                EXPECT_EQ(got[i].pos, c.spans[i].first) << "pane " << i;
            }
            EXPECT_EQ(bool(m_split.GetPane(0, int(i))->IsWindowVisible()), size > 0) << "pane " << i;
        }
        int cur = 0, min = 0;
        m_split.GetColumnInfo(0, cur, min);
        // The current size is the one laid out, not the ideal: an ideal of 400 is reported as 300
        // in the last case.
        EXPECT_EQ(cur, c.spans[0].second);
    }
    EXPECT_EQ(m_split.GetPane(0, 1)->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 1);
    EXPECT_EQ(m_split.GetPane(1, 0), nullptr);
    CSplitterWnd bad;
    EXPECT_FALSE(bad.CreateStatic(m_host, 0, 2));
    EXPECT_FALSE(bad.CreateStatic(m_host, 1, 17));
}

TEST_F(SplitterTest, DraggingABarSetsTheIdealSizeOfThePaneBeforeIt)
{
    m_split.SetColumnInfo(0, 100, 10);
    m_split.SetColumnInfo(1, 50, 10);
    m_split.RecalcLayout();
    // Column 0 covers 0 to 99 and the bar 100 to 105, so x = 102 hits bar 0, while x = 50 lies
    // inside a pane and gives axis -1.
    EXPECT_EQ(m_split.HitTest(CPoint(102, 50)).axis, 0);
    EXPECT_EQ(m_split.HitTest(CPoint(102, 50)).index, 0);
    EXPECT_EQ(m_split.HitTest(CPoint(50, 50)).axis, -1);
    platform::test::Drag(m_split.GetSafeHwnd(), CPoint(102, 50), CPoint(142, 50));
    platform::test::PumpUntilIdle();
    int cur = 0, min = 0;
    m_split.GetColumnInfo(0, cur, min);
    // The drag moves the bar by 142 - 102 = 40 pixels, so column 0 grows from 100 to 140. Column 1
    // keeps its 50, and the last column gives up the space.
    EXPECT_EQ(cur, 140);
    m_split.GetColumnInfo(1, cur, min);
    EXPECT_EQ(cur, 50);
}

} // namespace

namespace {

// A press in a pane makes the pane's view the frame's active view, also when it lands on a
// control of the view (the view is told through WM_MOUSEACTIVATE); the control keeps the focus.
TEST_F(SplitterTest, APressInAPaneOrInAControlOfItMakesItsViewActive)
{
    // The columns start at 0, 106 and 212, which leaves 88 pixels for the third, enough for the 60
    // pixel wide tree.
    m_split.SetColumnInfo(0, 100, 10);
    m_split.SetColumnInfo(1, 100, 10);
    m_split.RecalcLayout();
    auto* pFirst = static_cast<CView*>(m_split.GetPane(0, 0));
    auto* pSecond = static_cast<CView*>(m_split.GetPane(0, 1));
    auto* pThird = static_cast<CView*>(m_split.GetPane(0, 2));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 80, 25), pSecond, 100));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 60, 90), pThird, 101));
    const HTREEITEM item = tree.InsertItem(u"item");
    platform::test::PumpUntilIdle();
    // Starts from a known active view that differs from the one pressed first, so each press below
    // has to change it.
    m_host->SetActiveView(pFirst, FALSE);

    platform::test::Click(edit.GetSafeHwnd(), POINT{10, 10});
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_host->GetActiveView(), pSecond) << "a press in a control of the second view";
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd()) << "the control lost the focus to its view";

    CRect rc;
    // TRUE asks for the rectangle of the item's text alone, so its centre is a point on the item
    // and not in the empty area beside it.
    tree.GetItemRect(item, &rc, TRUE);
    platform::test::Click(tree.GetSafeHwnd(), rc.CenterPoint());
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_host->GetActiveView(), pThird) << "a press on an item of a tree in the third view";

    platform::test::Click(pFirst->GetSafeHwnd(), POINT{20, 20}, 0, true);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_host->GetActiveView(), pFirst) << "a right press in the first view itself";
    // Both controls are local objects whose windows are children of the panes, so they are
    // destroyed before the objects go.
    edit.DestroyWindow();
    tree.DestroyWindow();
}

} // namespace
