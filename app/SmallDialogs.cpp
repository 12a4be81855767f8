/*
 * Holds the application's small modal dialogs, which ask for a name, a class, a text, a page count
 * or a choice of toolbars, or show a text. Values enter through constructors or members,
 * DoDataExchange moves them to and from the controls, and the caller reads the members after
 * DoModal. Lists are filled after CDialog::OnInitDialog, because the control members are attached
 * only then. The name-list dialogs share one base that drives filling and mode texts, while the
 * derived classes supply both steps. When reading a list from the store fails, the error is shown
 * and the dialog stays open.
 */
#include <app/SmallDialogs.h>

#include <app/StoreApp.h>
#include <res/IdsAppDialogs.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>

namespace {

// The first class of the class list of a new stored object, and the one of a new link.
const TCHAR kInitialClass[] = u"Object";
const TCHAR kInitialLinkClass[] = u"Link";
// The store's answers never hold more rows than this; a longer walk is a store that repeats.
constexpr int kMaxRows = 100000;

// The help contexts of the dialogs' F1 help are 0x20000 + the help id.
constexpr UINT kHelpBase = 0x20000;

// The selected entry of a list box and a text: saving reads the selection (empty without
// one); loading selects the first entry that begins with the text.
void ExchangeListSelection(CDataExchange* pDX, CListBox& list, CString& value)
{
    if (!list.GetSafeHwnd())
        return;
    if (pDX->m_bSaveAndValidate) {
        const int i = list.GetCurSel();
        // Emptied first, so that without a selection the old text does not survive.
        value.Empty();
        if (i >= 0)
            list.GetText(i, value);
    } else if (!value.IsEmpty()) {
        // SelectString ignores case and takes the first match from the top of the list. An empty
        // value leaves the selection as it is.
        list.SelectString(-1, value);
    }
}

} // namespace

// ---- CNameInputDlg ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNameInputDlg, CDialog)

BEGIN_MESSAGE_MAP(CNameInputDlg, CDialog)
    ON_BN_CLICKED(IDHELP, OnHelpButton)
END_MESSAGE_MAP()

CNameInputDlg::CNameInputDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CNameInputDlg::CNameInputDlg(const CString& strCaption, UINT nHelpID, CWnd* pParent)
    : CDialog(IDD, pParent), m_nHelpID(nHelpID), m_strCaption(strCaption)
{}

void CNameInputDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1013, m_editName);
    DDX_Text(pDX, 1013, m_strName);
    DDX_Text(pDX, 1029, m_strPrompt);
}

BOOL CNameInputDlg::OnInitDialog()
{
    CenterWindow();
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    if (m_nHelpID)
        m_nIDHelp = m_nHelpID;
    // Without a help id the button is disabled, and the dialog keeps the help id it already has.
    if (CWnd* pHelp = GetDlgItem(IDHELP))
        pHelp->EnableWindow(m_nHelpID != 0);
    GotoDlgCtrl(&m_editName);
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would move to the
    // first control of the tab order.
    return FALSE;
}

void CNameInputDlg::OnHelpButton()
{
    // For example, help id 541, which is 0x21D, gives the context 0x2021D.
    if (m_nHelpID)
        WinHelp(kHelpBase + m_nHelpID, HELP_CONTEXT);
}

// ---- the name-list dialogs -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNameListDlg, CDialog)

BEGIN_MESSAGE_MAP(CNameListDlg, CDialog)
END_MESSAGE_MAP()

CNameListDlg::CNameListDlg(UINT nIDTemplate, int nMode, int nListID, int nEditID, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_nMode(nMode), m_nListID(nListID), m_nEditID(nEditID)
{}

// The control ids are members, so one exchange serves the templates of all derived dialogs. The
// list must be attached before ExchangeListSelection, which does nothing without a window.
void CNameListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, m_nListID, m_list);
    DDX_Control(pDX, m_nEditID, m_editName);
    DDX_Text(pDX, m_nEditID, m_strName);
    ExchangeListSelection(pDX, m_list, m_strSelection);
}

