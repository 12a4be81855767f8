/*
 * Lists the font families of a device, or of the screen, as owner-drawn rows. Families gathers
 * items through the CollectFamily callback, ShownTexts turns them into a parallel vector of row
 * texts, and Fill adds a row for each text that is not empty. The item data of a row is a raw
 * pointer to an item owned by m_items, so the rows must be emptied before the items are freed.
 */
#include <schema/FontListBox.h>

#include <res/IdsAppCommands.h>
#include <res/IdsObjectInfo.h>
#include <res/Text.h>

#include <algorithm>

namespace {
constexpr BYTE kMacCharSet = 77;

struct Collected {
    std::vector<CFontItem>* pItems;
    BOOL bOwnDevice;
};

// Returns 1 on every path, because 0 would end the enumeration at the first family left out.
int CollectFamily(const LOGFONT* pLogFont, const TEXTMETRIC*, DWORD dwType, LPARAM lParam)
{
    auto* pCollected = reinterpret_cast<Collected*>(lParam);
    if (pLogFont->lfCharSet == kMacCharSet)
        return 1;
    const BOOL bTrueType = (dwType & TRUETYPE_FONTTYPE) != 0;
    const BOOL bDevice = (dwType & DEVICE_FONTTYPE) != 0;
    CFontItem item;
    if (pCollected->bOwnDevice) {
        // TrueType is tested first, so a font with both flags becomes 0x300. DrawItem tests single
        // bits of these values: 0x300 contains kTrueType (0x200), 0x500 contains kDevice (0x400),
        // and 0x100 contains neither and gets no glyph.
        item.m_nType = bTrueType ? 0x300 : bDevice ? 0x500 : 0x100;
    } else {
        // the screen's families: raster fonts are left out
        if (!bTrueType && (dwType & RASTER_FONTTYPE))
            return 1;
        item.m_nType = bTrueType ? 0x200 : 0;
    }
    item.m_strFace = pLogFont->lfFaceName;
    item.m_strScript = reinterpret_cast<const ENUMLOGFONTEX*>(pLogFont)->elfScript;
    item.m_nCharSet = pLogFont->lfCharSet;
    item.m_nPitchAndFamily = pLogFont->lfPitchAndFamily;
    // DEFAULT_CHARSET lets one face come back for several character sets; the first item with a
    // given face and script is kept.
    for (const CFontItem& f : *pCollected->pItems)
        if (f.m_strFace == item.m_strFace && f.m_strScript == item.m_strScript)
            return 1;
    pCollected->pItems->push_back(item);
    return 1;
}
} // namespace

IMPLEMENT_DYNAMIC(CFontListBox, CListBox)

BEGIN_MESSAGE_MAP(CFontListBox, CListBox)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CFontListBox::CFontListBox() = default;
CFontListBox::~CFontListBox() = default;

std::vector<CFontItem> CFontListBox::Families(CDC* pDC)
{
    std::vector<CFontItem> items;
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    Collected collected{&items, pDC != nullptr && pDC->m_hAttribDC != nullptr};
    if (collected.bOwnDevice) {
        ::EnumFontFamiliesEx(pDC->m_hAttribDC, &lf, &CollectFamily, reinterpret_cast<LPARAM>(&collected), 0);
    } else {
        HDC hdc = ::GetDC(nullptr);
        ::EnumFontFamiliesEx(hdc, &lf, &CollectFamily, reinterpret_cast<LPARAM>(&collected), 0);
        ::ReleaseDC(nullptr, hdc);
    }
    return items;
}

// The result has one text per family at the same index, which Fill relies on. Arial with the
// scripts Western and Greek gives two texts with their script; Arial twice without a script gives
// "Arial" and an empty text.
std::vector<CString> CFontListBox::ShownTexts(const std::vector<CFontItem>& families)
{
    std::vector<CString> shown;
    for (const CFontItem& f : families) {
        int nSameFace = 0;
        for (const CFontItem& g : families)
            nSameFace += g.m_strFace == f.m_strFace ? 1 : 0;
        CString strShown = nSameFace > 1 && !f.m_strScript.IsEmpty()
                               ? CatalogueText(IDS_FONT_SCRIPT_FORMAT, f.m_strFace, f.m_strScript)
                               : f.m_strFace;
        // a face listed once already without a script to tell them apart is not repeated
        if (std::find(shown.begin(), shown.end(), strShown) != shown.end())
            strShown.Empty();
        shown.push_back(strShown);
    }
    return shown;
}

