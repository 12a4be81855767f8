// The range-bar list in a window beside the main frame, with the program's resources: rows from
// the store and added ones, what the bars show, the drags of the handles and the band with
// their tip and the message to the parent, the detail window, and a fill that fails.
#include "BrowseTestKit.h"

#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <entrylists/RangeListBox.h>
#include <entrylists/ValueTip.h>
#include <res/IdsBrowseLists.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <QColor>

#include <memory>
#include <string>
#include <vector>

using browse_test::CListHost;

namespace {

// A detail window of the kind the browse documents make: a mini frame that records what the
// list shows in it.
class CRecordingSheetHost : public CSheetHostWnd {
public:
    // Keeps the pointer, to check which record was passed, and a copy of its values at that
    // moment, since the list may change the record later.
    void ShowRecord(CRangeItem* pRecord) override
    {
        m_pRecord = pRecord;
        m_shown.push_back(*pRecord);
    }
    CRangeItem* GetRecord() const override { return m_pRecord; }
    BOOL HasSheet() const override { return TRUE; }
    // Answers FALSE throughout, as no test here sets m_bReady.
    BOOL IsSheetReady() const override { return m_bReady; }
    CWnd* GetRangePageWnd() override { return s_pRangePage; }
    // Static, so that a test can set the page before the list makes its window.
    static inline CWnd* s_pRangePage = nullptr;

    CRangeItem* m_pRecord = nullptr;
    std::vector<CRangeItem> m_shown;
    BOOL m_bReady = FALSE;
};

// Counts the calls of the maker, refused ones included. These three variables outlive a test, so
// SetUp resets them.
int g_nMade = 0;
BOOL g_bRefuse = FALSE;
// The last window really made; a refusal leaves it as it was. The pointer does not own the window.
CRecordingSheetHost* g_pLastMade = nullptr;

// Stands behind CSheetHostWnd::s_pfnMake, through which the list gets its detail window. It
// ignores the parent it is given, and a null result means that no window could be made.
CSheetHostWnd* MakeRecordingHost(CWnd*)
{
    ++g_nMade;
    if (g_bRefuse)
        return nullptr;
    g_pLastMade = new CRecordingSheetHost;
    return g_pLastMade;
}

// Builds a row without the store, with 512 as its quantity. The values are taken as they come, so
// low and high may lie outside the range or be crossed. An empty name sets m_bNoName.
CRangeItem Range(int number, UINT min, UINT max, UINT low, UINT high, const char* name = "")
{
    CRangeItem r;
    r.m_nNumber = number;
    r.m_nMin = min;
    r.m_nMax = max;
    r.m_nLow = low;
    r.m_nHigh = high;
    r.m_nQuantity = 512;
    r.m_strName = CString::FromUtf8(name);
    r.m_bNoName = *name == 0 ? TRUE : FALSE;
    // Both ends count: 0 to 99 is 100 * 512 = 51200, and 20 to 59 is 40 * 512 = 20480. For 0 to
    // 0xFFFFFFFF the unsigned sum wraps to 0 and so does the total.
    r.m_nTotal = static_cast<int>(max - min + 1) * 512;
    r.m_nPart = static_cast<int>(high - low + 1) * 512;
    return r;
}

// Holds a list whose detail windows come from MakeRecordingHost. SetUp makes no window; a test
// calls MakeList with the style it wants, adds rows and calls Paint before it uses their geometry.
class RangeListTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenDemo(), nullptr);
        CSheetHostWnd::s_pfnMake = MakeRecordingHost;
        g_nMade = 0;
        g_bRefuse = FALSE;
        g_pLastMade = nullptr;
    }
    void TearDown() override
    {
        // The list goes before its parent window, and the maker and the range page are cleared
        // afterwards, so that no later test meets them.
        m_list.reset();
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        CSheetHostWnd::s_pfnMake = nullptr;
        CRecordingSheetHost::s_pRangePage = nullptr;
        StoreDocFixture::TearDown();
    }
    // Makes the host and the list together, because the style goes into the list's constructor.
    // The reference holds until m_list is reset or replaced.
    CRangeListBox& MakeList(DWORD dwStyle = 0, int nWidth = 600)
    {
        // Set before any window exists, so that the host keeps the range messages from the start.
        m_host.m_recorded = {CRangeListBox::kMsgRangeChanged};
        EXPECT_TRUE(m_host.CreateHost(MainFrame(), CRect(0, 0, nWidth + 20, 300)));
        m_list = std::make_unique<CRangeListBox>(dwStyle);
        EXPECT_TRUE(m_list->Create(CRect(10, 10, 10 + nWidth, 290), &m_host, 101));
        return *m_list;
    }
    // Paints the list so that every row has its geometry.
    void Paint()
    {
        // The track and handle positions in a row's record are set when the row is drawn. Until
        // then they can't serve as mouse targets.
        m_list->Invalidate();
        platform::test::PumpUntilIdle();
    }
    CRect RowRect(int nRow)
    {
        CRect rc;
        m_list->GetItemRect(nRow, &rc);
        return rc;
    }
    // Client points of a row: x across from the row's left, y from its top.
    CPoint At(int nRow, int x, int y)
    {
        // The positions in a record count from the row's left and top, so adding the row's corner
        // gives the client point.
        const CRect rc = RowRect(nRow);
        return CPoint(rc.left + x, rc.top + y);
    }
    // The height at which the handles hang below the track.
    static int HandleY(const CRangeItem& r) { return (r.m_nTrackTop + r.m_nHandleBottom) / 2 + 2; }
    // Plays a whole drag with real mouse messages. The hover comes first, because it is what makes
    // the list note the part under the mouse.
    void DragRow(int nRow, int xFrom, int xTo, int y)
    {
        const HWND h = m_list->GetSafeHwnd();
        browse_test::Hover(h, At(nRow, xFrom, y));
        browse_test::Press(h, At(nRow, xFrom, y));
        // A stop halfway gives the drag more than one move, so a message sent at each move would
        // show up in the count of one.
        browse_test::MoveHeld(h, At(nRow, (xFrom + xTo) / 2, y));
        browse_test::MoveHeld(h, At(nRow, xTo, y));
        browse_test::Release(h, At(nRow, xTo, y));
        platform::test::PumpUntilIdle();
    }
    QColor PixelAt(CPoint client)
    {
        // Draws the list afresh for each call, so the pixel shows its present state.
        const QImage image = platform::test::Grab(m_list.get());
        return image.pixelColor(client.x, client.y);
    }

    CListHost m_host;
    std::unique_ptr<CRangeListBox> m_list;
};