// Needs m_btnOK attached, so call it only after CDialog::OnInitDialog. An nOkText of 0 keeps the
// label of the template.
void CNameListDlg::SetModeTexts(UINT nCaption, UINT nHelpID, UINT nOkText)
{
    SetWindowText(CatalogueText(nCaption));
    m_nIDHelp = nHelpID;
    if (nOkText)
        m_btnOK.SetWindowText(CatalogueText(nOkText));
}

BOOL CNameListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // FillList runs before ApplyMode, and both rely on the controls that the base call above has
    // attached.
    FillList();
    ApplyMode();
    // Typing is allowed only when a new name is given. In the other modes the edit just shows the
    // row picked in the list.
    if (m_nMode != kModeGive)
        m_editName.SendMessage(EM_SETREADONLY, TRUE);
    return TRUE;
}

// Reads the selected row into m_strSelection, takes it over as the name and writes both back, so
// the edit shows the row that was clicked.
void CNameListDlg::OnSelChange()
{
    UpdateData(TRUE);
    m_strName = m_strSelection;
    UpdateData(FALSE);
}

void CNameListDlg::OnDblClk()
{
    // Closes without another UpdateData: the first click of the pair has already stored the row's
    // text through OnSelChange.
    EndDialog(IDOK);
}

// The list id is known only at run time, whereas message map entries are static and need constant
// ids. The two list notifications are therefore picked out here, and everything else goes to the
// base class.
BOOL CNameListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == m_nListID) {
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            OnSelChange();
            return TRUE;
        }
        if (HIWORD(wParam) == LBN_DBLCLK) {
            OnDblClk();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

IMPLEMENT_DYNAMIC(CStoreNameDlg, CNameListDlg)

CStoreNameDlg::CStoreNameDlg(int nMode, CWnd* pParent)
    : CNameListDlg(IDD, nMode, 1018, 1017, pParent), m_pSession(g_session)
{}

// Nothing is left to do here, since FillList has already set the texts of the mode.
void CStoreNameDlg::ApplyMode() {}

void CStoreNameDlg::FillList()
{
    // caption and help id come before the list here
    static const UINT captions[3] = {IDS_DLG_STORE_NAME_CHOOSE, IDS_DLG_STORE_NAME_GIVE, IDS_DLG_STORE_NAME_DELETE};
    static const UINT helpIds[3] = {541, 542, 548};
    // Modes count from 1 and the tables from 0: mode 2 gives index 1 and so help id 542. A mode
    // outside 1 to 3 is treated like mode 1.
    const int k = (m_nMode >= 1 && m_nMode <= 3) ? m_nMode - 1 : 0;
    SetModeTexts(captions[k], helpIds[k], m_nMode == kModeDelete ? IDS_DLG_DELETE_BUTTON : 0);
    if (!m_pSession) {
        // a store opened as a file has no stored names to list
        AfxMessageBox(CatalogueText(IDS_DLG_NO_CONNECTION), MB_OK, 0);
        // The dialog stays open with an empty list.
        return;
    }
    m_names.RemoveAll();
    try {
        StoreObjectAccess::ListNames(m_names);
    } catch (CException* e) {
        // The loop below still runs after a failure, so names already collected in m_names are
        // shown.
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
    for (POSITION pos = m_names.GetHeadPosition(); pos;)
        m_list.AddString(m_names.GetNext(pos));
}

IMPLEMENT_DYNAMIC(CDefinitionNameDlg, CNameListDlg)

CDefinitionNameDlg::CDefinitionNameDlg(int nMode, CWnd* pParent) : CNameListDlg(IDD, nMode, 1020, 1019, pParent) {}

void CDefinitionNameDlg::FillList()
{
    m_names.RemoveAll();
    // Gives the list an empty row ahead of the stored names, so that "no name" can be chosen too;
    // the loop below leaves it out when deleting.
    m_names.AddTail(CString());
    try {
        StoreDictionary dict;
        dict.ListDefinitionNames(m_names);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
    for (POSITION pos = m_names.GetHeadPosition(); pos;) {
        const CString& name = m_names.GetNext(pos);
        // an empty row is no name to delete
        if (m_nMode == kModeDelete && name.IsEmpty())
            continue;
        m_list.AddString(name);
    }
}

void CDefinitionNameDlg::ApplyMode()
{
    static const UINT captions[3] = {IDS_DLG_DEFINITION_CHOOSE, IDS_DLG_DEFINITION_GIVE, IDS_DLG_DEFINITION_DELETE};
    static const UINT helpIds[3] = {539, 540, 549};
    const int k = (m_nMode >= 1 && m_nMode <= 3) ? m_nMode - 1 : 0;
    // Only delete mode replaces the button label; 0 leaves it alone.
    SetModeTexts(captions[k], helpIds[k], m_nMode == kModeDelete ? IDS_DLG_DELETE_BUTTON : 0);
}

IMPLEMENT_DYNAMIC(COpenObjectDlg, CNameListDlg)

COpenObjectDlg::COpenObjectDlg(int nMode, CWnd* pParent) : CNameListDlg(IDD, nMode, 1153, 1152, pParent) {}

BOOL COpenObjectDlg::OnInitDialog()
{
    CenterWindow();
    return CNameListDlg::OnInitDialog();
}

void COpenObjectDlg::FillList()
{
    try {
        StoreDictionary dict;
        CString name;
        // The variable is both position and result: each call receives the name found before and
        // puts the next one in its place, so it must live outside the loop. The row limit ends a
        // walk that would never return false. Rows are added as they arrive, so a failure keeps
        // the earlier ones.
        for (int n = 0; n < kMaxRows && dict.FindShellByName(name); ++n)
            m_list.AddString(name);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

void COpenObjectDlg::ApplyMode()
{
    static const UINT captions[3] = {IDS_DLG_OBJECT_CHOOSE, IDS_DLG_OBJECT_GIVE, IDS_DLG_OBJECT_DELETE};
    static const UINT helpIds[3] = {556, 555, 557};
    const int k = (m_nMode >= 1 && m_nMode <= 3) ? m_nMode - 1 : 0;
    SetModeTexts(captions[k], helpIds[k], m_nMode == kModeDelete ? IDS_DLG_DELETE_BUTTON : 0);
    // The note belongs to give mode alone; in the others control 1617 keeps its template text.
    if (m_nMode == kModeGive)
        SetDlgItemText(1617, CatalogueText(IDS_DLG_OBJECT_GIVE_NOTE));
}

// ---- CNameRefDlg -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNameRefDlg, CDialog)

BEGIN_MESSAGE_MAP(CNameRefDlg, CDialog)
    ON_LBN_SELCHANGE(1027, OnSelChange)
    ON_LBN_DBLCLK(1027, OnDblClk)
    ON_EN_CHANGE(1028, OnNameChange)
END_MESSAGE_MAP()

CNameRefDlg::CNameRefDlg(const CString& strObjectName, CWnd* pParent)
    : CDialog(IDD, pParent), m_strInitialClass(kInitialClass), m_strObjectName(strObjectName)
{}

// Passing a caption also makes the link class the first class of the list; there is no separate
// flag for it.
CNameRefDlg::CNameRefDlg(const CString& strObjectName, const CString& strCaption, CWnd* pParent)
    : CDialog(IDD, pParent), m_strInitialClass(kInitialLinkClass), m_strObjectName(strObjectName),
      m_strCaption(strCaption)
{}

void CNameRefDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1033, m_iconName);
    DDX_Control(pDX, 1032, m_iconClass);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, 1028, m_editName);
    DDX_Control(pDX, 1027, m_listClasses);
    DDX_Text(pDX, 1028, m_strName);
    DDX_Text(pDX, 1030, m_strNameEcho);
    DDX_Text(pDX, 1031, m_strClassEcho);
}

// Fills the class list in three steps: the initial class itself, the names that TestNamePair
// delivers for it, and then those from the reversed pair that also pass IsClassA.
BOOL CNameRefDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    m_listClasses.AddString(m_strInitialClass);
    try {
        StoreDictionary dict(m_strObjectName);
        CString s;
        CString initial = m_strInitialClass;
        // The text s starts empty and carries the position of the walk from one call to the next.
        for (int n = 0; n < kMaxRows && dict.TestNamePair(initial, s); ++n)
            m_listClasses.AddString(s);
        // Emptied so that the second walk starts from the beginning and not from the last name of
        // the first one. The arguments then change places.
        s.Empty();
        for (int n = 0; n < kMaxRows && dict.TestNamePair(s, initial); ++n) {
            // The test uses an object of its own, apart from dict, whose walk is still running.
            StoreDictionary test(m_strObjectName);
            if (test.IsClassA(s))
                m_listClasses.AddString(s);
        }
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
    // Nothing is selected yet, so both the name and the OK button wait for OnSelChange.
    m_editName.EnableWindow(FALSE);
    m_btnOK.EnableWindow(FALSE);
    ShowEchoes(FALSE, CString());
    UpdateData(FALSE);
    return TRUE;
}

// Returns an empty text when no row is selected.
CString CNameRefDlg::SelectedClass() const
{
    const int i = m_listClasses.GetCurSel();
    CString text;
    if (i >= 0)
        m_listClasses.GetText(i, text);
    return text;
}

// Shows or hides the icons at once but only prepares the two echo texts in their members. The
// caller must still write those to the controls, by UpdateData(FALSE) or SetDlgItemText.
void CNameRefDlg::ShowEchoes(BOOL bShow, const CString& strClass)
{
    m_iconName.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_iconClass.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_strNameEcho = bShow ? m_strName : CString();
    m_strClassEcho = bShow ? strClass : CString();
}

// Proposes the name of the selected class as the name itself. The user may change it only if the
// dictionary knows that class as defined; otherwise the edit is disabled and the proposal stands.
void CNameRefDlg::OnSelChange()
{
    ShowEchoes(FALSE, CString());
    if (m_listClasses.GetCurSel() >= 0) {
        m_btnOK.EnableWindow(TRUE);
        m_strName = SelectedClass();
        BOOL bDefined = FALSE;
        try {
            StoreDictionary dict;
            bDefined = dict.IsDefined(m_strName);
        } catch (CException* e) {
            // A failed lookup is not reported: bDefined stays FALSE, and the name cannot be
            // edited.
            e->Delete();
        }
        m_editName.EnableWindow(bDefined);
    }
    UpdateData(FALSE);
}

void CNameRefDlg::OnNameChange()
{
    UpdateData(TRUE);
    if (m_strName.IsEmpty()) {
        ShowEchoes(FALSE, CString());
        m_btnOK.EnableWindow(FALSE);
    } else {
        const CString strClass = SelectedClass();
        // The echoes appear only when the name differs from the class: "Part" with the class
        // "Object" shows both, while "Object" with "Object" hides them.
        ShowEchoes(m_strName != strClass, strClass);
        m_btnOK.EnableWindow(TRUE);
    }
    // the edit keeps the caret where the user types: only the echoes are written back
    SetDlgItemText(1030, m_strNameEcho);
    SetDlgItemText(1031, m_strClassEcho);
}

// Keeps the dialog open when the data cannot be read or the name is already used. EndDialog is
// called directly because UpdateData has already moved the values into the members.
void CNameRefDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_strChosenClass = SelectedClass();
    CStoreApp* pApp = GetStoreApp();
    // A name equal to its class is not looked up, and without an application object the check is
    // skipped. Otherwise the document of m_strObjectName must not yet have an item of this name.
    if (m_strChosenClass != m_strName && pApp && pApp->StoreDocHasItem(m_strObjectName, m_strName)) {
        AfxMessageBox(CatalogueText(IDS_DLG_NAME_IN_USE, m_strName, m_strChosenClass), MB_ICONHAND,
                      HID_DLG_NAME_IN_USE);
        return;
    }
    EndDialog(IDOK);
}

void CNameRefDlg::OnDblClk()
{
    // Goes through OnOK and not straight to EndDialog, so the check for a used name applies to a
    // double click as well.
    OnOK();
}

// ---- CPickNameDlg ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPickNameDlg, CDialog)

BEGIN_MESSAGE_MAP(CPickNameDlg, CDialog)
    ON_CBN_EDITCHANGE(1177, OnEditChange)
    ON_CBN_SELCHANGE(1177, OnSelChange)
    ON_CBN_DBLCLK(1177, OnDblClk)
END_MESSAGE_MAP()

CPickNameDlg::CPickNameDlg(const CString* pCaption, CWnd* pParent) : CDialog(IDD, pParent)
{
    // The caption is optional; with null the dialog keeps the title of its template.
    if (pCaption)
        m_strCaption = *pCaption;
}

void CPickNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1177, m_combo);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_CBString(pDX, 1177, m_strName);
}

