// Temporary: the entry panel base and the object form dialog and frame as this module expects
// them, used only while their own headers are not in the tree. Removed when they are.
#pragma once

#include <platform/framework.h>

// Forward declarations are enough, since the classes below only store or pass pointers to these
// types.
class StoreValueRef;
class StoreObjectAccess;
class CStoreConnection;

#if !__has_include(<forms/EntryPanel.h>)
// Compiled only when the real header cannot be found on the include path; with both present the
// class would be defined twice.
class CIconStatic : public CStatic {
public:
    CIconStatic() = default;
};

// A panel that can be built without a session: the constructor stores its arguments and asks no
// dictionary, so the class-defined flag, the markers and the connection pointers keep their zero
// defaults. It has no pure virtuals, so it can be instantiated directly.
class CEntryPanel : public CDialog {
public:
    // bSecondary is stored as given, not reduced to TRUE or FALSE. pForm goes to m_pForm and is
    // not handed to CDialog as the parent.
    CEntryPanel(int bSecondary, CString objectName, CString className, CString entryName,
                CString typeText, CString valuePath, StoreValueRef* pObjectRef, CWnd* pForm)
        : m_bSecondary(bSecondary), m_strClassName(className), m_strEntryName(entryName),
          m_strTypeText(typeText), m_strValuePath(valuePath), m_pObjectRef(pObjectRef),
          m_strObjectName(objectName), m_pForm(pForm)
    {
    }
    virtual void OnPaletteChanged(CWnd*) {}
    virtual BOOL OnQueryNewPalette() { return FALSE; }
    virtual void RealizePalette() {}
    virtual void OnAppFontChanged() {}
    virtual BOOL CanStoreValueAsObject() { return FALSE; }
    virtual void StoreValueAsObject() {}
    virtual BOOL NeedsReload(int) { return FALSE; }
    // Forwards to the virtual LoadValue, so a kind that overrides just LoadValue is reloaded
    // correctly too.
    virtual void Reload() { LoadValue(); }
    virtual void LoadValue() {}
    virtual void PanelHook() {}
    // Answers 0 until a kind sets m_nControlWidth.
    virtual int GetControlWidth() { return m_nControlWidth; }
    virtual int GetLabelWidth(CFont*, CFont*) { return 0; }
    virtual int Layout(int, int top) { return top; }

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
    // Held but not owned; nothing in this class deletes it.
    StoreValueRef* m_pObjectRef = nullptr;
    int m_nRawFlag = 0;
    int m_nControlWidth = 0;
    StoreObjectAccess* m_pAccess = nullptr;
    CStoreConnection* m_pConnection = nullptr;
    int m_nCaptionTop = 0;
    CString m_strObjectName;
    BOOL m_bValueHidden = FALSE;
    CWnd* m_pForm = nullptr;
};
#endif

#if !__has_include(<forms/ObjectFormDlg.h>)
// Tested separately from the panel header, so either one can be present without the other. This
// one guard covers both the form dialog and its frame.
class CObjectFormDlg : public CDialog {
public:
    explicit CObjectFormDlg(CWnd* pParentFrame) : m_pParentFrame(pParentFrame) {}
    virtual void Relayout(BOOL) {}
    virtual void ApplyAppFont() {}
    virtual void Refresh(int) {}
    virtual void RefreshIfNeeded(int) {}
    virtual CSize LayoutPanels(CSize*) { return CSize(0, 0); }
    virtual void CreatePanels(CWnd*) {}
    // Returns the pointer given to the constructor, which may differ from the window's actual
    // parent.
    CWnd* GetParentWnd() const { return m_pParentFrame; }
    void BroadcastPaletteChanged(CWnd*) {}
    BOOL BroadcastQueryNewPalette() { return FALSE; }
    void BroadcastRealizePalette() {}

    BOOL m_bShowAll = FALSE;
    BOOL m_bHasSecondary = FALSE;
    BOOL m_bRouting = FALSE;
    CString m_strClassName;
    CString m_strTypeName;
    StoreValueRef* m_pObjectRef = nullptr;
    // The list allocates its nodes ten at a time. It holds untyped pointers, so readers must cast
    // them, and destroying the list does not delete the panels.
    CPtrList m_panels{10};
    CWnd* m_pParentFrame = nullptr;
    CString m_strObjectName;
    CButton m_btnOK;
    CButton m_btnCancel;
};

class CFormChildFrame : public CMDIChildWnd {
public:
    CFormChildFrame() = default;
    explicit CFormChildFrame(const CString& strObjectName) : m_strObjectName(strObjectName) {}
    virtual void UpdateTitle() {}
    virtual BOOL ShowsObject(StoreValueRef*, const CString&, const CString&, BOOL) { return FALSE; }
    virtual void ApplyDisplaySettings() {}
    virtual void OnStoreChange(int, BOOL) {}
    virtual void OnFormCancel() {}
    virtual void OnFormOK() {}
    virtual void OnFormRButtonDown(UINT, int, int) {}

    // Null until other code attaches a form, so check it before use.
    CObjectFormDlg* m_pForm = nullptr;
    StoreValueRef* m_pObjectRef = nullptr;
    CString m_strObjectName;
    CString m_strDisplayName;
    BOOL m_bRouting = FALSE;
};
#endif
