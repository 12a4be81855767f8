/*
 * Lets the user give a named item an icon from the built-in catalogue or from a file, and keeps
 * the choice as text. OnInitDialog fills the lists and shows the stored icon; after that OnCommand
 * passes list and button messages to handlers that change m_strIconSpec and the preview, but not
 * the store. Only OnOK writes, and only when the text differs from the one read at the start. Both
 * kinds of text, marker with id and plain path, become an icon again through LoadIconSpec.
 */
#include <schema/IconPage.h>

#include <res/IdsObjectInfo.h>
#include <res/IdsStoreList.h>
#include <res/Text.h>

#include <engine/Engine.h>

#include <filesystem>
#include <system_error>

namespace {

// The prefix of an icon text that names one of the program's own icons; the decimal id
// follows it.
constexpr char16_t kBuiltinMarker[] = u"res:";
// Must equal the number of rows in CategoryRuns and the number of consecutive caption ids from
// IDS_ICON_CATEGORY_FIRST, since the catalogue's constructor counts through both with it.
constexpr int kCategoryCount = 11;

// Both ends belong to the run: {25000, 25004} gives five ids and {25012, 25012} gives one.
struct IdRun {
    UINT first;
    UINT last;
};

// The ids of each category in display order, as runs of consecutive ids.
const std::vector<std::vector<IdRun>>& CategoryRuns()
{
    // The order of the runs matters, not just their content: in the seventh row 25207 to 25209 are
    // listed before 25201.
    static const std::vector<std::vector<IdRun>> runs = {
        {{25000, 25004}, {25092, 25094}, {25005, 25010}, {25012, 25012}},
        {{25073, 25073}, {25119, 25132}},
        {{25013, 25028}},
        {{25133, 25147}},
        {{25029, 25032}, {25034, 25034}, {25036, 25040}},
        {{25148, 25163}},
        {{25097, 25097}, {25176, 25200}, {25207, 25209}, {25201, 25206}},
        {{25044, 25053}},
        {{25064, 25064}, {25095, 25096}, {25164, 25167}, {25065, 25072}},
        {{25110, 25110}, {25168, 25173}, {25111, 25118}},
        {{25074, 25084}, {25174, 25175}, {25085, 25091}},
    };
    return runs;
}

// The path a store names is read only when it is an ordinary file of a size an icon can have:
// a device, a pipe or a folder would block or run the reader away.
constexpr std::uintmax_t kMaxIconFileSize = 16u * 1024u * 1024u;

// Has to pass before ExtractIcon gets a path. The error_code overloads report a failed query
// without throwing, and such a path is refused. Sizes from 1 byte to 16 MiB inclusive are
// accepted.
BOOL IsIconFileCandidate(const CString& strPath)
{
    if (strPath.IsEmpty())
        return FALSE;
    std::error_code error;
    const std::filesystem::path path(strPath.ToUtf8());
    if (!std::filesystem::is_regular_file(path, error) || error)
        return FALSE;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > 0 && size <= kMaxIconFileSize;
}

HICON DefaultIcon()
{
    return LoadBuiltinIcon(IDI_NAMED_PICTURE_DEFAULT);
}

} // namespace

HICON LoadBuiltinIcon(UINT nId)
{
    return ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nId));
}

// The inverse of the first branch of LoadIconSpec: 25013 becomes "res:25013".
CString BuiltinIconSpec(UINT nId)
{
    CString strSpec;
    strSpec.Format(u"%ls%u", kBuiltinMarker, nId);
    return strSpec;
}

// Null means that no icon was obtained; OnInitDialog then puts the default in its place. A text
// with the marker is never tried as a path, even when its digits are refused.
HICON LoadIconSpec(const CString& strSpec)
{
    const CString marker(kBuiltinMarker);
    const int nAt = strSpec.Find(marker);
    if (nAt >= 0) {
        // the id: nothing but digits after the marker (at most nine, so that it cannot overflow)
        const CString digits = strSpec.Mid(nAt + marker.GetLength());
        if (digits.IsEmpty() || digits.GetLength() > 9 || digits.SpanIncluding(u"0123456789") != digits)
            return nullptr;
        UINT nId = 0;
        for (int i = 0; i < digits.GetLength(); ++i)
            nId = nId * 10 + static_cast<UINT>(digits[i] - u'0');
        return LoadBuiltinIcon(nId);
    }
    if (!IsIconFileCandidate(strSpec))
        return nullptr;
    HICON hIcon = ::ExtractIcon(AfxGetInstanceHandle(), strSpec, 0);
    // 1 is the answer for a file that is no icon file
    if (hIcon == reinterpret_cast<HICON>(1))
        return nullptr;
    return hIcon;
}

