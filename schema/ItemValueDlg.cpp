/*
 * Edits the record of a named value in two dialogs, one choosing a kind of value and one an
 * operator and a mode. Both load the caller's record when it is marked loaded and otherwise
 * propose a name from the last field of the path. Their UpdateControls reads the controls, empties
 * the value list and enables what suits the choice, so members must be pushed to the controls
 * before it and stored values listed after it. The record is written in OnOK alone, after the name
 * has passed, so Cancel leaves it as it was. Both share the helpers for value lists and names.
 */
#include <schema/ItemValueDlg.h>

#include <res/IdsSchema.h>
#include <res/Text.h>

// ---- the attribute record

CItemAttributes& CItemAttributes::operator=(const CItemAttributes& other)
{
    // Without this test, assigning a record to itself would empty its values before they are
    // copied.
    if (this == &other)
        return *this;
    strTextA = other.strTextA;
    strTextB = other.strTextB;
    bLoaded = other.bLoaded;
    nInt1 = other.nInt1;
    nInt2 = other.nInt2;
    nInt3 = other.nInt3;
    nInt4 = other.nInt4;
    nInt5 = other.nInt5;
    // AddTail appends, so the old values must go first. The cast is there because AddTail takes a
    // non-const list, though it only reads it.
    values.RemoveAll();
    values.AddTail(const_cast<CStringList*>(&other.values));
    nInt6 = other.nInt6;
    nKind = other.nKind;
    strTextC = other.strTextC;
    nVariant = other.nVariant;
    return *this;
}

bool CItemAttributes::operator==(const CItemAttributes& other) const
{
    // The counts are compared here with the plain fields, so the walk below reaches both ends
    // together.
    if (strTextA != other.strTextA || strTextB != other.strTextB || bLoaded != other.bLoaded || nInt1 != other.nInt1 ||
        nInt2 != other.nInt2 || nInt3 != other.nInt3 || nInt4 != other.nInt4 || nInt5 != other.nInt5 ||
        nInt6 != other.nInt6 || nKind != other.nKind || strTextC != other.strTextC || nVariant != other.nVariant ||
        values.GetCount() != other.values.GetCount())
        return false;
    POSITION a = values.GetHeadPosition(), b = other.values.GetHeadPosition();
    // Order matters: the values A, B and B, A make two records different.
    while (a && b)
        if (values.GetNext(a) != other.values.GetNext(b))
            return false;
    return true;
}

void CItemAttributes::Reset()
{
    *this = CItemAttributes();
}

namespace itemvalue {

BOOL AddValue(CListBox& list, const CString& strValue)
{
    if (strValue.IsEmpty())
        return FALSE;
    // Compares whole rows with regard to case, so "Red" and "red" can stand side by side while a
    // second "Red" is refused.
    for (int i = 0; i < list.GetCount(); ++i) {
        CString strRow;
        list.GetText(i, strRow);
        if (strRow == strValue)
            return FALSE;
    }
    return list.AddString(strValue) >= 0;
}

BOOL RemoveValue(CListBox& list, CString& strValue)
{
    const int nSel = list.GetCurSel();
    if (nSel < 0)
        return FALSE;
    // The text is fetched before the row goes, so the caller can offer it for editing again. With
    // no row selected strValue is left untouched.
    list.GetText(nSel, strValue);
    list.DeleteString(nSel);
    return TRUE;
}

BOOL IsValueName(const CString& strName)
{
    // A name has 1 to 64 characters.
    if (strName.IsEmpty() || strName.GetLength() > 64)
        return FALSE;
    for (int i = 0; i < strName.GetLength(); ++i) {
        const TCHAR c = strName[i];
        // Only the unaccented Latin letters, the underscore and, after the first place, digits
        // pass: "_1a" and "a1" are names, "1a" and "a-1" are not.
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return FALSE;
    }
    return TRUE;
}

} // namespace itemvalue

