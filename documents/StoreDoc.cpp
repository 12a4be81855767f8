#include <documents/StoreDoc.h>

IMPLEMENT_DYNCREATE(CStoreDoc, CDocument)
IMPLEMENT_DYNCREATE(CBoundView2, CView)
IMPLEMENT_DYNCREATE(CInPlaceFrame, CFrameWnd)
