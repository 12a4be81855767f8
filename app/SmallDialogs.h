// The small modal dialogs of the system: a name, a stored name, a definition name, an object
// name, a class and name for a new stored object, a named entry, a text to edit or to view,
// the bars to show, a choice from a list, the page grid of printing, a sheet setting and a text
// to find. Each
// is built on its caller's stack, preset, run with DoModal and read after IDOK. Every control
// keeps its id.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class StoreConnection;

// ---- a free name -----------------------------------------------------------------------------
class CNameInputDlg : public CDialog {
    DECLARE_DYNAMIC(CNameInputDlg)
public:
    enum {
        IDD = 151
    };
    explicit CNameInputDlg(CWnd* pParent = nullptr);
    CNameInputDlg(const CString& strCaption, UINT nHelpID, CWnd* pParent = nullptr);
    UINT m_nHelpID = 0;
    CEdit m_editName;
    CString m_strName;
    CString m_strPrompt;
    CString m_strCaption;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};

// ---- the three name-list dialogs: 1 choose a name, 2 give one, 3 choose one to delete ------
class CNameListDlg : public CDialog {
    DECLARE_DYNAMIC(CNameListDlg)
public:
    enum {
        kModeChoose = 1,
        kModeGive = 2,
        kModeDelete = 3
    };
    int m_nMode;
    CButton m_btnOK;
    CListBox m_list;
    CEdit m_editName;
    CString m_strName;
    CString m_strSelection;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    CNameListDlg(UINT nIDTemplate, int nMode, int nListID, int nEditID, CWnd* pParent);
    // Caption and help id of the mode (from the table of the dialog).
    virtual void ApplyMode() = 0;
    // Fills the list box.
    virtual void FillList() = 0;
    void SetModeTexts(UINT nCaption, UINT nHelpID, UINT nOkText);
    int m_nListID;
    int m_nEditID;
    afx_msg void OnSelChange();
    afx_msg void OnDblClk();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};

// The stored names of the connection (items: layouts and other stored files).
class CStoreNameDlg : public CNameListDlg {
    DECLARE_DYNAMIC(CStoreNameDlg)
public:
    enum {
        IDD = 156
    };
    CStoreNameDlg(int nMode, CWnd* pParent = nullptr);
    StoreConnection* m_pSession;
    CStringList m_names;

protected:
    void ApplyMode() override;
    void FillList() override;
};

// The names with a definition in the dictionary.
class CDefinitionNameDlg : public CNameListDlg {
    DECLARE_DYNAMIC(CDefinitionNameDlg)
public:
    enum {
        IDD = 158
    };
    CDefinitionNameDlg(int nMode, CWnd* pParent = nullptr);
    CStringList m_names;

protected:
    void ApplyMode() override;
    void FillList() override;
};

