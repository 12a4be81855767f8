// Property sheets with pages: a dialog-class window with a tab control, a page area sized to
// the largest page template and the OK, Cancel, Apply and Help buttons.
#pragma once

#include <platform/dlg/Dialog.h>

#include <vector>

class CPropertySheet;
class QTabBar;

#ifndef TCN_SELCHANGE
#define TCN_SELCHANGE (0U - 551U)
#endif

#ifndef PSH_NOAPPLYNOW
#define PSH_DEFAULT 0x00000000
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_NOAPPLYNOW 0x00000080
#endif

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT;
    UINT nStartPage = 0;
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() = default;
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int nItem);
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    // Our additions for the sheet: tabs by text.
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL DeleteItem(int nItem);
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    virtual BOOL OnSetActive();  // FALSE refuses activation
    virtual BOOL OnKillActive(); // default UpdateData(TRUE); FALSE keeps the page
    virtual BOOL OnApply();      // default OnOK(), TRUE
    virtual void OnReset();      // default OnCancel()
    virtual BOOL OnQueryCancel();
    virtual void OnHelp();
    void OnOK() override; // pages do not end anything themselves
    void OnCancel() override;
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString GetCaption() const;

    UINT m_nIDCaption = 0;
    CString m_strCaption;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bModified = FALSE;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;

    virtual INT_PTR DoModal();
    // A modeless sheet without OK, Cancel, Apply and Help.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
    void EndDialog(int nEndID);
    // Enables Apply when a page is modified.
    void UpdateApply();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    PROPSHEETHEADER m_psh;

protected:
    // The OK, Apply, Cancel and Help buttons (overridable).
    virtual BOOL OnOKButton();
    virtual BOOL OnApplyButton();
    virtual void OnCancelButton();
    virtual void OnHelpButton();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertyPage; // a page that ends first takes itself out of m_pages
    BOOL Build(CWnd* pParent, DWORD style, DWORD exStyle, bool withButtons);
    BOOL CreatePageWindow(int nPage);
    void Layout();
    // Applies every created page in order; FALSE (that page active) when one refuses.
    BOOL ApplyAll();

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    int m_nActive = -1;
    UINT m_nSelectPage = 0;
    bool m_bModal = false;
    bool m_bButtons = true;
    int m_nResult = -1;
    QEventLoop* m_pLoop = nullptr;
    CTabCtrl m_tab;
    CWnd m_pageArea;
    CButton m_btnOK, m_btnCancel, m_btnApply, m_btnHelp;
    SIZE m_pageSize{0, 0};
};
