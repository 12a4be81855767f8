/*
 * Shows a stored tree as flat, indented rows and turns mouse work and commands into changes in the
 * store. The list keeps no links between rows: Fill walks the nodes, and ConnectorRects asks the
 * store for parents and last children at each draw. A command takes the selected rows, collects
 * their ids in the store's batch where it needs one, makes the change and, on success, calls
 * Refill. Refill frees the row items, so a CRowItem pointer must not be used after it.
 */
#include <schema/HierarchyListBox.h>

#include <engine/Engine.h>
#include <entrylists/AppServices.h>
#include <res/IdsSchema.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CHierarchyListBox, CListBox)

BEGIN_MESSAGE_MAP(CHierarchyListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

const char16_t* const CHierarchyListBox::kWordGroup = u"group";
const char16_t* const CHierarchyListBox::kWordValue = u"value";
const char16_t* const CHierarchyListBox::kGroupAll = u"all";
const char16_t* const CHierarchyListBox::kGroupAny = u"any";
const char16_t* const CHierarchyListBox::kGroupNone = u"none";
const char16_t* const CHierarchyListBox::kWordDelete = u"delete";

namespace {

// The condition a row without a name stands for, as the page reads it back.
CString ConditionText(const CString& strItem, int nId)
{
    StoreDictionary dict(strItem);
    CStringList path;
    CString strField, strOperator, strValue;
    if (!dict.TestDefinitionByParts(nId, path, strField, strOperator, strValue))
        return CString();
    CString strPath;
    for (POSITION pos = path.GetHeadPosition(); pos;) {
        if (!strPath.IsEmpty())
            strPath += u'.';
        strPath += path.GetNext(pos);
    }
    // the stored operator forms of plain members carry the value mode before a colon
    CString strShown = strOperator;
    // The stored form is one letter, a colon and the operator. "p:=" is shown as "like", other
    // "p:" forms as "not like", and with another letter "x:<" is shown as "<". A bare "p:" has
    // length 2 and stays as it is.
    if (strShown.GetLength() > 2 && strShown[1] == u':') {
        const TCHAR mode = strShown[0];
        strShown = strShown.Mid(2);
        if (mode == u'p')
            strShown = strShown == u"=" ? CString(u"like") : CString(u"not like");
    }
    return strPath + u' ' + strShown + u' ' + strValue;
}

} // namespace

// ---- the row item

CHierarchyListBox::CRowItem::CRowItem(int id, int level, const CString& name, const CString& strTypeWord)
    : nId(id), nLevel(level), strName(name)
{
    // A type word other than group and value makes a condition. A group whose name is none of the
    // three known ones keeps nBitmap at 0, so DrawItem leaves the place of its picture blank.
    if (strTypeWord == kWordGroup) {
        nKind = kKindGroup;
        if (name == kGroupAll)
            nBitmap = IDB_FOLDER_ALL;
        else if (name == kGroupAny)
            nBitmap = IDB_FOLDER_ANY;
        else if (name == kGroupNone)
            nBitmap = IDB_FOLDER_NONE;
    } else if (strTypeWord == kWordValue) {
        nKind = kKindValue;
        nBitmap = IDB_FOLDER_VALUE;
    } else {
        nKind = kKindCondition;
        nBitmap = IDB_FOLDER_CONDITION;
    }
    if (nBitmap)
        bitmap.LoadBitmap(nBitmap);
}

CHierarchyListBox::CRowItem::~CRowItem() = default;

// ---- the list

CHierarchyListBox::CHierarchyListBox() : m_strDictionary(u"~scratch") {}

CHierarchyListBox::~CHierarchyListBox() = default;

void CHierarchyListBox::SetSource(const CString& strDictionary, CWnd* pCaptionWnd)
{
    m_strDictionary = strDictionary;
    m_pCaptionWnd = pCaptionWnd;
    Fill();
}

// Appends to the rows already there, which is why Refill empties the list first.
void CHierarchyListBox::Fill()
{
    try {
        StoreDictionary dict(m_strDictionary);
        int nId = kNotSet, nLevel = kNotSet;
        while (dict.NextFolderNode(nId, nLevel)) {
            StoreDictionary node(m_strDictionary);
            CString strType, strName;
            if (!node.GetFolderNode(nId, strType, strName))
                continue;
            auto* pItem = new CRowItem(nId, nLevel, strName, strType);
            if (pItem->nKind == kKindCondition && strName.IsEmpty())
                pItem->strName = ConditionText(m_strDictionary, nId);
            const int nRow = AddString(u"");
            if (nRow < 0) {
                delete pItem;
                break;
            }
            // From here on the item belongs to its row and DeleteItem frees it.
            SetItemDataPtr(nRow, pItem);
        }
        CString strCaption;
        dict.GetFolderCaption(strCaption);
        dict.Finish();
        if (m_pCaptionWnd && ::IsWindow(m_pCaptionWnd->GetSafeHwnd()))
            m_pCaptionWnd->SetWindowText(strCaption);
    } catch (StoreException* e) {
        // a tree that cannot be read shows the rows read so far
        e->Delete();
    }
}

// ResetContent leads to DeleteItem for each row. DrawItem can only raise the extent, so it is set
// back to 0 here; otherwise a long row that is gone would keep the scroll range wide. The old
// selection is lost, so the parent is told.
void CHierarchyListBox::Refill()
{
    ResetContent();
    m_nMaxExtent = 0;
    SetHorizontalExtent(0);
    Fill();
    NotifySelChange();
}

// Unlike SelectRow, this does not tell the parent. An unknown id leaves nothing selected and the
// anchor unchanged.
void CHierarchyListBox::SelectById(int nId)
{
    SetSel(-1, FALSE);
    for (int i = 0; i < GetCount(); ++i) {
        if (const CRowItem* pItem = RowAt(i); pItem && pItem->nId == nId) {
            SetSel(i, TRUE);
            SetCaretIndex(i);
            m_nAnchor = i;
            return;
        }
    }
}

CHierarchyListBox::CRowItem* CHierarchyListBox::RowAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    void* p = GetItemDataPtr(nIndex);
    return p == reinterpret_cast<void*>(-1) ? nullptr : static_cast<CRowItem*>(p);
}

