// The application object: the user's settings and the connection library's configuration kept
// in the profile, the screen fonts of every view, the recent list of the File menu and the
// broadcast of changed display settings.
#pragma once

#include <platform/framework.h>

#include <app/DocumentRegistry.h>
#include <app/PropertiesSheet.h>
#include <app/RecentList.h>
#include <app/SheetHostServices.h>
#include <app/Startup.h>
#include <controls/ControlServices.h>
#include <documents/DocumentServices.h>
#include <forms/StoredFormServices.h>

#include <memory>

// The open windows that hear of changed fonts and display options, in the order they are told.
// The documents and frames that hold them implement it; the application only keeps the order.
class CDisplaySettingsTargets {
public:
    virtual ~CDisplaySettingsTargets() = default;
    // TRUE while a current store document exists; without one nothing is told.
    virtual BOOL HasCurrentStoreDoc() = 0;
    // The current store document, then every further one.
    virtual void ApplyToStoreDocs() = 0;
    // Every registered form frame.
    virtual void ApplyToFormFrames() = 0;
    // Every entry child frame.
    virtual void ApplyToEntryFrames() = 0;
    // The browse frame, when it is open.
    virtual void ApplyToBrowseFrame() = 0;
    // The active document of every object-diagram frame, then of every read-only one.
    virtual void NotifyDiagramDocs() = 0;
};

class CSplashDlg;
class CStoreDoc;
struct CStoreSessionSettings;
class CFormChildFrame;
class CEntryChildFrame;
class CBrowseFrame;
class CDiagramDoc;
class CReadOnlyDiagramDoc;
class CBrowseDoc;
class CBrowseFrame;
class CEntryChildFrame;
class CFormChildFrame;
class CEntryListBase;
class StoreValueRef;

// The platform the program runs on: the full desktop interface (NT), the compact one (95),
// or neither (this platform: the profile is an INI file).
extern BOOL g_bWinNT;
extern BOOL g_bWin95;