TEST_F(RangeListTest, FillFromStoreGivesOneRowPerSegmentWithTheConnectionsRecord)
{
    CRangeListBox& list = MakeList();
    // Cleared, so that TRUE afterwards can only come from the fill.
    list.m_bChanged = FALSE;
    ASSERT_TRUE(list.FillFromStore(g_session));
    EXPECT_TRUE(list.m_bChanged);

    StoreDatabase* pDatabase = g_session->GetDatabase(0);
    const int n = pDatabase->GetSegmentCount();
    ASSERT_GE(n, 1);
    // The vector has room for the number of segments. GetSegmentInfo fills it and returns in
    // nCount how many numbers it gave, and that count is the one compared with the rows.
    std::vector<int> numbers(static_cast<std::size_t>(n));
    int nCount = 0;
    pDatabase->GetSegmentInfo(n, numbers.data(), nCount);
    ASSERT_EQ(list.GetCount(), nCount);
    for (int i = 0; i < nCount; ++i) {
        SCOPED_TRACE(i);
        // Read again from the connection for each row and freed at the end of the pass.
        std::unique_ptr<StoreRangeRecord> expected(g_session->GetSegmentRange(numbers[static_cast<std::size_t>(i)]));
        const CRangeItem* pRow = list.GetRange(i);
        ASSERT_NE(pRow, nullptr);
        EXPECT_EQ(pRow->m_nNumber, expected->m_nNumber);
        EXPECT_EQ(pRow->m_strName, expected->m_strName);
        EXPECT_EQ(pRow->m_nMin, expected->m_nMin);
        EXPECT_EQ(pRow->m_nMax, expected->m_nMax);
        EXPECT_EQ(pRow->m_nLow, expected->m_nLow);
        EXPECT_EQ(pRow->m_nHigh, expected->m_nHigh);
        EXPECT_EQ(pRow->m_nQuantity, expected->m_nQuantity);
        EXPECT_EQ(pRow->m_nTotal, expected->m_nTotal);
        // the parts of the segment come along for the detail window
        ASSERT_NE(pRow->FindPart(1), nullptr);
        EXPECT_EQ(pRow->FindPart(1)->m_nCount, expected->FindPart(1)->m_nCount);
    }
    // the label: the number, and the name when the segment has one
    const CRangeItem& first = *list.GetRange(0);
    CString strExpected;
    if (first.m_bNoName)
        strExpected.Format(CatalogueText(IDS_RANGELIST_LABEL_NUMBER), first.m_nNumber);
    else
        strExpected.Format(CatalogueText(IDS_RANGELIST_LABEL_NAME), first.m_nNumber,
                           static_cast<LPCTSTR>(first.m_strName));
    EXPECT_EQ(CRangeListBox::LabelText(first), strExpected);

    // a range chosen whole: its band spans the track, red in the middle of it
    Paint();
    EXPECT_EQ(list.GetItemHeight(0), CRangeListBox::kRowHeight);
    // The low handle stands where its value begins and the high one where its value ends, so a
    // whole range reaches both ends of the track.
    EXPECT_EQ(first.m_nLowX, first.m_nTrackLeft);
    EXPECT_EQ(first.m_nHighX, first.m_nTrackRight);
    EXPECT_EQ(PixelAt(At(0, (first.m_nLowX + first.m_nHighX) / 2, (first.m_nTrackTop + first.m_nHandleBottom) / 2 - 4)),
              QColor(255, 0, 0));
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("range_list_store"));
}

