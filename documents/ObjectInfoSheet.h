// The object information sheet of a diagram node: a modal sheet without Apply whose first
// pages tell about the named object (a read-only text) and its lists (the classes of the
// document's item it can be linked to, and the links it has). The store document adds the
// definition and icon pages of the definition editors beside them, through
// CDefinitionPropertyPages, which the application makes.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <functional>

// A modal sheet without Apply: OK asks the page in front to accept what it shows, then gives
// every page that was made its OK in page order and ends with IDOK; Cancel gives every such page
// its Cancel and ends with IDCANCEL; Help shows the sheet's topic.
class CNoApplySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CNoApplySheet)
public:
    CNoApplySheet(LPCTSTR lpszCaption, CWnd* pParent, DWORD_PTR dwHelpTopic);

protected:
    BOOL OnOKButton() override;
    void OnCancelButton() override;
    void OnHelpButton() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    DWORD_PTR m_dwHelpTopic;
};

// The object information sheet, with its own help topic.
class CObjectInfoSheet : public CNoApplySheet {
    DECLARE_DYNAMIC(CObjectInfoSheet)
public:
    CObjectInfoSheet(LPCTSTR lpszCaption, CWnd* pParent);
};

// The read-only description of the object as the connection gives it.
class CObjectInfoPage : public CPropertyPage {
    DECLARE_DYNAMIC(CObjectInfoPage)
public:
    explicit CObjectInfoPage(const CString& strName);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CEdit m_editText;
    CString m_strText;
    CString m_strName;
};

// The object's lists: the first list shows every class of the context the object can be linked
// to (marked when it is), the second the object's links. The button links the object to the
// selected class, or unlinks it; the change is written at once and is not undone by Cancel.
class CObjectListsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CObjectListsPage)
public:
    CObjectListsPage(const CString& strContext, const CString& strName);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Set when the user changed a list; the caller reads it after the sheet closed.
    BOOL m_bChanged = FALSE;
    CButton m_btnChange;
    CListBox m_listSecond;
    CListBox m_listFirst;
    int m_nCount = 0;
    CString m_strState;
    CString m_strContext;
    CString m_strName;
    CStringList m_entryNames;

    // What the page asks of the application after a change: the connection and the store
    // documents hear that the name's lists changed. Unset: nothing beyond the dictionary.
    std::function<void(CString&)> m_onListsChanged;

protected:
    void FillLists();
    void OnSelChange();
    void OnChange();
};

// The two pages of the definition editors that a stored item's properties show, and what they
// report after OK. The application makes them (the definition editors stand beside this folder).
class CDefinitionPropertyPages {
public:
    virtual ~CDefinitionPropertyPages() = default;
    // Null when the definition page cannot be shown (the item's sheet then has none).
    virtual CPropertyPage* GetDefinitionPage() = 0;
    virtual CPropertyPage* GetIconPage() = 0;
    // After OK: the definition page changed the definition.
    virtual BOOL DefinitionChanged() = 0;
    // After OK: the icon page changed the name's icon.
    virtual BOOL IconChanged() = 0;
    // The icon page's show-pictures choice (it starts from the application's option).
    virtual BOOL GetShowPictures() = 0;
};
