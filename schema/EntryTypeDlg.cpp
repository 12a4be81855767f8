/*
 * Collects per-member format and label edits in a scratch dictionary item and writes them through
 * the session only on OK. Leaving a tree row runs SaveCurrent, which compares the controls with
 * the snapshot in the m_nSaved and m_strSaved fields and puts the differences in the scratch item;
 * arriving at a row runs LoadCurrent, which fills the controls and takes a new snapshot.
 * CommitPending replays the scratch item into the session and then clears it. Programmatic control
 * updates run under m_bLoading, so that OnCommand does not take them for edits.
 */
#include <schema/EntryTypeDlg.h>

#include <res/IdsEntryDefs.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <vector>

namespace {

// Indexed like kTypeButtons, not in numeric order: index 3 is 0x100. Type and layout values share
// no bits, so one of each can be ORed into a mask: type 3 with layout 1 is 0x100 | 0x40 = 0x140.
constexpr int kTypeValues[6] = {0x1, 0x2, 0x4, 0x100, 0x8, 0x10};
constexpr int kKindValues[3] = {0x20, 0x40, 0x80};

// Stands in place of a format text to say that the member follows the default. LoadCurrent and
// CommitPending recognise it by comparing the whole text.
CString DefaultMarker()
{
    return engine::FromUtf8(kDefaultFormatMarker);
}

// The first character of a text, or the default separator character when it has none.
CString FirstCharacterOr(const CString& strText)
{
    return strText.IsEmpty() ? CatalogueText(IDS_ENTRYTYPE_DEFAULT_CHARACTER) : strText.Left(1);
}

} // namespace

IMPLEMENT_DYNAMIC(CEntryTypeDlg, CDialog)

BEGIN_MESSAGE_MAP(CEntryTypeDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGING, CEntryTypeDlg::kTree, OnSelChanging)
    ON_NOTIFY(TVN_SELCHANGED, CEntryTypeDlg::kTree, OnSelChanged)
END_MESSAGE_MAP()

CEntryTypeDlg::CEntryTypeDlg(const CString* pName, CWnd* pParent) : CDialog(IDD, pParent)
{
    m_strLabel.Empty();
    m_strChar = CatalogueText(IDS_ENTRYTYPE_DEFAULT_CHARACTER);
    if (pName)
        m_strInitialName = *pName;
    // May be null: CommitPending then writes nothing to the store but still clears the scratch
    // item.
    m_pSession = g_session;
    m_strScratchName = engine::FromUtf8(kScratchItem);
    // Needs m_strScratchName, so it comes after that assignment.
    DiscardPending();
}

CEntryTypeDlg::~CEntryTypeDlg() = default;

// The first matching bit wins, in table order: 0x144 gives 2, because 0x4 is tested before 0x100.
// A mask with none of the first five bits gives 5, so the last type is also the fallback.
int CEntryTypeDlg::TypeIndexOf(int nMask)
{
    for (int i = 0; i < 5; ++i)
        if (nMask & kTypeValues[i])
            return i;
    return 5;
}

// Works like TypeIndexOf: 0x140 misses 0x20, matches 0x40 and gives 1. A mask with neither bit
// counts as the separated layout, 2.
int CEntryTypeDlg::KindIndexOf(int nMask)
{
    for (int i = 0; i < 2; ++i)
        if (nMask & kKindValues[i])
            return i;
    return 2;
}

int CEntryTypeDlg::TypeValueOf(int nIndex)
{
    // no type checked (never after a load): the first
    return nIndex >= 0 && nIndex < 6 ? kTypeValues[nIndex] : kTypeValues[0];
}

// An index outside 0 to 2, such as the field's initial -1, gives the first layout, 0x20.
int CEntryTypeDlg::KindValueOf(int nIndex)
{
    return nIndex >= 0 && nIndex < 3 ? kKindValues[nIndex] : kKindValues[0];
}

// Read from the settings at each call, never cached. SaveFormat compares the chosen mask with it
// to decide whether to store the marker.
int CEntryTypeDlg::DefaultMask()
{
    return StoreSettings::g_nDefaultFormatType | StoreSettings::g_nDefaultFormatKind;
}

void CEntryTypeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDefault, m_btnDefault);
    DDX_Control(pDX, kChar, m_editChar);
    DDX_Control(pDX, kTree, m_tree);
    DDX_Radio(pDX, kKindFirst, m_nKind);
    // DDX_Radio counts buttons in tab order from the first one up to the next group, not by id.
    // The template's order must therefore match kTypeButtons and kTypeValues, or the wrong type is
    // saved.
    DDX_Radio(pDX, kTypeFirst, m_nType);
    DDX_Text(pDX, kLabel, m_strLabel);
    DDX_Text(pDX, kChar, m_strChar);
}

BOOL CEntryTypeDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_tree to its control; Build needs that.
    CDialog::OnInitDialog();
    m_tree.Build();
    m_tree.SetFocus();
    if (!m_strInitialName.IsEmpty())
        m_tree.SelectPath(m_strInitialName);
    if (!m_tree.GetSelectedItem())
        EnableEditing(FALSE);
    m_btnDefault.EnableWindow(FALSE);
    return FALSE; // the focus is on the tree
}

// A store exception ends here, so the constructor, OnCancel and the error path of OnOK can call
// this without a handler of their own.
void CEntryTypeDlg::DiscardPending()
{
    try {
        StoreDictionary scratch(m_strScratchName);
        CString a, b, c, d;
        scratch.FillDefinitionByPairE(a, b);
        scratch.FillDefinitionByPairD(c, d);
        scratch.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
}

void CEntryTypeDlg::EnableEditing(BOOL bEnable)
{
    for (UINT nID : kTypeButtons)
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(bEnable);
    // The three layout buttons, their group, the character edit, the label's caption and the
    // label. The character edit is switched regardless of the layout, so FollowSeparatedKind has
    // to run afterwards. The Default button is left to the callers.
    for (UINT nID : {1656u, 1657u, 1658u, 1659u, 1645u, 1651u, 1650u})
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(bEnable);
}

// On FALSE the output strings are left as they were. The class name is the text of the member's
// parent item.
BOOL CEntryTypeDlg::SelectedMember(CString& strClass, CString& strMember, HTREEITEM hItem) const
{
    if (!hItem)
        hItem = m_tree.GetSafeHwnd() ? m_tree.GetSelectedItem() : nullptr;
    if (!hItem || m_tree.GetItemData(hItem) != CDefinitionTree::kMemberItem)
        return FALSE;
    HTREEITEM hParent = m_tree.GetParentItem(hItem);
    strMember = m_tree.GetItemText(hItem);
    strClass = hParent ? m_tree.GetItemText(hParent) : CString();
    return TRUE;
}

void CEntryTypeDlg::FollowSeparatedKind()
{
    // the character edit goes with the third layout (and with the editing as a whole)
    const CWnd* pType = GetDlgItem(kTypeButtons[0]);
    const BOOL bEditing = pType && pType->IsWindowEnabled();
    // Asks the button itself, since m_nKind lags behind a click until the next UpdateData(TRUE).
    m_editChar.EnableWindow(bEditing && IsDlgButtonChecked(kKindLast) == BST_CHECKED);
}

void CEntryTypeDlg::LoadCurrent()
{
    CString strClass, strMember;
    if (!SelectedMember(strClass, strMember)) {
        m_strLabel.Empty();
        EnableEditing(FALSE);
    } else {
        EnableEditing(TRUE);
        StoreDictionary scratch(m_strScratchName);
        StoreDictionary stored;
        // the label: pending, stored, else the member's name
        CString c = strClass, m = strMember, strLabel;
        // The dictionary calls can write to the names passed in, as the enumeration in
        // CommitPending relies on, so c and m are set again before each lookup.
        if (!scratch.GetMemberLabel(c, m, strLabel)) {
            c = strClass, m = strMember;
            strLabel.Empty();
            if (!stored.GetMemberLabel(c, m, strLabel))
                strLabel = strMember;
        }
        m_strLabel = strLabel;
        // the format: pending, else stored, else the default
        int nMask = kNotSet;
        CString strText;
        c = strClass, m = strMember;
        BOOL bFound = scratch.GetPendingFormat(CatalogueText(IDS_ENTRYTYPE_FORMAT_KEY), c, m, nMask, strText);
        if (!bFound) {
            c = strClass, m = strMember;
            nMask = kNotSet;
            strText.Empty();
            bFound = stored.GetMemberFormat(c, m, nMask, strText);
        }
        // A pending marker counts as found, which keeps an older stored format from showing, yet
        // it is displayed as the default.
        if (bFound && strText != DefaultMarker()) {
            m_btnDefault.EnableWindow(TRUE);
        } else {
            nMask = DefaultMask();
            strText = StoreSettings::g_strDefaultFormatText;
            m_strChar = strText;
            m_btnDefault.EnableWindow(FALSE);
        }
        scratch.Finish();
        stored.Finish();
        m_nType = TypeIndexOf(nMask);
        m_nKind = KindIndexOf(nMask);
        if (m_nKind == kSeparatedKind)
            m_strChar = FirstCharacterOr(strText);
    }
    // The snapshot SaveFormat compares against; a row that is only visited leaves nothing pending.
    m_nSavedKind = m_nKind;
    m_nSavedType = m_nType;
    m_strSavedChar = m_strChar;
    m_strSavedLabel = m_strLabel;
    m_bLoading = TRUE;
    UpdateData(FALSE);
    m_bLoading = FALSE;
    // Comes after UpdateData, because it reads the check state of the layout button.
    FollowSeparatedKind();
}

void CEntryTypeDlg::SaveCurrent(HTREEITEM hItem)
{
    CString strClass, strMember;
    // When the first row is selected there is no old item and no selection yet, so this fails and
    // nothing is saved.
    if (!SelectedMember(strClass, strMember, hItem)) {
        m_strLabel.Empty();
        EnableEditing(FALSE);
        return;
    }
    EnableEditing(TRUE);
    UpdateData(TRUE);
    SaveFormat(strClass, strMember);
}

void CEntryTypeDlg::SaveFormat(const CString& strClass, const CString& strMember)
{
    StoreDictionary scratch(m_strScratchName);
    try {
        // A change to any one of the three stores the whole format, since mask and text are kept
        // together.
        if (m_nKind != m_nSavedKind || m_nType != m_nSavedType || m_strChar != m_strSavedChar) {
            int nMask = TypeValueOf(m_nType);
            CString strText = CatalogueText(IDS_ENTRYTYPE_EMPTY_FORMAT);
            if (m_nKind == 0)
                nMask |= kKindValues[0];
            else if (m_nKind == 1)
                nMask |= kKindValues[1];
            else {
                nMask |= kKindValues[2];
                strText = m_strChar;
            }
            const CString strKey = CatalogueText(IDS_ENTRYTYPE_FORMAT_KEY);
            if (nMask == DefaultMask())
                scratch.SetPendingFormat(strKey, strClass, strMember, nMask, DefaultMarker());
            else
                scratch.SetPendingFormat(strKey, strClass, strMember, nMask, strText);
        }
        // Tested apart from the format, so a new label alone creates no pending format.
        if (m_strLabel != m_strSavedLabel)
            scratch.SetPendingLabel(strClass, strMember, m_strLabel);
    } catch (StoreException* e) {
        // a member the dictionary no longer has keeps nothing pending
        e->Delete();
    }
    scratch.Finish();
}

void CEntryTypeDlg::ApplyDefault()
{
    const int nMask = DefaultMask();
    m_nType = TypeIndexOf(nMask);
    m_nKind = KindIndexOf(nMask);
    if (m_nKind == kSeparatedKind)
        m_strChar = FirstCharacterOr(StoreSettings::g_strDefaultFormatText);
    CString strClass, strMember;
    const BOOL bMember = SelectedMember(strClass, strMember);
    // The member's own name as label means no label of its own: CommitPending turns it into a
    // reset.
    m_strLabel = bMember ? strMember : CString();
    m_bLoading = TRUE;
    UpdateData(FALSE);
    m_bLoading = FALSE;
    FollowSeparatedKind();
    // The snapshot is still the one taken when the row was loaded, so only real differences from
    // it become pending. The store itself is not touched until OK.
    SaveFormat(strClass, strMember);
    m_btnDefault.EnableWindow(FALSE);
}

void CEntryTypeDlg::CommitPending()
{
    // The row on display has had no selection change to save it.
    SaveCurrent();
    if (m_pSession) {
        // the pending edits are read first: a write ends the dictionary's enumeration
        struct Format {
            CString strClass, strMember, strText;
            int nMask;
        };
        struct Label {
            CString strClass, strMember, strLabel;
        };
        std::vector<Format> formats;
        std::vector<Label> labels;
        {
            StoreDictionary scratch(m_strScratchName);
            const CString strKey = CatalogueText(IDS_ENTRYTYPE_FORMAT_KEY);
            CString strClass, strMember, strText;
            int nMask = kNotSet;
            // Starts with empty names and passes the last pair back in at each turn to get the
            // next entry. The names are emptied again before the label loop for the same reason.
            while (scratch.GetPendingFormat(strKey, strClass, strMember, nMask, strText))
                formats.push_back({strClass, strMember, strText, nMask});
            CString strLabel;
            strClass.Empty(), strMember.Empty();
            while (scratch.GetMemberLabel(strClass, strMember, strLabel))
                labels.push_back({strClass, strMember, strLabel});
            scratch.Finish();
        }
        // A StoreException from a write is not caught here: it skips the remaining entries and
        // reaches OnOK.
        for (const Format& f : formats) {
            if (f.strText == DefaultMarker())
                m_pSession->ResetMemberFormat(f.strClass, f.strMember);
            else
                m_pSession->SetMemberFormat(f.strClass, f.strMember, f.nMask, f.strText);
        }
        for (const Label& l : labels) {
            if (l.strLabel == l.strMember)
                m_pSession->ResetMemberLabel(l.strClass, l.strMember);
            else
                m_pSession->SetMemberLabel(l.strClass, l.strMember, l.strLabel);
        }
    }
    DiscardPending();
    StoreDictionary stored;
    CString c, m, t;
    int nMask = kNotSet;
    // Asked with empty names and after the writes, so the answer reflects the formats just set or
    // reset.
    const BOOL bNone = !stored.GetMemberFormat(c, m, nMask, t);
    stored.Finish();
    if (m_pSession)
        m_pSession->SetNoMemberFormats(bNone);
}

void CEntryTypeDlg::LimitToOneCharacter()
{
    CString strText;
    m_editChar.GetWindowText(strText);
    if (strText.GetLength() <= 1)
        return;
    // SetWindowText raises EN_CHANGE again and re-enters this method, but the text is then one
    // character long and the length test ends it. Typing x before a comma gives two characters,
    // and the x is kept.
    m_editChar.SetWindowText(strText.Left(1));
    ::MessageBeep(MB_ICONHAND);
}

BOOL CEntryTypeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (m_bLoading && (nCode == EN_CHANGE || nCode == BN_CLICKED) && nID != IDOK && nID != IDCANCEL)
        return CDialog::OnCommand(wParam, lParam);
    if (nCode == BN_CLICKED && nID >= kKindFirst && nID <= kKindLast) {
        const BOOL bHandled = CDialog::OnCommand(wParam, lParam);
        FollowSeparatedKind();
        m_btnDefault.EnableWindow(TRUE);
        return bHandled;
    }
    // BN_CLICKED is 0, so OK, Cancel and other buttons pass this test too; only the six type ids
    // are handled, and the rest go on to the tests below.
    if (nCode == BN_CLICKED)
        for (UINT nType : kTypeButtons)
            if (nID == nType) {
                const BOOL bHandled = CDialog::OnCommand(wParam, lParam);
                m_btnDefault.EnableWindow(TRUE);
                return bHandled;
            }
    if (nCode == EN_CHANGE && nID == kLabel) {
        m_btnDefault.EnableWindow(TRUE);
        return TRUE;
    }
    if (nCode == EN_CHANGE && nID == kChar) {
        LimitToOneCharacter();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == kDefault) {
        ApplyDefault();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CEntryTypeDlg::OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult)
{
    // Passes the item being left explicitly, as the controls still hold its values until
    // OnSelChanged loads the next one.
    SaveCurrent(reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemOld.hItem);
    *pResult = 0; // the selection may change
}

void CEntryTypeDlg::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    LoadCurrent();
    *pResult = 0;
}

// Closes only after a complete commit. After a failure the dialog stays open with the scratch item
// cleared, but the snapshot is unchanged, so the next OK collects the edits of the displayed row
// again.
void CEntryTypeDlg::OnOK()
{
    try {
        CommitPending();
    } catch (StoreException* e) {
        // nothing more is written; what was refused is said
        DiscardPending();
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return;
    }
    CDialog::OnOK();
}

void CEntryTypeDlg::OnCancel()
{
    // The displayed row is not saved first, so its edits go the same way as the pending ones.
    DiscardPending();
    CDialog::OnCancel();
}
