#include <documents/StoreView.h>

IMPLEMENT_DYNCREATE(CStoreView, CView)
