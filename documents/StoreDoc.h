// The store document with its split child frame and its views (the list view, the bound
// list view of the list server and the in-place frame of both servers). Only what the
// document templates and the start-up need is here so far.
#pragma once

#include <platform/framework.h>

#include <diagrams/SplitChildFrame.h>
#include <documents/StoreView.h>

class CStoreDoc : public CDocument {
    DECLARE_DYNCREATE(CStoreDoc)
public:
    CStoreDoc() = default;
    // The diagram kind the document shows (copied from the application's default kind when
    // a server template opens it).
    int m_nDiagramKind = 1;
    // TRUE while the document's store may be changed.
    virtual BOOL CanModify() { return TRUE; }
};

class CBoundView2 : public CView {
    DECLARE_DYNCREATE(CBoundView2)
public:
    CBoundView2() = default;
    void OnDraw(CDC*) override {}
};

class CInPlaceFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CInPlaceFrame)
public:
    CInPlaceFrame() = default;
};