// The application object implements every face that the lower folders see it through.
class CStoreApp : public CWinApp,
                  public CDocumentRegistry,
                  public CAppServices,
                  public CFormServices,
                  public CDiagramServices,
                  public CDocumentServices,
                  public CControlServices {
    DECLARE_DYNAMIC(CStoreApp)
public:
    CStoreApp();
    ~CStoreApp() override;

    CStoreApp(const CStoreApp&) = delete;
    CStoreApp& operator=(const CStoreApp&) = delete;

    // ---- start-up and shut-down
    enum {
        kTemplateCount = 7
    };
    BOOL m_bNewShell = FALSE;
    CDocTemplate* m_pTemplates[kTemplateCount] = {};
    COleTemplateServer m_listServer;
    COleTemplateServer m_diagramServer;
    CSplashDlg* m_pSplash = nullptr;
    BOOL m_bEmbedded = FALSE;
    BOOL m_bOpenedByTemplate = FALSE;
    BOOL m_bListServerMode = FALSE;
    BOOL m_bDiagramServerMode = FALSE;
    int m_nPagesAcross = 1;
    int m_nPagesDown = 1;
    BOOL m_bPageGridSet = FALSE;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The store's name or path in a command line: empty for blanks only and for the embedding
    // and automation switches; one pair of surrounding double quotes is removed.
    static CString StoreNameFromCommandLine(LPCTSTR lpszCmdLine);
    // Opens the store with the given name or path.
    virtual void OpenStoreByName(LPCTSTR lpszName);
    // TRUE when a current store document exists and may be changed.
    BOOL CanModifyStore() override;
    // The splash starts closing (the main frame calls it after painting its logo).
    void CloseSplash();
    afx_msg void OnAppAbout();
    // The zoom rules of the main frame.
    int ZoomFromText(const CString& strText);
    int GetCurrentZoom();
    // The engine's start-up calls (tests put a recording table in their place).
    CStoreEngineStartup* m_pEngine = &DefaultEngineStartup();
    // Reads the settings, makes the fonts and the recent list of the File menu.
    BOOL InitSettingsAndFonts();
    BOOL m_bSettingsLoaded = FALSE;

    // ---- profile settings
    void LoadAppSettings();
    void SaveAppSettings();
    // Writes the recent store names of the open dialog (count, then the entries in order).
    void SaveRecentNames();
    // Creates the recent list of the File menu with nMaxMRU entries and reads it; then reads
    // the print-preview page count.
    void LoadStdProfileSettings(UINT nMaxMRU);

    // Names with the store marker are kept as given (never made full paths); a name with the
    // qualifier marker at index 2 or later carries a qualifier.
    static BOOL HasStoreMarker(LPCTSTR lpszName);
    static BOOL HasQualifierMarker(LPCTSTR lpszName);

    CStringList m_sessionStrings; // handed to each new connection
    // Sets pList to the connection strings and answers their count.
    int GetSessionStringList(CStringList*& pList) override
    {
        pList = &m_sessionStrings;
        return static_cast<int>(m_sessionStrings.GetCount());
    }
    CStringList m_recentNames; // recent store names of the open dialog
    CString m_strFontFace;     // face of the user list font; empty: the default fonts
    int m_nFontCharSet = 0;
    int m_nFontPitchAndFamily = 0;
    int m_nOpenMode = 0;
    int m_nDefaultKind = 1;
    BOOL m_bShowPicturesAtStart = 1;
    BOOL m_bShowPictures = 1;
    BOOL m_bTuneConnection = 0;
    BOOL m_bLoadNamesIncrementally = 0;
    int m_nTuneValue2 = 1024;
    int m_nTuneValue1 = 1;
    int m_nSessionOption = 0;
    BOOL m_bCloseFormsWithDiagram = 0;
    BOOL m_bLayoutFlag = 1;
    int m_nSessionMode = 1;
    int m_nLayoutGap = 100;
    int m_nLayoutSpacing = 18;
    int m_nDefaultZoom = 100;
    BOOL m_bUseSheetControl = 0;
    CString m_strStorePath;
    int m_objectLabelFlags[3] = {1, 1, 0};
    int m_statsFlags[5] = {0, 0, 0, 0, 1};
    int m_sheetOptions[8] = {80, 30, 1, 1, 1, 1, 0, 1};
    CString m_strSheetFontFace; // the sheet font (empty: the list font)
    int m_nSheetFontSize = 0;   // in points
    // What the sheet presenter asks of the application.
    CAppSheetServices m_sheetServices{*this};
    // The presenter of the entry frame's view, or null.
    static CEntryListBase* EntryPresenterOf(CEntryChildFrame* pFrame);
    int m_nPreviewPages = 0;

    // ---- fonts
    enum {
        kFontCount = 11
    };
    CFont m_fonts[kFontCount];
    CFont& m_fontTip = m_fonts[0];
    CFont& m_fontDump = m_fonts[2];

    int m_nListFontHeight = 12;  // height the user list font ended up with
    int m_nSmallFontHeight = 10; // height the user small font ended up with
    CString m_strAppliedFontFace;
    int m_nFontMargin = 0; // list font height / 20
    CString m_strDefaultFace;

    void CreateAppFonts();
    BOOL CreateUserFonts(LPCTSTR lpszFace, int nCharSet, int nPitchAndFamily);
    void SetUserFont(LPCTSTR lpszFace, int nCharSet, int nPitchAndFamily);
    CFont* GetListFont() override;
    CFont* GetSmallFont() override;
    CFont* GetAppFont(int nIndex) override;
    // The grid control's font: size and face; FALSE when the control keeps its own.
    BOOL GetFontFace(int& nSize, CString& strFace) override;
    // The layout units of a size in screen pixels (the hosted controls' conversion).
    void UnitsFromPixels(CSize& sizeUnits, const CSize& sizePixels) override;

    // ---- display settings
    void BroadcastDisplaySettings();
    // NULL: the open windows of the registries (ApplicationDisplayTargets); tests put theirs.
    CDisplaySettingsTargets* m_pDisplayTargets = nullptr;
    CDisplaySettingsTargets& ApplicationDisplayTargets();

    // ---- open documents and frames: the registries and the open operations
    // (bodies in app/Registries.cpp, app/OpenObjects.cpp, app/OpenDocuments.cpp,
    // app/AppCommands.cpp, app/ObjectLinks.cpp)
    //
    // The registries themselves (m_pCurrentStoreDoc, m_storeDocs ... m_bClosingAll) are the
    // fields of CDocumentRegistry (app/DocumentRegistry.h).
    // Numbers of the generated names of new diagram and read-only diagram documents.
    int m_nDiagramNameCounter = 0;
    int m_nReadOnlyDiagramNameCounter = 0;
    // The next number for a generated diagram name (bReadOnly: the read-only counter).
    int NextDiagramNumber(BOOL bReadOnly = FALSE) override;

    // Lookup and registration.
    CStoreDoc* FindStoreDoc(const CString& strName);
    BOOL StoreDocHasItem(const CString& strDocName, const CString& strItemName);
    void AddStoreDoc(CStoreDoc* pDoc) override;
    BOOL IsObjectFormOpen(StoreValueRef* pObject, const CString& strClass, const CString& strName);
    BOOL HasNoFormFor(StoreValueRef* pObject) override;
    // Activates the first form that shows the object (by the object alone when strText is
    // empty, else by object, name and text); TRUE when one was found.
    BOOL ActivateOpenForm(StoreValueRef* pObject, const CString& strName, const CString& strText) override;
    // pFrame: the inspector's window (a CInspectorFrame).
    void AddInspector(CWnd* pFrame) override;
    void RemoveInspector(CWnd* pFrame) override;
    // The parent frame of the document's first view, or null.
    static CFrameWnd* GetDocFrame(CDocument* pDoc);
    // TRUE when a further store document (not the primary) is bound to the item name.
    BOOL IsStoreItemOpen(const CString& strItemName);
    BOOL HasBrowser();
    // TRUE when the open operations may run: a primary exists, it does not load (else the
    // loading box) and a connection exists (else the no-connection box).
    BOOL CanOpenObjects();

    // The registry and the session as the store documents see them (CDocumentServices).
    void ForgetStoreDoc(CStoreDoc* pDoc) override;
    CStoreDoc* GetCurrentStoreDoc() override { return m_pCurrentStoreDoc; }
    BOOL AnyStoreDoc(const std::function<BOOL(const CStoreDoc*)>& test) override;
    BOOL HasFormNamed(const CString& strName) override;
    int GetDefaultKind() override { return m_nDefaultKind; }
    void SetDefaultKind(int nKind) override { m_nDefaultKind = nKind; }
    int GetDefaultZoom() override { return m_nDefaultZoom; }
    BOOL IsOpenedByTemplate() override { return m_bOpenedByTemplate; }
    BOOL IsListServerMode() override { return m_bListServerMode; }
    BOOL GetUseSheet() override { return m_bUseSheetControl; }
    CWnd* CreateSheetSettingBar(CWnd* pView, CEntryListBase* pSheet) override;
    void SetUseSheet(BOOL bSheet) override { m_bUseSheetControl = bSheet ? 1 : 0; }
    BOOL IsDiagramServerMode() override { return m_bDiagramServerMode; }
    void EndTemplateOpen() override;
    // The session settings a store document opens its connection with.
    CStoreSessionSettings GetSessionSettings() const;
    // The store documents as the diagram kinds see them (CDiagramServices).
    CDiagramContent* FindStoreContent(const CString& strName) override;
    CString GetSecondName(CDocument* pDoc) override;
    void ClearSecondName(CDocument* pDoc) override;
    // The object diagrams' settings and dialogs (CDiagramServices).
    int GetLayoutGap() override { return m_nLayoutGap < 10 ? 100 : m_nLayoutGap; }
    int GetLayoutSpacing() override { return m_nLayoutSpacing < 5 ? 18 : m_nLayoutSpacing; }
    int GetDiagramDefaultZoom() override { return m_nDefaultZoom < 5 ? 100 : m_nDefaultZoom; }
    BOOL GetCloseFormsWithDiagram() override { return m_bCloseFormsWithDiagram != 0; }
    BOOL EditDiagramSettings(int& nGap, int& nSpacing) override;
    void ForgetDiagramDoc(CDocument* pDoc, BOOL bReadOnly) override;

    // Opening. strName is the item whose dictionary describes the object (empty: the default
    // item); the same object under another item is a second form. The context frame is the
    // form frame (a CFormChildFrame) the object was reached from, or null. A form that opens
    // keeps the object reference it was handed.
    void OpenObject(CString strName, StoreValueRef* pObject, CString& strClass, CWnd* pContextFrame,
                    StoreValueRef* pContextObject, CString strEntry) override;
    void ShowObjectForm(CString strName, StoreValueRef* pObject, CWnd* pContextFrame, StoreValueRef* pContextObject,
                        CString strEntry) override;
    // Creates, registers and announces the form frame; the registered frame or null.
    CFormChildFrame* OpenObjectForm(const CString& strName, const CString& strClass, const CString& strType,
                                    StoreValueRef* pObject, CWnd* pContextFrame, StoreValueRef* pContextObject,
                                    const CString& strEntry);
    void RecordFormRelation(CWnd* pContextFrame, StoreValueRef* pObject, const CString& strType,
                            StoreValueRef* pContextObject, const CString& strEntry);
    void ShowFormFrame(StoreValueRef* pObject, CFrameWnd* pFrame);
    void CloseFormFrame(CFrameWnd* pFrame);
    void CloseFormsOf(StoreValueRef* pObject) override;
    CDiagramDoc* NewObjectDiagram(StoreValueRef* pRoot, const CString& strRootName, CWnd* pContextFrame);
    CDiagramDoc* NewReadOnlyDiagram(StoreValueRef* pRoot, const CString& strClass, int nValue = 0);
    // OpenObjectDiagram and OpenInspector take the reference over.
    void OpenObjectDiagram(StoreValueRef* pObject, CString& strClass) override;
    void OpenObjectDoc(StoreValueRef* pObject, int nOwned, StoreValueRef* pContext, const CString& strType,
                       const CString& strName, const CString* pDisplayName = nullptr) override;
    void OpenInspector(StoreValueRef* pObject) override;
    void OpenBrowser();
    void BrowseObject(const CString& strName) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    void AddToRecentFileList(LPCTSTR lpszPathName) override;
    CStoreDoc* OpenStoreDoc(const CString& strFirst, const CString& strItemName) override;
    // The close-store command: asks, and on Yes closes the primary's frame.
    void CloseCurrentStoreDoc();

    // Closing.
    BOOL CanCloseStoreDoc(CStoreDoc* pDoc) override;
    BOOL CanCloseDiagramDoc(CDocument* pDoc) override;
    BOOL CanCloseBrowseDoc(CDocument* pDoc) override;
    virtual BOOL SaveAllModified();
    void OnStoreDocClosing(CStoreDoc* pDoc) override;
    void RemoveDiagramDoc(CDiagramDoc* pDoc);
    void RemoveReadOnlyDiagramDoc(CReadOnlyDiagramDoc* pDoc);
    void RemoveBrowseDoc(CDocument* pDoc) override;
    int GetBrowseSetting(int nIndex) override;
    void RemoveEntryFrame(CEntryChildFrame* pFrame);
    void RemoveObjectDoc(CEntryChildFrame* pFrame) { RemoveEntryFrame(pFrame); }
    void ForgetEntryFrame(CFrameWnd* pFrame) override;
    // The object document's dialogs: the name to store a collection under, the condition editor
    // and the stored-text viewer; the store lists read again after a store.
    BOOL AskObjectName(CString& strName) override;
    BOOL EditConditionText(const CString& strName, const CString& strSecond, CString& strText) override;
    BOOL EditAttributes(const CString& strName, const StoreDefinitionRecord* pDef, std::map<CString, CString*>& texts,
                        std::map<CString, CStringList*>& lists, std::map<CString, double*>& numbers,
                        StoreValueRef* pBase, StoreValueRef* pContext) override;
    void ShowStoredText(const CString& strHeading, const CString& strText) override;
    void RefreshStoreLists() override { RefreshAllStoreDocs(); }
    // pFrame: the form frame (called by the form's destructor with its parent frame).
    void RemoveObjectForm(CWnd* pFrame) override;
    // Tells every object diagram that pFrame now shows the object (null: no form shows it).
    void AnnounceFormToDiagrams(StoreValueRef* pObject, CFormChildFrame* pFrame);
    // The application's part of closing the main frame: TRUE when the main frame may close.
    BOOL OnMainFrameClose();
    void PrepareWindowArrange();
    void CloseFrame(CFrameWnd* pFrame);

    // Commands of the open operations.
    afx_msg void OnOpenStoreItem();
    afx_msg void OnShowStoreDoc();
    afx_msg void OnNewObjectDiagram();
    afx_msg void OnBrowserOpen();
    afx_msg void OnBrowserSave();
    afx_msg void OnCloseStore();
    afx_msg void OnSaveAll();
    afx_msg void OnStopLoading();
    afx_msg void OnOpenObjectByName();
    // Asks for a stored name and opens its object document (the command's body).
    void OpenObjectByName() { OnOpenObjectByName(); }
    afx_msg void OnDefinitionProperties();
    // The definition properties sheet of the name (the second name, when given, names the
    // window): on OK the current store document is marked changed, then the definition change
    // or the icon change is broadcast (app/PropertiesSheet.cpp).
    BOOL ShowDefinitionProperties(const CString& strName, const CString* pSecondName) override;
    // The store document's node dialogs (CDocumentServices): the pages of the definition
    // editors, the show-pictures option and the broadcasts after the sheets.
    std::unique_ptr<CDefinitionPropertyPages> MakeDefinitionPages(const CString& strName,
                                                                  const CString* pSecondName) override;
    void SetShowPictures(BOOL bShow) override { m_bShowPictures = bShow ? TRUE : FALSE; }
    void BroadcastNameSchemaChanged(const CString& strName) override { OnSchemaChanged(&strName, nullptr, TRUE); }
    void BroadcastIconChanged(const CString& strName) override { OnIconChanged(strName, TRUE); }
    // Makes the definition and icon pages; empty while the definition editors are not there
    // (the command is then disabled).
    DefinitionPagesMaker m_makeDefinitionPages;
    // Makes the pages of the definition editors from now on (the application's constructor does).
    void UseDefinitionEditors();
    afx_msg void OnUpdateWritableStore(CCmdUI* pCmdUI);
    afx_msg void OnUpdateUnlessTemplateOpened(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHasStoreDoc(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStopLoading(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDefinitionProperties(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHasBrowser(CCmdUI* pCmdUI);
    // The Store menu's browser commands: Browse Areas opens (or shows) the browser, Go to
    // Address locates an object by its address and shows it in the browser, Statistics shows
    // the browser with its statistics counted.
    afx_msg void OnStoreBrowse();
    afx_msg void OnGoToAddress();
    afx_msg void OnStoreStatistics();
    afx_msg void OnUpdateCanBrowse(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStoreStatistics(CCmdUI* pCmdUI);
    // Deleting stored items, definitions and objects by name, each after a question.
    afx_msg void OnDeleteStoredName();
    afx_msg void OnDeleteDefinition();
    afx_msg void OnDeleteObjectByName();
    // TRUE when an entry list shows the named object, or a window may hold it: any form,
    // object diagram or inspector.
    BOOL IsObjectShown(const CString& strName);
    // The Options command: the options sheet, then what changed is applied.
    afx_msg void OnOptions();
    // The Open command: the store-path open dialog, then OpenStoreByName with its choice.
    afx_msg void OnOpenStore();
    // The New Store command: a file chosen in the save dialog (an existing one only after a
    // question), a new empty store made there, then opened as the primary store document.
    afx_msg void OnNewStore();
    // The file dialog of New Store; FALSE when the user cancelled.
    virtual BOOL AskNewStorePath(CString& strPath);
    // Store > Check Whole Store: the engine's full check with its progress and Cancel, then its
    // result in a message (app/StoreCheck.cpp).
    afx_msg void OnCheckWholeStore();
    afx_msg void OnUpdateCheckWholeStore(CCmdUI* pCmdUI);
    // The store document reads the dialog's option while it opens the store (0 otherwise).
    int m_nOpenOption = 0;
    CStringList& GetRecentNames() { return m_recentNames; }
    int GetOpenMode() const { return m_nOpenMode; }
    // The recent stores of the File menu.
    afx_msg BOOL OnOpenRecentStore(UINT nID);
    afx_msg void OnUpdateRecentStoreMenu(CCmdUI* pCmdUI);

    // Application services: context menus, tests on names, the kind questions.
    CString m_strMenuName;       // the defined name the last context menu was shown for
    CString m_strMenuSecondName; // the second name of the last object menu
    // (m_bInDefinitionRefresh is kept with the change broadcasts)
    void SetInDefinitionRefresh(BOOL bValue) { m_bInDefinitionRefresh = bValue; }
    void TrackObjectMenu(const CString& strName, BOOL bExtra, BOOL bAlternative, const CString* pSecondName = nullptr,
                         const CPoint* pPoint = nullptr) override;
    void TrackFormMenu(const CString& strName) override;
    BOOL IsObjectTypeName(const CString& strText) override;
    // TRUE when the type name, made upper case and cut before its first '[', ' ' or ';', is one
    // of the data formats the program shows with a picture of its own (a counted type such as
    // "PNG[4]" is its format).
    static BOOL IsKnownExtension(const CString& strText);
    // The hosted controls are built into the program: there is nothing to load or register, so
    // this succeeds at once (the entry views call it once before they create the sheet again).
    static BOOL RegisterControlFiles() { return TRUE; }
    void GetPrintPageGrid(CSize* pSize) override;
    int ChooseKindForLargeStore(const CString& strKindName, int nKind, int* pAsked) override;
    BOOL ConfirmKindForLargeStore(const CString& strKindName, int nKind) override;
    BOOL AskSaveItemName(CString& strName, BOOL* pListed) override;
    int GetSessionMode() override { return m_nSessionMode; }
    void BroadcastSchemaChanged() override { OnSchemaChanged(nullptr, nullptr, TRUE); }
    // The entry-type dialog for the name; after OK every document and diagram hears of the
    // change. TRUE when it ended with OK.
    BOOL EditEntryTypes(const CString& strName) override;
    // The small dialogs and the status bar as the store document's commands use them.
    BOOL ChooseFromList(CStringList* pItems, CString& strChosen) override;
    BOOL AskName(const CString& strCaption, UINT nHelpID, CString& strName) override;
    BOOL AskPickName(CString& strName) override;
    BOOL AskNameRef(const CString& strElement, CString& strName, CString& strClass) override;
    void ShowTextView(const CString& strName, const CString& strText) override;
    BOOL EditText(const CString& strName, const CString& strSecondName, CString& strText) override;
    INT_PTR RunItemPropertyPage(const CString& strDictionary, const CString& strDefinition, const CString& strItem,
                                int nValueDialogArg, BOOL bShowNamesButton) override;
    BOOL AskPageGrid() override;
    void EndPageGrid() override { m_bPageGridSet = FALSE; }
    void SetLoadStatus(const CString& strText) override;
    void StepLoadActivity() override;
    void StopLoadActivity() override;
    // File > Import: a layout file or another store chosen in the open dialog, imported by
    // the current store document.
    afx_msg void OnImportFile();
    afx_msg void OnUpdateImportFile(CCmdUI* pCmdUI);
    // The number of stored objects the kind questions count.
    int CountStoredObjects();

    // Object links, entry definitions and connection services.
    CString FormatObjectTitle(CString& strOut, StoreValueRef* pObject) override;
    CString FormatObjectTitle(StoreValueRef* pObject)
    {
        CString strOut;
        return FormatObjectTitle(strOut, pObject);
    }
    void EditEntryDefinition(CString& strName, StoreValueRef* pObject, CString& strClass) override;
    // Makes the member of the owner refer to the existing object (link written once; the
    // second time an information box says it exists).
    void LinkExistingObject(CString strOwner, CString& strMember, StoreValueRef* pObject);
    // A new object named strMember of class strClass, stored from the object: the store
    // document bound to strDocName adds its node next to the class's node (the primary in a
    // copy), and the member of the document's item is linked to the object.
    void CreateLinkedObject(CString strDocName, CString& strMember, const CString& strClass, StoreValueRef* pObject);
    // The same with a given link value, without a transaction.
    void CreateObjectLink(CString strDocName, CString& strMember, const CString& strClass,
                          const CString& strValue) override;
    // Command 157 of a form's value (CFormServices): the name dialog, then the link to an
    // existing object or a new linked object.
    BOOL StoreValueAsObject(const CString& strName, const CString& strInitialClass, StoreValueRef* pLocated) override;
    // The notice of a new reference a form's panel offers (CTwoPartNameDlg, modeless).
    CWnd* OfferTwoPartName(const CString& strClass, const CString& strEntry, const CString& strRelation,
                           CWnd* pNotify) override;
    // Writes the link value of the member of the owner; bRefresh: also refresh the owner's object.
    void StoreObjectLink(CString strOwner, CString& strMember, const CString& strValue, BOOL bRefresh) override;
    // A list change of the name: the connection and the dictionary are told, every store
    // document shows the object again.
    void UpdateObjectLists(CString& strName) override;
    // The end of the incremental load: the session's objects are swept and every store
    // document refreshed.
    void SweepSessionObjects() override;
    int QueryNodeState(const CString& strContentName, const CString& strNodeName) override;
    int ApplySessionTuning() override;
    int GetIncrementalLoadOption() override;
    void ReleaseHeldObject() override;

    // ---- change broadcasts and named pictures (bodies in app/Broadcasts.cpp and
    // app/NamedPictures.cpp)

    // The picture cached for a stored name: kind 1 the name's own stored picture, 2 the
    // picture of a name it is linked to, 3 the default picture (icon 165). Kind 0 marks a
    // record whose lookup is still running (a link back to the name finds no picture there).
    struct CPictureCacheEntry {
        HICON m_hIcon = nullptr;
        int m_nKind = 0;
    };
    enum {
        kPictureDefault = 165
    };
    // Stored name (exact, case-sensitive) -> CPictureCacheEntry*; the records are owned by
    // the map (freed when it is emptied or destroyed), the icons are never destroyed by it.
    class CPictureCacheMap : public CMapStringToPtr {
    public:
        CPictureCacheMap() = default;
        ~CPictureCacheMap() override;
        void FreeRecords();
    };
    CPictureCacheMap m_pictureCache;
    // TRUE only while the broadcast after a changed entry definition runs.
    BOOL m_bInDefinitionRefresh = FALSE;
    BOOL InDefinitionRefresh() const { return m_bInDefinitionRefresh; }
    BOOL GetShowPictures() const override { return m_bShowPictures != 0 ? TRUE : FALSE; }
    BOOL IsKnownDataFormat(const CString& strTypeName) const override { return IsKnownExtension(strTypeName); }
    void GetObjectLabelFlags(int flags[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            flags[i] = m_objectLabelFlags[i];
    }

    // The icon of a stored name, never null. pContext names the item whose links are
    // followed (null or empty: the default item).
    HICON GetNamedPicture(const CString& strName, const CString* pContext = nullptr) override;
    // Drops the name's record and the linked (non-kind-1) records of the names below it.
    void ForgetPicture(const CString& strName);
    void ClearPictureCache() override;
    // The kind of the name's cached record; 0 when it has none.
    int GetCachedPictureKind(const CString& strName) const;

    // The broadcasts: each walks the registries in its fixed order (see app/Broadcasts.cpp).
    void OnSchemaChanged(const CString* pName, const CString* pDetail, BOOL bAll);
    void OnIconChanged(CString strName, BOOL bStoreDocs);
    void BroadcastSheetSettingStored(CString& strKey);
    void BroadcastSheetSettingSaved(CString& strKey);
    void BroadcastSheetSettingListChanged(CString& strKey);
    BOOL IsSheetSettingInUse(CString& strName);
    void RefreshAllListViews() override;
    void ReloadAllStoreDocs() override;
    void RefreshAllStoreDocs() override;
    void SyncAllObjectMembers();
    void MarkAllStoreDocsModified();
    // Adds the link (name, from, to) to the content model of every store document and
    // updates its views.
    void ApplyToAllDiagrams(const CString& strLink, const CString& strFrom, const CString& strTo);

    afx_msg void OnToggleShowPictures();
    afx_msg void OnUpdateShowPictures(CCmdUI* pCmdUI);
    afx_msg void OnRefreshAll();
    afx_msg void OnCloseObjectWindows();
    afx_msg void OnMarkModified();

    // One broadcast as a registered window receives it.
    enum BroadcastCode {
        kBroadcastSchemaChanged,
        kBroadcastIconChanged,
        kBroadcastSheetSettingStored,
        kBroadcastSheetSettingSaved,
        kBroadcastSheetSettingListChanged,
        kBroadcastSheetSettingInUse,
        kBroadcastRedrawStoreList,
        kBroadcastReloadStoreDoc,
        kBroadcastRefreshStoreList,
        kBroadcastSyncObjectMembers,
        kBroadcastMarkModified,
        kBroadcastApplyLink,
        kBroadcastCount
    };
    struct CBroadcast {
        BroadcastCode m_nCode = kBroadcastSchemaChanged;
        const CString* m_pName = nullptr;   // the changed name, setting key or link name
        const CString* m_pDetail = nullptr; // detail of a schema change; the link's from name
        const CString* m_pExtra = nullptr;  // the link's to name
        BOOL m_bAll = FALSE;                // schema change: diagrams too; icon: store documents too
    };
    // Which registries one broadcast reaches, and how.
    struct CBroadcastReach {
        BOOL m_bNeedsPrimary; // nothing at all without a primary store document
        BOOL m_bWaitCursor;
        BOOL m_bStoreDocs;
        BOOL m_bFormFrames;
        BOOL m_bEntryFrames;
        BOOL m_bBrowseFrame;
        BOOL m_bDiagrams; // schema changes: only when m_bAll
    };
    static const CBroadcastReach& GetBroadcastReach(BroadcastCode nCode);

protected:
    // Walks the registries for one broadcast; TRUE when a query was answered TRUE.
    BOOL Broadcast(const CBroadcast& b);
    // The ends of the broadcasts per registry; a query's answer is the return value.
    virtual BOOL ReachStoreDoc(CStoreDoc* pDoc, const CBroadcast& b);
    virtual BOOL ReachFormFrame(CFormChildFrame* pFrame, const CBroadcast& b);
    virtual BOOL ReachEntryFrame(CEntryChildFrame* pFrame, const CBroadcast& b);
    virtual void ReachBrowseFrame(CBrowseFrame* pFrame, const CBroadcast& b);
    // An object-diagram frame (bReadOnly FALSE) or a read-only one; its active document.
    virtual void ReachDiagramFrame(CFrameWnd* pFrame, BOOL bReadOnly, const CBroadcast& b);
    // The icon of a stored icon specification ("res:" and a resource id, or an icon file);
    // null when there is none.
    virtual HICON LoadPictureSpec(const CString& strSpec);
    // OnCloseObjectWindows: WM_CLOSE (synchronously) or DestroyWindow on one registered window.
    virtual void CloseRegisteredWindow(CWnd* pWnd, BOOL bSendClose);

public:
    // ---- recent list
    CAppRecentFileList* GetRecentFileList() { return m_pRecentFileList.get(); }
    std::unique_ptr<CAppRecentFileList> m_pRecentFileList;

protected:
    // The profile as the settings see it (tests record the order of reads and writes).
    virtual UINT ReadSettingInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    virtual CString ReadSettingString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault);
    virtual void WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    virtual void WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // The active code page (932 switches the default list fonts to the system font).
    virtual UINT GetActiveCodePage() const;
    // The height in pixels of the sample text drawn with the font on the screen.
    virtual int MeasureSampleHeight(CDC& dc, CFont& font);
    // Makes the font from the description (deleting what it held).
    virtual BOOL CreateAppFont(CFont& font, const LOGFONT& lf);

private:
    void ReadTextList(CStringList& list, LPCTSTR lpszSection, LPCTSTR lpszCountEntry, LPCTSTR lpszEntryFormat);
    void WriteTextList(const CStringList& list, LPCTSTR lpszSection, LPCTSTR lpszCountEntry, LPCTSTR lpszEntryFormat);
    void DeleteUserFonts();
    void RegisterTemplates();

protected:
    // Creates and shows the splash window.
    virtual void CreateSplash();

private:
    // The hosted controls whose class objects stay loaded for the whole run.
    static const LPCTSTR s_lockedControls[3];

    DECLARE_MESSAGE_MAP()
};

// The program's main routine: the framework's sequence inside the engine's guard. An
// exception that escapes is reported on the standard error stream and the exit code reached
// so far is returned.
int RunApplication(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// The application object; null while the running application is not a CStoreApp (a test's own).
inline CStoreApp* GetStoreApp()
{
    return dynamic_cast<CStoreApp*>(AfxGetApp());
}
