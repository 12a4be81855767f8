// The store document: bound to one stored item of the store's dictionary and showing it through
// a switchable diagram content model. The first store document (the primary one) opens the
// store and owns the one connection in g_session; further store documents use it.
//
// Also here: the bound list view of the list server and the in-place frame of both servers.
#pragma once

#include <platform/framework.h>

#include <documents/BoundView.h>

#include <engine/core/StoreTypes.h>

#include <functional>
#include <memory>
#include <vector>

class CDiagramContent;
class CDiagramShape;
class CDiagramException;
class CDocumentServices;
class CStoreConnection;
class CStoreView;
class CStoreListView;
class CSplitChildFrame;
class CZoomDiagramView;
class CBoundView2;
struct CViewFonts;
class StoreDictionary;
class StoreValueRef;

// The settings of the session that a store document opens its connection with; the
// application hands them over before it opens the store (CStoreApp::OpenStoreByName).
struct CStoreSessionSettings {
    int m_nSessionMode = 1;
    CString m_strStorePath;
    int m_nSessionOption = 0;
};

class CStoreDoc : public CDocument {
    DECLARE_DYNCREATE(CStoreDoc)
public:
    // Highest browse count an item may report and still be opened.
    static constexpr int kBrowseLimit = 10;

    // The primary document: not yet bound to a store; registers with the application.
    CStoreDoc();
    // A further document on the item name (empty: a generated name), made from the store's
    // stored item, else from the item secondName. Throws (a CDiagramException, shown) when the
    // item cannot be made.
    CStoreDoc(const CString& name, const CString& secondName);
    ~CStoreDoc() override;

    CStoreDoc(const CStoreDoc&) = delete;
    CStoreDoc& operator=(const CStoreDoc&) = delete;

    // ---- opening
    // Opens the store or layout file of that name. A name with the file marker imports the file
    // and makes no connection. Refuses (CDiagramException, shown) while g_session already holds
    // a connection. Throws on failure; the connection is then gone and g_session is NULL.
    void OpenStore(LPCTSTR lpszStoreName);
    // Resolves the kind (override, stored kind, application default) and creates the content
    // model, deleting the model held before. Throws on failure; the earlier model is then kept.
    void CreateContentModel(BOOL bRebuild);

    // ---- the framework's document operations
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;
    void Serialize(CArchive& ar) override;
    // As the framework's, but a name with the store or the qualifier marker is kept as given
    // (not made a full file path); a plain name becomes a full path. The title is the name's
    // last component; the document is no embedding afterwards.
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    // The document's own save: the model's layout and the frame's zoom into the item, then the
    // item into the file at the path (while m_bSaveToFile) or into the store under the item
    // name. FALSE (with a message) when the read-only store's own path is given; throws
    // (CDiagramException*, StoreException*) when the item cannot be written.
    BOOL SaveToPath(LPCTSTR lpszPathName);
    // A new embedding on the store the user picked: opens it, takes its name as the path (not
    // in the recent list) and creates the model. FALSE without a name.
    virtual BOOL OnNewEmbedding(LPCTSTR lpszStoreName = nullptr);

    // ---- kind switching
    // Shows the item in the kind (1 tree, 2 cloud, 3 and 4 member boxes, 5 nested boxes): the
    // old layout saved, the new model built, the selected node kept in view. Nothing without a
    // model or for the kind shown; a kind this version cannot build yet is refused.
    void SwitchToKind(int nKind);
    afx_msg void SwitchToKind1() { SwitchToKind(1); }
    afx_msg void SwitchToKind2() { SwitchToKind(2); }
    afx_msg void SwitchToKind3() { SwitchToKind(3); }
    afx_msg void SwitchToKind4() { SwitchToKind(4); }
    afx_msg void SwitchToKind5() { SwitchToKind(5); }
    afx_msg void OnUpdateKind1(CCmdUI* pCmdUI) { UpdateKindCommand(pCmdUI, 1); }
    afx_msg void OnUpdateKind2(CCmdUI* pCmdUI) { UpdateKindCommand(pCmdUI, 2); }
    afx_msg void OnUpdateKind3(CCmdUI* pCmdUI) { UpdateKindCommand(pCmdUI, 3); }
    afx_msg void OnUpdateKind4(CCmdUI* pCmdUI) { UpdateKindCommand(pCmdUI, 4); }
    afx_msg void OnUpdateKind5(CCmdUI* pCmdUI) { UpdateKindCommand(pCmdUI, 5); }
    // TRUE once a failed switch has posted the document's close.
    BOOL m_bClosePosted = FALSE;

