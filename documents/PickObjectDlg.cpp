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
        // the last name of the path is the member; the ones before it lead to it
        CStringList lead;
        lead.AddTail(m_pPath);
        const CString strName = lead.RemoveTail();
        m_tree.SelectItemNamed(lead, strName);
    }
    return TRUE;
}

void CPickObjectDlg::OnOK()
{
    CStringList path;
    CString strName, strDefinition;
    // a selection that is no member leaves the dialog open
    if (!m_tree.GetSelectedLink(path, strName, strDefinition))
        return;
    if (m_pPath) {
        m_pPath->RemoveAll();
        m_pPath->AddTail(&path);
    }
    EndDialog(IDOK);
}

void CPickObjectDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    OnOK();
    *pResult = 1;
}
