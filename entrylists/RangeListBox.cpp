// The range-bar list: rows of ranges with a label and a bar whose chosen part the user drags.
#include <entrylists/RangeListBox.h>

#include <entrylists/AppServices.h>
#include <entrylists/ValueTip.h>
#include <res/IdsBrowseLists.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CRangeListBox, CListBox)

BEGIN_MESSAGE_MAP(CRangeListBox, CListBox)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, OnSelChange)
    ON_MESSAGE(CRangeListBox::kMsgRedrawRange, OnRedrawRange)
END_MESSAGE_MAP()

CSheetHostWnd::MakeFn CSheetHostWnd::s_pfnMake = nullptr;

namespace {

// The number of units of a range: max - min + 1, at least 1 (a record whose maximum lies below
// its minimum is one unit wide rather than a division by nothing).
double UnitCount(const CRangeItem& range)
{
    // Worked out in double because the range 0 to 4294967295 has 4294967296 units, one more than
    // 32 bits hold.
    const double n = static_cast<double>(range.m_nMax) - static_cast<double>(range.m_nMin) + 1.0;
    return n < 1.0 ? 1.0 : n;
}

UINT ClampToUint(std::int64_t v)
{
    if (v < 0)
        return 0;
    if (v > static_cast<std::int64_t>(std::numeric_limits<UINT>::max()))
        return std::numeric_limits<UINT>::max();
    return static_cast<UINT>(v);
}

int ClampToInt(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CString FormatUint(UINT nFormatId, UINT v)
{
    // The catalogue text is used as a format string, so it must take exactly one unsigned value.
    CString s;
    s.Format(CatalogueText(nFormatId), v);
    return s;
}

} // namespace

// ---------------------------------------------------------------- construction

CRangeListBox::CRangeListBox(DWORD dwStyle) : m_nStyle(dwStyle)
{
    m_summary.m_nKind = kKindSummary;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr) {
        m_hCursorMove = pApp->LoadCursor(IDC_MOVE_RANGE);
        m_hCursorSize = pApp->LoadStandardCursor(IDC_SIZEWE);
    }
    // Covers both a missing application object and a failed load, so the handles still get a
    // sizing cursor.
    if (m_hCursorSize == nullptr)
        m_hCursorSize = ::LoadCursor(nullptr, IDC_SIZEWE);
    m_handleImage.LoadMappedBitmap(IDB_HANDLE_IMAGE);
    m_handleMask.LoadBitmap(IDB_HANDLE_MASK);
    if (m_handleImage.GetSafeHandle() != nullptr) {
        BITMAP bm{};
        m_handleImage.GetBitmap(&bm);
        // DrawBar and DrawHandle take the handle's size from here, so another bitmap changes the
        // drawing and the hit area together.
        m_sizeHandle = CSize(bm.bmWidth, bm.bmHeight);
    }
}

// The window has to be destroyed while this class is still whole: in the base destructor a virtual
// call no longer reaches this DeleteItem, and the rows' records would leak.
CRangeListBox::~CRangeListBox()
{
    CloseDragTip();
    if (m_pDetailPopup != nullptr && m_pDetailPopup->GetSafeHwnd() != nullptr)
        m_pDetailPopup->ShowWindow(SW_HIDE);
    // The rows' records go with the window, through this class's DeleteItem.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CRangeListBox::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CListBox::Create(kListStyle, rect, pParentWnd, nID))
        return FALSE;
    if (CAppServices* pApp = CAppServices::Get())
        SetFont(pApp->GetListFont(), TRUE);
    return TRUE;
}

