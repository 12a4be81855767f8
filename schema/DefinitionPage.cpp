#include <schema/DefinitionPage.h>

#include <res/IdsObjectInfo.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueRef.h>
#include <engine/vocabulary.h>

#include <algorithm>
#include <map>

namespace {
// How many entries a definition may show: a runaway enumeration stops here.
constexpr int kMaxEntries = 10000;
constexpr int kCheckCount = 3;
// The first character of the row keys, one per distinct parent path at each level.
constexpr char16_t kFirstKeyChar = u'A';

// The entries of the definition in the dictionary's order.
template <typename Fn>
void WalkDefinition(const CString& strDefinition, Fn&& fn)
{
    StoreDictionary dict;
    CStringList path;
    path.AddTail(CString());
    int nFlags = kNotSet;
    for (int n = 0; n < kMaxEntries && dict.NextDefinition(strDefinition, path, nFlags); ++n)
        fn(path, nFlags);
    dict.Finish();
}

BOOL DefinitionExists(const CString& strDefinition)
{
    StoreDictionary dict;
    int nFlags = kNotSet;
    const BOOL bExists = dict.GetDefinitionFlags(strDefinition, nFlags);
    dict.Finish();
    return bExists;
}

void CopyList(const CStringList& from, CStringList& to)
{
    to.RemoveAll();
    for (POSITION pos = from.GetHeadPosition(); pos;)
        to.AddTail(from.GetNext(pos));
}

std::vector<CString> ToVector(const CStringList& from)
{
    std::vector<CString> to;
    for (POSITION pos = from.GetHeadPosition(); pos;)
        to.push_back(from.GetNext(pos));
    return to;
}

void ToList(const std::vector<CString>& from, CStringList& to)
{
    to.RemoveAll();
    for (const CString& s : from)
        to.AddTail(s);
}
} // namespace

// ---- the item tree ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDefinitionItemTree, CStoreItemTree)

BEGIN_MESSAGE_MAP(CDefinitionItemTree, CStoreItemTree)
    ON_NOTIFY_REFLECT(TVN_GETDISPINFO, OnGetDispInfo)
END_MESSAGE_MAP()

BOOL CDefinitionItemTree::GetMemberPath(HTREEITEM hItem, CStringList& path)
{
    path.RemoveAll();
    if (!hItem || GetItemData(hItem) != kChildItem)
        return FALSE;
    for (HTREEITEM h = GetParentItem(hItem); h && GetItemData(h) == kLinkItem; h = GetParentItem(h))
        path.AddHead(LinkMember(GetItemText(h)));
    path.AddTail(GetItemText(hItem));
    return TRUE;
}

void CDefinitionItemTree::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    CStringList path;
    const BOOL bHeld = m_holds && GetMemberPath(pInfo->item.hItem, path) && m_holds(path);
    if (pInfo->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        pInfo->item.iImage = bHeld ? kImageHeld : static_cast<int>(kImageMember);
        pInfo->item.iSelectedImage = pInfo->item.iImage;
    }
    if (pInfo->item.mask & TVIF_CHILDREN)
        pInfo->item.cChildren = bHeld ? 0 : 1;
    *pResult = 0;
}

// ---- the page --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDefinitionPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CDefinitionPage, CPropertyPage)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CDefinitionPage::CPageEntry::GetPath(CStringList& out) const
{
    ToList(m_parentPath, out);
    out.AddTail(m_strName);
}

void CDefinitionPage::CPageEntry::GetParentPath(CStringList& out) const
{
    ToList(m_parentPath, out);
}

CDefinitionPage::CDefinitionPage(const CString& strItemName) : CDefinitionPage(strItemName, strItemName) {}

CDefinitionPage::CDefinitionPage(const CString& strItemName, const CString& strDefinition, int)
    : CPropertyPage(IDD_DEFINITION_PAGE), m_strObjectText(CatalogueText(IDS_DEFPAGE_OBJECT_SETTING)),
      m_strItemName(strItemName), m_strDefinition(strDefinition)
{
    m_itemTree.m_holds = [this](const CStringList& path) { return HoldsPath(path); };
    ReadDefinitionObject();
}

