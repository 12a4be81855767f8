// The object inspector: a small tool window with facts about one stored object (where it lies,
// its description and size), the information page of its range and its bytes as a hex dump.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <documents/BrowseSheet.h>
#include <entrylists/HexDumpList.h>

#include <engine/core/StoreRuntime.h>
#include <engine/values/StoreValueRef.h>

#include <memory>

// The address value of a key: ready to give its address text and address number.
StoreRuntime& CopyLibraryValue(StoreRuntime& value, StoreKey key);

class CInspectorInfoPage : public CPropertyPage {
    DECLARE_DYNAMIC(CInspectorInfoPage)
public:
    enum {
        IDD = 509
    };
    explicit CInspectorInfoPage(StoreValueRef* pObject = nullptr);
    ~CInspectorInfoPage() override;

    std::unique_ptr<StoreValueRef> m_pObject; // owned
    CString m_strSegment;
    CString m_strDescription;
    CString m_strPage;
    CString m_strOffset;
    CString m_strNumber;
    CString m_strAddress;
    CString m_strSize;

    // Fills the seven texts for the object (the page's initialisation; the tests call it too).
    void ReadFacts();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnBrowse();
    afx_msg void OnOpenForm();
    DECLARE_MESSAGE_MAP()
};

class CInspectorEntriesPage : public CPropertyPage {
    DECLARE_DYNAMIC(CInspectorEntriesPage)
public:
    enum {
        IDD = 512
    };
    explicit CInspectorEntriesPage(StoreValueRef* pObject = nullptr);
    ~CInspectorEntriesPage() override;

    std::unique_ptr<CHexDumpList> m_pHexList;
    StoreValueRef* m_pObject; // not owned

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};

class CInspectorSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CInspectorSheet)
public:
    CInspectorSheet(const CString& strCaption, StoreValueRef* pObject, CWnd* pParent = nullptr);
    ~CInspectorSheet() override;

    StoreValueRef* m_pObject; // not owned
    CInspectorInfoPage m_pageInfo;
    CRangeInfoPage m_pageRange;
    CInspectorEntriesPage m_pageEntries;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

class CInspectorFrame : public CMiniFrameWnd {
    DECLARE_DYNAMIC(CInspectorFrame)
public:
    // Takes the object over and registers the frame with the application.
    explicit CInspectorFrame(StoreValueRef* pObject);
    ~CInspectorFrame() override;

    StoreValueRef* m_pObject; // handed to the info page
    std::unique_ptr<CInspectorSheet> m_pSheet;
    BOOL m_bHanded = FALSE; // the object went to a sheet's info page

    // Creates the window as a tool window owned by the parent; FALSE when it cannot be made
    // (the caller then deletes the frame).
    BOOL CreateInspector(CWnd* pParent);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()
};
