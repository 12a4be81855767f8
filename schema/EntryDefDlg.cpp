/*
 * Shows the members of one class as rows of a list and lets the user view and edit the selected
 * member of one object in controls that suit its kind. DisplaySelectedRow is the centre: it hides
 * all value controls, shows those of the row's kind and fills them from the row when it is
 * modified, otherwise from the store through a transaction. Value edits and single links only
 * change the row's state, while edits of a linked set are written to the store at once and undone
 * from a snapshot the row keeps. m_bSettingText must be set while code fills the controls, so that
 * the change handler does not take this for typing.
 */
#include <schema/EntryDefDlg.h>

#include <res/IdsEntryDefs.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The number types whose value may also be shown as the character it stands for.
constexpr const char16_t* kCharacterTypes[] = {u"char", u"int8", u"uint8"};
// The transactions of the dialog.
constexpr char16_t kReadTransaction[] = u"ReadEntryDefinition";
constexpr char16_t kLinkTransaction[] = u"EditEntryLink";

// The name must match exactly, so "uint8" is a character type but "uint8[4]" is not, and an array
// gets no number/character switch.
BOOL IsCharacterType(const CString& strType)
{
    for (const char16_t* p : kCharacterTypes)
        if (strType == CString(p))
            return TRUE;
    return FALSE;
}

// A zeroed buffer of n bytes that the rows free with StoreFree.
unsigned char* ZeroBytes(int n)
{
    // At least one byte is requested, because calloc may return null for a size of 0 and that
    // would be taken for a lack of memory. Callers therefore get a non-null buffer for zero and
    // negative n too.
    auto* p = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(n > 0 ? n : 1), 1));
    if (!p)
        AfxThrowMemoryException();
    return p;
}

// The copy is one byte longer than n, and that last byte stays 0: 3 bytes give a block of 4. With
// null data or n of 0 the result is a zeroed buffer, not null.
unsigned char* CopyBytes(const unsigned char* pData, int n)
{
    unsigned char* p = ZeroBytes(n + 1);
    if (pData && n > 0)
        std::memcpy(p, pData, static_cast<size_t>(n));
    return p;
}

// Callers keep the returned string in a local declared before their TransactionScope, because the
// scope is handed only its c_str() pointer.
std::string ReportFormat(UINT nID)
{
    return engine::ToUtf8(CatalogueText(nID));
}

} // namespace

IMPLEMENT_DYNAMIC(CEntryDefDlg, CDialog)

BEGIN_MESSAGE_MAP(CEntryDefDlg, CDialog)
    ON_LBN_SELCHANGE(CEntryDefDlg::kDefinitions, OnSelectDefinition)
    ON_EN_CHANGE(CEntryDefDlg::kNumber, OnValueTextChanged)
    ON_CBN_SELCHANGE(CEntryDefDlg::kStoredValues, OnStoredValueChosen)
    ON_MESSAGE(WM_BYTES_CHANGED, OnBytesChanged)
    ON_BN_CLICKED(CEntryDefDlg::kShowAsText, OnShowAsText)
    ON_CONTROL_RANGE(BN_CLICKED, CEntryDefDlg::kRadioFirst, CEntryDefDlg::kRadioLast, OnRadioA)
    ON_CONTROL_RANGE(BN_CLICKED, CEntryDefDlg::kShowNumber, CEntryDefDlg::kShowCharacter, OnCharMode)
    ON_BN_CLICKED(CEntryDefDlg::kRevertValue, OnRevertValue)
    ON_BN_CLICKED(CEntryDefDlg::kEditMode, OnToggleEditMode)
    ON_LBN_SELCHANGE(CEntryDefDlg::kLinkedList, OnLinkedSelChange)
    ON_LBN_SELCHANGE(CEntryDefDlg::kCandidates, OnCandidateSelChange)
    ON_BN_CLICKED(CEntryDefDlg::kLink, OnLinkCandidate)
    ON_BN_CLICKED(CEntryDefDlg::kUnlink, OnUnlink)
    ON_BN_CLICKED(CEntryDefDlg::kRevertLink, OnRevertLink)
    ON_BN_CLICKED(CEntryDefDlg::kClassProperties, OnClassProperties)
END_MESSAGE_MAP()

CEntryDefDlg::CEntryDefDlg(const CString& strDictionary, const CString& strType, StoreValueRef* pObject, CWnd* pParent)
    : CDialog(IDD, pParent), m_strDictionary(strDictionary), m_pObject(pObject)
{
    // The dictionary may hold a definition text for the type, which then serves as the class name.
    // Without one the type name itself is used, so m_strClass is set either way.
    StoreDictionary dict(m_strDictionary);
    if (!dict.ReadDefinitionText(strType, m_strClass))
        m_strClass = strType;
    dict.Finish();
    // Stays null when there is no session. ReadMemberValue then returns FALSE and the row is
    // deselected again.
    m_pObjectAccess = g_session ? &g_session->GetObjectAccess() : nullptr;
    // Buffers are handed to the hex pane alone and both panes are then told to show them, so the
    // two have to know each other before a row is displayed.
    m_editBytesText.SetPartner(&m_editBytesHex);
    m_editBytesHex.SetPartner(&m_editBytesText);
}

CEntryDefDlg::~CEntryDefDlg() = default;

// The number field is bound twice, as a control and as m_strValue, so each UpdateData(FALSE)
// rewrites its text and can set off the change handler. The two entry lists are missing here
// because OnInitDialog creates them itself.
void CEntryDefDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kShowAsText, m_btnShowAsText);
    DDX_Control(pDX, kClassProperties, m_btnClassProperties);
    DDX_Control(pDX, kOtherClass, m_iconOtherClass);
    DDX_Control(pDX, kRevertLink, m_btnRevertLink);
    DDX_Control(pDX, kLinkedLabel, m_labelLinked);
    DDX_Control(pDX, kUnlink, m_btnUnlink);
    DDX_Control(pDX, kLink, m_btnLink);
    DDX_Control(pDX, kEditMode, m_btnEditMode);
    DDX_Control(pDX, kBytesText, m_editBytesText);
    DDX_Control(pDX, kBytesHex, m_editBytesHex);
    DDX_Control(pDX, kStoredValues, m_comboValues);
    DDX_Control(pDX, kSize, m_iconSize);
    DDX_Control(pDX, kRevertValue, m_btnRevertValue);
    DDX_Control(pDX, kNumber, m_editNumber);
    DDX_Control(pDX, kSelected, m_iconSelected);
    DDX_Control(pDX, kDefinitions, m_listDefinitions);
    DDX_Text(pDX, kNumber, m_strValue);
    DDX_Text(pDX, kClassCaption, m_strClassCaption);
    DDX_Radio(pDX, kRadioFirst, m_nRadioA);
    DDX_Text(pDX, kSize, m_strSize);
    DDX_Radio(pDX, kShowNumber, m_nCharMode);
    DDX_CBString(pDX, kStoredValues, m_strComboValue);
    DDX_Text(pDX, kTitle, m_strTitle);
}

// ---- initialisation --------------------------------------------------------------------------