// ---- the catalogue ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CIconCategory, CObject)
IMPLEMENT_DYNAMIC(CIconCatalog, CObject)

CIconCatalog::CIconCatalog()
{
    const auto& runs = CategoryRuns();
    for (int i = 0; i < kCategoryCount; ++i) {
        auto pCategory = std::make_unique<CIconCategory>(CatalogueText(IDS_ICON_CATEGORY_FIRST + i));
        for (const IdRun& run : runs[static_cast<size_t>(i)])
            for (UINT id = run.first; id <= run.last; ++id)
                pCategory->m_ids.push_back(id);
        m_categories.push_back(std::move(pCategory));
    }
}

// Matches the shown caption, so of two categories with equal captions the first is found. The
// catalogue keeps ownership of the result.
const CIconCategory* CIconCatalog::FindCategory(const CString& strName) const
{
    for (const auto& p : m_categories)
        if (p->m_strName == strName)
            return p.get();
    return nullptr;
}

// ---- the icon list ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CIconListBox, CListBox)

void CIconListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (static_cast<int>(lpDIS->itemID) < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect rc(lpDIS->rcItem);
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    // The icon and its background are painted for a full draw alone; a change of selection touches
    // just the frame.
    if (lpDIS->itemAction & ODA_DRAWENTIRE) {
        pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
        if (HICON hIcon = LoadBuiltinIcon(static_cast<UINT>(lpDIS->itemData)))
            pDC->DrawIcon(rc.left + 2, rc.top + 2, hIcon);
    }
    // the frame of the selection; an item that lost it has its frame taken away
    if ((lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && (bSelected || (lpDIS->itemAction & ODA_SELECT))) {
        CBrush brush(::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        pDC->FrameRect(&rc, &brush);
    }
}

void CIconListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    lpMIS->itemHeight = kItemHeight;
}

int CIconListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    // Neither item is looked at, so the list has no sort order based on ids or pictures.
    return 1;
}

// ---- the page --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CIconPage, CPropertyPage)

CIconPage::CIconPage(int bShowPictures) : CPropertyPage(IDD_ICON_PAGE), m_bShowPictures(bShowPictures ? 1 : 0) {}

CIconPage::~CIconPage() = default;

// An empty text never counts as a change, so OnOK cannot clear a stored icon. It also keeps a page
// that merely shows the default icon from writing anything.
BOOL CIconPage::IsIconChanged() const
{
    return !m_strIconSpec.IsEmpty() && m_strIconSpec != m_strOriginalSpec;
}

void CIconPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ICONPAGE_ICONS, m_iconList);
    DDX_Control(pDX, IDC_ICONPAGE_PREVIEW, m_preview);
    DDX_Control(pDX, IDC_ICONPAGE_CATEGORIES, m_categoryList);
    DDX_Text(pDX, IDC_ICONPAGE_ITEM, m_strItemName);
    DDX_Check(pDX, IDC_ICONPAGE_PICTURES, m_bShowPictures);
}