namespace {

CString LastOf(const CStringList* pPath)
{
    // A null or empty path gives an empty string, so callers need no test of their own.
    return pPath && !pPath->IsEmpty() ? pPath->GetTail() : CString();
}

// The proposed name of a new value: the field's name made a name of the condition language.
CString ProposedName(const CStringList* pPath)
{
    CString strName = CatalogueText(IDS_ITEMVAL_DEFAULT_NAME, LastOf(pPath));
    CString strOut;
    // Characters the language doesn't take are dropped, not replaced: "2 Part-No" becomes
    // "2PartNo", and the step after the loop makes it "_2PartNo". The length isn't checked here;
    // RefuseName judges the final name on OK.
    for (int i = 0; i < strName.GetLength(); ++i) {
        const TCHAR c = strName[i];
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'0' && c <= u'9'))
            strOut += c;
    }
    if (!strOut.IsEmpty() && strOut[0] >= u'0' && strOut[0] <= u'9')
        strOut = u"_" + strOut;
    return strOut;
}

void FillList(CListBox& list, const CStringList& values)
{
    // Adds to what the list already shows, so it relies on UpdateControls having emptied it.
    for (POSITION pos = values.GetHeadPosition(); pos;)
        list.AddString(values.GetNext(pos));
}

void ReadList(CListBox& list, CStringList& values)
{
    values.RemoveAll();
    for (int i = 0; i < list.GetCount(); ++i) {
        CString strRow;
        list.GetText(i, strRow);
        values.AddTail(strRow);
    }
}

BOOL RefuseName(CDialog* pDlg, const CString& strName)
{
    // TRUE means refused: the user has been told and the focus is back in the name field, so the
    // caller must return without touching the record.
    if (itemvalue::IsValueName(strName))
        return FALSE;
    AfxMessageBox(CatalogueText(IDS_ITEMVAL_NAME_INVALID), MB_ICONERROR, 0);
    if (CWnd* pEdit = pDlg->GetDlgItem(IDC_ITEMVAL_NAME))
        pEdit->SetFocus();
    return TRUE;
}

} // namespace

// ---- CItemValueDlg (920)

IMPLEMENT_DYNAMIC(CItemValueDlg, CDialog)

BEGIN_MESSAGE_MAP(CItemValueDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_ITEMVAL_KIND, OnKindChange)
    ON_BN_CLICKED(IDC_ITEMVAL_FROM_LIST, OnListChoice)
    ON_BN_CLICKED(IDC_ITEMVAL_ANY_VALUE, OnListChoice)
    ON_BN_CLICKED(IDC_ITEMVAL_ADD, OnAddValue)
    ON_BN_CLICKED(IDC_ITEMVAL_REMOVE, OnRemoveValue)
END_MESSAGE_MAP()

CItemValueDlg::CItemValueDlg(const CString&, const CString&, const CString& strOwner, const CString& strField,
                             CItemAttributes* pRecord, CStringList* pPath, int nExtraCheck, CWnd* pParent)
    : CDialog(IDD, pParent), m_pRecord(pRecord), m_pPath(pPath), m_nExtraCheck(nExtraCheck), m_strField(strField),
      m_strOwner(strOwner), m_strKind(CatalogueText(IDS_ITEMVAL_KIND_TEXT))
{}