std::vector<CHierarchyListBox::CRowItem*> CHierarchyListBox::SelectedRows() const
{
    std::vector<CRowItem*> out;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0)
            if (CRowItem* pItem = RowAt(i))
                out.push_back(pItem);
    return out;
}

// nKind and path are overwritten as soon as exactly one row is selected, even if the answer is
// then 0, so 0 does not mean that the arguments are untouched.
int CHierarchyListBox::GetSelectedCondition(int& nKind, CStringList& path, CString& strField, CString& strOperator,
                                            CString& strValue)
{
    const std::vector<CRowItem*> rows = SelectedRows();
    if (rows.size() != 1)
        return 0;
    nKind = rows[0]->nKind;
    path.RemoveAll();
    path.AddTail(u"");
    try {
        StoreDictionary dict(m_strDictionary);
        const BOOL bCondition = dict.TestDefinitionByParts(rows[0]->nId, path, strField, strOperator, strValue);
        dict.Finish();
        return bCondition ? rows[0]->nId : 0;
    } catch (StoreException* e) {
        e->Delete();
        return 0;
    }
}

// Each row is added through its own StoreDictionary, and the batch is then used by a later object
// on the same dictionary, so the call that uses it must follow. Exceptions pass to the callers,
// which hold the try blocks.
BOOL CHierarchyListBox::AddSelectionToBatch()
{
    const std::vector<CRowItem*> rows = SelectedRows();
    if (rows.empty())
        return FALSE;
    for (const CRowItem* pItem : rows) {
        StoreDictionary dict(m_strDictionary);
        dict.AddItemToBatch(pItem->nId);
        dict.Finish();
    }
    return TRUE;
}

BOOL CHierarchyListBox::SelectionHasType(const CString& strWord)
{
    try {
        if (!AddSelectionToBatch())
            return FALSE;
        StoreDictionary dict(m_strDictionary);
        // the test empties the batch and changes nothing
        return dict.GetDefinitionByName(strWord);
    } catch (StoreException* e) {
        e->Delete();
        return FALSE;
    }
}

