// The stored-object form: the object form that shows one stored object, one panel per entry
// (after a special picture or media panel where the class has one), or one panel for the whole
// object when no class is given or the dictionary does not know it; and its MDI child frame.
//
// A form that cannot show anything ends its construction with a CObjectFormException (made
// with new, thrown as a pointer); the frame's constructor lets it pass, so the opener catches
// it around `new CStoredFormFrame(...)`, shows the message, deletes it and keeps no frame.
#pragma once

#include <platform/framework.h>

#include <forms/FormExceptions.h>
#include <forms/ObjectFormDlg.h>

class CEntryPanel;
class StoreValueRef;

class CStoredObjectForm : public CObjectFormDlg {
public:
    // pFrame: the parent frame. className: the class the opener names (empty when it knows
    // none). typeName: the type the store reports for the object; the form lists its entries.
    // objectName: the name the form's and the panels' dictionary objects are built on.
    // Throws a CObjectFormException*.
    CStoredObjectForm(CWnd* pFrame, const CString& className, const CString& typeName, StoreValueRef* pObject,
                      const CString& objectName);
    ~CStoredObjectForm() override;

    CStoredObjectForm(const CStoredObjectForm&) = delete;
    CStoredObjectForm& operator=(const CStoredObjectForm&) = delete;

    // The panel factory: the panel for one entry, or null when no panel kind fits (or the kind
    // is not available). bSecondary: the panel is shown only with show-all. value: the kind
    // the whole-object read reported (0 otherwise). count: the element count (1 for an entry).
    CEntryPanel* CreateEntryPanel(CString entryName, CString typeText, CString valuePath, int bSecondary, int value,
                                  unsigned count);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ApplyAppFont() override;

    // The object name the form ended up with (the replacement after Yes to the question).
    const CString& GetObjectName() const { return m_strObjectName; }

private:
    // The check of the object name against the class; FALSE when the user declined.
    BOOL CheckObjectName();
    void BuildClassPanels();       // the class is given and defined
    void BuildWholeObjectPanel();  // no class is given
    void BuildUnknownClassPanel(); // the class is given, the dictionary does not define it
    void AppendPanel(CEntryPanel* pPanel, BOOL bSecondary);
    // The special panel of the n-th probed format (picture A, picture B, media2 A, media A,
    // media2 B, media B).
    CEntryPanel* CreateSpecialPanel(int nFormat);
};

class CStoredFormFrame : public CFormChildFrame {
    DECLARE_DYNCREATE(CStoredFormFrame)
public:
    // For dynamic creation: two empty texts, no form.
    CStoredFormFrame();
    // pMainWnd is not used. Builds the form; a CObjectFormException from it passes on.
    CStoredFormFrame(CWnd* pMainWnd, const CString& className, const CString& typeName, StoreValueRef* pObject,
                     const CString& name);
    ~CStoredFormFrame() override;

    CStoredFormFrame(const CStoredFormFrame&) = delete;
    CStoredFormFrame& operator=(const CStoredFormFrame&) = delete;

    void UpdateTitle() override;
    BOOL ShowsObject(StoreValueRef* pObject, const CString& strClass, const CString& strName,
                     BOOL bMatchClass) override;
    void ApplyDisplaySettings() override;
    void OnStoreChange(int nHint, BOOL bIconOnly) override;
    void OnFormRButtonDown(UINT nFlags, int x, int y) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The form's Refresh (relayout with reload and a new title), when there is a form.
    void RefreshForm(int nHint);
    // m_strShownType while the form shows all entries, else m_strShownClass.
    CString GetCurrentClassText() const;

    // The class text of the frame: the class the form was opened with, or a fixed text.
    CString m_strShownClass;
    // The type text of the frame: the type name, or a second fixed text without a class.
    CString m_strShownType;
    // The named picture of the shown class: the frame's large icon.
    HICON m_hIcon = nullptr;

protected:
    // The title for the current class text (store reads; a failure passes on).
    CString BuildTitle();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnEditEntryDefinition();
    afx_msg void OnUpdateEditEntryDefinition(CCmdUI* pCmdUI);
    afx_msg void OnOpenObjectDiagram();
    afx_msg void OnUpdateOpenObjectDiagram(CCmdUI* pCmdUI);
    afx_msg void OnOpenInspector();
    afx_msg void OnUpdateOpenInspector(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
