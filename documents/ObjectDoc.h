// The object document with its entry child frame and entry view. Only what the document
// templates need is here so far.
#pragma once

#include <platform/framework.h>

class CObjectDoc : public CDocument {
    DECLARE_DYNCREATE(CObjectDoc)
public:
    CObjectDoc() = default;
};

class CEntryChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CEntryChildFrame)
public:
    CEntryChildFrame() = default;
};

class CEntryView : public CView {
    DECLARE_DYNCREATE(CEntryView)
public:
    CEntryView() = default;
    void OnDraw(CDC*) override {}
};