BOOL CPickNameDlg::OnInitDialog()
{
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    CDialog::OnInitDialog();
    // Has to follow the base call, which attaches the button. A name set before DoModal makes OK
    // available from the start.
    m_btnOK.EnableWindow(!m_strName.IsEmpty());
    try {
        StoreDictionary dict;
        CString name;
        StoreHandle value = static_cast<StoreHandle>(kNotSetHandle);
        StoreHandle type = static_cast<StoreHandle>(kNotSetHandle);
        // The name and both handles are handed to each call again, so they are set up once before
        // the loop and must not be reset inside it.
        for (int n = 0; n < kMaxRows && dict.NextNamedEntry(name, value, type); ++n)
            m_combo.AddString(name);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
    return TRUE;
}

void CPickNameDlg::OnEditChange()
{
    UpdateData(TRUE);
    m_btnOK.EnableWindow(!m_strName.IsEmpty());
}

void CPickNameDlg::OnSelChange()
{
    // When this notification arrives, the edit part of the combo box still holds the old text, so
    // the index is tested here and not m_strName.
    m_btnOK.EnableWindow(m_combo.GetCurSel() != CB_ERR);
}

void CPickNameDlg::OnDblClk()
{
    OnOK();
}

// ---- CTextEditDlg ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTextEditDlg, CDialog)

CTextEditDlg::CTextEditDlg(const CString&, const CString&, const CString& strText, CWnd* pParent)
    : CDialog(IDD, pParent), m_strText(strText)
{}

void CTextEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1035, m_editText);
    DDX_Text(pDX, 1035, m_strText);
}

