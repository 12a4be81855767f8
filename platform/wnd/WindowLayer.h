#pragma once
// The window layer as the program's code sees it (included by platform/framework.h).

#include <platform/wnd/MsgIds.h>
#include <platform/wnd/WinTypes.h>
#include <platform/wnd/CmdTarget.h>
#include <platform/wnd/MsgMap.h>
#include <platform/wnd/CWnd.h>
#include <platform/wnd/WndDC.h>
#include <platform/wnd/WinApp.h>
#include <platform/wnd/ModalPump.h>
#include <platform/wnd/TimerClock.h>
#include <platform/wnd/WndStrings.h>
