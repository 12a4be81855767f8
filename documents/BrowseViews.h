// The three panes of the browser, each under a caption bar: the range view (the ranges of the
// store with their chosen bounds), the statistics view (what the chosen ranges hold, by type)
// and the object list view (the objects of the chosen ranges, filtered by the chosen types).
// The caption bar is a small toolbar whose buttons carry the browser's commands and whose
// caption text is greyed while the pane is out of date.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <entrylists/ObjectListBox.h>
#include <entrylists/RangeListBox.h>
#include <entrylists/StatsListBox.h>
#include <forms/EntryPanel.h>

#include <engine/conn/StoreRangeRecord.h>

#include <memory>
#include <vector>

class CBrowseDoc;

class CCaptionBar : public CToolBar {
    DECLARE_DYNAMIC(CCaptionBar)
public:
    CCaptionBar();
    ~CCaptionBar() override;

    static constexpr int kHeight = 29;     // the bar's height over a view
    static constexpr int kTextWidth = 200; // the caption text's place (button 2)
    static constexpr int kTextIndex = 2;

    CIconStatic m_wndText;
    CRect m_rcText;    // the bar's border insets at creation
    CSize m_sizeExtra; // added to every horizontal fixed layout

    // Loads the toolbar resource of the id; FALSE when the window or the resource cannot be made.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    void SetText(const CString& strText);
    CString GetText() const;
    // The caption text is grey while pending.
    void SetPending(BOOL bPending);
    BOOL IsPending() const { return m_bPending; }
    // Called by the views' WM_SIZE: over a view the bar spans its width (one pixel beyond
    // either side).
    void OnParentSize(UINT nType, int cx, int cy);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The buttons are updated through the frame the bar's view lives in.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    BOOL ParentIsView() const;
    void PlaceText();
    BOOL m_bPending = FALSE;
};

// The style every browse view gives its caption bar.
constexpr DWORD kCaptionBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BORDER_3D | CBRS_TOP | CBRS_BORDER_LEFT;

// A browse view: the caption bar, the document and the text an empty pane shows.
class CBrowseView : public CView {
    DECLARE_DYNAMIC(CBrowseView)
public:
    CBrowseDoc* GetBrowseDoc() const;
    CCaptionBar m_wndCaption;
    CCaptionBar& GetCaptionBar() { return m_wndCaption; }
    // The text the pane shows while its list is not there (empty when it has its list).
    virtual CString GetEmptyText() const { return CString(); }
    void OnDraw(CDC* pDC) override;

protected:
    CBrowseView() = default;
    // Creates the caption bar of the id with its caption text.
    void CreateCaption(UINT nBarID, UINT nTextID);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class CRangeView : public CBrowseView {
    DECLARE_DYNCREATE(CRangeView)
public:
    CRangeView();
    ~CRangeView() override;

    static constexpr UINT kListId = 101;

    // The number of selected ranges; with an array (of that many records), their data. The
    // changed flag is cleared either way.
    int GetRanges(StoreRangeRecord* pRecords);
    void SelectRangeOfKey(int nNumber);
    void ClearSelection();
    void SelectAllButFirst();
    // Selects the ranges of the records with their bounds: a low equal to the record's minimum
    // takes the row's minimum, a high equal to the record's maximum the row's maximum.
    void ApplyRanges(const StoreRangeRecord* pRecords, int nCount);
    BOOL IsChanged() const;
    void SetChanged();
    void ShowDetails();
    void ApplyDisplaySettings();
    BOOL HasRanges() const;
    CString GetEmptyText() const override;
    CRangeListBox* GetRangeList() const { return m_pRanges.get(); }

    void OnInitialUpdate() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnRangesPicked();
    afx_msg LRESULT OnRangeDragged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CRangeListBox> m_pRanges; // owner value 0, marked changed at construction
    // Every row deselected; TRUE when one was selected.
    BOOL DeselectAll();
};

// One choice of a type handed from the statistics to the object list.
using CStatsChoice = CTypeChoice;

class CStatsView : public CBrowseView {
    DECLARE_DYNCREATE(CStatsView)
public:
    CStatsView();
    ~CStatsView() override;

    static constexpr UINT kListId = 101;

    // Counts over the chosen ranges when they or the options changed; FALSE when counting
    // failed (the ranges stay marked changed).
    BOOL UpdateStatistics();
    BOOL ReadOptions();
    void ResetSelection();
    // The chosen types (or only their count without an array); clears the pending flag.
    int GetSelectedValues(std::vector<CStatsChoice>* pChoices);
    BOOL IsPending() const;
    void SetCaptionPending(BOOL bPending);
    BOOL HasStatistics() const;
    CString GetEmptyText() const override;
    CStatsListBox* GetValueList() const { return m_pValues.get(); }
    CStatsDlg* GetOptions() const { return m_pOptions.get(); }

    void OnInitialUpdate() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnOptionChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CStatsListBox> m_pValues; // update pending at construction
    std::unique_ptr<CStatsDlg> m_pOptions;    // NULL until the window is made
    void RelabelSorted();
};

class CObjectListView : public CBrowseView {
    DECLARE_DYNCREATE(CObjectListView)
public:
    CObjectListView();
    ~CObjectListView() override;

    static constexpr UINT kListId = 104;

    // Lists the objects of the chosen ranges of the chosen types; with bSelect the object at
    // the offset is selected.
    void Load(int nOffset, BOOL bSelect);
    BOOL IsPending() const;
    void ApplyDisplaySettings();
    void RebuildItemLabels();
    void ClearItemLabels();
    void SetCaptionPending(BOOL bPending);
    BOOL HasObjects() const;
    CString GetEmptyText() const override;
    CObjectListBox& GetObjectList() { return m_wndObjects; }

    void OnInitialUpdate() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CObjectListBox m_wndObjects;
    BOOL m_bPending = TRUE;
};