void CDefinitionPage::ReadDefinitionObject()
{
    m_pDefinitionObject.reset();
    if (!g_session)
        return;
    TransactionScope scope(u"ReadDefinitionObject", kAccessReadWrite, "definition object not read (error %d)");
    scope.Run([&](StoreTransaction&) {
        std::unique_ptr<StoreCollection> pItems(g_session->GetObjectAccess().LookupItem(m_strItemName));
        if (pItems && pItems->GetCount() != 0)
            m_pDefinitionObject = std::make_unique<StoreValueRef>(pItems->GetDefinition());
    });
}

CDefinitionPage::~CDefinitionPage() = default;

void CDefinitionPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEFPAGE_TREE, m_itemTree);
    DDX_Control(pDX, IDC_DEFPAGE_FLAG, m_btnDefinitionFlag);
    DDX_Control(pDX, IDC_DEFPAGE_ROWS, m_rowList);
    DDX_Text(pDX, IDC_DEFPAGE_OBJECT, m_strObjectText);
    DDX_Text(pDX, IDC_DEFPAGE_TITLE, m_strTitle);
}

BOOL CDefinitionPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_bDefinitionExisted = DefinitionExists(m_strDefinition);
    m_rowList.SetItemHeight(0, CTreeListBox::kRowHeight);
    m_itemTree.Init(m_strItemName, TRUE);
    BuildRows();
    // the definition as it is now: Cancel writes it back
    m_snapshot.clear();
    WalkDefinition(m_strDefinition, [&](const CStringList& path, int nFlags) {
        CSnapshotEntry entry;
        entry.m_path = ToVector(path);
        entry.m_nFlags = nFlags;
        m_snapshot.push_back(std::move(entry));
    });
    m_btnDefinitionFlag.SetCheck(BST_UNCHECKED);
    int nFlags = kNotSet;
    {
        StoreDictionary dict;
        if (dict.GetDefinitionFlags(m_strDefinition, nFlags) && (nFlags & 1))
            m_btnDefinitionFlag.SetCheck(BST_CHECKED);
        dict.Finish();
    }
    m_nDefinitionFlags = nFlags == kNotSet ? 0 : nFlags;
    RefreshObjectText();
    m_strTitle = m_strItemName == m_strDefinition
                     ? CatalogueText(IDS_DEFPAGE_TITLE, m_strItemName)
                     : CatalogueText(IDS_DEFPAGE_TITLE_SECOND, m_strItemName, m_strDefinition);
    UpdateData(FALSE);
    OnRowSelectionChanged();
    m_bInitialised = TRUE;
    return TRUE;
}