    // ---- saving
    // Save: to a file when the store cannot be changed, the default item through the
    // framework's save, a generated name asks for a name, else under the item name. TRUE when
    // saved; throws (CDiagramException*, StoreException*) when the item cannot be written.
    BOOL Save();
    // Save As: the default item or an unchangeable store to a file the user picks; otherwise
    // under a name picked in the store-name dialog (an existing name asks before it is replaced).
    BOOL SaveAs();
    // The layout and zoom into the item, the item into the store under the name (empty: the
    // item name); the document is then bound to that name.
    BOOL SaveUnderName(CString name);
    BOOL DoFileSave() override;
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    BOOL SaveModified() override;
    // The default name of the save dialog for a path name: the store part cut off, the last
    // component, the layout file's extension in place of another one.
    static void MakeDefaultFileName(CString& name);
    // The layout and zoom saved, the same item opened in a further store document (NULL when
    // the application refused it).
    CStoreDoc* OpenCopy();
    // Merges a layout file or another store's own diagram into the item.
    void ImportFile(CString path);
    // Turns the two escapes a member text may carry (a line break, a tab) into what they stand
    // for, in one left-to-right pass: what a replacement produces is not looked at again.
    static void EscapeText(CString& text);
    // A node for a newly stored object (strObjectName) next to the node named strAnchorName.
    // The primary document edits a copy: it opens a further document on its item and adds
    // the node there; a further document adds it to itself. The document that got the node
    // is marked modified, laid out and scrolled to the node, and handed back (*ppTarget);
    // FALSE (and null) when no copy could be opened, there is no model or no anchor node.
    BOOL InsertObjectNode(const CString& strObjectName, const CString& strAnchorName, CStoreDoc** ppTarget);

    // ---- the diagram's context menu
    // The menu for what lies under the pointer (NULL: nothing), the shape picked first, tracked
    // at the screen point and owned by the main window.
    void ShowShapeMenu(CPoint ptScreen, CDiagramShape* pShape);
    // The menu resource of the shape: none, link, the selection, chosen, registered, other node.
    static UINT ShapeMenuResource(const CDiagramShape* pShape);
    // The commands a container offers in place of the document's own, removed from a menu
    // with the separators they leave leading or doubled.
    static void PruneInPlaceMenu(CMenu* pMenu);
    // The store list's menu at the screen point (NULL: at the cursor), owned by the main window.
    void ShowStoreListMenu(const CPoint* pPoint);
    // TRUE while the document is active in place in another program (never on this platform).
    BOOL IsInPlaceActive() const { return FALSE; }

    // ---- selection and link filters
    afx_msg void OnClearSelection();
    afx_msg void OnUpdateClearSelection(CCmdUI* pCmdUI);
    void ToggleLinks(int nFilter);
    afx_msg void OnToggleLinks1() { ToggleLinks(1); }
    afx_msg void OnToggleLinks2() { ToggleLinks(2); }
    afx_msg void OnToggleLinks3() { ToggleLinks(3); }
    afx_msg void OnToggleLinks4() { ToggleLinks(4); }
    afx_msg void OnUpdateToggleLinks1(CCmdUI* pCmdUI) { UpdateLinksCommand(pCmdUI, 1); }
    afx_msg void OnUpdateToggleLinks2(CCmdUI* pCmdUI) { UpdateLinksCommand(pCmdUI, 2); }
    afx_msg void OnUpdateToggleLinks3(CCmdUI* pCmdUI) { UpdateLinksCommand(pCmdUI, 3); }
    afx_msg void OnUpdateToggleLinks4(CCmdUI* pCmdUI) { UpdateLinksCommand(pCmdUI, 4); }

