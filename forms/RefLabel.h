// The reference label: a read-only one-line edit that names a stored object. A double-click or
// its open command opens the object in a further form; the right button shows the object menu;
// a text wider than the label shows a tip with the whole text.
#pragma once

#include <platform/framework.h>

class CObjectFormDlg;
class CValueTip;
class StoreValueRef;

class CRefLabel : public CEdit {
    DECLARE_DYNAMIC(CRefLabel)
public:
    CRefLabel();
    ~CRefLabel() override;

    CRefLabel(const CRefLabel&) = delete;
    CRefLabel& operator=(const CRefLabel&) = delete;

    // The label names the object of pReference (it takes it over; the one held before is deleted).
    void SetReference(StoreValueRef* pReference);
    // Where and as what the named object opens; pPanel and pLocated play no part.
    void SetTarget(const CString& strObjectName, CWnd* pPanel, CObjectFormDlg* pForm, StoreValueRef* pContextObject,
                   const CString& strEntryName, const CString& strClassHint, StoreValueRef* pLocated);
    void SetMultiValued(BOOL bMultiValued) { m_bMultiValued = bMultiValued; }
    void SetNoContextMenu(BOOL bNoContextMenu) { m_bNoContextMenu = bNoContextMenu; }

    // The width of the window text in the label's font (kept in m_nTextWidth).
    int GetTextWidth();
    BOOL HasFocus() const;
    void ApplyListFont();
    // Opens the named object (nothing when the label names none).
    void OpenTarget();
    void HideTip();

    BOOL NamesObject() const { return m_pReference != nullptr; }
    StoreValueRef* GetReference() const { return m_pReference; }
    const CString& GetClassHint() const { return m_strClassHint; }
    CObjectFormDlg* GetForm() const { return m_pForm; }
    CValueTip* GetTip() const { return m_pTip; }

    StoreValueRef* m_pReference = nullptr; // owned
    CObjectFormDlg* m_pForm = nullptr;
    StoreValueRef* m_pContextObject = nullptr; // not owned
    CString m_strObjectName;
    CString m_strEntryName;
    CString m_strClassHint;
    BOOL m_bMultiValued = FALSE;
    int m_nTextWidth = 0;
    BOOL m_bNoContextMenu = FALSE;
    CValueTip* m_pTip = nullptr; // owned

protected:
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnUpdateOpen(CCmdUI* pCmdUI);
    afx_msg void OnOpen();
    afx_msg void OnUpdateEditEntryDefinition(CCmdUI* pCmdUI);
    afx_msg void OnEditEntryDefinition();
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnOpenObjectDiagram();
    afx_msg void OnUpdateOpenObjectDiagram(CCmdUI* pCmdUI);
    afx_msg void OnUpdateOpenInspector(CCmdUI* pCmdUI);
    afx_msg void OnOpenInspector();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Edit > Copy (and its Ctrl+C): the selected part of the value to the clipboard.
    afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
    afx_msg void OnEditCopy();
    DECLARE_MESSAGE_MAP()
};