BOOL CEntryDefDlg::OnInitDialog()
{
    // Set before the base class runs, since its UpdateData(FALSE) writes the number field and
    // OnValueTextChanged must not react to that.
    m_bSettingText = TRUE;
    CDialog::OnInitDialog();
    // the two entry lists where the template keeps their places
    auto placeOf = [this](UINT nID) {
        // Notes the template control's rectangle in client coordinates and then destroys the
        // control, which frees its identifier for the list created in the same place.
        CRect rc;
        if (CWnd* p = GetDlgItem(nID)) {
            p->GetWindowRect(&rc);
            ScreenToClient(&rc);
            p->DestroyWindow();
        }
        return rc;
    };
    const CRect rcLinked = placeOf(kLinkedList);
    const CRect rcCandidates = placeOf(kCandidates);
    m_listLinked.CreateWithStyle(WS_BORDER | WS_TABSTOP, rcLinked, this, kLinkedList);
    m_listCandidates.CreateWithStyle(WS_BORDER | WS_TABSTOP, rcCandidates, this, kCandidates);
    m_listLinked.CreateScrollBar();
    m_listCandidates.CreateScrollBar();
    m_labelLinked.SetNoContextMenu(TRUE);
    m_editBytesHex.SetReadOnlyFlag(FALSE);
    m_editBytesText.SetReadOnlyFlag(FALSE);

    // the rows' height is asked before the list is ours: it is set here
    m_listDefinitions.SetItemHeight(0, CDefinitionListBox::kRowHeight);
    m_listDefinitions.FillFromDictionary(m_strDictionary, m_strClass);
    const int nRows = m_listDefinitions.GetCount();
    // These two vectors are indexed by list row and sized only here, so the number of rows must
    // not change later. -1 means that no radio button was chosen yet, 0 that the value is shown as
    // a number. The count is clamped because a list box reports an error as a negative number.
    m_radioA.assign(static_cast<size_t>(nRows > 0 ? nRows : 0), -1);
    m_charMode.assign(static_cast<size_t>(nRows > 0 ? nRows : 0), 0);

    for (UINT nID : {kSelected, kNumber, kRevertValue, kRevertLink, kShowAsText})
        GetDlgItem(nID)->ShowWindow(SW_HIDE);
    CString strName;
    if (m_pObjectAccess && m_pObject)
        AccessScope::Read([&] { strName = m_pObjectAccess->GetObjectName(m_pObject); });
    m_strClassCaption = CatalogueText(IDS_ENTRYDEF_CLASS_CAPTION, m_strClass);
    m_strTitle = CatalogueText(IDS_ENTRYDEF_TITLE, m_strClass, strName);
    for (UINT nID = kRadioGroup; nID <= kRadioLast; ++nID)
        GetDlgItem(nID)->ShowWindow(SW_HIDE);
    GetDlgItem(kShowNumber)->ShowWindow(SW_HIDE);
    GetDlgItem(kShowCharacter)->ShowWindow(SW_HIDE);
    m_iconSize.ShowWindow(SW_HIDE);
    m_btnEditMode.EnableWindow(FALSE);
    // Brings the caption and title composed above into their controls.
    UpdateData(FALSE);

    // Without rows there is nothing to select. EndDialog called during initialisation closes the
    // dialog before it appears, and the layout below is skipped.
    if (nRows <= 0) {
        AfxMessageBox(CatalogueText(IDS_ENTRYDEF_EMPTY, m_strClass), MB_ICONHAND, HID_ENTRYDEF_EMPTY);
        EndDialog(IDCANCEL);
        m_bSettingText = FALSE;
        return TRUE;
    }

    // the character pane right of the hex pane, each as wide as its font needs
    CRect rcHex;
    m_editBytesHex.GetWindowRect(&rcHex);
    ScreenToClient(&rcHex);
    // The right edge follows from the font's width: with left 10 and a width of 200 the hex pane
    // ends at 209, and the character pane starts at 211.
    rcHex.right = rcHex.left + m_editBytesHex.ApplyFontGetWidth() - 1;
    m_editBytesHex.MoveWindow(&rcHex);
    CRect rcText(rcHex.right + 2, rcHex.top, rcHex.right + 2 + m_editBytesText.ApplyFontGetWidth(), rcHex.bottom);
    m_editBytesText.MoveWindow(&rcText);
    for (CWnd* p : std::initializer_list<CWnd*>{&m_editBytesHex, &m_editBytesText, &m_comboValues, &m_listLinked,
                                                &m_listCandidates, &m_labelLinked, &m_btnClassProperties,
                                                &m_iconOtherClass, &m_btnLink, &m_btnUnlink})
        p->ShowWindow(SW_HIDE);
    // Comes after the panes were moved, because the layout measures the character pane to find the
    // window's right edge.
    ApplyEditModeLayout();
    m_bSettingText = FALSE;
    return TRUE;
}

// ---- the display of the selected row ---------------------------------------------------------

void CEntryDefDlg::HideValueControls()
{
    // Brings the controls to a common starting state, so that the code for each kind only has to
    // show what it needs. The edit mode button stays visible and is only disabled, and the number
    // mask is reset because the former row may have widened it.
    m_listLinked.ShowWindow(SW_HIDE);
    m_listCandidates.ShowWindow(SW_HIDE);
    m_labelLinked.ShowWindow(SW_HIDE);
    m_btnClassProperties.ShowWindow(SW_HIDE);
    m_iconOtherClass.ShowWindow(SW_HIDE);
    for (UINT nID = kRadioGroup; nID <= kRadioLast; ++nID)
        GetDlgItem(nID)->ShowWindow(SW_HIDE);
    GetDlgItem(kShowNumber)->ShowWindow(SW_HIDE);
    GetDlgItem(kShowCharacter)->ShowWindow(SW_HIDE);
    m_iconSize.ShowWindow(SW_HIDE);
    m_btnEditMode.EnableWindow(FALSE);
    m_editNumber.ShowWindow(SW_HIDE);
    SetNumberMask(FALSE);
    m_comboValues.ShowWindow(SW_HIDE);
    m_editBytesHex.ShowWindow(SW_HIDE);
    m_editBytesText.ShowWindow(SW_HIDE);
    m_btnRevertValue.ShowWindow(SW_HIDE);
    m_btnLink.ShowWindow(SW_HIDE);
    m_btnLink.EnableWindow(FALSE);
    m_btnUnlink.ShowWindow(SW_HIDE);
    m_btnUnlink.EnableWindow(FALSE);
    m_btnRevertLink.ShowWindow(SW_HIDE);
    m_btnShowAsText.ShowWindow(SW_HIDE);
    // Setting the check from code sends no click message, so OnShowAsText does not run here.
    m_btnShowAsText.SetCheck(BST_UNCHECKED);
}

// The character display needs letters and other signs as well as digits, for instance when 65 is
// shown as A. The number display goes back to kMaskNumbers.
void CEntryDefDlg::SetNumberMask(BOOL bAnyCharacter)
{
    m_editNumber.SetMask(bAnyCharacter ? (CNumEdit::kClassNumber | CNumEdit::kClassLetter | CNumEdit::kClassOther)
                                       : CNumEdit::kMaskNumbers);
}