void CRangeListBox::ApplyDisplaySettings()
{
    if (CAppServices* pApp = CAppServices::Get())
        SetFont(pApp->GetListFont(), TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---------------------------------------------------------------- rows

int CRangeListBox::AddRange(const CRangeItem& range)
{
    // Only the fields named here are copied. Anything else in the caller's record, such as the
    // geometry of its last drawing, stays behind; DrawBar fills that in for the copy when the row
    // is painted.
    auto* pCopy = new CRangeItem;
    pCopy->m_nKind = range.m_nKind;
    pCopy->m_nNumber = range.m_nNumber;
    pCopy->m_nLow = range.m_nLow;
    pCopy->m_nHigh = range.m_nHigh;
    pCopy->m_nMin = range.m_nMin;
    pCopy->m_nMax = range.m_nMax;
    pCopy->m_nQuantity = range.m_nQuantity;
    pCopy->m_strName = range.m_strName;
    pCopy->m_bNoName = range.m_bNoName;
    pCopy->m_nTotal = range.m_nTotal;
    pCopy->m_nPart = range.m_nPart;
    // The pointer itself is stored as the row's data, which GetRange reads back. Once an index
    // comes back the list owns the record and DeleteItem frees it; after a failure it is still
    // ours to delete.
    const int nIndex = AddString(reinterpret_cast<LPCTSTR>(pCopy));
    if (nIndex < 0)
        delete pCopy;
    m_bChanged = TRUE;
    return nIndex;
}

// Appends one row for each segment the store returns a range for, after the rows already present.
// A null connection, an unsuccessful end of the transaction or a store exception gives FALSE and
// one error row at the end.
BOOL CRangeListBox::FillFromStore(CStoreConnection* pConnection)
{
    BOOL bRead = FALSE;
    if (pConnection != nullptr) {
        // Remembered so that a retried attempt removes just the rows this call added and not those
        // that stood there before.
        const int nFirstRow = GetCount();
        // Held in a named string because the scope is given a pointer into it, which must stay
        // valid while the scope runs.
        const std::string report = CatalogueText(IDS_RANGELIST_FILL_REPORT).ToUtf8();
        TransactionScope scope(u"FillRangeList", kAccessReadWrite, report.c_str());
        try {
            const TransactionScope::Status status = scope.Run([&](StoreTransaction&) {
                // a retried attempt starts afresh: the rows of the failed one go first
                while (GetCount() > nFirstRow)
                    DeleteString(static_cast<UINT>(GetCount() - 1));
                StoreDatabase* pDatabase = pConnection->GetDatabase(0);
                // Leaves the lambda only: the transaction then ends in the normal way, and the
                // fill can count as read without adding a row.
                if (pDatabase == nullptr)
                    return;
                const int n = std::max(0, pDatabase->GetSegmentCount());
                std::vector<int> numbers(static_cast<std::size_t>(n));
                int nCount = 0;
                pDatabase->GetSegmentInfo(n, numbers.data(), nCount);
                // Bounded by both counts, since the vector holds n numbers whatever count comes
                // back: with n 5 and a reported 7, five are read.
                for (int i = 0; i < nCount && i < n; ++i) {
                    // The store's record is freed at the end of each round; the row is built from
                    // it and does not take it over.
                    std::unique_ptr<StoreRangeRecord> pRecord(pConnection->GetSegmentRange(numbers[i]));
                    if (!pRecord)
                        continue;
                    auto* pRow = new CRangeItem(*pRecord);
                    if (AddString(reinterpret_cast<LPCTSTR>(pRow)) < 0)
                        delete pRow;
                }
            });
            bRead = status == TransactionScope::Committed || status == TransactionScope::Ended;
        } catch (StoreException* e) {
            // a store failure the bracket does not take (a damaged file): the rows read stay
            e->Delete();
        }
    }
    // After an exception the flag is still FALSE, so the error row follows whatever rows were read
    // before the failure.
    if (!bRead) {
        auto* pError = new CRangeItem;
        pError->m_nKind = kKindError;
        pError->m_strName = CatalogueText(IDS_RANGELIST_FILL_FAILED);
        if (AddString(reinterpret_cast<LPCTSTR>(pError)) < 0)
            delete pError;
    }
    m_bChanged = TRUE;
    return bRead;
}

// Gives null for an index outside the list and for the error row, so callers can pass on the -1 of
// RowFromPoint unchecked and cannot drag or select a message as if it were a range. The list keeps
// ownership of the record.
CRangeItem* CRangeListBox::GetRange(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    auto* pRange = reinterpret_cast<CRangeItem*>(GetItemData(nIndex));
    if (pRange == nullptr || pRange == reinterpret_cast<CRangeItem*>(LB_ERR) || pRange->m_nKind == kKindError)
        return nullptr;
    return pRange;
}

// Error rows are CRangeItem records as well, so one delete serves both sorts of row.
void CRangeListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    // the record frees its chain of parts
    delete reinterpret_cast<CRangeItem*>(lpDeleteItemStruct->itemData);
    m_bChanged = TRUE;
}

int CRangeListBox::RowFromPoint(CPoint point) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!rcClient.PtInRect(point) || GetCount() <= 0)
        return -1;
    const int nTop = GetTopIndex();
    const int nHeight = GetItemHeight(0);
    if (nTop < 0 || nHeight <= 0)
        return -1;
    // Relies on all rows having one height: with top index 3, rows of 20 and y 50, this is row 3 +
    // 2 = 5. A point below the last row gives -1.
    const int nRow = nTop + point.y / nHeight;
    return nRow < GetCount() ? nRow : -1;
}

// ---------------------------------------------------------------- values and places

