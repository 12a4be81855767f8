/*
 * Runs the page on which a user builds the conditions of a stored definition: a member chosen in
 * the tree, an operator and a value become a node of the list, or replace the one selected there.
 * Selecting a node goes the other way, from the store into the controls, through OnNodesSelChange
 * and then LoadCondition or LoadAttributes. A condition holds either a literal value or a
 * reference to a named value, whose record is kept in m_attributes and written by WriteAttributes.
 * OnOK commits the edit session; OnCancel, or the destructor, rolls it back. m_bBusy is set while
 * code rather than the user moves the tree selection.
 */
#include <schema/ItemPropertyPage.h>

#include <engine/Engine.h>
#include <res/IdsSchema.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

IMPLEMENT_DYNAMIC(CItemPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CItemPropertyPage, CPropertyPage)
    ON_NOTIFY(TVN_SELCHANGED, IDC_ITEMPROP_FIELDS, OnFieldChanged)
    ON_LBN_SELCHANGE(IDC_ITEMPROP_NODES, OnNodesCommand)
    ON_CBN_SELCHANGE(IDC_ITEMPROP_OPERATOR, OnOperatorChange)
    ON_CBN_SELCHANGE(IDC_ITEMPROP_STORED, OnStoredChange)
    ON_EN_CHANGE(IDC_ITEMPROP_VALUE, OnValueChange)
    ON_BN_CLICKED(IDC_ITEMPROP_MODE_TEXT, OnModeText)
    ON_BN_CLICKED(IDC_ITEMPROP_MODE_PATTERN, OnModePattern)
    ON_BN_CLICKED(IDC_ITEMPROP_MODE_NUMBER, OnModeNumber)
    ON_BN_CLICKED(IDC_ITEMPROP_NAMES, OnNames)
    ON_BN_CLICKED(IDC_ITEMPROP_ADD, OnAdd)
    ON_BN_CLICKED(IDC_ITEMPROP_CHANGE, OnChange)
    ON_BN_CLICKED(IDC_ITEMPROP_ALL, OnAll)
    ON_BN_CLICKED(IDC_ITEMPROP_ANY, OnAny)
    ON_BN_CLICKED(IDC_ITEMPROP_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_ITEMPROP_NOT, OnNot)
END_MESSAGE_MAP()

namespace {

// The character masks of the value edit: anything, a number, nothing printable.
constexpr UINT kMaskAny = CNumEdit::kClassNumber | CNumEdit::kClassLetter | CNumEdit::kClassOther | 0x0080;
constexpr UINT kMaskNumber = CNumEdit::kMaskNumbers;
constexpr UINT kMaskNone = 0x0080;

// The stored operator forms of a plain member: the value mode, a colon, the shown operator.
constexpr char16_t kStoredText = u't';
constexpr char16_t kStoredPattern = u'p';
constexpr char16_t kStoredNumber = u'n';

// The attribute names of a named value under the definition's owner key.
const char16_t* const kNamedName = u"name";
const char16_t* const kNamedLabel = u"label";
const char16_t* const kNamedMulti = u"multi";
const char16_t* const kNamedRequired = u"required";
const char16_t* const kNamedSorted = u"sorted";
const char16_t* const kNamedFixed = u"fixed";
const char16_t* const kNamedFree = u"free";
const char16_t* const kNamedCompare = u"compare";
const char16_t* const kNamedForm = u"form";
const char16_t* const kNamedVariant = u"variant";
// LoadAttributes does not read kind, choicekind or query back: WriteAttributes derives them anew
// from the variant, the form, the fixed flag and the member path each time it stores a record.
const char16_t* const kNamedKind = u"kind";
const char16_t* const kNamedChoiceKind = u"choicekind";
const char16_t* const kNamedChoices = u"choices";
const char16_t* const kNamedQuery = u"query";
const char16_t* const kNamedOperator = u"operator";
// The setting words of the definition session.
const char16_t* const kSessionNode = u"node";
const char16_t* const kSessionCommit = u"commit";
const char16_t* const kSessionRollback = u"rollback";

// The working name of a definition. OnInitDialog pairs it with the definition when the page opens,
// and OnOK passes the same pair in reverse order before the commit.
CString EditName(const CString& strDefinition)
{
    return CString::FromUtf8(kEditPrefix) + strDefinition;
}

// The key under which the named values' attributes are stored; OwnerKey returns it for this page's
// definition.
CString AttrName(const CString& strDefinition)
{
    return CString::FromUtf8(kAttrPrefix) + strDefinition;
}

CString Number(int n)
{
    CString s;
    s.Format(u"%d", n);
    return s;
}

} // namespace

CItemPropertyPage::CItemPropertyPage(const CString& strDictionary, const CString& strDefinition, const CString& strItem,
                                     int nValueDialogArg, BOOL bShowNamesButton, UINT nTemplate)
    : CPropertyPage(nTemplate), m_strDictionary(strDictionary), m_strItem(strItem), m_strDefinition(strDefinition),
      m_nValueDialogArg(nValueDialogArg), m_bShowNamesButton(bShowNamesButton ? 1 : 0),
      m_bAsDialog(nTemplate == IDD ? 1 : 0)
{
    // Stands for "no mode yet" until OnInitDialog sets the text mode.
    m_nValueMode = -1;
}

