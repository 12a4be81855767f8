/*
 * Keeps a tree as a flat list box: no parent is stored, so a row's place, depth and group follow
 * from comparing its grouping text with the rows beside it. Each item's data points to a heap
 * CTreeListRow, which InsertRecord attaches, RowAt reads back and DeleteItem frees when the list
 * drops the item. A click sets m_nMarkedLevel, which ties input to the rest: the moves take it as
 * the number of leading characters a neighbour must share, and DrawItem uses it to pick the
 * connector of a selected row.
 */
#include <entrylists/TreeListBox.h>

#include <res/IdsObjectInfo.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CTreeListBox, CListBox)

BEGIN_MESSAGE_MAP(CTreeListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CTreeListBox::CTreeListBox()
{
    m_hArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    m_hLevelCursor = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_TREELIST_LEVEL));
    if (!m_hLevelCursor)
        m_hLevelCursor = m_hArrowCursor;
}
CTreeListBox::~CTreeListBox() = default;

// Counts equal leading characters, case included: "ABC" and "ABD" give 2. Rows belong to one group
// of level j when the result exceeds j.
int CTreeListBox::CommonPrefixLength(const CString& a, const CString& b)
{
    const int n = std::min(a.GetLength(), b.GetLength());
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Answers null for any index outside the list, so callers may pass a neighbour's index, such as -1
// above the first row, without a test of their own.
CTreeListRow* CTreeListBox::RowAt(int nIndex) const
{
    if (!GetSafeHwnd() || nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    void* p = GetItemDataPtr(nIndex);
    // GetItemDataPtr reports failure as LB_ERR, that is -1, which must not pass for a pointer.
    return p == reinterpret_cast<void*>(-1) ? nullptr : static_cast<CTreeListRow*>(p);
}

// Takes ownership of the record: a failed insertion deletes it here, so the caller must not touch
// it after a negative result.
int CTreeListBox::InsertRecord(int nAt, CTreeListRow* pRow)
{
    const int nIndex = InsertString(nAt, pRow->m_strName);
    if (nIndex < 0) {
        delete pRow;
        return nIndex;
    }
    SetItemDataPtr(nIndex, pRow);
    return nIndex;
}

int CTreeListBox::InsertRow(const CString& strName, CString strGroupingText, const int* pChecks, int nCount)
{
    auto* pRow = new CTreeListRow;
    pRow->m_strName = strName;
    pRow->m_strGrouping = strGroupingText;
    if (pChecks && nCount > 0)
        pRow->m_checks.assign(pChecks, pChecks + nCount);
    else
        pRow->m_checks.assign(static_cast<size_t>(std::max(nCount, 0)), 0);
    // after the row that shares the longest leading part; the later one on a tie
    int nBest = -1;
    // Starting at -1 lets a row that shares nothing win too, so an unrelated text goes to the end
    // and an empty list gives index 0. With "AA", "AB", "B" present, a new "AB" scores 1, 2, 0 and
    // lands at index 2.
    int nBestLength = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (CTreeListRow* pOther = RowAt(i)) {
            const int n = CommonPrefixLength(pOther->m_strGrouping, strGroupingText);
            if (n >= nBestLength) {
                nBestLength = n;
                nBest = i;
            }
        }
    return InsertRecord(nBest + 1, pRow);
}

CString CTreeListBox::GetRowName(int nIndex) const
{
    CTreeListRow* pRow = RowAt(nIndex);
    return pRow ? pRow->m_strName : CString();
}

CString CTreeListBox::GetRowText(int nIndex) const
{
    CTreeListRow* pRow = RowAt(nIndex);
    return pRow ? pRow->m_strGrouping : CString();
}

// Points into the record itself, so a write changes the row without a repaint. The pointer dies
// with the record, and a move replaces the records of the rows it shifts. A row without boxes also
// gives null.
int* CTreeListBox::GetRowChecks(int nIndex) const
{
    CTreeListRow* pRow = RowAt(nIndex);
    return pRow && !pRow->m_checks.empty() ? pRow->m_checks.data() : nullptr;
}

int CTreeListBox::GetRowCheckCount(int nIndex) const
{
    CTreeListRow* pRow = RowAt(nIndex);
    return pRow ? static_cast<int>(pRow->m_checks.size()) : 0;
}

// GetSel is negative on error, hence the test for more than 0. The ascending order lets the moves
// take front and back as the ends of the selection.
std::vector<int> CTreeListBox::Selection() const
{
    std::vector<int> rows;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0)
            rows.push_back(i);
    return rows;
}

// Carries the group above to below the selection, so the selected rows keep their records. With
// "AAA", "AAB" and a selected "AB" marked at level 1, the key is "AA", nTop 0 and nGroup 2; the
// two rows return at 1 and 2, and "AB" ends at 0.
BOOL CTreeListBox::MoveSelectionUp()
{
    const std::vector<int> sel = Selection();
    if (sel.empty())
        return FALSE;
    const int nFirst = sel.front();
    const int nLast = sel.back();
    if (nFirst == 0) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const CString strFirst = GetRowText(nFirst);
    const int nLevel = m_nMarkedLevel >= 0 ? m_nMarkedLevel : strFirst.GetLength();
    const CString strAbove = GetRowText(nFirst - 1);
    if (CommonPrefixLength(strAbove, strFirst) < nLevel) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A deeper neighbour belongs to a subgroup of this level, and one more character in the key
    // takes in that whole subgroup. Otherwise the neighbour moves alone.
    const int k = strAbove.GetLength() > nLevel ? nLevel + 1 : nLevel;
    const CString strKey = strAbove.Left(k);
    // the group above: the rows of the key, up to a row of the selection's own level
    int nTop = nFirst - 1;
    while (true) {
        if (GetRowText(nTop).GetLength() <= nLevel || nTop == 0)
            break;
        if (CommonPrefixLength(GetRowText(nTop - 1), strKey) != k)
            break;
        --nTop;
    }
    const int nGroup = nFirst - nTop;
    std::vector<CTreeListRow*> moved;
    // Copies are needed because DeleteString leads to DeleteItem, which frees the originals. They
    // carry the check flags and m_bChanged along.
    for (int i = nTop; i < nFirst; ++i)
        moved.push_back(new CTreeListRow(*RowAt(i)));
    for (int i = nFirst - 1; i >= nTop; --i)
        DeleteString(static_cast<UINT>(i));
    // The deletion has slid the selection up by nGroup, so this is the index just below its last
    // row.
    const int nAfter = nLast - nGroup + 1;
    for (size_t i = 0; i < moved.size(); ++i)
        InsertRecord(nAfter + static_cast<int>(i), moved[i]);
    SetSel(-1, FALSE);
    for (int i = nTop; i < nTop + static_cast<int>(sel.size()); ++i)
        SetSel(i, TRUE);
    Invalidate();
    return TRUE;
}

// Mirrors MoveSelectionUp by carrying the group below to above the selection. The rows removed lie
// under the selection, so nFirst needs no correction before the copies go in there. With a
// selected "AB" marked at level 1 over "ACA", "ACB", "B", the key "AC" stops nBottom at 2 and "AB"
// ends at index 2.
BOOL CTreeListBox::MoveSelectionDown()
{
    const std::vector<int> sel = Selection();
    if (sel.empty())
        return FALSE;
    const int nFirst = sel.front();
    const int nLast = sel.back();
    if (nLast >= GetCount() - 1) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const CString strLastText = GetRowText(nLast);
    const int nLevel = m_nMarkedLevel >= 0 ? m_nMarkedLevel : strLastText.GetLength();
    const CString strBelow = GetRowText(nLast + 1);
    if (CommonPrefixLength(strBelow, strLastText) < nLevel) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const int k = strBelow.GetLength() > nLevel ? nLevel + 1 : nLevel;
    const CString strKey = strBelow.Left(k);
    int nBottom = nLast + 1;
    while (true) {
        if (GetRowText(nBottom).GetLength() <= nLevel || nBottom >= GetCount() - 1)
            break;
        if (CommonPrefixLength(GetRowText(nBottom + 1), strKey) != k)
            break;
        ++nBottom;
    }
    std::vector<CTreeListRow*> moved;
    for (int i = nLast + 1; i <= nBottom; ++i)
        moved.push_back(new CTreeListRow(*RowAt(i)));
    for (int i = nBottom; i > nLast; --i)
        DeleteString(static_cast<UINT>(i));
    for (size_t i = 0; i < moved.size(); ++i)
        InsertRecord(nFirst + static_cast<int>(i), moved[i]);
    SetSel(-1, FALSE);
    const int nNewFirst = nFirst + static_cast<int>(moved.size());
    for (int i = nNewFirst; i < nNewFirst + static_cast<int>(sel.size()); ++i)
        SetSel(i, TRUE);
    Invalidate();
    return TRUE;
}

void CTreeListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    lpMIS->itemHeight = kRowHeight;
}

