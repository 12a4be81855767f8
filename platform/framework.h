// The application framework as the system's code sees it: include this header and nothing
// else of platform/. Each layer of the framework adds its umbrella include below.
#pragma once

#include <platform/core/Core.h>
#include <platform/res/Resources.h>
#include <platform/res/ids.h>
#include <platform/res/Images.h>
#include <platform/gdi/Gdi.h>
#include <platform/wnd/WindowLayer.h>
#include <platform/frame/FrameLayer.h>
#include <platform/docview/DocViewLayer.h>
