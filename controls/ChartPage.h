// The browse sheet's chart page: how a range record splits into its part and the rest.
#pragma once

#include <controls/ChartCtrl.h>
#include <controls/RangeItem.h>
#include <platform/dlg/dlg.h>
#include <platform/framework.h>

class CChartPage : public CPropertyPage {
    DECLARE_DYNCREATE(CChartPage)
public:
    CChartPage();
    ~CChartPage() override;

    // Keeps the record (not owned) and, once the page was applied, draws it at once.
    void SetSplitRecord(CRangeItem* pRecord);
    BOOL OnApply() override;

    BOOL IsApplied() const { return m_bApplied; }
    CChartCtrl& GetChart() { return m_chart; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    // Draws the record's split; the control's failures go to the caller.
    void DrawSplit(const CRangeItem& record);

    CRangeItem* m_pRecord = nullptr;
    BOOL m_bApplied = FALSE;
    CChartCtrl m_chart;
};
