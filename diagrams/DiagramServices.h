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
class StoreValueRef;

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

    // ---- what the object diagrams ask (the defaults serve a program without these settings)
    // The next number of a generated diagram name (bReadOnly: of a read-only diagram).
    virtual int NextDiagramNumber(BOOL bReadOnly = FALSE)
    {
        static int s_counters[2] = {0, 0};
        return ++s_counters[bReadOnly ? 1 : 0];
    }
    // The layout gap and spacing new models and nodes take (the stored settings, read as 100
    // and 18 below 10 and 5).
    virtual int GetLayoutGap() { return 100; }
    virtual int GetLayoutSpacing() { return 18; }
    // The zoom new diagram views take when the diagram has none stored.
    virtual int GetDiagramDefaultZoom() { return 100; }
    // Activates the first object form that shows the object (by the object alone when strText
    // is empty); TRUE when one did.
    virtual BOOL ActivateOpenForm(StoreValueRef* pObject, const CString& strName, const CString& strText)
    {
        (void)pObject, (void)strName, (void)strText;
        return FALSE;
    }
    // Closes every object form that shows the object.
    virtual void CloseFormsOf(StoreValueRef* pObject) { (void)pObject; }
    // TRUE when closing an object diagram closes the forms of its nodes' objects.
    virtual BOOL GetCloseFormsWithDiagram() { return FALSE; }
    // The layout settings dialog on the two values; FALSE when it was cancelled.
    virtual BOOL EditDiagramSettings(int& nGap, int& nSpacing)
    {
        (void)nGap, (void)nSpacing;
        return FALSE;
    }
    // Whether the diagram document may close (the save question unless everything closes).
    virtual BOOL CanCloseDiagramDoc(CDocument* pDoc) { return pDoc ? pDoc->SaveModified() : TRUE; }
    // The diagram document leaves the application's list of diagrams (bReadOnly: read-only ones).
    virtual void ForgetDiagramDoc(CDocument* pDoc, BOOL bReadOnly) { (void)pDoc, (void)bReadOnly; }
    // The page grid of the current print job (1 by 1 unless a print over pages runs), and the
    // page-grid question that starts one (FALSE when cancelled) with its end.
    virtual void GetPrintPageGrid(CSize* pSize) { *pSize = CSize(1, 1); }
    virtual BOOL AskPageGrid() { return FALSE; }
    virtual void EndPageGrid() {}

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