BOOL CIconPage::OnInitDialog()
{
    // Runs DoDataExchange, which attaches the list and preview members; they cannot be used before
    // it.
    CPropertyPage::OnInitDialog();
    m_bInitialised = TRUE;
    // the template made the list before it was ours: its items take our height now
    m_iconList.SetItemHeight(0, CIconListBox::kItemHeight);
    for (int i = 0; i < m_catalog.GetCount(); ++i)
        m_categoryList.AddString(m_catalog.GetAt(i).m_strName);
    if (m_categoryList.GetCount() > 0) {
        m_categoryList.SetCurSel(0);
        // SetCurSel sends no LBN_SELCHANGE, so the icons of the first category are filled in by a
        // direct call.
        OnCategoryChosen();
    }
    CString strSpec;
    {
        StoreDictionary dict;
        if (!dict.GetIconSpec(m_strItemName, strSpec))
            strSpec.Empty();
    }
    m_hIcon = nullptr;
    if (!strSpec.IsEmpty()) {
        m_strOriginalSpec = strSpec;
        m_strIconSpec = strSpec;
        // A stored text that no longer loads stays in both members. The preview falls back to the
        // default icon, yet OK sees no change and leaves the stored text alone.
        m_hIcon = LoadIconSpec(strSpec);
    }
    if (!m_hIcon)
        m_hIcon = DefaultIcon();
    ShowIcon(m_hIcon);
    return TRUE;
}

void CIconPage::ShowIcon(HICON hIcon)
{
    m_preview.SetIcon(hIcon);
    m_preview.Invalidate();
}

void CIconPage::OnCategoryChosen()
{
    const int nAt = m_categoryList.GetCurSel();
    if (nAt == LB_ERR)
        return;
    CString strName;
    m_categoryList.GetText(nAt, strName);
    m_iconList.ResetContent();
    if (const CIconCategory* pCategory = m_catalog.FindCategory(strName))
        for (UINT id : pCategory->m_ids) {
            const int nItem = m_iconList.AddString(u"");
            // The resource id travels as item data: DrawItem loads the picture from it and
            // OnIconChosen builds the icon text from it.
            m_iconList.SetItemData(nItem, id);
        }
}

void CIconPage::OnIconChosen()
{
    const int nAt = m_iconList.GetCurSel();
    if (nAt == LB_ERR) {
        ShowIcon(m_hIcon);
        return;
    }
    m_strIconSpec = BuiltinIconSpec(static_cast<UINT>(m_iconList.GetItemData(nAt)));
    ShowIcon(LoadIconSpec(m_strIconSpec));
}

void CIconPage::OnIconFromFile()
{
    const CString strFilter = CatalogueText(IDS_ICONPAGE_FILE_FILTER);
    const CString strExt = CatalogueText(IDS_ICONPAGE_DEFAULT_EXT);
    const CString strFile = CatalogueText(IDS_ICONPAGE_DEFAULT_FILE);
    CFileDialog dlg(TRUE, strExt, strFile, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this);
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    HICON hIcon = IsIconFileCandidate(strPath) ? ::ExtractIcon(AfxGetInstanceHandle(), strPath, 0) : nullptr;
    // a file without an icon leaves the choice as it was
    if (hIcon == nullptr || hIcon == reinterpret_cast<HICON>(1))
        return;
    // Set only once an icon has been obtained, so cancelling keeps the earlier choice. The path
    // itself is what gets stored, and LoadIconSpec reads the file anew the next time.
    m_strIconSpec = strPath;
    ShowIcon(hIcon);
}

void CIconPage::OnOK()
{
    // a page that was never shown does nothing at all
    if (!m_bInitialised)
        return;
    if (IsIconChanged()) {
        StoreDictionary dict;
        dict.SetIconSpec(m_strItemName, m_strIconSpec);
        dict.Finish();
        // Called after Finish, so the listener hears of the icon once the write is done; it may be
        // unset.
        if (m_onIconStored)
            m_onIconStored(m_strItemName);
    }
    // The controls are read back after the write, so the icon is stored under the item name held
    // before this exchange.
    UpdateData(TRUE);
    CPropertyPage::OnOK();
}

// A handler runs only when both the control id and the notification code match; other messages go
// to the base class.
BOOL CIconPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nId == IDC_ICONPAGE_CATEGORIES && nCode == LBN_SELCHANGE) {
        OnCategoryChosen();
        return TRUE;
    }
    if (nId == IDC_ICONPAGE_ICONS && nCode == LBN_SELCHANGE) {
        OnIconChosen();
        return TRUE;
    }
    if (nId == IDC_ICONPAGE_FILE && nCode == BN_CLICKED) {
        OnIconFromFile();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}