// The row's own modified flag decides, so this has to be called after the new value was handed to
// the row.
void CEntryDefDlg::ShowRevertValue()
{
    m_btnRevertValue.ShowWindow(m_listDefinitions.IsSelectedModified() ? SW_SHOW : SW_HIDE);
}

// The text goes straight to the control and is also kept in m_strSize, so that a later
// UpdateData(FALSE) writes the same size again.
void CEntryDefDlg::ShowSize(int nSize)
{
    m_strSize.Format(CatalogueText(IDS_ENTRYDEF_SIZE), nSize);
    m_iconSize.SetWindowText(m_strSize);
}

void CEntryDefDlg::OnSelectDefinition()
{
    DisplaySelectedRow();
}

// Link kinds are finished inside the switch and return from there; the other kinds go on to the
// element count, the format and the value. Every way out must clear m_bSettingText, or typing in
// the number field would be ignored from then on.
void CEntryDefDlg::DisplaySelectedRow()
{
    m_bSettingText = TRUE;
    HideValueControls();
    const int nRow = SelectedRow();
    if (nRow < 0) {
        m_bSettingText = FALSE;
        return;
    }
    m_iconSelected.ShowWindow(SW_SHOW);
    CWaitCursor wait;
    // Both lists are emptied for every kind, so that a value row does not keep the objects of the
    // link row shown before it.
    m_listLinked.Reset();
    m_listCandidates.Reset();
    // Restored before the value is read, because ReadMemberValue uses the mode to choose between
    // number and character.
    m_nCharMode = m_charMode[static_cast<size_t>(nRow)];
    CString strName, strType;
    m_listDefinitions.GetSelectedNameAndType(strName, strType);
    m_nKind = m_listDefinitions.GetSelectedKind();
    const BOOL bCharType = IsCharacterType(strType);

    switch (m_nKind) {
    case CDefinitionRecord::kPlainMember: {
        // a value of a fixed number of elements keeps its size in the character pane
        const CDefinitionRecord* pRecord = m_listDefinitions.GetSelectedRecord();
        const CString strFull = pRecord ? pRecord->m_strType + pRecord->m_strQualifier : CString();
        // "char[8]" ends in a bracket that encloses a count and is fixed, "char[]" is not. Without
        // a record the text is empty and the size counts as variable.
        m_editBytesText.SetFixedSize(strFull.Right(1) == u"]" && strFull.Right(2) != u"[]");
        m_editBytesHex.ShowWindow(SW_SHOW);
        m_editBytesText.ShowWindow(SW_SHOW);
        m_btnShowAsText.SetCheck(BST_UNCHECKED);
        m_btnShowAsText.ShowWindow(SW_SHOW);
        break;
    }
    case CDefinitionRecord::kObjectMember:
        m_editNumber.ShowWindow(SW_SHOW);
        SetNumberMask(FALSE);
        if (bCharType) {
            GetDlgItem(kShowNumber)->ShowWindow(SW_SHOW);
            GetDlgItem(kShowCharacter)->ShowWindow(SW_SHOW);
            m_btnEditMode.EnableWindow(TRUE);
            // The mask was just narrowed to numbers, so a row remembered in character mode needs
            // the wide one again.
            if (m_nCharMode != 0)
                SetNumberMask(TRUE);
        } else {
            LeaveEditMode();
        }
        break;
    case CDefinitionRecord::kCompoundMember: {
        m_comboValues.ShowWindow(SW_SHOW);
        m_comboValues.ResetContent();
        // A store error here is not fatal: the combo box keeps the values added so far and the
        // display goes on. nId is declared outside the loop, so each call gets it back as the
        // previous one left it.
        try {
            StoreDictionary dict(m_strDictionary);
            CString strValue;
            int nId = kNotSet;
            while (dict.NextFieldValue(strType, strValue, nId))
                m_comboValues.AddString(strValue);
            dict.Finish();
        } catch (StoreException* e) {
            e->Delete();
        }
        LeaveEditMode();
        break;
    }
    case CDefinitionRecord::kLink:
    case CDefinitionRecord::kRelation: {
        m_btnEditMode.EnableWindow(TRUE);
        // Emptied first, so that a lookup that fills nothing cannot leave the previous row's words
        // behind. They decide below whether a set or a single object is shown.
        m_strOwnSideWord.Empty();
        m_strOtherSideWord.Empty();
        m_strOtherMember.Empty();
        StoreDictionary dict;
        if (m_nKind == CDefinitionRecord::kLink) {
            m_listDefinitions.GetSelectedLink(m_strLinkName, m_strOwnClass, m_strOwnMember, m_strOtherClass,
                                              m_strOtherMember, m_bFirstSide);
            // The lookup gets local copies of the names, so whatever it does to its arguments
            // leaves the member fields as the row gave them.
            CString strLink = m_strLinkName, strOwn = m_strOwnClass, strOther = m_strOtherClass;
            // The details are asked for with the first side's class and word in front. When the
            // row's class is the second side the arguments change places, so that m_strOwnSideWord
            // still belongs to the row's own class.
            if (m_bFirstSide)
                dict.GetLinkDetails(strLink, strOwn, m_strOwnSideWord, strOther, m_strOtherSideWord);
            else
                dict.GetLinkDetails(strLink, strOther, m_strOtherSideWord, strOwn, m_strOwnSideWord);
        } else {
            // A relation has one name only, so it serves as link name and own member alike, and
            // the row's class counts as the first side.
            m_listDefinitions.GetSelectedRelation(m_strLinkName, m_strOwnClass, m_strOtherClass);
            m_strOwnMember = m_strLinkName;
            m_bFirstSide = TRUE;
            CString strLink = m_strLinkName, strOwn = m_strOwnClass, strOther = m_strOtherClass;
            dict.GetLinkDetails(strLink, strOwn, m_strOwnSideWord, strOther, m_strOtherSideWord);
            // The side word chooses between the list and the label below, so when the link details
            // give none it is looked up a second way.
            if (m_strOwnSideWord.IsEmpty() && g_session) {
                // a relation the dictionary describes as a member: its kind word says
                CString strType2;
                StoreConnection::FillDefinitionByParts(CatalogueText(IDS_DEFLIST_LOOKUP_SCOPE), m_strOwnClass,
                                                       m_strLinkName, m_strOwnSideWord, strType2);
            }
        }
        dict.Finish();
        ShowCandidates();
        if (IsSetValuedSide()) {
            ShowLinkedSet();
            m_listLinked.ShowWindow(SW_SHOW);
        } else {
            ShowLinkedObject();
            m_labelLinked.ShowWindow(SW_SHOW);
        }
        m_listCandidates.ShowWindow(SW_SHOW);
        m_btnClassProperties.ShowWindow(SW_SHOW);
        m_iconOtherClass.ShowWindow(SW_SHOW);
        // Both buttons were disabled by HideValueControls. Link is enabled by a selected
        // candidate, Unlink by a linked object or a selection in the linked list.
        if (m_bEditMode) {
            m_btnLink.ShowWindow(SW_SHOW);
            m_btnUnlink.ShowWindow(SW_SHOW);
        }
        if (m_listDefinitions.IsSelectedModified())
            m_btnRevertLink.ShowWindow(SW_SHOW);
        m_bSettingText = FALSE;
        return;
    }
    default:
        m_editNumber.ShowWindow(SW_SHOW);
        m_editNumber.SetMask(0);
        LeaveEditMode();
        break;
    }

    // kinds 1-3: the element count of the type
    int nCount = kNotSet;
    try {
        StoreDictionary dict(m_strDictionary);
        // The count is looked up under the whole type name first and then under its element part.
        // nCount is put back to kNotSet in between, so that nothing from the first attempt is
        // taken for a result.
        if (!dict.FindListByPair(strType, nCount)) {
            CString strPrefix, strElement;
            dict.SplitName(strType, strPrefix, strElement);
            int nDims = 0;
            dict.GetDimensionCount(strType, nDims);
            nCount = kNotSet;
            dict.FindListByPair(strElement, nCount);
        }
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    // A type for which no count was found is treated as a single element.
    if (nCount == kNotSet)
        nCount = 1;

    CString strFormat, strValueType;
    StoreConnection::FillDefinitionByParts(CatalogueText(IDS_DEFLIST_LOOKUP_SCOPE), m_strClass, strName, strFormat,
                                           strValueType);
    const size_t row = static_cast<size_t>(nRow);
    // The radio group, the size and the edit mode button appear only for members without a format
    // of their own.
    if (strFormat.IsEmpty()) {
        for (UINT nID = kRadioGroup; nID <= kRadioLast; ++nID)
            GetDlgItem(nID)->ShowWindow(SW_SHOW);
        m_iconSize.ShowWindow(SW_SHOW);
        m_btnEditMode.EnableWindow(TRUE);
        // -1 would leave the radio group with no button checked, so the first display of a row
        // picks the first one. OnRadioA records later choices.
        if (m_radioA[row] == -1)
            m_radioA[row] = 0;
        m_nRadioA = m_radioA[row];
        ShowSize(m_listDefinitions.GetSelectedByteCount());
    }

    unsigned char* pBytes = nullptr;
    int nSize = 0;
    CString strText;
    BOOL bHasBytes = FALSE;
    // An edited value exists only in the row, while the store still has the old one. It is
    // therefore shown from the row and the store is not read.
    if (m_listDefinitions.IsSelectedModified()) {
        m_btnRevertValue.ShowWindow(SW_SHOW);
        if (m_nKind == CDefinitionRecord::kPlainMember) {
            m_listDefinitions.GetSelectedBytes(pBytes, nSize);
            bHasBytes = TRUE;
        } else {
            m_listDefinitions.GetSelectedText(strText);
        }
        if (bHasBytes) {
            m_editBytesHex.SetBufferWithCapacity(pBytes, static_cast<size_t>(nSize), static_cast<size_t>(nSize), FALSE);
            m_editBytesHex.ShowBytes();
            m_editBytesText.ShowBytes();
        } else if (m_nKind == CDefinitionRecord::kCompoundMember) {
            // The field is set along with the selection, because the UpdateData(FALSE) below
            // writes m_strComboValue to the combo box and would otherwise bring back an earlier
            // text.
            m_comboValues.SelectString(-1, strText);
            m_strComboValue = strText;
        } else {
            m_strValue = strText;
        }
        ShowSize(nSize);
        UpdateData(FALSE);
        m_bSettingText = FALSE;
        return;
    }
    // A row whose value cannot be shown is deselected. The edit handlers return when no row is
    // selected, so nothing can be typed over a value that was never read.
    if (!ReadMemberValue(strFormat, strName, nCount)) {
        HideValueControls();
        m_listDefinitions.SetCurSel(-1);
        m_bSettingText = FALSE;
        return;
    }
    // ReadMemberValue has just stored a new byte count in the row, so the size is shown again.
    ShowSize(m_listDefinitions.GetSelectedByteCount());
    UpdateData(FALSE);
    m_bSettingText = FALSE;
}

// Reads the member as text and, for a plain member, encodes that text to bytes, then hands the
// result to both the row and the controls. The row gets TRUE as the last argument for a value read
// from the store, where edits pass FALSE. The result is FALSE without an object or session, when
// the transaction body did not finish, and for values of kMaxShownBytes or more.
BOOL CEntryDefDlg::ReadMemberValue(const CString& strFormat, const CString& strName, int nCount)
{
    if (!m_pObjectAccess || !m_pObject || !g_session)
        return FALSE;
    BOOL bRead = FALSE, bTooLarge = FALSE;
    CString strText;
    std::unique_ptr<unsigned char, void (*)(void*)> bytes(nullptr, StoreFree);
    int nSize = 0;
    const std::string report = ReportFormat(IDS_ENTRYDEF_READ_REPORT);
    TransactionScope scope(kReadTransaction, kAccessReadWrite, report.c_str());
    scope.Run([&](StoreTransaction&) {
        // All results are reset at the start of the body, so a second run would not mix with what
        // a first one left.
        bRead = bTooLarge = FALSE;
        strText.Empty();
        bytes.reset();
        nSize = 0;
        StoreValueRef* pValue = nullptr;
        int nValueCount = 0;
        CString strShown;
        const BOOL bEntry =
            m_pObjectAccess->ReadEntry(strFormat, m_strClass, strName, m_pObject, pValue, nValueCount, strShown);
        // ReadEntry returns the value through a plain pointer; from here on it is deleted on every
        // way out of the body.
        std::unique_ptr<StoreValueRef> value(pValue);
        if (bEntry) {
            strText = m_pObjectAccess->GetPanelByParts(m_strClass, strName, nCount, m_pObject, value.get());
            if (m_nKind == CDefinitionRecord::kPlainMember) {
                int n = 0;
                unsigned char* p = g_session->EncodeMemberValue(strText, m_strClass, strName, n);
                if (p) {
                    // The encoder's buffer is replaced by a copy that has a 0 byte behind its last
                    // one, and is then freed.
                    bytes.reset(CopyBytes(p, n));
                    StoreFree(p);
                    nSize = n;
                } else {
                    // Text that cannot be encoded is shown as an empty value: nSize stays 0, but
                    // the pane still gets a real buffer.
                    bytes.reset(ZeroBytes(1));
                }
            } else {
                // The size is the length of the number's text, taken before the character replaces
                // it: "65" counts 2, although A is shown.
                nSize = strText.GetLength();
                if (m_nCharMode != 0 && !strText.IsEmpty())
                    strText = CharacterOf(strText);
            }
            bTooLarge = nSize >= kMaxShownBytes;
        } else if (m_nKind == CDefinitionRecord::kPlainMember) {
            // A missing entry is not an error. A plain member gets an empty value, and the read
            // still counts as done.
            bytes.reset(ZeroBytes(1));
        }
        // Set last, so it stays FALSE when an exception leaves the body early.
        bRead = TRUE;
    });
    if (!bRead)
        return FALSE;
    // The message waits until Run has returned, so the transaction body is not held up by the
    // user.
    if (bTooLarge) {
        CString strSize;
        strSize.Format(u"%d", nSize);
        AfxMessageBox(CatalogueText(IDS_ENTRYDEF_TOO_LARGE, strName, strSize), MB_ICONHAND, HID_ENTRYDEF_TOO_LARGE);
        return FALSE;
    }
    if (m_nKind == CDefinitionRecord::kPlainMember) {
        // The row takes over the buffer, and the hex pane is given the same pointer, so both refer
        // to one block.
        unsigned char* p = bytes.release();
        m_listDefinitions.SetSelectedBytes(p, nSize, TRUE);
        m_listDefinitions.SetSelectedByteCount(nSize);
        m_editBytesHex.SetBufferWithCapacity(p, static_cast<size_t>(nSize), static_cast<size_t>(nSize), FALSE);
        m_editBytesHex.ShowBytes();
        m_editBytesText.ShowBytes();
    } else {
        if (m_nKind == CDefinitionRecord::kCompoundMember) {
            m_comboValues.SelectString(-1, strText);
            m_strComboValue = strText;
        } else {
            m_strValue = strText;
        }
        m_listDefinitions.SetSelectedText(strText, TRUE);
        m_listDefinitions.SetSelectedByteCount(nSize);
    }
    return TRUE;
}

// Valid only while a link or relation is displayed, since the word is filled there. It separates
// sets, whose changes are written at once, from single objects, whose changes stay in the row.
BOOL CEntryDefDlg::IsSetValuedSide() const
{
    return m_strOwnSideWord == engine::FromUtf8(kSideSet);
}

// Used where one reference goes to several holders, so that each has an object of its own. Null
// stays null.
StoreValueRef* CEntryDefDlg::Copy(const StoreValueRef* p)
{
    return p ? new StoreValueRef(*p) : nullptr;
}

// The pointer is handed on to the label and not deleted here, so callers pass a copy or a
// reference they give up. Null shows the text for nothing linked.
void CEntryDefDlg::ShowLabelObject(StoreValueRef* pObject)
{
    CString strName;
    if (pObject && m_pObjectAccess)
        AccessScope::Read([&] { strName = m_pObjectAccess->GetObjectName(pObject); });
    m_labelLinked.SetReference(pObject);
    m_labelLinked.SetWindowText(pObject ? strName : CatalogueText(IDS_ENTRYDEF_NOTHING_LINKED));
}

void CEntryDefDlg::ShowCandidates()
{
    m_iconOtherClass.SetWindowText(CatalogueText(IDS_ENTRYDEF_OTHER_CLASS, m_strOtherClass));
    // Cleared before the query, so that a failed one does not leave the former result in the
    // field.
    m_pCandidates = nullptr;
    StoreValueRef* pCandidates = nullptr;
    if (g_session)
        AccessScope::Read([&] { pCandidates = g_session->QueryObjects(m_strDictionary, m_strOtherClass, 0, 0, 0, 0); });
    if (!pCandidates) {
        AfxMessageBox(CatalogueText(IDS_ENTRYDEF_NO_CANDIDATES, m_strOtherClass), MB_ICONINFORMATION,
                      HID_ENTRYDEF_NO_CANDIDATES);
        return;
    }
    CString strType = m_strOtherClass;
    m_listCandidates.Bind(pCandidates, TRUE, 0, m_strDictionary, nullptr, strType, nullptr);
    m_pCandidates = pCandidates;
}

// The first display of a set reads it from the store and makes a snapshot with the same elements,
// and the row keeps both. Later displays find them in the row and skip the transaction, so the
// snapshot still holds the set as it was before the user's changes.
void CEntryDefDlg::ShowLinkedSet()
{
    StoreValueRef* pLocated = nullptr;
    StoreValueRef* pValue = m_listDefinitions.GetSelectedValueRef(pLocated);
    if (!pValue) {
        StoreValueRef* pSnapshot = nullptr;
        StoreValueRef* pStored = nullptr;
        const std::string report = ReportFormat(IDS_ENTRYDEF_READ_REPORT);
        TransactionScope scope(kReadTransaction, kAccessReadWrite, report.c_str());
        scope.Run([&](StoreTransaction&) {
            delete pSnapshot;
            delete pStored;
            pSnapshot = pStored = nullptr;
            StoreValueRef* pSet = nullptr;
            m_pObjectAccess->ReadLinkedSet(m_pObject->GetKey(), m_strOwnClass, m_strOwnMember, pSet, 0);
            std::unique_ptr<StoreValueRef> set(pSet);
            // Without a stored set both pointers stay null, and the method ends below with an
            // empty list.
            if (!set)
                return;
            // the set as it is now: a snapshot that a revert writes back
            std::unique_ptr<StoreCollection> snapshot(
                StoreCollection::GetListByParts(StoreCollection::GetList(set->GetKey())));
            // the row keeps the query: it is given back with the row's value
            snapshot->SetOwnsQuery(false);
            const unsigned n = StoreCollection::GetCount(set->GetKey());
            for (unsigned i = 0; i < n; ++i)
                snapshot->SetDefinitionValue(StoreCollection::GetAt(set->GetKey(), i));
            pStored = new StoreValueRef(*set);
            pSnapshot = new StoreValueRef(snapshot->GetKey());
            // Ties the snapshot to the stored set. OnRevertLink depends on this when it resets the
            // snapshot.
            m_pObjectAccess->SetDefinitionValue(pSnapshot, pStored);
        });
        // Until the row has accepted them, the two references belong to this method and must be
        // deleted here; deleting a null one does nothing.
        if (!scope.Succeeded() || !pSnapshot || !pStored) {
            delete pSnapshot;
            delete pStored;
            return;
        }
        // the row keeps the snapshot (given back with its query) and the stored set
        m_listDefinitions.SetSelectedValueRef(pSnapshot, pStored, 1);
        pLocated = pStored;
    }
    CString strType = m_strOtherClass;
    if (pLocated)
        m_listLinked.Bind(Copy(pLocated), TRUE, 0, m_strDictionary, nullptr, strType, nullptr);
}

// Asks the store each time instead of using the row's reference, which may be out of date once the
// set has moved. It gives 0 when there is no set, and is called from inside a running transaction.
StoreKey CEntryDefDlg::CurrentSetKey() const
{
    StoreValueRef* pSet = nullptr;
    m_pObjectAccess->ReadLinkedSet(m_pObject->GetKey(), m_strOwnClass, m_strOwnMember, pSet, 0);
    std::unique_ptr<StoreValueRef> set(pSet);
    return set ? set->GetKey() : 0;
}

// Returns the key now in use, so that the caller can bring the row up to date with ShowStoredSet.
// With 0 the snapshot's tie is left as it was.
StoreKey CEntryDefDlg::TieSnapshot(StoreValueRef* pSnapshot) const
{
    // a set that grew may have moved: the snapshot follows it
    const StoreKey key = CurrentSetKey();
    if (key) {
        StoreValueRef stored(key);
        m_pObjectAccess->SetDefinitionValue(pSnapshot, &stored);
    }
    return key;
}

void CEntryDefDlg::ShowStoredSet(StoreValueRef* pSnapshot, StoreKey keyStored)
{
    StoreValueRef* pLocated = nullptr;
    m_listDefinitions.GetSelectedValueRef(pLocated);
    // The row is given a new reference only when the key differs: if it holds 500 and the set is
    // now at 620 it is replaced, with 500 again it stays.
    if (keyStored && (!pLocated || pLocated->GetKey() != keyStored))
        m_listDefinitions.SetSelectedValueRef(pSnapshot, new StoreValueRef(keyStored), 1);
    // Fetched again, because the row may just have exchanged the reference that pLocated pointed
    // to.
    m_listDefinitions.GetSelectedValueRef(pLocated);
    m_listLinked.Reset();
    CString strType = m_strOtherClass;
    if (pLocated)
        m_listLinked.Bind(Copy(pLocated), TRUE, 0, m_strDictionary, nullptr, strType, nullptr);
}

void CEntryDefDlg::ShowLinkedObject()
{
    StoreValueRef* pLocated = nullptr;
    StoreValueRef* pValue = m_listDefinitions.GetSelectedValueRef(pLocated);
    // A modified row without a value means that the user unlinked the object. It must not be read
    // from the store again, or the old link would reappear.
    if (pValue || m_listDefinitions.IsSelectedModified()) {
        ShowLabelObject(Copy(pValue));
        m_btnUnlink.EnableWindow(pValue != nullptr);
        return;
    }
    StoreValueRef* pLinked = nullptr;
    const std::string report = ReportFormat(IDS_ENTRYDEF_READ_REPORT);
    TransactionScope scope(kReadTransaction, kAccessReadWrite, report.c_str());
    scope.Run([&](StoreTransaction&) {
        delete pLinked;
        pLinked = nullptr;
        g_session->ReadLinkedObject(m_pObject->GetKey(), m_strOwnClass, m_strOwnMember, pLinked, 0);
    });
    // A reference obtained by a transaction that did not succeed is thrown away, and the label
    // then shows that nothing is linked.
    if (!scope.Succeeded()) {
        delete pLinked;
        pLinked = nullptr;
    }
    if (pLinked) {
        // The row gets two copies: the first follows the user's changes, the second stays as the
        // object that a revert returns to. The label takes the third reference, pLinked itself.
        m_listDefinitions.SetSelectedValueRef(Copy(pLinked), Copy(pLinked), 0);
        m_btnUnlink.EnableWindow(TRUE);
    }
    ShowLabelObject(pLinked);
}

// ---- edit mode and layout --------------------------------------------------------------------

void CEntryDefDlg::ApplyEditModeLayout()
{
    // Sets only the window's width, so that the candidates on the right are inside it in edit
    // mode. All edges are compared in screen coordinates, hence ClientToScreen. With the dialog
    // from 100 to 700, the client area ending at 692 and nRight 902, the frame is 8 and the new
    // width 902 + 8 - 100 = 810.
    CRect rcDialog;
    GetWindowRect(&rcDialog);
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    int nRight = 0;
    if (m_bEditMode) {
        CRect rc;
        m_listCandidates.GetWindowRect(&rc);
        nRight = rc.right + m_listCandidates.GetScrollBarWidth() + 10;
        m_btnEditMode.SetWindowText(CatalogueText(IDS_ENTRYDEF_EDIT_MODE_ON));
        // Edit mode can be switched on for value rows too, and these have no use for the link
        // buttons.
        if (m_nKind == CDefinitionRecord::kLink || m_nKind == CDefinitionRecord::kRelation) {
            m_btnLink.ShowWindow(SW_SHOW);
            m_btnUnlink.ShowWindow(SW_SHOW);
        }
    } else {
        CRect rcButton, rcText;
        m_btnEditMode.GetWindowRect(&rcButton);
        m_editBytesText.GetWindowRect(&rcText);
        // The narrow window still has to hold both the edit mode button and the character pane, so
        // the one reaching further right decides.
        nRight = std::max(rcButton.right, rcText.right) + 10;
        m_btnEditMode.SetWindowText(CatalogueText(IDS_ENTRYDEF_EDIT_MODE_OFF));
        m_btnLink.ShowWindow(SW_HIDE);
        m_btnUnlink.ShowWindow(SW_HIDE);
    }
    // the window's right edge, its frame kept
    const int nFrame = rcDialog.right - rcClient.right;
    SetWindowPos(nullptr, 0, 0, nRight + nFrame - rcDialog.left, rcDialog.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Edit mode outlasts a change of row, so rows that do not use the wide layout end it here. The
// early return avoids a needless resize.
void CEntryDefDlg::LeaveEditMode()
{
    if (!m_bEditMode)
        return;
    m_bEditMode = FALSE;
    ApplyEditModeLayout();
}

void CEntryDefDlg::OnToggleEditMode()
{
    m_bEditMode = !m_bEditMode;
    ApplyEditModeLayout();
}

// ---- value edits -----------------------------------------------------------------------------

void CEntryDefDlg::OnValueTextChanged()
{
    // Ignores texts that the dialog sets itself; only the user's typing may change the row.
    if (m_bSettingText || SelectedRow() < 0)
        return;
    UpdateData(TRUE);
    CString strName, strType;
    m_listDefinitions.GetSelectedNameAndType(strName, strType);
    if (m_nKind == CDefinitionRecord::kPlainMember) {
        int nSize = 0;
        unsigned char* p = g_session ? g_session->EncodeMemberValue(m_strValue, m_strClass, strName, nSize) : nullptr;
        if (!p) {
            // Text that cannot be encoded becomes a value of two 0 bytes.
            p = ZeroBytes(2);
            nSize = 2;
        }
        m_listDefinitions.SetSelectedBytes(p, nSize, FALSE);
        ShowSize(nSize);
    } else {
        m_listDefinitions.SetSelectedText(m_strValue, FALSE);
    }
    ShowRevertValue();
}

void CEntryDefDlg::OnStoredValueChosen()
{
    if (SelectedRow() < 0)
        return;
    UpdateData(TRUE);
    m_strValue = m_strComboValue;
    m_listDefinitions.SetSelectedText(m_strValue, FALSE);
    ShowRevertValue();
}

LRESULT CEntryDefDlg::OnBytesChanged(WPARAM, LPARAM)
{
    if (SelectedRow() < 0)
        return 0;
    // the row takes its own copy: the panes keep theirs
    const int nSize = static_cast<int>(m_editBytesHex.GetSize());
    unsigned char* p = CopyBytes(m_editBytesHex.GetData(), nSize);
    m_listDefinitions.SetSelectedBytes(p, nSize, FALSE);
    // the panes show the row's buffer from now on
    m_editBytesHex.SetBufferWithCapacity(p, static_cast<size_t>(nSize), static_cast<size_t>(nSize), FALSE);
    ShowSize(nSize);
    // UpdateData(FALSE) also writes the number field. Without the guard its old text would be
    // encoded and replace the bytes just stored.
    m_bSettingText = TRUE;
    UpdateData(FALSE);
    m_bSettingText = FALSE;
    ShowRevertValue();
    return 0;
}

// Checked, the bytes are decoded to text and the number field takes the place of the panes.
// Unchecked, the text is encoded again and the panes come back.
void CEntryDefDlg::OnShowAsText()
{
    if (SelectedRow() < 0)
        return;
    CString strName, strType;
    m_listDefinitions.GetSelectedNameAndType(strName, strType);
    if (m_btnShowAsText.GetCheck() == BST_CHECKED) {
        SetNumberMask(TRUE);
        const int nSize = static_cast<int>(m_editBytesHex.GetSize());
        const unsigned char* pData = m_editBytesHex.GetData();
        const BOOL bEndsInZero = nSize > 0 && pData && pData[nSize - 1] == 0;
        // the buffer ends in a 0 byte, and is never shorter than a value of the member's type:
        // the bytes may have been cut in the character pane, and the decoding reads a whole value
        int nLength = bEndsInZero ? nSize : nSize + 1;
        if (const CDefinitionRecord* pRecord = m_listDefinitions.GetSelectedRecord()) {
            int nWidth = 0;
            StoreDictionary dict(m_strDictionary);
            if (dict.GetTypeWidth(pRecord->m_strType + pRecord->m_strQualifier, nWidth) && nWidth >= nLength)
                nLength = nWidth + 1;
            dict.Finish();
        }
        // The decoder works on a padded copy, so the pane's own bytes and size do not change.
        std::unique_ptr<unsigned char, void (*)(void*)> temp(ZeroBytes(nLength), StoreFree);
        if (pData && nSize > 0)
            std::memcpy(temp.get(), pData, static_cast<size_t>(nSize));
        CString strText;
        if (g_session)
            AccessScope::Read([&] { strText = g_session->DecodeMemberValue(temp.get(), m_strClass, strName); });
        // Guarded so that merely switching to text does not mark the row as modified.
        m_bSettingText = TRUE;
        m_editNumber.SetWindowText(strText);
        m_strValue = strText;
        m_bSettingText = FALSE;
        m_editNumber.ShowWindow(SW_SHOW);
        m_editBytesHex.ShowWindow(SW_HIDE);
        m_editBytesText.ShowWindow(SW_HIDE);
        return;
    }
    // Noted before the row is written. Passing its negation below keeps the state: an untouched
    // value stays unmodified after a look at its text, an edited one stays modified.
    const BOOL bWasModified = m_listDefinitions.IsSelectedModified();
    m_editNumber.ShowWindow(SW_HIDE);
    m_editBytesHex.ShowWindow(SW_SHOW);
    m_editBytesText.ShowWindow(SW_SHOW);
    CString strText;
    m_editNumber.GetWindowText(strText);
    int nSize = 0;
    unsigned char* p = g_session ? g_session->EncodeMemberValue(strText, m_strClass, strName, nSize) : nullptr;
    if (!p) {
        p = ZeroBytes(2);
        nSize = 2;
    }
    // The copy adds the closing 0 byte, and the encoder's buffer can then be freed at once.
    unsigned char* pRow = CopyBytes(p, nSize);
    StoreFree(p);
    m_listDefinitions.SetSelectedBytes(pRow, nSize, !bWasModified);
    m_editBytesHex.SetBufferWithCapacity(pRow, static_cast<size_t>(nSize), static_cast<size_t>(nSize), FALSE);
    m_editBytesHex.ShowBytes();
    m_editBytesText.ShowBytes();
    ShowSize(nSize);
    ShowRevertValue();
}

// Only the choice is remembered for this row; its value is not touched.
void CEntryDefDlg::OnRadioA(UINT)
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    UpdateData(TRUE);
    m_radioA[static_cast<size_t>(nRow)] = m_nRadioA;
}

// Only the low byte counts: "65" gives A, and so does "321", because 321 & 0xFF is 65.
CString CEntryDefDlg::CharacterOf(const CString& strNumber)
{
    const int n = CNumEdit::LeadingNumber(strNumber) & 0xFF;
    CString s;
    s.Format(u"%c", static_cast<TCHAR>(n));
    return s;
}

// Uses the first character only: "A" gives "65", an empty text "0". A number above 255 does not
// survive the way there and back, as "321" returns as "65".
CString CEntryDefDlg::NumberOf(const CString& strCharacter)
{
    CString s;
    s.Format(u"%d", strCharacter.IsEmpty() ? 0 : static_cast<int>(strCharacter[0]));
    return s;
}

void CEntryDefDlg::OnCharMode(UINT nID)
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    // Taken before UpdateData overwrites m_nCharMode. A click on the button already chosen is
    // recognised by it and converts nothing, where a second conversion would turn the character's
    // own text into something else.
    const BOOL bCharacterBefore = m_nCharMode != 0;
    m_bSettingText = TRUE;
    UpdateData(TRUE);
    const BOOL bToCharacter = nID == kShowCharacter;
    if (bCharacterBefore != bToCharacter) {
        if (bCharacterBefore) {
            if (!m_strValue.IsEmpty())
                m_strValue = NumberOf(m_strValue);
            SetNumberMask(FALSE);
        } else {
            if (!m_strValue.IsEmpty())
                m_strValue = CharacterOf(m_strValue);
            SetNumberMask(TRUE);
        }
    }
    UpdateData(FALSE);
    m_bSettingText = FALSE;
    // A modified row is displayed from its text without conversion, so that text must be in the
    // form now chosen. An unmodified row is left alone, as ReadMemberValue converts it when it is
    // read again.
    if (m_listDefinitions.IsSelectedModified())
        m_listDefinitions.SetSelectedText(m_strValue, FALSE);
    m_charMode[static_cast<size_t>(nRow)] = m_nCharMode;
}

// Once the row has dropped its edit, displaying it again reads the value from the store. The list
// is repainted to match the row's new state.
void CEntryDefDlg::OnRevertValue()
{
    m_listDefinitions.ResetSelectedValue();
    DisplaySelectedRow();
    m_listDefinitions.Invalidate();
}

// ---- link edits ------------------------------------------------------------------------------

void CEntryDefDlg::OnLinkedSelChange()
{
    m_btnUnlink.EnableWindow(m_listLinked.GetCurSel() >= 0);
}

void CEntryDefDlg::OnCandidateSelChange()
{
    m_btnLink.EnableWindow(m_listCandidates.GetCurSel() >= 0);
}

// Runs one change on the stored set in a transaction of its own and ties the snapshot to the set
// again. keyStored returns the key after the change, for ShowStoredSet. The result is FALSE when
// the set is gone, the write throws or the transaction fails.
BOOL CEntryDefDlg::WriteStoredSet(StoreValueRef* pSnapshot, const std::function<void(StoreCollection&)>& write,
                                  std::uint64_t& keyStored)
{
    BOOL bFailed = FALSE;
    CString strFailure;
    keyStored = 0;
    const std::string report = ReportFormat(IDS_ENTRYDEF_LINK_REPORT);
    TransactionScope scope(kLinkTransaction, kAccessReadWrite, report.c_str());
    scope.Run([&](StoreTransaction&) {
        bFailed = FALSE;
        keyStored = 0;
        try {
            const StoreKey key = CurrentSetKey();
            if (!key) {
                bFailed = TRUE;
                strFailure = CatalogueText(IDS_ENTRYDEF_SET_GONE);
                return;
            }
            StoreCollection set(key);
            write(set);
            keyStored = TieSnapshot(pSnapshot);
        } catch (StoreException* e) {
            // the write ran in its own savepoint: nothing of it stays
            bFailed = TRUE;
            strFailure = AfxTakeErrorText(e);
        }
    });
    // Checked apart from Succeeded(), because an exception caught inside the body does not reach
    // the scope.
    if (bFailed) {
        AfxMessageBox(CatalogueText(IDS_ENTRYDEF_LINK_FAILED, strFailure), MB_ICONHAND, 0);
        return FALSE;
    }
    return scope.Succeeded();
}

// Changes the row only, and nothing is written to the store. Null for pLinked stands for an
// unlinked object, and the modified mark is what lets ShowLinkedObject tell this from a link not
// yet read. The original object is passed along so that a revert can find it.
void CEntryDefDlg::ShowChangedLink(const StoreValueRef* pLinked, const StoreValueRef* pLocated)
{
    ShowLabelObject(Copy(pLinked));
    m_listDefinitions.SetSelectedValueRef(Copy(pLinked), Copy(pLocated), 0);
    m_listDefinitions.MarkSelectedModified();
    m_btnUnlink.EnableWindow(pLinked != nullptr);
    m_btnRevertLink.ShowWindow(SW_SHOW);
}

void CEntryDefDlg::OnLinkCandidate()
{
    std::unique_ptr<StoreValueRef> candidate(m_listCandidates.GetSelectedObject());
    if (!candidate)
        return;
    StoreValueRef* pLocated = nullptr;
    StoreValueRef* pValue = m_listDefinitions.GetSelectedValueRef(pLocated);
    if (IsSetValuedSide()) {
        // Without a stored set and its snapshot in the row there is nothing to write to or to
        // revert to.
        if (!pLocated || !pValue)
            return;
        BOOL bHeld = FALSE;
        StoreKey keyStored = 0;
        const BOOL bWritten = WriteStoredSet(
            pValue,
            [&](StoreCollection& set) {
                // Tested in the same transaction as the insertion, so the answer belongs to the
                // set being changed. An object already held is not added twice.
                bHeld = set.Contains(candidate->GetKey()) ? TRUE : FALSE;
                if (!bHeld)
                    set.SetDefinitionValue(candidate->GetKey());
            },
            keyStored);
        if (!bWritten)
            return;
        // The set was not changed, so the row is not marked as modified.
        if (bHeld) {
            CString strName;
            AccessScope::Read([&] { strName = m_pObjectAccess->GetObjectName(candidate.get()); });
            AfxMessageBox(CatalogueText(IDS_ENTRYDEF_ALREADY_LINKED, strName), MB_ICONINFORMATION, 0);
            return;
        }
        ShowStoredSet(pValue, keyStored);
        m_listDefinitions.MarkSelectedModified();
        m_btnRevertLink.ShowWindow(SW_SHOW);
        return;
    }
    // a single object: only the row's state changes
    if (pLocated && pLocated->GetKey() == candidate->GetKey()) {
        CString strName;
        AccessScope::Read([&] { strName = m_pObjectAccess->GetObjectName(candidate.get()); });
        AfxMessageBox(CatalogueText(IDS_ENTRYDEF_SAME_OBJECT, strName), MB_ICONINFORMATION, 0);
        return;
    }
    ShowChangedLink(candidate.get(), pLocated);
}

void CEntryDefDlg::OnUnlink()
{
    StoreValueRef* pLocated = nullptr;
    m_listDefinitions.GetSelectedValueRef(pLocated);
    if (IsSetValuedSide()) {
        StoreValueRef* pValue = m_listDefinitions.GetSelectedValueRef(pLocated);
        std::unique_ptr<StoreValueRef> linked(m_listLinked.GetSelectedObject());
        if (!linked || !pLocated || !pValue)
            return;
        StoreKey keyStored = 0;
        if (!WriteStoredSet(
                pValue, [&](StoreCollection& set) { set.Remove(linked->GetKey()); }, keyStored))
            return;
        ShowStoredSet(pValue, keyStored);
        // The list was bound anew, so the button waits for the next selection.
        m_btnUnlink.EnableWindow(FALSE);
        m_listDefinitions.MarkSelectedModified();
        m_btnRevertLink.ShowWindow(SW_SHOW);
        return;
    }
    ShowChangedLink(nullptr, pLocated);
}

// A linked set is written back to the store from its snapshot; a single link just gets its
// original object back in the row and the label.
void CEntryDefDlg::OnRevertLink()
{
    StoreValueRef* pLocated = nullptr;
    m_listDefinitions.GetSelectedValueRef(pLocated);
    if (IsSetValuedSide()) {
        StoreValueRef* pValue = m_listDefinitions.GetSelectedValueRef(pLocated);
        if (pValue) {
            StoreKey keyStored = 0;
            const std::string report = ReportFormat(IDS_ENTRYDEF_LINK_REPORT);
            TransactionScope scope(kLinkTransaction, kAccessReadWrite, report.c_str());
            scope.Run([&](StoreTransaction&) {
                // the snapshot knows its stored set: it is written back into it
                StoreCollection snapshot(pValue->GetKey());
                snapshot.ResetDefinition();

                // Writing the elements back may move the set, so the snapshot is tied to its
                // current place and the key is passed on for the display.
                keyStored = TieSnapshot(pValue);
            });
            if (scope.Succeeded())
                ShowStoredSet(pValue, keyStored);
        }
    } else {
        ShowLabelObject(Copy(pLocated));
        m_listDefinitions.SetSelectedValueRef(Copy(pLocated), Copy(pLocated), 0);
        m_btnUnlink.EnableWindow(pLocated != nullptr);
    }
    m_listDefinitions.ClearSelectedModified();
    m_btnRevertLink.ShowWindow(SW_HIDE);
}

void CEntryDefDlg::OnClassProperties()
{
    // Nothing is refreshed when no handler is set or when it returns false.
    if (!m_showClassProperties || !m_showClassProperties(m_strOtherClass))
        return;
    // The lists are told that objects may have changed. A single linked object has no list of its
    // own, so the candidates are queried again and the label is filled anew.
    m_listCandidates.OnObjectChanged(nullptr, nullptr);
    if (IsSetValuedSide())
        m_listLinked.OnObjectChanged(nullptr, nullptr);
    else {
        ShowCandidates();
        ShowLinkedObject();
    }
}

// ---- OK --------------------------------------------------------------------------------------

void CEntryDefDlg::OnOK()
{
    // The base class is not called, so the dialog stays open after the message, and the edits held
    // in the rows are not written to the store.
    AfxMessageBox(CatalogueText(IDS_ENTRYDEF_OK_WRITES_NOTHING), MB_ICONINFORMATION, HID_ENTRYDEF_OK);
}
