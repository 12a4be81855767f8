// The catalogue's texts and templates for the hosted controls' wrappers and the chart page.
#include <res/IdsControls.h>
#include <res/StringIds.h>

#include <platform/dlg/dlg.h>
#include <platform/framework.h>

using namespace platform::res;

namespace {

// {5A721580-5AF0-11CE-8384-0020AF2337F2}: the chart control.
const GUID kChartClsid = {0x5A721580, 0x5AF0, 0x11CE, {0x83, 0x84, 0x00, 0x20, 0xAF, 0x23, 0x37, 0xF2}};

// A property page: no caption of its own; the chart fills it.
const DlgItem kChartPage[] = {
    {Ctl::ActiveX(kChartClsid), IDC_CHART_PAGE_CHART, u"", 7, 7, 236, 146, WS_TABSTOP},
};

} // namespace

void RegisterResources_Controls()
{
    PLATFORM_STRINGS({
        {IDS_CHART_REST_FORMAT, u"Rest %.1f %%"},
        {IDS_CHART_PART_FORMAT, u"Share %.1f %%"},
        {IDS_CHART_FAILED, u"The chart cannot show the split: %1"},
    });
    PLATFORM_DIALOG(IDD_CHART_PAGE, u"", DS_CONTROL | WS_CHILD, 0, 0, 250, 160, kChartPage);
}
