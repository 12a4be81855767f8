/*
 * Lets MFC create the MDI child frame by run-time class.
 */
#include <diagrams/SplitChildFrame.h>

IMPLEMENT_DYNCREATE(CSplitChildFrame, CMDIChildWnd)
