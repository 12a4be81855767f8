#include <documents/BrowseDoc.h>

IMPLEMENT_DYNCREATE(CBrowseDoc, CDocument)
IMPLEMENT_DYNCREATE(CBrowseFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CRangeView, CView)