void CItemValueDlg::DoDataExchange(CDataExchange* pDX)
{
    // Runs in both directions: UpdateData(TRUE) reads the fields from the controls and
    // UpdateData(FALSE) writes them all back. A field changed in code is lost at the next read
    // unless it was written back first.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ITEMVAL_FREE, m_checkFree);
    DDX_Control(pDX, IDC_ITEMVAL_NAME, m_editName);
    DDX_Control(pDX, IDC_ITEMVAL_KIND, m_comboKind);
    DDX_Control(pDX, IDC_ITEMVAL_NEW_VALUE, m_editValue);
    DDX_Control(pDX, IDC_ITEMVAL_VALUE_LABEL, m_iconValue);
    DDX_Control(pDX, IDC_ITEMVAL_VALUES_LABEL, m_iconValues);
    DDX_Control(pDX, IDC_ITEMVAL_REQUIRED, m_checkRequired);
    DDX_Control(pDX, IDC_ITEMVAL_CHECK_A, m_checkA);
    DDX_Control(pDX, IDC_ITEMVAL_ADD, m_buttonAdd);
    DDX_Control(pDX, IDC_ITEMVAL_REMOVE, m_buttonRemove);
    DDX_Control(pDX, IDC_ITEMVAL_VALUES, m_listValues);
    DDX_Text(pDX, IDC_ITEMVAL_FIELD, m_strField);
    DDX_Text(pDX, IDC_ITEMVAL_OWNER, m_strOwner);
    DDX_Radio(pDX, IDC_ITEMVAL_COMPARE, m_nCompare);
    DDX_CBString(pDX, IDC_ITEMVAL_KIND, m_strKind);
    DDX_Radio(pDX, IDC_ITEMVAL_FROM_LIST, m_nFromList);
    DDX_Text(pDX, IDC_ITEMVAL_NEW_VALUE, m_strNewValue);
    DDX_Text(pDX, IDC_ITEMVAL_NAME, m_strName);
    DDX_Text(pDX, IDC_ITEMVAL_LIST_LABEL, m_strListLabel);
    DDX_Check(pDX, IDC_ITEMVAL_CHECK_A, m_bCheckA);
    DDX_Check(pDX, IDC_ITEMVAL_REQUIRED, m_bRequired);
    DDX_Text(pDX, IDC_ITEMVAL_LABEL, m_strLabel);
}

BOOL CItemValueDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The rows are added in the order of the record's nKind, as UpdateControls and the loading
    // below go by position: 0 text, 1 number, 2 yes/no.
    m_comboKind.AddString(CatalogueText(IDS_ITEMVAL_KIND_TEXT));
    m_comboKind.AddString(CatalogueText(IDS_ITEMVAL_KIND_NUMBER));
    m_comboKind.AddString(CatalogueText(IDS_ITEMVAL_KIND_YESNO));
    m_checkA.SetWindowText(CatalogueText(IDS_ITEMVAL_CHECK_SEVERAL));
    if (m_pRecord && m_pRecord->bLoaded) {
        const CItemAttributes& r = *m_pRecord;
        m_strName = r.strTextA;
        m_strLabel = r.strTextB;
        // A stored choice outside 0 to 3 falls back to the first radio button.
        m_nCompare = r.nInt6 >= 0 && r.nInt6 <= 3 ? r.nInt6 : 0;
        if (r.nKind == 0) {
            m_comboKind.SetCurSel(0);
            m_comboKind.GetLBText(0, m_strKind);
            // The same check box serves two fields: nInt1 for a text, nInt3 for a number, with its
            // caption changed to match.
            m_bCheckA = r.nInt1 == 1;
            m_bRequired = r.nInt2 == 1;
            m_checkA.SetWindowText(CatalogueText(IDS_ITEMVAL_CHECK_SEVERAL));
        } else if (r.nKind == 1) {
            m_comboKind.SetCurSel(1);
            m_comboKind.GetLBText(1, m_strKind);
            m_bCheckA = r.nInt3 == 1;
            m_bRequired = r.nInt2 == 1;
            m_checkA.SetWindowText(CatalogueText(IDS_ITEMVAL_CHECK_SORTED));
        } else {
            // Any other kind is shown as yes/no, which has neither of the two check boxes.
            m_comboKind.SetCurSel(2);
            m_comboKind.GetLBText(2, m_strKind);
            m_checkA.ShowWindow(SW_HIDE);
            m_checkRequired.ShowWindow(SW_HIDE);
        }
        // The radio index runs opposite to the stored flag: nInt4 = 1 selects button 0, the list,
        // and other values select button 1. OnOK turns it back.
        m_nFromList = r.nInt4 == 1 ? 0 : 1;
        if (m_nExtraCheck == 0)
            m_checkFree.ShowWindow(SW_HIDE);
        else
            m_checkFree.SetCheck(r.nInt5 == 1 ? 1 : 0);
        // UpdateControls starts by reading the controls, so the loaded fields must be in them by
        // now or they would be overwritten with the old contents.
        UpdateData(FALSE);
        UpdateControls();
        if (m_nFromList == 0) {
            m_checkFree.EnableWindow(FALSE);
            // Has to follow UpdateControls, which empties the list.
            FillList(m_listValues, r.values);
        }
    } else {
        if (m_nExtraCheck == 0)
            m_checkFree.ShowWindow(SW_HIDE);
        m_comboKind.SetCurSel(0);
        m_bRequired = 1;
        // A new value starts as a required text with a proposed name.
        m_strName = ProposedName(m_pPath);
        UpdateData(FALSE);
        UpdateControls();
    }
    m_editName.SetFocus();
    // FALSE tells the framework that the focus has been set here and must stay in the name field.
    return FALSE;
}

