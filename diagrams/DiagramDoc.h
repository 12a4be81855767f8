// The object-diagram documents (the named one kept in the store, and the read-only one that grows
// by expansion), their view (zoom, mouse, printing) and their child frame (opens minimised and
// paints a miniature while iconic).
#pragma once

#include <platform/framework.h>

#include <diagrams/DiagramServices.h>
#include <diagrams/object/ObjectDiagramModel.h>

#include <functional>

class CDiagramView;
class CListNode;

class CDiagramDoc : public CDocument {
    DECLARE_DYNCREATE(CDiagramDoc)
public:
    // Dynamic creation: an empty model, an empty name, both flags clear.
    CDiagramDoc();
    // The start object (taken over) becomes the root under the class name; an empty name is
    // generated from the diagram counter.
    CDiagramDoc(const CString& strName, StoreValueRef* pStart, const CString& strStartClass, int nFormValue);
    ~CDiagramDoc() override;

    CDiagramModel* m_pModel = nullptr;
    BOOL m_bUntitled = FALSE;
    CString m_strName;
    BOOL m_bShown = FALSE;

    CSize GetExtent();
    CDiagramItem* HitTest(CPoint pt);
    void Select(CDiagramItem* pItem, CDC* pDC, CViewFonts* pFonts);
    void DeselectAll(CDC* pDC, CViewFonts* pFonts);
    void Draw(CDC* pDC, CViewFonts* pFonts, BOOL bMiniature);
    CView* GetFirstView() const;
    CDiagramView* GetDiagramView() const;
    void RelayoutViews();

    // Takes the object over; FALSE (the object deleted) when the model shows it already.
    BOOL AddStartObject(StoreValueRef* pObject, const CString& strClass, int nFormValue);
    // Takes both objects over.
    BOOL AddRelation(StoreValueRef* pParentObject, const CString& strParentName, StoreValueRef* pObject,
                     const CString& strName, int nFormValue, const CString& strLabel2, const CString& strLabel1);
    BOOL HasNodeFor(StoreValueRef* pObject, const CString& strName);
    void ExpandObject(StoreValueRef* pObject, const CString& strName);
    // Grows the node along the relationships of its class (once per node).
    void ExpandNode(CDiagramNode* pNode, const CString& strClass);
    // Takes the object over.
    void AddFromList(CListNode* pListNode, StoreValueRef* pObject, const CString& strClass);
    void AddFromListWindow(CWnd* pListWnd, StoreValueRef* pObject, const CString& strClass);
    void SetFormStateFor(StoreValueRef* pObject, int nFormValue);
    void RefreshAllNodes();
    void ReloadAllNodes();
    void OnFontsChanged();
    // The child frame marks the document shown once it was restored or maximised.
    void MarkShown() { m_bShown = TRUE; }
    BOOL IsReadOnly() const;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    void DeleteContents() override;
    BOOL SaveModified() override;
    void OnCloseDocument() override;
    void Serialize(CArchive& ar) override;

protected:
    // The name, title and counter rule of the constructors (bReadOnly: the read-only counter).
    void NameDocument(const CString& strName, BOOL bReadOnly);
    CDiagramNode* SelectedNode() const { return m_pModel ? m_pModel->GetSelectedNode() : nullptr; }
    // Gives work the diagram view's prepared context and fonts; FALSE (nothing run) while the
    // view has no window.
    BOOL WithViewContext(const std::function<void(CDC* pDC, CViewFonts* pFonts)>& work);
    // One relationship of the class followed from the node; FALSE when it added nothing.
    void FollowEntry(CDiagramNode* pNode, const CString& strClass, const CString& strId, const CString& strLabel,
                     const CString& strType, const CString& r1, const CString& r2, const CString& r3, BOOL bFlag);

    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnOpenObject();
    afx_msg void OnInspect();
    afx_msg void OnCloseForms();
    afx_msg void OnCloseAllForms();
    afx_msg void OnSettings();
    afx_msg virtual void OnNewOrExpand();
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNodeSelected(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFormOpen(CCmdUI* pCmdUI);
    afx_msg virtual void OnUpdateNewOrExpand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class CReadOnlyDiagramDoc : public CDiagramDoc {
    DECLARE_DYNCREATE(CReadOnlyDiagramDoc)
public:
    CReadOnlyDiagramDoc();
    CReadOnlyDiagramDoc(const CString& strName, StoreValueRef* pStart, const CString& strStartClass, int nFormValue);

protected:
    void OnNewOrExpand() override;
    void OnUpdateNewOrExpand(CCmdUI* pCmdUI) override;
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI);
    afx_msg void OnRefused();
    DECLARE_MESSAGE_MAP()
};

// Thrown (with new) when a font of the view cannot be made; its handler shows the message.
class CViewFontException : public CException {
    DECLARE_DYNAMIC(CViewFontException)
public:
    explicit CViewFontException(int nFont);
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;
    CString m_strMessage;
};

class CDiagramView : public CScrollView {
    DECLARE_DYNCREATE(CDiagramView)
public:
    CDiagramView();
    ~CDiagramView() override;

