// The view of the diagram server template: the store view, which draws, zooms, picks, drags
// and prints the store document's diagram, in the diagram pane of the store document's frame.
// Its own zoom commands, the end of in-place editing and the server image are still to come.
#pragma once

#include <documents/StoreView.h>

class CZoomDiagramView : public CStoreView {
    DECLARE_DYNCREATE(CZoomDiagramView)
public:
    CZoomDiagramView() = default;
    ~CZoomDiagramView() override = default;

    // The view's zoom percentage.
    int GetZoom() const { return m_nZoom; }
};