BOOL CTextEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    GotoDlgCtrl(&m_editText);
    // FALSE keeps the focus on the edit, where GotoDlgCtrl has just put it.
    return FALSE;
}

// ---- CTextViewDlg ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTextViewDlg, CDialog)

BEGIN_MESSAGE_MAP(CTextViewDlg, CDialog)
    ON_BN_CLICKED(IDC_COPY, OnCopy)
END_MESSAGE_MAP()

CTextViewDlg::CTextViewDlg(const CString& strName, const CString& strText, CWnd* pParent)
    : CDialog(IDD, pParent), m_strHeading(CatalogueText(IDS_DLG_TEXT_HEADING, strName)), m_strText(ShownText(strText)),
      m_strName(strName)
{}

// Turns each doubled backslash of the stored text into a single one and copies all other
// characters unchanged.
CString CTextViewDlg::ShownText(const CString& strStored)
{
    CString shown;
    const int n = strStored.GetLength();
    for (int i = 0; i < n; ++i) {
        const TCHAR c = strStored[i];
        // The length test comes first, so a backslash at the very end is copied and nothing is
        // read behind the text. Three in a row become two: the first two form a pair, and the
        // third stands alone.
        if (c == u'\\' && i + 1 < n && strStored[i + 1] == u'\\') {
            shown += CString(c, 1);
            // Skips the second half of the pair; without this it would be copied as well, and
            // nothing would be shortened.
            ++i;
        } else {
            shown += CString(c, 1);
        }
    }
    return shown;
}

void CTextViewDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1037, m_editText);
    DDX_Text(pDX, 1036, m_strHeading);
    DDX_Text(pDX, 1037, m_strText);
}

BOOL CTextViewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CTextViewDlg::OnCopy()
{
    // the whole text, however long
    m_editText.SetSel(0, -1);
    m_editText.SendMessage(EM_SCROLLCARET);
    // WM_COPY takes only what is selected, so it must come after SetSel.
    m_editText.SendMessage(WM_COPY);
    // Moves the focus from the button back to the edit.
    GotoDlgCtrl(&m_editText);
}

// ---- CToolbarsDlg ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CToolbarsDlg, CDialog)

CToolbarsDlg::CToolbarsDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CToolbarsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 1004, m_bBar119);
    DDX_Check(pDX, 1009, m_bBar117);
    DDX_Check(pDX, 1002, m_bZoomBar);
    DDX_Check(pDX, 1012, m_bBar118);
    DDX_Check(pDX, 1006, m_bBar120);
}

// Takes the five states from the caller's array and writes them back only on OK, so cancelling
// leaves the array unchanged. Both blocks must use the same indexes; note that bar 120 comes
// before bar 119. The array needs five elements, because the parameter is in fact a plain pointer.
int CToolbarsDlg::RunOnBarValues(BOOL values[5])
{
    // the main frame's order: zoom bar, 117, 118, 120, 119
    CToolbarsDlg dlg;
    dlg.m_bZoomBar = values[0];
    dlg.m_bBar117 = values[1];
    dlg.m_bBar118 = values[2];
    dlg.m_bBar120 = values[3];
    dlg.m_bBar119 = values[4];
    const int nResult = static_cast<int>(dlg.DoModal());
    if (nResult == IDOK) {
        values[0] = dlg.m_bZoomBar;
        values[1] = dlg.m_bBar117;
        values[2] = dlg.m_bBar118;
        values[3] = dlg.m_bBar120;
        values[4] = dlg.m_bBar119;
    }
    return nResult;
}

