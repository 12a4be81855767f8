// The entries pane of the store-document frames: a view that shows, through an entries
// presenter, the entries of what the user picked in the diagram or in the list of stored
// names: an element of the bound item (a class, a member, a link) or a named stored source.
// Below an 18-pixel header strip that names it and counts its entries.
#pragma once

#include <platform/framework.h>

class CEntryListBase;
class StoreValueRef;

// The twenty operations through which the store document drives its entries view, each with
// a neutral default.
class CBoundViewBase : public CView {
    DECLARE_DYNAMIC(CBoundViewBase)
public:
    CBoundViewBase() = default;
    ~CBoundViewBase() override = default;

    void OnDraw(CDC*) override {}

    virtual BOOL GetBoundElementName(CString& strOut);
    virtual CString GetElementName();
    virtual int GetEntryCount();
    virtual void BindToSource(const CString& strItem, const CString& strSource, BOOL bForce);
    virtual void OnObjectChanged(const CString* pName, const CString* pDetail);
    virtual BOOL CanOpenSelection();
    virtual StoreValueRef* GetSelectedObject();
    virtual void ApplyDisplaySettings();
    virtual void Refresh();
    virtual void BindToElement(const CString& strItem, const CString& strElement, BOOL bForce, BOOL bRefresh);
    virtual StoreValueRef* GetBinding(StoreValueRef** ppContext);
    virtual StoreValueRef* GetFirstEntryObject();
    virtual int SwitchPresenter(BOOL bRefresh, CEntryListBase* pReplacement);
    virtual BOOL IsSheet();
    virtual BOOL HasSeveralEntries();
    virtual StoreValueRef* GetOpenTarget(BOOL* pOwned, StoreValueRef** ppContext, CString& strType, CString& strName,
                                         const CString** ppElement);
    virtual void OnSettingStored(const CString& strName);
    virtual void OnSettingSaved(const CString& strName);
    virtual void OnSettingListChanged(const CString& strName);
    virtual BOOL UsesSetting(const CString& strName);

    // ---- fields, in order
    CString m_strItemName;
    CString m_strElementName;
    CString m_strSourceName;
};

class CBoundView : public CBoundViewBase {
    DECLARE_DYNCREATE(CBoundView)
public:
    enum {
        kHeaderHeight = 18,
        kComboBarHeight = 29,
        kPresenterId = 104,
        kProbeId = 110
    };

    CBoundView();
    ~CBoundView() override;

    void OnDraw(CDC* pDC) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL GetBoundElementName(CString& strOut) override;
    int GetEntryCount() override;
    void BindToSource(const CString& strItem, const CString& strSource, BOOL bForce) override;
    void OnObjectChanged(const CString* pName, const CString* pDetail) override;
    BOOL CanOpenSelection() override;
    StoreValueRef* GetSelectedObject() override;
    void ApplyDisplaySettings() override;
    void Refresh() override;
    void BindToElement(const CString& strItem, const CString& strElement, BOOL bForce, BOOL bRefresh) override;
    StoreValueRef* GetBinding(StoreValueRef** ppContext) override;
    StoreValueRef* GetFirstEntryObject() override;
    // Between the list and the sheet (with its bar of named settings); a replacement already
    // created takes the new presenter's place. The new kind (1 the sheet), -1 when the bar
    // cannot be made.
    int SwitchPresenter(BOOL bRefresh, CEntryListBase* pReplacement) override;
    BOOL IsSheet() override { return m_bSheet; }
    BOOL HasSeveralEntries() override;
    StoreValueRef* GetOpenTarget(BOOL* pOwned, StoreValueRef** ppContext, CString& strType, CString& strName,
                                 const CString** ppElement) override;
    void OnSettingStored(const CString& strName) override;
    void OnSettingSaved(const CString& strName) override;
    void OnSettingListChanged(const CString& strName) override;
    BOOL UsesSetting(const CString& strName) override;

    virtual void ShowSource();
    virtual CString GetSourceName() { return m_strSourceName; }

    // The header text as DrawHeader draws it.
    CString GetHeaderText();
    // Draws the header strip into the device context; NULL asks for a repaint of the strip.
    void DrawHeader(CDC* pDC);
    BOOL CreatePresenterWindow();
    void GetPresenterRect(CRect& rcOut);
    CEntryListBase* GetPresenter() const { return m_pPresenter; }

    // ---- fields, in order
    CEntryListBase* m_pPresenter = nullptr; // owned
    CWnd* m_pComboBar = nullptr;
    int m_bTyped = 0;
    int m_bSheet = 0;

protected:
    CWnd* PresenterWindow() const;
    // The bar of named settings above the sheet (made by the application).
    BOOL CreateComboBar();
    void DeleteComboBar();
    void PlaceComboBar();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // The list's count has grown or ended: the header counts anew.
    afx_msg void OnCountChanged();
    DECLARE_MESSAGE_MAP()
};