void CItemValueDlg::UpdateControls()
{
    UpdateData(TRUE);
    // Every change of kind or of list choice discards the listed values and the text being
    // entered.
    m_listValues.ResetContent();
    m_strNewValue.Empty();
    const int nKind = m_comboKind.GetCurSel();
    CWnd* pFromList = GetDlgItem(IDC_ITEMVAL_FROM_LIST);
    CWnd* pAnyValue = GetDlgItem(IDC_ITEMVAL_ANY_VALUE);
    CWnd* six[] = {&m_iconValue, &m_iconValues, &m_buttonAdd, &m_listValues, &m_buttonRemove, &m_editValue};
    BOOL bListOn = FALSE;
    // The first two kinds offer the choice between a list and any value. For yes/no both buttons
    // are disabled and bListOn stays FALSE, which also turns off the six list controls.
    if (nKind < 2) {
        if (pFromList)
            pFromList->EnableWindow(TRUE);
        if (pAnyValue)
            pAnyValue->EnableWindow(TRUE);
        if (m_nFromList == 0) {
            // The free check box is available only when values aren't bound to a list.
            m_checkFree.EnableWindow(FALSE);
            m_strListLabel = CatalogueText(IDS_ITEMVAL_LIST_FROM);
            bListOn = TRUE;
        } else {
            m_checkFree.EnableWindow(TRUE);
            m_strListLabel = CatalogueText(IDS_ITEMVAL_LIST_ANY);
        }
    } else {
        if (pFromList)
            pFromList->EnableWindow(FALSE);
        if (pAnyValue)
            pAnyValue->EnableWindow(FALSE);
        m_strListLabel = CatalogueText(IDS_ITEMVAL_LIST_NONE);
    }
    for (CWnd* p : six)
        p->EnableWindow(bListOn);
    UpdateData(FALSE);
}