    enum {
        kMinZoom = 5,
        kMinPrintPercent = 3,
        kPrintMargin = 40
    };

    CViewFonts m_fonts;
    double m_dAverage[3] = {};
    LOGFONT m_logFont{};
    int m_nZoom = 100;
    int m_nPagesAcross = 1;
    int m_nPagesDown = 1;

    CDiagramDoc* GetDocument() const;
    int GetZoom() const { return m_nZoom; }
    // Negative: fit the client area. Answers the zoom applied.
    int SetZoom(int nPercent);
    CSize GetScrollSize();
    void RebuildFonts();
    void DrawMiniature(CDC* pDC);
    void ScrollToNode(CDiagramNode* pNode);
    void CentreRoot();
    void AddFromListWindow(CWnd* pListWnd, StoreValueRef* pObject, const CString& strClass);
    void PrintOverPages();

    // The rules, for the view and its tests.
    static int FitZoom(SIZE extent, SIZE client);
    static int PrintPercent(int nWidth, int nHeight, int nAcross, int nDown, SIZE extent);
    // Page n (from 1) of a grid nAcross wide: its column and row (from 0).
    static CPoint PageCell(int nPage, int nAcross);

    void OnDraw(CDC* pDC) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void CreateFonts();
    void DeleteFonts();
    void ResetScrollSizes();
    CSize PrintableSize(CDC* pDC) const;
    // The point in logical units, through a client context prepared like the view's.
    CPoint ToLogical(CPoint pt);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPrintOverPages();
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    // An embedded list's request to add its selected element (CEntryListBox::kMsgAddToDiagram).
    afx_msg LRESULT OnAddToDiagram(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CChildFrame : public CMDIChildWnd, public CZoomFrameTarget {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();

    BOOL m_bFirstActivation = TRUE;
    BOOL m_bOpenRestored = TRUE;
    int m_nZoom = 100;
    HWND m_hPreviousActive = nullptr; // the child frame active when this one was made

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void ShowRestored();
    int SetZoom(int nPercent, BOOL bApply);
    void RedrawIfIconic();
    // Marks the document shown when the frame is at its normal size (the view asks it when it
    // draws: a restore that keeps the frame's size reports no size change).
    void CheckShown();
    // The extent the miniature scales (a flat diagram keeps at least a 2:1 shape).
    static CSize MiniatureExtent(CSize extent);

    // CZoomFrameTarget: the main frame's zoom box.
    BOOL AnswersActiveZoom() const override { return FALSE; }
    int GetFrameZoom() override { return m_nZoom; }
    int SetFrameZoom(int nPercent) override { return SetZoom(nPercent, TRUE); }

protected:
    CDiagramView* GetDiagramView();
    void ShowZoom();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnZoomFit();
    afx_msg void OnUpdateZoom(CCmdUI* pCmdUI);
    // Window > New Window stays disabled: a diagram has only one window.
    afx_msg void OnUpdateWindowNew(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
