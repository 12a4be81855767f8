#include <forms/RefLabel.h>

IMPLEMENT_DYNAMIC(CRefLabel, CEdit)

BEGIN_MESSAGE_MAP(CRefLabel, CEdit)
END_MESSAGE_MAP()

CRefLabel::CRefLabel() = default;
CRefLabel::~CRefLabel() = default;
void CRefLabel::SetReference(StoreValueRef*) {}
void CRefLabel::SetTarget(const CString&, CWnd*, CObjectFormDlg*, StoreValueRef*, const CString&, const CString&, StoreValueRef*) {}
int CRefLabel::GetTextWidth() { return 0; }
BOOL CRefLabel::HasFocus() const { return FALSE; }
void CRefLabel::ApplyListFont() {}
void CRefLabel::OpenTarget() {}
void CRefLabel::HideTip() {}
void CRefLabel::OnLButtonDblClk(UINT, CPoint) {}
BOOL CRefLabel::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
void CRefLabel::OnRButtonDown(UINT, CPoint) {}
void CRefLabel::OnUpdateOpen(CCmdUI*) {}
void CRefLabel::OnOpen() {}
void CRefLabel::OnUpdateEditEntryDefinition(CCmdUI*) {}
void CRefLabel::OnEditEntryDefinition() {}
void CRefLabel::OnDestroy() {}
void CRefLabel::OnMouseMove(UINT, CPoint) {}
void CRefLabel::OnLButtonDown(UINT, CPoint) {}
void CRefLabel::OnOpenObjectDiagram() {}
void CRefLabel::OnUpdateOpenObjectDiagram(CCmdUI*) {}
void CRefLabel::OnUpdateOpenInspector(CCmdUI*) {}
void CRefLabel::OnOpenInspector() {}
int CRefLabel::OnCreate(LPCREATESTRUCT) { return 0; }