int CRangeListBox::ValueToX(const CRangeItem& range, int nTrackWidth, double v)
{
    // a record whose maximum lies below its minimum would place its values off the track
    const double offset = std::max(0.0, v - static_cast<double>(range.m_nMin));
    // For the range 0..99 on a track 200 wide, value 25 lands at 200 * 25 / 100 = 50. The value
    // 100, one past the maximum, lands at 200, the right edge, which is how DrawBar closes the
    // band after the last unit.
    const double x = std::trunc(static_cast<double>(nTrackWidth) * offset / UnitCount(range));
    return static_cast<int>(std::min(x, static_cast<double>(std::max(0, nTrackWidth))));
}

// The way back from ValueToX: on a track 200 wide over 0..99, pixel 50 gives 50 / 200 * 100 = 25.
// The result is not held to the range's maximum, as pixel 400 gives 200; DraggedValue sets the
// limits.
UINT CRangeListBox::XToValue(const CRangeItem& range, int nTrackWidth, int d)
{
    // Also keeps a track of no width, as in a very narrow row, from reaching the division.
    if (nTrackWidth <= 0 || d <= 0)
        return range.m_nMin;
    const double units = std::trunc(static_cast<double>(d) / nTrackWidth * UnitCount(range));
    const double v = static_cast<double>(range.m_nMin) + units;
    return v >= static_cast<double>(std::numeric_limits<UINT>::max()) ? std::numeric_limits<UINT>::max()
                                                                      : static_cast<UINT>(v);
}

// Clips the chosen part to the range first, then settles crossed ends on the high one: in 10..50,
// a choice of 5..80 becomes 10..50, and 40..30 becomes 30..30.
void CRangeListBox::OrderValues(CRangeItem& range)
{
    if (range.m_nLow < range.m_nMin)
        range.m_nLow = range.m_nMin;
    if (range.m_nHigh > range.m_nMax)
        range.m_nHigh = range.m_nMax;
    if (range.m_nLow >= range.m_nHigh)
        range.m_nLow = range.m_nHigh;
}

CString CRangeListBox::LabelText(const CRangeItem& range)
{
    CString s;
    // The two formats take different arguments: the number alone, or the number followed by the
    // name. Catalogue texts must keep that order.
    if (range.m_bNoName)
        s.Format(CatalogueText(IDS_RANGELIST_LABEL_NUMBER), range.m_nNumber);
    else
        s.Format(CatalogueText(IDS_RANGELIST_LABEL_NAME), range.m_nNumber, static_cast<LPCTSTR>(range.m_strName));
    return s;
}

// ---------------------------------------------------------------- drawing

void CRangeListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // One height for the whole list, chosen by the style given to the constructor; RowFromPoint
    // divides by it.
    lpMeasureItemStruct->itemHeight = (m_nStyle & kTallRows) != 0 ? kTallRowHeight : kRowHeight;
}

void CRangeListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CRect rcRow(lpDrawItemStruct->rcItem);
    auto* pRange = reinterpret_cast<CRangeItem*>(lpDrawItemStruct->itemData);
    // An item number of -1 is sent when an empty list has to show its focus, and the item data is
    // then no record.
    if (lpDrawItemStruct->itemID == static_cast<UINT>(-1))
        pRange = nullptr;
    const UINT nAction = lpDrawItemStruct->itemAction;
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;

    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);

    const BOOL bError = pRange != nullptr && pRange->m_nKind == kKindError;
    // An error row is drawn as a label without a bar whatever the style says, otherwise its
    // message could be hidden or a bar be made from empty values.
    const BOOL bLabel = (m_nStyle & kNoLabel) == 0 || bError;
    const BOOL bBar = (m_nStyle & kNoBar) == 0 && !bError;
    CRect rcLabel = rcRow;
    CRect rcBar = rcRow;
    if (bLabel && bBar) {
        // With both parts shown each takes half: a row 300 wide has its label in 0..150 and its
        // bar in 150..300.
        rcLabel.right = rcRow.left + rcRow.Width() / 2;
        rcBar.left = rcLabel.right;
    }
    if (bLabel)
        DrawLabel(pDC, rcLabel, pRange, nAction, bSelected);
    if (pRange != nullptr && bBar) {
        DrawBar(pDC, rcRow, rcBar, *pRange);
    } else if (pRange != nullptr) {
        // without a bar the whole row is the label: no handles, no band
        pRange->m_nTrackLeft = pRange->m_nTrackRight = rcRow.Width();
        // With the track's edges at the full row width, a press or double-click inside the row
        // counts as one on the label.
        pRange->m_nLowX = pRange->m_nHighX = rcRow.Width();
        // HoverTest wants y strictly between these two, so 0 and 0 leave no point where a handle
        // or the band could be hit.
        pRange->m_nTrackTop = pRange->m_nHandleBottom = 0;
    }

    pDC->SetBkMode(nOldMode);
    if (pOldPen != nullptr)
        pDC->SelectObject(pOldPen);
}