// A single row is changed directly with strSingle unless bSingleToo is set; otherwise the rows go
// through the batch with strSeveral. CommandAll takes the first way for one row and the second for
// three, while CommandDelete uses the batch even for one. An empty selection answers FALSE without
// a store call.
BOOL CHierarchyListBox::Batch(const CString& strSingle, const CString& strSeveral, BOOL bSingleToo)
{
    const std::vector<CRowItem*> rows = SelectedRows();
    BOOL bDone = FALSE;
    try {
        if (rows.size() == 1 && !bSingleToo) {
            StoreDictionary dict(m_strDictionary);
            CString strType, strName;
            if (dict.GetFolderNode(rows[0]->nId, strType, strName))
                bDone = dict.FillDefinitionByPairB(rows[0]->nId, strSingle);
        } else if (!rows.empty()) {
            AddSelectionToBatch();
            StoreDictionary dict(m_strDictionary);
            bDone = dict.GetDefinitionByNameA(strSeveral);
        }
    } catch (StoreException* e) {
        e->Delete();
        bDone = FALSE;
    }
    // Refill comes last because it frees the items that rows points to.
    if (bDone)
        Refill();
    return bDone;
}

BOOL CHierarchyListBox::CommandAll()
{
    return Batch(kGroupAll, kGroupAll, FALSE);
}

BOOL CHierarchyListBox::CommandAny()
{
    return Batch(kGroupAny, kGroupAny, FALSE);
}

BOOL CHierarchyListBox::CommandDelete()
{
    return Batch(kWordDelete, kWordDelete, TRUE);
}

BOOL CHierarchyListBox::CommandNot()
{
    const std::vector<CRowItem*> rows = SelectedRows();
    if (rows.size() != 1)
        return FALSE;
    BOOL bDone = FALSE;
    try {
        StoreDictionary dict(m_strDictionary);
        // The call is used here for the change itself, not as a test: TRUE means that the rows
        // must be read again.
        bDone = dict.TestDefinitionByName(rows[0]->nId);
    } catch (StoreException* e) {
        e->Delete();
    }
    if (bDone)
        Refill();
    return bDone;
}

// A selected row is refused as the target, so the selection is never moved onto one of its own
// rows. The batch must be filled before MoveItemsTo, which receives only the target's id.
BOOL CHierarchyListBox::MoveSelectedTo(int nTargetRow)
{
    const CRowItem* pTarget = RowAt(nTargetRow);
    if (!pTarget || GetSel(nTargetRow) > 0)
        return FALSE;
    BOOL bDone = FALSE;
    try {
        if (AddSelectionToBatch()) {
            StoreDictionary dict(m_strDictionary);
            bDone = dict.MoveItemsTo(pTarget->nId);
        }
    } catch (StoreException* e) {
        e->Delete();
    }
    if (bDone)
        Refill();
    return bDone;
}

// ---- drawing

