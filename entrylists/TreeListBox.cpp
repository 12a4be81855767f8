// The tree list box: rows grouped by their grouping texts, with check boxes and connectors.
#include <entrylists/TreeListBox.h>

#include <res/IdsBrowseLists.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CTreeListBox, CListBox)

BEGIN_MESSAGE_MAP(CTreeListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

int CommonPrefixLength(const CString& a, const CString& b)
{
    const int n = std::min(a.GetLength(), b.GetLength());
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

CTreeListBox::CTreeListBox()
{
    m_hArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    if (CWinApp* pApp = AfxGetApp())
        m_hLevelCursor = pApp->LoadCursor(IDC_LEVEL);
    if (m_hLevelCursor == nullptr)
        m_hLevelCursor = m_hArrowCursor;
}

CTreeListBox::~CTreeListBox()
{
    // the rows' records go with the window, through this class's DeleteItem
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CTreeListRow* CTreeListBox::GetRow(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    const DWORD_PTR data = GetItemData(nIndex);
    if (data == 0 || data == static_cast<DWORD_PTR>(LB_ERR))
        return nullptr;
    return reinterpret_cast<CTreeListRow*>(data);
}

CString CTreeListBox::GetRowName(int nIndex) const
{
    const CTreeListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? pRow->m_strName : CString();
}

CString CTreeListBox::GetRowText(int nIndex) const
{
    const CTreeListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? pRow->m_strGrouping : CString();
}

int* CTreeListBox::GetRowChecks(int nIndex) const
{
    CTreeListRow* pRow = GetRow(nIndex);
    return pRow != nullptr && !pRow->m_checks.empty() ? pRow->m_checks.data() : nullptr;
}

int CTreeListBox::InsertRow(const CString& strName, CString strGrouping, const int* pChecks, int nCount)
{
    auto* pRow = new CTreeListRow;
    pRow->m_strName = strName;
    pRow->m_strGrouping = strGrouping;
    if (pChecks != nullptr && nCount > 0)
        pRow->m_checks.assign(pChecks, pChecks + nCount);
    // after the row that shares the longest leading part (the later one on equal lengths)
    int nAfter = -1;
    int nBest = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const int n = CommonPrefixLength(GetRowText(i), strGrouping);
        if (n >= nBest) {
            nBest = n;
            nAfter = i;
        }
    }
    const int nIndex = InsertString(nAfter + 1, reinterpret_cast<LPCTSTR>(pRow));
    if (nIndex < 0)
        delete pRow;
    return nIndex;
}

void CTreeListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    delete reinterpret_cast<CTreeListRow*>(lpDeleteItemStruct->itemData);
}

// ---------------------------------------------------------------- drawing

void CTreeListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->itemData == 0 || lpDrawItemStruct->itemData == static_cast<DWORD_PTR>(LB_ERR) ||
        lpDrawItemStruct->itemID == static_cast<UINT>(-1))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CTreeListRow& row = *reinterpret_cast<const CTreeListRow*>(lpDrawItemStruct->itemData);
    const int nIndex = static_cast<int>(lpDrawItemStruct->itemID);
    const CRect rc(lpDrawItemStruct->rcItem);
    const int nChecks = static_cast<int>(row.m_checks.size());

    // the check boxes
    CBitmap ticked, unticked;
    ticked.LoadBitmap(IDB_TICKED);
    unticked.LoadBitmap(IDB_UNTICKED);
    CDC mem;
    if (mem.CreateCompatibleDC(pDC)) {
        CBitmap* pOld = nullptr;
        for (int i = 0; i < nChecks; ++i) {
            CBitmap& bitmap = row.m_checks[static_cast<std::size_t>(i)] != 0 ? ticked : unticked;
            if (bitmap.GetSafeHandle() == nullptr)
                continue;
            CBitmap* pPrev = mem.SelectObject(&bitmap);
            if (pOld == nullptr)
                pOld = pPrev;
            pDC->BitBlt(rc.left + kCheckWidth * i, rc.top, kCheckWidth, kCheckWidth, &mem, 0, 0, SRCCOPY);
        }
        if (pOld != nullptr)
            mem.SelectObject(pOld);
    }

    const int c = rc.left + kCheckWidth * nChecks;
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF crText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    CBrush brush(::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const CRect rcText(c, rc.top, rc.right, rc.bottom);
    pDC->FillRect(&rcText, &brush);
    pDC->FrameRect(&rcText, &brush);

    int x = c + kLevelWidth * row.m_strGrouping.GetLength();
    const CString strMarker = CatalogueText(IDS_TREELIST_OBJECT_MARKER);
    if (!strMarker.IsEmpty() && row.m_strName.Find(strMarker) >= 0) {
        const int nSep = row.m_strName.Find(CatalogueText(IDS_TREELIST_OBJECT_SEPARATOR));
        const CString strObject = nSep >= 0 ? row.m_strName.Left(nSep) : row.m_strName;
        const BOOL bKnown = g_session != nullptr && g_session->IsKnownObject(strObject);
        CWinApp* pApp = AfxGetApp();
        HICON hIcon = pApp != nullptr ? pApp->LoadIcon(bKnown ? IDI_KNOWN_OBJECT : IDI_OBJECT) : nullptr;
        CImageList images;
        if (hIcon != nullptr && images.Create(16, 16, ILC_MASK, 1, 1) && images.Add(hIcon) >= 0)
            images.Draw(pDC, 0, CPoint(x, rc.top), ILD_NORMAL);
        x += kIconWidth;
    }
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(crText);
    pDC->TextOut(x, rc.top, row.m_strName);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);

    // the connectors of the levels
    const CString strAbove = nIndex > 0 ? GetRowText(nIndex - 1) : CString();
    const CString strBelow = nIndex + 1 < GetCount() ? GetRowText(nIndex + 1) : CString();
    const BOOL bAbove = nIndex > 0;
    const BOOL bBelow = nIndex + 1 < GetCount();
    const int h = rc.Height();
    CPen pen(PS_SOLID, 1, crText);
    CPen* pOldPen = pDC->SelectObject(&pen);
    for (int j = 1; j < row.m_strGrouping.GetLength(); ++j) {
        if (bSelected && j != m_nMarkedLevel)
            continue;
        const int X = c + 4 + kLevelWidth * (j - 1);
        if (bAbove && CommonPrefixLength(strAbove, row.m_strGrouping) > j) {
            pDC->MoveTo(X, rc.top);
        } else {
            pDC->MoveTo(X + 4, rc.top + h / 4);
            pDC->LineTo(X, rc.top + h / 4);
        }
        pDC->LineTo(X, rc.top + h / 2);
        if (bBelow && CommonPrefixLength(strBelow, row.m_strGrouping) > j) {
            pDC->LineTo(X, rc.bottom);
        } else {
            pDC->LineTo(X, rc.top + 3 * h / 4);
            pDC->LineTo(X + 4, rc.top + 3 * h / 4);
        }
    }
    pDC->SelectObject(pOldPen);
}

