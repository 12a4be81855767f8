#include <forms/StoredObjectForm.h>

#include <forms/TextPanels.h>

CStoredObjectForm::CStoredObjectForm(CWnd* pFrame, const CString& className, const CString& typeName,
                                     StoreValueRef* pObject, const CString& objectName)
    : CObjectFormDlg(pFrame)
{
    m_strClassName = className;
    m_strTypeName = typeName;
    m_pObjectRef = pObject;
    m_strObjectName = objectName;
}

CStoredObjectForm::~CStoredObjectForm() = default;

CEntryPanel* CStoredObjectForm::CreateEntryPanel(CString, CString, CString, int, int, unsigned)
{
    return nullptr;
}

BOOL CStoredObjectForm::OnInitDialog() { return CObjectFormDlg::OnInitDialog(); }
void CStoredObjectForm::DoDataExchange(CDataExchange* pDX) { CObjectFormDlg::DoDataExchange(pDX); }
void CStoredObjectForm::ApplyAppFont() {}
BOOL CStoredObjectForm::CheckObjectName() { return TRUE; }
void CStoredObjectForm::BuildClassPanels() {}
void CStoredObjectForm::BuildWholeObjectPanel() {}
void CStoredObjectForm::BuildUnknownClassPanel() {}
void CStoredObjectForm::AppendPanel(CEntryPanel*, BOOL) {}

IMPLEMENT_DYNCREATE(CStoredFormFrame, CFormChildFrame)

BEGIN_MESSAGE_MAP(CStoredFormFrame, CFormChildFrame)
END_MESSAGE_MAP()

CStoredFormFrame::CStoredFormFrame() = default;
CStoredFormFrame::CStoredFormFrame(CWnd*, const CString&, const CString&, StoreValueRef*, const CString& name)
    : CFormChildFrame(name)
{
}
CStoredFormFrame::~CStoredFormFrame() = default;
void CStoredFormFrame::UpdateTitle() {}
BOOL CStoredFormFrame::ShowsObject(StoreValueRef*, const CString&, const CString&, BOOL) { return FALSE; }
void CStoredFormFrame::ApplyDisplaySettings() {}
void CStoredFormFrame::OnStoreChange(int, BOOL) {}
void CStoredFormFrame::OnFormRButtonDown(UINT, int, int) {}
BOOL CStoredFormFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFormChildFrame::PreCreateWindow(cs); }
void CStoredFormFrame::RefreshForm(int) {}
CString CStoredFormFrame::GetCurrentClassText() const { return m_strShownClass; }
int CStoredFormFrame::OnCreate(LPCREATESTRUCT) { return 0; }
void CStoredFormFrame::OnPaint() {}
HCURSOR CStoredFormFrame::OnQueryDragIcon() { return nullptr; }
BOOL CStoredFormFrame::OnEraseBkgnd(CDC*) { return TRUE; }
void CStoredFormFrame::OnPaletteChanged(CWnd*) {}
BOOL CStoredFormFrame::OnQueryNewPalette() { return FALSE; }
void CStoredFormFrame::OnSetFocus(CWnd*) {}
void CStoredFormFrame::OnEditEntryDefinition() {}
void CStoredFormFrame::OnUpdateEditEntryDefinition(CCmdUI*) {}
void CStoredFormFrame::OnOpenObjectDiagram() {}
void CStoredFormFrame::OnUpdateOpenObjectDiagram(CCmdUI*) {}
void CStoredFormFrame::OnOpenInspector() {}
void CStoredFormFrame::OnUpdateOpenInspector(CCmdUI*) {}