void CItemValueDlg::OnKindChange()
{
    UpdateControls();
    const int nSel = m_comboKind.GetCurSel();
    // The text is taken by position, then compared with the catalogue texts, the same ones
    // OnInitDialog put into the box.
    if (nSel >= 0)
        m_comboKind.GetLBText(nSel, m_strKind);
    if (m_strKind == CatalogueText(IDS_ITEMVAL_KIND_TEXT) || m_strKind == CatalogueText(IDS_ITEMVAL_KIND_NUMBER)) {
        const BOOL bText = m_strKind == CatalogueText(IDS_ITEMVAL_KIND_TEXT);
        m_checkA.ShowWindow(SW_SHOW);
        m_checkRequired.ShowWindow(SW_SHOW);
        m_checkA.SetWindowText(CatalogueText(bText ? IDS_ITEMVAL_CHECK_SEVERAL : IDS_ITEMVAL_CHECK_SORTED));
        // The check box changes its meaning with the kind, so a tick isn't carried over; both
        // boxes return to their starting state.
        m_bCheckA = 0;
        m_bRequired = 1;
    } else {
        m_checkA.ShowWindow(SW_HIDE);
        m_checkRequired.ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
}

void CItemValueDlg::OnListChoice()
{
    // Serves both radio buttons; UpdateControls reads which one is set.
    UpdateControls();
}

void CItemValueDlg::OnAddValue()
{
    UpdateData(TRUE);
    // The answer isn't needed: an empty or repeated value leaves the list as it is, and the text
    // stays in the edit.
    itemvalue::AddValue(m_listValues, m_strNewValue);
}

void CItemValueDlg::OnRemoveValue()
{
    if (itemvalue::RemoveValue(m_listValues, m_strNewValue))
        UpdateData(FALSE);
}

void CItemValueDlg::OnOK()
{
    UpdateData(TRUE);
    if (RefuseName(this, m_strName))
        return;
    CItemAttributes& r = *m_pRecord;
    r.strTextA = m_strName;
    r.strTextB = m_strLabel;
    r.nInt6 = m_nCompare;
    // The check box goes into the field of its kind and the other field is cleared. A number with
    // both boxes ticked gives nKind 1, nInt1 0, nInt2 1 and nInt3 1.
    if (m_strKind == CatalogueText(IDS_ITEMVAL_KIND_TEXT)) {
        r.nKind = 0;
        r.nInt1 = m_bCheckA;
        r.nInt2 = m_bRequired;
        r.nInt3 = 0;
    } else {
        r.nKind = m_strKind == CatalogueText(IDS_ITEMVAL_KIND_NUMBER) ? 1 : 2;
        r.nInt3 = m_bCheckA;
        r.nInt2 = m_bRequired;
        r.nInt1 = 0;
    }
    r.nInt4 = m_nFromList == 0 ? 1 : 0;
    // When the extra check box isn't offered, nInt5 keeps the value it came with.
    if (m_nExtraCheck)
        r.nInt5 = m_checkFree.GetCheck() == 1 ? 1 : 0;
    r.values.RemoveAll();
    // With any value allowed, the record's values stay empty.
    if (m_nFromList == 0)
        ReadList(m_listValues, r.values);
    // Makes the next opening load this record instead of proposing a new one.
    r.bLoaded = TRUE;
    // Marks the record as written by this dialog; CItemValueDlg2 writes 1. The two number nKind
    // differently, so it must be read together with nVariant.
    r.nVariant = 0;
    EndDialog(IDOK);
}

// ---- CItemValueDlg2 (921)

IMPLEMENT_DYNAMIC(CItemValueDlg2, CDialog)

BEGIN_MESSAGE_MAP(CItemValueDlg2, CDialog)
    ON_CBN_SELCHANGE(IDC_ITEMVAL_KIND, OnModeChange)
    ON_BN_CLICKED(IDC_ITEMVAL_ADD, OnAddValue)
    ON_BN_CLICKED(IDC_ITEMVAL_REMOVE, OnRemoveValue)
END_MESSAGE_MAP()

const char16_t* const CItemValueDlg2::kOperators[6] = {u"=", u"<>", u"<", u"<=", u">", u">="};

// The record and path pointers are kept, not copied, so both must outlive the dialog. The operator
// starts as "=" until a record brings another.
CItemValueDlg2::CItemValueDlg2(const CString&, const CString&, const CString& strOwner, const CString& strField,
                               CItemAttributes* pRecord, CStringList* pPath, CWnd* pParent)
    : CDialog(IDD, pParent), m_pRecord(pRecord), m_pPath(pPath), m_strField(strField), m_strOwner(strOwner),
      m_strOperator(kOperators[0])
{}

void CItemValueDlg2::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ITEMVAL_NEW_VALUE, m_editValue);
    DDX_Control(pDX, IDC_ITEMVAL_NAME, m_editName);
    DDX_Control(pDX, IDC_ITEMVAL_LIST_LABEL, m_iconLabel);
    DDX_Control(pDX, IDC_ITEMVAL_VALUES, m_listValues);
    DDX_Control(pDX, IDC_ITEMVAL_REMOVE, m_buttonRemove);
    DDX_Control(pDX, IDC_ITEMVAL_VALUE_LABEL, m_iconValue);
    DDX_Control(pDX, IDC_ITEMVAL_VALUES_LABEL, m_iconValues);
    DDX_Control(pDX, IDC_ITEMVAL_KIND, m_comboMode);
    DDX_Control(pDX, IDC_ITEMVAL_ADD, m_buttonAdd);
    DDX_Control(pDX, IDC_ITEMVAL_OPERATOR, m_comboOperator);
    DDX_Text(pDX, IDC_ITEMVAL_FIELD, m_strField);
    DDX_Text(pDX, IDC_ITEMVAL_OWNER, m_strOwner);
    DDX_Text(pDX, IDC_ITEMVAL_NEW_VALUE, m_strNewValue);
    DDX_Text(pDX, IDC_ITEMVAL_NAME, m_strName);
    DDX_Text(pDX, IDC_ITEMVAL_LIST_LABEL, m_strListLabel);
    // The mode is exchanged by position but the operator by its text, so only the order of the
    // mode rows carries meaning.
    DDX_CBIndex(pDX, IDC_ITEMVAL_KIND, m_nMode);
    DDX_CBString(pDX, IDC_ITEMVAL_OPERATOR, m_strOperator);
    DDX_Text(pDX, IDC_ITEMVAL_LABEL, m_strLabel);
}

