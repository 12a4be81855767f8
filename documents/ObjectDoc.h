// The object document: one stored object or collection of stored objects whose entries its
// entry view lists through an entries presenter, in an entry child frame of its own.
#pragma once

#include <platform/framework.h>

class CEntryView;
class CEntryListBase;
class CStoreConnection;
class StoreValueRef;

class CObjectDoc : public CDocument {
    DECLARE_DYNCREATE(CObjectDoc)
public:
    // The empty document of dynamic creation.
    CObjectDoc();
    // From a presenter's open target: the document owns the object when nOwned is set and gives
    // it back when it closes.
    CObjectDoc(StoreValueRef* pObject, int nOwned, StoreValueRef* pContext, const CString& strType,
               const CString& strName, const CString* pDisplayName);
    // By a stored name: the object (or pair of objects) it names, or the collection its query
    // gives. Throws a CStoreErrorException with the reason when the name opens nothing.
    explicit CObjectDoc(const CString& strOpenName);
    ~CObjectDoc() override;

    // ---- derived values
    // The narrowed collection while the stored definition is in use, else the base.
    StoreValueRef* GetShownObject() const { return m_bUseDefinition ? m_pObject : m_pBaseObject; }
    // The presenter never owns the document's object.
    BOOL IsShownObjectOwned() const { return FALSE; }
    CString GetFilterText() const { return m_bUseFilter ? m_strFilter : CString(); }
    // 0 for the list (the sheet is not built yet, so a negative mode, the application setting,
    // gives the list as well); the setting name goes out when the mode is set.
    int GetSheetMode(CString& strSetting) const;
    CString BuildTitle() const;
    // Narrows the base by the stored definition (m_strDefinition) into m_pObject; without a
    // condition, or when it fails (the reason in a box) or its values are not given, the base.
    void ApplyDefinition();
    // A definition name the dictionary does not know yet.
    CString MakeUniqueDefinitionName();
    void SetEntryView(CEntryView* pView) { m_pEntryView = pView; }
    CEntryView* GetEntryView() const { return m_pEntryView; }
    const CString& GetOpenName() const { return m_strOpenName; }

    // ---- broadcasts handed on to the presenter
    // Each does nothing (answers FALSE) without a view or while the view has no presenter.
    void NotifyFontsChanged();
    void NotifySchemaChanged(const CString* pName);
    // The rows are rebuilt when the name is empty or the document's type, the view shows the
    // sheet, or the dictionary pairs the name with the type (either way round).
    void NotifyIconChanged(const CString& strName);
    void NotifySheetSettingStored(const CString& strName);
    void NotifySheetSettingSaved(const CString& strName);
    void NotifySheetSettingListChanged(const CString& strName);
    BOOL UsesSheetSetting(const CString& strName);

    // ---- the framework's document operations
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    // Nothing is ever pending: the document writes its definition texts when they change.
    BOOL SaveModified() override;
    BOOL DoFileSave() override;
    void OnCloseDocument() override;

    // ---- fields, in order
    CEntryView* m_pEntryView = nullptr;
    CStoreConnection* m_pConnection = nullptr;
    StoreValueRef* m_pBaseObject = nullptr;
    int m_bBaseOwned = 0;
    CString m_strFilter;
    CString m_strDisplayName;
    CStringList m_lstMembers{10};
    int m_bUseDefinition = 0;
    int m_bUseFilter = 0;
    int m_nSheetMode = -1;
    int m_bKeepDefinition = 0;
    CString m_strSheetSetting;
    CString m_strOpenName;
    CString m_strPrevDefinition;
    StoreValueRef* m_pObject = nullptr;
    StoreValueRef* m_pContext = nullptr;
    CString m_strType;
    CString m_strObjectName;
    CString m_strDefinition;
    CString m_strDefinitionText;
    int m_bObjectOwned = 0;
    HGLOBAL m_hSheetState = nullptr;

