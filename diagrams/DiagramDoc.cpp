#include <diagrams/DiagramDoc.h>

IMPLEMENT_DYNCREATE(CDiagramDoc, CDocument)
IMPLEMENT_DYNCREATE(CReadOnlyDiagramDoc, CDiagramDoc)
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CDiagramView, CView)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateWindowNew)
END_MESSAGE_MAP()

void CChildFrame::OnUpdateWindowNew(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}
