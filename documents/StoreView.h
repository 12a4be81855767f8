// The store view: the store document's diagram, zoomed, with picks, drags and printing.
#pragma once

#include <platform/framework.h>

class CStoreView : public CView {
    DECLARE_DYNCREATE(CStoreView)
public:
    CStoreView() = default;
    void OnDraw(CDC*) override {}
};
