/*
 * Lets the user edit one grid cell in a control laid over it and writes the result back into the
 * cell. PlaceEditor works out the rectangle and makes the cell the grid's current one, the opening
 * function creates and fills the control there, and RunLoop then pumps messages until the edit is
 * over. The controls report a lost focus through posted messages, which RunLoop picks out of the
 * queue. On a commit the cell is written first, then the click that ended the edit is delivered.
 */
#include <entrylists/GridCellEditors.h>

#include <entrylists/AppServices.h>
#include <res/IdsEntrySheet.h>
#include <res/Text.h>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CCellEdit, CEdit)
BEGIN_MESSAGE_MAP(CCellEdit, CEdit)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CCellEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // Posted rather than sent: a sent message would go straight to the window procedure, and
    // RunLoop, which looks at what GetMessage returns, would not see the 27 that means cancel.
    PostMessage(WM_CHAR, 27, 0);
}

IMPLEMENT_DYNAMIC(CCellCombo, CComboBox)
BEGIN_MESSAGE_MAP(CCellCombo, CComboBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CCellCombo::OnKillFocus(CWnd* pNewWnd)
{
    CComboBox::OnKillFocus(pNewWnd);
    PostMessage(CGridCellEditors::kMsgFocusLost, 0, 0);
}

IMPLEMENT_DYNAMIC(CCellList, CListBox)
BEGIN_MESSAGE_MAP(CCellList, CListBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CCellList::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    PostMessage(CGridCellEditors::kMsgFocusLost, 0, 0);
}

namespace {

// Layout units (twips) to pixels on the grid's screen.
int Px(CGridCtrl& grid, long nUnits, BOOL bVertical)
{
    CClientDC dc(&grid);
    const int dpi = std::max(1, dc.GetDeviceCaps(bVertical ? LOGPIXELSY : LOGPIXELSX));
    // One inch is 1440 twips, so 300 units at 96 dpi give 300 * 96 / 1440 = 20 pixels. The
    // division drops fractions, so each size is rounded down before PlaceEditor adds it.
    return int(nUnits * dpi / 1440);
}

CFont* SmallFont()
{
    CAppServices* pApp = CAppServices::Get();
    return pApp ? pApp->GetSmallFont() : nullptr;
}

CRect ScreenClientRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    wnd.ClientToScreen(&rc);
    return rc;
}

} // namespace

// Adds up the pixel sizes of the rows and columns between the grid's scroll position and the cell.
// The cell should not lie before the top row or left column, since the loops add nothing for it
// then. Also leaves the grid's current cell at nRow, nCol, on which the later GetText calls of the
// edit and the combo rely.
CRect CGridCellEditors::PlaceEditor(CGridCtrl& grid, short nCol, short nRow, int nKind)
{
    const int L = grid.GetGridLineWidth();
    const short t = grid.GetTopRow(), l = grid.GetLeftCol();
    int y = Px(grid, grid.GetRowHeight(0), TRUE) + 1;
    for (short i = t; i < nRow; ++i)
        y += L + Px(grid, grid.GetRowHeight(i), TRUE);
    int x = 0;
    for (short j = l; j < nCol; ++j)
        x += L + Px(grid, grid.GetColWidth(j), FALSE);
    CRect w;
    grid.GetWindowRect(&w);
    grid.ScreenToClient(&w);
    CRect rc;
    rc.left = w.left + x + L;
    rc.top = w.top + y + L;
    rc.right = rc.left + Px(grid, grid.GetColWidth(nCol), FALSE);
    // Five lines of the heading's height less one twip: a heading of 256 units at 96 dpi gives
    // Px(255) = 17, so 85 pixels.
    const int nFive = 5 * Px(grid, grid.GetRowHeight(0) - 1, TRUE);
    if (nKind == 0) {
        rc.bottom = rc.top + Px(grid, grid.GetRowHeight(nRow), TRUE);
    } else if (nKind == 1) {
        rc.bottom = rc.top + nFive;
    } else {
        // Cut at the grid's lower edge: if the window's height less y is 60 pixels, the list gets
        // 60 and not 85.
        rc.bottom = rc.top + std::min(nFive, int(w.Height()) - y);
        rc.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    }
    grid.SetRow(nRow);
    grid.SetCol(nCol);
    return rc;
}

