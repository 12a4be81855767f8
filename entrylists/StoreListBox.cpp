// The store list box: one owner-drawn row per named entry of the dictionary.
#include <entrylists/StoreListBox.h>
#include <res/Text.h>

#include <entrylists/AppServices.h>
#include <res/IdsStoreList.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

IMPLEMENT_DYNAMIC(CStoreListBox, CListBox)

BEGIN_MESSAGE_MAP(CStoreListBox, CListBox)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Takes the lowest digit first and puts each next one in front: 0x2F gives F, then 2F. The loop
// runs at least once, so a key of 0 gives the text 0; there are no leading zeros.
CString HexKey(std::uint64_t nKey)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    CString s;
    do {
        s = CString(digits[nKey & 0xF]) + s;
        nKey >>= 4;
    } while (nKey != 0);
    return s;
}
} // namespace

// ---------------------------------------------------------------- rows

CString CStoreListItem::GetColumn1Text() const
{
    return m_strName + CatalogueText(IDS_STORELIST_NAME_OPEN) + m_strAddress + CatalogueText(IDS_STORELIST_NAME_CLOSE);
}

CString CStoreListItem::GetColumn2Text() const
{
    return m_strFirstPart + CatalogueText(IDS_STORELIST_PART_SEPARATOR) + m_strSecondPart;
}

CString CStoreListItem::GetColumn3Text() const
{
    return m_strType;
}

// The field lists hold the same pieces as the column texts, unjoined, so that FieldsWidth and
// DrawFields handle them one by one and agree on the width.
std::vector<CString> CStoreListItem::GetColumn1Fields() const
{
    return {m_strName, CatalogueText(IDS_STORELIST_NAME_OPEN), m_strAddress, CatalogueText(IDS_STORELIST_NAME_CLOSE)};
}

std::vector<CString> CStoreListItem::GetColumn2Fields() const
{
    return {m_strFirstPart, CatalogueText(IDS_STORELIST_PART_SEPARATOR), m_strSecondPart};
}

std::vector<CString> CStoreListItem::GetColumn3Fields() const
{
    return {m_strType};
}

// ---------------------------------------------------------------- the list

CStoreListBox::CStoreListBox()
{
    // Starts empty; IconIndex adds an icon when a row first needs it.
    m_imageList.Create(16, 16, ILC_MASK, 10, 5);
}

CStoreListBox::~CStoreListBox() = default;

BOOL CStoreListBox::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CListBox::Create(kStyle, rect, pParentWnd, nID))
        return FALSE;
    SetFont(CAppServices::Get()->GetListFont(), TRUE);
    return TRUE;
}

