// The browse document with its frame and range view. Only what the document templates need is
// here so far.
#pragma once

#include <platform/framework.h>

class CBrowseDoc : public CDocument {
    DECLARE_DYNCREATE(CBrowseDoc)
public:
    CBrowseDoc() = default;
};

class CBrowseFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CBrowseFrame)
public:
    CBrowseFrame() = default;
};

class CRangeView : public CView {
    DECLARE_DYNCREATE(CRangeView)
public:
    CRangeView() = default;
    void OnDraw(CDC*) override {}
};