void CRangeListBox::DrawLabel(CDC* pDC, const CRect& rc, const CRangeItem* pRange, UINT nAction, BOOL bSelected)
{
    const CString strLabel = pRange == nullptr               ? CString()
                             : pRange->m_nKind == kKindError ? pRange->m_strName
                                                             : LabelText(*pRange);
    // A change of focus alone paints nothing, as the label has no focus mark.
    const BOOL bPaint = (nAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    if (!bPaint)
        return;
    CBrush brush(::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    pDC->FillRect(&rc, &brush);
    pDC->FrameRect(&rc, &brush);
    const COLORREF crOld = pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->TextOut(rc.left + 2, rc.top, strLabel);
    pDC->SetTextColor(crOld);
}

void CRangeListBox::DrawHandle(CDC* pDC, int x, int y)
{
    if (m_handleImage.GetSafeHandle() == nullptr || m_handleMask.GetSafeHandle() == nullptr)
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return;
    // Centres the handle on x, so a handle at either end of the track reaches beyond it by half
    // its width.
    const int left = x - m_sizeHandle.cx / 2;
    CBitmap* pOld = mem.SelectObject(&m_handleMask);
    // The usual two-step transparent drawing: the mask blackens the handle's shape and leaves the
    // rest, then the exclusive-or puts the image into the black. The other order would spoil the
    // image's colours.
    pDC->BitBlt(left, y, m_sizeHandle.cx, m_sizeHandle.cy, &mem, 0, 0, SRCAND);
    mem.SelectObject(&m_handleImage);
    pDC->BitBlt(left, y, m_sizeHandle.cx, m_sizeHandle.cy, &mem, 0, 0, SRCINVERT);
    // A bitmap can be selected into one device context at a time, so the old one goes back before
    // this context is destroyed.
    mem.SelectObject(pOld);
}

// Paints one bar and records where its parts came to stand. HoverTest, Drag and the double-click
// work from that record, so the mouse handling fits the row as last painted, and a change to the
// layout here carries over to them.
void CRangeListBox::DrawBar(CDC* pDC, const CRect& rcRow, const CRect& rcBar, CRangeItem& range)
{
    const CString strMin = FormatUint(IDS_RANGELIST_MIN_FORMAT, range.m_nMin);
    const CString strMaxMeasured = FormatUint(IDS_RANGELIST_MAX_FORMAT, range.m_nMax);
    const int nMinWidth = pDC->GetTextExtent(strMin).cx;
    const int nMaxWidth = pDC->GetTextExtent(strMaxMeasured).cx;
    const CString strMax = FormatUint(IDS_RANGELIST_MAX_SHOWN, range.m_nMax);

    CBrush grey(RGB(192, 192, 192));
    pDC->FillRect(&rcBar, &grey);
    // The track is what the two texts leave: a bar from 150 to 300 with texts 20 and 30 wide has
    // its track from 170 to 270.
    CRect rcTrack(rcBar.left + nMinWidth, rcBar.top + kTrackInset, rcBar.right - nMaxWidth, rcBar.bottom - kTrackInset);
    // When the texts need more than the bar has, the track shrinks to no width instead of turning
    // inside out; the value conversions both cope with a width of 0.
    if (rcTrack.right < rcTrack.left)
        rcTrack.right = rcTrack.left;
    if (rcTrack.bottom < rcTrack.top)
        rcTrack.bottom = rcTrack.top;
    CBrush white(RGB(255, 255, 255));
    pDC->FillRect(&rcTrack, &white);
    {
        // the sunken edge: black along the left and top, white back along the right and
        // bottom, grey just inside them
        CPen black(PS_SOLID, 2, RGB(0, 0, 0));
        CPen whitePen(PS_SOLID, 1, RGB(255, 255, 255));
        CPen greyPen(PS_SOLID, 1, RGB(192, 192, 192));
        CPen* pOld = pDC->SelectObject(&black);
        pDC->MoveTo(rcTrack.left, rcTrack.bottom);
        pDC->LineTo(rcTrack.left, rcTrack.top);
        pDC->LineTo(rcTrack.right, rcTrack.top);
        pDC->SelectObject(&whitePen);
        pDC->LineTo(rcTrack.right, rcTrack.bottom);
        pDC->LineTo(rcTrack.left, rcTrack.bottom);
        pDC->SelectObject(&greyPen);
        pDC->MoveTo(rcTrack.right - 1, rcTrack.top + 1);
        pDC->LineTo(rcTrack.right - 1, rcTrack.bottom - 1);
        pDC->LineTo(rcTrack.left + 1, rcTrack.bottom - 1);
        pDC->SelectObject(pOld);
    }
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    pDC->TextOut(rcBar.left, rcBar.top, strMin);
    // With this alignment the x given to TextOut is the right end of the text, so the maximum
    // stands flush with the row's edge.
    const UINT nOldAlign = pDC->SetTextAlign(TA_RIGHT);
    pDC->TextOut(rcRow.right, rcRow.top, strMax);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOld);

    // Changes the record itself, not a copy, so painting also brings values set out of range or
    // out of order into line.
    OrderValues(range);
    const int nWidth = rcTrack.Width();
    const int xLow = rcTrack.left + ValueToX(range, nWidth, range.m_nLow);
    // One is added so that the last chosen unit is covered: over 0..99 on 200 pixels, the choice
    // 25..74 runs from 50 to 150, and a single chosen value still has its width.
    const int xHigh = rcTrack.left + ValueToX(range, nWidth, static_cast<double>(range.m_nHigh) + 1.0);

    CBrush red(RGB(255, 0, 0));
    // A pixel is added on each side, so a choice too narrow for the scale still shows as a thin
    // red line.
    CRect rcBand(xLow - 1, rcTrack.top + 2, xHigh + 1, rcTrack.bottom - 2);
    if (rcBand.bottom > rcBand.top)
        pDC->FillRect(&rcBand, &red);
    DrawHandle(pDC, xLow, rcTrack.bottom);
    DrawHandle(pDC, xHigh, rcTrack.bottom);

    // the geometry, across from the row's left edge and down from its top
    range.m_nLowX = xLow - rcRow.left;
    range.m_nHighX = xHigh - rcRow.left;
    range.m_nTrackTop = rcTrack.top - rcRow.top;
    // The handles hang below the track, so their height is added to make them part of the area
    // that can be hit.
    range.m_nHandleBottom = rcTrack.bottom - rcRow.top + m_sizeHandle.cy;
    range.m_nTrackLeft = rcTrack.left - rcRow.left;
    range.m_nTrackRight = rcTrack.right - rcRow.left;
}

// ---------------------------------------------------------------- the mouse

const CRangeItem* CRangeListBox::RangeAtPoint(CPoint point, CRect& rcRow) const
{
    const int nRow = RowFromPoint(point);
    const CRangeItem* pRange = GetRange(nRow);
    // The rectangle is set only when a range is returned; callers must check the pointer before
    // using it.
    if (pRange != nullptr)
        GetItemRect(nRow, &rcRow);
    return pRange;
}

// Sets the flags that choose the cursor and decide what a press will drag. At most one of low
// handle, high handle and band ends up set, and a point on no range leaves all of them FALSE.
void CRangeListBox::HoverTest(CPoint point)
{
    m_bOverLow = m_bOverHigh = m_bOverBar = m_bInBarPart = FALSE;
    CRect rcRow;
    const CRangeItem* pRange = RangeAtPoint(point, rcRow);
    if (pRange == nullptr)
        return;
    const int x = point.x - rcRow.left;
    const int y = point.y - rcRow.top;
    if (pRange->m_nTrackTop < y && y < pRange->m_nHandleBottom) {
        m_bOverLow = std::abs(x - pRange->m_nLowX) < kHandleReach;
        m_bOverHigh = std::abs(x - pRange->m_nHighX) < kHandleReach;
        // On a narrow choice both handles are in reach. A point right of the high handle takes
        // that one and any other takes the low one, so each can still be pulled outwards.
        if (m_bOverLow && m_bOverHigh) {
            // the one on the point's side
            if (x > pRange->m_nHighX)
                m_bOverLow = FALSE;
            else
                m_bOverHigh = FALSE;
        }
        // Leaves out the reach of both handles, so a point that takes hold of a handle cannot move
        // the whole band too.
        m_bOverBar = pRange->m_nLowX + kHandleReach < x && x < pRange->m_nHighX - kHandleReach;
    }
    m_bInBarPart = x > pRange->m_nTrackLeft;
}

namespace {

// The value a dragged end stands for, d pixels into a track nWidth wide: between lower and upper
// (lower when upper is below it), and lower at or before the track's left edge.
UINT DraggedValue(const CRangeItem& range, int nWidth, int d, UINT lower, UINT upper)
{
    if (d <= 0)
        return lower;
    // std::clamp requires its lower bound not to exceed the upper one, hence the max around the
    // bounds.
    return std::clamp(CRangeListBox::XToValue(range, nWidth, d), lower, std::max(lower, upper));
}

} // namespace

// Applies the mouse position to the pressed row, in one of three ways fixed by OnLButtonDown: low
// end, high end or whole band. Only the record changes here; the strip is invalidated for the
// repaint, and the parent hears of the new values when the button is released.
void CRangeListBox::Drag(CPoint point)
{
    CRangeItem* pRange = GetRange(m_nPressedRow);
    if (pRange == nullptr)
        return;
    CRect rcRow;
    GetItemRect(m_nPressedRow, &rcRow);
    const int nWidth = pRange->m_nTrackRight - pRange->m_nTrackLeft;
    // Each end is held by the other: over 0..99 on 200 pixels, dragging the low end to pixel 150
    // asks for 75, but with the high end at 60 it stops at 60.
    if (m_bDragLow) {
        pRange->m_nLowX = point.x - rcRow.left;
        pRange->m_nLow =
            DraggedValue(*pRange, nWidth, pRange->m_nLowX - pRange->m_nTrackLeft, pRange->m_nMin, pRange->m_nHigh);
    } else if (m_bDragHigh) {
        pRange->m_nHighX = point.x - rcRow.left;
        pRange->m_nHigh =
            DraggedValue(*pRange, nWidth, pRange->m_nHighX - pRange->m_nTrackLeft, pRange->m_nLow, pRange->m_nMax);
    } else if (m_bDragBoth && nWidth > 0) {
        // Measured from the point of the press, not from the last move, so the rounding does not
        // add up. With 100 units on 200 pixels, a move of 30 pixels shifts the band by 15.
        const double shift = std::trunc(static_cast<double>(point.x - m_nDragStartX) / nWidth * UnitCount(*pRange));
        // Signed 64-bit values let the sums below go under 0 or over the 32-bit limit before they
        // are brought back.
        const std::int64_t delta = static_cast<std::int64_t>(shift);
        const std::int64_t startLow = m_nDragStartLow;
        const std::int64_t startHigh = m_nDragStartHigh;
        const std::int64_t lowest = pRange->m_nMin;
        const std::int64_t highest = pRange->m_nMax;
        std::int64_t low = startLow + delta;
        std::int64_t high = startHigh + delta;
        // The band stops at the edge without losing width: 20..40 in 0..99 moved by -30 would
        // start at -10, so it becomes 0..20. Moved by 70 it becomes 79..99.
        if (low < lowest) {
            low = lowest;
            high = startHigh + low - startLow;
        } else if (high > highest) {
            high = highest;
            low = high + startLow - startHigh;
        }
        pRange->m_nLow = ClampToUint(low);
        pRange->m_nHigh = ClampToUint(high);
    }
    // Ten pixels more on either side, so that handles standing over the track's ends are repainted
    // as well.
    CRect rcStrip(rcRow.left + pRange->m_nTrackLeft - 10, rcRow.top, rcRow.left + pRange->m_nTrackRight + 10,
                  rcRow.bottom);
    InvalidateRect(&rcStrip, TRUE);

    // -1 stands for a drag of the whole band or a press that drags nothing, and neither shows a
    // tip. The cap keeps a large value from turning negative and being taken for that.
    const int nValue = m_bDragLow    ? static_cast<int>(std::min<UINT>(pRange->m_nLow, INT32_MAX))
                       : m_bDragHigh ? static_cast<int>(std::min<UINT>(pRange->m_nHigh, INT32_MAX))
                                     : -1;
    if (nValue < 0)
        return;
    if (m_pDragTip == nullptr) {
        m_pDragTip = new CValueTip;
        if (!m_pDragTip->Create(RGB(255, 255, 224), GetFont(), 0)) {
            delete m_pDragTip;
            m_pDragTip = nullptr;
            return;
        }
    }
    m_nTipValue = nValue;
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pDragTip->ShowText(FormatUint(IDS_RANGELIST_TIP_FORMAT, static_cast<UINT>(nValue)), screen.x,
                         screen.y + kTipDrop);
    // Shown without activation, so the list keeps the focus while the drag goes on.
    m_pDragTip->ShowWindow(SW_SHOWNA);
}

void CRangeListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    // While a row is pressed the hover flags are left as they were at the press, even when the
    // pointer leaves the handle or the row.
    if (m_nPressedRow == -1)
        HoverTest(point);
    else
        Drag(point);
    CListBox::OnMouseMove(nFlags, point);
}

