/*
 * Implements a spreadsheet OLE control over a sparse map of cells: the control owns the workbook,
 * a dispatch object takes property and method calls, and a scroll area paints and receives mouse
 * and keyboard. Both pass their work to the control, which changes the workbook and queues one
 * repaint and scroll bar sync for the next turn of the event loop. A property's value lives either
 * in the dispatch store or in the workbook, never in both. Switching sheets must end the cell
 * editor first, because typed text goes to whichever sheet is current. View and dispatch object
 * can outlive the control, so its destructor detaches them.
 */
#include <platform/activex/SheetControl.h>

#include <platform/activex/ControlDispatch.h>
#include <platform/activex/SheetWorkbook.h>
#include <platform/core/Exceptions.h>
#include <platform/core/Memory.h>
#include <platform/gdi/CDC.h>
#include <platform/wnd/detail/WndImpl.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::activex {

using namespace sheet;

namespace {

// Every member of the control: plain properties, indexed properties, methods.
const Member kSheetMembers[] = {
    {-514, kGetPut, VT_BOOL},
    {1, kGetPut, VT_BOOL},
    {14, kGetPut, VT_BOOL},
    {15, kGetPut, VT_BOOL},
    {21, kGetPut, VT_BOOL},
    {22, kGetPut, VT_BOOL},
    {23, kGetPut, VT_BOOL},
    {24, kGetPut, VT_BOOL},
    {26, kGetPut, VT_BOOL},
    {27, kGetPut, VT_BOOL},
    {34, kGetPut, VT_BOOL},
    {35, kGetPut, VT_BOOL},
    {36, kGetPut, VT_BOOL},
    {37, kGetPut, VT_BOOL},
    {38, kGetPut, VT_BOOL},
    {39, kGetPut, VT_BOOL},
    {48, kGetPut, VT_BOOL},
    {51, kGetPut, VT_BOOL},
    {52, kGetPut, VT_BOOL},
    {53, kGetPut, VT_BOOL},
    {54, kGetPut, VT_BOOL},
    {55, kGetPut, VT_BOOL},
    {56, kGetPut, VT_BOOL},
    {57, kGetPut, VT_BOOL},
    {58, kGetPut, VT_BOOL},
    {59, kGetPut, VT_BOOL},
    {60, kGetPut, VT_BOOL},
    {62, kGetPut, VT_BOOL},
    {63, kGetPut, VT_BOOL},
    {64, kGetPut, VT_BOOL},
    {66, kGetPut, VT_BOOL},
    {67, kGetPut, VT_BOOL},
    {68, kGetPut, VT_BOOL},
    {71, kGetPut, VT_BOOL},
    {72, kGetPut, VT_BOOL},
    {73, kGetPut, VT_BOOL},
    {74, kGetPut, VT_BOOL},
    {75, kGetPut, VT_BOOL},
    {76, kGetPut, VT_BOOL},
    {77, kGetPut, VT_BOOL},
    {80, kGetPut, VT_BOOL},
    {86, kGetPut, VT_BOOL},
    {89, kGetPut, VT_BOOL},
    {96, kGetPut, VT_BOOL},
    {97, kGetPut, VT_BOOL},
    {99, kGetPut, VT_BOOL},
    {100, kGetPut, VT_BOOL},
    {101, kGetPut, VT_BOOL},
    {102, kGetPut, VT_BOOL},
    {103, kGetPut, VT_BOOL},
    {108, kGetPut, VT_BOOL},
    {110, kGetPut, VT_BOOL},
    {111, kGetPut, VT_BOOL},
    {112, kGetPut, VT_BOOL},
    {299, kGetPut, VT_BOOL},
    {-504, kGetPut, VT_I2},
    {2, kGetPut, VT_I2},
    {6, kGetPut, VT_I2},
    {16, kGetPut, VT_I2},
    {25, kGetPut, VT_I2},
    {82, kGetPut, VT_I2},
    {83, kGetPut, VT_I2},
    {90, kGetPut, VT_I2},
    {91, kGetPut, VT_I2},
    {92, kGetPut, VT_I2},
    {93, kGetPut, VT_I2},
    {95, kGetPut, VT_I2},
    {107, kGetPut, VT_I2},
    {109, kGetPut, VT_I2},
    {-515, kGetPut, VT_I4},
    {3, kGetPut, VT_I4},
    {4, kGetPut, VT_I4},
    {5, kGetPut, VT_I4},
    {10, kGetPut, VT_I4},
    {11, kGetPut, VT_I4},
    {12, kGetPut, VT_I4},
    {13, kGetPut, VT_I4},
    {17, kGetPut, VT_I4},
    {18, kGetPut, VT_I4},
    {19, kGetPut, VT_I4},
    {20, kGetPut, VT_I4},
    {28, kGetPut, VT_I4},
    {29, kGetPut, VT_I4},
    {30, kGetPut, VT_I4},
    {31, kGetPut, VT_I4},
    {32, kGetPut, VT_I4},
    {69, kGetPut, VT_I4},
    {70, kGetPut, VT_I4},
    {87, kGetPut, VT_I4},
    {88, kGetPut, VT_I4},
    {104, kGetPut, VT_I4},
    {105, kGetPut, VT_I4},
    {106, kGetPut, VT_I4},
    {8, kGetPut, VT_R8},
    {42, kGetPut, VT_R8},
    {43, kGetPut, VT_R8},
    {44, kGetPut, VT_R8},
    {45, kGetPut, VT_R8},
    {7, kGetPut, VT_BSTR},
    {9, kGetPut, VT_BSTR},
    {33, kGetPut, VT_BSTR},
    {40, kGetPut, VT_BSTR},
    {41, kGetPut, VT_BSTR},
    {46, kGetPut, VT_BSTR},
    {47, kGetPut, VT_BSTR},
    {49, kGetPut, VT_BSTR},
    {50, kGetPut, VT_BSTR},
    {61, kGetPut, VT_BSTR},
    {65, kGetPut, VT_BSTR},
    {78, kGetPut, VT_BSTR},
    {79, kGetPut, VT_BSTR},
    {81, kGetPut, VT_BSTR},
    {84, kGetPut, VT_BSTR},
    {85, kGetPut, VT_BSTR},
    {94, kGetPut, VT_BSTR},
    {98, kGetPut, VT_DISPATCH},
    {272, kGetPut, VT_BSTR, VTS_I4},
    {273, kGetPut, VT_BSTR, VTS_I4},
    {274, kGetPut, VT_BSTR, VTS_I4 VTS_I4},
    {275, kGetPut, VT_BSTR, VTS_I4 VTS_I4},
    {276, kGetPut, VT_BSTR, VTS_I4 VTS_I4},
    {277, kGetPut, VT_I4, VTS_I4},
    {278, kGetPut, VT_BOOL, VTS_I4 VTS_I4},
    {279, kGetPut, VT_R8, VTS_I4 VTS_I4},
    {280, kGetPut, VT_BSTR, VTS_I4},
    {281, kGetPut, VT_BSTR, VTS_I4 VTS_I4},
    {282, kGetPut, VT_I2, VTS_I4 VTS_I4},
    {283, kGetPut, VT_I2, VTS_I4},
    {284, kGetPut, VT_I2, VTS_I4},
    {285, kGetPut, VT_BSTR, VTS_I4},
    {286, kGetPut, VT_BSTR, VTS_I4},
    {287, kGetPut, VT_I4, VTS_I4},
    {288, kGetPut, VT_I2, VTS_I4},
    {289, kGetPut, VT_BSTR, VTS_I4 VTS_I2},
    {290, kGetPut, VT_BSTR, VTS_I4},
    {291, kGetPut, VT_BSTR, VTS_I4},
    {292, kGetPut, VT_BSTR, VTS_I4},
    {293, kGetPut, VT_I2, VTS_I4},
    {294, kGetPut, VT_BOOL, VTS_I4},
    {295, kGetPut, VT_BSTR, VTS_I2},
    {296, kGetPut, VT_BOOL, VTS_I4},
    {297, kGetPut, VT_BOOL, VTS_I4},
    {298, kGetPut, VT_BOOL, VTS_I4},
    {113, kMethod, VT_EMPTY, VTS_NONE},
    {114, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {115, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {116, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {117, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {118, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {119, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {120, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {121, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {122, kMethod, VT_EMPTY, VTS_I4},
    {123, kMethod, VT_EMPTY, VTS_NONE},
    {124, kMethod, VT_EMPTY, VTS_I4},
    {125, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {126, kMethod, VT_EMPTY, VTS_I4},
    {127, kMethod, VT_EMPTY, VTS_I4},
    {128, kMethod, VT_EMPTY, VTS_NONE},
    {129, kMethod, VT_EMPTY, VTS_NONE},
    {130, kMethod, VT_EMPTY, VTS_NONE},
    {131, kMethod, VT_EMPTY, VTS_NONE},
    {132, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I2},
    {133, kMethod, VT_EMPTY, VTS_NONE},
    {134, kMethod, VT_EMPTY, VTS_NONE},
    {135, kMethod, VT_EMPTY, VTS_I4},
    {136, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {137, kMethod, VT_EMPTY, VTS_NONE},
    {138, kMethod, VT_EMPTY, VTS_I4},
    {139, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I2},
    {140, kMethod, VT_EMPTY,
     VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {141, kMethod, VT_EMPTY, VTS_I2},
    {142, kMethod, VT_EMPTY, VTS_NONE},
    {143, kMethod, VT_EMPTY, VTS_NONE},
    {144, kMethod, VT_EMPTY, VTS_NONE},
    {145, kMethod, VT_EMPTY, VTS_NONE},
    {146, kMethod, VT_EMPTY, VTS_I2},
    {147, kMethod, VT_EMPTY, VTS_I2},
    {148, kMethod, VT_EMPTY, VTS_NONE},
    {149, kMethod, VT_EMPTY, VTS_NONE},
    {150, kMethod, VT_EMPTY, VTS_NONE},
    {151, kMethod, VT_EMPTY, VTS_I4},
    {152, kMethod, VT_EMPTY, VTS_NONE},
    {153, kMethod, VT_EMPTY, VTS_NONE},
    {154, kMethod, VT_EMPTY, VTS_NONE},
    {155, kMethod, VT_EMPTY, VTS_NONE},
    {156, kMethod, VT_EMPTY, VTS_NONE},
    {157, kMethod, VT_EMPTY, VTS_NONE},
    {158, kMethod, VT_EMPTY, VTS_NONE},
    {159, kMethod, VT_EMPTY, VTS_NONE},
    {160, kMethod, VT_EMPTY, VTS_NONE},
    {161, kMethod, VT_EMPTY, VTS_NONE},
    {162, kMethod, VT_EMPTY, VTS_NONE},
    {163, kMethod, VT_EMPTY, VTS_NONE},
    {164, kMethod, VT_EMPTY, VTS_NONE},
    {165, kMethod, VT_EMPTY, VTS_NONE},
    {166, kMethod, VT_EMPTY, VTS_NONE},
    {167, kMethod, VT_EMPTY, VTS_NONE},
    {168, kMethod, VT_EMPTY, VTS_NONE},
    {169, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {170, kMethod, VT_EMPTY, VTS_PBSTR VTS_PI2},
    {171, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {172, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {173, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {174, kMethod, VT_EMPTY, VTS_I2 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4},
    {175, kMethod, VT_EMPTY, VTS_NONE},
    {176, kMethod, VT_EMPTY, VTS_NONE},
    {177, kMethod, VT_EMPTY, VTS_NONE},
    {178, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I2},
    {179, kMethod, VT_EMPTY, VTS_NONE},
    {180, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {181, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {182, kMethod, VT_EMPTY, VTS_I4},
    {183, kMethod, VT_EMPTY, VTS_NONE},
    {184, kMethod, VT_EMPTY, VTS_I4 VTS_I2},
    {185, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {186, kMethod, VT_EMPTY, VTS_I4 VTS_PR4 VTS_PR4 VTS_PR4 VTS_PR4},
    {187, kMethod, VT_EMPTY, VTS_I2 VTS_PI4},
    {188, kMethod, VT_EMPTY, VTS_I4 VTS_I2 VTS_I4},
    {189, kMethod, VT_EMPTY, VTS_NONE},
    {190, kMethod, VT_EMPTY, VTS_I2 VTS_R4 VTS_R4 VTS_R4 VTS_R4 VTS_I4},
    {191, kMethod, VT_EMPTY, VTS_R4 VTS_R4 VTS_R4 VTS_R4 VTS_PI4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {192, kMethod, VT_EMPTY, VTS_NONE},
    {193, kMethod, VT_EMPTY, VTS_R4 VTS_R4 VTS_R4 VTS_R4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {194, kMethod, VT_EMPTY, VTS_NONE},
    {195, kMethod, VT_EMPTY, VTS_I4 VTS_I2 VTS_I4 VTS_I4},
    {196, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I2 VTS_I4 VTS_I4},
    {197, kMethod, VT_EMPTY, VTS_I4 VTS_R4 VTS_R4 VTS_R4 VTS_R4},
    {198, kMethod, VT_EMPTY, VTS_I4},
    {199, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {200, kMethod, VT_EMPTY, VTS_NONE},
    {201, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4},
    {202, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {203, kMethod, VT_EMPTY, VTS_I4 VTS_I2},
    {204, kMethod, VT_EMPTY, VTS_NONE},
    {205, kMethod, VT_EMPTY, VTS_I4},
    {206, kMethod, VT_EMPTY, VTS_NONE},
    {207, kMethod, VT_EMPTY, VTS_I4},
    {208, kMethod, VT_EMPTY, VTS_NONE},
    {209, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {210, kMethod, VT_EMPTY, VTS_NONE},
    {211, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {212, kMethod, VT_EMPTY, VTS_I2 VTS_I4 VTS_I2 VTS_I2},
    {213, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {214, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I2 VTS_I4},
    {215, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {216, kMethod, VT_EMPTY, VTS_BSTR VTS_I2},
    {217, kMethod, VT_EMPTY, VTS_I4 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {218, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {219, kMethod, VT_EMPTY, VTS_I4 VTS_I2 VTS_I4 VTS_I4},
    {220, kMethod, VT_EMPTY, VTS_I2 VTS_I4 VTS_I2},
    {221, kMethod, VT_EMPTY, VTS_I2 VTS_I4 VTS_I4},
    {222, kMethod, VT_EMPTY, VTS_NONE},
    {223, kMethod, VT_EMPTY, VTS_I2 VTS_I4 VTS_I2 VTS_I2},
    {224, kMethod, VT_EMPTY, VTS_NONE},
    {225, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {226, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I2 VTS_I4},
    {227, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {228, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {229, kMethod, VT_EMPTY, VTS_NONE},
    {230, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {231, kMethod, VT_EMPTY, VTS_NONE},
    {232, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {233, kMethod, VT_EMPTY, VTS_I4},
    {234, kMethod, VT_EMPTY, VTS_NONE},
    {235, kMethod, VT_EMPTY, VTS_NONE},
    {236, kMethod, VT_EMPTY, VTS_NONE},
    {237, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {238, kMethod, VT_EMPTY, VTS_NONE},
    {239, kMethod, VT_I2, VTS_NONE},
    {240, kMethod, VT_EMPTY, VTS_I4 VTS_I2},
    {241, kMethod, VT_EMPTY, VTS_PI4 VTS_I2},
    {242, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {243, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {244, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {245, kMethod, VT_EMPTY, VTS_NONE},
    {246, kMethod, VT_EMPTY, VTS_NONE},
    {247, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {248, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {249, kMethod, VT_I4, VTS_I4},
    {250, kMethod, VT_I4, VTS_I4},
    {251, kMethod, VT_I4, VTS_NONE},
    {252, kMethod, VT_I4, VTS_I4},
    {253, kMethod, VT_I2, VTS_I4},
    {254, kMethod, VT_I2, VTS_I4},
    {255, kMethod, VT_I2, VTS_NONE},
    {256, kMethod, VT_BSTR, VTS_I4 VTS_I4 VTS_I4},
    {257, kMethod, VT_I4, VTS_NONE},
    {258, kMethod, VT_BSTR, VTS_I4},
    {259, kMethod, VT_I4, VTS_I4},
    {260, kMethod, VT_I4, VTS_NONE},
    {261, kMethod, VT_EMPTY, VTS_NONE},
    {262, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {263, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {264, kMethod, VT_I2, VTS_NONE},
    {265, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {266, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {267, kMethod, VT_EMPTY, VTS_I2},
    {268, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {269, kMethod, VT_EMPTY, VTS_NONE},
    {270, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
    {271, kMethod, VT_EMPTY, VTS_NONE},
    {-552, kMethod, VT_EMPTY, VTS_NONE},
    {-550, kMethod, VT_EMPTY, VTS_NONE},
};

// Sizes in the workbook are in twips. At 96 pixels to the inch and zoom 100, 15 twips make one
// pixel.
constexpr int kTwipsPerInch = 1440;
// The heading strips have a fixed pixel size that the zoom does not change, so geometry code adds
// them after scaling the cells, never before.
constexpr int kRowHeadingPx = 44;
constexpr int kColHeadingPx = 20;
constexpr int kHandlePx = 7;    // the side of a selected object's handle
constexpr int kMinObjectPx = 4; // an object resized with the mouse keeps at least this size
// The error number for refused arguments and handles. A closed sheet raises 1 and a failed
// allocation 7 instead.
constexpr WORD kBadValue = 30001;

// Handed out by reference so that SetSheetFontChooser can assign through it. An empty function,
// the initial value, means that Qt's own font dialog is used.
SheetFontChooser& FontChooser()
{
    static SheetFontChooser chooser;
    return chooser;
}

// Being noreturn, it lets callers go on without a return of their own, as Object does when it
// dereferences its pointer right after the check.
[[noreturn]] void Refuse(const char16_t* text)
{
    ThrowControlError(kBadValue, CString(text));
}

// Meant to stand ahead of the change it guards: the insertion of sheets, for instance, checks
// position and count before it touches the vector, so a refused call leaves the workbook as it
// was.
void Need(bool ok, const char16_t* text)
{
    if (!ok)
        Refuse(text);
}

// A range as the callers give it, with -1 for whole rows or columns, made concrete.
Range Concrete(LONG r1, LONG c1, LONG r2, LONG c2)
{
    Range r{r1, c1, r2, c2};
    // MoveTo writes whole columns as rows -1 to 1, and -1 to -1 is taken too. So (-1, 3, 1, 5)
    // becomes columns 3 to 5 over every row, while rows -1 to 7 are refused.
    if (r1 == -1) {
        Need(r2 == 1 || r2 == -1, u"Invalid range.");
        r.row1 = 1;
        r.row2 = kMaxRows;
    }
    if (c1 == -1) {
        Need(c2 == 1 || c2 == -1, u"Invalid range.");
        r.col1 = 1;
        r.col2 = kMaxCols;
    }
    // A reversed range is refused, not swapped. Code that holds a concrete range can therefore
    // count on row1 <= row2 and col1 <= col2 within the sheet's limits.
    Need(r.row1 >= 1 && r.row1 <= r.row2 && r.row2 <= kMaxRows && r.col1 >= 1 && r.col1 <= r.col2 && r.col2 <= kMaxCols,
         u"Invalid range.");
    return r;
}

// Both ends count as inside. The range must be concrete: in the -1 form, rows -1 to 1 would match
// row 1 alone.
bool Inside(const Range& r, LONG row, LONG col)
{
    return row >= r.row1 && row <= r.row2 && col >= r.col1 && col <= r.col2;
}

QColor Grey(int v)
{
    return QColor(v, v, v);
}

// A column's letters: A to Z, then AA, AB and on.
QString ColumnLetters(LONG col)
{
    QString letters;
    // There is no letter for zero, so one is taken off before each division. For 28, 27 % 26 gives
    // B and 27 / 26 leaves 1, which gives A: AB. 26 gives Z and stops. Zero or less gives an empty
    // string.
    for (LONG c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return letters;
}

// Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3. The text
// may thus be less exact than the stored number, which matters wherever shown text is compared or
// read back.
CString NumberText(double v)
{
    return CString::FromQString(QString::number(v, 'g', 15));
}

// What a cell shows: its text, or its number written out.
CString TextOf(const Cell& cell)
{
    return cell.type == kNumber ? NumberText(cell.number) : cell.text;
}

class SheetControl;

// The widget side of the sheet. It keeps no document state: events go straight to the control, and
// what it shows is read from the workbook when it paints or syncs.
class SheetView final : public QAbstractScrollArea {
public:
    SheetView(SheetControl* sheet, QWidget* parent);
    void Detach() { m_sheet = nullptr; }
    QLineEdit* Editor() const { return m_editor; }
    void SyncScrollBars();
    // The formula bar above the cells and the tab strip below them, as the options ask.
    void LayOut();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class SheetControl;
    // Null after Detach. The handlers test it because the Qt parent owns the view and may keep it
    // alive, and receiving events, after the control has gone.
    SheetControl* m_sheet;
    // One editor serves every cell: StartEdit moves it over the cell, and its visibility is what
    // tells EndEdit that an edit is under way.
    QLineEdit* m_editor;
    QLabel* m_address;
    QLineEdit* m_formula;
    QTabBar* m_tabs;
    // True while SyncScrollBars sets the bars and tabs, so the signals this causes are not
    // mistaken for scrolling or a tab choice by the user.
    bool m_syncing = false;
};

// The automation side. The base class checks and stores the declared members; the overrides here
// supply what lives in the workbook and carry out the methods.
class SheetDispatch final : public ControlDispatch {
public:
    explicit SheetDispatch(SheetControl* owner);
    void Detach() { m_owner = nullptr; }

protected:
    bool OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result) override;
    void OnPut(DISPID id, const std::vector<LONG>& index, const COleVariant& value) override;
    void OnPutDone(DISPID id, const std::vector<LONG>& index) override;
    bool StoresValue(DISPID id) const override;
    void OnMethod(DISPID id, Args& args, COleVariant& result) override;

private:
    // Throws when the control is gone, so callers may use the reference without a test.
    SheetControl& Owner() const;
    SheetControl* m_owner;
};

class SheetControl final : public OleControl {
public:
    SheetControl() : m_disp(new SheetDispatch(this)) {}
    ~SheetControl() override
    {
        // The view belongs to its Qt parent, so it is detached and not deleted. If the parent has
        // deleted it already, the QPointer is null.
        if (m_view)
            m_view->Detach();
        m_disp->Detach();
        m_disp->Release();
    }
    QWidget* CreateWidget(QWidget* parent) override
    {
        m_view = new SheetView(this, parent);
        return m_view;
    }
    IDispatch* GetDispatch() override { return m_disp; }

    Workbook& Book() { return m_book; }
    sheet::Sheet& Current() { return m_book.Current(); }
    bool Option(DISPID id) const { return m_disp->BoolValue(id) != FALSE; }
    // For changes to the contents: raises the modified flag as well as asking for a repaint.
    // Moving the selection or scrolling goes through Update alone and leaves the flag as it is.
    void Changed()
    {
        m_disp->Store(kSheetModified, COleVariant(SHORT(-1), VT_BOOL));
        Update();
    }
    // The view shows the change when the program next waits for input (many calls, one sync).
    void Update()
    {
        // While one pass is queued, further calls return at once; a host that fills a thousand
        // cells causes a single sync.
        if (!m_view || m_updatePending)
            return;
        m_updatePending = true;
        QMetaObject::invokeMethod(
            m_view,
            [view = m_view] {
                // The lambda runs later, when the view may be gone or already detached from a
                // destroyed control; both cases end here.
                if (!view || !view->m_sheet)
                    return;
                // Lowered before the work, so a change made during the sync can queue another pass
                // and is not lost.
                view->m_sheet->m_updatePending = false;
                view->SyncScrollBars();
                view->viewport()->update();
            },
            Qt::QueuedConnection);
    }

    // Automatic redraw turned off: the view keeps showing what it shows now.
    void Freeze()
    {
        // Turning redraw off twice keeps the first picture. Without a view nothing is captured,
        // and paintEvent then draws the live sheet.
        if (!m_view || !m_frozen.isNull())
            return;
        QImage picture(m_view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&picture);
        Paint(p, picture.rect());
        m_frozen = picture;
    }
    void ZoomTo(int percent)
    {
        m_zoom = std::clamp<int>(percent, kMinZoom, kMaxZoom);
        // A zoom by the wheel does not pass through a property put, so the stored property is
        // brought into line here. m_zoom and the property must always agree.
        m_disp->Store(kSheetZoom, COleVariant(static_cast<SHORT>(m_zoom)));
        // The open editor was placed and sized for the old zoom, so it is closed and its text
        // kept.
        EndEdit(true);
        Update();
    }
    // A sheet chosen on the tab strip.
    void ShowSheet(LONG sheet)
    {
        // Out-of-range numbers are ignored, not refused: a tab bar that loses its last tab reports
        // index -1, which arrives here as sheet 0.
        if (sheet < 1 || sheet > static_cast<LONG>(m_book.sheets.size()) || sheet == m_book.current)
            return;
        // Must come before the switch, because EndEdit writes through Current() and would
        // otherwise put the text into the newly chosen sheet.
        EndEdit(true);
        m_book.current = sheet;
        Update();
    }
    // The formula bar's text entered into the current cell.
    void FormulaEntered(const QString& typed)
    {
        const sheet::Sheet& s = Current();
        // Copied so that the event names the cell that was written, whatever happens to the
        // current cell in between.
        const LONG row = s.row, col = s.col;
        const Cell* cell = s.Find(row, col);
        // Unchanged text is not written back. Besides raising the modified flag for nothing, it
        // would cut a number such as 1/3 down to its fifteen shown digits.
        if (!Option(kSheetEditing) || typed == (cell ? TextOf(*cell).ToQString() : QString()))
            return;
        SetTyped(row, col, typed);
        Changed();
        // Fired after the write, so a handler that reads the cell gets the new content.
        FireEvent(GetSite(), kSheetChanged, VTS_I4 VTS_I4, row, col);
    }
    QString CurrentText()
    {
        const Cell* cell = Current().Find(Current().row, Current().col);
        return cell ? TextOf(*cell).ToQString() : QString();
    }

    // ---- cells ----------------------------------------------------------------------------------
    void SetText(LONG r, LONG c, const CString& text)
    {
        auto& cells = Current().cells;
        // Empty text removes the cell with its format, so the map holds no cells that are merely
        // blank and the used area can shrink again.
        if (text.IsEmpty()) {
            cells.erase(CellKey(r, c));
            return;
        }
        // Operator [] creates the cell or finds the present one. Since the format is not touched,
        // new content keeps the old bold or alignment.
        Cell& cell = cells[CellKey(r, c)];
        cell.type = kText;
        cell.number = 0;
        cell.text = text;
    }
    // Keeps an existing cell's format. The value has to be finite; SetTyped and the property put
    // check that before they call.
    void SetNumber(LONG r, LONG c, double v)
    {
        Cell& cell = Current().cells[CellKey(r, c)];
        cell.type = kNumber;
        cell.number = v;
        cell.text.Empty(); // a number's text is made when it is shown
    }
    // What the user typed: a number when the whole text reads as one.
    void SetTyped(LONG r, LONG c, const QString& typed)
    {
        bool isNumber = false;
        // Blanks around a number are ignored, so " 12.5 " is stored as 12.5, but "12 kg" stays
        // text with its spacing. The C locale applies, so "1,5" is text too.
        const double v = typed.trimmed().toDouble(&isNumber);
        if (isNumber && std::isfinite(v))
            SetNumber(r, c, v);
        else
            SetText(r, c, CString::FromQString(typed));
    }
    template <class F>
    void EraseIf(F pred)
    {
        auto& cells = Current().cells;
        // erase returns the following iterator, so the loop goes on without using a dead one. The
        // cost depends on the stored cells and not on the range, which keeps clearing whole
        // columns cheap.
        for (auto it = cells.begin(); it != cells.end();)
            it = pred(KeyRow(it->first), KeyCol(it->first)) ? cells.erase(it) : std::next(it);
    }
    template <class F>
    void ForCells(const Range& r, F f)
    {
        // Visits only cells that exist, in no particular order. The callback may change a cell but
        // must not add or remove any, as that could invalidate the loop; FillDown and Sort
        // therefore collect copies first.
        for (auto& [key, cell] : Current().cells)
            if (Inside(r, KeyRow(key), KeyCol(key)))
                f(KeyRow(key), KeyCol(key), cell);
    }
    // Kind 2 resets the formats and keeps the contents; the other kinds remove the cells
    // altogether, formats included. The range must be concrete.
    void Clear(const Range& r, SHORT kind)
    {
        if (kind == 2)
            ForCells(r, [](LONG, LONG, Cell& cell) { cell.format = 0; });
        else
            EraseIf([&](LONG row, LONG col) { return Inside(r, row, col); });
    }
    // Cells at or past `from` move by `by` (negative: those in the gap go) along rows or columns.
    void Shift(const Range& r, bool columns, LONG from, LONG by)
    {
        auto& cells = Current().cells;
        // The cells are rebuilt in a second map, because a cell rekeyed in place could land on one
        // that has not moved yet.
        std::unordered_map<std::uint64_t, Cell> moved;
        moved.reserve(cells.size());
        for (auto& [key, cell] : cells) {
            LONG row = KeyRow(key), col = KeyCol(key);
            // An alias for whichever of row and col is shifted, so both directions share the code
            // below and CellKey(row, col) picks up the change.
            LONG& along = columns ? col : row;
            // Only cells level with the range move: inserting in B3:C4 downwards leaves column D
            // where it was.
            const bool across = columns ? (row >= r.row1 && row <= r.row2) : (col >= r.col1 && col <= r.col2);
            if (across && along >= from) {
                // Deleting rows 3 and 4 calls this with from 3 and by -2. Rows 3 and 4 lie below 3
                // + 2 and are dropped, and row 5 becomes row 3. With by +2, row 3 becomes row 5
                // and nothing is dropped here.
                if (by < 0 && along < from - by)
                    continue; // deleted
                along += by;
                if (along < 1 || along > (columns ? kMaxCols : kMaxRows))
                    continue; // pushed off the sheet
            }
            moved.emplace(CellKey(row, col), std::move(cell));
        }
        cells.swap(moved);
        // Headings and sizes belong to a whole column or row, so they follow only when the range
        // spans the full sheet. A partial shift leaves them in place.
        const bool whole = columns ? (r.row1 == 1 && r.row2 == kMaxRows) : (r.col1 == 1 && r.col2 == kMaxCols);
        if (!whole)
            return;
        // The same rule as for the cells, applied to a map keyed by column or row number; again a
        // new map avoids collisions between old and new keys.
        auto shiftMap = [&](auto& map, LONG limit) {
            std::remove_reference_t<decltype(map)> out;
            for (auto& [at, v] : map) {
                LONG to = at;
                if (at >= from) {
                    if (by < 0 && at < from - by)
                        continue;
                    to = at + by;
                    if (to < 1 || to > limit)
                        continue;
                }
                out.emplace(to, std::move(v));
            }
            map.swap(out);
        };
        // Only columns have texts as headings. Row headings are the row numbers themselves and
        // need no shifting.
        if (columns) {
            shiftMap(Current().headings, kMaxCols);
            shiftMap(Current().colWidths, kMaxCols);
        } else {
            shiftMap(Current().rowHeights, kMaxRows);
        }
    }

    // ---- clipboard ------------------------------------------------------------------------------
    Range FirstSelection()
    {
        // The clipboard, fill and sort commands work on the first range alone. With nothing
        // selected they raise an error and change nothing.
        Need(!Current().selection.empty(), u"Nothing is selected.");
        const Range& s = Current().selection.front();
        return Concrete(s.row1, s.col1, s.row2, s.col2);
    }
    void Copy()
    {
        Range r = FirstSelection();
        // Cuts a whole-column selection down to the used rows: with the last used row 40, rows 1
        // to 40 are copied. The max keeps at least the first row when the selection lies below the
        // used area.
        r.row2 = std::min(r.row2, std::max<LONG>(Current().LastRow(), r.row1));
        r.col2 = std::min(r.col2, std::max<LONG>(Current().LastCol(), r.col1));
        m_clip.clear();
        // The keys hold offsets from the range's first cell, so row 5, column 3 of a range
        // starting at row 4, column 2 is kept as (1, 1) and Paste only has to add its target.
        ForCells(
            r, [&](LONG row, LONG col, Cell& cell) { m_clip.emplace_back(CellKey(row - r.row1, col - r.col1), cell); });
        QStringList lines;
        // The text for the clipboard stops at 65536 lines of 1024 fields, which bounds the string.
        // The cells in m_clip were collected above without this limit.
        for (LONG row = r.row1; row <= r.row2 && row - r.row1 < 65536; ++row) {
            QStringList fields;
            for (LONG col = r.col1; col <= r.col2 && col - r.col1 < 1024; ++col) {
                const Cell* cell = Current().Find(row, col);
                fields << (cell ? TextOf(*cell).ToQString() : QString());
            }
            lines << fields.join(QLatin1Char('\t'));
        }
        // Kept so that Paste can tell whether the clipboard still holds what this control copied.
        m_clipText = lines.join(QLatin1Char('\n'));
        if (QGuiApplication::clipboard())
            QGuiApplication::clipboard()->setText(m_clipText);
    }
    void Paste()
    {
        const Range r = FirstSelection();
        const QString text = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : m_clipText;
        // Equal text means the copy came from here, so the stored cells are used with their
        // formats and full precision. Source cells that were empty are not in m_clip and leave
        // their targets unchanged.
        if (text == m_clipText) {
            for (const auto& [offset, cell] : m_clip) {
                const LONG row = r.row1 + KeyRow(offset), col = r.col1 + KeyCol(offset);
                // Cells that would land past the last row or column are left out.
                if (row <= kMaxRows && col <= kMaxCols)
                    Current().cells[CellKey(row, col)] = cell;
            }
        } else {
            // Text from elsewhere is split at line breaks and tabs, and each field is treated as
            // typed: numbers become numbers, and an empty field clears its cell, unlike in the
            // branch above.
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size() && r.row1 + i <= kMaxRows; ++i) {
                const QStringList fields = lines[i].split(QLatin1Char('\t'));
                for (qsizetype j = 0; j < fields.size() && r.col1 + j <= kMaxCols; ++j)
                    SetTyped(r.row1 + static_cast<LONG>(i), r.col1 + static_cast<LONG>(j), fields[j]);
            }
        }
        Changed();
    }

    // ---- the selection's commands ---------------------------------------------------------------
    void ToggleFormat(BYTE flag, BYTE clears = 0)
    {
        // Pointers into the map stay valid here because no cell is added or removed before they
        // are used. A cell in two overlapping ranges appears twice, which does no harm since the
        // choice between setting and clearing is made once for all.
        std::vector<Cell*> picked;
        for (const Range& s : Current().selection) {
            const Range r = Concrete(s.row1, s.col1, s.row2, s.col2);
            ForCells(r, [&](LONG, LONG, Cell& cell) { picked.push_back(&cell); });
        }
        // The flag is taken away only when every picked cell has it. A mixed selection becomes
        // uniformly set first, and a second call then clears it.
        const bool all = !picked.empty() &&
                         std::all_of(picked.begin(), picked.end(), [&](Cell* c) { return (c->format & flag) != 0; });
        // The flags in `clears` are dropped only when `flag` is being set: centring removes left
        // alignment, but taking the centring away does not bring it back.
        for (Cell* c : picked)
            c->format = static_cast<BYTE>(all ? c->format & ~flag : (c->format & ~clears) | flag);
        Changed();
    }
    void FillDown()
    {
        Range r = FirstSelection();
        // A whole-column selection is filled down to the last used row, not to the end of the
        // sheet.
        r.row2 = std::min(r.row2, std::max<LONG>(Current().LastRow(), r.row1));
        // Copies are taken before anything is written, since inserting while ForCells walks the
        // map could invalidate its loop.
        std::vector<std::pair<LONG, Cell>> top;
        ForCells(Range{r.row1, r.col1, r.row1, r.col2},
                 [&](LONG, LONG col, Cell& cell) { top.emplace_back(col, cell); });
        // The rows below are emptied first, so a column whose top cell is empty ends up empty all
        // the way down.
        EraseIf([&](LONG row, LONG col) { return row > r.row1 && Inside(r, row, col); });
        for (LONG row = r.row1 + 1; row <= r.row2; ++row)
            for (const auto& [col, cell] : top)
                Current().cells[CellKey(row, col)] = cell;
        Changed();
    }
    void Sort()
    {
        Range r = FirstSelection();
        // Clipped without a lower bound, unlike in Copy: a selection outside the used area becomes
        // an empty range, and the next test returns. A single row has nothing to sort either.
        r.row2 = std::min(r.row2, Current().LastRow());
        r.col2 = std::min(r.col2, Current().LastCol());
        if (r.row2 <= r.row1 || r.col2 < r.col1)
            return;
        // One list of stored cells for each row of the range, so a row moves as a unit. Cells
        // outside the range's columns do not move with it.
        std::vector<std::vector<std::pair<LONG, Cell>>> rows(static_cast<size_t>(r.row2 - r.row1 + 1));
        ForCells(r, [&](LONG row, LONG col, Cell& cell) {
            rows[static_cast<size_t>(row - r.row1)].emplace_back(col, cell);
        });
        // The key is the cell in the range's first column. It has to be searched for, since
        // ForCells delivers a row's cells in no fixed order.
        auto keyOf = [&](const std::vector<std::pair<LONG, Cell>>& row) -> const Cell* {
            for (const auto& [col, cell] : row)
                if (col == r.col1)
                    return &cell;
            return nullptr;
        };
        // Numbers come first in rising order, then texts without regard to case, then rows with no
        // key. Rows with equal keys keep their order because the sort is stable. Two missing keys
        // compare as false both ways, which a strict ordering needs.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            const Cell* x = keyOf(a);
            const Cell* y = keyOf(b);
            if (!x || !y)
                return x && !y; // empty keys last
            if (x->type != y->type)
                return x->type == kNumber; // numbers before texts
            if (x->type == kNumber)
                return x->number < y->number;
            return x->text.ToQString().compare(y->text.ToQString(), Qt::CaseInsensitive) < 0;
        });
        // The old cells are removed before the sorted ones go back; otherwise a row with gaps
        // would show leftovers of the row that stood there before.
        EraseIf([&](LONG row, LONG col) { return Inside(r, row, col); });
        for (size_t i = 0; i < rows.size(); ++i)
            for (auto& [col, cell] : rows[i])
                Current().cells[CellKey(r.row1 + static_cast<LONG>(i), col)] = std::move(cell);
        Changed();
    }

    // ---- drawing objects ------------------------------------------------------------------------
    DrawingObject& Object(LONG id)
    {
        DrawingObject* o = Current().FindObject(id);
        if (!o)
            Refuse(u"No drawing object has this id.");
        return *o;
    }
    void SelectObjects(std::vector<LONG> ids)
    {
        Current().selectedObjects = std::move(ids);
        Update();
    }
    // The objects picked move to the front (end of the drawing order) or the back.
    void Restack(bool front)
    {
        auto& objects = Current().objects;
        const auto& picked = Current().selectedObjects;
        auto isPicked = [&](const DrawingObject& o) {
            return std::find(picked.begin(), picked.end(), o.id) != picked.end();
        };
        // Partitioning keeps the order within both halves. With objects 1, 2, 3, 4 and 2 and 4
        // picked, front gives 1, 3, 2, 4 and back gives 2, 4, 1, 3.
        if (front)
            std::stable_partition(objects.begin(), objects.end(), [&](const DrawingObject& o) { return !isPicked(o); });
        else
            std::stable_partition(objects.begin(), objects.end(), isPicked);
        Changed();
    }

    // ---- geometry -------------------------------------------------------------------------------
    int Dpi(bool vertical) const { return m_view ? (vertical ? m_view->logicalDpiY() : m_view->logicalDpiX()) : 96; }
    int Zoom() const { return m_zoom; }
    // Twips of the sheet as pixels on the screen at the zoom, and back.
    int Px(LONG twips, bool vertical) const
    {
        // 1440 twips at 96 dpi and zoom 150 give 144 pixels. The product is formed in double
        // because a far column's offset times dpi and zoom could pass the range of LONG. The
        // fraction is cut off.
        return static_cast<int>(static_cast<double>(twips) * Dpi(vertical) * m_zoom / (100.0 * kTwipsPerInch));
    }
    LONG Twips(int px, bool vertical) const
    {
        // The inverse, used when a heading edge is dragged: 64 pixels at 96 dpi and zoom 200 are
        // 480 twips.
        return static_cast<LONG>(double(px) * 100 * kTwipsPerInch / (double(Dpi(vertical)) * m_zoom));
    }
    // Where the cells' area starts in the control's window (after its frame and formula bar).
    QPoint ViewportOrigin() const
    {
        // Without a view or a parent there is no window to measure in, so the origin counts as (0,
        // 0).
        if (!m_view || !m_view->parentWidget())
            return QPoint();
        return m_view->viewport()->mapTo(m_view->parentWidget(), QPoint(0, 0));
    }
    int HeadingWidth() const { return Option(kSheetRowHeadings) ? kRowHeadingPx : 0; }
    int HeadingHeight() const { return Option(kSheetColHeadings) ? kColHeadingPx : 0; }
    // Pixel offset of a column's (row's) left (top) edge from the first visible one.
    LONG OffsetTwips(LONG at, bool vertical)
    {
        sheet::Sheet& s = Current();
        const LONG first = vertical ? s.topRow : s.leftCol;
        LONG sum = 0;
        // Adds up the sizes between the two positions in twips, and callers convert the sum with
        // Px. An index before the first visible one gives a negative result: with first 5, index 3
        // gives minus the sizes of 3 and 4. The cost grows with the distance.
        for (LONG i = std::min(at, first); i < std::max(at, first); ++i)
            sum += vertical ? s.RowHeight(i) : s.ColWidth(i);
        return at >= first ? sum : -sum;
    }
    // The cell under a point of the view; false on the headings or outside.
    bool CellAt(QPoint p, LONG& row, LONG& col)
    {
        sheet::Sheet& s = Current();
        if (p.x() < HeadingWidth() || p.y() < HeadingHeight())
            return false;
        int x = HeadingWidth();
        // Walks from the first visible column and stops once the right edge passes the point, so
        // the cost follows the screen width. A column of width zero can never be hit. If the loop
        // runs out, col is kMaxCols + 1 and the result is false, with both outputs already
        // overwritten.
        for (col = s.leftCol; col <= kMaxCols; ++col) {
            x += Px(s.ColWidth(col), false);
            if (p.x() < x)
                break;
        }
        int y = HeadingHeight();
        for (row = s.topRow; row <= kMaxRows; ++row) {
            y += Px(s.RowHeight(row), true);
            if (p.y() < y)
                break;
        }
        return row <= kMaxRows && col <= kMaxCols;
    }
    QRect CellRect(LONG row, LONG col)
    {
        const sheet::Sheet& s = Current();
        // A cell scrolled off to the left or above gets a negative offset, so its rectangle simply
        // lies outside the visible area.
        return QRect(HeadingWidth() + Px(OffsetTwips(col, false), false),
                     HeadingHeight() + Px(OffsetTwips(row, true), true), Px(s.ColWidth(col), false),
                     Px(s.RowHeight(row), true));
    }
    // A point of the view in cell units (column and row from 1, fractions inside a cell).
    QPointF CellUnits(QPoint p)
    {
        LONG row = 1, col = 1;
        // A point on the headings or beyond the last cell counts as the corner of the first
        // visible cell.
        if (!CellAt(p, row, col))
            return QPointF(Current().leftCol, Current().topRow);
        const QRect cell = CellRect(row, col);
        // The middle of the cell in column 3, row 2 gives (3.5, 2.5). The max guards the division
        // for columns and rows shown with no width or height.
        return QPointF(col + double(p.x() - cell.left()) / std::max(1, cell.width()),
                       row + double(p.y() - cell.top()) / std::max(1, cell.height()));
    }
    QPoint FromCellUnits(float x, float y)
    {
        auto axis = [&](float at, bool vertical) {
            // The whole part picks the cell and is kept within the sheet; the fraction is then
            // measured from that cell. So 3.5 is the left edge of column 3 plus half its width,
            // and 0 gives index 1 with a fraction of -1.
            const LONG i = std::clamp<LONG>(static_cast<LONG>(std::floor(at)), 1, vertical ? kMaxRows : kMaxCols);
            const sheet::Sheet& s = Current();
            const int size = Px(vertical ? s.RowHeight(i) : s.ColWidth(i), vertical);
            return (vertical ? HeadingHeight() : HeadingWidth()) + Px(OffsetTwips(i, vertical), vertical) +
                   static_cast<int>((at - static_cast<float>(i)) * static_cast<float>(size));
        };
        return QPoint(axis(x, false), axis(y, true));
    }
    int VisibleRows()
    {
        if (!m_view)
            return 1;
        int y = HeadingHeight(), n = 0;
        // Counts each row that starts inside the view, so the last one may be cut off. Callers
        // that need a fully visible row take one off.
        for (LONG row = Current().topRow; row <= kMaxRows && y < m_view->viewport()->height(); ++row, ++n)
            y += Px(Current().RowHeight(row), true);
        // At least one, so the page step of the scroll bar and the page keys always have something
        // to work with.
        return std::max(n, 1);
    }

    // ---- the user's actions ---------------------------------------------------------------------
    void MoveTo(LONG row, LONG col, bool extend)
    {
        sheet::Sheet& s = Current();
        // Callers pass neighbours without checking: Up on row 1 asks for row 0 and stays on row 1.
        row = std::clamp<LONG>(row, 1, kMaxRows);
        col = std::clamp<LONG>(col, 1, kMaxCols);
        const SHORT unit = static_cast<SHORT>(m_disp->LongValue(kSheetSelectionUnit));
        // Unit 0 allows no ranges, so extending then acts like a plain move and sets a new anchor.
        if (extend && unit != 0 && !s.selection.empty()) {
            Range& r = s.selection.front();
            // Measured from the anchor and not from the old range, so a drag may cross over its
            // start: anchor (5, 2) extended to (3, 4) selects rows 3 to 5 and columns 2 to 4.
            r = Range{std::min(m_anchorRow, row), std::min(m_anchorCol, col), std::max(m_anchorRow, row),
                      std::max(m_anchorCol, col)};
        } else {
            m_anchorRow = row;
            m_anchorCol = col;
            s.selection = {Range{row, col, row, col}};
        }
        // the unit widens the range to whole rows or whole columns, in the callers' -1 form
        Range& picked = s.selection.front();
        // Only the range is widened. The anchor keeps the real row and column, which is what lets
        // a later extension start from the right place.
        if (unit == 2) {
            picked.col1 = -1;
            picked.col2 = 1;
        } else if (unit == 3) {
            picked.row1 = -1;
            picked.row2 = 1;
        }
        s.row = row;
        s.col = col;
        s.selectedObjects.clear();
        // the current cell stays in view
        const LONG top = s.topRow;
        // The last counted row may be cut off, hence the -1. With top row 1 and 20 rows counted,
        // moving to row 20 sets the top to 2, so row 20 becomes the last but one.
        if (row < s.topRow)
            s.topRow = row;
        else if (row >= s.topRow + VisibleRows() - 1)
            s.topRow = std::max<LONG>(1, row - VisibleRows() + 2);
        if (col < s.leftCol)
            s.leftCol = col;
        Update();
        // Fired last and only on a real change, so a handler finds the selection, current cell and
        // top row already settled.
        if (s.topRow != top)
            FireEvent(GetSite(), kSheetTopRowChanged, VTS_NONE);
    }
    void ScrolledTo(LONG top, LONG left)
    {
        sheet::Sheet& s = Current();
        // Compared before the assignment, since the event is meant for a changed row alone;
        // sideways scrolling fires none.
        const bool rowChanged = top != s.topRow;
        s.topRow = std::clamp<LONG>(top, 1, kMaxRows);
        s.leftCol = std::clamp<LONG>(left, 1, kMaxCols);
        // The bars already stand at these values, so a plain repaint is enough and no sync is
        // queued.
        if (m_view)
            m_view->viewport()->update();
        if (rowChanged)
            FireEvent(GetSite(), kSheetTopRowChanged, VTS_NONE);
    }
    void StartEdit(const QString& seed)
    {
        if (!m_view || !Option(kSheetEditing))
            return;
        const sheet::Sheet& s = Current();
        const Cell* cell = s.Find(s.row, s.col);
        QLineEdit* ed = m_view->Editor();
        // Remembered separately, because the current cell can move on before EndEdit writes the
        // text back.
        m_editRow = s.row;
        m_editCol = s.col;
        ed->setGeometry(CellRect(s.row, s.col).adjusted(0, 0, 1, 1));
        // A null seed opens the cell's present text for editing, as F2 does. Any other seed
        // replaces it, which is how typing a character overwrites the cell.
        ed->setText(seed.isNull() ? (cell ? TextOf(*cell).ToQString() : QString()) : seed);
        ed->show();
        ed->setFocus();
    }
    void EndEdit(bool keep)
    {
        // A hidden editor means that no edit is under way, so callers may end the edit as a
        // precaution whenever they like.
        if (!m_view || !m_view->Editor()->isVisible())
            return;
        QLineEdit* ed = m_view->Editor();
        // Read before hiding, which takes the focus away from the editor.
        const bool focused = ed->hasFocus(); // not when the focus went to another widget
        ed->hide();
        if (focused)
            m_view->setFocus();
        if (!keep)
            return;
        const Cell* cell = Current().Find(m_editRow, m_editCol);
        const QString before = cell ? TextOf(*cell).ToQString() : QString();
        // Leaving the editor without a change must neither raise the modified flag nor shorten a
        // number to its shown digits.
        if (ed->text() == before)
            return;
        // Uses the cell where the edit began, but on the sheet that is current now; hence the rule
        // that an edit ends before the sheet changes.
        SetTyped(m_editRow, m_editCol, ed->text());
        Changed();
        FireEvent(GetSite(), kSheetChanged, VTS_I4 VTS_I4, m_editRow, m_editCol);
    }
    // ---- drawing objects under the mouse --------------------------------------------------------
    QRect ObjectBox(const DrawingObject& o)
    {
        // The two corners may be stored in any order, as when an object is drawn from right to
        // left; normalising gives a box with positive width and height.
        return QRect(FromCellUnits(o.x1, o.y1), FromCellUnits(o.x2, o.y2)).normalized();
    }
    // The handles of a selected object's box: corners and edge middles, as (-1, 0, 1) pairs of
    // the edge they move, left/top -1, right/bottom 1.
    static std::vector<std::pair<QPoint, QRect>> Handles(const QRect& box)
    {
        std::vector<std::pair<QPoint, QRect>> handles;
        for (int hy = -1; hy <= 1; ++hy)
            for (int hx = -1; hx <= 1; ++hx) {
                // The middle of the three by three grid is no handle, which leaves eight.
                if (hx == 0 && hy == 0)
                    continue;
                const int x = hx < 0 ? box.left() : hx > 0 ? box.right() : box.center().x();
                const int y = hy < 0 ? box.top() : hy > 0 ? box.bottom() : box.center().y();
                // The square is centred on its point: with a side of 7 it reaches from x - 3 to x
                // + 3. The pair in front tells DragObjects which edges follow the mouse; (1, 0)
                // moves just the right one.
                handles.push_back({QPoint(hx, hy), QRect(x - kHandlePx / 2, y - kHandlePx / 2, kHandlePx, kHandlePx)});
            }
        return handles;
    }
    bool IsSelected(LONG id) const
    {
        const auto& picked = m_book.Current().selectedObjects;
        return std::find(picked.begin(), picked.end(), id) != picked.end();
    }
    // An object with the others of its group, in drawing order.
    std::vector<LONG> WithGroup(LONG id)
    {
        const DrawingObject& first = Object(id);
        // Group 0 marks a loose object. Without this test all loose objects would count as one
        // group.
        if (first.group == 0)
            return {id};
        std::vector<LONG> ids;
        for (const DrawingObject& o : Current().objects)
            if (o.group == first.group)
                ids.push_back(o.id);
        return ids;
    }
    void AddToSelection(LONG id)
    {
        // Ids already picked are skipped. The list has to stay free of duplicates because Group
        // compares its length with the size of a group.
        for (LONG member : WithGroup(id))
            if (!IsSelected(member))
                Current().selectedObjects.push_back(member);
        Update();
    }
    // Method 194: the selected objects become one group; a selection that is one whole group
    // is taken apart again. A single loose object is no group: nothing changes.
    void Group()
    {
        auto& objects = Current().objects;
        const auto& picked = Current().selectedObjects;
        if (picked.empty())
            return;
        const LONG group = Object(picked.front()).group;
        // Stays zero for a loose object, since the lambda tests `group` first.
        const auto members = std::count_if(objects.begin(), objects.end(),
                                           [&](const DrawingObject& o) { return group && o.group == group; });
        // Equal counts and no outsider together mean that exactly this group is picked. Two picked
        // out of a group of three fail the count, so those two become a new group and the third
        // stays behind.
        const bool oneGroup =
            group != 0 && static_cast<size_t>(members) == picked.size() &&
            std::all_of(picked.begin(), picked.end(), [&](LONG id) { return Object(id).group == group; });
        if (oneGroup) {
            for (DrawingObject& o : objects)
                if (o.group == group)
                    o.group = 0;
        } else {
            if (picked.size() < 2)
                return;
            Need(m_book.nextObjectId < 0x7FFFFFFF, u"Too many drawing objects.");
            // Groups and objects draw their numbers from the same counter, so a group's number is
            // new. The check before it keeps the counter from running over.
            const LONG id = m_book.nextObjectId++;
            for (LONG member : picked)
                Object(member).group = id;
        }
        Changed();
    }
    // A press on a selected object's handle starts resizing it, a press on an object moving it
    // with the others selected; true when the press was taken.
    bool PressedObject(QMouseEvent* e, QPoint p)
    {
        auto& objects = Current().objects;
        // Handles are tried before any object's body, so a selected object can be resized even
        // where another lies on top. Going backwards meets the frontmost object first, as later
        // ones are drawn over earlier ones.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            if (!IsSelected(it->id))
                continue;
            for (const auto& [edges, handle] : Handles(ObjectBox(*it)))
                if (handle.adjusted(-1, -1, 1, 1).contains(p)) {
                    m_objectDrag = kResizing;
                    m_dragEdges = edges;
                    // The drag works from this copy of the object, so each mouse position is
                    // applied to the original shape.
                    m_dragStart = {*it};
                    m_dragPoint = p;
                    return true;
                }
        }
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            // The margin of two pixels makes flat shapes reachable, such as a level line whose box
            // has hardly any height.
            if (!ObjectBox(*it).adjusted(-2, -2, 2, 2).contains(p))
                continue;
            // With Ctrl the object and its group join the selection, and no drag begins.
            if (e->modifiers() & Qt::ControlModifier) {
                AddToSelection(it->id);
                return true;
            }
            // Pressing an unselected object replaces the selection with it and its group. Pressing
            // a selected one keeps the selection, so several objects can be moved together.
            if (!IsSelected(it->id))
                SelectObjects(WithGroup(it->id));
            m_objectDrag = kMoving;
            m_dragStart.clear();
            for (const DrawingObject& o : objects)
                if (IsSelected(o.id))
                    m_dragStart.push_back(o);
            m_dragPoint = p;
            Update();
            return true;
        }
        return false;
    }
    // The objects follow the mouse from where the drag started; nothing leaves the cells' area.
    void DragObjects(QPoint p)
    {
        const QPoint least(HeadingWidth(), HeadingHeight());
        if (m_objectDrag == kMoving) {
            QPoint by = p - m_dragPoint;
            // The offset is limited by every object in turn and then shared, so the group keeps
            // its shape at the edge. With 44 pixels of row headings and a box at 60, a move by -30
            // becomes -16.
            for (const DrawingObject& o : m_dragStart) {
                const QRect box = ObjectBox(o);
                by.setX(std::max(by.x(), least.x() - box.left()));
                by.setY(std::max(by.y(), least.y() - box.top()));
            }
            // Positions are worked out from the start of the drag and not from the last step, so
            // rounding to pixels does not add up while the mouse moves.
            for (const DrawingObject& start : m_dragStart) {
                // Looked up by id each time, because an event handler may have deleted the object
                // or reordered the vector during the drag.
                DrawingObject* o = Current().FindObject(start.id);
                if (!o)
                    continue;
                const QPointF a = CellUnits(FromCellUnits(start.x1, start.y1) + by);
                const QPointF b = CellUnits(FromCellUnits(start.x2, start.y2) + by);
                o->x1 = static_cast<float>(a.x());
                o->y1 = static_cast<float>(a.y());
                o->x2 = static_cast<float>(b.x());
                o->y2 = static_cast<float>(b.y());
            }
        } else {
            // A resize keeps exactly one object in the list, the one whose handle was pressed.
            const DrawingObject& start = m_dragStart.front();
            DrawingObject* o = Current().FindObject(start.id);
            if (!o)
                return;
            const QRect box = ObjectBox(start);
            QPoint to(std::max(p.x(), least.x()), std::max(p.y(), least.y()));
            // an edge stops short of the opposite one
            if (m_dragEdges.x() < 0)
                to.setX(std::min(to.x(), box.right() - kMinObjectPx));
            if (m_dragEdges.x() > 0)
                to.setX(std::max(to.x(), box.left() + kMinObjectPx));
            if (m_dragEdges.y() < 0)
                to.setY(std::min(to.y(), box.bottom() - kMinObjectPx));
            if (m_dragEdges.y() > 0)
                to.setY(std::max(to.y(), box.top() + kMinObjectPx));
            const QPointF at = CellUnits(to);
            // the corner on the moved side is the one with the smaller (left, top) or larger value
            auto setSide = [](float& v1, float& v2, int edge, double value) {
                // A handle in the middle of an edge moves one axis only; the other has edge 0 and
                // keeps its values.
                if (edge == 0)
                    return;
                // Picks the stored corner that lies on the moved side. For the left edge that is
                // v1 when v1 <= v2, else v2; for the right edge the other one. An object drawn
                // backwards so keeps its direction.
                float& side = (edge < 0) == (v1 <= v2) ? v1 : v2;
                side = static_cast<float>(value);
            };
            *o = start;
            // Both sides are set on the restored start shape, so nothing from earlier mouse
            // positions remains.
            setSide(o->x1, o->x2, m_dragEdges.x(), at.x());
            setSide(o->y1, o->y2, m_dragEdges.y(), at.y());
        }
        Update();
    }

    // The order decides who gets the press: the host's event first, then the end of an edit, then
    // heading edges, the drawing tool, objects and last the cells.
    void Pressed(QMouseEvent* e)
    {
        const QPoint p = e->position().toPoint();
        FireMouse(-605, e);
        // Pending text is stored before the press can move the current cell or start a drag.
        EndEdit(true);
        const SHORT mode = static_cast<SHORT>(m_disp->LongValue(kSheetMode));
        if (e->button() == Qt::LeftButton && PressedEdge(p))
            return;
        // With a drawing tool chosen, a left press starts a new object even on top of an existing
        // one; hence this stands before the object test.
        if (e->button() == Qt::LeftButton && mode >= 1 && mode <= 5) {
            m_dragFrom = CellUnits(p);
            m_drawing = true;
            return;
        }
        if (e->button() == Qt::LeftButton && PressedObject(e, p))
            return;
        LONG row = 0, col = 0;
        if (!CellAt(p, row, col))
            return;
        // A right click reports the cell under the mouse but leaves the current cell and the
        // selection alone.
        if (e->button() == Qt::RightButton) {
            FireEvent(GetSite(), kSheetRightClick, VTS_I4 VTS_I4, row, col);
            return;
        }
        if (e->button() == Qt::LeftButton) {
            // Shift extends from the present anchor, a plain click sets a new one.
            MoveTo(row, col, (e->modifiers() & Qt::ShiftModifier) != 0);
            m_selecting = true;
        }
    }
    // A column heading's right edge drags the column's width, a row heading's bottom edge the
    // row's height, when the host allows it; true when the press was on such an edge.
    bool PressedEdge(QPoint p)
    {
        if (Option(kSheetColResize) && p.y() < HeadingHeight() && p.x() >= HeadingWidth()) {
            int x = HeadingWidth();
            // Stops a few pixels past the pointer, where no further edge can be within reach, so
            // the loop never runs over the rest of the sheet.
            for (LONG col = Current().leftCol; col <= kMaxCols && x < p.x() + 4; ++col) {
                x += Px(Current().ColWidth(col), false);
                // x is now the column's right edge. With a column from 108 to 172, a press at 170
                // is 2 pixels off and is taken; m_resizeStart becomes 108, and dragging to 200
                // makes the column 92 pixels wide.
                if (std::abs(p.x() - x) <= 3) {
                    m_resizeCol = col;
                    m_resizeStart = x - Px(Current().ColWidth(col), false);
                    return true;
                }
            }
        }
        // The same for rows, inside the strip of row headings, with the bottom edge and the
        // height.
        if (Option(kSheetRowResize) && p.x() < HeadingWidth() && p.y() >= HeadingHeight()) {
            int y = HeadingHeight();
            for (LONG row = Current().topRow; row <= kMaxRows && y < p.y() + 4; ++row) {
                y += Px(Current().RowHeight(row), true);
                if (std::abs(p.y() - y) <= 3) {
                    m_resizeRow = row;
                    m_resizeStart = y - Px(Current().RowHeight(row), true);
                    return true;
                }
            }
        }
        return false;
    }
    void Moved(QMouseEvent* e)
    {
        FireMouse(-606, e);
        const QPoint p = e->position().toPoint();
        // Columns count from 1, so a non-zero number alone says that a resize is running.
        if (m_resizeCol) {
            // Four pixels are kept so that the edge can still be found and dragged back.
            const int px = std::max(4, p.x() - m_resizeStart);
            Current().colWidths[m_resizeCol] = std::min<LONG>(kMaxSize, Twips(px, false));
            // Repaints without raising the modified flag; Released does that once for the whole
            // drag.
            Update();
            return;
        }
        if (m_resizeRow) {
            const int px = std::max(4, p.y() - m_resizeStart);
            Current().rowHeights[m_resizeRow] = std::min<LONG>(kMaxSize, Twips(px, true));
            Update();
            return;
        }
        // The button is tested again, since the view tracks the mouse and moves arrive with no
        // button held as well.
        if (m_objectDrag != kNoDrag && (e->buttons() & Qt::LeftButton)) {
            DragObjects(p);
            return;
        }
        LONG row = 0, col = 0;
        // Dragging over cells extends from the pressed cell; over the headings the selection stays
        // as it is.
        if (m_selecting && (e->buttons() & Qt::LeftButton) && CellAt(p, row, col))
            MoveTo(row, col, true);
    }
    void Released(QMouseEvent* e)
    {
        FireMouse(-607, e);
        if (m_resizeCol) {
            // Number and width are copied and the drag is ended before the event, so a handler
            // already sees the control at rest.
            const LONG col = m_resizeCol, width = Current().ColWidth(col);
            m_resizeCol = 0;
            Changed();
            FireEvent(GetSite(), kSheetColResized, VTS_I4 VTS_I4, col, width);
        }
        // A resized row marks the sheet as modified but, unlike a column, fires no event.
        if (m_resizeRow) {
            m_resizeRow = 0;
            Changed();
        }
        if (m_objectDrag != kNoDrag) {
            const QPoint p = e->position().toPoint();
            // Releasing at the pressed point was a plain click: it selects the object without
            // moving it or marking the sheet as modified.
            if (p != m_dragPoint) {
                DragObjects(p);
                Changed();
            }
            m_objectDrag = kNoDrag;
            m_dragStart.clear();
        }
        if (m_drawing) {
            m_drawing = false;
            // The object reaches from the press to this point, in cell units, so it stays with its
            // cells when columns are resized or the zoom changes.
            const QPointF to = CellUnits(e->position().toPoint());
            DrawingObject o;
            o.id = m_book.nextObjectId++;
            o.x1 = static_cast<float>(m_dragFrom.x());
            o.y1 = static_cast<float>(m_dragFrom.y());
            o.x2 = static_cast<float>(to.x());
            o.y2 = static_cast<float>(to.y());
            // The tool number doubles as the kind of object.
            o.kind = m_disp->LongValue(kSheetMode);
            o.width = 1;
            Current().objects.push_back(o);
            // Selected at once, so its handles show and it can be adjusted.
            SelectObjects({o.id});
            Changed();
        }
        m_selecting = false;
    }
    void DoubleClicked(QMouseEvent* e)
    {
        LONG row = 0, col = 0;
        if (e->button() != Qt::LeftButton || !CellAt(e->position().toPoint(), row, col))
            return;
        // The host hears of the double click before the editor opens. StartEdit itself checks
        // whether editing is allowed.
        FireEvent(GetSite(), kSheetDblClick, VTS_I4 VTS_I4, row, col);
        StartEdit(QString());
    }
    void FireMouse(DISPID id, QMouseEvent* e)
    {
        // On a release Qt's buttons() no longer contains the released button, so button() is added
        // to it. The bits are 1 for left, 2 for right and 4 for middle; left and right together
        // give 3.
        const SHORT button = static_cast<SHORT>(((e->buttons() | e->button()) & Qt::LeftButton ? 1 : 0) |
                                                ((e->buttons() | e->button()) & Qt::RightButton ? 2 : 0) |
                                                ((e->buttons() | e->button()) & Qt::MiddleButton ? 4 : 0));
        const QPoint p = e->position().toPoint();
        FireEvent(GetSite(), id, VTS_I2 VTS_I2 VTS_I4 VTS_I4, button, Shift(e->modifiers()), LONG(p.x()), LONG(p.y()));
    }
    // Packs the modifier keys for the events: Shift 1, Ctrl 2, Alt 4, so Ctrl with Shift gives 3.
    // It shares only its name with the method that shifts cells.
    static SHORT Shift(Qt::KeyboardModifiers m)
    {
        return static_cast<SHORT>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                                  (m & Qt::AltModifier ? 4 : 0));
    }
    // The key events carry the key's virtual-key code, as the owners' handlers compare them.
    static SHORT KeyCode(const QKeyEvent* e)
    {
        // The mask keeps the code positive in the signed 16-bit value that the event carries.
        return static_cast<SHORT>(platform::detail::VkFromQtKey(e->key(), e->modifiers()) & 0x7FFF);
    }
    void KeyDown(QKeyEvent* e)
    {
        SHORT key = KeyCode(e);
        // Passed by address so that a handler can set it to zero and take the key for itself.
        FireEvent(GetSite(), -602, VTS_PI2 VTS_I2, &key, Shift(e->modifiers()));
        if (key == 0)
            return; // the owner took the key
        const sheet::Sheet& s = Current();
        const bool extend = e->modifiers() & Qt::ShiftModifier;
        switch (e->key()) {
        // Moves past the edge are harmless because MoveTo limits the target.
        case Qt::Key_Up: MoveTo(s.row - 1, s.col, extend); return;
        case Qt::Key_Down: MoveTo(s.row + 1, s.col, extend); return;
        case Qt::Key_Left: MoveTo(s.row, s.col - 1, extend); return;
        case Qt::Key_Right:
        case Qt::Key_Tab: MoveTo(s.row, s.col + 1, extend); return;
        // One row less than is visible, so the old and the new page overlap: with 20 rows counted,
        // row 5 goes to row 24.
        case Qt::Key_PageDown: MoveTo(s.row + VisibleRows() - 1, s.col, extend); return;
        case Qt::Key_PageUp: MoveTo(s.row - VisibleRows() + 1, s.col, extend); return;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter: StartEdit(QString()); return;
        default: break;
        }
        // Only printable text goes on to the key press event; control characters such as those of
        // Ctrl combinations stop here.
        if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
            SHORT ascii = static_cast<SHORT>(e->text().at(0).unicode());
            FireEvent(GetSite(), -603, VTS_PI2, &ascii);
            // The handler may have replaced the character or set it to zero. The editor opens with
            // what it left, in place of the cell's old content.
            if (ascii != 0)
                StartEdit(QString(QChar(static_cast<char16_t>(ascii))));
        }
    }
    void KeyUp(QKeyEvent* e)
    {
        SHORT key = KeyCode(e);
        FireEvent(GetSite(), -604, VTS_PI2 VTS_I2, &key, Shift(e->modifiers()));
    }

    // ---- drawing --------------------------------------------------------------------------------
    QFont Font(double scale = 1.0) const
    {
        QFont f(m_book.fontFace.ToQString());
        // The size is stored in twentieths of a point, so 200 means 10 points and, at a scale of
        // 1.5, 15. The lower limit keeps the size positive, as Qt requires.
        f.setPointSizeF(std::max(1.0, m_book.fontSize / 20.0 * scale));
        return f;
    }
    static QFont CellFont(QFont f, BYTE format)
    {
        f.setBold(format & kBold);
        f.setItalic(format & kItalic);
        f.setUnderline(format & kUnderline);
        return f;
    }
    static int Alignment(const Cell& cell)
    {
        int a = Qt::AlignVCenter;
        // Centring is tested first and so wins over left. Without either flag texts go left and
        // numbers right.
        if (cell.format & kAlignCentre)
            a |= Qt::AlignHCenter;
        else if (cell.format & kAlignLeft || cell.type == kText)
            a |= Qt::AlignLeft;
        else
            a |= Qt::AlignRight;
        return a | (cell.format & kWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    }
    QString Shown(const Cell& cell) const
    {
        // Only the display is blank; the cell keeps its zero, and reading its text still gives 0.
        if (cell.type == kNumber && cell.number == 0 && !Option(kSheetShowZero))
            return QString();
        return TextOf(cell).ToQString();
    }
    // Draws in layers from back to front: cells, the frame of the current cell, objects, and the
    // headings last so that they cover objects reaching over the edge. The area has to start at
    // (0, 0), since only its width and height are used.
    void Paint(QPainter& p, const QRect& area)
    {
        sheet::Sheet& s = Current();
        p.fillRect(area, Qt::white);
        const QFont base = Font(m_zoom / 100.0);
        const int hw = HeadingWidth(), hh = HeadingHeight();
        std::vector<std::pair<LONG, int>> cols, rows; // index, start pixel
        // Lists just the columns that start inside the area, each with its first pixel. Rows
        // follow in the same way, so the cell loops never leave the visible part.
        for (LONG c = s.leftCol, x = hw; c <= kMaxCols && x < area.width(); ++c) {
            cols.push_back({c, static_cast<int>(x)});
            x += Px(s.ColWidth(c), false);
        }
        for (LONG r = s.topRow, y = hh; r <= kMaxRows && y < area.height(); ++r) {
            rows.push_back({r, static_cast<int>(y)});
            y += Px(s.RowHeight(r), true);
        }
        // The ranges are made concrete once, ahead of the loops, because each visible cell is
        // tested against all of them.
        std::vector<Range> sel;
        for (const Range& r : s.selection)
            sel.push_back(Concrete(r.row1, r.col1, r.row2, r.col2));
        const bool lines = Option(kSheetGridLines);
        for (auto [r, y] : rows) {
            const int h = Px(s.RowHeight(r), true);
            for (auto [c, x] : cols) {
                const int w = Px(s.ColWidth(c), false);
                const QRect cell(x, y, w, h);
                const bool picked =
                    std::any_of(sel.begin(), sel.end(), [&, r = r, c = c](const Range& x) { return Inside(x, r, c); });
                // The current cell keeps its white background, which sets it apart within a
                // selected range.
                if (picked && !(r == s.row && c == s.col))
                    p.fillRect(cell, QColor(0xCC, 0xDD, 0xF4));
                // Each cell draws its right and bottom line only; its left and top lines come from
                // the neighbours.
                if (lines) {
                    p.setPen(Grey(0xD8));
                    p.drawLine(cell.topRight(), cell.bottomRight());
                    p.drawLine(cell.bottomLeft(), cell.bottomRight());
                }
                if (const Cell* data = s.Find(r, c)) {
                    p.setPen(Qt::black);
                    p.setFont(CellFont(base, data->format));
                    const QRect room = cell.adjusted(3, 0, -3, 0);
                    const QString text = Shown(*data);
                    int flags = Alignment(*data);
                    // wrapped text taller than its cell shows its first lines whole, not the
                    // middle of two half lines
                    if ((flags & Qt::TextWordWrap) && p.boundingRect(room, flags, text).height() > room.height())
                        flags = (flags & ~Qt::AlignVCenter) | Qt::AlignTop;
                    p.drawText(room, flags, text);
                }
            }
        }
        // the current cell
        if (!rows.empty() && !cols.empty() && s.row >= rows.front().first && s.row <= rows.back().first &&
            s.col >= cols.front().first && s.col <= cols.back().first) {
            // Reached only when the current cell is among the visible rows and columns.
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(CellRect(s.row, s.col));
        }
        // drawing objects over the cells
        for (const DrawingObject& o : s.objects) {
            const QRect box = QRect(FromCellUnits(o.x1, o.y1), FromCellUnits(o.x2, o.y2)).normalized();
            // The object itself comes first, then its dashed frame and handles, so the marks stay
            // readable on a filled box.
            DrawObject(p, o, box);
            if (IsSelected(o.id)) {
                p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 1, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(box.adjusted(-2, -2, 2, 2));
                p.setPen(QColor(0x20, 0x60, 0xC0));
                p.setBrush(Qt::white);
                // Outlining a rectangle with a thin pen covers one pixel more than its size, hence
                // the -1: the square drawn is as large as the handle's area.
                for (const auto& handle : Handles(box))
                    p.drawRect(handle.second.adjusted(0, 0, -1, -1));
            }
        }
        // headings
        p.setFont(Font());
        // Headings use the unscaled font, as their strips do not grow with the zoom either. A
        // strip of size zero is switched off and skipped.
        if (hh) {
            for (auto [c, x] : cols) {
                const QRect cell(x, 0, Px(s.ColWidth(c), false), hh);
                p.fillRect(cell, Grey(0xEE));
                p.setPen(Grey(0xA0));
                p.drawLine(cell.topRight(), cell.bottomRight());
                p.drawLine(cell.bottomLeft(), cell.bottomRight());
                p.setPen(Qt::black);
                auto it = s.headings.find(c);
                // A column without a set heading stays blank; its letters appear only in the
                // address box.
                p.drawText(cell, Qt::AlignCenter, it == s.headings.end() ? QString() : it->second.ToQString());
            }
        }
        if (hw) {
            for (auto [r, y] : rows) {
                const QRect cell(0, y, hw, Px(s.RowHeight(r), true));
                p.fillRect(cell, Grey(0xEE));
                p.setPen(Grey(0xA0));
                p.drawLine(cell.bottomLeft(), cell.bottomRight());
                p.drawLine(cell.topRight(), cell.bottomRight());
                p.setPen(Qt::black);
                p.drawText(cell, Qt::AlignCenter, QString::number(r));
            }
            // The corner exists only when both strips are shown.
            if (hh)
                p.fillRect(QRect(0, 0, hw, hh), Grey(0xE0));
        }
    }
    static void DrawObject(QPainter& p, const DrawingObject& o, const QRect& box)
    {
        // The stored width is held between 1 and 8 pixels, so neither zero nor a huge number from
        // the host reaches the pen.
        p.setPen(QPen(QColor(0x30, 0x30, 0x90), std::max<LONG>(1, std::min<LONG>(o.width, 8))));
        p.setBrush(Qt::NoBrush);
        switch (o.kind) {
        case 1:
        case 4: p.drawLine(box.topLeft(), box.bottomRight()); break;
        case 3: p.drawEllipse(box); break;
        default:
            // Kinds without a case of their own, the tools 2 and 5 among them, become a filled box
            // that also shows the object's text.
            p.fillRect(box, QColor(0xFF, 0xFF, 0xE0));
            p.drawRect(box);
            if (!o.tag.IsEmpty())
                p.drawText(box.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                           o.tag.ToQString());
            break;
        }
    }
    // The range's cells (and the objects over it) into a device context, stretched to the box.
    void DrawToDC(LONG hdc, const RECT& box, const Range& r)
    {
        // The host passes the device context as a plain number, so its kind is checked before it
        // is turned into a CDC.
        if (detail::Handles::KindOf(static_cast<uint32_t>(hdc)) != HandleKind::DC)
            Refuse(u"Invalid device context.");
        CDC* dc = CDC::FromHandle(UlongToHandle<HDC>(static_cast<ULONG>(hdc)));
        const sheet::Sheet& s = Current();
        // Rows and columns are counted together, because each one adds an edge to the lists below.
        // The sum is formed in 64 bits.
        Need(static_cast<ULONGLONG>(r.row2 - r.row1 + 1) + static_cast<ULONGLONG>(r.col2 - r.col1 + 1) <= 65536,
             u"The range is too large to draw.");
        // natural size at 96 pixels to the inch, after the headings when they are asked for
        auto px = [](LONG twips) { return double(twips) * 96 / kTwipsPerInch; };
        const bool headings = m_disp->BoolValue(kSheetDrawHeadings) != FALSE;
        // These lists hold edges and so have one entry more than there are columns or rows: xs[i]
        // is the left edge of column r.col1 + i and xs[i + 1] its right edge. They start after the
        // headings.
        std::vector<double> xs{headings ? double(kRowHeadingPx) : 0.0}, ys{headings ? double(kColHeadingPx) : 0.0};
        for (LONG c = r.col1; c <= r.col2; ++c)
            xs.push_back(xs.back() + px(s.ColWidth(c)));
        for (LONG row = r.row1; row <= r.row2; ++row)
            ys.push_back(ys.back() + px(s.RowHeight(row)));
        const LONG w = box.right - box.left, h = box.bottom - box.top;
        // Stretches the natural size to the box: a range 480 wide drawn into 240 gets 0.5. A side
        // of the box that is zero or negative leaves that direction at natural size.
        const double sx = w > 0 ? w / xs.back() : 1.0, sy = h > 0 ? h / ys.back() : 1.0;
        // Rounding is applied to the scaled edge and not to a width, so two neighbours share the
        // same pixel and no gaps open between them.
        auto X = [&](double v) { return box.left + static_cast<int>(std::lround(v * sx)); };
        auto Y = [&](double v) { return box.top + static_cast<int>(std::lround(v * sy)); };
        // Restored at the end, so the host gets its device context back with its own colours,
        // modes and objects.
        const int saved = dc->SaveDC();
        dc->FillSolidRect(X(0), Y(0), X(xs.back()) - X(0), Y(ys.back()) - Y(0), RGB(255, 255, 255));
        CFont font;
        // Twentieths of a point become points, then pixels at 96 to the inch, then the vertical
        // stretch: 200 gives 10 points and 13 pixels unstretched. The minus sign in CreateFont
        // asks for character height without the extra leading.
        const int height = std::max(1, static_cast<int>(m_book.fontSize / 20.0 * 96 / 72 * sy));
        font.CreateFont(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, m_book.fontFace);
        CFont* oldFont = dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        // Both strips are filled before any heading text, so the second fill cannot cover it.
        if (headings) {
            const COLORREF grey = RGB(0xEE, 0xEE, 0xEE);
            dc->FillSolidRect(X(0), Y(0), X(xs.back()) - X(0), Y(ys.front()) - Y(0), grey);
            dc->FillSolidRect(X(0), Y(0), X(xs.front()) - X(0), Y(ys.back()) - Y(0), grey);
            for (LONG c = r.col1; c <= r.col2; ++c) {
                auto it = s.headings.find(c);
                if (it == s.headings.end())
                    continue;
                CRect rc(X(xs[size_t(c - r.col1)]), Y(0), X(xs[size_t(c - r.col1 + 1)]), Y(ys.front()));
                dc->DrawText(it->second, &rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            }
            for (LONG row = r.row1; row <= r.row2; ++row) {
                CRect rc(X(0), Y(ys[size_t(row - r.row1)]), X(xs.front()), Y(ys[size_t(row - r.row1 + 1)]));
                CString number;
                number.Format(u"%ld", static_cast<long>(row));
                dc->DrawText(number, &rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            }
        }
        // Goes through the stored cells and not the range, since empty cells need nothing beyond
        // the white already filled.
        for (const auto& [key, cell] : s.cells) {
            const LONG row = KeyRow(key), col = KeyCol(key);
            if (!Inside(r, row, col))
                continue;
            CRect rc(X(xs[size_t(col - r.col1)]) + 2, Y(ys[size_t(row - r.row1)]), X(xs[size_t(col - r.col1 + 1)]) - 2,
                     Y(ys[size_t(row - r.row1 + 1)]));
            const CString shown = CString::FromQString(Shown(cell));
            dc->DrawText(shown, &rc,
                         DT_SINGLELINE | DT_VCENTER | (cell.type == kNumber ? DT_RIGHT : DT_LEFT) | DT_NOPREFIX);
        }
        if (m_disp->BoolValue(kSheetDrawGridLines)) {
            // The pen lives in this block, so the old one is selected again before the block ends
            // and destroys it.
            CPen pen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
            CPen* oldPen = dc->SelectObject(&pen);
            for (double x : xs) {
                dc->MoveTo(X(x), Y(0));
                dc->LineTo(X(x), Y(ys.back()));
            }
            for (double y : ys) {
                dc->MoveTo(X(0), Y(y));
                dc->LineTo(X(xs.back()), Y(y));
            }
            dc->SelectObject(oldPen);
        }
        CPen objectPen(PS_SOLID, 1, RGB(0x30, 0x30, 0x90));
        CPen* oldPen = dc->SelectObject(&objectPen);
        // With no brush, rectangles and ellipses are outlines and the cells stay visible through
        // them.
        dc->SelectStockObject(NULL_BRUSH);
        for (const DrawingObject& o : s.objects) {
            auto at = [&](float v, LONG first, const std::vector<double>& edges) {
                // Turns cell units into a place between two edges. With first 2, 3.5 gives i = 1.5
                // and k = 1, halfway between edges 1 and 2. Corners outside the range are pulled
                // onto its border.
                const double i = std::clamp<double>(v - first, 0, static_cast<double>(edges.size() - 1));
                // Limited to the last but one edge, because edges[k + 1] is read as well; at the
                // far border the fraction is then exactly 1.
                const size_t k = std::min(static_cast<size_t>(i), edges.size() - 2);
                return edges[k] + (edges[k + 1] - edges[k]) * (i - static_cast<double>(k));
            };
            const int x1 = X(at(o.x1, r.col1, xs)), y1 = Y(at(o.y1, r.row1, ys));
            const int x2 = X(at(o.x2, r.col1, xs)), y2 = Y(at(o.y2, r.row1, ys));
            if (o.kind == 1 || o.kind == 4) {
                dc->MoveTo(x1, y1);
                dc->LineTo(x2, y2);
            } else if (o.kind == 3) {
                dc->Ellipse(x1, y1, x2, y2);
            } else {
                dc->Rectangle(x1, y1, x2, y2);
                if (!o.tag.IsEmpty())
                    dc->TextOut(std::min(x1, x2) + 2, std::min(y1, y2) + 1, o.tag);
            }
        }
        // Pen and font are deselected before their objects are destroyed at the end of the method.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldFont);
        dc->RestoreDC(saved);
    }

    // ---- the workbook's block -------------------------------------------------------------------
    LONG WriteBlock()
    {
        const std::vector<BYTE> bytes = WriteWorkbook(m_book);
        // A movable global block, so the number returned is a handle to lock and not an address.
        // It is not freed here: it goes to the caller.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!h)
            ThrowControlError(7, CString(u"Out of memory."));
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        return static_cast<LONG>(HandleToUlong(h));
    }
    void ReadBlock(LONG handle)
    {
        HGLOBAL h = UlongToHandle(static_cast<ULONG>(handle));
        // Zero is never locked; it is refused in the same way as a handle that cannot be locked.
        const BYTE* data = handle ? static_cast<const BYTE*>(GlobalLock(h)) : nullptr;
        if (!data)
            Refuse(u"Invalid memory handle.");
        // Read into a workbook of its own, so a damaged block leaves the present one untouched.
        Workbook book;
        try {
            book = ReadWorkbook(data, GlobalSize(h));
        } catch (CArchiveException* e) {
            // The cause is copied out because Delete frees the exception. The block is unlocked
            // before the new error is thrown, since nothing after that throw runs.
            const int cause = e->m_cause;
            e->Delete();
            GlobalUnlock(h);
            ThrowControlError(kBadValue, CString(cause == CArchiveException::badClass ? u"The block is not a workbook."
                                                 : cause == CArchiveException::badSchema
                                                     ? u"The workbook's version is not supported."
                                                     : u"The workbook is damaged."));
        } catch (...) {
            GlobalUnlock(h);
            throw;
        }
        GlobalUnlock(h);
        // From here on nothing refers to the block any more; it stays with the caller and is not
        // freed.
        m_book = std::move(book);
        // Text being typed belonged to the old workbook, so it is dropped and not written into the
        // new one.
        EndEdit(false);
        Update();
    }

private:
    friend class SheetView;
    friend class SheetDispatch;
    Workbook m_book;
    // Holds one reference, given up in the destructor; clients may hold others.
    SheetDispatch* m_disp;
    QPointer<SheetView> m_view;
    std::vector<std::pair<std::uint64_t, Cell>> m_clip; // offsets from the copied range's first cell
    QString m_clipText;
    // The fixed corner of a selection being extended; set by a plain move and by SetSelection.
    LONG m_anchorRow = 1, m_anchorCol = 1;
    // The cell under the open editor, meaningful only while that is visible.
    LONG m_editRow = 1, m_editCol = 1;
    // The column whose edge is being dragged, 0 when there is none; the same holds for the row
    // below.
    LONG m_resizeCol = 0;
    LONG m_resizeRow = 0;
    // The pixel of the edge that stays put. Columns and rows can share it because a press starts
    // only one kind of resize.
    int m_resizeStart = 0;
    int m_zoom = 100; // of dispid 107, kept at hand for the geometry
    QImage m_frozen;  // what the view shows while automatic redraw is off
    enum ObjectDrag {
        kNoDrag,
        kMoving,
        kResizing
    } m_objectDrag = kNoDrag;
    QPoint m_dragEdges;                     // of a resize: the edges the handle moves
    QPoint m_dragPoint;                     // where the drag started
    std::vector<DrawingObject> m_dragStart; // the objects as they were then
    // Set by a left press on a cell, so a drag that began elsewhere does not extend the selection.
    bool m_selecting = false;
    bool m_drawing = false;
    bool m_updatePending = false;
    // Where a new object starts, in cell units, so scrolling before the release does not shift it
    // against the cells.
    QPointF m_dragFrom;
};

// ---- the view ---------------------------------------------------------------------------------

SheetView::SheetView(SheetControl* sheet, QWidget* parent) : QAbstractScrollArea(parent), m_sheet(sheet)
{
    setObjectName(QStringLiteral("Sheet"));
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt report moves without a pressed button, which the host's mouse move event needs.
    viewport()->setMouseTracking(true);
    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(QStringLiteral("SheetEditor"));
    m_editor->setFrame(false);
    m_editor->hide();
    // The filter sees Enter and Escape before the line edit does.
    m_editor->installEventFilter(this);
    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("SheetAddress"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->hide();
    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("SheetFormulaBar"));
    m_formula->hide();
    m_formula->installEventFilter(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("SheetTabs"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // Choosing a sheet with the mouse leaves the keyboard focus with the cells.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->hide();
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Tabs count from 0, sheets from 1.
        if (m_sheet && !m_syncing)
            m_sheet->ShowSheet(index + 1);
    });
    // The bars hold row and column numbers directly. The range is set before the signals are
    // connected, so the jump of the value from 0 to 1 is not taken for scrolling.
    verticalScrollBar()->setRange(1, kMaxRows);
    horizontalScrollBar()->setRange(1, kMaxCols);
    auto scrolled = [this] {
        if (m_sheet && !m_syncing)
            m_sheet->ScrolledTo(verticalScrollBar()->value(), horizontalScrollBar()->value());
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

void SheetView::SyncScrollBars()
{
    if (!m_sheet)
        return;
    // Held for the whole method: each setValue and tab change below emits a signal that would
    // otherwise lead back into ScrolledTo or ShowSheet.
    m_syncing = true;
    const sheet::Sheet& s = m_sheet->Current();
    verticalScrollBar()->setPageStep(m_sheet->VisibleRows());
    verticalScrollBar()->setValue(s.topRow);
    horizontalScrollBar()->setValue(s.leftCol);
    // Zero in property 25 hides both bars; any other value shows them when needed.
    const Qt::ScrollBarPolicy bars = m_sheet->m_disp->LongValue(25) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(bars);
    setHorizontalScrollBarPolicy(bars);
    // the tab strip names every sheet (its number when it has no name) and marks the current one
    const auto& sheets = m_sheet->Book().sheets;
    // Surplus tabs go from the end and present ones are renamed in place, so the strip is not
    // rebuilt on every sync.
    while (m_tabs->count() > static_cast<int>(sheets.size()))
        m_tabs->removeTab(m_tabs->count() - 1);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const QString name = sheets[i].name.IsEmpty() ? QString::number(i + 1) : sheets[i].name.ToQString();
        if (static_cast<int>(i) >= m_tabs->count())
            m_tabs->addTab(name);
        else if (m_tabs->tabText(static_cast<int>(i)) != name)
            m_tabs->setTabText(static_cast<int>(i), name);
    }
    m_tabs->setCurrentIndex(static_cast<int>(m_sheet->Book().current - 1));
    // the formula bar shows the current cell, unless the user is typing into it
    m_address->setText(ColumnLetters(s.col) + QString::number(s.row));
    // Many calls cause a sync, and overwriting the bar while the user types would lose the text.
    if (!m_formula->hasFocus())
        m_formula->setText(m_sheet->CurrentText());
    m_formula->setReadOnly(!m_sheet->Option(kSheetEditing));
    m_syncing = false;
}

void SheetView::LayOut()
{
    if (!m_sheet)
        return;
    const bool bar = m_sheet->Option(kSheetFormulaBar), tabs = m_sheet->Option(kSheetTabStrip);
    const int barHeight = bar ? m_formula->sizeHint().height() : 0;
    const int tabHeight = tabs ? m_tabs->sizeHint().height() : 0;
    // Reserves the strips by margins first. The viewport's rectangle is read only after that,
    // because the margins change it, and the bars are then placed around it.
    setViewportMargins(0, barHeight, 0, tabHeight);
    const QRect cells = viewport()->geometry();
    m_address->setVisible(bar);
    m_formula->setVisible(bar);
    m_tabs->setVisible(tabs);
    if (bar) {
        // As wide as the row headings, so the formula field starts where the cells do.
        m_address->setGeometry(cells.left(), cells.top() - barHeight, kRowHeadingPx, barHeight);
        m_formula->setGeometry(cells.left() + kRowHeadingPx, cells.top() - barHeight,
                               std::max(0, cells.width() - kRowHeadingPx), barHeight);
    }
    if (tabs)
        m_tabs->setGeometry(cells.left(), cells.bottom() + 1, cells.width(), tabHeight);
}

void SheetView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // With redraw off the captured picture is shown. The white fill covers what a view enlarged
    // since then has gained beyond the picture.
    if (m_sheet && !m_sheet->Option(kSheetRedraw) && !m_sheet->m_frozen.isNull()) {
        p.fillRect(viewport()->rect(), Qt::white);
        p.drawImage(0, 0, m_sheet->m_frozen);
    } else if (m_sheet) {
        m_sheet->Paint(p, viewport()->rect());
    }
}

void SheetView::mousePressEvent(QMouseEvent* e)
{
    if (m_sheet)
        m_sheet->Pressed(e);
}

void SheetView::mouseMoveEvent(QMouseEvent* e)
{
    if (m_sheet)
        m_sheet->Moved(e);
}

void SheetView::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_sheet)
        m_sheet->Released(e);
}

void SheetView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_sheet)
        m_sheet->DoubleClicked(e);
}

void SheetView::keyPressEvent(QKeyEvent* e)
{
    if (m_sheet)
        m_sheet->KeyDown(e);
}

void SheetView::keyReleaseEvent(QKeyEvent* e)
{
    // A held key produces releases between its repeats; skipping those leaves the host one key up
    // event when the key is really let go.
    if (m_sheet && !e->isAutoRepeat())
        m_sheet->KeyUp(e);
}

// Ctrl and the wheel zoom by 10 % a notch; the wheel alone scrolls.
void SheetView::wheelEvent(QWheelEvent* e)
{
    if (!m_sheet || !(e->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(e);
        return;
    }
    e->accept();
    // A notch is 120 units. Finer steps of a touch pad divide to 0 and leave the zoom alone; two
    // notches up take 100 to 120, and ZoomTo keeps the result within its limits.
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0)
        m_sheet->ZoomTo(m_sheet->Zoom() + 10 * notches);
}

void SheetView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (m_sheet) {
        // The layout comes first, since the page step set by the sync depends on the height left
        // for the cells.
        LayOut();
        SyncScrollBars();
    }
}

bool SheetView::eventFilter(QObject* o, QEvent* e)
{
    // the formula bar's Enter writes the cell, its Escape drops the typing; neither goes on to
    // the cells (where Enter would open the cell's editor)
    if (o == m_formula && m_sheet && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            if (key == Qt::Key_Escape)
                m_formula->setText(m_sheet->CurrentText());
            else
                m_sheet->FormulaEntered(m_formula->text());
            // Returning the focus also lets later syncs update the bar again.
            setFocus();
            return true;
        }
    }
    if (o == m_editor && m_sheet) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter stores the text and goes one row down. Returning true keeps the key from
                // the line edit and from the view, where it would open the editor again.
                m_sheet->EndEdit(true);
                m_sheet->MoveTo(m_sheet->Current().row + 1, m_sheet->Current().col, false);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                m_sheet->EndEdit(false);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && m_editor->isVisible()) {
            // Clicking into another widget keeps what was typed, just as Enter does.
            m_sheet->EndEdit(true);
        }
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

// ---- the dispatch side ------------------------------------------------------------------------

SheetDispatch::SheetDispatch(SheetControl* owner) : m_owner(owner)
{
    SetSource(CString(u"Sheet"));
    for (const Member& m : kSheetMembers)
        AddMembers({m});
    // the control's own defaults: headings, grid lines, scroll bars, redraw, editing, enabled
    for (DISPID id : std::initializer_list<DISPID>{kSheetEditing, kSheetRowHeadings, kSheetColHeadings, kSheetGridLines,
                                                   kSheetRedraw, kSheetDrawGridLines, DISPID(DISPID_ENABLED)})
        Store(id, COleVariant(SHORT(-1), VT_BOOL));
    // Not zero, so the scroll bars appear when needed.
    Store(25, COleVariant(SHORT(3)));
    // Unit 1 selects ranges of cells, neither limited to one cell nor widened to whole rows or
    // columns.
    Store(kSheetSelectionUnit, COleVariant(SHORT(1)));
    // Has to match the starting value of m_zoom.
    Store(kSheetZoom, COleVariant(SHORT(100)));
}

SheetControl& SheetDispatch::Owner() const
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The sheet is closed."));
    return *m_owner;
}

namespace {
LONG RowIndex(const std::vector<LONG>& index, size_t i = 0)
{
    // Throws before the caller touches a cell. For properties indexed by row and column, the row
    // is entry 0 and the column entry 1, which is why ColIndex is then called with 1.
    Need(index[i] >= 1 && index[i] <= kMaxRows, u"Invalid row.");
    return index[i];
}
LONG ColIndex(const std::vector<LONG>& index, size_t i = 0)
{
    Need(index[i] >= 1 && index[i] <= kMaxCols, u"Invalid column.");
    return index[i];
}
} // namespace

// True means that the result is set. False hands the read to the base class and its stored value,
// so a property kept in the workbook needs a case here.
bool SheetDispatch::OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result)
{
    SheetControl& o = Owner();
    sheet::Sheet& s = o.Current();
    switch (id) {
    case kSheetCol: result = COleVariant(s.col); return true;
    case kSheetRow: result = COleVariant(s.row); return true;
    case kSheetLeftCol: result = COleVariant(s.leftCol); return true;
    case kSheetTopRow: result = COleVariant(s.topRow); return true;
    case kSheetLastCol: result = COleVariant(s.LastCol()); return true;
    case kSheetLastRow: result = COleVariant(s.LastRow()); return true;
    case kSheetSelectionCount: result = COleVariant(static_cast<SHORT>(s.selection.size())); return true;
    case kSheetSheetCount: result = COleVariant(static_cast<LONG>(o.Book().sheets.size())); return true;
    case kSheetCurrentSheet: result = COleVariant(o.Book().current); return true;
    case kSheetColHeading: {
        auto it = s.headings.find(ColIndex(index));
        // A column without a heading reads as an empty string and not as an error.
        result = COleVariant(it == s.headings.end() ? CString() : it->second);
        return true;
    }
    case kSheetLastColInRow: result = COleVariant(s.LastColInRow(RowIndex(index))); return true;
    case kSheetCellNumber: {
        const Cell* c = s.Find(RowIndex(index), ColIndex(index, 1));
        // Only number cells have a number: a text that looks like one, such as a stored "12",
        // still reads as 0.
        result = COleVariant(c && c->type == kNumber ? c->number : 0.0);
        return true;
    }
    case kSheetCellText: {
        const Cell* c = s.Find(RowIndex(index), ColIndex(index, 1));
        result = COleVariant(c ? TextOf(*c) : CString());
        return true;
    }
    case kSheetCellType: {
        const Cell* c = s.Find(RowIndex(index), ColIndex(index, 1));
        // A cell that is not stored counts as empty, so a reader never sees the difference between
        // a missing cell and a cleared one.
        result = COleVariant(static_cast<SHORT>(c ? c->type : BYTE(kEmpty)));
        return true;
    }
    case kSheetSheetName:
        Need(index[0] >= 1 && index[0] <= static_cast<LONG>(o.Book().sheets.size()), u"Invalid sheet number.");
        result = COleVariant(o.Book().sheets[static_cast<size_t>(index[0] - 1)].name);
        return true;
    case kSheetObjectName: result = COleVariant(o.Object(index[0]).tag); return true;
    default: return false;
    }
}

// Checks a new value and writes those that live in the workbook. A throw refuses the put. The
// union field read must fit the type in kSheetMembers: dispid 107, the zoom, is declared VT_I2 and
// read as iVal.
void SheetDispatch::OnPut(DISPID id, const std::vector<LONG>& index, const COleVariant& value)
{
    SheetControl& o = Owner();
    sheet::Sheet& s = o.Current();
    switch (id) {
    case kSheetCol:
        Need(value.lVal >= 1 && value.lVal <= kMaxCols, u"Invalid column.");
        // Goes through MoveTo, so setting the column also reduces the selection to that cell and
        // drops the selected objects.
        o.MoveTo(s.row, value.lVal, false);
        break;
    case kSheetRow:
        Need(value.lVal >= 1 && value.lVal <= kMaxRows, u"Invalid row.");
        o.MoveTo(value.lVal, s.col, false);
        break;
    case kSheetLeftCol:
        Need(value.lVal >= 1 && value.lVal <= kMaxCols, u"Invalid column.");
        // Sets the position without firing the scroll event; the bars follow with the Update in
        // OnPutDone.
        s.leftCol = value.lVal;
        break;
    case kSheetTopRow:
        Need(value.lVal >= 1 && value.lVal <= kMaxRows, u"Invalid row.");
        s.topRow = value.lVal;
        break;
    case kSheetLastCol:
    case kSheetLastRow:
    case kSheetSelectionCount:
    case kSheetSheetCount:
    case kSheetLastColInRow:
    // The table declares these for reading and writing, so the refusal has to happen here. No
    // break is needed, as Refuse does not return.
    case kSheetCellType: Refuse(u"The property is read-only.");
    case kSheetCurrentSheet:
        Need(value.lVal >= 1 && value.lVal <= static_cast<LONG>(o.Book().sheets.size()), u"Invalid sheet number.");
        // The typed text must reach the sheet where it was entered, before that stops being the
        // current one.
        o.EndEdit(true);
        o.Book().current = value.lVal;
        break;
    case kSheetMode:
        Need(value.iVal == 0 || (value.iVal >= 1 && value.iVal <= 5) || value.iVal == 8, u"Invalid drawing tool.");
        break;
    case kSheetSelectionUnit: Need(value.iVal >= 0 && value.iVal <= 3, u"Invalid selection unit."); break;
    case kSheetZoom: Need(value.iVal >= kMinZoom && value.iVal <= kMaxZoom, u"Invalid zoom."); break;
    case kSheetColHeading: {
        const LONG col = ColIndex(index);
        const CString text = VariantText(value);
        // An empty heading is removed from the map, which reads back the same and keeps the map
        // small.
        if (text.IsEmpty())
            s.headings.erase(col);
        else
            s.headings[col] = text;
        break;
    }
    case kSheetCellNumber:
        // Infinity and NaN are kept out, which the comparison in Sort relies on for a consistent
        // order.
        Need(std::isfinite(value.dblVal), u"Invalid number.");
        o.SetNumber(RowIndex(index), ColIndex(index, 1), value.dblVal);
        o.Changed();
        break;
    case kSheetCellText:
        // Stored as text whatever it looks like: "12" put by the host stays a text, whereas the
        // same typed by the user becomes a number.
        o.SetText(RowIndex(index), ColIndex(index, 1), VariantText(value));
        o.Changed();
        break;
    case kSheetSheetName:
        Need(index[0] >= 1 && index[0] <= static_cast<LONG>(o.Book().sheets.size()), u"Invalid sheet number.");
        o.Book().sheets[static_cast<size_t>(index[0] - 1)].name = VariantText(value);
        break;
    // An unknown id raises an error in Object before anything is assigned.
    case kSheetObjectName: o.Object(index[0]).tag = VariantText(value); break;
    default: break;
    }
}

// False for values the workbook holds, so the dispatch store cannot keep a second copy that goes
// stale. Each id listed here also has a case in OnGet, which is where its reads are answered.
bool SheetDispatch::StoresValue(DISPID id) const
{
    switch (id) {
    case kSheetCol:
    case kSheetRow:
    case kSheetLeftCol:
    case kSheetTopRow:
    case kSheetCurrentSheet:
    case kSheetColHeading:
    case kSheetCellNumber:
    case kSheetCellText:
    case kSheetSheetName:
    case kSheetObjectName: return false; // the workbook holds them
    default: return true;
    }
}

void SheetDispatch::OnPutDone(DISPID id, const std::vector<LONG>&)
{
    // A put on a closed sheet ends here quietly; reads and methods raise an error through Owner.
    if (!m_owner)
        return;
    switch (id) {
    // Brings the copy used by the geometry into line with the stored property before the repaint
    // is queued.
    case kSheetZoom: m_owner->m_zoom = static_cast<int>(LongValue(kSheetZoom)); break;
    case kSheetRedraw:
        // Turning redraw on drops the picture, and the Update below then shows everything that
        // changed in the meantime.
        if (BoolValue(kSheetRedraw))
            m_owner->m_frozen = QImage();
        else
            m_owner->Freeze();
        break;
    case kSheetFormulaBar:
    case kSheetTabStrip:
        if (m_owner->m_view)
            m_owner->m_view->LayOut();
        break;
    default: break;
    }
    // Any property may affect what is shown, so each put asks for a repaint; repeated puts still
    // cost only one.
    m_owner->Update();
}

void SheetDispatch::OnMethod(DISPID id, Args& a, COleVariant& result)
{
    SheetControl& o = Owner();
    sheet::Sheet& s = o.Current();
    // Reads four neighbouring arguments as row, column, row, column and throws when they form no
    // valid range.
    auto range = [&](size_t first = 0) {
        return Concrete(a[first].lVal, a[first + 1].lVal, a[first + 2].lVal, a[first + 3].lVal);
    };
    // Output arguments arrive as pointers to the caller's variables.
    auto outLong = [&](size_t i, LONG v) { *a[i].plVal = v; };
    switch (id) {
    case 129:
    case 151:
    case DISPID_REFRESH: o.Update(); break;
    case 132: { // ClearRange
        const SHORT kind = a[4].iVal;
        Need(kind >= 1 && kind <= 3, u"Invalid kind of clearing.");
        o.Clear(range(), kind);
        o.Changed();
        break;
    }
    case 139:
    case 178: { // DeleteRange, InsertRange
        const Range r = range();
        // The last argument gives the direction: 4 moves cells sideways, any other value up or
        // down.
        const bool columns = a[4].iVal == 4;
        const LONG n = columns ? r.col2 - r.col1 + 1 : r.row2 - r.row1 + 1;
        // Deleting columns 2 to 4 calls Shift from 2 by -3; inserting there calls it from 2 by 3.
        o.Shift(r, columns, columns ? r.col1 : r.row1, id == 139 ? -n : n);
        o.Changed();
        break;
    }
    case 140: { // DrawRangeToDC
        // The host gives a position and a size, while DrawToDC wants the four edges.
        const RECT box{a[1].lVal, a[2].lVal, a[1].lVal + a[3].lVal, a[2].lVal + a[4].lVal};
        o.DrawToDC(a[0].lVal, box, Concrete(a[5].lVal, a[6].lVal, a[7].lVal, a[8].lVal));
        break;
    }
    case 141: // ClearSelection
        for (const Range& r : std::vector<Range>(s.selection))
            o.Clear(Concrete(r.row1, r.col1, r.row2, r.col2), 1);
        o.Changed();
        break;
    case 142: o.Copy(); break;
    case 143: o.FillDown(); break;
    case 145: // DeleteSelection: the objects picked, else the cells
        // Selected objects have priority: the cells are cleared only when no object is picked.
        if (!s.selectedObjects.empty()) {
            std::erase_if(s.objects, [&](const DrawingObject& d) {
                return std::find(s.selectedObjects.begin(), s.selectedObjects.end(), d.id) != s.selectedObjects.end();
            });
            // The ids would otherwise point to objects that no longer exist.
            s.selectedObjects.clear();
        } else {
            for (const Range& r : std::vector<Range>(s.selection))
                o.Clear(Concrete(r.row1, r.col1, r.row2, r.col2), 3);
        }
        o.Changed();
        break;
    case 148: o.Paste(); break;
    case 150: o.Sort(); break;
    case 153: o.ToggleFormat(kBold); break;
    case 154: o.ToggleFormat(kItalic); break;
    case 160: o.ToggleFormat(kUnderline); break;
    // Left and centre exclude each other, so setting one takes the other away.
    case 165: o.ToggleFormat(kAlignLeft, kAlignCentre); break;
    case 166: o.ToggleFormat(kAlignCentre, kAlignLeft); break;
    case 157: { // ShowFontDialog
        // Starts from the workbook's font at its unzoomed size, so the zoom never finds its way
        // into the stored size.
        QFont font = o.Font();
        bool ok = false;
        QWidget* parent = o.m_view ? o.m_view->window() : nullptr;
        // An installed chooser takes the dialog's place and reports in the same way: it changes
        // the font and returns whether to accept it.
        if (FontChooser())
            ok = FontChooser()(font, parent);
        else
            font = QFontDialog::getFont(&ok, font, parent, TextValue(81).ToQString());
        if (ok) {
            o.Book().fontFace = CString::FromQString(font.family());
            // Back to twentieths of a point, rounded. The limit of 1638 points gives 32760, the
            // largest whole point size that fits a SHORT.
            o.Book().fontSize = static_cast<SHORT>(std::clamp(std::lround(font.pointSizeF() * 20), 20L, 20L * 1638));
            o.Changed();
        }
        break;
    }
    case 170: { // GetFont(out face, out size in twentieths of a point)
        // The caller's string is freed before it is replaced, as a string passed by reference has
        // to be; freeing a null string is allowed.
        BSTR* face = a[0].pbstrVal;
        SysFreeString(*face);
        *face = SysAllocStringLen(static_cast<LPCTSTR>(o.Book().fontFace),
                                  static_cast<UINT>(o.Book().fontFace.GetLength()));
        *a[1].piVal = o.Book().fontSize;
        break;
    }
    case 216: { // SetFont(face, points)
        const CString face = VariantText(a[0]);
        // The size comes in whole points here and in twentieths from GetFont: 10 set is 200 read.
        Need(!face.IsEmpty() && a[1].iVal >= 1 && a[1].iVal <= 1638, u"Invalid font.");
        o.Book().fontFace = face;
        o.Book().fontSize = static_cast<SHORT>(a[1].iVal * 20);
        o.Changed();
        break;
    }
    case 174: { // GetSelection(index, out range)
        const SHORT i = a[0].iVal;
        // Selection indexes count from 0, unlike rows, columns and sheets.
        Need(i >= 0 && static_cast<size_t>(i) < s.selection.size(), u"Invalid selection index.");
        const Range& r = s.selection[static_cast<size_t>(i)];
        // Returned in the stored form, so a selection of whole rows or columns comes back with its
        // -1.
        outLong(1, r.row1);
        outLong(2, r.col1);
        outLong(3, r.row2);
        outLong(4, r.col2);
        break;
    }
    case 228: {                  // SetSelection
        const Range r = range(); // checked
        (void)r;
        // The checked copy serves only to refuse bad input. What is stored is the caller's own
        // form, which keeps whole rows and columns recognisable.
        s.selection = {Range{a[0].lVal, a[1].lVal, a[2].lVal, a[3].lVal}};
        s.selectedObjects.clear();
        // The range's first cell becomes the current one; for whole rows or columns, where a
        // coordinate is -1, the current cell stays.
        if (a[0].lVal > 0 && a[1].lVal > 0) {
            s.row = a[0].lVal;
            s.col = a[1].lVal;
        }
        // Later Shift clicks and Shift arrows extend from here.
        o.m_anchorRow = s.row;
        o.m_anchorCol = s.col;
        o.Update();
        break;
    }
    case 179: o.Restack(true); break;
    case 183: o.Restack(false); break;
    case 182: o.AddToSelection(a[0].lVal); break; // AddObjectToSelection, with its group
    case 194: o.Group(); break;
    case 198: // SelectObject (0: none), with its group
        // Id 0 clears the object selection. Any other id brings its whole group, and an unknown
        // one raises an error.
        o.SelectObjects(a[0].lVal == 0 ? std::vector<LONG>{} : o.WithGroup(a[0].lVal));
        break;
    case 186: { // GetObjectPos
        const DrawingObject& d = o.Object(a[0].lVal);
        *a[1].pfltVal = d.x1;
        *a[2].pfltVal = d.y1;
        *a[3].pfltVal = d.x2;
        *a[4].pfltVal = d.y2;
        break;
    }
    case 187: { // GetSelectedObject(index, out id)
        const SHORT i = a[0].iVal;
        // An index past the end gives 0 and no error, so a caller can count up until it meets 0.
        outLong(1, i >= 0 && static_cast<size_t>(i) < s.selectedObjects.size() ? s.selectedObjects[size_t(i)] : 0);
        break;
    }
    case 191: { // AddObject(corners, out id, kind, width, height, picture)
        DrawingObject d;
        const float v[4] = {a[0].fltVal, a[1].fltVal, a[2].fltVal, a[3].fltVal};
        // All four values are checked before an id is used up. Since the comparison is made in
        // cell units, fractions are allowed.
        for (float f : v)
            Need(std::isfinite(f) && f >= 0 && f <= static_cast<float>(kMaxRows) + 1, u"Invalid position.");
        Need(o.Book().nextObjectId < 0x7FFFFFFF, u"Too many drawing objects.");
        // Ids only ever rise, so a deleted object's id is not handed out again by this call.
        d.id = o.Book().nextObjectId++;
        d.x1 = v[0];
        d.y1 = v[1];
        d.x2 = v[2];
        d.y2 = v[3];
        d.kind = a[5].lVal;
        d.width = a[6].lVal;
        d.height = a[7].lVal;
        d.picture = a[8].lVal;
        s.objects.push_back(d);
        outLong(4, d.id);
        o.Changed();
        break;
    }
    case 201: { // GetRangeRect(range, out left, top, width, height, zoom): as shown, at the zoom
        const Range r = range();
        const QPoint origin = o.ViewportOrigin();
        const LONGLONG zoom = o.Zoom();
        // The headings do not zoom, so their pixels become twips at the plain screen resolution:
        // 44 pixels at 96 dpi are 660 twips.
        const LONGLONG hw = LONGLONG(origin.x() + o.HeadingWidth()) * kTwipsPerInch / o.Dpi(false);
        const LONGLONG hh = LONGLONG(origin.y() + o.HeadingHeight()) * kTwipsPerInch / o.Dpi(true);
        LONGLONG width = 0, height = 0;
        // The sum stops 256 columns past the last used one, and the rows 1024 past theirs, so a
        // range of whole rows or columns does not walk the entire sheet.
        for (LONG c = r.col1; c <= r.col2 && c <= s.LastCol() + 256; ++c)
            width += s.ColWidth(c);
        for (LONG row = r.row1; row <= r.row2 && row <= s.LastRow() + 1024; ++row)
            height += s.RowHeight(row);
        auto shown = [&](LONGLONG twips) {
            // 1440 twips at zoom 150 give 2160. Calculated in 64 bits and then limited to what a
            // LONG can hold.
            return static_cast<LONG>(std::clamp<LONGLONG>(twips * zoom / 100, -0x7FFFFFFF, 0x7FFFFFFF));
        };
        outLong(4, static_cast<LONG>(
                       std::clamp<LONGLONG>(hw + shown(o.OffsetTwips(r.col1, false)), -0x7FFFFFFF, 0x7FFFFFFF)));
        outLong(5, static_cast<LONG>(
                       std::clamp<LONGLONG>(hh + shown(o.OffsetTwips(r.row1, true)), -0x7FFFFFFF, 0x7FFFFFFF)));
        outLong(6, shown(width));
        outLong(7, shown(height));
        outLong(8, static_cast<LONG>(zoom));
        break;
    }
    case 203: o.ReadBlock(a[0].lVal); break;
    case 241: outLong(0, o.WriteBlock()); break;
    case 215: { // fit row heights
        const Range r = range();
        // Removes the set heights of the rows in the range; erase supplies the next iterator.
        for (auto it = s.rowHeights.begin(); it != s.rowHeights.end();)
            it = it->first >= r.row1 && it->first <= r.row2 ? s.rowHeights.erase(it) : std::next(it);
        o.Changed();
        break;
    }
    case 227: // wrap text
        // Only stored cells can carry the flag; empty ones in the range stay absent from the map.
        o.ForCells(range(), [](LONG, LONG, Cell& c) { c.format |= kWrap; });
        o.Changed();
        break;
    case 226: { // column widths(col, count, twips, 0)
        const LONG col = a[0].lVal, count = a[1].lVal, twips = a[2].iVal;
        // The count is compared with the room left after col, so the sum col + count cannot
        // overflow in the loop. A width of 0 is accepted.
        Need(col >= 1 && count >= 1 && count <= kMaxCols - col + 1 && twips >= 0 && twips <= kMaxSize,
             u"Invalid column width.");
        for (LONG c = col; c < col + count; ++c)
            s.colWidths[c] = twips;
        o.Changed();
        break;
    }
    case 247: { // InsertSheets(position, count)
        auto& sheets = o.Book().sheets;
        const LONG at = a[0].lVal, n = a[1].lVal;
        // One past the last sheet is allowed and appends. The count is measured against the room
        // left, not by adding, so a huge number cannot overflow.
        Need(at >= 1 && at <= static_cast<LONG>(sheets.size()) + 1 && n >= 1 &&
                 n <= kMaxSheets - static_cast<LONG>(sheets.size()),
             u"Invalid sheet number.");
        o.EndEdit(true);
        // The insertion may move all sheets in memory, so the reference s taken at the top must
        // not be used after it.
        sheets.insert(sheets.begin() + (at - 1), static_cast<size_t>(n), sheet::Sheet{});
        // The same sheet stays current: with sheet 2 shown, inserting two at position 1 makes it
        // number 4.
        if (o.Book().current >= at)
            o.Book().current += n;
        o.Changed();
        break;
    }
    case 248: { // DeleteSheets(position, count): one sheet always stays
        auto& sheets = o.Book().sheets;
        const LONG at = a[0].lVal, n = a[1].lVal;
        // The second limit on n keeps one sheet: of three sheets at most two can go at once.
        Need(at >= 1 && n >= 1 && n <= static_cast<LONG>(sheets.size()) - at + 1 &&
                 n < static_cast<LONG>(sheets.size()),
             u"Invalid sheet number.");
        // Pending text is dropped here, where an insertion would keep it.
        o.EndEdit(false);
        sheets.erase(sheets.begin() + (at - 1), sheets.begin() + (at - 1 + n));
        LONG& current = o.Book().current;
        // Deleting sheets 2 and 3 of five turns a current 5 into 3 and leaves 1 alone. A deleted
        // current sheet is replaced by the one that moves into its place, or by the last: with
        // sheet 3 of three deleted, 2 becomes current.
        if (current >= at + n)
            current -= n;
        else if (current >= at)
            current = std::min<LONG>(at, static_cast<LONG>(sheets.size()));
        o.Changed();
        break;
    }
    // Together with method 252 this walks the objects in drawing order; 0 marks an empty sheet or
    // the end.
    case 251: result = COleVariant(s.objects.empty() ? LONG(0) : s.objects.front().id); break;
    case 252: { // GetNextObject
        auto it =
            std::find_if(s.objects.begin(), s.objects.end(), [&](const DrawingObject& d) { return d.id == a[0].lVal; });
        if (it == s.objects.end())
            Refuse(u"No drawing object has this id.");
        // Stepping on is allowed only after the check above, as an unknown id has no successor.
        ++it;
        result = COleVariant(it == s.objects.end() ? LONG(0) : it->id);
        break;
    }
    // Tells whether an object is selected, not how many: two selected still give 1.
    case 255: result = COleVariant(static_cast<SHORT>(s.selectedObjects.empty() ? 0 : 1)); break;
    // A method declared in the table without a case here is accepted and has no effect.
    default: break;
    }
}

} // namespace

// The caller owns the control. It can be used through its dispatch interface before CreateWidget,
// as the methods allow for a missing view.
std::unique_ptr<OleControl> MakeSheet()
{
    return std::make_unique<SheetControl>();
}

// Applies to every sheet control in the process. An empty function brings Qt's dialog back.
void SetSheetFontChooser(SheetFontChooser chooser)
{
    FontChooser() = std::move(chooser);
}

} // namespace platform::activex
