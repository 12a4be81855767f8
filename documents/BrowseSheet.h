// The browse sheet: the detail window of one range of the browser (or of several together),
// with the range information page, the chart page and, for a numbered range, the range page
// whose edits and spin buttons change the range's bounds.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <controls/ChartPage.h>
#include <entrylists/RangeListBox.h>
#include <entrylists/ValueTip.h>
#include <forms/ByteEditors.h>

#include <engine/conn/StoreRangeRecord.h>
#include <engine/values/StoreValueRef.h>

#include <memory>

// The range lists' messages: a drag of a bound ended (the list tells its parent and the range
// page: wParam the new low, lParam the new high and the low 16 bits of the list's window
// handle), and the range of a number (wParam) changed (told to a list).
constexpr UINT kMsgRangeDragged = CRangeListBox::kMsgRangeChanged;
constexpr UINT kMsgRangeChanged = CRangeListBox::kMsgRedrawRange;

class CRangeInfoPage : public CPropertyPage {
    DECLARE_DYNAMIC(CRangeInfoPage)
public:
    explicit CRangeInfoPage(UINT nIDTemplate = 321);
    ~CRangeInfoPage() override;

    CListBox m_wndParts;
    std::unique_ptr<StoreValueRef> m_pPendingObject; // shown as soon as the page has a window

    // Fills the page for the range that holds the object (kept until the page has a window).
    void ShowObject(const StoreValueRef* pObject);
    void ShowRecord(const StoreRangeRecord* pRecord);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::unique_ptr<StoreRangeRecord> m_pObjectRecord; // the record read for an object
};

class CRangePage : public CPropertyPage {
    DECLARE_DYNAMIC(CRangePage)
public:
    CRangePage();
    ~CRangePage() override;

    StoreRangeRecord* m_pRecord = nullptr; // the record shown (not owned)
    BOOL m_bActive = FALSE;
    CEnterEdit m_editHigh;
    CEnterEdit m_editLow;
    CRangeListBox m_wndRange;     // the one range, its bar dragged like the browser's
    CWnd* m_pOwnerList = nullptr; // the browser's range list, told of every change
    int m_nLow = 0;
    int m_nHigh = 0;

    void SetRecord(StoreRangeRecord* pRecord);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The clamps of a typed bound (compared as unsigned 32-bit numbers).
    static UINT ClampLow(UINT nLow, UINT nMin, UINT nHigh);
    static UINT ClampHigh(UINT nHigh, UINT nMax, UINT nLow);

protected:
    afx_msg void OnLowEntered();
    afx_msg void OnHighEntered();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnRangeDragged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetSpinRanges();
    void TellOwner();
    void RefillList();
};

class CBrowseSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CBrowseSheet)
public:
    CBrowseSheet(CWnd* pParentWnd = nullptr);
    ~CBrowseSheet() override;

    BOOL m_bRangePage = TRUE;
    CBlitButton m_btnPin;
    CRangeInfoPage m_pageInfo;
    CChartPage m_pageChart;
    CRangePage m_pageRange;
    // The window the sheet lives in deletes it when its window goes (FALSE for a sheet on the
    // stack).
    BOOL m_bAutoDelete = TRUE;

    void ShowRecord(StoreRangeRecord* pRecord);
    // Creates the sheet as a child of the host window.
    BOOL CreateIn(CWnd* pHost);

    void PostNcDestroy() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPinClicked();
    DECLARE_MESSAGE_MAP()

private:
    void PlaceTabAndPin();
    CRangeItem m_split; // the chart page's view of the record shown
};

// The detail window of the browser's range list: a mini frame that holds the browse sheet.
class CBrowseDetailWnd : public CSheetHostWnd {
public:
    explicit CBrowseDetailWnd(CWnd* pOwnerList);
    ~CBrowseDetailWnd() override;

    // The maker the range lists call (set by the browse document).
    static CSheetHostWnd* Make(CWnd* pOwnerList);

    void ShowRecord(CRangeItem* pRecord) override;
    CRangeItem* GetRecord() const override { return m_pRecord; }
    BOOL HasSheet() const override;
    BOOL IsSheetReady() const override;
    CWnd* GetRangePageWnd() override;
    CBrowseSheet* GetSheet() const { return m_pSheet; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
    void PostNcDestroy() override;

private:
    CWnd* m_pOwnerList;
    CRangeItem* m_pRecord = nullptr;
    CBrowseSheet* m_pSheet = nullptr; // deletes itself with its window
};