// ---------------------------------------------------------------- the mouse

int CTreeListBox::RowAt(CPoint point) const
{
    const int nHeight = GetItemHeight(0);
    if (point.y < 0 || nHeight <= 0 || GetCount() == 0)
        return -1;
    const int nRow = GetTopIndex() + point.y / nHeight;
    return nRow < GetCount() ? nRow : -1;
}

void CTreeListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nRow = RowAt(point);
    if (CTreeListRow* pRow = GetRow(nRow)) {
        CRect rc;
        GetItemRect(nRow, &rc);
        const int nChecks = static_cast<int>(pRow->m_checks.size());
        for (int i = 0; i < nChecks; ++i) {
            if (point.x < rc.left + kCheckWidth * (i + 1)) {
                int& flag = pRow->m_checks[static_cast<std::size_t>(i)];
                flag = flag != 0 ? 0 : 1;
                pRow->m_nChanged = 1;
                CRect rcBox(rc.left + kCheckWidth * i, rc.top, rc.left + kCheckWidth * (i + 1), rc.bottom);
                InvalidateRect(&rcBox, TRUE);
                NMHDR hdr{};
                hdr.hwndFrom = GetSafeHwnd();
                hdr.idFrom = static_cast<UINT_PTR>(nRow);
                hdr.code = static_cast<UINT>(kNotifyCheck);
                if (CWnd* pParent = GetParent())
                    pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                                         reinterpret_cast<LPARAM>(&hdr));
                return;
            }
        }
        const int c = rc.left + kCheckWidth * nChecks;
        for (int j = 1; j < pRow->m_strGrouping.GetLength(); ++j) {
            if (point.x < c + kLevelWidth * j + 4) {
                const CString strGrouping = pRow->m_strGrouping;
                for (int i = 0; i < GetCount(); ++i)
                    SetSel(i, CommonPrefixLength(GetRowText(i), strGrouping) > j ? TRUE : FALSE);
                m_nMarkedLevel = j;
                if (CWnd* pParent = GetParent())
                    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(GetSafeHwnd()));
                Invalidate();
                return;
            }
        }
    }
    m_nMarkedLevel = -1;
    SetSel(-1, FALSE);
    CListBox::OnLButtonDown(nFlags, point);
    const std::vector<int> selected = Selection();
    if (selected.size() == 1) {
        const int n = selected.front();
        const CString strText = GetRowText(n);
        const BOOL bAboveBegins = n > 0 && GetRowText(n - 1).Left(strText.GetLength()) == strText;
        const BOOL bBelowBegins = n + 1 < GetCount() && GetRowText(n + 1).Left(strText.GetLength()) == strText;
        if (!bAboveBegins && !bBelowBegins)
            m_nMarkedLevel = strText.GetLength() - 1;
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTreeListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    const int nRow = RowAt(point);
    if (const CTreeListRow* pRow = GetRow(nRow)) {
        CRect rc;
        GetItemRect(nRow, &rc);
        const int c = rc.left + kCheckWidth * static_cast<int>(pRow->m_checks.size());
        if (point.x > c && point.x < c + kLevelWidth * pRow->m_strGrouping.GetLength() - 4) {
            ::SetCursor(m_hLevelCursor);
            return;
        }
    }
    ::SetCursor(m_hArrowCursor);
    CListBox::OnMouseMove(nFlags, point);
}

