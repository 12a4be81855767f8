/*
 * Shows a named object in a modal sheet: one page carries its description, the other toggles its
 * links to classes. Each page reads g_session when its dialog is initialised, so a page that never
 * gets a window asks nothing. A link change goes to StoreDictionary at once, then to
 * m_onListsChanged, and then the lists are read again; neither OK nor Cancel has a link left to
 * write.
 */
#include <documents/ObjectInfoSheet.h>

#include <res/IdsObjectInfo.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>
#include <engine/vocabulary.h>

namespace {
constexpr UINT kApplyButton = 0x3021;
// The tab stops of the object text, in dialog units: wide enough for the longest property name.
constexpr int kTextTabStop = 60;
// The lists are wider than the page: they scroll sideways up to this many pixels.
constexpr int kListExtent = 1024;

enum : UINT {
    kIdText = 1089,
    kIdCount = 1091,
    kIdFirstList = 1092,
    kIdState = 1093,
    kIdSecondList = 1094,
    kIdChange = 1098
};
} // namespace

// ---- the sheet -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNoApplySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CNoApplySheet, CPropertySheet)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CNoApplySheet::CNoApplySheet(LPCTSTR lpszCaption, CWnd* pParent, DWORD_PTR dwHelpTopic)
    : CPropertySheet(lpszCaption, pParent, 0), m_dwHelpTopic(dwHelpTopic)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

int CNoApplySheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    // PSH_NOAPPLYNOW already asks for a sheet without this button, so finding none is no failure.
    if (CWnd* pApply = GetDlgItem(kApplyButton))
        pApply->ShowWindow(SW_HIDE);
    return 0;
}

BOOL CNoApplySheet::OnOKButton()
{
    // the page in front must accept what it shows; then every page that was made takes its OK
    CPropertyPage* pActive = GetActivePage();
    // A refusal keeps the sheet open before a page has had its OnOK, so nothing is half accepted.
    if (pActive && pActive->GetSafeHwnd() && !pActive->OnKillActive())
        return FALSE;
    // The window test skips pages never opened: if just the first of two was visited, page 0 gets
    // OnOK and page 1 does not.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* pPage = GetPage(i); pPage && pPage->GetSafeHwnd())
            pPage->OnOK();
    EndDialog(IDOK);
    return TRUE;
}

void CNoApplySheet::OnCancelButton()
{
    // OnKillActive is not asked here, so input a page would reject cannot hold the sheet open.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* pPage = GetPage(i); pPage && pPage->GetSafeHwnd())
            pPage->OnCancel();
    EndDialog(IDCANCEL);
}

void CNoApplySheet::OnHelpButton()
{
    WinHelp(m_dwHelpTopic, HELP_CONTEXT);
}

IMPLEMENT_DYNAMIC(CObjectInfoSheet, CNoApplySheet)

CObjectInfoSheet::CObjectInfoSheet(LPCTSTR lpszCaption, CWnd* pParent)
    : CNoApplySheet(lpszCaption, pParent, HID_OBJECT_INFO_SHEET)
{}

// ---- the object page -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CObjectInfoPage, CPropertyPage)

CObjectInfoPage::CObjectInfoPage(const CString& strName)
    : CPropertyPage(IDD_OBJECT_INFO_PAGE), m_strText(CatalogueText(IDS_OBJINFO_NO_TEXT)), m_strName(strName)
{}

void CObjectInfoPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdText, m_editText);
    DDX_Text(pDX, kIdText, m_strText);
}

BOOL CObjectInfoPage::OnInitDialog()
{
    // The base call attaches m_editText, which SetTabStops below needs. The edit still shows the
    // placeholder after it, hence the UpdateData at the end.
    CPropertyPage::OnInitDialog();
    if (g_session) {
        CString out;
        try {
            m_strText = g_session->GetObjectInfoText(out, m_strName, 0);
        } catch (CException* e) {
            m_strText = e->GetErrorText();
            e->Delete();
        }
    }
    // the connection's text is lines of tab-separated pairs: the edit shows them as lines
    m_strText.Replace(u"\r\n", u"\n");
    // Going down to \n first keeps a ready \r\n from becoming \r\r\n: a\r\nb\nc turns into
    // a\nb\nc, then a\r\nb\r\nc.
    m_strText.Replace(u"\n", u"\r\n");
    m_editText.SetTabStops(kTextTabStop);
    UpdateData(FALSE);
    return TRUE;
}