TEST_F(RangeListTest, DrawingBringsTheValuesIntoTheRangeAndPlacesTheHandlesByTheirValues)
{
    CRangeListBox& list = MakeList();
    struct Case {
        CRangeItem range;
        UINT low, high; // as drawn and kept
    };
    // The last case starts at 45 with a minimum of 50 and a maximum of 40 and ends at 40, so the
    // maximum has the last word when the two contradict each other.
    const Case cases[] = {
        {Range(1, 0, 99, 20, 59), 20, 59},
        {Range(2, 10, 20, 5, 30, "clipped"), 10, 20}, // below the minimum, above the maximum
        {Range(3, 0, 9, 7, 3, "crossed"), 3, 3},      // low above high: one value at high
        {Range(4, 100, 199, 150, 150), 150, 150},     // a minimum above 0
        {Range(5, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu), 0, 0xFFFFFFFFu},
        {Range(6, 50, 40, 45, 45, "upside down"), 40, 40}, // a maximum below the minimum
    };
    for (const Case& c : cases)
        list.AddRange(c.range);
    // Drawing changes the records themselves and not just the picture, so the expectations below
    // read the corrected values from the rows.
    Paint();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const CRangeItem& r = *list.GetRange(i);
        EXPECT_EQ(r.m_nLow, cases[i].low);
        EXPECT_EQ(r.m_nHigh, cases[i].high);
        const int nWidth = r.m_nTrackRight - r.m_nTrackLeft;
        // A track of some width keeps the pixel checks away from the borders.
        ASSERT_GT(nWidth, 100);
        EXPECT_EQ(r.m_nLowX, r.m_nTrackLeft + CRangeListBox::ValueToX(r, nWidth, r.m_nLow));
        // The high handle stands at the end of its value: 20 to 59 on 0 to 99 covers the track
        // from 20 to 60 hundredths. The sum is made in double, because 0xFFFFFFFF + 1 would wrap
        // to 0 as a UINT.
        EXPECT_EQ(r.m_nHighX, r.m_nTrackLeft + CRangeListBox::ValueToX(r, nWidth, double(r.m_nHigh) + 1.0));
        EXPECT_GT(r.m_nHandleBottom, r.m_nTrackTop);
        // the band is red, the track beside it white
        const int yBand = (r.m_nTrackTop + r.m_nHandleBottom) / 2 - 4;
        EXPECT_EQ(PixelAt(At(i, (r.m_nLowX + r.m_nHighX) / 2, yBand)), QColor(255, 0, 0));
        // The pixel three to the right of the track's start is white only when the band begins
        // well after it. Rows whose low value is the minimum have no free track there.
        if (r.m_nLowX - r.m_nTrackLeft > 6) {
            EXPECT_EQ(PixelAt(At(i, r.m_nTrackLeft + 3, yBand)), QColor(255, 255, 255));
        }
    }
    // the two directions of the mapping agree: the value of a handle's place is its value
    const CRangeItem& minAbove0 = *list.GetRange(3);
    const int w = minAbove0.m_nTrackRight - minAbove0.m_nTrackLeft;
    // The range 100 to 199 has 100 values, so 150 stands in the middle of the track and has to
    // come back as 150 from there.
    EXPECT_EQ(CRangeListBox::XToValue(minAbove0, w, minAbove0.m_nLowX - minAbove0.m_nTrackLeft), 150u);
    EXPECT_EQ(CRangeListBox::XToValue(minAbove0, w, 0), 100u);
    EXPECT_EQ(CRangeListBox::XToValue(minAbove0, w, w), 200u); // one past the maximum: clamped by the drags
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("range_list_cases"));
}