BOOL CTreeListBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // the list sets its cursor itself on every mouse move
    if (pWnd == this && nHitTest == HTCLIENT)
        return TRUE;
    return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------- moving groups

std::vector<int> CTreeListBox::Selection() const
{
    std::vector<int> selected;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0)
            selected.push_back(i);
    return selected;
}

void CTreeListBox::MoveRow(int nFrom, int nAt)
{
    const CTreeListRow* pFrom = GetRow(nFrom);
    if (pFrom == nullptr)
        return;
    auto* pCopy = new CTreeListRow(*pFrom);
    if (InsertString(nAt, reinterpret_cast<LPCTSTR>(pCopy)) < 0) {
        delete pCopy;
        return;
    }
    DeleteString(static_cast<UINT>(nFrom < nAt ? nFrom : nFrom + 1));
}

BOOL CTreeListBox::MoveSelectionUp()
{
    const std::vector<int> selected = Selection();
    if (selected.empty())
        return FALSE;
    const int nFirst = selected.front();
    const int nLast = selected.back();
    if (nFirst == 0) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const CString strFirst = GetRowText(nFirst);
    const int level = m_nMarkedLevel >= 0 ? m_nMarkedLevel : strFirst.GetLength();
    const CString strAbove = GetRowText(nFirst - 1);
    // the row above must belong to a neighbouring group: not to another branch, and not be the
    // head the marked group hangs from
    if (CommonPrefixLength(strAbove, strFirst) < level || (m_nMarkedLevel >= 0 && strAbove.GetLength() <= level)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const int k = strAbove.GetLength() > level ? level + 1 : level;
    const CString key = strAbove.Left(k);
    // the group above: the rows that begin with the key, up to the group's head
    int nGroupFirst = nFirst - 1;
    for (int i = nFirst - 1; i >= 0; --i) {
        const CString strText = GetRowText(i);
        if (CommonPrefixLength(strText, key) != k)
            break;
        nGroupFirst = i;
        if (strText.GetLength() <= k)
            break;
    }
    const int nGroupRows = nFirst - nGroupFirst;
    SetRedraw(FALSE);
    for (int n = 0; n < nGroupRows; ++n)
        MoveRow(nGroupFirst, nLast + 1);
    SetRedraw(TRUE);
    Invalidate();
    return TRUE;
}

BOOL CTreeListBox::MoveSelectionDown()
{
    const std::vector<int> selected = Selection();
    if (selected.empty())
        return FALSE;
    const int nFirst = selected.front();
    const int nLast = selected.back();
    if (nLast >= GetCount() - 1) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const CString strFirst = GetRowText(nFirst);
    const int level = m_nMarkedLevel >= 0 ? m_nMarkedLevel : strFirst.GetLength();
    const CString strBelow = GetRowText(nLast + 1);
    if (CommonPrefixLength(strBelow, strFirst) < level || (m_nMarkedLevel >= 0 && strBelow.GetLength() <= level)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const int k = strBelow.GetLength() > level ? level + 1 : level;
    const CString key = strBelow.Left(k);
    // the group below: its head and the rows under it that begin with the key
    int nGroupLast = nLast + 1;
    for (int i = nLast + 2; i < GetCount(); ++i) {
        const CString strText = GetRowText(i);
        if (CommonPrefixLength(strText, key) != k || strText.GetLength() <= k)
            break;
        nGroupLast = i;
    }
    SetRedraw(FALSE);
    for (int i = nLast + 1; i <= nGroupLast; ++i)
        MoveRow(i, nFirst + (i - nLast - 1));
    SetRedraw(TRUE);
    Invalidate();
    return TRUE;
}