std::vector<CRect> CHierarchyListBox::ConnectorRects(const CRowItem& item, int nRowHeight) const
{
    std::vector<CRect> out;
    if (item.nLevel <= 0)
        return out;
    try {
        StoreDictionary dict(m_strDictionary);
        // the ancestors that have siblings below them carry a line over the whole row
        int nDepth = item.nLevel;
        int nNode = item.nId;
        // For a row at level 3 the walk first reaches the parent at depth 2 and, if that is not a
        // last child, adds a line at x 24 (15 * 1 + 9); the next parent, at depth 1, may add one
        // at x 9. Depth 0 has no connector column and ends the walk. The 256 steps bound it
        // whatever the item's level.
        for (int nSteps = 0; nSteps < 256; ++nSteps) {
            int nParent = kNotSet;
            if (!dict.GetParentNode(nNode, nParent))
                break;
            --nDepth;
            if (nDepth <= 0)
                break;
            if (!dict.IsLastChild(nParent)) {
                const int x = kIndent * (nDepth - 1) + 9;
                out.emplace_back(x, 0, x + 1, nRowHeight);
            }
            nNode = nParent;
        }
        const int x = kIndent * (item.nLevel - 1) + 9;
        const int yJoin = nRowHeight - 8;
        if (dict.IsLastChild(item.nId))
            out.emplace_back(x, 0, x + 1, yJoin);
        else
            out.emplace_back(x, 0, x + 1, nRowHeight);
        out.emplace_back(x, yJoin, x + 6, yJoin + 1);
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    return out;
}

void CHierarchyListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const auto* pItem = reinterpret_cast<const CRowItem*>(lpDrawItemStruct->itemData);
    if (pItem == nullptr || lpDrawItemStruct->itemID == static_cast<UINT>(-1))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rcItem(lpDrawItemStruct->rcItem);
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const UINT action = lpDrawItemStruct->itemAction;
    // At level 2 with a left edge of 0, the picture starts at 32 and the text area at 51.
    const int nBitmapLeft = rcItem.left + kIndent * pItem->nLevel + 2;
    const int nTextLeft = nBitmapLeft + 19;
    const int nMiddle = rcItem.top + rcItem.Height() / 2;

    // the row's background, then the connectors
    pDC->FillSolidRect(rcItem, ::GetSysColor(COLOR_WINDOW));
    const COLORREF crLines = ::GetSysColor(COLOR_WINDOWTEXT);
    for (CRect rc : ConnectorRects(*pItem, rcItem.Height())) {
        rc.OffsetRect(rcItem.left, rcItem.top);
        pDC->FillSolidRect(rc, crLines);
    }
    if (pItem->nBitmap) {
        CDC memDC;
        if (memDC.CreateCompatibleDC(pDC)) {
            CBitmap* pOld = memDC.SelectObject(const_cast<CBitmap*>(&pItem->bitmap));
            pDC->BitBlt(nBitmapLeft, nMiddle - 7, kBitmapSize, kBitmapSize, &memDC, 0, 0, SRCCOPY);
            memDC.SelectObject(pOld);
        }
    }

    // A group shows its picture alone. When it is selected, its empty text still gets a highlight
    // 8 pixels wide from the max below.
    const CString strText = pItem->nKind == kKindGroup ? CString() : pItem->strName;
    CFont* pOldFont = nullptr;
    if (CAppServices* pApp = CAppServices::Get())
        pOldFont = pDC->SelectObject(pApp->GetListFont());
    const COLORREF crText = pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF crBack = pDC->SetBkColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CRect rcText(nTextLeft, rcItem.top, rcItem.right, rcItem.bottom);
    // Measured after the list font is selected, or the highlight and the scroll extent would fit
    // another font.
    const CSize size = pDC->GetTextExtent(strText);
    if (bSelected)
        rcText.right = std::max<LONG>(rcText.left + size.cx + 2, rcText.left + 8);
    pDC->ExtTextOut(nTextLeft + 1, nMiddle - 8, ETO_CLIPPED | ETO_OPAQUE, rcText, strText, nullptr);
    pDC->SetBkColor(crBack);
    pDC->SetTextColor(crText);
    if (pOldFont)
        pDC->SelectObject(pOldFont);

    // Counted from the row's left edge, so that horizontal scrolling does not change it. A text
    // area at 51 and a text 100 wide give 155.
    const int nRight = (nTextLeft - rcItem.left) + size.cx + 4;
    if (nRight > m_nMaxExtent) {
        m_nMaxExtent = nRight;
        SetHorizontalExtent(m_nMaxExtent);
    }
    if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0 && (action & ODA_SELECT) == 0)
        pDC->DrawFocusRect(rcItem);
}

void CHierarchyListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kRowHeight;
}

void CHierarchyListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    delete reinterpret_cast<CRowItem*>(lpDeleteItemStruct->itemData);
    lpDeleteItemStruct->itemData = 0;
}

// ---- selection and drag-and-drop

int CHierarchyListBox::RowFromPoint(CPoint point) const
{
    const int nTop = GetTopIndex();
    // A negative y can arrive while the mouse is captured. It is refused here because -5 / 16 is 0
    // in C++ and would name the top row.
    if (nTop < 0 || GetCount() <= 0 || point.y < 0)
        return -1;
    const int nHeight = std::max(1, GetItemHeight(0));
    // With top row 4 and height 16, y 35 gives row 4 + 2 = 6.
    const int nRow = nTop + point.y / nHeight;
    return nRow < GetCount() ? nRow : -1;
}

