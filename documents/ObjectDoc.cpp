#include <documents/ObjectDoc.h>

IMPLEMENT_DYNCREATE(CObjectDoc, CDocument)
IMPLEMENT_DYNCREATE(CEntryChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CEntryView, CView)
IMPLEMENT_DYNCREATE(CBrowseDoc, CDocument)
IMPLEMENT_DYNCREATE(CBrowseFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CRangeView, CView)
