/*
 * Shows the dictionary's entry tree in an owner-drawn list box and lets a small dialog answer the
 * picked entry's identifier. A row's item data is a heap record made by Fill, read by DrawItem and
 * freed by DeleteItem. The record knows its depth but not its parent, so painting goes back to the
 * dictionary for the connector lines. The dialog fills the list once its control is attached and
 * copies the selection out on OK.
 */
#include <schema/ItemTreeListBox.h>

#include <res/IdsEntryDefs.h>
#include <res/Text.h>

#include <engine/Engine.h>

namespace {
// The font's precisions: outline fonts only, stroke clipping.
constexpr BYTE kOutlineOnly = 7;
constexpr BYTE kStrokeClip = 2;
} // namespace

// ---- the list ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CItemTreeListBox, CListBox)

CItemTreeListBox::CItemTreeListBox()
{
    // The positive height asks for character cells of 16, which DrawItem centres with its offset
    // of 8; change the two together.
    m_font.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, kOutlineOnly, kStrokeClip, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS,
                      CatalogueText(IDS_TREELIST_FONT_FACE));
}

CItemTreeListBox::~CItemTreeListBox() = default;

void CItemTreeListBox::Fill()
{
    // the rows' height is asked before the list is ours when it comes from a template
    SetItemHeight(0, kRowHeight);
    int nId = kNotSet, nLevel = kNotSet;
    StoreDictionary dict;
    while (dict.NextTreeEntry(nId, nLevel)) {
        CString strText;
        int nAsked = nId;
        // A second StoreDictionary reads the text, because the first is still in the middle of its
        // walk.
        StoreDictionary texts;
        if (!texts.GetTreeEntryText(nAsked, strText))
            strText = CatalogueText(IDS_TREELIST_NO_TEXT);
        texts.Finish();
        auto* pRecord = new CItemTreeRecord(nId, nLevel, strText);
        // The list keeps the pointer instead of a string. A row that was refused never reaches
        // DeleteItem, so its record is deleted here.
        const int nIndex = AddString(reinterpret_cast<LPCTSTR>(pRecord));
        if (nIndex < 0)
            delete pRecord;
    }
    dict.Finish();
}

int CItemTreeListBox::GetSelectedId() const
{
    const int nSel = GetCurSel();
    if (nSel < 0)
        return 0;
    const auto* p = static_cast<const CItemTreeRecord*>(GetItemDataPtr(nSel));
    return p ? p->m_nId : 0;
}

void CItemTreeListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kRowHeight;
}

void CItemTreeListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const auto* pRecord = reinterpret_cast<const CItemTreeRecord*>(lpDrawItemStruct->itemData);
    if (!pRecord)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    const int nLevel = pRecord->m_nLevel;
    // At level 2 with a left edge of 0, x is 50, the connector stands at 38 and the text starts at
    // 51.
    const int x = rc.left + kIndent * nLevel + 2;
    const int y = rc.top + (rc.bottom - rc.top) / 2 - 8;
    const int nListLeft = rc.left;
    // With the edge moved, the background fill and the focus rectangle stay off the connector
    // lines.
    rc.left = x;

    if (nLevel > 0) {
        CBrush line(::GetSysColor(COLOR_WINDOWTEXT));
        // the ancestors that have further children below this row go on as vertical lines
        int k = nLevel;
        int nEntry = pRecord->m_nId;
        // Climbs to the root, one level a turn; the bound ends the walk even if the parents form a
        // circle. For a row at level 3 the first parent gives k = 2 and a line at 38, the column
        // of that parent's own connector. An ancestor at level 0 has no column.
        for (int nGuard = 0; nGuard < 1000; ++nGuard) {
            StoreDictionary dict;
            int nParent = kNotSet;
            const BOOL bParent = dict.GetTreeEntryParent(nEntry, nParent);
            dict.Finish();
            if (!bParent)
                break;
            k -= 1;
            StoreDictionary last;
            const BOOL bLast = last.IsLastTreeEntry(nParent);
            last.Finish();
            if (!bLast && k >= 1) {
                const int lx = nListLeft + kIndent * (k - 1) + 14;
                CRect v(lx, rc.top, lx + 1, rc.bottom);
                pDC->FillRect(&v, &line);
            }
            nEntry = nParent;
        }
        // the row's own connector
        StoreDictionary dict;
        int nOwn = pRecord->m_nId;
        const BOOL bLast = dict.IsLastTreeEntry(nOwn);
        dict.Finish();
        const int lx = nListLeft + kIndent * (nLevel - 1) + 14;
        // The last child's line stops at the horizontal stroke, 9 above the bottom; other rows run
        // through to meet the next one.
        CRect v(lx, rc.top, lx + 1, bLast ? rc.bottom - 9 : rc.bottom);
        pDC->FillRect(&v, &line);
        CRect h(lx, rc.bottom - 9, lx + 11, rc.bottom - 8);
        pDC->FillRect(&h, &line);
    }

    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF crOldBack = pDC->SetBkColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const COLORREF crOldText = pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CFont* pOldFont = pDC->SelectObject(&m_font);
    const int nWidth = pDC->GetTextExtent(pRecord->m_strText).cx + x + 25;
    // The scroll width only grows, as wider rows come to be painted.
    if (nWidth > m_nMaxExtent) {
        m_nMaxExtent = nWidth;
        SetHorizontalExtent(m_nMaxExtent);
    }
    pDC->ExtTextOut(x + 1, y, ETO_CLIPPED | ETO_OPAQUE, &rc, pRecord->m_strText, nullptr);
    pDC->SelectObject(pOldFont);
    pDC->SetBkColor(crOldBack);
    pDC->SetTextColor(crOldText);
    if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0 && lpDrawItemStruct->itemAction != ODA_SELECT)
        pDC->DrawFocusRect(&rc);
}

void CItemTreeListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    // Frees the record of a listed row; the list box calls this when a row is deleted and when it
    // is destroyed itself.
    delete reinterpret_cast<CItemTreeRecord*>(lpDeleteItemStruct->itemData);
    lpDeleteItemStruct->itemData = 0;
}

// ---- the dialog --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPickListDlg, CDialog)

BEGIN_MESSAGE_MAP(CPickListDlg, CDialog)
    ON_LBN_DBLCLK(CPickListDlg::kList, OnListDblClk)
END_MESSAGE_MAP()

CPickListDlg::CPickListDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CPickListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
}

BOOL CPickListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Needs the base call before it, which attaches m_list to the control through DoDataExchange.
    m_list.Fill();
    return TRUE;
}

void CPickListDlg::OnOK()
{
    // Read while the list window still exists; without a selection the dialog still closes with OK
    // and answers 0.
    m_nSelectedId = m_list.GetSelectedId();
    CDialog::OnOK();
}

void CPickListDlg::OnListDblClk()
{
    OnOK();
}
