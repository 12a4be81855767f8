// The base of every entry panel of an object form, and the icon static the panels, the form's
// page arrows and several dialogs use.
//
// A panel is a modeless child dialog (template 154) inside the form. The base keeps the
// description of the entry, paints the caption at the left of its row (markers, the caption
// text, the entry name in the value font, an optional second line) and measures it; the kinds
// add their controls to the right of the caption and read the value through the store.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class StoreValueRef;
class StoreObjectAccess;
class StoreDictionary;
class CStoreConnection;
class CObjectFormDlg;

class CEntryPanel : public CDialog {
    DECLARE_DYNAMIC(CEntryPanel)
public:
    enum {
        IDD = 154
    };

    // The form's panel factory supplies the arguments; every kind passes them through. Runs
    // the dictionary queries of the entry (exceptions from them propagate to the caller).
    // Without an open connection (a store opened as a file) nothing is queried and a
    // StoreException with code kErrNoConnection and the catalogue's message is thrown.
    CEntryPanel(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                CString valuePath, StoreValueRef* pObjectRef, CWnd* pForm);
    ~CEntryPanel() override;

    CEntryPanel(const CEntryPanel&) = delete;
    CEntryPanel& operator=(const CEntryPanel&) = delete;

    // ---- the thirteen operations of a panel, in slot order
    virtual void OnPaletteChanged(CWnd* pFocusWnd);
    virtual BOOL OnQueryNewPalette();
    virtual void RealizePalette();
    virtual void OnAppFontChanged();
    virtual BOOL CanStoreValueAsObject();
    virtual void StoreValueAsObject();
    virtual BOOL NeedsReload(int nHint);
    virtual void Reload() = 0;
    virtual void LoadValue() = 0;
    virtual void PanelHook() = 0;
    virtual int GetControlWidth() = 0;
    virtual int GetLabelWidth(CFont* pCaptionFont, CFont* pValueFont);
    // Places the panel with its top edge at top + 1 in the form and its control column at x;
    // answers the vertical space the panel takes.
    virtual int Layout(int x, int top) = 0;

    // ---- the caption
    // Markers, caption and suffix as painted and measured.
    CString GetCaptionText() const;
    // The entry name, followed by the value marker when the entry has one.
    CString GetValueText() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Command 157 of the object menu (store the value as an object): the panel that holds the
    // focus, whose value the menu is for, enables it by CanStoreValueAsObject and runs
    // StoreValueAsObject; other panels leave it to the rest of the route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // ---- fields, in declaration order
    int m_nValueTextHeight = 0;
    BOOL m_bClassDefined = FALSE;
    BOOL m_bSecondary = FALSE;
    BOOL m_bValueMarker = FALSE;
    int m_nOuterMarker = 0;
    int m_nInnerMarker = 0;
    CFont* m_pValueFont = nullptr;
    CFont* m_pCaptionFont = nullptr;
    CString m_strClassName;
    CString m_strEntryName;
    CString m_strTypeText;
    CString m_strCaption;
    CString m_strValuePath;
    CString m_strSecondLine;
    StoreValueRef* m_pObjectRef = nullptr; // not owned
    int m_nRawFlag = 0;
    int m_nControlWidth = 0;
    StoreObjectAccess* m_pAccess = nullptr;
    CStoreConnection* m_pConnection = nullptr;
    int m_nCaptionTop = 0;
    CString m_strObjectName;
    BOOL m_bValueHidden = FALSE;

protected:
    // The kind's own child windows. The panel's window gets both WM_CREATE and, when it comes
    // from its template, OnInitDialog; the first of the two makes the children, once.
    virtual void CreateChildren() {}
    // The panel's value and its count: read along the value path of an object of no defined
    // class, else through the class's entry. FALSE with the reason in strText when it cannot be
    // read; *pbTarget (when given) says whether the entry itself handed back the value.
    BOOL ReadPanelValue(StoreValueRef*& pValue, int& nCount, CString& strText, BOOL* pbTarget = nullptr);

    // How a kind that shows a link tells, from the link's other end, whether it is secondary.
    enum class LinkEndTest {
        kEntryText,   // the link names an entry text from the other class to this one
        kPanelByParts // the dictionary keeps a panel for the link and the two classes
    };
    // The class at the other end of the entry's link, in d. Looked for from this end first (the
    // panel is secondary when the link names an entry text from this class); else from the other
    // end, where the kind's test decides. TRUE when found from this end; FALSE leaves the kind
    // to fall back on the class its type names.
    BOOL FindLinkedClass(StoreDictionary& d, CString& strLinkedClass, LinkEndTest eTest);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void EnsureChildren();
    BOOL m_bChildrenMade = FALSE;
};

// The static control of every icon (style SS_ICON); the icon is set with SetIcon.
class CIconStatic : public CStatic {
    DECLARE_DYNAMIC(CIconStatic)
public:
    CIconStatic() = default;
};
