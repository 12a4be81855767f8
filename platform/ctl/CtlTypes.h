// Styles, records and constants of the standard controls that the window kernel does not define.
#pragma once

#include <platform/wnd/CWnd.h>
#include <platform/wnd/WinTypes.h>

// ---- spin (up-down) controls -------------------------------------------------------------
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

struct tagNMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
typedef tagNMUPDOWN NMUPDOWN;
typedef NMUPDOWN* LPNMUPDOWN;

struct tagUDACCEL {
    UINT nSec;
    UINT nInc;
};
typedef tagUDACCEL UDACCEL;

// ---- progress bars -----------------------------------------------------------------------
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

struct PBRANGE {
    int iLow;
    int iHigh;
};

// Scroll bar records and flags (SCROLLINFO, SIF_*, ESB_*) are defined in platform/wnd/WinTypes.h.

// ---- window class names --------------------------------------------------------------------
#define WC_STATIC u"STATIC"
#define WC_BUTTON u"BUTTON"
#define WC_EDIT u"EDIT"
#define WC_COMBOBOX u"COMBOBOX"
#define WC_SCROLLBAR u"SCROLLBAR"
#define UPDOWN_CLASS u"msctls_updown32"
#define PROGRESS_CLASS u"msctls_progress32"

#ifndef IDC_STATIC
#define IDC_STATIC 0xFFFF
#endif

class QFont;

namespace platform {
// Registers the window classes of the standard controls (any number of calls).
void RegisterControlClasses();

// The dialog font (DejaVu Sans 8 pt) and its base units: x from the average width of the
// letters, y the font height (7 x 13 pixels at 96 dpi).
QFont DialogFont();
SIZE DialogBaseUnits();
// Dialog units to pixels: x * baseX / 4, y * baseY / 8, rounded.
void MapDialogUnits(LPRECT rect);
int DialogUnitsToPixelsX(int x);
int DialogUnitsToPixelsY(int y);
} // namespace platform
