// Dialog templates of the application shell: the progress dialog, the splash window, the
// About box and the diagram layout settings dialog. Geometry is in dialog units.
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

using namespace platform::res;

namespace {

const DlgItem kProgress[] = {
    {Ctl::Static, 1128, u"", 7, 7, 226, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, 1129, u"", 7, 18, 226, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, 1194, u"", 7, 7, 226, 20, SS_LEFT | SS_NOPREFIX | NOT_VISIBLE},
    {Ctl::Progress, 1127, u"", 7, 31, 226, 11, WS_BORDER},
    {Ctl::Static, 1130, u"", 7, 46, 110, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, 1131, u"", 123, 46, 110, 9, SS_RIGHT | SS_NOPREFIX},
    {Ctl::Button, IDCANCEL, u"Cancel", 95, 60, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};

// The picture fills the client area; the code places the frame and the text line in pixels.
const DlgItem kSplash[] = {
    {Ctl::Static, 1087, u"", 9, 6, 268, 200, SS_ETCHEDFRAME},
    {Ctl::Static, 1088, u"", 154, 135, 117, 12, SS_LEFT | SS_NOPREFIX},
};

// Pictures: 261 at the top left, 260 at the top right (drawn by the box itself).
const DlgItem kAbout[] = {
    {Ctl::Static, 1025, u"", 52, 10, 150, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, 1081, u"", 52, 24, 150, 18, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, 1112, u"", 52, 46, 150, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, IDC_STATIC, u"", 7, 62, 242, 1, SS_ETCHEDHORZ},
    {Ctl::Button, IDOK, u"OK", 199, 69, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
};

// The explanation picture is stretched into the frame 1082 (code: 10 px in, 20 px down).
const DlgItem kDiagramSettings[] = {
    {Ctl::Static, 1082, u"Layout of the tree", 7, 7, 150, 104, SS_ETCHEDFRAME},
    {Ctl::Static, IDC_STATIC, u"&Gap between levels:", 166, 9, 90, 9, SS_LEFT},
    {Ctl::Edit, 1010, u"", 166, 20, 44, 13, ES_LEFT | ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"(60 to 300)", 214, 22, 50, 9, SS_LEFT},
    {Ctl::Static, IDC_STATIC, u"&Spacing of siblings:", 166, 41, 90, 9, SS_LEFT},
    {Ctl::Edit, 1008, u"", 166, 52, 44, 13, ES_LEFT | ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"(10 to 200)", 214, 54, 50, 9, SS_LEFT},
    {Ctl::Button, IDOK, u"OK", 166, 79, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 166, 97, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

} // namespace

void RegisterDialogs_shell()
{
    PLATFORM_DIALOG(308, u"Working", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 240, 81, kProgress);
    PLATFORM_DIALOG(228, u"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 286, 215, kSplash);
    PLATFORM_DIALOG(100, u"About StoreDesk", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 256, 90, kAbout);
    PLATFORM_DIALOG(193, u"Layout of Object Diagrams", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 264,
                    118, kDiagramSettings);
}
