/*
 * Registers the zooming diagram view for run-time creation by the framework.
 */
#include <documents/ZoomDiagramView.h>

IMPLEMENT_DYNCREATE(CZoomDiagramView, CStoreView)
