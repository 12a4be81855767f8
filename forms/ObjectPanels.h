// The object reference panels: entry panels whose value is one or more stored objects, shown
// as an embedded entry list (one row per object, with the list's paging, pictures and tips; a
// double click on a row opens that object in a further form).
//   CObjectEntryPanel   an entry whose value is an object identifier or a reference;
//   CObjectEntryPanel2  an entry the dictionary resolves to a link to another class that it does
//                       not report as plain text: the list shows the collection at the other end.
// No object panel writes into the store while it is shown.
#pragma once

#include <platform/framework.h>

#include <entrylists/EntryListBox.h>
#include <forms/EntryPanel.h>

class StoreValueRef;

// The common part of both kinds: the list, its layout and the command routing.
class CObjectPanelBase : public CEntryPanel {
    DECLARE_DYNAMIC(CObjectPanelBase)
public:
    enum {
        kListId = 104,
        kMaxControlWidth = 350,
        kMaxListHeight = 80
    };

    CObjectPanelBase(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                     CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    ~CObjectPanelBase() override;

    void OnAppFontChanged() override;
    BOOL NeedsReload(int nHint) override;
    void Reload() override;
    void PanelHook() override;
    int Layout(int x, int top) override;
    // Command 157: a value with several objects, located, while the store may be changed.
    BOOL CanStoreValueAsObject() override;
    void StoreValueAsObject() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The height of the list for a row count and a row height: two rows at least, 80 at most.
    static int ListHeight(UINT nRows, int nRowHeight);

    CEntryListBox m_wndList;
    int m_nListWidth = 0;
    StoreValueRef* m_pLocated = nullptr; // released through the connection
    BOOL m_bCanStore = FALSE;

protected:
    // The class the name dialog proposes for the stored value.
    virtual CString StoredValueClass() const = 0;
    // The hidden-entry test of every load: TRUE when the list shows the hidden row.
    BOOL ShowHiddenRow();
    void AddFixedRow(const CString& strText);
    void ReleaseLocated();
    void CreateChildren() override;
    CObjectFormDlg* m_pOwnerForm = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CObjectEntryPanel : public CObjectPanelBase {
    DECLARE_DYNAMIC(CObjectEntryPanel)
public:
    CObjectEntryPanel(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                      CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    ~CObjectEntryPanel() override;
    void Reload() override;
    void LoadValue() override;
    // The smaller of the list's width and 350.
    int GetControlWidth() override;
    static int ControlWidthFor(int nListWidth);
    CString StoredValueClass() const override { return m_strRelation; }

    // The class of the listed values as the last load with a common class found it.
    CString m_strRelation;
    BOOL m_bCommonClass = FALSE;
    BOOL m_bOfferNameDialog = TRUE;
    // The value the list is bound to (the list does not own it); freed when the list lets go.
    StoreValueRef* m_pBound = nullptr;
    // The notice of a new reference, once offered; cleared when the notice is gone.
    CWnd* m_pNameDlg = nullptr;

protected:
    afx_msg LRESULT OnNameDialogClosed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CObjectEntryPanel2 : public CObjectPanelBase {
    DECLARE_DYNAMIC(CObjectEntryPanel2)
public:
    CObjectEntryPanel2(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                       CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    void Reload() override;
    void LoadValue() override;
    // The smaller of the list's width + 35 and 350.
    int GetControlWidth() override;
    static int ControlWidthFor(int nListWidth);
    CString StoredValueClass() const override { return m_strLinkedClass; }

    // The class at the other end of the entry's link.
    CString m_strLinkedClass;
};