void CFontListBox::Fill(CDC* pDC, BOOL)
{
    // The selected text has to be read before ResetContent removes it.
    CString strSelected;
    if (GetCurSel() != LB_ERR)
        GetSelectedFace(strSelected);
    ResetContent();
    m_items.clear();
    const std::vector<CFontItem> families = Families(pDC);
    const std::vector<CString> shown = ShownTexts(families);
    for (size_t i = 0; i < families.size(); ++i) {
        if (shown[i].IsEmpty())
            continue;
        // Each item has its own allocation, so its address stays good while m_items grows.
        m_items.push_back(std::make_unique<CFontItem>(families[i]));
        // A sorting list may place the row anywhere, so the pointer is set at the index AddString
        // returns, not at i.
        const int nAt = AddString(shown[i]);
        SetItemDataPtr(nAt, m_items.back().get());
    }
    // An empty text would match the first row in SelectFace when bExact is FALSE, hence the test.
    if (!strSelected.IsEmpty())
        SelectFace(strSelected, FALSE);
}

void CFontListBox::GetSelectedFace(CString& strFace) const
{
    const int nAt = GetCurSel();
    if (nAt == LB_ERR)
        GetWindowText(strFace);
    else
        GetText(nAt, strFace);
}

void CFontListBox::SelectFace(const CString& strFace, BOOL bExact)
{
    int nAt = LB_ERR;
    for (int i = 0; i < GetCount() && nAt == LB_ERR; ++i) {
        CString strText;
        GetText(i, strText);
        if (bExact ? strText == strFace : strText.Left(strFace.GetLength()) == strFace)
            nAt = i;
    }
    SetCurSel(nAt);
    if (nAt == LB_ERR)
        SetWindowText(strFace);
}

// The pointer belongs to m_items and must not be kept past the next Fill or the end of the window.
const CFontItem* CFontListBox::GetSelectedItem() const
{
    const int nAt = GetCurSel();
    if (nAt == LB_ERR)
        return nullptr;
    void* p = GetItemDataPtr(nAt);
    return p == reinterpret_cast<void*>(-1) ? nullptr : static_cast<const CFontItem*>(p);
}

void CFontListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (static_cast<int>(lpDIS->itemID) < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect rc(lpDIS->rcItem);
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    COLORREF crText = ::GetSysColor(COLOR_WINDOWTEXT);
    if (bSelected) {
        pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_HIGHLIGHT));
        crText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
        if (!IsWindowEnabled())
            crText = ::GetSysColor(COLOR_GRAYTEXT);
    }
    const auto* pItem = reinterpret_cast<const CFontItem*>(lpDIS->itemData);
    if (pItem && (pItem->m_nType & (kTrueType | kDevice))) {
        // The glyph strip is loaded at first need; after a failed load the flag stays FALSE and
        // the next draw tries again.
        if (!m_bGlyphsLoaded)
            m_bGlyphsLoaded = m_glyphs.LoadBitmap(IDB_FONTLIST_GLYPHS) ? TRUE : FALSE;
        CDC memDC;
        if (m_bGlyphsLoaded && memDC.CreateCompatibleDC(pDC)) {
            CBitmap* pOld = memDC.SelectObject(&m_glyphs);
            // The device glyph starts at x 0 of the strip, the TrueType glyph at x 16. SRCAND lets
            // the row's background show through the white pixels.
            const int xSource = (pItem->m_nType & kTrueType) ? kGlyphWidth : 0;
            pDC->BitBlt(rc.left, rc.top, kGlyphWidth, kGlyphHeight, &memDC, xSource, 0, SRCAND);
            memDC.SelectObject(pOld);
        }
    }
    CString strText;
    GetText(static_cast<int>(lpDIS->itemID), strText);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(crText);
    pDC->TextOut(rc.left + kTextIndent, rc.top, strText);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (lpDIS->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

void CFontListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    CRect rc;
    GetClientRect(&rc);
    lpMIS->itemWidth = static_cast<UINT>(rc.Width());
    lpMIS->itemHeight = static_cast<UINT>(std::max<int>(kMinItemHeight, kItemHeight));
}

int CFontListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS)
{
    // An index of -1 has no text to read, so it is ordered without calling GetText.
    if (static_cast<int>(lpCIS->itemID1) == -1)
        return -1;
    if (static_cast<int>(lpCIS->itemID2) == -1)
        return 1;
    CString a, b;
    GetText(static_cast<int>(lpCIS->itemID1), a);
    GetText(static_cast<int>(lpCIS->itemID2), b);
    return a.Compare(b);
}

void CFontListBox::OnDestroy()
{
    // The rows go first, while the window still exists, so that none is left pointing to a freed
    // item.
    ResetContent();
    m_items.clear();
    CListBox::OnDestroy();
}