// ---- CChooseFromListDlg ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CChooseFromListDlg, CDialog)

BEGIN_MESSAGE_MAP(CChooseFromListDlg, CDialog)
    ON_CBN_DBLCLK(1084, OnDblClk)
END_MESSAGE_MAP()

CChooseFromListDlg::CChooseFromListDlg(CStringList* pItems, CWnd* pParent) : CDialog(IDD, pParent), m_pItems(pItems) {}

void CChooseFromListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1084, m_combo);
    DDX_CBString(pDX, 1084, m_strText);
}

BOOL CChooseFromListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    {
        // The inner block ends the wait cursor as soon as the list is filled, before the user can
        // work with the dialog.
        CWaitCursor wait;
        // The caller's list is only read here; a null pointer gives an empty combo box.
        if (m_pItems)
            for (POSITION pos = m_pItems->GetHeadPosition(); pos;)
                m_combo.AddString(m_pItems->GetNext(pos));
    }
    GotoDlgCtrl(&m_combo);
    return FALSE;
}

// Accepts the beginning of an entry: typing "Cu" with "Customer" in the list selects that entry
// and returns its full text. Without a match a message appears and the dialog stays open.
void CChooseFromListDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The emptiness test stands first, so an empty text is refused without a search. SelectString
    // also makes the match the current selection, which is read below.
    if (m_strText.IsEmpty() || m_combo.SelectString(-1, m_strText) == CB_ERR) {
        AfxMessageBox(CatalogueText(IDS_DLG_NO_MATCH), MB_ICONHAND, HID_DLG_NO_MATCH);
        return;
    }
    // the whole entry that begins with the text
    const int i = m_combo.GetCurSel();
    if (i >= 0)
        m_combo.GetLBText(i, m_strText);
    EndDialog(IDOK);
}