    // The kind handed to the engine with a definition name.
    static const char16_t* const kDefinitionKind;

protected:
    // The base is the document's own copy of a reference it was lent (deleted, never given back
    // to the connection, which would release a query collection the lender still uses).
    BOOL m_bBaseCopied = FALSE;
    // m_strDefinition is a stored definition the document made with its conditions page (removed
    // with the document unless it keeps its definition), not a working copy.
    BOOL m_bPageDefinition = FALSE;
    // The working copy's condition was written as text.
    BOOL m_bTextCondition = FALSE;
    // The context object a by-name document looked up itself (deleted with the document).
    StoreValueRef* m_pContextCopy = nullptr;
    // Gives the base object back (once) when the document owns it.
    void ReleaseObjects();
    // Gives the narrowed object back (the presenter lets go of it first) and shows the base.
    void ReleaseNarrowed();
    // Title and view after a change of what is shown.
    void ShowAgain(BOOL bReapply);
    // Stores the shown collection under strName in one transaction (bReplace: the name exists
    // and is emptied first); FALSE when the store refused (the reason in a box).
    BOOL StoreUnderName(const CString& strName, BOOL bReplace);
    afx_msg void OnUpdateSwitchPresenter(CCmdUI* pCmdUI);
    afx_msg void OnSwitchPresenter();
    afx_msg void OnPickMembers();
    afx_msg void OnUpdateNever(CCmdUI* pCmdUI);
    afx_msg void OnFileOpenNothing() {}
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI);
    afx_msg void OnSave();
    afx_msg void OnSaveAs();
    afx_msg void OnUpdateUseDefinition(CCmdUI* pCmdUI);
    afx_msg void OnUseDefinition();
    afx_msg void OnUpdateUseFilter(CCmdUI* pCmdUI);
    afx_msg void OnUseFilter();
    afx_msg void OnUpdateStoreShown(CCmdUI* pCmdUI);
    afx_msg void OnStoreShown();
    afx_msg void OnUpdateInspectBase(CCmdUI* pCmdUI);
    afx_msg void OnInspectBase();
    afx_msg void OnUpdateHasDefinition(CCmdUI* pCmdUI);
    afx_msg void OnShowDefinitionText();
    afx_msg void OnEditConditionText();
    afx_msg void OnEditStoredDefinition();
    afx_msg void OnUpdateReapply(CCmdUI* pCmdUI);
    afx_msg void OnReapply();
    DECLARE_MESSAGE_MAP()
};

class CEntryChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CEntryChildFrame)
public:
    CEntryChildFrame() = default;
    enum {
        kMinTrack = 200
    };

    CObjectDoc* GetObjectDoc();
    // TRUE when the document was opened by that name.
    BOOL ShowsObjectNamed(const CString& strName);
    CString GetDocumentName();
    // The broadcasts, handed to the document (nothing, FALSE, without one).
    void ApplyDisplaySettings();
    void OnSchemaChanged(const CString* pName);
    void OnIconChanged(const CString& strName);
    void OnSheetSettingStored(const CString& strName);
    void OnSheetSettingSaved(const CString& strName);
    void OnSheetSettingListChanged(const CString& strName);
    BOOL UsesSheetSetting(const CString& strName);

    // The frame's bar of the document's and the view's commands.
    CToolBar m_wndToolBar;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class CEntryView : public CView {
    DECLARE_DYNCREATE(CEntryView)
public:
    enum {
        kPresenterId = 104
    };
    CEntryView() = default;
    ~CEntryView() override;

    CObjectDoc* GetDocument() const { return dynamic_cast<CObjectDoc*>(m_pDocument); }
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Opens the document's shown object in the presenter again.
    void Reload();
    // Replaces the presenter by the other kind (the sheet's workbook stays with the document).
    void SwitchPresenter();
    void GetPresenterRect(CRect& rcOut);
    CEntryListBase* GetPresenter() const { return m_pPresenter; }
    BOOL IsSheetModified() const { return FALSE; }

    // ---- fields, in order
    CEntryListBase* m_pPresenter = nullptr; // owned
    int m_bSheet = 0;
    int m_bFirstLoad = 1;
    CString m_strSheetSetting;

protected:
    // Makes the presenter of the kind m_bSheet names; a sheet that cannot be made gives the
    // list, loaded, and an error box (FALSE: the caller's loading is done).
    BOOL CreatePresenter();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // The list's count has grown or ended: the document's title counts anew.
    afx_msg void OnCountChanged();
    afx_msg void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    afx_msg void OnObjectDiagram();
    afx_msg void OnInspect();
    afx_msg void OnEditDefinition();
    DECLARE_MESSAGE_MAP()
};