// Selecting through calls such as SetSel sends no LBN_SELCHANGE, so the list sends the parent the
// message itself.
void CHierarchyListBox::NotifySelChange()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CHierarchyListBox::SelectRow(int nRow, UINT nFlags)
{
    const DWORD dwStyle = GetStyle();
    if ((dwStyle & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0) {
        // Ctrl is tested before Shift and toggles one row without moving the anchor.
        if ((nFlags & MK_CONTROL) != 0) {
            SetSel(nRow, GetSel(nRow) > 0 ? FALSE : TRUE);
        } else if ((nFlags & MK_SHIFT) != 0) {
            SetSel(-1, FALSE);
            // The anchor may lie on either side: anchor 5 and row 2 select 2 to 5. It stays at 5,
            // so the next Shift click counts from the same row.
            const int nFrom = std::min(m_nAnchor, nRow), nTo = std::max(m_nAnchor, nRow);
            SelItemRange(TRUE, nFrom, nTo);
        } else {
            SetSel(-1, FALSE);
            SetSel(nRow, TRUE);
            m_nAnchor = nRow;
        }
        SetCaretIndex(nRow);
    } else {
        SetCurSel(nRow);
    }
    NotifySelChange();
}

// The base handler is not called, since it would change the selection at the press. A press on a
// selected row leaves the selection whole, so that several rows can be dragged together;
// OnLButtonUp carries out the click if no drag followed.
void CHierarchyListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    const int nRow = RowFromPoint(point);
    if (nRow < 0)
        return;
    m_ptDown = point;
    SetCapture();
    if (GetSel(nRow) > 0) {
        m_bClickPending = TRUE;
        return;
    }
    SelectRow(nRow, nFlags);
}

void CHierarchyListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    if ((nFlags & MK_LBUTTON) != 0 && !m_bDragging && GetCapture() == this) {
        // More than 3 pixels on either axis starts the drag: 3 across and 3 down is still a click,
        // 4 across is not. The pointer is then confined to the list's window until EndDrag.
        if (std::abs(point.x - m_ptDown.x) > kDragSlop || std::abs(point.y - m_ptDown.y) > kDragSlop) {
            CRect rcWindow;
            GetWindowRect(&rcWindow);
            ::ClipCursor(&rcWindow);
            m_bDragging = TRUE;
            m_hOldCursor = ::SetCursor(AfxGetApp() ? AfxGetApp()->LoadCursor(IDC_FOLDER_DRAG) : nullptr);
        }
        return;
    }
    CListBox::OnMouseMove(nFlags, point);
}

// One drag can reach this twice, from OnCaptureChanged and from OnLButtonUp; the flag makes the
// second call do nothing.
void CHierarchyListBox::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    ::ClipCursor(nullptr);
    ::SetCursor(m_hOldCursor);
    m_hOldCursor = nullptr;
}

void CHierarchyListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Copied first, because ReleaseCapture sends WM_CAPTURECHANGED at once and OnCaptureChanged
    // then clears m_bDragging through EndDrag.
    const BOOL bWasDragging = m_bDragging;
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (bWasDragging) {
        EndDrag();
        const int nRow = RowFromPoint(point);
        CRect rcClient;
        GetClientRect(&rcClient);
        // RowFromPoint checks neither x nor the lower edge, so the drop point is also tested
        // against the client area.
        if (nRow >= 0 && rcClient.PtInRect(point) && GetSel(nRow) <= 0)
            MoveSelectedTo(nRow);
        m_bClickPending = FALSE;
        return;
    }
    if (m_bClickPending) {
        m_bClickPending = FALSE;
        const int nRow = RowFromPoint(point);
        if (nRow >= 0)
            SelectRow(nRow, nFlags);
    }
}

// pWnd is the window that gains the capture. When another window takes it during a drag, the drag
// ends and nothing is moved.
void CHierarchyListBox::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this)
        EndDrag();
    CListBox::OnCaptureChanged(pWnd);
}