// The stored objects with a name.
class COpenObjectDlg : public CNameListDlg {
    DECLARE_DYNAMIC(COpenObjectDlg)
public:
    enum {
        IDD = 507
    };
    COpenObjectDlg(int nMode, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

protected:
    void ApplyMode() override;
    void FillList() override;
};

// ---- a class and a name for a new stored object ----------------------------------------------
class CNameRefDlg : public CDialog {
    DECLARE_DYNAMIC(CNameRefDlg)
public:
    enum {
        IDD = 167
    };
    CNameRefDlg(const CString& strObjectName, CWnd* pParent = nullptr);
    CNameRefDlg(const CString& strObjectName, const CString& strCaption, CWnd* pParent = nullptr);
    CString m_strChosenClass;
    CString m_strInitialClass;
    CStatic m_iconName;  // 1033
    CStatic m_iconClass; // 1032
    CButton m_btnOK;
    CEdit m_editName;
    CListBox m_listClasses;
    CString m_strName;
    CString m_strNameEcho;
    CString m_strClassEcho;
    CString m_strObjectName;
    CString m_strCaption;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    afx_msg void OnSelChange();
    afx_msg void OnNameChange();
    afx_msg void OnDblClk();
    DECLARE_MESSAGE_MAP()

private:
    void ShowEchoes(BOOL bShow, const CString& strClass);
    CString SelectedClass() const;
};

// ---- a named entry of the store ----------------------------------------------------------------
class CPickNameDlg : public CDialog {
    DECLARE_DYNAMIC(CPickNameDlg)
public:
    enum {
        IDD = 169
    };
    CPickNameDlg(const CString* pCaption, CWnd* pParent = nullptr);
    CComboBox m_combo;
    CButton m_btnOK;
    CString m_strName;
    CString m_strCaption;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnEditChange();
    afx_msg void OnSelChange();
    afx_msg void OnDblClk();
    DECLARE_MESSAGE_MAP()
};

// ---- a text to edit ------------------------------------------------------------------------------
class CTextEditDlg : public CDialog {
    DECLARE_DYNAMIC(CTextEditDlg)
public:
    enum {
        IDD = 171
    };
    CTextEditDlg(const CString& strName, const CString& strSecondName, const CString& strText, CWnd* pParent = nullptr);
    CEdit m_editText;
    CString m_strText;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// ---- a stored text to view and copy ------------------------------------------------------------
class CTextViewDlg : public CDialog {
    DECLARE_DYNAMIC(CTextViewDlg)
public:
    enum {
        IDD = 177,
        IDC_COPY = 1039
    };
    CTextViewDlg(const CString& strName, const CString& strText, CWnd* pParent = nullptr);
    // The stored text as it is shown: a doubled backslash is one backslash; a backslash before
    // any other character (or at the end) stays with that character.
    static CString ShownText(const CString& strStored);
    CEdit m_editText;
    CString m_strHeading;
    CString m_strText;
    CString m_strName;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnCopy();
    DECLARE_MESSAGE_MAP()
};

// ---- the bars to show -----------------------------------------------------------------------------
class CToolbarsDlg : public CDialog {
    DECLARE_DYNAMIC(CToolbarsDlg)
public:
    enum {
        IDD = 191
    };
    explicit CToolbarsDlg(CWnd* pParent = nullptr);
    // Check boxes 1004, 1009, 1002, 1012, 1006: toolbar 119, toolbar 117, the zoom bar,
    // toolbar 118, toolbar 120.
    BOOL m_bBar119 = FALSE;
    BOOL m_bBar117 = FALSE;
    BOOL m_bZoomBar = FALSE;
    BOOL m_bBar118 = FALSE;
    BOOL m_bBar120 = FALSE;
    void DoDataExchange(CDataExchange* pDX) override;
    // Runs the dialog on the main frame's five values (zoom bar, 117, 118, 120, 119), mapped
    // bar by bar; IDOK when they are to be applied.
    static int RunOnBarValues(BOOL values[5]);
};

// ---- a choice from a given list ------------------------------------------------------------------
class CChooseFromListDlg : public CDialog {
    DECLARE_DYNAMIC(CChooseFromListDlg)
public:
    enum {
        IDD = 226
    };
    CChooseFromListDlg(CStringList* pItems, CWnd* pParent = nullptr);
    CStringList* m_pItems;
    CComboBox m_combo;
    CString m_strText;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    afx_msg void OnDblClk();
    DECLARE_MESSAGE_MAP()
};

// ---- the page grid of printing -----------------------------------------------------------------
class CPrintPagesDlg : public CDialog {
    DECLARE_DYNAMIC(CPrintPagesDlg)
public:
    enum {
        IDD = 258,
        IDC_SPIN_ACROSS = 101,
        IDC_SPIN_DOWN = 102,
        kPagesMin = 1,
        kPagesMax = 256
    };
    explicit CPrintPagesDlg(CWnd* pParent = nullptr);
    CSpinButtonCtrl m_spinDown;   // beside 1106
    CSpinButtonCtrl m_spinAcross; // beside 1105
    CEdit m_editDown;             // 1106
    CEdit m_editAcross;           // 1105
    int m_nAcross = 0;
    int m_nDown = 0;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void AttachSpin(CSpinButtonCtrl& spin, CEdit& edit, UINT nID);
};

// ---- a named sheet setting of one element class --------------------------------------------------
class CSheetSettingDlg : public CDialog {
    DECLARE_DYNAMIC(CSheetSettingDlg)
public:
    enum {
        IDD = 327,
        kModeChoose = 1,
        kModeSaveAs = 2,
        kModeDelete = 3
    };
    CSheetSettingDlg(const CString& strClass, const CString& strName, int nMode, CWnd* pParent = nullptr);
    CEdit m_editName;
    CButton m_btnOK;
    CListBox m_list;
    CString m_strClass;
    CString m_strName;
    CStringList m_keys, m_classes, m_names;
    int m_nMode;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    afx_msg void OnSelChange();
    afx_msg void OnDblClk();
    DECLARE_MESSAGE_MAP()
};

// ---- a text to find: the search text over a second, read-only line the caller sets ----------
class CFindTextDlg : public CDialog {
    DECLARE_DYNAMIC(CFindTextDlg)
public:
    enum {
        IDD = 307
    };
    explicit CFindTextDlg(const CString& strText, CWnd* pParent = nullptr);
    CString m_strText;   // 1124: the search text, what was typed after IDOK
    CString m_strSecond; // 1126: the line under it
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