void CChooseFromListDlg::OnDblClk()
{
    OnOK();
}

// ---- CPrintPagesDlg --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPrintPagesDlg, CDialog)

CPrintPagesDlg::CPrintPagesDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CPrintPagesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1106, m_editDown);
    DDX_Control(pDX, 1105, m_editAcross);
    DDX_Text(pDX, 1105, m_nAcross);
    DDX_Text(pDX, 1106, m_nDown);
    // The range is checked only when the values are read from the controls; for the way in,
    // OnInitDialog has already clamped them.
    if (pDX->m_bSaveAndValidate) {
        DDV_MinMaxInt(pDX, m_nAcross, kPagesMin, kPagesMax);
        DDV_MinMaxInt(pDX, m_nDown, kPagesMin, kPagesMax);
    }
}

// Creates a spin button next to an edit and ties the two together. The edit must already be
// attached, since its position decides where the spin goes.
void CPrintPagesDlg::AttachSpin(CSpinButtonCtrl& spin, CEdit& edit, UINT nID)
{
    CRect r;
    edit.GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while Create expects those of the parent's
    // client area.
    ScreenToClient(&r);
    // Leaves a gap of one pixel and makes the spin 15 wide: an edit that ends at 100 gets a spin
    // from 101 to 116.
    const CRect rcSpin(r.right + 1, r.top, r.right + 16, r.bottom);
    spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS, rcSpin, this, nID);
    // With UDS_SETBUDDYINT the spin writes its position into this edit, so the arrows change the
    // number that DoDataExchange later reads.
    spin.SetBuddy(&edit);
    spin.SetRange32(kPagesMin, kPagesMax);
}

BOOL CPrintPagesDlg::OnInitDialog()
{
    // Clamped before the base call, because that call writes the members into the edits.
    m_nAcross = std::clamp(m_nAcross, static_cast<int>(kPagesMin), static_cast<int>(kPagesMax));
    m_nDown = std::clamp(m_nDown, static_cast<int>(kPagesMin), static_cast<int>(kPagesMax));
    CDialog::OnInitDialog();
    AttachSpin(m_spinAcross, m_editAcross, IDC_SPIN_ACROSS);
    AttachSpin(m_spinDown, m_editDown, IDC_SPIN_DOWN);
    m_spinAcross.SetPos32(m_nAcross);
    m_spinDown.SetPos32(m_nDown);
    return TRUE;
}

// ---- CSheetSettingDlg ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSheetSettingDlg, CDialog)

BEGIN_MESSAGE_MAP(CSheetSettingDlg, CDialog)
    ON_LBN_SELCHANGE(1161, OnSelChange)
    ON_LBN_DBLCLK(1161, OnDblClk)
END_MESSAGE_MAP()

CSheetSettingDlg::CSheetSettingDlg(const CString& strClass, const CString& strName, int nMode, CWnd* pParent)
    : CDialog(IDD, pParent), m_strClass(strClass), m_strName(strName), m_nMode(nMode)
{}

void CSheetSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1162, m_editName);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, 1161, m_list);
    DDX_Text(pDX, 1013, m_strClass);
    DDX_Text(pDX, 1162, m_strName);
}

