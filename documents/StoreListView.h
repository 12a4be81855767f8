// The store list view: the name-list pane of the store document's frame. It lists the named
// entries of the store below an 18-pixel header strip, binds the frame's entries view to the
// name the user picks, opens the object of a name on a double click, shows the store list's
// context menu and deletes a named entry.
#pragma once

#include <platform/framework.h>

#include <entrylists/StoreListBox.h>

#include <memory>
#include <vector>

class CStoreDoc;
class StoreValueRef;

class CStoreListView : public CView {
    DECLARE_DYNCREATE(CStoreListView)
public:
    CStoreListView();
    ~CStoreListView() override;

    enum {
        kListId = 106,
        kHeaderHeight = 18,
        kHeaderLine = 17
    };
    enum {
        kDeleteHelpId = 869
    };

    CStoreListBox m_wndNames;

    CStoreDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;

    // Empties the list, fills it again from the store and refreshes the link texts.
    void Refill();
    // The list takes the list font again, is refilled and its link texts refreshed.
    void ApplyDisplaySettings();
    // Every row's link text from the dictionary's name links.
    void RefreshLinkTexts();

    // Why a stored name cannot be deleted now: 0 when it can, else the id of the text that
    // says why (the store may not be changed; an object window shows the name).
    UINT CheckDeleteName(const CString& strName);
    // Asks, then removes the named entry; TRUE when it was removed.
    BOOL DeleteName(const CString& strName);

    // Removes the selection; the entries view goes back to the default source.
    void ClearPick();

    // Where the last context menu was asked for, and how often (screen coordinates).
    CPoint m_ptLastMenu;
    int m_nContextMenus = 0;

    afx_msg void OnDeleteName();
    afx_msg void OnUpdateDeleteName(CCmdUI* pCmdUI);
    // Store > Object Form, the double click and Return: the form of the selected name; a name
    // whose value is no object says so.
    void OpenSelectedName();
    afx_msg void OnObjectForm();
    afx_msg void OnUpdateObjectForm(CCmdUI* pCmdUI);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNamePicked();
    afx_msg void OnNameOpened();
    afx_msg void OnPickCleared();
    afx_msg LRESULT OnListContextMenu(WPARAM wParam, LPARAM lParam);
    // The references of the values this view opened in forms (the forms do not own them).
    std::vector<std::unique_ptr<StoreValueRef>> m_openedRefs;
    // Binds the document's entries view to the name (nothing for an empty name).
    void PickName(const CString& strName);

    DECLARE_MESSAGE_MAP()
};