BOOL CRangeListBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT) {
        // With no flag set the cursor is null and the base class chooses it.
        HCURSOR hCursor = m_bOverLow || m_bOverHigh ? m_hCursorSize : m_bOverBar ? m_hCursorMove : nullptr;
        if (hCursor != nullptr) {
            ::SetCursor(hCursor);
            return TRUE;
        }
    }
    return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

// Sorts a press into three cases: a handle or the band starts a drag, the label goes to the list
// box as an ordinary selection, and the rest of the bar is held without effect. An open detail
// window is then brought into line with the row.
void CRangeListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bDragLow = m_bDragHigh = m_bDragBoth = FALSE;
    // Tested anew because the flags may date from an earlier mouse position.
    HoverTest(point);
    m_nPressedRow = RowFromPoint(point);
    CRangeItem* pRange = GetRange(m_nPressedRow);
    if (pRange == nullptr) {
        m_nPressedRow = -1;
        CListBox::OnLButtonDown(nFlags, point);
        return;
    }
    if (m_bOverLow || m_bOverHigh || m_bOverBar) {
        // The list box does not see this press, so the row has to be selected here.
        SetSel(m_nPressedRow, TRUE);
        m_bDragLow = m_bOverLow;
        m_bDragHigh = m_bOverHigh;
        m_bDragBoth = m_bOverBar;
        if (m_bDragBoth) {
            m_nDragStartX = point.x;
            m_nDragStartLow = pRange->m_nLow;
            m_nDragStartHigh = pRange->m_nHigh;
        }
        // Keeps the moves and the release coming when the mouse leaves the list, so a drag cannot
        // be left hanging.
        SetCapture();
        m_bChanged = TRUE;
    } else if (!m_bInBarPart) {
        // Without a pressed row later moves only hover, and the release sends no change message.
        m_nPressedRow = -1;
        CListBox::OnLButtonDown(nFlags, point);
    } else {
        // in the bar away from the handles and the band: the row stays pressed, nothing moves
        SetCapture();
    }
    if (m_pDetailPopup != nullptr && m_pDetailPopup->GetSafeHwnd() != nullptr && m_pDetailPopup->IsWindowVisible()) {
        // A press on the label has already reset the pressed row, so the row is found from the
        // point again.
        CRangeItem* pShown = GetRange(m_nPressedRow >= 0 ? m_nPressedRow : RowFromPoint(point));
        if (pShown == nullptr || m_pDetailPopup->GetRecord() != pShown) {
            if (m_pDetailPopup->IsSheetReady())
                FillDetailPopup();
            else
                m_pDetailPopup->ShowWindow(SW_HIDE);
        }
    }
}