BOOL CItemValueDlg2::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_comboMode.AddString(CatalogueText(IDS_ITEMVAL_MODE_LIST));
    m_comboMode.AddString(CatalogueText(IDS_ITEMVAL_MODE_TYPED));
    m_comboMode.AddString(CatalogueText(IDS_ITEMVAL_MODE_ANY));
    for (const char16_t* op : kOperators)
        m_comboOperator.AddString(op);
    if (m_pRecord && m_pRecord->bLoaded) {
        const CItemAttributes& r = *m_pRecord;
        m_strName = r.strTextA;
        m_strLabel = r.strTextB;
        // A record without an operator keeps the "=" set by the constructor.
        if (!r.strTextC.IsEmpty())
            m_strOperator = r.strTextC;
        // The record counts modes from 1 and the box from 0: nKind 3 selects row 2. Anything
        // outside 1 to 3, such as 0, selects row 1, the typed mode.
        m_nMode = r.nKind >= 1 && r.nKind <= 3 ? r.nKind - 1 : 1;
        // Written out first because UpdateControls reads the mode back from the box; the values
        // follow once it has emptied the list.
        UpdateData(FALSE);
        UpdateControls();
        if (m_nMode == 0)
            FillList(m_listValues, r.values);
    } else {
        m_strName = ProposedName(m_pPath);
        UpdateData(FALSE);
        UpdateControls();
    }
    m_editName.SetFocus();
    return FALSE;
}

void CItemValueDlg2::UpdateControls()
{
    UpdateData(TRUE);
    m_listValues.ResetContent();
    m_strNewValue.Empty();
    // Only mode 0 works with a list; the other two modes disable all six list controls and share
    // one label.
    const BOOL bList = m_nMode == 0;
    m_strListLabel = CatalogueText(bList ? IDS_ITEMVAL_LIST_FROM : IDS_ITEMVAL_LIST_ANY);
    CWnd* six[] = {&m_iconValue, &m_iconValues, &m_buttonAdd, &m_listValues, &m_buttonRemove, &m_editValue};
    for (CWnd* p : six)
        p->EnableWindow(bList);
    UpdateData(FALSE);
}

void CItemValueDlg2::OnModeChange()
{
    UpdateControls();
}

void CItemValueDlg2::OnAddValue()
{
    UpdateData(TRUE);
    itemvalue::AddValue(m_listValues, m_strNewValue);
}

void CItemValueDlg2::OnRemoveValue()
{
    if (itemvalue::RemoveValue(m_listValues, m_strNewValue))
        UpdateData(FALSE);
}

void CItemValueDlg2::OnOK()
{
    UpdateData(TRUE);
    // Checked before the first write, so a refused name leaves the record unchanged and the dialog
    // open.
    if (RefuseName(this, m_strName))
        return;
    CItemAttributes& r = *m_pRecord;
    r.strTextA = m_strName;
    r.strTextB = m_strLabel;
    r.strTextC = m_strOperator;
    // Undoes the shift made on loading: row 0 is stored as 1 and row 2 as 3. nInt4 repeats whether
    // a list is used, in the same form as the other dialog.
    r.nKind = m_nMode + 1;
    r.nInt4 = m_nMode == 0 ? 1 : 0;
    r.values.RemoveAll();
    if (m_nMode == 0)
        ReadList(m_listValues, r.values);
    r.bLoaded = TRUE;
    // Tells this record from one of CItemValueDlg. The fields this dialog doesn't show, nInt1 to
    // nInt3, nInt5 and nInt6, keep what they held.
    r.nVariant = 1;
    EndDialog(IDOK);
}
