// Frames, bars, menus and the splitter in one include.
#pragma once

#include <platform/dlg/dlg.h>
#include <platform/frame/ControlBars.h>
#include <platform/frame/Frame.h>
#include <platform/frame/FrameIds.h>
#include <platform/frame/Splitter.h>
#include <platform/wnd/Menu.h>