void CRangeListBox::NotifyChange(int nRow)
{
    const CRangeItem* pRange = GetRange(nRow);
    if (pRange == nullptr)
        return;
    // The low value travels whole in wParam. lParam holds the lower 16 bits of the high value in
    // its low word and those of the list's window handle in its high word, so a receiver has to
    // unpack it that way.
    const WPARAM wParam = pRange->m_nLow;
    const LPARAM lParam = MAKELPARAM(static_cast<WORD>(pRange->m_nHigh & 0xFFFF),
                                     static_cast<WORD>(reinterpret_cast<std::uintptr_t>(GetSafeHwnd()) & 0xFFFF));
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(kMsgRangeChanged, wParam, lParam);
    if (m_pDetailPopup != nullptr && m_pDetailPopup->GetSafeHwnd() != nullptr && m_pDetailPopup->IsWindowVisible() &&
        m_pDetailPopup->HasSheet()) {
        if (CWnd* pPage = m_pDetailPopup->GetRangePageWnd())
            pPage->SendMessage(kMsgRangeChanged, wParam, lParam);
    }
}

void CRangeListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    CListBox::OnLButtonUp(nFlags, point);
    if (GetCapture() == this)
        ReleaseCapture();
    CloseDragTip();
    if (m_nPressedRow != -1) {
        // Has to come before the pressed row is reset below. It is also sent when a press in the
        // bar moved nothing, so receivers must accept unchanged values.
        NotifyChange(m_nPressedRow);
        m_bChanged = TRUE;
    }
    m_bDragLow = m_bDragHigh = m_bDragBoth = FALSE;
    m_nPressedRow = -1;
}

void CRangeListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if ((m_nStyle & kNoDetail) != 0) {
        CListBox::OnLButtonDblClk(nFlags, point);
        return;
    }
    CRect rcRow;
    const CRangeItem* pRange = RangeAtPoint(point, rcRow);
    if (pRange == nullptr)
        return;
    // Only the label opens the detail window; a double-click right of the track's left edge
    // belongs to the bar.
    if (point.x - rcRow.left > pRange->m_nTrackLeft)
        return;
    ShowDetailPopup();
    CListBox::OnLButtonDblClk(nFlags, point);
}

// Can be called with no tip open, as the destructor and a plain button release do.
void CRangeListBox::CloseDragTip()
{
    if (m_pDragTip == nullptr)
        return;
    if (m_pDragTip->GetSafeHwnd() != nullptr)
        m_pDragTip->SendMessage(WM_SHOWWINDOW, FALSE, 0);
    m_nTipValue = -1;
    delete m_pDragTip;
    m_pDragTip = nullptr;
}

BOOL CRangeListBox::OnSelChange()
{
    FillDetailPopup();
    m_bChanged = TRUE;
    return FALSE; // the parent hears of it too
}

LRESULT CRangeListBox::OnRedrawRange(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    for (int i = 0; i < GetCount(); ++i) {
        const CRangeItem* pRange = GetRange(i);
        // wParam is the range's number, not its row. The cast through UINT keeps a negative number
        // from being sign-extended in a 64-bit WPARAM, and the search ends at the first match.
        if (pRange != nullptr && static_cast<WPARAM>(static_cast<UINT>(pRange->m_nNumber)) == wParam) {
            CRect rc;
            GetItemRect(i, &rc);
            InvalidateRect(&rc, TRUE);
            break;
        }
    }
    m_bChanged = TRUE;
    return 0;
}

