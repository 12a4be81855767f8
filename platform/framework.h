// The application framework as the system's code sees it. Beside this header, system code
// includes only the other faces of platform/: platform/dlg/dlg.h (controls and dialogs),
// platform/disp/disp.h (dispatch and hosted controls) and the resource headers
// platform/res/{Resources,ids,Images,MenuTable}.h (docs/architecture.md; the layering test
// holds it). Each layer of the framework adds its umbrella include below.
#pragma once

#include <platform/core/Core.h>
#include <platform/res/Resources.h>
#include <platform/res/ids.h>
#include <platform/res/Images.h>
#include <platform/gdi/Gdi.h>
#include <platform/wnd/WindowLayer.h>
#include <platform/frame/FrameLayer.h>
#include <platform/docview/DocViewLayer.h>
