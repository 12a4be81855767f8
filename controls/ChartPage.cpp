#include <controls/ChartPage.h>

#include <res/IdsControls.h>

IMPLEMENT_DYNCREATE(CChartPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CChartPage, CPropertyPage)
END_MESSAGE_MAP()

CChartPage::CChartPage() : CPropertyPage(IDD_CHART_PAGE) {}

CChartPage::~CChartPage() = default;

void CChartPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHART_PAGE_CHART, m_chart);
}

void CChartPage::SetSplitRecord(CRangeItem* pRecord)
{
    m_pRecord = pRecord;
    if (m_bApplied)
        OnApply();
}

BOOL CChartPage::OnApply()
{
    const BOOL bResult = CPropertyPage::OnApply();
    if (!m_pRecord) {
        // nothing to draw yet; the next record is drawn as it comes
        m_bApplied = TRUE;
        return TRUE;
    }
    try {
        DrawSplit(*m_pRecord);
        m_bApplied = TRUE;
    } catch (CException* e) {
        // the sheet's apply goes on; the user sees why the chart is not drawn
        CString strMessage;
        AfxFormatString1(strMessage, IDS_CHART_FAILED, AfxTakeErrorText(e));
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
    }
    return bResult;
}

void CChartPage::DrawSplit(const CRangeItem& record)
{
    m_chart.SetProperty11Bool(FALSE);
    CChartSubObject data(m_chart.GetProperty39Dispatch(), TRUE);
    data.Method14(0, 1, 1, 2);
    // the record's two counts are unsigned 32-bit quantities
    const uint32_t nTotal = static_cast<uint32_t>(record.m_nTotal);
    const uint32_t nRecordPart = static_cast<uint32_t>(record.m_nPart);
    const uint32_t nPart = nRecordPart > nTotal ? nTotal : nRecordPart; // a part above the total is all of it
    const uint32_t nRest = nTotal - nPart;
    CString strRest;
    CString strPart;
    if (nTotal != 0) {
        CString strFormat;
        strFormat.LoadString(IDS_CHART_REST_FORMAT);
        strRest.Format(strFormat, static_cast<double>(nRest) / nTotal * 100.0);
        strFormat.LoadString(IDS_CHART_PART_FORMAT);
        strPart.Format(strFormat, static_cast<double>(nPart) / nTotal * 100.0);
    }
    // a total of 0 is an empty chart without labels
    data.SetProperty21String(1, 1, strRest);
    data.SetProperty21String(2, 1, strPart);
    data.Method20(1, 1, static_cast<double>(nRest), 0);
    data.Method20(1, 2, static_cast<double>(nPart), 0);
    m_chart.SetProperty11Bool(TRUE);
}