// Appends a row for each named entry and measures the columns on the way. Rows already in the list
// stay, and their widths are not measured again.
void CStoreListBox::Fill()
{
    CAppServices* pApp = CAppServices::Get();
    CClientDC dc(this);
    // A new device context carries the system font. Without the list font the measured widths
    // would not fit the text that is drawn.
    CFont* pOldFont = dc.SelectObject(pApp->GetListFont());
    // DrawItem uses this stored value, so the indent of the rows and the extent computed below
    // rest on the same setting.
    m_bShowPictures = pApp->GetShowPictures();
    const int nPictureWidth = m_bShowPictures ? kPictureWidth : 0;
    m_nColumn1Width = 0;
    m_nColumn2Width = 0;
    int nColumn3Width = 0;

    const int nFirstRow = GetCount();
    if (g_session == nullptr) {
        // no connection (a layout opened as a file, a server document before its store):
        // there are no stored names to list
        dc.SelectObject(pOldFont);
        return;
    }
    TransactionScope scope(u"StoreListFill", kAccessReadWrite, "store list not read (error %d)");
    // The function may run more than once. With 10 rows present before and 40 added by a failed
    // attempt, the next one deletes from row 49 down to row 10; DeleteItem frees their records.
    scope.Run([&](StoreTransaction&) {
        // A retried attempt starts afresh: the rows of the failed attempt go first.
        while (GetCount() > nFirstRow)
            DeleteString(static_cast<UINT>(GetCount() - 1));
        StoreDictionary dict;
        CString strName;
        std::uint64_t nValue = kNotSetHandle;
        std::uint64_t nType = kNotSetHandle;
        while (dict.NextNamedEntry(strName, nValue, nType)) {
            CString strType;
            CString strFirst;
            CString strSecond;
            // A type key of 0 means the entry has no type, so neither the type name nor the parts
            // are looked up.
            if (nType != 0) {
                if (g_session != nullptr)
                    strType = g_session->GetObjectAccess().GetObjectName(nType, nullptr, nullptr, nullptr);
                StoreDictionary parts;
                // The second part comes before the first in this call's arguments.
                parts.GetEntryParts(strName, strSecond, strFirst);
                parts.Finish();
            } else {
                strType = CatalogueText(IDS_STORELIST_NO_TYPE);
            }
            CString strAddress;
            strAddress.Format(CatalogueText(IDS_STORELIST_ADDRESS), static_cast<LPCTSTR>(HexKey(nValue)));
            auto* pItem = new CStoreListItem(strName, strAddress, strFirst, strSecond, strType);
            pItem->m_nValueKey = nValue;
            // The pointer itself is handed over as the item's data, and the list then owns the
            // record. A negative result means that no line took it, so it is deleted here and does
            // not count for the widths.
            if (AddString(reinterpret_cast<LPCTSTR>(pItem)) < 0) {
                delete pItem;
                continue;
            }
            m_nColumn1Width = std::max(m_nColumn1Width, FieldsWidth(dc, pItem->GetColumn1Fields()));
            m_nColumn2Width = std::max(m_nColumn2Width, FieldsWidth(dc, pItem->GetColumn2Fields()));
            nColumn3Width = std::max(nColumn3Width, FieldsWidth(dc, pItem->GetColumn3Fields()));
        }
    });

    // The padding is added once, after the widest entry is known, so it separates the columns and
    // does not take part in the comparisons.
    m_nColumn1Width += kColumnPadding;
    m_nColumn2Width += kColumnPadding;
    // Covers all three columns and the picture, so that scrolling sideways reaches the end of the
    // widest third column.
    SetHorizontalExtent(m_nColumn1Width + m_nColumn2Width + nColumn3Width + nPictureWidth + kExtentPadding);
    SetItemHeight(0, kRowHeight);
    dc.SelectObject(pOldFont);
}

CStoreListItem* CStoreListBox::GetItem(int nIndex) const
{
    // GetCurSel gives -1 without a selection, so GetSelectedItem can pass its result on unchecked
    // and gets null.
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return reinterpret_cast<CStoreListItem*>(GetItemData(nIndex));
}

CStoreListItem* CStoreListBox::GetSelectedItem() const
{
    return GetItem(GetCurSel());
}

// Without a selection the result is a catalogue text, not a null or a flag; a caller that must
// know the difference asks GetSelectedItem.
CString CStoreListBox::GetSelectedName() const
{
    if (const CStoreListItem* pItem = GetSelectedItem())
        return pItem->m_strName;
    return CatalogueText(IDS_STORELIST_NO_SELECTION);
}