// ---------------------------------------------------------------- the detail window

void CRangeListBox::ShowDetailPopup()
{
    if (m_pDetailPopup == nullptr) {
        // The window is made through a hook; as long as none is set, a double-click opens nothing.
        CSheetHostWnd* pPopup = CSheetHostWnd::s_pfnMake != nullptr ? CSheetHostWnd::s_pfnMake(this) : nullptr;
        if (pPopup == nullptr)
            return;
        if (!pPopup->Create(nullptr, CatalogueText(IDS_RANGELIST_DETAIL_CAPTION), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            CRect(0, 0, 0, 0), this, 0)) {
            delete pPopup;
            return;
        }
        pPopup->CenterWindow();
        // Kept only after creation succeeded, and reused by later double-clicks.
        m_pDetailPopup = pPopup;
    }
    if (!m_pDetailPopup->IsWindowVisible())
        m_pDetailPopup->ShowWindow(SW_SHOW);
    // Must follow the showing, since FillDetailPopup returns at once for a window that is not
    // visible.
    FillDetailPopup();
}

// Shows the selection in the detail window: one range as its own record, several as a summary.
// With none selected, the window is hidden unless its sheet is ready.
void CRangeListBox::FillDetailPopup()
{
    if (m_pDetailPopup == nullptr || m_pDetailPopup->GetSafeHwnd() == nullptr || !m_pDetailPopup->IsWindowVisible())
        return;
    // A failed count comes back negative and is taken as an empty selection; the vector is then
    // cut to the number of rows really delivered.
    std::vector<int> selected(static_cast<std::size_t>(std::max(0, GetSelCount())));
    if (!selected.empty())
        selected.resize(
            static_cast<std::size_t>(std::max(0, GetSelItems(static_cast<int>(selected.size()), selected.data()))));
    std::vector<CRangeItem*> ranges;
    // An error row gives null here and so drops out of the selection.
    for (int i : selected)
        if (CRangeItem* pRange = GetRange(i))
            ranges.push_back(pRange);
    if (ranges.size() == 1) {
        m_pDetailPopup->ShowRecord(ranges.front());
    } else if (ranges.size() > 1) {
        // Summed in 64 bits and cut to the field's size afterwards: two maxima of 3000000000 make
        // 6000000000, which is stored as 4294967295 instead of wrapping to a small number.
        std::uint64_t nMax = 0;
        std::int64_t nTotal = 0;
        std::int64_t nPart = 0;
        for (const CRangeItem* pRange : ranges) {
            nMax += pRange->m_nMax;
            nTotal += pRange->m_nTotal;
            nPart += pRange->m_nPart;
        }
        m_summary.m_nKind = kKindSummary;
        m_summary.m_nMax = ClampToUint(static_cast<std::int64_t>(std::min<std::uint64_t>(nMax, UINT32_MAX)));
        m_summary.m_nTotal = ClampToInt(nTotal);
        m_summary.m_nPart = ClampToInt(nPart);
        // Quantities are not added up; the summary takes that of the last selected range.
        m_summary.m_nQuantity = ranges.back()->m_nQuantity;
        // The summary is a member of the list, so the record the window is given outlives this
        // call.
        m_pDetailPopup->ShowRecord(&m_summary);
    } else if (!m_pDetailPopup->IsSheetReady()) {
        m_pDetailPopup->ShowWindow(SW_HIDE);
    }
}
