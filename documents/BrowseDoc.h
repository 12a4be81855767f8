// The browser: the browse document (the connection it works on, the switch for unnamed blocks,
// and the commands that move data between the panes) and its frame, three side-by-side panes
// (ranges, statistics, objects) whose proportions survive resizes.
#pragma once

#include <platform/framework.h>

#include <documents/SplitChildFrame.h>

class CStoreConnection;
class CRangeView;
class CStatsView;
class CObjectListView;
class StoreRangeRecord;
class StoreValueRef;

class CBrowseDoc : public CDocument {
    DECLARE_DYNCREATE(CBrowseDoc)
public:
    CBrowseDoc();
    explicit CBrowseDoc(CStoreConnection* pConnection);
    ~CBrowseDoc() override;

    CStoreConnection* m_pConnection = nullptr; // the connection the browser works on
    // Whether the statistics count, and the object list shows, the unnamed blocks between the
    // objects; from the application's browse setting, toggled by a command.
    BOOL m_bShowUnnamed = TRUE;

    // The first view of the document of each kind, or NULL.
    CRangeView* GetRangeView() const;
    CStatsView* GetStatsView() const;
    CObjectListView* GetObjectListView() const;

    void ApplyDisplaySettings();
    void OnSchemaChanged(const CString* pName);
    void OnIconChanged(const CString& strName);
    // Selects the object's range at its full extent, updates the statistics and lists the
    // objects with this one selected.
    void ShowObject(const StoreValueRef* pObject);

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    // The application's Open Selection and Save Selection: the stored range selection is
    // restored, or the current one stored (the selection lives in the store's dictionary).
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;

    // Commands (also called by the tests).
    void OnUpdateStatistics();
    void OnUpdateAll();
    void OnShowUnnamed();
    void OnRangeDetails();
    void OnResetValues();
    void OnSelectAllRanges();
    BOOL RestoreStoredRanges();
    BOOL StoreRanges();
    void OnLocateObject();

protected:
    void OnRestoreRanges() { RestoreStoredRanges(); }
    void OnStoreRanges() { StoreRanges(); }
    afx_msg void OnUpdateUpdateStatistics(CCmdUI* pCmdUI);
    afx_msg void OnUpdateUpdateAll(CCmdUI* pCmdUI);
    afx_msg void OnUpdateShowUnnamed(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHasRanges(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStatsCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void Init();
};

class CBrowseFrame : public CMDIChildWnd, public CPaneRatioOwner {
    DECLARE_DYNCREATE(CBrowseFrame)
public:
    CBrowseFrame();
    ~CBrowseFrame() override;

    BOOL m_bPanesCreated = FALSE;
    CPaneSplitterWnd m_wndSplitter; // one row, three columns
    double m_dRatio[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};

    // Broadcast ends: each goes to the frame's active document (nothing without one).
    void ApplyDisplaySettings();
    void OnSchemaChanged(const CString* pName);
    void OnIconChanged(const CString& strName);
    void ShowObject(const StoreValueRef* pObject);

    // Attaches the splitter to this frame (owner mode 2) and applies the ratios; the range
    // view's first update calls it.
    void AttachSplitter();
    void ApplyPaneRatios();
    void StorePaneRatios() override;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

protected:
    CBrowseDoc* GetBrowseDoc();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
