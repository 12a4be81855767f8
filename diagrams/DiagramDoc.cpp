#include <diagrams/DiagramDoc.h>

IMPLEMENT_DYNCREATE(CDiagramDoc, CDocument)
IMPLEMENT_DYNCREATE(CReadOnlyDiagramDoc, CDiagramDoc)
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CDiagramView, CView)