    // ---- marks, finding and choosing nodes (the node: the model's selected node; the
    // selection: the model's selected shape)
    afx_msg void OnApplyMark();
    afx_msg void OnUpdateApplyMark(CCmdUI* pCmdUI);
    afx_msg void OnRemoveMark();
    afx_msg void OnUpdateRemoveMark(CCmdUI* pCmdUI);
    afx_msg void OnSelectNode();
    afx_msg void OnUpdateSelectNode(CCmdUI* pCmdUI);
    afx_msg void OnFindNode();
    afx_msg void OnChooseNode();
    afx_msg void OnUpdateChooseNode(CCmdUI* pCmdUI);
    afx_msg void OnUpdateChooseAgain(CCmdUI* pCmdUI);
    afx_msg void OnShowEntries();
    afx_msg void OnUpdateShowEntries(CCmdUI* pCmdUI);

    // ---- the structure of the diagram
    afx_msg void OnDeleteLink();
    afx_msg void OnUpdateDeleteLink(CCmdUI* pCmdUI);
    void RemoveRelated(int nWhich);
    afx_msg void OnRemoveRelated1() { RemoveRelated(1); }
    afx_msg void OnRemoveRelated2() { RemoveRelated(2); }
    afx_msg void OnRemoveRelated3() { RemoveRelated(3); }
    afx_msg void OnUpdateRemoveRelated(CCmdUI* pCmdUI);
    afx_msg void OnNewNode();
    afx_msg void OnUpdateNewNode(CCmdUI* pCmdUI);
    afx_msg void OnRemoveChosenNode();
    afx_msg void OnUpdateRemoveChosenNode(CCmdUI* pCmdUI);
    afx_msg void OnRemoveRegisteredNode();
    // Takes the chosen or registered node out of the diagram (a write: refused on a store that
    // takes none, and for a node whose removal the dictionary refuses).
    void RemoveMarkedNode(CDiagramShape* pNode);
    afx_msg void OnUpdateRemoveRegisteredNode(CCmdUI* pCmdUI);
    // The document an edit of the set of nodes or links goes to, with its counterpart of the
    // shape: in the primary document a copy opened on the same item, else this document. NULL
    // (and the primary untouched) when the copy cannot be opened or lacks the shape.
    CStoreDoc* DocumentForEdit(CDiagramShape*& pShape);

    // ---- stored names and member texts
    afx_msg void OnNewStoredName();
    afx_msg void OnUpdateNewStoredName(CCmdUI* pCmdUI);
    afx_msg void OnStoreObjectAs();
    afx_msg void OnUpdateStoreObjectAs(CCmdUI* pCmdUI);
    afx_msg void OnStoreBindingAs();
    afx_msg void OnUpdateStoreBindingAs(CCmdUI* pCmdUI);
    // The entered name linked to the name picked in the store list (an element of the entries
    // view's item): a name the dictionary defines gets the link, a new one its linked object.
    afx_msg void OnLinkToStoredName();
    afx_msg void OnUpdateLinkToStoredName(CCmdUI* pCmdUI);
    afx_msg void OnShowMemberTexts();
    afx_msg void OnUpdateShowMemberTexts(CCmdUI* pCmdUI);
    afx_msg void OnEditMemberText();
    afx_msg void OnUpdateEditMemberText(CCmdUI* pCmdUI);
    // The commands whose dialogs this version does not have yet: each says so.
    afx_msg void OnUpdateEditEntryTypes(CCmdUI* pCmdUI);
    afx_msg void OnEditEntryTypes();
    afx_msg void OnDefinitionProperties();
    afx_msg void OnItemProperties();
    afx_msg void OnUpdateItemProperties(CCmdUI* pCmdUI);
    afx_msg void OnObjectInfo();
    afx_msg void OnUpdateObjectInfo(CCmdUI* pCmdUI);
    // The definition properties of the selected node (the application's sheet).
    afx_msg void OnUpdateDefinitionProperties(CCmdUI* pCmdUI);

