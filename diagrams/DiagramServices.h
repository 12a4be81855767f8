// What the diagram kinds ask of the application beyond the shared face: the node state a kind
// marks its nodes with, and the content model and second name of the store documents, which
// live in documents/ above the diagrams. The application object implements it.
//
// Also here: the two zoom faces between the main frame (app/) and the frames of zoomable
// diagrams (the store document's split child frame, the object diagrams' child frame).
#pragma once

#include <platform/framework.h>

#include <entrylists/AppServices.h>

class CDiagramContent;

class CDiagramServices : public CServiceFace<CDiagramServices> {
public:
    // The flag a kind sets on the node it places (the application's node-state query).
    virtual int QueryNodeState(const CString& strContentName, const CString& strNodeName) = 0;
    // The content model of the store document bound to the name (FindStoreDoc); null when no
    // document is bound to it or it has no model.
    virtual CDiagramContent* FindStoreContent(const CString& strName) = 0;
    // The second name of the store document pDoc (the item a new model takes its nodes over
    // from); empty when pDoc is no store document. ClearSecondName empties it.
    virtual CString GetSecondName(CDocument* pDoc) = 0;
    virtual void ClearSecondName(CDocument* pDoc) = 0;

protected:
    CDiagramServices() = default;
    ~CDiagramServices() override = default;
};

// The zoom side of the document frames that show zoomable views: the split child frame
// (which also answers the active zoom) and the child frame. The main frame asks its active
// frame through it.
class CZoomFrameTarget {
public:
    virtual ~CZoomFrameTarget() = default;
    // TRUE for the split child frame: only it answers GetActiveZoom.
    virtual BOOL AnswersActiveZoom() const = 0;
    virtual int GetFrameZoom() = 0;
    // Applies the percent; answers the percent applied or 0.
    virtual int SetFrameZoom(int nPercent) = 0;
};

// The main frame's zoom display, as the frames and views of zoomable diagrams set it.
class CZoomDisplay {
public:
    virtual void ShowZoom(int nPercent) = 0;

protected:
    virtual ~CZoomDisplay() = default;
};
