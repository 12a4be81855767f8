#include <forms/TextPanels.h>

static const TextPanelSizes s_sizes[2] = {{25, 0, 0, 5, 30}, {35, 38, 4, 9, 40}};
const TextPanelSizes& GetTextPanelSizes(BOOL bPicturesShown) { return s_sizes[bPicturesShown ? 1 : 0]; }
int TextPanelControlWidth(int nTextWidth) { return nTextWidth + 10 > 350 ? 350 : nTextWidth + 10; }

IMPLEMENT_DYNAMIC(CTextPanelBase, CEntryPanel)
IMPLEMENT_DYNAMIC(CTextEntryPanel, CTextPanelBase)
IMPLEMENT_DYNAMIC(CTextEntryPanel2, CTextPanelBase)
IMPLEMENT_DYNAMIC(CTextEntryPanel0, CTextPanelBase)

BEGIN_MESSAGE_MAP(CTextPanelBase, CEntryPanel)
END_MESSAGE_MAP()

CTextPanelBase::CTextPanelBase(int bSecondary, CString objectName, CString className, CString entryName,
                               CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CEntryPanel(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
}
CTextPanelBase::~CTextPanelBase() = default;
void CTextPanelBase::OnAppFontChanged() {}
BOOL CTextPanelBase::NeedsReload(int) { return FALSE; }
void CTextPanelBase::Reload() {}
void CTextPanelBase::PanelHook() {}
int CTextPanelBase::GetControlWidth() { return 0; }
int CTextPanelBase::Layout(int, int) { return 0; }
BOOL CTextPanelBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CEntryPanel::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
BOOL CTextPanelBase::ShowHiddenText() { return FALSE; }
CObjectFormDlg* CTextPanelBase::GetOwnerForm() const { return nullptr; }
void CTextPanelBase::LocateOnce(StoreKey) {}
int CTextPanelBase::OnCreate(LPCREATESTRUCT) { return 0; }

CTextEntryPanel::CTextEntryPanel(int bSecondary, CString objectName, CString className, CString entryName,
                                 CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CTextPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
}
void CTextEntryPanel::LoadValue() {}
CTextEntryPanel2::CTextEntryPanel2(int bSecondary, CString objectName, CString className, CString entryName,
                                   CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CTextPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
}
void CTextEntryPanel2::LoadValue() {}
CTextEntryPanel0::CTextEntryPanel0(int bSecondary, CString objectName, CString className, CString entryName,
                                   CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CTextPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
}
void CTextEntryPanel0::LoadValue() {}