BOOL CSheetSettingDlg::OnInitDialog()
{
    // Kept aside because the member may be emptied before the base call, which copies it into the
    // edit. Choose and delete modes thus start without a name, while save-as shows the given one.
    const CString strGiven = m_strName;
    if (m_nMode != kModeSaveAs)
        m_strName.Empty();
    CDialog::OnInitDialog();
    if (!g_session) {
        AfxMessageBox(CatalogueText(IDS_DLG_NO_CONNECTION), MB_OK, 0);
    } else {
        try {
            g_session->ListObjects(m_keys, m_classes, m_names);
        } catch (CException* e) {
            AfxReportAndDelete(e, MB_ICONHAND, 0);
        }
        POSITION k = m_keys.GetHeadPosition(), c = m_classes.GetHeadPosition(), n = m_names.GetHeadPosition();
        // The three lists run in parallel, with one position for each object, so all three must
        // advance together even though the key is not used here. The loop ends with the shortest
        // list, which also covers a listing cut off by an exception.
        while (k && c && n) {
            m_keys.GetNext(k);
            const CString& cls = m_classes.GetNext(c);
            const CString& name = m_names.GetNext(n);
            // Only the names stored under the dialog's class are offered.
            if (cls == m_strClass)
                m_list.AddString(name);
        }
    }
    static const UINT captions[3] = {IDS_DLG_SETTING_CHOOSE, IDS_DLG_SETTING_SAVE_AS, IDS_DLG_SETTING_DELETE};
    static const UINT helpIds[3] = {815, 812, 813};
    // Mode 2 gives index 1, the save-as caption with help id 812; a mode outside 1 to 3 uses the
    // first entries.
    const int i = (m_nMode >= 1 && m_nMode <= 3) ? m_nMode - 1 : 0;
    m_nIDHelp = helpIds[i];
    SetWindowText(CatalogueText(captions[i]));
    if (m_nMode == kModeDelete)
        m_btnOK.SetWindowText(CatalogueText(IDS_DLG_DELETE_BUTTON));
    if (m_nMode == kModeChoose || m_nMode == kModeDelete) {
        m_editName.SendMessage(EM_SETREADONLY, TRUE);
        // In these modes the name comes only from the list, so OK stays disabled until OnSelChange
        // sees a selection.
        m_btnOK.EnableWindow(FALSE);
    } else {
        m_editName.SetWindowText(strGiven);
    }
    return TRUE;
}

void CSheetSettingDlg::OnSelChange()
{
    // Reads the controls first, so that a typed name survives when no row is selected. A selected
    // row then replaces it.
    UpdateData(TRUE);
    const int i = m_list.GetCurSel();
    if (i >= 0)
        m_list.GetText(i, m_strName);
    if (m_nMode == kModeChoose || m_nMode == kModeDelete)
        m_btnOK.EnableWindow(i >= 0);
    UpdateData(FALSE);
}

void CSheetSettingDlg::OnDblClk()
{
    EndDialog(IDOK);
}

void CSheetSettingDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // In save-as mode the button is enabled from the start, so an empty name has to be caught
    // here; the dialog then stays open.
    if (m_strName.IsEmpty()) {
        AfxMessageBox(CatalogueText(IDS_DLG_SETTING_NO_NAME), MB_ICONHAND, 0);
        return;
    }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFindTextDlg, CDialog)

CFindTextDlg::CFindTextDlg(const CString& strText, CWnd* pParent)
    : CDialog(IDD, pParent), m_strText(strText), m_strSecond(CatalogueText(IDS_DLG_FIND_SECOND))
{}

void CFindTextDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1124, m_strText);
    DDX_Text(pDX, 1126, m_strSecond);
}

BOOL CFindTextDlg::OnInitDialog()
{
    CenterWindow();
    CDialog::OnInitDialog();
    if (CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(1124))) {
        GotoDlgCtrl(pEdit);
        // Selects the whole previous text, so that typing replaces it.
        pEdit->SetSel(0, -1);
    }
    return FALSE;
}