CItemPropertyPage::~CItemPropertyPage()
{
    // a page that ended without OK or Cancel (its window closed otherwise) drops its edit copy
    if (!m_bFinished && !m_strDefinition.IsEmpty()) {
        try {
            StoreDictionary dict(m_strDictionary);
            dict.FillDefinitionByPartsD(AttrName(m_strDefinition), kNotSet, kSessionRollback);
        } catch (StoreException* e) {
            // The failure is swallowed here because an exception leaving a destructor would end
            // the program.
            e->Delete();
        }
    }
}

// ---- the forms of a plain member's condition

CString CItemPropertyPage::Quote(const CString& strText)
{
    CString s = strText;
    s.Replace(u"'", u"''");
    return u"'" + s + u"'";
}

// Builds the two stored forms of a plain member's condition: the operator with its mode letter,
// which LoadPlainOperator takes apart again, and the condition text. For path a.b, operator <> and
// value 5, text mode gives "t:<>" and a.b <> '5', while number mode gives "n:<>" and a.b <> 5.
CItemPropertyPage::Composed CItemPropertyPage::ComposePlain(const CString& strPath, const CString& strOperator,
                                                            const CString& strValue, int nMode)
{
    Composed c;
    c.strValue = strValue;
    switch (nMode) {
    case kModePattern:
        c.strOperator = CString(kStoredPattern) + u':' + strOperator;
        c.strCondition = strPath + u" like " + Quote(strValue);
        // Like has no <> form of its own, so anything but = negates the whole comparison: a.b with
        // <> and x% becomes not (a.b like 'x%').
        if (strOperator != u"=")
            c.strCondition = u"not (" + c.strCondition + u")";
        break;
    case kModeNumber:
        c.strOperator = CString(kStoredNumber) + u':' + strOperator;
        // The value goes in without quotes; the number mask on the edit control is what keeps it
        // to numeric characters.
        c.strCondition = strPath + u' ' + strOperator + u' ' + strValue;
        break;
    default:
        c.strOperator = CString(kStoredText) + u':' + strOperator;
        c.strCondition = strPath + u' ' + strOperator + u' ' + Quote(strValue);
        break;
    }
    return c;
}

// The reverse of ComposePlain: "p:<>" gives <> and the pattern mode. The test for more than two
// characters with a colon in second place lets bare operators such as <= or like pass through
// unchanged, in text mode.
void CItemPropertyPage::LoadPlainOperator(const CString& strStored, CString& strOperator, int& nMode)
{
    if (strStored.GetLength() > 2 && strStored[1] == u':') {
        const TCHAR form = strStored[0];
        strOperator = strStored.Mid(2);
        nMode = form == kStoredPattern ? kModePattern : form == kStoredNumber ? kModeNumber : kModeText;
        // An unknown letter before the colon does not count as a mode: control falls through, and
        // the whole stored string becomes the operator again.
        if (form == kStoredText || form == kStoredPattern || form == kStoredNumber)
            return;
    }
    // a condition stored by other means: its operator as it stands
    strOperator = strStored;
    nMode = kModeText;
}

// The operators offered for a kind of member; the first is the one FieldSetUp preselects. An empty
// result means that no condition can be built on the selected tree item. Plain members get just =
// and <>, the two that ComposePlain can also express as like and not like.
std::vector<CString> CItemPropertyPage::OperatorsFor(int nKind)
{
    switch (nKind) {
    case CStoreItemTree::kKindPlain: return {u"=", u"<>"};
    case CStoreItemTree::kKindObject:
    case CStoreItemTree::kKindCompound: return {u"=", u"<>", u"<", u"<=", u">", u">="};
    default: return {};
    }
}

// ---- set-up

void CItemPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ITEMPROP_OPERATOR_LABEL, m_iconOperator);
    DDX_Control(pDX, IDC_ITEMPROP_VALUE_LABEL, m_iconValue);
    DDX_Control(pDX, IDC_ITEMPROP_NAMES, m_buttonNames);
    DDX_Control(pDX, IDC_ITEMPROP_ADD, m_buttonAdd);
    DDX_Control(pDX, IDC_ITEMPROP_ALL, m_buttonAll);
    DDX_Control(pDX, IDC_ITEMPROP_NOT, m_buttonNot);
    DDX_Control(pDX, IDC_ITEMPROP_CHANGE, m_buttonChange);
    DDX_Control(pDX, IDC_ITEMPROP_DELETE, m_buttonDelete);
    DDX_Control(pDX, IDC_ITEMPROP_ANY, m_buttonAny);
    DDX_Control(pDX, IDC_ITEMPROP_NODES, m_listNodes);
    DDX_Control(pDX, IDC_ITEMPROP_FIELDS, m_tree);
    DDX_Control(pDX, IDC_ITEMPROP_OPERATOR, m_comboOperator);
    DDX_Control(pDX, IDC_ITEMPROP_VALUE, m_editValue);
    DDX_Control(pDX, IDC_ITEMPROP_STORED, m_comboStored);
}

