// What the store document, its views and its frame ask of the application beyond the shared
// face: the registry of store documents, the primary store document, the default kind and
// zoom, the connection's root names and the work the application does around an incremental
// load. The application object implements it. The session settings a store document opens
// its connection with are handed to it (CStoreDoc::m_sessionSettings), not read from here.
#pragma once

#include <platform/framework.h>

#include <diagrams/DiagramServices.h>

#include <functional>

class CStoreDoc;
class StoreValueRef;

class CDocumentServices : public CServiceFace<CDocumentServices> {
public:
    // ---- the registry of store documents
    // Called by every store-document constructor: the first becomes the primary.
    virtual void AddStoreDoc(CStoreDoc* pDoc) = 0;
    // Called when a store document goes (or never came to exist): it leaves the registry.
    virtual void ForgetStoreDoc(CStoreDoc* pDoc) = 0;
    // The primary store document, or null.
    virtual CStoreDoc* GetCurrentStoreDoc() = 0;
    // TRUE when the primary or a further store document passes the test.
    virtual BOOL AnyStoreDoc(const std::function<BOOL(const CStoreDoc*)>& test) = 0;
    virtual void OnStoreDocClosing(CStoreDoc* pDoc) = 0;
    virtual BOOL CanCloseStoreDoc(CStoreDoc* pDoc) = 0;
    // TRUE when a registered form frame shows its object under the name.
    virtual BOOL HasFormNamed(const CString& strName) = 0;
    virtual BOOL HasNoFormFor(StoreValueRef* pObject) = 0;
    virtual void ClearPictureCache() = 0;

    // ---- defaults and modes of the session
    virtual int GetDefaultKind() = 0;
    virtual void SetDefaultKind(int nKind) = 0;
    virtual int GetDefaultZoom() = 0;
    // The next number for a generated diagram name (bReadOnly: the read-only counter).
    virtual int NextDiagramNumber(BOOL bReadOnly = FALSE) = 0;
    virtual int ChooseKindForLargeStore(const CString& strKindName, int nKind, int* pAsked) = 0;
    // Sets pList to the connection strings and answers their count.
    virtual int GetSessionStringList(CStringList*& pList) = 0;
    // The program was started on a template; in list-server or diagram-server mode.
    virtual BOOL IsOpenedByTemplate() = 0;
    virtual BOOL IsListServerMode() = 0;
    virtual BOOL IsDiagramServerMode() = 0;
    // The primary store document of a template start closes: the start's modes end.
    virtual void EndTemplateOpen() = 0;

    // ---- the incremental load and printing
    virtual int ApplySessionTuning() = 0;
    virtual int GetIncrementalLoadOption() = 0;
    virtual void SweepSessionObjects() = 0;
    virtual void ReleaseHeldObject() = 0;
    virtual void GetPrintPageGrid(CSize* pSize) = 0;
    // An entry frame that closes leaves the application's list of entry frames.
    virtual void ForgetEntryFrame(CFrameWnd* pFrame) { (void)pFrame; }
    // The setting that shows the entries of an object document in the sheet (else the list).
    virtual BOOL GetUseSheet() { return FALSE; }
    virtual void SetUseSheet(BOOL bSheet) { (void)bSheet; }

    // ---- what the store document's kind switch, saves and import ask of the application
    // TRUE when a current store document exists and may be changed.
    virtual BOOL CanModifyStore() = 0;
    // Leaving the tree (nKind: the kind shown now) on the default item of a large store asks
    // first; FALSE when the user keeps the tree.
    virtual BOOL ConfirmKindForLargeStore(const CString& strItemName, int nKind)
    {
        (void)strItemName, (void)nKind;
        return TRUE;
    }
    // A further store document with its frame and model on the item; NULL when refused.
    virtual CStoreDoc* OpenStoreDoc(const CString& strFirst, const CString& strItemName)
    {
        (void)strFirst, (void)strItemName;
        return nullptr;
    }
    // The store-name dialog in its save-as mode, preset with strName: FALSE on Cancel; else the
    // chosen name, and *pListed TRUE when the store already holds an item of that name.
    // The named-entry dialog with the caption, preset with strName: FALSE on Cancel, else the
    // picked or typed name.
    virtual BOOL AskNamedEntry(const CString& strCaption, CString& strName)
    {
        (void)strCaption, (void)strName;
        return FALSE;
    }
    // Every store document lists its stored names again.
    virtual void RefreshStoreLists() {}
    virtual BOOL AskSaveItemName(CString& strName, BOOL* pListed)
    {
        (void)strName, (void)pListed;
        return FALSE;
    }
    // The session mode of the connection settings (2: a read-only file asks for a new name).
    virtual int GetSessionMode() { return 1; }
    // Every document hears that the whole schema changed.
    virtual void BroadcastSchemaChanged() {}

protected:
    CDocumentServices() = default;
    ~CDocumentServices() override = default;
};
