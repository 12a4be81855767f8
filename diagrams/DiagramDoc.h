// The object-diagram documents (editable and read-only), their child frame and their view.
// Only what the document templates need is here so far.
#pragma once

#include <platform/framework.h>

class CDiagramDoc : public CDocument {
    DECLARE_DYNCREATE(CDiagramDoc)
public:
    CDiagramDoc() = default;
};

class CReadOnlyDiagramDoc : public CDiagramDoc {
    DECLARE_DYNCREATE(CReadOnlyDiagramDoc)
public:
    CReadOnlyDiagramDoc() = default;
};

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame() = default;

protected:
    // Window > New Window stays disabled: a diagram has only one window.
    afx_msg void OnUpdateWindowNew(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class CDiagramView : public CView {
    DECLARE_DYNCREATE(CDiagramView)
public:
    CDiagramView() = default;
    void OnDraw(CDC*) override {}
};