TEST_F(RangeListTest, DraggingTheHandlesAndTheBandSetsTheValuesAndTellsTheParentOnce)
{
    CRangeListBox& list = MakeList();
    const HWND hList = list.GetSafeHwnd();
    struct Case {
        const char* what;
        int grab; // 0 low handle, 1 high handle, 2 band, 3 bar away from both
        int to;   // target x across from the track's left edge (large: past the right end)
        UINT low, high;
    };
    // All cases start from 20 to 59. The band keeps its 40 values when it meets an end, which
    // gives 60 to 99 or 0 to 39. A handle stops at the other one, so the high handle dragged too
    // far left ends at 20.
    const Case cases[] = {
        {"low handle to the left end", 0, -40, 0, 59},       {"high handle left of the low one", 1, 5, 20, 20},
        {"band against the right end", 2, 5000, 60, 99},     {"band against the left end", 2, -5000, 0, 39},
        {"high handle past the right end", 1, 5000, 20, 99}, {"a press in the bar away from both", 3, 0, 20, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh row, so the result of one drag is not the start of the next.
        while (list.GetCount() > 0)
            list.DeleteString(0);
        list.AddRange(Range(7, 0, 99, 20, 59));
        Paint();
        // Index -1 with FALSE takes the selection from all rows, so a selected row below was
        // selected by this drag.
        list.SetSel(-1, FALSE);
        // A reference to the list's own record, so it shows the new values after the drag. It
        // holds until the row is deleted.
        const CRangeItem& r = *list.GetRange(0);
        const int y = HandleY(r);
        // The fourth kind of press goes to the middle of the free track between its left end and
        // the low handle.
        const int from = c.grab == 0   ? r.m_nLowX
                         : c.grab == 1 ? r.m_nHighX
                         : c.grab == 2 ? (r.m_nLowX + r.m_nHighX) / 2
                                       : r.m_nTrackLeft + (r.m_nLowX - r.m_nTrackLeft) / 2;
        m_host.m_sent.clear();
        // The press away from the handles is let go where it began, so nothing can move. The
        // parent still gets its one message.
        DragRow(0, from, c.grab == 3 ? from : r.m_nTrackLeft + c.to, y);
        EXPECT_EQ(r.m_nLow, c.low);
        EXPECT_EQ(r.m_nHigh, c.high);
        // the parent is told once, at the release: low, then high with the list's handle
        ASSERT_EQ(m_host.m_sent.size(), 1u);
        EXPECT_EQ(m_host.m_sent[0].wParam, c.low);
        // lParam has 16 bits for each half, so the high value and the window handle are both
        // compared by their low 16 bits.
        EXPECT_EQ(LOWORD(m_host.m_sent[0].lParam), c.high & 0xFFFF);
        EXPECT_EQ(HIWORD(m_host.m_sent[0].lParam), reinterpret_cast<std::uintptr_t>(hList) & 0xFFFF);
        // a drag selects the row; a press away from the handles and the band leaves it
        EXPECT_EQ(list.GetSel(0) > 0, c.grab != 3);
        // The release has to clear the pressed row and the drag flags, or the next plain move
        // would go on dragging.
        EXPECT_EQ(list.m_nPressedRow, -1);
        EXPECT_FALSE(list.m_bDragLow || list.m_bDragHigh || list.m_bDragBoth);
    }
}

TEST_F(RangeListTest, HandlesWithinReachOfEachOtherTakeThePressOnTheirSide)
{
    CRangeListBox& list = MakeList();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left of the high handle's centre" : "right of it");
        while (list.GetCount() > 0)
            list.DeleteString(0);
        // One value out of 1000 on a track narrower than the 600-pixel list is less than a pixel
        // wide, so both handles stand almost on the same spot.
        list.AddRange(Range(8, 0, 999, 500, 500));
        Paint();
        const CRangeItem& r = *list.GetRange(0);
        ASSERT_LT(r.m_nHighX - r.m_nLowX, 3) << "the handles stand within reach";
        // The high handle's centre is the border: a press on it takes the low handle, one pixel
        // further right takes the high one.
        const int x = side == 0 ? r.m_nHighX : r.m_nHighX + 1;
        // Each handle is dragged away from the other, since towards it the drag would stop at
        // once.
        const int to = side == 0 ? r.m_nTrackLeft + 5 : r.m_nTrackRight - 5;
        DragRow(0, x, to, HandleY(r));
        if (side == 0) {
            EXPECT_LT(r.m_nLow, 500u) << "the low handle moved";
            EXPECT_EQ(r.m_nHigh, 500u);
        } else {
            EXPECT_EQ(r.m_nLow, 500u);
            EXPECT_GT(r.m_nHigh, 500u) << "the high handle moved";
        }
    }
}

