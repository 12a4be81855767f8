#include <documents/ObjectDoc.h>

IMPLEMENT_DYNCREATE(CObjectDoc, CDocument)
IMPLEMENT_DYNCREATE(CEntryChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CEntryView, CView)