// Dispatches messages for the thread's other windows too, so the grid's current cell may have
// moved, or the control may be gone, when this returns. The openers therefore test the window and
// set the cell again.
CGridCellEditors::Outcome CGridCellEditors::RunLoop(const CRect& rcEditor, BOOL bFirst,
                                                    BOOL (*pfnOutside)(void* pContext, POINT pt), void* pContext,
                                                    MSG* pClick)
{
    if (pClick)
        *pClick = MSG{};
    MSG msg;
    for (;;) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // the program is asked to end: the edit ends without commit, the quit goes on
            ::PostQuitMessage(int(msg.wParam));
            return kQuit;
        }
        // Return and Escape end the editing whether they come as keys or as posted characters
        // (the keys are delivered with their own text: no characters are made from them)
        // the combo and the list lost the focus: their choice is committed, however early
        if (msg.message == kMsgFocusLost)
            return kCommitted;
        const bool bKey = msg.message == WM_KEYDOWN;
        const bool bChar = msg.message == WM_CHAR;
        if ((bChar && msg.wParam == 13) || (bKey && msg.wParam == VK_RETURN)) {
            // Skips the dispatch as well, so bFirst stays set and further Returns are dropped
            // until another message has been dispatched.
            if (bFirst)
                continue;
            return kCommitted;
        }
        if ((bChar && msg.wParam == 27) || (bKey && msg.wParam == VK_ESCAPE))
            return kCancelled;
        if (msg.message == WM_LBUTTONDOWN) {
            // The coordinates are signed: a low word of 0xFFF6 means -10, not 65526, as when a
            // window holding the capture gets a press left of its client area.
            POINT pt{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &pt);
            if (!rcEditor.PtInRect(pt) && (!pfnOutside || pfnOutside(pContext, pt))) {
                // the click still takes effect where it was made, after the commit
                if (pClick)
                    *pClick = msg;
                return kCommitted;
            }
        }
        ::DispatchMessage(&msg);
        bFirst = FALSE;
    }
}

void CGridCellEditors::OpenCellEdit(CGridCtrl& grid, short nCol, short nRow)
{
    const CRect rc = PlaceEditor(grid, nCol, nRow, 0);
    CCellEdit edit;
    if (!edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rc, &grid, kEditorId))
        return;
    edit.SetFocus();
    if (CFont* pFont = SmallFont())
        edit.SetFont(pFont, TRUE);
    edit.SetWindowText(grid.GetText());
    const CRect rcScreen = ScreenClientRect(edit);
    // Gives RunLoop a message to dispatch, which clears bFirst and lets a later Return commit.
    edit.PostMessage(WM_PAINT, 0, 0);
    MSG click;
    if (RunLoop(rcScreen, TRUE, nullptr, nullptr, &click) == kCommitted && ::IsWindow(edit.m_hWnd)) {
        CString strText;
        edit.GetWindowText(strText);
        grid.SetRow(nRow);
        grid.SetCol(nCol);
        grid.SetText(strText);
        // RunLoop zeroes the message and fills it only for a press outside the editor, so a
        // nonzero number means a click is waiting. Its handlers find the new text already in the
        // cell.
        if (click.message)
            ::DispatchMessage(&click);
    }
    if (::IsWindow(edit.m_hWnd))
        edit.DestroyWindow();
}

namespace {
struct ComboOutside {
    CCellCombo* pCombo;
    CRect rcDropped;
};
// Asked by RunLoop only about presses outside the combo itself. While the list is open, a press
// inside it picks an item and must reach the list instead of ending the edit; once the list is
// closed, its rectangle no longer counts.
BOOL ComboPressCommits(void* pContext, POINT pt)
{
    auto* p = static_cast<ComboOutside*>(pContext);
    return !p->pCombo->GetDroppedState() || !p->rcDropped.PtInRect(pt);
}
} // namespace