TEST_F(RangeListTest, TheTipShowsTheDraggedValueBelowTheCursorAndGoesAtTheRelease)
{
    CRangeListBox& list = MakeList();
    list.AddRange(Range(9, 0, 99, 20, 59));
    Paint();
    const CRangeItem& r = *list.GetRange(0);
    const HWND h = list.GetSafeHwnd();
    const int y = HandleY(r);
    const CPoint from = At(0, r.m_nLowX, y);
    // A tenth of the track is where the value 10 begins. The extra pixel keeps rounding from
    // giving 9: on a track of 300 pixels each value has 3, and pixel 31 lies within 10.
    const CPoint to = At(0, r.m_nTrackLeft + (r.m_nTrackRight - r.m_nTrackLeft) / 10 + 1, y);
    browse_test::Hover(h, from);
    browse_test::Press(h, from);
    browse_test::MoveHeld(h, to);
    platform::test::PumpUntilIdle();
    ASSERT_NE(list.m_pDragTip, nullptr);
    EXPECT_TRUE(list.m_pDragTip->IsWindowVisible());
    EXPECT_EQ(list.m_nTipValue, static_cast<int>(r.m_nLow));
    EXPECT_EQ(r.m_nLow, 10u);
    CString expected;
    expected.Format(CatalogueText(IDS_RANGELIST_TIP_FORMAT), 10u);
    EXPECT_EQ(list.m_pDragTip->m_strText, expected);
    // The tip is placed in screen coordinates, so the cursor's client point is converted before
    // the two are compared.
    CPoint screen = to;
    list.ClientToScreen(&screen);
    CRect rcTip;
    list.m_pDragTip->GetWindowRect(&rcTip);
    EXPECT_EQ(rcTip.left, screen.x);
    EXPECT_EQ(rcTip.top, screen.y + CRangeListBox::kTipDrop);
    browse_test::Release(h, to);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(list.m_pDragTip, nullptr);
    // -1 stands for no tip, so that the next drag can't take an old value for the one already
    // shown.
    EXPECT_EQ(list.m_nTipValue, -1);

    // moving the whole band shows no tip
    const CPoint band = At(0, (r.m_nLowX + r.m_nHighX) / 2, y);
    browse_test::Hover(h, band);
    browse_test::Press(h, band);
    browse_test::MoveHeld(h, CPoint(band.x + 30, band.y));
    EXPECT_TRUE(list.m_bDragBoth);
    // Checked while the button is still held, since the release would take a tip away in any case.
    EXPECT_EQ(list.m_pDragTip, nullptr);
    browse_test::Release(h, CPoint(band.x + 30, band.y));
}