    // ---- the entries view's selected entry, from every pane of the frame
    afx_msg void OnOpenObjectDoc();
    afx_msg void OnUpdateOpenObjectDoc(CCmdUI* pCmdUI);
    afx_msg void OnOpenObjectDiagram();
    afx_msg void OnOpenInspector();
    afx_msg void OnOpenObject();
    afx_msg void OnUpdateEntrySelection(CCmdUI* pCmdUI);
    afx_msg void OnEditEntryDefinition();
    afx_msg void OnUpdateEditEntryDefinition(CCmdUI* pCmdUI);
    // The entries view between the list and the sheet; the application keeps the new kind as
    // its setting. Checked in the list server's mode, else while the sheet shows.
    afx_msg void OnSwitchPresenter();
    afx_msg void OnUpdateSwitchPresenter(CCmdUI* pCmdUI);

    // ---- the store list's commands, from every pane of the frame: the command's id passed on,
    // or the form of the picked name
    afx_msg BOOL OnStoreListCommand(UINT nID);
    afx_msg void OnUpdateStoreListDelete(CCmdUI* pCmdUI);
    afx_msg void OnStoreListObjectForm();
    afx_msg void OnUpdateStoreListObjectForm(CCmdUI* pCmdUI);

    // ---- the node's load state: offered once every object of the store is loaded
    afx_msg void OnLoadInfo();
    afx_msg void OnUpdateLoadInfo(CCmdUI* pCmdUI);
    // A command that is handled and does nothing.
    afx_msg void OnNothing() {}

    // ---- printing
    // The page grid asked for, then the diagram printed over it.
    afx_msg void OnPrintPages();