void CGridCellEditors::OpenCellCombo(CGridCtrl& grid, DWORD dwStyle, short nCol, short nRow, CStringList* pChoices)
{
    const CRect rc = PlaceEditor(grid, nCol, nRow, 1);
    CCellCombo combo;
    if (!combo.Create(dwStyle | WS_VSCROLL | WS_HSCROLL | WS_CHILD | CBS_AUTOHSCROLL, rc, &grid, kEditorId))
        return;
    if (CFont* pFont = SmallFont())
        combo.SetFont(pFont, TRUE);
    if (pChoices)
        for (POSITION pos = pChoices->GetHeadPosition(); pos;)
            combo.AddString(pChoices->GetNext(pos));
    combo.ShowWindow(SW_SHOW);
    // only the cell's own text is preselected: a prefix would choose a value nobody chose
    const CString strCell = grid.GetText();
    // FindStringExact compares whole strings without regard to case and gives -1 when nothing
    // matches, which SetCurSel takes as no selection.
    combo.SetCurSel(strCell.IsEmpty() ? -1 : combo.FindStringExact(-1, strCell));
    combo.ShowDropDown(TRUE);
    combo.SetFocus();
    ComboOutside outside{&combo, CRect()};
    combo.GetDroppedControlRect(&outside.rcDropped);
    // Taken from the window and not from rc: a combo's height at creation includes its drop-down
    // list, which the closed control does not cover.
    const CRect rcScreen = ScreenClientRect(combo);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    MSG click;
    if (RunLoop(rcScreen, TRUE, &ComboPressCommits, &outside, &click) == kCommitted && ::IsWindow(combo.m_hWnd)) {
        const int i = combo.GetCurSel();
        if (i >= 0) {
            CString strText;
            combo.GetLBText(i, strText);
            grid.SetRow(nRow);
            grid.SetCol(nCol);
            grid.SetText(strText);
        }
        if (click.message)
            ::DispatchMessage(&click);
    }
    if (::IsWindow(combo.m_hWnd))
        combo.DestroyWindow();
}

void CGridCellEditors::OpenCellList(CGridCtrl& grid, DWORD dwStyle, short nCol, short nRow, CStringList* pChoices,
                                    CStringList* pSelected)
{
    const CRect rc = PlaceEditor(grid, nCol, nRow, 2);
    CCellList list;
    if (!list.Create(dwStyle | WS_CHILD | WS_VSCROLL | WS_HSCROLL | LBS_MULTIPLESEL, rc, &grid, kEditorId))
        return;
    if (CFont* pFont = SmallFont())
        list.SetFont(pFont, TRUE);
    if (pChoices)
        for (POSITION pos = pChoices->GetHeadPosition(); pos;)
            list.AddString(pChoices->GetNext(pos));
    const CRect rcScreen = ScreenClientRect(list);
    if (pSelected)
        for (POSITION pos = pSelected->GetHeadPosition(); pos;) {
            const int i = list.FindStringExact(-1, pSelected->GetNext(pos));
            if (i >= 0)
                list.SetSel(i, TRUE);
        }
    list.ShowWindow(SW_SHOW);
    list.SetFocus();
    MSG click;
    if (RunLoop(rcScreen, TRUE, nullptr, nullptr, &click) == kCommitted && ::IsWindow(list.m_hWnd)) {
        grid.SetRow(nRow);
        grid.SetCol(nCol);
        const int n = list.GetSelCount();
        std::vector<int> items(size_t(std::max(0, n)));
        if (n > 0)
            list.GetSelItems(n, items.data());
        std::sort(items.begin(), items.end());
        // The caller's list is replaced on a commit only, and an empty selection leaves it empty;
        // after Escape it still holds the preselection.
        if (pSelected)
            pSelected->RemoveAll();
        CString strCell;
        const CString strSeparator = CatalogueText(IDS_GRID_LIST_SEPARATOR);
        for (size_t k = 0; k < items.size(); ++k) {
            CString strItem;
            list.GetText(items[k], strItem);
            if (pSelected)
                pSelected->AddTail(strItem);
            if (k > 0)
                strCell += strSeparator;
            strCell += strItem;
        }
        grid.SetText(strCell);
        // One line's height for each selected item, and at least one: with a heading of 256 units,
        // three items give 255 * 3 = 765 and none gives 255.
        grid.SetRowHeight(nRow, (grid.GetRowHeight(0) - 1) * std::max(1, n));
        if (click.message)
            ::DispatchMessage(&click);
    }
    if (::IsWindow(list.m_hWnd))
        list.DestroyWindow();
}
