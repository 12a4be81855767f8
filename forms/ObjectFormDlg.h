// The object form: a modeless dialog (template 152), the only child of an MDI child frame,
// that shows the entry panels of one stored object as a two-column sheet and pages through
// them with two arrow icons; and the MDI child frame that holds it.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <forms/EntryPanel.h>

class StoreValueRef;
class CFormChildFrame;

class CObjectFormDlg : public CDialog {
    DECLARE_DYNAMIC(CObjectFormDlg)
public:
    enum {
        IDD = 152,
        IDC_HELP_BUTTON = 1103,
        IDC_SHOW_ALL = 1026
    };
    enum {
        IDI_NEXT_PAGE = 173,
        IDI_PREV_PAGE = 174,
        IDC_PREV_PAGE = 175,
        IDC_NEXT_PAGE = 176
    };
    enum {
        kHelpContext = 0x2009A,
        kHelpId = 154,
        kPageTableSize = 10,
        kMinWidth = 200,
        kMinHeight = 57,
        kButtonRow = 57
    };
    // The highest page the table can describe: page p needs slots p and p + 1, and an overflow
    // on page p writes p + 2.
    enum {
        kMaxPage = kPageTableSize - 2
    };

    explicit CObjectFormDlg(CWnd* pParentFrame);
    ~CObjectFormDlg() override;

    CObjectFormDlg(const CObjectFormDlg&) = delete;
    CObjectFormDlg& operator=(const CObjectFormDlg&) = delete;

    // ---- operations added by the form, in slot order
    // Optionally reloads every panel, lays out the current page, sizes the form and its frame.
    virtual void Relayout(BOOL bReload);
    // Tells every panel that the application's fonts changed.
    virtual void ApplyAppFont();
    virtual void Refresh(int nIgnored);
    virtual void RefreshIfNeeded(int nHint);
    virtual void LayoutPanels(CSize* pSize);
    virtual void CreatePanels(CWnd* pParent);

    CWnd* GetParentWnd() { return m_pParentFrame; }
    CFormChildFrame* GetFormFrame() const;
    void BroadcastPaletteChanged(CWnd* pFocusWnd);
    BOOL BroadcastQueryNewPalette();
    void BroadcastRealizePalette();
    // Appends a panel (the form owns it from then on).
    void AddPanel(CEntryPanel* pPanel);
    // Paging starts again at page 0 with no page known beyond it.
    void ResetPaging();
    // A line of text below the panels (empty: none); shown from the next layout on.
    void SetNote(const CString& strNote) { m_strNote = strNote; }
    const CString& GetNote() const { return m_strNote; }
    // The shown state of a panel under the current show-all switch.
    BOOL IsPanelShown(const CEntryPanel* pPanel) const { return m_bShowAll || !pPanel->m_bSecondary; }

    // The fonts of the caption column and of the entry names: the application's two form
    // fonts (forms/ObjectFormFonts.cpp); NULL leaves the dialog font.
    static CFont* GetFormCaptionFont();
    static CFont* GetFormValueFont();

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnToggleShowAll();
    afx_msg void OnHelpButton();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);

    // ---- fields, in declaration order
    BOOL m_bShowAll = FALSE;
    BOOL m_bHasSecondary = FALSE;
    BOOL m_bRouting = FALSE;
    CIconStatic m_wndPrevArrow; // icon 174, bottom left
    CIconStatic m_wndNextArrow; // icon 173, bottom right
    BOOL m_bHasPrevPage = FALSE;
    BOOL m_bHasNextPage = FALSE;
    // Element p is where page p starts, element p + 1 where it ends; NULL: the end of the list.
    POSITION m_pageBounds[kPageTableSize] = {};
    int m_nPage = 0;
    int m_nLastPage = 0;
    int m_nPageHeight = 0;
    BOOL m_bFitting = FALSE; // the page is being made shorter to fit the area
    CString m_strClassName;
    CString m_strTypeName;
    StoreValueRef* m_pObjectRef = nullptr; // not owned
    CPtrList m_panels{10};                 // CEntryPanel*, in display order; owned
    CWnd* m_pParentFrame = nullptr;
    CString m_strObjectName;
    CButton m_btnHelp;    // 1103
    CButton m_btnShowAll; // 1026
    CButton m_btnOK;      // IDOK
    CButton m_btnCancel;  // IDCANCEL
    CStatic m_wndNote;    // the note line below the panels

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowArrow(CIconStatic& arrow, BOOL bShow);
    // Places the note line at the top y (hidden when there is no note); answers the height it
    // takes and widens cx to hold it.
    int LayoutNote(int y, int& cx);

    CString m_strNote;
};

class CFormChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CFormChildFrame)
public:
    enum {
        IDR_FORM_MENU = 124,
        IDI_FORM = 165,
        kHelpContext = 154
    };
    enum {
        kFrameStyle = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    };

    CFormChildFrame();
    explicit CFormChildFrame(const CString& strName);
    ~CFormChildFrame() override;

    CFormChildFrame(const CFormChildFrame&) = delete;
    CFormChildFrame& operator=(const CFormChildFrame&) = delete;

    // ---- operations added by the frame, in slot order
    virtual void UpdateTitle();
    virtual BOOL ShowsObject(StoreValueRef* pObject, const CString& strClassName, const CString& strName,
                             BOOL bMatchClass);
    virtual void ApplyDisplaySettings();
    virtual void OnStoreChange(int nHint, BOOL bIconOnly);
    virtual void OnFormCancel();
    virtual void OnFormOK();
    virtual BOOL CreateFrame(CString strTitle, const RECT& rect, CMDIFrameWnd* pMDIFrame, CCreateContext* pContext);
    virtual void OnFormRButtonDown(UINT nFlags, int x, int y);

    // Gives the frame a client area of cx x cy (kept through minimising and maximising).
    void FitToForm(int cx, int cy);
    // How many pixels a frame around a form of cx x cy is taller than the MDI area (0 when it
    // fits, or when there is no area).
    int HeightOverArea(int cx, int cy);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The frame's own route, then the form's (the main frame routes the active child's
    // commands through here: the menus, the accelerators and the tool bars reach the form).
    BOOL RouteCmdToFrame(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- fields, in declaration order
    CObjectFormDlg* m_pForm = nullptr;     // owned; NULL in a frame made by dynamic creation
    StoreValueRef* m_pObjectRef = nullptr; // set by the concrete frame
    CString m_strObjectName;
    CString m_strDisplayName;
    BOOL m_bRouting = FALSE;

protected:
    afx_msg void OnUpdateWindowNew(CCmdUI* pCmdUI);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    // The focus that reaches the frame goes on into the form: back to the control of the
    // form that just lost it, else to the form's first tab stop.
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};
