#include <documents/PickObjectDlg.h>

#include <res/IdsEntryList.h>

IMPLEMENT_DYNAMIC(CPickObjectDlg, CDialog)

BEGIN_MESSAGE_MAP(CPickObjectDlg, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_PICK_OBJECT_TREE, OnTreeDblClk)
END_MESSAGE_MAP()

CPickObjectDlg::CPickObjectDlg(const CString& strRoot, CStringList* pPath, CWnd* pParent)
    : CDialog(IDD, pParent), m_pPath(pPath), m_strRoot(strRoot)
{}

void CPickObjectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICK_OBJECT_TREE, m_tree);
}

BOOL CPickObjectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.Init(m_strRoot, FALSE);
    if (m_pPath && !m_pPath->IsEmpty()) {
        // the chosen member path: the members before its last lead through the link items
        CStringList lead;
        const CString strPath = m_pPath->GetTail();
        int nStart = 0;
        for (int nDot = strPath.Find(u'.'); nDot >= 0; nDot = strPath.Find(u'.', nStart)) {
            lead.AddTail(strPath.Mid(nStart, nDot - nStart));
            nStart = nDot + 1;
        }
        m_tree.SelectItemNamed(lead, strPath.Mid(nStart));
    }
    return TRUE;
}

void CPickObjectDlg::OnOK()
{
    // a selection that is no member leaves the dialog open
    CStringList path;
    if (!m_tree.GetSelectedMemberPath(path))
        return;
    // the member as the condition language reads it: the members that lead to it through the
    // links, joined by dots
    CString strPath;
    for (POSITION pos = path.GetHeadPosition(); pos;) {
        if (!strPath.IsEmpty())
            strPath += u'.';
        strPath += path.GetNext(pos);
    }
    if (m_pPath) {
        m_pPath->RemoveAll();
        m_pPath->AddTail(strPath);
    }
    EndDialog(IDOK);
}

void CPickObjectDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    OnOK();
    *pResult = 1;
}
