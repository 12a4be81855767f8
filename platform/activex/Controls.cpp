/*
 * Ties four ActiveX controls (media player, sheet, grid and chart) to their class ids, names and
 * factory functions, through one registrar that a static initializer hands to the registry at
 * start-up.
 */
#include <platform/activex/Controls.h>

#include <platform/activex/ChartControl.h>
#include <platform/activex/GridControl.h>
#include <platform/activex/MediaPlayerControl.h>
#include <platform/activex/SheetControl.h>
#include <platform/disp/ControlRegistry.h>

namespace platform::activex {

void RegisterControls()
{
    // The factory goes in as a function pointer, so registering builds no control.
    ControlRegistry::Register(kMediaPlayerClsid, CString(u"MediaPlayer.MediaPlayer"), &MakeMediaPlayer);
    ControlRegistry::Register(kSheetClsid, CString(u"Sheet.Sheet"), &MakeSheet);
    ControlRegistry::Register(kGridClsid, CString(u"Grid.Grid"), &MakeGrid);
    ControlRegistry::Register(kChartClsid, CString(u"Chart.Chart"), &MakeChart);
}

namespace {
// Linked whole (see platform/CMakeLists.txt), so this hook always runs before main.
const bool registered = (ControlRegistry::AddBuiltinRegistrar(&RegisterControls), true);
} // namespace

} // namespace platform::activex