// ---- the object lists page -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CObjectListsPage, CPropertyPage)

CObjectListsPage::CObjectListsPage(const CString& strContext, const CString& strName)
    : CPropertyPage(IDD_OBJECT_LISTS_PAGE), m_strState(CatalogueText(IDS_OBJLISTS_NO_STATE)), m_strContext(strContext),
      m_strName(strName)
{}

void CObjectListsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdChange, m_btnChange);
    DDX_Control(pDX, kIdSecondList, m_listSecond);
    DDX_Control(pDX, kIdFirstList, m_listFirst);
    DDX_Text(pDX, kIdCount, m_nCount);
    DDX_Text(pDX, kIdState, m_strState);
}

BOOL CObjectListsPage::OnInitDialog()
{
    m_bChanged = FALSE;
    CPropertyPage::OnInitDialog();
    {
        // The inner block ends the dictionary's life before FillLists turns to the session. The
        // lookup gets a copy of the name, so m_strName stays as it is.
        StoreDictionary dict;
        int n = kNotSet;
        CString name = m_strName;
        m_strState = CatalogueText(dict.FindBrowseByPairD(name, n) ? IDS_OBJLISTS_LINKED : IDS_OBJLISTS_NOT_LINKED);
    }
    FillLists();
    m_listFirst.SetHorizontalExtent(kListExtent);
    m_listSecond.SetHorizontalExtent(kListExtent);
    UpdateData(FALSE);
    return TRUE;
}

// Reads both lists from the session, at the start and after a change; without a session the boxes
// are empty and the count is 0. The first list box must not sort its rows, because OnChange uses
// the row number as the index into m_entryNames: row 2 means the third name.
void CObjectListsPage::FillLists()
{
    CWaitCursor wait;
    m_entryNames.RemoveAll();
    m_listFirst.ResetContent();
    CStringList first, second;
    m_nCount = 0;
    if (g_session) {
        try {
            // A throw skips the assignment, so the count stays 0 and the page still opens.
            m_nCount = g_session->GetObjectLists(m_strContext, m_strName, first, m_entryNames, second);
        } catch (CException* e) {
            e->Delete();
        }
    }
    for (POSITION pos = first.GetHeadPosition(); pos;)
        m_listFirst.AddString(first.GetNext(pos));
    m_listSecond.ResetContent();
    for (POSITION pos = second.GetHeadPosition(); pos;)
        m_listSecond.AddString(second.GetNext(pos));
    // ResetContent dropped the selection without sending LBN_SELCHANGE, so the button has to be
    // disabled by hand.
    m_btnChange.EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CObjectListsPage::OnSelChange()
{
    m_btnChange.EnableWindow(m_listFirst.GetCurSel() != LB_ERR);
}

void CObjectListsPage::OnChange()
{
    const int nRow = m_listFirst.GetCurSel();
    if (nRow == LB_ERR)
        return;
    if (POSITION pos = m_entryNames.FindIndex(nRow)) {
        CString entry = m_entryNames.GetAt(pos);
        CString name = m_strName;
        {
            StoreDictionary dict;
            // a link to the class is taken away, a missing one made
            CString found = entry;
            // The lookup gets the copy in found, so entry still holds the row's name for the write
            // that follows.
            if (dict.FindBrowseByPairE(name, found))
                dict.FillBrowseByPairB(name, entry);
            else
                dict.FillBrowseByPairA(name, entry);
            dict.SetBrowseValueC(name);
        }
        if (m_onListsChanged)
            m_onListsChanged(name);
    }
    m_bChanged = TRUE;
    FillLists();
}

// The class has no message map, so the two notifications are picked out here: control id in the
// low word, code in the high word.
BOOL CObjectListsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kIdFirstList && HIWORD(wParam) == LBN_SELCHANGE) {
        OnSelChange();
        return TRUE;
    }
    if (LOWORD(wParam) == kIdChange && HIWORD(wParam) == BN_CLICKED) {
        OnChange();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}