void CDefinitionPage::RefreshObjectText()
{
    m_strObjectText = CatalogueText(IDS_DEFPAGE_NO_OBJECT);
    if (m_pDefinitionObject && g_session) {
        try {
            m_strObjectText = g_session->GetObjectAccess().GetObjectName(
                m_pDefinitionObject.get(), m_strItemName.ToUtf8().c_str(), nullptr, m_strDefinition.ToUtf8().c_str());
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (GetSafeHwnd())
        SetDlgItemText(IDC_DEFPAGE_OBJECT, m_strObjectText);
}

BOOL CDefinitionPage::HoldsPath(const CStringList& path) const
{
    if (path.IsEmpty())
        return FALSE;
    StoreDictionary dict;
    CStringList probe;
    CopyList(path, probe);
    int nFlags = kNotSet;
    const BOOL bHeld = dict.NextDefinition(m_strDefinition, probe, nFlags);
    dict.Finish();
    return bHeld;
}

void CDefinitionPage::BuildRows()
{
    m_rowList.ResetContent();
    m_entries.clear();
    int nMaxDepth = 0;
    WalkDefinition(m_strDefinition, [&](const CStringList& path, int nFlags) {
        if (path.IsEmpty())
            return;
        CPageEntry entry;
        entry.m_nFlags = nFlags;
        entry.m_parentPath = ToVector(path);
        entry.m_strName = entry.m_parentPath.back();
        entry.m_parentPath.pop_back();
        entry.m_nDepth = static_cast<int>(entry.m_parentPath.size());
        nMaxDepth = std::max(nMaxDepth, entry.m_nDepth);
        m_entries.push_back(std::move(entry));
    });
    // one key character per level: entries below the same parent path share their key's start
    for (int nLevel = 0; nLevel < nMaxDepth; ++nLevel) {
        std::map<CString, char16_t> codes;
        char16_t next = kFirstKeyChar;
        for (CPageEntry& entry : m_entries) {
            if (entry.m_nDepth <= nLevel)
                continue;
            const CString strPair = entry.m_strKey + entry.m_parentPath[static_cast<size_t>(nLevel)];
            auto it = codes.find(strPair);
            if (it == codes.end())
                it = codes.emplace(strPair, next++).first;
            entry.m_strKey += CString(it->second);
        }
    }
    BOOL bOutOfOrder = FALSE;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const CPageEntry& entry = m_entries[i];
        int checks[kCheckCount];
        for (int b = 0; b < kCheckCount; ++b)
            checks[b] = (entry.m_nFlags >> b) & 1;
        const int nAt = m_rowList.InsertRow(entry.m_strName, entry.m_strKey, checks, kCheckCount);
        bOutOfOrder = bOutOfOrder || nAt != static_cast<int>(i);
    }
    // the rows group what the definition scattered: it takes the rows' order, but a definition
    // that was not stored yet is not made only by looking at it
    if (bOutOfOrder && (m_bInitialised || m_bDefinitionExisted))
        RewriteInRowOrder();
}

const CDefinitionPage::CPageEntry* CDefinitionPage::EntryOfRow(int nRow) const
{
    const CString strKey = m_rowList.GetRowText(nRow);
    const CString strName = m_rowList.GetRowName(nRow);
    for (const CPageEntry& entry : m_entries)
        if (entry.m_strKey == strKey && entry.m_strName == strName)
            return &entry;
    return nullptr;
}

void CDefinitionPage::RewriteInRowOrder()
{
    StoreDictionary dict;
    dict.FillDefinitionByNameA(m_strDefinition);
    for (int i = 0; i < m_rowList.GetCount(); ++i)
        if (const CPageEntry* pEntry = EntryOfRow(i)) {
            CStringList path;
            pEntry->GetPath(path);
            dict.AddDefinitionEntry(m_strDefinition, path, pEntry->m_nFlags);
            dict.Finish();
        }
}

void CDefinitionPage::Changed()
{
    RefreshObjectText();
    m_bModified = TRUE;
}

namespace {
// Before the first write to a definition the dictionary only answers by default (the item's
// members): it is stored as shown, so that a change keeps the entries the user saw.
void StoreShownDefinition(const CString& strDefinition, const std::vector<CDefinitionPage::CPageEntry>& entries,
                          const CTreeListBox& rows)
{
    if (DefinitionExists(strDefinition))
        return;
    StoreDictionary dict;
    dict.SetDefinitionValue(strDefinition);
    for (int i = 0; i < rows.GetCount(); ++i) {
        const CString strKey = rows.GetRowText(i);
        const CString strName = rows.GetRowName(i);
        for (const auto& entry : entries)
            if (entry.m_strKey == strKey && entry.m_strName == strName) {
                CStringList path;
                entry.GetPath(path);
                dict.AddDefinitionEntry(strDefinition, path, entry.m_nFlags);
                break;
            }
    }
    dict.Finish();
}
} // namespace

void CDefinitionPage::OnAdd()
{
    CStringList path;
    if (!m_itemTree.GetMemberPath(m_itemTree.GetSelectedItem(), path) || HoldsPath(path))
        return;
    StoreShownDefinition(m_strDefinition, m_entries, m_rowList);
    {
        StoreDictionary dict;
        dict.AddDefinitionEntry(m_strDefinition, path, 0);
        dict.Finish();
    }
    m_itemTree.Invalidate();
    BuildRows();
    Changed();
}

void CDefinitionPage::OnToggle()
{
    CStringList path;
    if (!m_itemTree.GetMemberPath(m_itemTree.GetSelectedItem(), path))
        return;
    StoreShownDefinition(m_strDefinition, m_entries, m_rowList);
    {
        StoreDictionary dict;
        if (HoldsPath(path))
            dict.RemoveDefinitionEntry(m_strDefinition, path);
        else
            dict.AddDefinitionEntry(m_strDefinition, path, 0);
        dict.Finish();
    }
    m_itemTree.Invalidate();
    BuildRows();
    Changed();
}

void CDefinitionPage::OnRemove()
{
    std::vector<int> rows;
    for (int i = 0; i < m_rowList.GetCount(); ++i)
        if (m_rowList.GetSel(i) > 0)
            rows.push_back(i);
    if (rows.empty())
        return;
    StoreShownDefinition(m_strDefinition, m_entries, m_rowList);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_rowList.DeleteString(static_cast<UINT>(*it));
    RewriteInRowOrder();
    BuildRows();
    m_itemTree.Invalidate();
    Changed();
    OnRowSelectionChanged();
}

void CDefinitionPage::OnMoveUp()
{
    if (m_rowList.MoveSelectionUp()) {
        RewriteInRowOrder();
        Changed();
    }
}

void CDefinitionPage::OnMoveDown()
{
    if (m_rowList.MoveSelectionDown()) {
        RewriteInRowOrder();
        Changed();
    }
}

void CDefinitionPage::OnShowInTree()
{
    for (int i = 0; i < m_rowList.GetCount(); ++i)
        if (m_rowList.GetSel(i) > 0)
            if (const CPageEntry* pEntry = EntryOfRow(i)) {
                CStringList parent;
                pEntry->GetParentPath(parent);
                m_itemTree.SelectItemNamed(parent, pEntry->m_strName);
            }
}

void CDefinitionPage::OnRowChecked(int nRow)
{
    const int* pChecks = m_rowList.GetRowChecks(nRow);
    const CPageEntry* pFound = EntryOfRow(nRow);
    if (!pChecks || !pFound)
        return;
    int nWord = 0;
    for (int b = 0; b < std::min(kCheckCount, m_rowList.GetRowCheckCount(nRow)); ++b)
        if (pChecks[b])
            nWord |= 1 << b;
    StoreShownDefinition(m_strDefinition, m_entries, m_rowList);
    CStringList path;
    pFound->GetPath(path);
    {
        StoreDictionary dict;
        dict.SetDefinitionEntryFlags(m_strDefinition, path, nWord);
        dict.Finish();
    }
    const_cast<CPageEntry*>(pFound)->m_nFlags = nWord;
    Changed();
}

void CDefinitionPage::OnDefinitionFlag()
{
    StoreShownDefinition(m_strDefinition, m_entries, m_rowList);
    const BOOL bChecked = m_btnDefinitionFlag.GetCheck() == BST_CHECKED;
    const int nWord = bChecked ? (m_nDefinitionFlags | 1) : (m_nDefinitionFlags & ~1);
    {
        StoreDictionary dict;
        dict.RemoveDefinitionEntry(m_strDefinition, CStringList());
        dict.SetDefinitionFlags(m_strDefinition, nWord);
        dict.Finish();
    }
    Changed();
}

void CDefinitionPage::OnRowSelectionChanged()
{
    if (!GetSafeHwnd())
        return;
    int nFirst = -1;
    int nShortest = -1;
    for (int i = 0; i < m_rowList.GetCount(); ++i)
        if (m_rowList.GetSel(i) > 0) {
            if (nFirst < 0)
                nFirst = i;
            const int n = m_rowList.GetRowText(i).GetLength();
            nShortest = nShortest < 0 ? n : std::min(nShortest, n);
        }
    const CPageEntry* pEntry = nFirst >= 0 ? EntryOfRow(nFirst) : nullptr;
    if (!pEntry) {
        SetDlgItemText(IDC_DEFPAGE_PATH, CatalogueText(IDS_DEFPAGE_NO_PATH));
        return;
    }
    const CString strSeparator = CatalogueText(IDS_DEFPAGE_PATH_SEPARATOR);
    CString strText = CatalogueText(IDS_DEFPAGE_PATH_PREFIX);
    int n = 0;
    for (; n < nShortest && n < static_cast<int>(pEntry->m_parentPath.size()); ++n)
        strText += pEntry->m_parentPath[static_cast<size_t>(n)] + strSeparator;
    if (n > 0 && strText.Right(strSeparator.GetLength()) == strSeparator)
        strText = strText.Left(strText.GetLength() - strSeparator.GetLength());
    SetDlgItemText(IDC_DEFPAGE_PATH, strText);
}

BOOL CDefinitionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED) {
        switch (nId) {
        case IDC_DEFPAGE_ADD: OnAdd(); return TRUE;
        case IDC_DEFPAGE_REMOVE: OnRemove(); return TRUE;
        case IDC_DEFPAGE_UP: OnMoveUp(); return TRUE;
        case IDC_DEFPAGE_DOWN: OnMoveDown(); return TRUE;
        case IDC_DEFPAGE_SHOW: OnShowInTree(); return TRUE;
        case IDC_DEFPAGE_FLAG: OnDefinitionFlag(); return TRUE;
        default: break;
        }
    }
    if (nId == IDC_DEFPAGE_ROWS && nCode == LBN_SELCHANGE) {
        OnRowSelectionChanged();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CDefinitionPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr && wParam == IDC_DEFPAGE_ROWS && static_cast<int>(pHdr->code) == CTreeListBox::kCheckChanged) {
        OnRowChecked(static_cast<int>(pHdr->idFrom));
        return CPropertyPage::OnNotify(wParam, lParam, pResult);
    }
    if (pHdr && pHdr->idFrom == IDC_DEFPAGE_TREE && pHdr->code == static_cast<UINT>(NM_DBLCLK)) {
        OnToggle();
        *pResult = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CDefinitionPage::OnOK()
{
    m_snapshot.clear();
    if (m_bInitialised)
        CPropertyPage::OnOK();
}

void CDefinitionPage::OnCancel()
{
    if (m_bModified) {
        StoreDictionary dict;
        if (!m_bDefinitionExisted) {
            // the page made the definition: it goes again, and the item answers by default
            dict.DeleteDefinitionByName(m_strDefinition);
        } else {
            dict.SetDefinitionValue(m_strDefinition);
            dict.FillDefinitionByNameA(m_strDefinition);
            for (const CSnapshotEntry& entry : m_snapshot) {
                CStringList path;
                ToList(entry.m_path, path);
                dict.AddDefinitionEntry(m_strDefinition, path, entry.m_nFlags);
                dict.Finish();
            }
            // the flag word as it was, also when it was 0
            dict.RemoveDefinitionEntry(m_strDefinition, CStringList());
            if (m_nDefinitionFlags != 0)
                dict.SetDefinitionFlags(m_strDefinition, m_nDefinitionFlags);
        }
        dict.Finish();
    }
    if (m_bInitialised)
        CPropertyPage::OnCancel();
}

void CDefinitionPage::OnPaint()
{
    CPaintDC dc(this);
    CWnd* pRows = GetDlgItem(IDC_DEFPAGE_ROWS);
    if (!pRows)
        return;
    CRect rows;
    pRows->GetWindowRect(&rows);
    ScreenToClient(&rows);
    const UINT captions[] = {IDC_DEFPAGE_CAPTION_1, IDC_DEFPAGE_CAPTION_2, IDC_DEFPAGE_CAPTION_3};
    const int columns[] = {40, 24, 8};
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    CPen* pOld = dc.SelectObject(&pen);
    for (int i = 0; i < 3; ++i)
        if (CWnd* pCaption = GetDlgItem(captions[i])) {
            CRect rc;
            pCaption->GetWindowRect(&rc);
            ScreenToClient(&rc);
            const int y = rc.top + rc.Height() / 2;
            const int x = rows.left + columns[i];
            dc.MoveTo(rc.left - 2, y);
            dc.LineTo(x, y);
            dc.LineTo(x, rows.bottom);
        }
    dc.SelectObject(pOld);
}