BOOL CItemPropertyPage::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members; the lines below use
    // those controls, so it has to come first.
    CPropertyPage::OnInitDialog();
    m_listNodes.SetItemHeight(0, CHierarchyListBox::kRowHeight);
    m_buttonNames.SetWindowText(CatalogueText(IDS_ITEMPROP_NAMES_CAPTION));
    m_buttonNames.ShowWindow(SW_HIDE);
    m_comboStored.ShowWindow(SW_HIDE);
    // Filling the tree can send selection changes; while this is set OnFieldChanged ignores them,
    // so FieldSetUp does not run on a half-initialised page.
    m_bBusy = 1;
    try {
        StoreDictionary dict(m_strDictionary);
        dict.FillDefinitionByPairC(m_strDefinition, EditName(m_strDefinition));
        CString strText;
        // An item without a definition text, or with an empty one, is shown in the tree under its
        // own name.
        if (!dict.ReadDefinitionText(m_strItem, strText) || strText.IsEmpty())
            strText = m_strItem;
        m_tree.Init(strText, TRUE);
        // a definition of the program's own (a working name) is called by what it narrows
        SetWindowText(CatalogueText(IDS_ITEMPROP_CAPTION, m_strDefinition.Left(1) == u"~" ? strText : m_strDefinition));
        CheckRadioButton(IDC_ITEMPROP_MODE_TEXT, IDC_ITEMPROP_MODE_NUMBER, IDC_ITEMPROP_MODE_TEXT);
        m_nValueMode = kModeText;
        ShowMode(FALSE);
        dict.SetDefinitionByPairA(m_strDefinition, m_strItem);
        dict.Finish();
    } catch (StoreException* e) {
        // Cleared before the message and OnCancel, so the flag does not stay set on this way out.
        // OnCancel ends the dialog, and the rest of the set-up is skipped.
        m_bBusy = 0;
        AfxReportAndDelete(e, MB_OK, 0);
        OnCancel();
        return TRUE;
    }
    m_bBusy = 0;
    m_listNodes.SetSource(m_strDictionary, nullptr);
    // The flag is down again, so this first set-up starts in text mode; OnNodesSelChange then
    // loads whatever row the list has selected.
    FieldSetUp();
    OnNodesSelChange();
    return TRUE;
}

CString CItemPropertyPage::OwnerKey() const
{
    return AttrName(m_strDefinition);
}

// Joins the steps of m_fieldPath with dots: a and b give a.b. ComposeCondition must have filled
// the list first. An empty list gives an empty string, which WriteAttributes rejects for a node
// that needs a condition.
CString CItemPropertyPage::JoinedPath() const
{
    CString strPath;
    for (POSITION pos = m_fieldPath.GetHeadPosition(); pos;) {
        if (!strPath.IsEmpty())
            strPath += u'.';
        strPath += m_fieldPath.GetNext(pos);
    }
    return strPath;
}