// Runs for DeleteString as well as when the list is emptied or destroyed, and frees the record
// attached by InsertRecord.
void CTreeListBox::DeleteItem(LPDELETEITEMSTRUCT lpDIS)
{
    CListBox::DeleteItem(lpDIS);
    delete reinterpret_cast<CTreeListRow*>(lpDIS->itemData);
}

void CTreeListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const int nIndex = static_cast<int>(lpDIS->itemID);
    // For an empty list Windows may pass item -1, for which RowAt answers null.
    CTreeListRow* pRow = RowAt(nIndex);
    if (!pRow)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect rc(lpDIS->rcItem);
    const int nCount = static_cast<int>(pRow->m_checks.size());
    // the check boxes
    for (int i = 0; i < nCount; ++i) {
        const CRect box(rc.left + kCheckWidth * i, rc.top, rc.left + kCheckWidth * (i + 1), rc.top + kCheckWidth);
        pDC->FillSolidRect(&box, ::GetSysColor(COLOR_WINDOW));
        CRect inner(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
        CBrush frame(::GetSysColor(COLOR_WINDOWTEXT));
        pDC->FrameRect(&inner, &frame);
        if (pRow->m_checks[static_cast<size_t>(i)]) {
            CPen pen(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWTEXT));
            CPen* pOld = pDC->SelectObject(&pen);
            pDC->MoveTo(inner.left + 2, inner.top + 5);
            pDC->LineTo(inner.left + 5, inner.bottom - 3);
            pDC->LineTo(inner.right - 2, inner.top + 2);
            pDC->SelectObject(pOld);
        }
    }
    const int c = rc.left + kCheckWidth * nCount;
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const COLORREF crBack = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF crText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const CRect text(c, rc.top, rc.right, rc.bottom);
    pDC->FillSolidRect(&text, crBack);
    const int nDepth = pRow->m_strGrouping.GetLength();
    const int x = c + kLevelWidth * nDepth;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(crText);
    pDC->TextOut(x, rc.top, pRow->m_strName);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    // the connectors of the levels
    CPen pen(PS_SOLID, 1, crText);
    CPen* pOld = pDC->SelectObject(&pen);
    const int h = rc.Height();
    const CString strAbove = GetRowText(nIndex - 1);
    const CString strBelow = GetRowText(nIndex + 1);
    const BOOL bAbove = RowAt(nIndex - 1) != nullptr;
    const BOOL bBelow = RowAt(nIndex + 1) != nullptr;
    for (int j = 1; j < nDepth; ++j) {
        if (bSelected && j != m_nMarkedLevel)
            continue;
        const int X = c + 4 + kLevelWidth * (j - 1);
        // The line runs on to a neighbour sharing more than j characters and otherwise ends in a
        // hook. For "AA", "AA", "AB" at j = 1 and height 16, the first row hooks at 4 and runs to
        // the bottom, while the second starts at the top and hooks at 12.
        if (bAbove && CommonPrefixLength(strAbove, pRow->m_strGrouping) > j) {
            pDC->MoveTo(X, rc.top);
        } else {
            pDC->MoveTo(X + 4, rc.top + h / 4);
            pDC->LineTo(X, rc.top + h / 4);
        }
        pDC->LineTo(X, rc.top + h / 2);
        if (bBelow && CommonPrefixLength(strBelow, pRow->m_strGrouping) > j) {
            pDC->LineTo(X, rc.bottom);
        } else {
            pDC->LineTo(X, rc.top + 3 * h / 4);
            pDC->LineTo(X + 4, rc.top + 3 * h / 4);
        }
    }
    pDC->SelectObject(pOld);
}

void CTreeListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const int nHeight = std::max(GetItemHeight(0), 1);
    const int nIndex = GetTopIndex() + point.y / nHeight;
    // A small negative y would divide to 0 and name the top row, hence the test.
    if (CTreeListRow* pRow = point.y >= 0 ? RowAt(nIndex) : nullptr) {
        const int nCount = static_cast<int>(pRow->m_checks.size());
        // A hit on a box returns before the base class sees the click, so the selection stays as
        // it was.
        for (int i = 0; i < nCount; ++i)
            if (point.x < client.left + kCheckWidth * (i + 1)) {
                int& flag = pRow->m_checks[static_cast<size_t>(i)];
                flag = flag ? 0 : 1;
                pRow->m_bChanged = 1;
                CRect item;
                GetItemRect(nIndex, &item);
                CRect cell(item.left + kCheckWidth * i, item.top, item.left + kCheckWidth * (i + 1), item.bottom);
                InvalidateRect(&cell);
                NMHDR hdr{};
                hdr.hwndFrom = GetSafeHwnd();
                hdr.idFrom = static_cast<UINT_PTR>(nIndex);
                hdr.code = static_cast<UINT>(kCheckChanged);
                if (CWnd* pParent = GetParent())
                    pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                                         reinterpret_cast<LPARAM>(&hdr));
                return;
            }
        const int c = client.left + kCheckWidth * nCount;
        const int nDepth = pRow->m_strGrouping.GetLength();
        // In a row "ABC" a click at c + 6 is past the limit of level 0 (c + 4) but inside that of
        // level 1 (c + 12), so every row starting with "AB" is selected.
        for (int j = 0; j < nDepth; ++j)
            if (point.x < c + kLevelWidth * j + 4) {
                const CString strRow = pRow->m_strGrouping;
                for (int i = 0; i < GetCount(); ++i)
                    SetSel(i, CommonPrefixLength(GetRowText(i), strRow) > j);
                m_nMarkedLevel = j;
                // SetSel raises no LBN_SELCHANGE, so the parent is told by hand, after the mark
                // and the selection are in place.
                if (CWnd* pParent = GetParent())
                    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(GetSafeHwnd()));
                Invalidate();
                return;
            }
    }
    m_nMarkedLevel = -1;
    SetSel(-1, FALSE);
    CListBox::OnLButtonDown(nFlags, point);
    const std::vector<int> sel = Selection();
    if (sel.size() == 1) {
        const int n = sel.front();
        const CString strRow = GetRowText(n);
        const BOOL bAboveShares = RowAt(n - 1) && GetRowText(n - 1).Left(strRow.GetLength()) == strRow;
        const BOOL bBelowShares = RowAt(n + 1) && GetRowText(n + 1).Left(strRow.GetLength()) == strRow;
        // Without a mark the moves demand the row's full text from a neighbour. "AB" beside "AA"
        // shares only 1 character, so the mark is set to 1 and the row can still pass it.
        if (!bAboveShares && !bBelowShares)
            m_nMarkedLevel = strRow.GetLength() - 1;
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HCURSOR CTreeListBox::CursorAt(CPoint point) const
{
    if (point.y < 0)
        return m_hArrowCursor;
    const int nHeight = std::max(GetItemHeight(0), 1);
    CTreeListRow* pRow = RowAt(GetTopIndex() + point.y / nHeight);
    if (!pRow)
        return m_hArrowCursor;
    CRect client;
    GetClientRect(&client);
    const int c = client.left + kCheckWidth * static_cast<int>(pRow->m_checks.size());
    // Matches the click limit of the deepest level: depth 3 gives c + 20. Depth 0 leaves the range
    // empty.
    const int nEnd = c + kLevelWidth * pRow->m_strGrouping.GetLength() - 4;
    return point.x > c && point.x < nEnd ? m_hLevelCursor : m_hArrowCursor;
}

void CTreeListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    // the list sets the cursor itself
    ::SetClassLongPtr(GetSafeHwnd(), GCL_HCURSOR, 0);
    HCURSOR hCursor = CursorAt(point);
    ::SetCursor(hCursor);
    // Over the connectors the base class is skipped. When the level cursor failed to load, both
    // handles are the arrow and the move is passed on as usual.
    if (hCursor == m_hLevelCursor && hCursor != m_hArrowCursor)
        return;
    CListBox::OnMouseMove(nFlags, point);
}