TEST_F(RangeListTest, TheCursorShowsWhatAPressWouldMove)
{
    CRangeListBox& list = MakeList();
    list.AddRange(Range(10, 0, 99, 20, 59));
    Paint();
    const CRangeItem& r = *list.GetRange(0);
    const HWND h = list.GetSafeHwnd();
    struct Case {
        int x;
        BOOL low, high, band, bar;
    };
    const int y = HandleY(r);
    // A handle reaches two pixels to the side: 2 is on it and 3 is off. The band does not begin
    // right there, so at 3 neither would move, although the mouse is over the bar. Left of the
    // track not even the bar is hit.
    const Case cases[] = {
        {r.m_nLowX + 2, TRUE, FALSE, FALSE, TRUE},
        {r.m_nHighX - 2, FALSE, TRUE, FALSE, TRUE},
        {(r.m_nLowX + r.m_nHighX) / 2, FALSE, FALSE, TRUE, TRUE},
        {r.m_nLowX + 3, FALSE, FALSE, FALSE, TRUE}, // just out of the handle's reach, not yet the band
        {r.m_nTrackLeft - 5, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        browse_test::Hover(h, At(0, c.x, y));
        EXPECT_EQ(list.m_bOverLow, c.low);
        EXPECT_EQ(list.m_bOverHigh, c.high);
        EXPECT_EQ(list.m_bOverBar, c.band);
        EXPECT_EQ(list.m_bInBarPart, c.bar);
        // Asks the list for its cursor directly, as the system would do over the client area.
        list.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // A handle goes before the band. Null means that the case expects no special cursor, and
        // the comparison is left out.
        const HCURSOR hExpected = c.low || c.high ? list.m_hCursorSize : c.band ? list.m_hCursorMove : nullptr;
        if (hExpected != nullptr) {
            EXPECT_EQ(::GetCursor(), hExpected);
        }
    }
    EXPECT_NE(list.m_hCursorMove, nullptr) << "the program's cursor of a band";
    EXPECT_NE(list.m_hCursorMove, list.m_hCursorSize);
    // above the track nothing is under the mouse
    browse_test::Hover(h, At(0, r.m_nLowX, r.m_nTrackTop - 1));
    EXPECT_FALSE(list.m_bOverLow || list.m_bOverHigh || list.m_bOverBar);
}

TEST_F(RangeListTest, ADoubleClickOnTheLabelOpensTheDetailOfTheSelection)
{
    CRangeListBox& list = MakeList();
    list.AddRange(Range(11, 0, 99, 0, 99, "first"));
    list.AddRange(Range(12, 0, 49, 10, 19, "second"));
    Paint();
    const HWND h = list.GetSafeHwnd();

    // a maker that cannot make the window: nothing is shown, the next double-click asks again
    g_bRefuse = TRUE;
    platform::test::DoubleClick(h, At(0, 10, 10));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(list.m_pDetailPopup, nullptr);
    // The refused call counts as well, so the next double-click brings the number to 2.
    EXPECT_EQ(g_nMade, 1);
    g_bRefuse = FALSE;

    platform::test::DoubleClick(h, At(0, 10, 10));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(g_nMade, 2);
    ASSERT_NE(list.m_pDetailPopup, nullptr);
    ASSERT_EQ(list.m_pDetailPopup, g_pLastMade);
    EXPECT_TRUE(list.m_pDetailPopup->IsWindowVisible());
    ASSERT_FALSE(g_pLastMade->m_shown.empty());
    // The window gets the address of the row's own record and not a copy of it.
    EXPECT_EQ(g_pLastMade->m_pRecord, list.GetRange(0)) << "one row selected: its record";

    // a second row added to the selection with Shift: the summary of both
    platform::test::Click(h, At(1, 10, 10), MK_SHIFT);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(list.GetSelCount(), 2);
    // With two rows selected the window gets the list's own summary record, which is filled from
    // both.
    EXPECT_EQ(g_pLastMade->m_pRecord, &list.m_summary);
    EXPECT_EQ(list.m_summary.m_nKind, CRangeListBox::kKindSummary);
    // The maximums are added: 99 + 49 = 148. Likewise the totals give 51200 + 25600 = 76800, and
    // the parts 51200 + 5120 = 56320.
    EXPECT_EQ(list.m_summary.m_nMax, 99u + 49u);
    EXPECT_EQ(list.m_summary.m_nTotal, list.GetRange(0)->m_nTotal + list.GetRange(1)->m_nTotal);
    EXPECT_EQ(list.m_summary.m_nPart, list.GetRange(0)->m_nPart + list.GetRange(1)->m_nPart);
    EXPECT_EQ(g_nMade, 2) << "the window is made once";

    // a double-click on the bar does not open the hidden window again
    const CRangeItem& r = *list.GetRange(0);
    // Hidden and not destroyed, so the list still has the window and could show it again without
    // calling the maker.
    list.m_pDetailPopup->ShowWindow(SW_HIDE);
    platform::test::DoubleClick(h, At(0, r.m_nTrackLeft + 20, 4));
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(list.m_pDetailPopup->IsWindowVisible());
    EXPECT_EQ(g_nMade, 2);
}

TEST_F(RangeListTest, ADragIsToldToTheDetailWindowsRangePageToo)
{
    CRangeListBox& list = MakeList();
    // A second host plays the range page of the detail window and records the same message as the
    // parent.
    CListHost page;
    page.m_recorded = {CRangeListBox::kMsgRangeChanged};
    ASSERT_TRUE(page.CreateHost(MainFrame(), CRect(0, 300, 100, 400)));
    CRecordingSheetHost::s_pRangePage = &page;
    list.AddRange(Range(15, 0, 99, 20, 59, "paged"));
    Paint();
    const HWND h = list.GetSafeHwnd();
    // The pass without a window has to come first, because the window stays once it has been
    // opened.
    for (const BOOL bShown : {FALSE, TRUE}) {
        SCOPED_TRACE(bShown ? "detail window shown" : "no detail window");
        if (bShown) {
            platform::test::DoubleClick(h, At(0, 10, 10));
            platform::test::PumpUntilIdle();
            ASSERT_NE(list.m_pDetailPopup, nullptr);
            ASSERT_TRUE(list.m_pDetailPopup->IsWindowVisible());
        }
        m_host.m_sent.clear();
        page.m_sent.clear();
        const CRangeItem& r = *list.GetRange(0);
        // The second pass starts from where the first left the high handle, as the position is
        // read again from the record.
        DragRow(0, r.m_nHighX, r.m_nHighX + 30, HandleY(r));
        ASSERT_EQ(m_host.m_sent.size(), 1u);
        ASSERT_EQ(page.m_sent.size(), bShown ? 1u : 0u);
        if (bShown) {
            EXPECT_EQ(page.m_sent[0].wParam, m_host.m_sent[0].wParam);
            EXPECT_EQ(page.m_sent[0].lParam, m_host.m_sent[0].lParam);
        }
    }
    page.DestroyWindow();
}

TEST_F(RangeListTest, WithoutTheDetailStyleADoubleClickNeverOpensIt)
{
    CRangeListBox& list = MakeList(CRangeListBox::kNoDetail);
    list.AddRange(Range(13, 0, 99, 0, 99, "only"));
    Paint();
    platform::test::DoubleClick(list.GetSafeHwnd(), At(0, 10, 10));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(g_nMade, 0);
    EXPECT_EQ(list.m_pDetailPopup, nullptr);
    EXPECT_EQ(list.GetSel(0), 1) << "the list's own handling selects the row";
}

TEST_F(RangeListTest, StyleBitsShapeTheRows)
{
    struct Case {
        DWORD style;
        int height;
        BOOL bar;
    };
    // The tall style doubles the height from 32 to 64; leaving out the label or the bar keeps it
    // at 32.
    for (const Case c : {Case{0, 32, TRUE}, Case{CRangeListBox::kTallRows, 64, TRUE},
                         Case{CRangeListBox::kNoLabel, 32, TRUE}, Case{CRangeListBox::kNoBar, 32, FALSE}}) {
        SCOPED_TRACE(c.style);
        CRangeListBox& list = MakeList(c.style);
        list.AddRange(Range(14, 0, 99, 20, 59, "shaped"));
        Paint();
        EXPECT_EQ(list.GetItemHeight(0), c.height);
        const CRangeItem& r = *list.GetRange(0);
        const int nWidth = RowRect(0).Width();
        if (!c.bar) {
            // the whole row is the label: nothing to drag
            EXPECT_EQ(r.m_nTrackLeft, nWidth);
            browse_test::Hover(list.GetSafeHwnd(), At(0, nWidth / 2, 20));
            EXPECT_FALSE(list.m_bOverLow || list.m_bOverHigh || list.m_bOverBar || list.m_bInBarPart);
        } else if ((c.style & CRangeListBox::kNoLabel) != 0) {
            EXPECT_LT(r.m_nTrackLeft, nWidth / 4) << "the bar uses the whole row";
        } else {
            EXPECT_GT(r.m_nTrackLeft, nWidth / 2);
        }
        // Both windows go at the end of each pass, because MakeList makes a new host and list for
        // the next style. The list goes first, as in TearDown.
        m_list.reset();
        m_host.DestroyWindow();
    }
}

TEST_F(RangeListTest, TheRedrawMessageFindsTheRowByItsNumber)
{
    CRangeListBox& list = MakeList();
    list.AddRange(Range(21, 0, 9, 0, 9));
    list.AddRange(Range(22, 0, 9, 0, 9));
    Paint();
    // The message carries a range number and not a row index: 22 is row 1, and 99 belongs to no
    // row.
    for (const WPARAM number : {WPARAM(22), WPARAM(99)}) {
        SCOPED_TRACE(number);
        list.m_bChanged = FALSE;
        EXPECT_EQ(list.SendMessage(CRangeListBox::kMsgRedrawRange, number, 0), 0);
        // The flag is set in both passes, even when no row has the number.
        EXPECT_TRUE(list.m_bChanged);
        CRect rcUpdate;
        // Read before the messages are pumped, since the repaint would empty the update area.
        const BOOL bPending = list.GetUpdateRect(&rcUpdate, FALSE);
        if (number == 22) {
            ASSERT_TRUE(bPending);
            EXPECT_EQ(rcUpdate, RowRect(1));
        } else {
            EXPECT_FALSE(bPending) << "no row has the number: nothing to repaint";
        }
        // Lets row 1 be repainted, so that its area is not still waiting when the number 99 is
        // tried.
        platform::test::PumpUntilIdle();
    }
}

TEST_F(RangeListTest, AFillThatCannotReadTheStoreKeepsNoRowsAndShowsTheErrorRow)
{
    // Set before the read, so that it gives up soon while the lock is held.
    StoreRuntime::SetFirstTimeout(20);
    CRangeListBox& list = MakeList();
    list.AddRange(Range(30, 0, 9, 0, 9, "added before"));
    {
        // The lock lasts to the end of the braces, so it is held during the fill and gone for the
        // checks after it.
        StoreFixtures::StoreLockHolder lock(FixtureStores::Get().Demo());
        ASSERT_TRUE(lock.IsLocked());
        EXPECT_FALSE(list.FillFromStore(g_session));
    }
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_NE(list.GetRange(0), nullptr) << "the rows before the fill stay";
    // GetRange gives null for the error row although its item data does hold a record with the
    // text. Code that goes through the rows has to expect the null.
    EXPECT_EQ(list.GetRange(1), nullptr) << "the error row is no range";
    EXPECT_EQ(reinterpret_cast<CRangeItem*>(list.GetItemData(1))->m_strName, CatalogueText(IDS_RANGELIST_FILL_FAILED));
    // the error row takes no drag and opens no detail window
    Paint();
    // The points are fixed numbers, because the error row is not expected to have a track to take
    // them from.
    DragRow(1, 400, 500, 20);
    EXPECT_TRUE(m_host.m_sent.empty());
    platform::test::DoubleClick(list.GetSafeHwnd(), At(1, 10, 10));
    EXPECT_EQ(g_nMade, 0);
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("range_list_error"));
    // without a connection: the error row too
    EXPECT_FALSE(list.FillFromStore(nullptr));
    EXPECT_EQ(list.GetCount(), 3);
}

} // namespace