    // ---- command routing: the entries view first (guarded against its passing the command
    // back), then the document's own handlers
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- incremental loading (the store view's timers call these)
    // One batch; TRUE when the batch phase is over.
    BOOL LoadNextBatch();
    // One name; TRUE when the name phase is over (after one pass over the name list).
    BOOL LoadNextName();
    // Ends every phase at once, with the count in the status bar.
    void StopLoading();
    void RestartLoading() { m_bLoadFromStart = TRUE; }
    void SetLoadCursor(int nCursor) { m_nLoadCursor = nCursor; }
    // The members of every chosen and every registered element brought up to date.
    void SyncObjectMembers();
    // The sheet-setting broadcasts, passed to the entries view.
    void OnSheetSettingStored(const CString& name);
    void OnSheetSettingSaved(const CString& name);
    void OnSheetSettingListChanged(const CString& name);
    BOOL UsesSheetSetting(const CString& name);

    // ---- views and frame
    CStoreView* GetStoreView() const;
    CView* GetBoundView() const;
    CStoreListView* GetStoreListView() const;
    CSplitChildFrame* GetDiagramFrame() const;
    // The entries view of the frame's entries pane (or the list server's view), or NULL.
    CBoundViewBase* GetEntriesView() const;

    // ---- the entries pane
    // A node of the diagram: its entries in the entries view (not in file mode or read-only).
    void ShowShapeEntries(CDiagramShape* pShape);
    // A stored name picked in the store list: the entries view shows that source.
    void BindEntriesToName(const CString& name);
    // Every pick dropped: the entries view lets go of a bound source.
    void BindEntriesToDefaultElement();
    void SetBoundView(CBoundView2* pView) { m_pBoundView = pView; }
    void SetZoomView(CZoomDiagramView* pView) { m_pZoomView = pView; }

    // ---- names
    // The name of the bound item as the store gave it at opening (m_strItemName): what the title
    // shows and the application compares when it asks whether an item is open.
    CString GetObjectName() const { return m_strItemName; }
    // The name the document builds its dictionary objects and content models on (m_strObjectName).
    CString GetBoundItemName() const { return m_strObjectName; }
    // TRUE when the name equals the item name or the bound item name (exact comparison).
    BOOL IsBoundTo(const CString& name) const;
    // The second name the named constructor was given (empty for the primary document).
    const CString& GetSecondName() const { return m_strSecondName; }
    CStringList* GetNameList() { return &m_nameList; }
    // Empties the name list, lets the content model append its node names and tells the
    // connection whether fewer than 200 names are listed.
    void RebuildNameList();
    BOOL IsLoadPending() const { return m_nLoadCursor != 0; }
    // TRUE while the store view loads the stored objects step by step.
    BOOL IsLoading() const;
    BOOL IsLoadingNames() const;

    // ---- state
    BOOL IsPrimary() const { return m_bPrimary; }
    BOOL IsFileMode() const { return m_bFileMode; }
    BOOL IsReadOnlyStore() const { return m_bReadOnlyStore; }
    int GetKind() const { return m_nKind; }
    CDiagramContent* GetContent() const { return m_pContent; }
    // TRUE while the store may be changed through this document: it is neither a layout file
    // nor a read-only store.
    virtual BOOL CanModify() { return !m_bFileMode && !m_bReadOnlyStore; }

    // ---- content model services for the views
    // The model's extent, or (800, 900) without a model.
    CSize* GetContentExtent(CSize* pSize);
    CSize* ComputeContentExtent(CSize* pSize);
    void DrawContent(CDC* pDC, CViewFonts* pFonts);
    // What the model answers for the name (FALSE without a model).
    BOOL ModelHasItem(const CString& name);
    // Hands the link to the model's link operation and updates every view.
    void ApplyToModel(const CString& name, const CString& from, const CString& to);

    // ---- refresh ends of the application's broadcasts
    void RefreshStoreList();
    void RedrawStoreList();
    void RefreshAll();
    void RefreshObject(const CString& name);
    void OnSchemaChanged(LPCTSTR lpszName, LPCTSTR lpszDetail);
    void OnIconChanged(const CString& name);
    void ApplyDisplaySettings();

    // ---- the fields, in order
    CStoreConnection** m_ppConnection = nullptr;
    BOOL m_bPrimary = FALSE;
    CStringList m_nameList{100};
    POSITION m_namePos = nullptr;
    BOOL m_bNameStepOk = FALSE;
    CString m_strItemName;
    BOOL m_bGeneratedName = FALSE;
    BOOL m_bRefreshSuspended = FALSE;
    BOOL m_bInCommandRouting = FALSE;
    BOOL m_bSaveToFile = FALSE;
    CDocumentServices* m_pApp = nullptr;
    CStoreSessionSettings m_sessionSettings;
    CString m_strEmbedStorePath;
    CString m_strEmbedItemFile;
    CString m_strEmbedSourceName;
    CString m_strEmbedElementName;
    CString m_strEmbedSheetSetting;
    CString m_strEmbedItemName;
    int m_nKindOverride = kNotSet;
    int m_nKind = kNotSet;
    CString m_strObjectName;
    BOOL m_bLoadByName = FALSE;
    BOOL m_bFileMode = FALSE;
    BOOL m_bReadOnlyStore = FALSE;
    BOOL m_bLoadFromStart = FALSE;
    int m_nLoadedCount = 0;
    int m_nLoadCursor = 0;
    CDiagramContent* m_pContent = nullptr;
    CBoundView2* m_pBoundView = nullptr;
    CZoomDiagramView* m_pZoomView = nullptr;
    CFrameWnd* m_pServerFrame = nullptr;
    CView* m_pServerView = nullptr;
    BOOL m_bNewEmbedding = FALSE;
    // The second name of the named constructor (the hierarchy takes over its nodes from it).
    CString m_strSecondName;
    // The references of the entries this document opened in forms (the forms do not own them).
    std::vector<std::unique_ptr<StoreValueRef>> m_openedObjects;

    // ---- texts of the document (the catalogue's)
    // The fixed default item name of a store.
    static CString DefaultItemName();
    // TRUE when the store name names a layout file, not a store.
    static BOOL HasFileMarker(const CString& storeName);
    // The name of a diagram kind as the messages show it (any code outside 1-4: nested boxes).
    static CString KindName(int nKind);
    // TRUE for the kinds this version builds a model of (the others are shown as the tree).
    static BOOL IsKindBuilt(int nKind);
    // Removes a temporary item file; a failure to remove it is ignored.
    static void RemoveItemFile(const CString& path);

    // The kind the model is built for: the embedding's override, else the item's stored kind,
    // else the application's default (5 on an item that bars nested boxes gives 3; 0 gives 1
    // and the default becomes 1 as well). Sets m_nKind.
    int ResolveKind();
    // TRUE when this document's opening made the connection in g_session (it deletes it).
    BOOL OwnsConnection() const { return m_bOwnsConnection; }

    // The library's end of a session, called when the document that owned the connection is
    // destroyed (tests count the calls).
    static void (*s_pfnShutdown)();

protected:
    // Builds the model of the kind on the bound item; NULL for a kind this version cannot build.
    // Throws when the model's constructor fails.
    virtual CDiagramContent* NewContentModel(int nKind);
    // The dictionary imports the store's item file while the store opens (tests make it fail).
    virtual BOOL ImportStoreItem(StoreDictionary& dict, const CString& path);

    // Connection for ImportFile's second store (tests put a failing one in its place).
    virtual CStoreConnection* OpenImportConnection(const CString& path);

    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnOpenCopy();
    afx_msg void OnCloseAfterFailure();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateKindCommand(CCmdUI* pCmdUI, int nKind);
    void UpdateLinksCommand(CCmdUI* pCmdUI, int nFilter);
    BOOL* LinkFilter(int nFilter);
    // The layout of the model and the frame's zoom into the item's dictionary object.
    void SaveLayoutAndZoom();
    // TRUE while the store may take this document's writes.
    BOOL StoreWritable();
    // The model's selected node and link (NULL without a model).
    CDiagramShape* SelectedNode() const;
    CDiagramShape* SelectedLink() const;
    // The store view invalidated (with erase), when it has a window.
    void InvalidateStoreView();
    // A refused or failed command's message.
    static void Refuse(const CString& text, UINT nHelpID);
    // Asks for a name no node or link of the model has: FALSE on Cancel.
    BOOL AskFreeNodeName(UINT nCaption, CString& name, UINT nTakenIcon);
    // The node's edit of the structure done: modified, scroll sizes, the node in view.
    void AfterStructureEdit(CDiagramShape* pNode);
    void InitCommon();
    void Register();
    // The application forgets the document (also when its construction fails).
    void Unregister();
    void DeleteContentModel();
    // TRUE when another registered store document is bound to the same item.
    BOOL IsItemSharedWithOtherDoc() const;
    // The failure path of OpenStore: the connection made by it deleted, the item reset.
    void AbandonConnection();

    BOOL m_bOwnsConnection = FALSE;
};

// Runs a page that writes into the dictionary while it runs: inside one read-write transaction
// of that name, which only IDOK commits, so Cancel (or a failure) leaves the dictionary as it
// was. A store failure is told in a box and answers IDCANCEL.
INT_PTR RunDictionaryPage(const CString& strTransaction, const std::function<INT_PTR()>& runPage);

// The bound view of the list server. It switches between the sheet and the list as the
// ordinary entries pane does: a source whose rows only the list can show, and a sheet that
// cannot be made, turn it to the list.
class CBoundView2 : public CBoundView {
    DECLARE_DYNCREATE(CBoundView2)
public:
    CBoundView2() = default;
};

class CInPlaceFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CInPlaceFrame)
public:
    CInPlaceFrame() = default;
};

// The frame and views that the document templates name together with the document.
#include <documents/SplitChildFrame.h>
#include <documents/StoreView.h>
#include <documents/ZoomDiagramView.h>
