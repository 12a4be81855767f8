#pragma once
// Frame windows: the main frame on a QMainWindow (menu bar, docked bars, the view or the MDI
// client as its central widget), MDI child frames on QMdiSubWindow, mini frames. Frames route
// commands to their active view and its document, translate accelerators, update menus and
// bars through the command UI, keep titles, close their documents and save the placement.

#include <platform/frame/FrameIds.h>
#include <platform/wnd/CWnd.h>
#include <platform/wnd/Menu.h>

#include <vector>

class CView;
class CDocument;
class CDocTemplate;
class CControlBar;
struct NMTTDISPINFO;
class CFrameWnd;
class CMDIChildWnd;
class QMainWindow;
class QMdiArea;

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL;
    POINT ptMinPosition{-1, -1};
    POINT ptMaxPosition{-1, -1};
    RECT rcNormalPosition{0, 0, 0, 0};
};
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;

// The placement of a top-level window (screen coordinates) or of an MDI child (coordinates
// of the MDI client). FALSE for a bad handle or a length other than sizeof(WINDOWPLACEMENT).
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);

// What a frame needs to create its views (passed through WM_CREATE's lpCreateParams).
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

namespace platform {
// How frames reach documents and views (installed by the document/view classes, which sit
// above the frames).
struct DocViewLink {
    CDocument* (*viewDocument)(CView* pView) = nullptr;
    void (*activateView)(CView* pView, BOOL bActivate, CView* pActivate, CView* pDeactivate) = nullptr;
    BOOL (*canCloseFrame)(CDocument* pDoc, CFrameWnd* pFrame) = nullptr;
    void (*preCloseFrame)(CDocument* pDoc, CFrameWnd* pFrame) = nullptr;
    void (*closeDocument)(CDocument* pDoc) = nullptr;
    // The number of frames showing views of the document.
    int (*frameCount)(CDocument* pDoc) = nullptr;
    CString (*documentTitle)(CDocument* pDoc) = nullptr;
    // The application: all documents saved or not (FALSE: cancelled), then closed.
    BOOL (*saveAllModified)() = nullptr;
    void (*closeAllDocuments)(BOOL bEndSession) = nullptr;
    // The view a window is (NULL when it is none).
    CView* (*asView)(CWnd* pWnd) = nullptr;
    // The window of a view (NULL for NULL).
    CWnd* (*viewWnd)(CView* pView) = nullptr;
    // Commands the application's part of the route answers after the application object
    // (the recent files of the document manager).
    BOOL (*appCmdMsg)(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) = nullptr;
};
DocViewLink& DocView();
// The window of a view through the link (NULL when none).
CWnd* ViewWnd(CView* pView);
} // namespace platform

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    BOOL m_bAutoMenuEnable = TRUE;
    HMENU m_hMenuDefault = nullptr; // the menu the frame was loaded with
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    UINT m_nIdleFlags = 0;

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Menu, accelerators, icon and title (first field of the string) of resource nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadAccelTable(UINT nIDResource);
    BOOL IsFrameWnd() const override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;

    // ---- views and documents
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame();
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // ---- titles and menus
    void SetTitle(LPCTSTR lpszTitle);
    CString GetTitle() const;
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // Shows hMenuAlt (or the default menu) in the menu bar.
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    BOOL SetMenu(HMENU hMenu);
    void DrawMenuBar();

    // ---- bars
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    virtual CWnd* GetMessageBar();
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    // The bar toggle of a command id equal to a bar's window id.
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    // ---- help
    // F1: the help of the window with the focus, asked up its parents (WM_COMMANDHELP: a
    // frame answers HID_BASE_RESOURCE + m_nIDHelp, a dialog its own help id), then of this
    // frame; without any, the general page. Shift+F1 does the same (there is no help mode).
    afx_msg void OnHelp();
    afx_msg void OnContextHelp();
    afx_msg void OnHelpIndex();
    afx_msg void OnHelpUsing();
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    // ---- placement
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);

    // ---- routing
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Alt and the underlined letter of a menu bar's menu: opens that menu (TRUE).
    BOOL OpenMenuByMnemonic(MSG* pMsg);
    // The route without the application (MDI children inside their main frame's route). A
    // frame that holds a window of its own that takes commands (a form) routes on to it.
    virtual BOOL RouteCmdToFrame(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Bars of this frame, in creation order (bars add themselves).
    std::vector<CControlBar*> m_listControlBars;
    virtual QMainWindow* GetMainWindowWidget() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    afx_msg void OnAppExitPosted();
    DECLARE_MESSAGE_MAP()

    // Hooks between the generic creation and the frame kinds.
    virtual void SetUpClientArea();
    CMenu m_menuBar; // the shown menu (a copy is never made; this only refers to it)
    HMENU m_hMenuShown = nullptr;
    CView* m_pViewActive = nullptr;
    BOOL m_bInRecalcLayout = FALSE;
    CString m_strMessage;
    UINT m_nIDTracking = 0;
    DWORD m_dwDockStyleFrame = 0;

    friend class CControlBar;
    friend class CMDIChildWnd;
};

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    HWND m_hWndMDIClient = nullptr;

    CMDIFrameWnd();
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpcs, CMenu* pWindowMenu);
    CFrameWnd* GetActiveFrame() override;
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDICascade();
    void MDITile(int nType = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    // The top-left corner of the nIndex-th child of this size in the cascade (the steps that
    // keep the whole child inside the area, then from the top-left again).
    CPoint CascadePosition(int nIndex, CSize size) const;
    // Moves a child that lies partly outside the area so that its top-left corner and as much
    // of it as fits are inside.
    void FitChildInside(CMDIChildWnd* pChild);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDINext();
    // The popup holding the window commands (by ID_WINDOW_* items), or NULL.
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    // Puts the list of children into the window popup of the menu (the menu bar is not rebuilt).
    void UpdateWindowList(HMENU hMenuBar);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    QMdiArea* GetMdiArea() const;
    // Every MDI child frame, in creation order.
    std::vector<CMDIChildWnd*> GetChildFrames() const;

    // Window commands (virtual: a derived map entry for the same id takes precedence).
    afx_msg virtual BOOL OnMDIWindowCmd(UINT nID);
    afx_msg virtual void OnWindowNew();
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    afx_msg void OnActivateChildWindow(UINT nID);

    // Called when the active child changes (the MDI area's activation).
    void OnChildActivated(HWND hNew);
    // The active child's help first, then the frame's own.
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

protected:
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
    void SetUpClientArea() override;
    HWND m_hWndActiveChild = nullptr;
    HMENU m_hMenuWindowListed = nullptr;
    friend class CMDIChildWnd;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    HMENU m_hMenuShared = nullptr; // the main frame's menu while this child is active
    HACCEL m_hAccelShared = nullptr;

    CMDIChildWnd();
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource,
                   DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL DestroyWindow() override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    QMainWindow* GetMainWindowWidget() const override { return nullptr; }

protected:
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
    void SetUpClientArea() override;
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = nullptr,
                UINT nID = 0);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    QMainWindow* GetMainWindowWidget() const override { return nullptr; }

protected:
    void SetUpClientArea() override;
};