// Shows or hides the three mode buttons together; a button absent from the dialog template is
// passed over.
void CItemPropertyPage::ShowMode(BOOL bShow)
{
    for (UINT id : {IDC_ITEMPROP_MODE_TEXT, IDC_ITEMPROP_MODE_PATTERN, IDC_ITEMPROP_MODE_NUMBER})
        if (CWnd* p = GetDlgItem(id))
            p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Text and pattern share the open mask; number mode alone restricts what can be typed.
void CItemPropertyPage::SetValueMask(int nMode)
{
    m_editValue.SetMask(nMode == kModeNumber ? kMaskNumber : kMaskAny);
}

// Resets the editor to suit the member selected in the tree: operators, value control, mask and
// flags. It discards any operator and value already entered, so LoadCondition has to call it
// before filling in a stored condition.
void CItemPropertyPage::FieldSetUp()
{
    m_comboOperator.ResetContent();
    CStringList path;
    CString strOwner, strName, strType;
    // Without a tree window the kind is 0, and the page offers no operators.
    m_nFieldKind = m_tree.GetSafeHwnd() ? m_tree.GetSelectedKind(path, strOwner, strName, strType) : 0;
    const std::vector<CString> ops = OperatorsFor(m_nFieldKind);
    m_comboStored.ShowWindow(SW_HIDE);
    m_editValue.ShowWindow(SW_SHOW);
    ShowMode(FALSE);
    // Both value flags are cleared in this method; a choice left over from the previous member
    // would otherwise keep the Add button enabled with no value in view.
    m_bStoredValueChosen = 0;
    switch (m_nFieldKind) {
    case CStoreItemTree::kKindPlain:
        ShowMode(TRUE);
        // While a node is being loaded the mode is left alone, because LoadCondition sets it from
        // the stored operator afterwards.
        if (!m_bBusy) {
            CheckRadioButton(IDC_ITEMPROP_MODE_TEXT, IDC_ITEMPROP_MODE_NUMBER, IDC_ITEMPROP_MODE_TEXT);
            m_nValueMode = kModeText;
        }
        SetValueMask(m_nValueMode);
        break;
    case CStoreItemTree::kKindObject: m_editValue.SetMask(kMaskNumber); break;
    case CStoreItemTree::kKindCompound: {
        // Compound members take their value from a list of stored values instead of the edit
        // control. Each row carries the value's id as item data, since the condition compares with
        // the id and not with the text shown.
        m_comboStored.ResetContent();
        m_comboStored.ShowWindow(SW_SHOW);
        m_editValue.ShowWindow(SW_HIDE);
        try {
            StoreDictionary dict(m_strDictionary);
            CString strValue;
            int nId = kNotSet;
            while (dict.NextFieldValue(strOwner + u'.' + strName, strValue, nId)) {
                const int nRow = m_comboStored.AddString(strValue);
                if (nRow >= 0)
                    m_comboStored.SetItemData(nRow, static_cast<DWORD_PTR>(nId));
            }
            dict.Finish();
        } catch (StoreException* e) {
            // A store error is not reported; the list keeps the rows read before it.
            e->Delete();
        }
        break;
    }
    default:
        m_editValue.SetMask(kMaskNone);
        // No operator applies here, so UpdateButtons disables the Add and names buttons.
        m_bOperatorChosen = 0;
        break;
    }
    if (!ops.empty()) {
        for (const CString& op : ops)
            m_comboOperator.AddString(op);
        m_comboOperator.SetCurSel(0);
        m_strOperatorText = ops.front();
        m_bOperatorChosen = 1;
        // The focus moves to the value only after the user picks a member; during a load it would
        // be pulled away from the node list.
        if (!m_bBusy)
            (m_nFieldKind == CStoreItemTree::kKindCompound ? static_cast<CWnd&>(m_comboStored)
                                                           : static_cast<CWnd&>(m_editValue))
                .SetFocus();
        if (m_strItem == m_strDefinition && m_bShowNamesButton)
            m_buttonNames.ShowWindow(SW_SHOW);
    }
    m_editValue.SetWindowText(CString());
    m_bValueTyped = 0;
    UpdateButtons();
}

// Switches the operator and value controls on or off. Switching off also empties them and hides
// the mode buttons, as is needed when a node is described by its named-value record. Switching on
// leaves the stored-value list hidden; FieldSetUp or LoadCondition shows it for compound members.
void CItemPropertyPage::EnableEditor(BOOL bEnable)
{
    if (!bEnable) {
        m_comboOperator.SetCurSel(-1);
        m_editValue.SetWindowText(CString());
        m_bValueTyped = 0;
        ShowMode(FALSE);
        m_comboStored.ShowWindow(SW_HIDE);
    } else {
        m_comboStored.ShowWindow(SW_HIDE);
    }
    for (CWnd* p : {static_cast<CWnd*>(&m_iconOperator), static_cast<CWnd*>(&m_iconValue),
                    static_cast<CWnd*>(&m_comboOperator), static_cast<CWnd*>(&m_editValue)})
        p->EnableWindow(bEnable);
}

void CItemPropertyPage::UpdateButtons()
{
    // Notifications can arrive before DoDataExchange has attached the buttons.
    if (!m_buttonAdd.GetSafeHwnd())
        return;
    // A condition counts as enterable with an operator and a value from either source, the stored
    // list or the edit control. Change also needs exactly one selected row, and accepts a loaded
    // named-value record in place of a condition.
    const BOOL bCondition = m_bOperatorChosen && (m_bStoredValueChosen || m_bValueTyped);
    m_buttonAdd.EnableWindow(bCondition);
    m_buttonChange.EnableWindow(m_bExistingNode && (bCondition || m_attributes.bLoaded));
    m_buttonNames.EnableWindow(m_bOperatorChosen);
}

// ---- the node list

void CItemPropertyPage::OnNodesSelChange()
{
    // Brings the page into line with the rows selected in the list. The group and delete buttons
    // follow the types in the selection; the editor is loaded only for a single row, and with
    // several rows or none it keeps its contents.
    m_buttonAll.EnableWindow(m_listNodes.SelectionHasType(CHierarchyListBox::kGroupAll));
    m_buttonAny.EnableWindow(m_listNodes.SelectionHasType(CHierarchyListBox::kGroupAny));
    m_buttonDelete.EnableWindow(m_listNodes.SelectionHasType(CHierarchyListBox::kWordDelete));
    const std::vector<CHierarchyListBox::CRowItem*> rows = m_listNodes.SelectedRows();
    int nKind = 0;
    CStringList path;
    CString strField, strOperator, strValue;
    const int nId = m_listNodes.GetSelectedCondition(nKind, path, strField, strOperator, strValue);
    const BOOL bFirstRow = rows.size() == 1 && m_listNodes.RowAt(0) == rows.front();
    // Not needs one selected row, and is refused for the first row when that row is no condition.
    m_buttonNot.EnableWindow(rows.size() == 1 && (!bFirstRow || nId != 0));
    // RunValueCommand reads this to decide between changing the selected node and adding a new
    // one.
    m_bExistingNode = rows.size() == 1 ? 1 : 0;
    m_bRecordFromStore = FALSE;
    if (rows.size() == 1) {
        // Selecting in the tree below notifies OnFieldChanged; the flag silences it, and
        // FieldSetUp is called explicitly where it is needed.
        m_bBusy = 1;
        m_strField.Empty();
        m_strValue.Empty();
        // Has to be set before LoadCondition, which looks up a named value under this id.
        m_nLoadedId = rows.front()->nId;
        // Id 0 means the row is not a condition: the tree goes to its root, and the row's
        // attributes are loaded with the editor switched off.
        if (nId == 0) {
            if (HTREEITEM hRoot = m_tree.GetRootItem())
                m_tree.SelectItem(hRoot);
            FieldSetUp();
            LoadAttributes(rows.front()->nId, TRUE);
        } else {
            m_strField = strField;
            CStringList lead;
            // The last step is dropped because the field name is passed separately: a path of a
            // and b leaves a as the lead.
            lead.AddTail(&path);
            if (!lead.IsEmpty())
                lead.RemoveTail();
            m_tree.SelectItemNamed(lead, strField);
            LoadCondition(nKind, strOperator, strValue);
        }
        m_bBusy = 0;
    }
    UpdateButtons();
}

// Puts a stored condition into the controls. The order matters: FieldSetUp fills the operator list
// and clears the value, so the stored operator, mode and value are set after it.
void CItemPropertyPage::LoadCondition(int, const CString& strOperator, const CString& strValue)
{
    m_buttonNames.SetWindowText(CatalogueText(IDS_ITEMPROP_NAMES_CAPTION));
    EnableEditor(TRUE);
    m_attributes.bLoaded = FALSE;
    FieldSetUp();
    CString strShown = strOperator;
    if (m_nFieldKind == CStoreItemTree::kKindPlain) {
        int nMode = kModeText;
        LoadPlainOperator(strOperator, strShown, nMode);
        m_nValueMode = nMode;
        CheckRadioButton(IDC_ITEMPROP_MODE_TEXT, IDC_ITEMPROP_MODE_NUMBER, IDC_ITEMPROP_MODE_TEXT + nMode);
        SetValueMask(nMode);
    }
    // A stored operator need not be among those offered: WriteAttributes stores in and like for
    // named values. Such an operator is added to the list so that it can be shown and selected.
    int nOp = m_comboOperator.FindStringExact(-1, strShown);
    if (nOp < 0 && !strShown.IsEmpty())
        nOp = m_comboOperator.AddString(strShown);
    m_comboOperator.SetCurSel(nOp);
    m_strOperatorText = strShown;
    m_bOperatorChosen = nOp >= 0 ? 1 : 0;
    if (m_nFieldKind == CStoreItemTree::kKindCompound) {
        m_comboStored.ShowWindow(SW_SHOW);
        m_editValue.ShowWindow(SW_HIDE);
        // For compound members the stored value is an id in decimal: "12" selects the row whose
        // item data is 12. With no match nothing is selected, and the value counts as not chosen.
        const int nWanted = strValue.IsEmpty() ? kNotSet : _ttoi(strValue);
        int nRow = -1;
        for (int i = 0; i < m_comboStored.GetCount(); ++i)
            if (static_cast<int>(m_comboStored.GetItemData(i)) == nWanted)
                nRow = i;
        m_comboStored.SetCurSel(nRow);
        m_bStoredValueChosen = nRow >= 0 ? 1 : 0;
        if (nRow >= 0)
            m_comboStored.GetLBText(nRow, m_strStoredValue);
    } else {
        m_editValue.SetWindowText(strValue);
        m_bValueTyped = strValue.IsEmpty() ? 0 : 1;
    }
    // a condition that carries a named value: its record is at hand for the value command
    try {
        StoreDictionary dict(m_strDictionary);
        CString strName;
        if (dict.GetTextAttribute(OwnerKey(), m_nLoadedId, kNamedName, strName)) {
            // Loaded without the mark, so the editor stays enabled and ChangeNode still stores
            // what the controls say. m_bRecordFromStore tells RunValueCommand that the record may
            // be handed to its dialog as loaded.
            LoadAttributes(m_nLoadedId, FALSE);
            m_bRecordFromStore = TRUE;
            m_buttonNames.SetWindowText(CatalogueText(IDS_ITEMPROP_NAMES_EDIT_CAPTION));
        }
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    UpdateButtons();
}

// Reads the named-value record of a node into m_attributes, replacing what was there. With
// bMarkLoaded the record takes the place of the editor: the controls are switched off, and AddNode
// and ChangeNode write the record instead of a composed condition.
void CItemPropertyPage::LoadAttributes(int nId, BOOL bMarkLoaded)
{
    CItemAttributes& r = m_attributes;
    r.Reset();
    try {
        StoreDictionary dict(m_strDictionary);
        const CString owner = OwnerKey();
        dict.GetTextAttribute(owner, nId, kNamedName, r.strTextA);
        dict.Finish();
        dict.GetTextAttribute(owner, nId, kNamedLabel, r.strTextB);
        dict.Finish();
        const std::pair<const char16_t*, int*> ints[] = {
            {kNamedMulti, &r.nInt1}, {kNamedRequired, &r.nInt2}, {kNamedSorted, &r.nInt3}, {kNamedFixed, &r.nInt4},
            {kNamedFree, &r.nInt5},  {kNamedCompare, &r.nInt6},  {kNamedForm, &r.nKind},   {kNamedVariant, &r.nVariant},
        };
        for (const auto& [name, pValue] : ints) {
            *pValue = kNotSet;
            dict.GetIntAttribute(owner, nId, name, *pValue);
            dict.Finish();
        }
        r.values.RemoveAll();
        r.values.AddTail(u"");
        // When there is no list to read, the empty entry added above is removed again, so the
        // record does not appear to have one blank choice.
        if (!dict.GetListAttribute(owner, nId, kNamedChoices, r.values))
            r.values.RemoveAll();
        dict.Finish();
        dict.GetTextAttribute(owner, nId, kNamedOperator, r.strTextC);
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    r.bLoaded = bMarkLoaded;
    if (bMarkLoaded) {
        EnableEditor(FALSE);
        m_buttonNames.SetWindowText(CatalogueText(IDS_ITEMPROP_NAMES_EDIT_CAPTION));
    }
}

// ---- composing and storing

BOOL CItemPropertyPage::ComposeCondition()
{
    // Reads the controls into the members that the write methods use, and returns FALSE when
    // operator, value or path is missing. The path is filled even then, and WriteAttributes
    // depends on that for a named value, where the value control may be empty.
    m_fieldPath.RemoveAll();
    m_tree.GetSelectedMemberPath(m_fieldPath);
    CStringList path;
    CString strOwner, strName, strType;
    m_nFieldKind = m_tree.GetSelectedKind(path, strOwner, strName, strType);
    m_strField = strName;
    const int nOp = m_comboOperator.GetCurSel();
    m_strOperator.Empty();
    if (nOp >= 0)
        m_comboOperator.GetLBText(nOp, m_strOperator);
    int nStoredId = kNotSet;
    if (m_nFieldKind == CStoreItemTree::kKindCompound) {
        const int nRow = m_comboStored.GetCurSel();
        m_strValue.Empty();
        if (nRow >= 0) {
            m_comboStored.GetLBText(nRow, m_strValue);
            nStoredId = static_cast<int>(m_comboStored.GetItemData(nRow));
        }
    } else {
        m_editValue.GetWindowText(m_strValue);
    }
    // For a compound member this tests the text shown in the list, so no selected row means no
    // value.
    if (m_strOperator.IsEmpty() || m_strValue.IsEmpty() || m_fieldPath.IsEmpty())
        return FALSE;
    const CString strPath = JoinedPath();
    switch (m_nFieldKind) {
    case CStoreItemTree::kKindPlain: {
        const Composed c = ComposePlain(strPath, m_strOperator, m_strValue, m_nValueMode);
        m_strOperator = c.strOperator;
        m_strValue = c.strValue;
        m_strCondition = c.strCondition;
        return TRUE;
    }
    case CStoreItemTree::kKindObject: m_strCondition = strPath + u' ' + m_strOperator + u' ' + m_strValue; return TRUE;
    case CStoreItemTree::kKindCompound:
        // The id replaces the shown text: with the row for id 7 chosen, path a.b and operator =,
        // the value becomes "7" and the condition a.b = 7.
        m_strValue = Number(nStoredId);
        m_strCondition = strPath + u' ' + m_strOperator + u' ' + m_strValue;
        return TRUE;
    default: return FALSE;
    }
}

// Reports a failed write and takes over the exception: it is deleted here, after its message has
// been used, so callers must not touch it again.
BOOL CItemPropertyPage::StoreFailed(StoreException* e)
{
    AfxMessageBox(CatalogueText(IDS_ITEMPROP_REFUSED, e->GetMessage()), MB_ICONSTOP, 0);
    e->Delete();
    return TRUE;
}

// Runs one write against the dictionary and finishes it. If the callback throws a store exception,
// Finish is not reached, the user is told, and FALSE tells the caller to leave the list as it is.
BOOL CItemPropertyPage::WriteDictionary(const std::function<void(StoreDictionary&)>& write)
{
    try {
        StoreDictionary dict(m_strDictionary);
        write(dict);
        dict.Finish();
    } catch (StoreException* e) {
        StoreFailed(e);
        return FALSE;
    }
    return TRUE;
}

void CItemPropertyPage::ShowNode(int nId)
{
    m_listNodes.Refill();
    m_listNodes.SelectById(nId);
    // Selecting a list box row from code sends no selection notification, so the page's own update
    // is called directly.
    OnNodesSelChange();
}

void CItemPropertyPage::AddNode()
{
    // Composed before the record is tested, because WriteAttributes needs the member path even
    // when no literal condition can be formed.
    const BOOL bComposed = ComposeCondition();
    if (m_attributes.bLoaded) {
        WriteAttributes(0, TRUE);
        return;
    }
    if (!bComposed) {
        AfxMessageBox(CatalogueText(IDS_ITEMPROP_INCOMPLETE), MB_ICONSTOP, HID_ITEMPROP_INCOMPLETE);
        return;
    }
    int nId = kNotSet;
    if (!WriteDictionary([&](StoreDictionary& dict) {
            dict.CreateConditionItem(JoinedPath(), m_strOperator, m_strValue, m_strCondition, nId);
        }))
        return;
    // CreateConditionItem has put the new node's id in nId, which is how the refilled list finds
    // the row to select.
    ShowNode(nId);
    m_bExistingNode = 1;
    UpdateButtons();
}

void CItemPropertyPage::ChangeNode()
{
    // As in AddNode, this fills the path that WriteAttributes uses, whether or not a whole
    // condition comes out.
    const BOOL bComposed = ComposeCondition();
    const std::vector<CHierarchyListBox::CRowItem*> rows = m_listNodes.SelectedRows();
    if (rows.size() != 1)
        return;
    const int nId = rows.front()->nId;
    if (m_attributes.bLoaded) {
        WriteAttributes(nId, FALSE);
        return;
    }
    int nKind = 0;
    CStringList path;
    CString strField, strOperator, strValue;
    // A row that is not a condition gives 0 here and is left unchanged.
    if (!bComposed || m_listNodes.GetSelectedCondition(nKind, path, strField, strOperator, strValue) == 0)
        return;
    if (!WriteDictionary([&](StoreDictionary& dict) {
            dict.UpdateConditionItem(nId, JoinedPath(), m_strOperator, m_strValue, m_strCondition);
        }))
        return;
    ShowNode(nId);
}

// Stores the named-value record in m_attributes on node nId, or on a new node when bNew is set.
// The condition refers to the value by a colon and its name: path a.b, name x and compare 1 give
// a.b >= :x.
void CItemPropertyPage::WriteAttributes(int nId, BOOL bNew)
{
    const CItemAttributes& r = m_attributes;
    const CString strPath = JoinedPath();
    m_strValue = u":" + r.strTextA;
    CString strOperator;
    // The order of the tests decides: variant 1 uses the record's own operator, or = when that is
    // empty; next comes the several-values case; compare counts last, and any number but 0, 1 or
    // 2, an unset one included, means like.
    if (r.nVariant == 1) {
        strOperator = r.strTextC.IsEmpty() ? CString(u"=") : r.strTextC;
    } else if (r.nInt1 == 1 && r.nKind == 0) {
        strOperator = u"in"; // several values: one of them
    } else {
        switch (r.nInt6) {
        case 0: strOperator = u"="; break;
        case 1: strOperator = u">="; break;
        case 2: strOperator = u"<="; break;
        default: strOperator = u"like"; break;
        }
    }
    m_strOperator = strOperator;
    m_strCondition = strPath + u' ' + strOperator + u' ' + m_strValue;
    // A selected row that is itself a value node has no condition to rewrite; only its attributes
    // are stored, and the path and name check is skipped.
    const BOOL bValueNode = !bNew && [&] {
        for (const CHierarchyListBox::CRowItem* p : m_listNodes.SelectedRows())
            if (p->nId == nId)
                return p->nKind == CHierarchyListBox::kKindValue;
        return false;
    }();
    int nNode = nId;
    try {
        StoreDictionary dict(m_strDictionary);
        if (!bValueNode) {
            // Checked before anything is written, so a missing member or an unusable name leaves
            // the dictionary without a half-made node.
            if (strPath.IsEmpty() || !itemvalue::IsValueName(r.strTextA)) {
                AfxMessageBox(CatalogueText(IDS_ITEMPROP_INCOMPLETE), MB_ICONSTOP, HID_ITEMPROP_INCOMPLETE);
                return;
            }
            if (bNew) {
                nNode = kNotSet;
                // Creation comes before the attributes because it supplies the node id they are
                // stored under.
                dict.CreateConditionItem(strPath, m_strOperator, m_strValue, m_strCondition, nNode);
            } else {
                dict.UpdateConditionItem(nNode, strPath, m_strOperator, m_strValue, m_strCondition);
            }
        }
        const CString owner = OwnerKey();
        dict.FillDefinitionByPartsD(owner, nNode, kSessionNode);
        dict.SetTextAttribute(owner, nNode, kNamedName, r.strTextA);
        dict.SetTextAttribute(owner, nNode, kNamedLabel, r.strTextB);
        const std::pair<const char16_t*, int> ints[] = {
            {kNamedMulti, r.nInt1}, {kNamedRequired, r.nInt2}, {kNamedSorted, r.nInt3}, {kNamedFixed, r.nInt4},
            {kNamedFree, r.nInt5},  {kNamedCompare, r.nInt6},  {kNamedForm, r.nKind},   {kNamedVariant, r.nVariant},
        };
        for (const auto& [name, value] : ints)
            dict.SetIntAttribute(owner, nNode, name, value);
        // what the definition's named values are read by: text or number, choices from a list
        const BOOL bNumber = r.nVariant == 1 || r.nKind == 1;
        dict.SetIntAttribute(owner, nNode, kNamedKind, bNumber ? 2 : 1);
        dict.SetIntAttribute(owner, nNode, kNamedChoiceKind, r.nInt4 == 1 ? 1 : 0);
        dict.SetTextAttribute(owner, nNode, kNamedOperator, r.strTextC);
        // The choices are written only for a fixed list, matching the choice kind stored above.
        if (r.nInt4 == 1)
            dict.SetListAttribute(owner, nNode, kNamedChoices, r.values);
        if (r.nVariant == 1 && r.nKind == 3)
            dict.SetTextAttribute(owner, nNode, kNamedQuery, strPath);
        dict.Finish();
    } catch (StoreException* e) {
        StoreFailed(e);
        return;
    }
    ShowNode(nNode);
}

void CItemPropertyPage::RunValueCommand()
{
    CStringList path;
    CString strOwner, strName, strType;
    const int nKind = m_tree.GetSelectedKind(path, strOwner, strName, strType);
    // The test relies on the kinds being numbered in sequence; a tree item outside the range has
    // no value dialog.
    if (nKind < CStoreItemTree::kKindPlain || nKind > CStoreItemTree::kKindCompound)
        return;
    CStringList memberPath;
    m_tree.GetSelectedMemberPath(memberPath);
    // The dialog works on a copy, so leaving it by Cancel keeps m_attributes as it was.
    CItemAttributes record = m_attributes;
    if (m_bRecordFromStore)
        record.bLoaded = TRUE;
    INT_PTR nResult = IDCANCEL;
    if (nKind == CStoreItemTree::kKindPlain) {
        CItemValueDlg dlg(m_strDictionary, m_strDefinition, strOwner, strName, &record, &memberPath, m_nValueDialogArg,
                          this);
        nResult = dlg.DoModal();
    } else {
        CItemValueDlg2 dlg(m_strDictionary, m_strDefinition, strOwner, strName, &record, &memberPath, this);
        nResult = dlg.DoModal();
    }
    if (nResult != IDOK)
        return;
    // Copied back before the node is written, since AddNode, ChangeNode and WriteAttributes all
    // read m_attributes.
    m_attributes = record;
    m_buttonNames.SetWindowText(CatalogueText(IDS_ITEMPROP_NAMES_EDIT_CAPTION));
    // the field stays chosen for the node's path; the condition is the named value's
    if (m_bExistingNode)
        ChangeNode();
    else
        AddNode();
    // Writing the node reselects it, and LoadCondition may have switched the editor on again; this
    // comes afterwards so that it stays off.
    EnableEditor(FALSE);
    UpdateButtons();
}

// ---- ending

void CItemPropertyPage::OnOK()
{
    try {
        StoreDictionary dict(m_strDictionary);
        dict.SetDefinitionByPair(m_strDefinition, m_strItem);
        dict.FillDefinitionByPairC(EditName(m_strDefinition), m_strDefinition);
        dict.FillDefinitionByPartsD(EditName(m_strDefinition), kNotSet, kSessionCommit);
        dict.Finish();
        if (g_session)
            g_session->SetBrowseByPair(m_strDefinition, m_strItem);
    } catch (StoreException* e) {
        StoreFailed(e);
        // The page stays open after a failure, and m_bFinished remains unset, so closing it later
        // still drops the edits.
        return;
    }
    // Set before the dialog ends, so that the destructor does not roll back what was just
    // committed.
    m_bFinished = TRUE;
    CDialog::EndDialog(IDOK);
}

void CItemPropertyPage::OnCancel()
{
    try {
        StoreDictionary dict(m_strDictionary);
        dict.FillDefinitionByPartsD(AttrName(m_strDefinition), kNotSet, kSessionRollback);
        dict.Finish();
    } catch (StoreException* e) {
        // A failed rollback is ignored, so that Cancel can still close the page. OnInitDialog also
        // ends up here when the store cannot be read.
        e->Delete();
    }
    m_bFinished = TRUE;
    CDialog::EndDialog(IDCANCEL);
}

// ---- handlers

void CItemPropertyPage::OnFieldChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bBusy)
        FieldSetUp();
}

void CItemPropertyPage::OnNodesCommand()
{
    OnNodesSelChange();
}

void CItemPropertyPage::OnOperatorChange()
{
    // Choosing a row from code sends no such notification, so FieldSetUp and LoadCondition set the
    // flag and the text themselves.
    m_bOperatorChosen = m_comboOperator.GetCurSel() >= 0 ? 1 : 0;
    if (m_bOperatorChosen)
        m_comboOperator.GetLBText(m_comboOperator.GetCurSel(), m_strOperatorText);
    UpdateButtons();
}

void CItemPropertyPage::OnStoredChange()
{
    // An empty selection clears the flag and leaves the last text in m_strStoredValue.
    m_bStoredValueChosen = m_comboStored.GetCurSel() >= 0 ? 1 : 0;
    if (m_bStoredValueChosen)
        m_comboStored.GetLBText(m_comboStored.GetCurSel(), m_strStoredValue);
    UpdateButtons();
}

void CItemPropertyPage::OnValueChange()
{
    CString strText;
    // An edit control also sends this notification when code sets its text; reading the text back
    // keeps the flag right in both cases.
    m_editValue.GetWindowText(strText);
    m_bValueTyped = strText.IsEmpty() ? 0 : 1;
    UpdateButtons();
}

void CItemPropertyPage::SetMode(int nMode)
{
    // the button clicked decides (not the group's state, which may not have followed yet)
    const BOOL bChanged = nMode != m_nValueMode;
    m_nValueMode = nMode;
    // The button is found by adding the mode to the first button's id, so the three ids must be
    // consecutive and in the order of the modes.
    CheckRadioButton(IDC_ITEMPROP_MODE_TEXT, IDC_ITEMPROP_MODE_NUMBER, IDC_ITEMPROP_MODE_TEXT + nMode);
    SetValueMask(nMode);
    // Text typed in another mode may hold characters that the number mask would refuse, so it is
    // cleared. Clicking the number button again while already in that mode keeps the value.
    if (bChanged && nMode == kModeNumber) {
        m_editValue.SetWindowText(CString());
        m_bValueTyped = 0;
    }
    UpdateButtons();
}

void CItemPropertyPage::OnModeText()
{
    SetMode(kModeText);
}

void CItemPropertyPage::OnModePattern()
{
    SetMode(kModePattern);
}

void CItemPropertyPage::OnModeNumber()
{
    SetMode(kModeNumber);
}

void CItemPropertyPage::OnNames()
{
    RunValueCommand();
}

void CItemPropertyPage::OnAdd()
{
    AddNode();
}

void CItemPropertyPage::OnChange()
{
    ChangeNode();
}

void CItemPropertyPage::OnAll()
{
    // The list box carries out the group commands on its own selection; OnNodesSelChange has
    // enabled this button only if that selection contains a suitable row.
    m_listNodes.CommandAll();
}

void CItemPropertyPage::OnAny()
{
    m_listNodes.CommandAny();
}

void CItemPropertyPage::OnDelete()
{
    m_listNodes.CommandDelete();
}

void CItemPropertyPage::OnNot()
{
    m_listNodes.CommandNot();
}