void CStoreListBox::ApplyDisplaySettings()
{
    SetFont(CAppServices::Get()->GetListFont(), TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CStoreListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kRowHeight;
}

// Each icon is added to the image list once and then found by its handle. The map holds the index
// plus 1: the first icon, index 0, is stored as 1 and read back as 0. A failed add is not stored,
// so the next drawing tries again.
int CStoreListBox::IconIndex(HICON hIcon)
{
    void* pIndex = nullptr;
    if (m_iconIndexes.Lookup(hIcon, pIndex))
        return static_cast<int>(reinterpret_cast<INT_PTR>(pIndex)) - 1;
    const int nIndex = m_imageList.Add(hIcon);
    if (nIndex >= 0)
        m_iconIndexes.SetAt(hIcon, reinterpret_cast<void*>(static_cast<INT_PTR>(nIndex + 1)));
    return nIndex;
}

HICON CStoreListBox::GetRowIcon(const CStoreListItem&)
{
    // Every row shows the list's own icon; the entries' named pictures are for the diagrams.
    return AfxGetApp()->LoadIcon(static_cast<UINT>(kListIcon));
}

// Must skip and add up exactly as DrawFields does, or the columns would overlap or drift apart.
int CStoreListBox::FieldsWidth(CDC& dc, const std::vector<CString>& fields)
{
    int nWidth = 0;
    for (const CString& field : fields)
        if (!field.IsEmpty())
            nWidth += static_cast<int>(dc.GetTextExtent(field).cx);
    return nWidth;
}

// Draws the fields without gaps and returns the width used: widths of 30, 5 and 40 from x = 10
// start at 10, 40 and 45 and return 75.
int CStoreListBox::DrawFields(CDC* pDC, int x, int y, const std::vector<CString>& fields)
{
    const int x0 = x;
    for (const CString& field : fields) {
        if (field.IsEmpty())
            continue;
        pDC->TextOut(x, y, field);
        x += static_cast<int>(pDC->GetTextExtent(field).cx);
    }
    return x - x0;
}

// The columns start at offsets taken from the widths that Fill measured, not from this row's own
// texts, so they line up over all rows.
void CStoreListBox::DrawTexts(CDC* pDC, const CStoreListItem& item, const CRect& rcItem, int nIndent)
{
    const int x = rcItem.left + nIndent + kTextOffset;
    DrawFields(pDC, x, rcItem.top, item.GetColumn1Fields());
    DrawFields(pDC, x + m_nColumn1Width, rcItem.top, item.GetColumn2Fields());
    DrawFields(pDC, x + m_nColumn1Width + m_nColumn2Width, rcItem.top, item.GetColumn3Fields());
}

void CStoreListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const auto* pItem = reinterpret_cast<const CStoreListItem*>(lpDrawItemStruct->itemData);
    if (pItem == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rcItem(lpDrawItemStruct->rcItem);

    // With a null pen Rectangle draws no border and fills one pixel less at the right and bottom,
    // hence the + 1 on both edges below.
    CPen nullPen(PS_NULL, 0, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&nullPen);
    const int nIndent = m_bShowPictures ? kIndentPictures : kIndentPlain;
    int nImage = -1;
    if (m_bShowPictures)
        nImage = IconIndex(GetRowIcon(*pItem));
    // Keeps the text from painting its own background over the highlight.
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);

    const UINT action = lpDrawItemStruct->itemAction;
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // Three cases follow: a selected row is filled with the highlight colour, a row that has just
    // lost the selection is filled with the window colour to wipe the highlight, and a row drawn
    // afresh gets its texts only.
    if (bSelected && (action & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        CBrush brush(::GetSysColor(COLOR_HIGHLIGHT));
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pDC->Rectangle(rcItem.left, rcItem.top, rcItem.right + 1, rcItem.bottom + 1);
        pDC->SelectObject(pOldBrush);
        const COLORREF crOld = pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawTexts(pDC, *pItem, rcItem, nIndent);
        pDC->SetTextColor(crOld);
    } else if (!bSelected && (action & ODA_SELECT) != 0) {
        CBrush brush(::GetSysColor(COLOR_WINDOW));
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pDC->Rectangle(rcItem.left, rcItem.top, rcItem.right + 1, rcItem.bottom + 1);
        pDC->SelectObject(pOldBrush);
        DrawTexts(pDC, *pItem, rcItem, nIndent);
    } else if ((action & ODA_DRAWENTIRE) != 0) {
        DrawTexts(pDC, *pItem, rcItem, nIndent);
    }

    // Comes after the fill, which would otherwise cover the picture.
    if (m_bShowPictures && nImage >= 0)
        m_imageList.Draw(pDC, nImage, CPoint(rcItem.left + 1, rcItem.top + 1), ILD_TRANSPARENT);
    // The local pen must be out of the device context before it is destroyed at the end of the
    // method.
    pDC->SelectObject(pOldPen);
    pDC->SetBkMode(nOldMode);
}

// The control sends this for each row that goes, whether by DeleteString, by a reset or with the
// window, so the records that the list took over are freed here.
void CStoreListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    delete reinterpret_cast<CStoreListItem*>(lpDeleteItemStruct->itemData);
    lpDeleteItemStruct->itemData = 0;
}

// Makes a right click select the row under the mouse before the parent hears of it. SendMessage
// returns only when the message is handled, so the simulated left click has set the selection by
// the time the context menu message arrives. The button-up message at the end completes that
// click.
void CStoreListBox::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (CFrameWnd* pFrame = GetParentFrame()) {
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pFrame))
            pChild->MDIActivate();
    }
    SetFocus();
    const LPARAM lParam = MAKELPARAM(point.x, point.y);
    SendMessage(WM_LBUTTONDOWN, nFlags, lParam);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(kMsgContextMenu, 0, 0);
    SendMessage(WM_LBUTTONUP, nFlags, lParam);
}
