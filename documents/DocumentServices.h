// What the store document, its views and its frame ask of the application beyond the shared
// face: the registry of store documents, the primary store document, the default kind and
// zoom, the connection's root names and the work the application does around an incremental
// load. The application object implements it. The session settings a store document opens
// its connection with are handed to it (CStoreDoc::m_sessionSettings), not read from here.
#pragma once

#include <platform/framework.h>

#include <diagrams/DiagramServices.h>
#include <documents/ObjectInfoSheet.h>

#include <functional>
#include <map>
#include <memory>

class CStoreDoc;
class CEntryListBase;
class StoreValueRef;
struct StoreDefinitionRecord;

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
    // The setting that shows the entries of object documents and of the store windows' entries
    // panes in the sheet (else the list).
    virtual BOOL GetUseSheet() { return FALSE; }
    // The bar of named sheet settings across the top of the view, its combo box handed to the
    // sheet; null when none can be made. The view owns the bar.
    virtual CWnd* CreateSheetSettingBar(CWnd* pView, CEntryListBase* pSheet)
    {
        (void)pView, (void)pSheet;
        return nullptr;
    }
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
    virtual BOOL AskSaveItemName(CString& strName, BOOL* pListed)
    {
        (void)strName, (void)pListed;
        return FALSE;
    }
    // The session mode of the connection settings (2: a read-only file asks for a new name).
    virtual int GetSessionMode() { return 1; }
    // Every document hears that the whole schema changed.
    virtual void BroadcastSchemaChanged() {}
    // The entry-type dialog for the name; TRUE when it ended with OK (and the change was
    // broadcast).
    virtual BOOL EditEntryTypes(const CString& strName)
    {
        (void)strName;
        return FALSE;
    }

    // ---- what the object document asks of the application
    // The name dialog for storing a collection, preset with strName: FALSE unless OK; else the
    // chosen name.
    virtual BOOL AskObjectName(CString& strName)
    {
        (void)strName;
        return FALSE;
    }
    // The text editor over a definition's condition (strName the object, strSecond the
    // definition): FALSE unless OK; else the edited text.
    virtual BOOL EditConditionText(const CString& strName, const CString& strSecond, CString& strText)
    {
        (void)strName, (void)strSecond, (void)strText;
        return FALSE;
    }
    // Shows a stored text under the heading.
    virtual void ShowStoredText(const CString& strHeading, const CString& strText) { (void)strHeading, (void)strText; }
    // The values of a definition's named values, into the three maps the engine binds: FALSE
    // when the user cancelled (the maps are then empty).
    // (the maps are the engine's StoreTextMap, StoreListMap and StoreNumberMap)
    virtual BOOL EditAttributes(const CString& strName, const StoreDefinitionRecord* pDef,
                                std::map<CString, CString*>& texts, std::map<CString, CStringList*>& lists,
                                std::map<CString, double*>& numbers, StoreValueRef* pBase, StoreValueRef* pContext)
    {
        (void)strName, (void)pDef, (void)texts, (void)lists, (void)numbers, (void)pBase, (void)pContext;
        return FALSE;
    }
    // The store lists of every store document read their names again.
    virtual void RefreshStoreLists() {}
    // ---- the small dialogs and services of the document's commands
    // The choose-from-list dialog over the items: FALSE on Cancel, else the chosen text.
    virtual BOOL ChooseFromList(CStringList* pItems, CString& strChosen)
    {
        (void)pItems, (void)strChosen;
        return FALSE;
    }
    // The name-input dialog with the caption and help id, preset with strName: FALSE on Cancel.
    virtual BOOL AskName(const CString& strCaption, UINT nHelpID, CString& strName)
    {
        (void)strCaption, (void)nHelpID, (void)strName;
        return FALSE;
    }
    // The pick-name dialog over the store's named entries, under its own caption: FALSE on
    // Cancel.
    virtual BOOL AskPickName(CString& strName)
    {
        (void)strName;
        return FALSE;
    }
    // The name-reference dialog preset with the element: FALSE on Cancel, else the name and the
    // class chosen.
    virtual BOOL AskNameRef(const CString& strElement, CString& strName, CString& strClass)
    {
        (void)strElement, (void)strName, (void)strClass;
        return FALSE;
    }
    // Writes the link value of the member of the owner (the application's link operation).
    // Makes a new object of the class as a node of the document bound to strDocName (or of its
    // copy) and links its member to the value (the application's link operation).
    virtual void CreateObjectLink(CString strDocName, CString& strMember, const CString& strClass,
                                  const CString& strValue)
    {
        (void)strDocName, (void)strMember, (void)strClass, (void)strValue;
    }
    virtual void StoreObjectLink(CString strOwner, CString& strMember, const CString& strValue, BOOL bRefresh)
    {
        (void)strOwner, (void)strMember, (void)strValue, (void)bRefresh;
    }
    // The text-view dialog: the text shown under the name, to be read and copied.
    virtual void ShowTextView(const CString& strName, const CString& strText) { (void)strName, (void)strText; }
    // The text-edit dialog on the text of the second name within the name: FALSE on Cancel.
    virtual BOOL EditText(const CString& strName, const CString& strSecondName, CString& strText)
    {
        (void)strName, (void)strSecondName, (void)strText;
        return FALSE;
    }
    // The stored-item property page on the query definition (its dictionary objects built on
    // strDictionary, its member tree started from the definition text of strItem), run as a
    // dialog: IDOK when the user ended it with OK (the definition then holds the edits), else
    // IDCANCEL (the page changed nothing).
    virtual INT_PTR RunItemPropertyPage(const CString& strDictionary, const CString& strDefinition,
                                        const CString& strItem, int nValueDialogArg, BOOL bShowNamesButton)
    {
        (void)strDictionary, (void)strDefinition, (void)strItem, (void)nValueDialogArg, (void)bShowNamesButton;
        return IDCANCEL;
    }
    // The print-pages dialog preset with the application's grid; on OK the grid is kept by the
    // application and the next print spreads the diagram over it (until EndPageGrid).
    virtual BOOL AskPageGrid() { return FALSE; }
    virtual void EndPageGrid() {}
    // The application's refreshes of every store document: the state of every shape and the
    // drawing (RefreshAllStoreDocs), and with the entries (ReloadAllStoreDocs).
    virtual void RefreshAllStoreDocs() {}
    virtual void ReloadAllStoreDocs() {}
    // ---- the node dialogs
    // The definition and icon pages of a stored item's properties (pSecondName: the definition
    // of that name within the item), made by the definition editors; null when none can be made.
    virtual std::unique_ptr<CDefinitionPropertyPages> MakeDefinitionPages(const CString& strName,
                                                                          const CString* pSecondName)
    {
        (void)strName, (void)pSecondName;
        return nullptr;
    }
    // The definition properties sheet of the name: TRUE when it closed with OK.
    virtual BOOL ShowDefinitionProperties(const CString& strName, const CString* pSecondName)
    {
        (void)strName, (void)pSecondName;
        return FALSE;
    }
    // The application's option to show stored pictures in lists and trees, set from a sheet.
    virtual void SetShowPictures(BOOL bShow) { (void)bShow; }
    // Every document hears that the name's schema changed, or its icon.
    virtual void BroadcastNameSchemaChanged(const CString& strName) { (void)strName; }
    virtual void BroadcastIconChanged(const CString& strName) { (void)strName; }
    // The lists of the stored name changed: the connection and every store document hear it.
    virtual void UpdateObjectLists(CString& strName) { (void)strName; }
    // Every store document rebuilds and redraws its store list.
    virtual void RefreshAllListViews() {}
    // The main window's status pane 0 and its busy indicator.
    virtual void SetLoadStatus(const CString& strText) { (void)strText; }
    virtual void StepLoadActivity() {}
    virtual void StopLoadActivity() {}

    // ---- the browser
    // The application forgets the browse document when it is the one it keeps.
    virtual void RemoveBrowseDoc(CDocument* pDoc) { (void)pDoc; }
    // Whether the browse document may close now.
    virtual BOOL CanCloseBrowseDoc(CDocument* pDoc)
    {
        (void)pDoc;
        return TRUE;
    }
    // The browser's settings: the statistics choices 0-3 and the unnamed-blocks switch (4).
    virtual int GetBrowseSetting(int nIndex) { return nIndex == 4 ? 1 : 0; }
    // Opens (or shows) the browser on the object of that key text or name.
    virtual void BrowseObject(const CString& strName) { (void)strName; }
    // The registry of inspectors: they close with the application.
    virtual void AddInspector(CWnd* pFrame) { (void)pFrame; }
    virtual void RemoveInspector(CWnd* pFrame) { (void)pFrame; }

protected:
    CDocumentServices() = default;
    ~CDocumentServices() override = default;
};
