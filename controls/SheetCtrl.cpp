/*
 * Hosts an ActiveX spreadsheet control in a CWnd and forwards calls to it by dispatch id. Plain
 * properties go through GetProperty and SetProperty; indexed properties and methods need
 * InvokeHelper, which also takes a list of argument types. Ids 1 to 112 and 299 are plain
 * properties, 113 to 271 methods and 272 to 298 indexed properties, while the code is grouped by
 * value type rather than by id. Nothing is cached, so the control holds the state. Create must
 * succeed before the other calls can reach it, and ids and types must match its type library,
 * since the compiler can't check them.
 */
#include <controls/SheetCtrl.h>

// Lets the framework construct the wrapper from its run-time class, as happens for a pane or view
// that is made by class. That gives the C++ object only; the control arrives with Create.
IMPLEMENT_DYNCREATE(CSheetCtrl, CWnd)

// {042BADC5-5E58-11CE-B610-524153480001}
static const CLSID kSheetClsid = {0x042BADC5, 0x5E58, 0x11CE, {0xB6, 0x10, 0x52, 0x41, 0x53, 0x48, 0x00, 0x01}};

CSheetCtrl::~CSheetCtrl() = default;

const CLSID& CSheetCtrl::GetClsid()
{
    // Create takes its id from here too, so the id that callers see and the one that is
    // instantiated can't drift apart.
    return kSheetClsid;
}

// Replaces the windowed Create of CWnd by creation from a class id. The unnamed parameters, class
// name and context, are there to match the virtual and are ignored. Check the result: after FALSE
// there is no control for the later calls to talk to.
BOOL CSheetCtrl::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext*)
{
    // No stream of saved properties and no licence key are supplied, so the sheet comes up in its
    // default state and has to be set up by later calls.
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// The stock enabled property of an OLE control, asked of the control itself rather than of the
// window that hosts it.
BOOL CSheetCtrl::GetEnabled()
{
    BOOL result = FALSE;
    // The helper turns the 16-bit automation flag, -1 for true, into the four-byte BOOL passed
    // here. A VARIANT_BOOL variable in its place would be overrun.
    GetProperty(-514, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetEnabled(BOOL newValue)
{
    // SetProperty takes its value as a variable argument, so the type code is all that tells it
    // how to read newValue.
    SetProperty(-514, VT_BOOL, newValue);
}

// First of the flags named by number. The result starts as FALSE, so a property that couldn't be
// fetched looks the same as one that is off.
BOOL CSheetCtrl::GetProperty1Bool()
{
    BOOL result = FALSE;
    GetProperty(1, VT_BOOL, &result);
    return result;
}

// Any nonzero value is sent as automation true, so reading the flag back gives TRUE and not the
// number that was passed in.
void CSheetCtrl::SetProperty1Bool(BOOL newValue)
{
    SetProperty(1, VT_BOOL, newValue);
}

// The flags jump from id 1 to 14 because 2 to 13 hold numbers and strings, which are found further
// down in the groups for their types.
BOOL CSheetCtrl::GetProperty14Bool()
{
    BOOL result = FALSE;
    GetProperty(14, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty14Bool(BOOL newValue)
{
    SetProperty(14, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty15Bool()
{
    BOOL result = FALSE;
    GetProperty(15, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty15Bool(BOOL newValue)
{
    SetProperty(15, VT_BOOL, newValue);
}

// Start of four flags in a row, 21 to 24. Each is a separate round trip to the control, so there
// is no way here to change them as one step.
BOOL CSheetCtrl::GetProperty21Bool()
{
    BOOL result = FALSE;
    GetProperty(21, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty21Bool(BOOL newValue)
{
    SetProperty(21, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty22Bool()
{
    BOOL result = FALSE;
    GetProperty(22, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty22Bool(BOOL newValue)
{
    SetProperty(22, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty23Bool()
{
    BOOL result = FALSE;
    GetProperty(23, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty23Bool(BOOL newValue)
{
    SetProperty(23, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty24Bool()
{
    BOOL result = FALSE;
    GetProperty(24, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty24Bool(BOOL newValue)
{
    SetProperty(24, VT_BOOL, newValue);
}

// Id 25, skipped here, is a short and is kept with the shorts.
BOOL CSheetCtrl::GetProperty26Bool()
{
    BOOL result = FALSE;
    GetProperty(26, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty26Bool(BOOL newValue)
{
    SetProperty(26, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty27Bool()
{
    BOOL result = FALSE;
    GetProperty(27, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty27Bool(BOOL newValue)
{
    SetProperty(27, VT_BOOL, newValue);
}

// Flags 34 to 39 follow without a gap. The name, the id in the getter and the id in the setter
// must be changed together, or a read would report a different property from the one written.
BOOL CSheetCtrl::GetProperty34Bool()
{
    BOOL result = FALSE;
    GetProperty(34, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty34Bool(BOOL newValue)
{
    SetProperty(34, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty35Bool()
{
    BOOL result = FALSE;
    GetProperty(35, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty35Bool(BOOL newValue)
{
    SetProperty(35, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty36Bool()
{
    BOOL result = FALSE;
    GetProperty(36, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty36Bool(BOOL newValue)
{
    SetProperty(36, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty37Bool()
{
    BOOL result = FALSE;
    GetProperty(37, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty37Bool(BOOL newValue)
{
    SetProperty(37, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty38Bool()
{
    BOOL result = FALSE;
    GetProperty(38, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty38Bool(BOOL newValue)
{
    SetProperty(38, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty39Bool()
{
    BOOL result = FALSE;
    GetProperty(39, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty39Bool(BOOL newValue)
{
    SetProperty(39, VT_BOOL, newValue);
}

// A lone flag between string properties: 46, 47, 49 and 50 are text.
BOOL CSheetCtrl::GetProperty48Bool()
{
    BOOL result = FALSE;
    GetProperty(48, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty48Bool(BOOL newValue)
{
    SetProperty(48, VT_BOOL, newValue);
}

// Opens the longest unbroken run of flags, ids 51 to 60.
BOOL CSheetCtrl::GetProperty51Bool()
{
    BOOL result = FALSE;
    GetProperty(51, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty51Bool(BOOL newValue)
{
    SetProperty(51, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty52Bool()
{
    BOOL result = FALSE;
    GetProperty(52, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty52Bool(BOOL newValue)
{
    SetProperty(52, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty53Bool()
{
    BOOL result = FALSE;
    GetProperty(53, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty53Bool(BOOL newValue)
{
    SetProperty(53, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty54Bool()
{
    BOOL result = FALSE;
    GetProperty(54, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty54Bool(BOOL newValue)
{
    SetProperty(54, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty55Bool()
{
    BOOL result = FALSE;
    GetProperty(55, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty55Bool(BOOL newValue)
{
    SetProperty(55, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty56Bool()
{
    BOOL result = FALSE;
    GetProperty(56, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty56Bool(BOOL newValue)
{
    SetProperty(56, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty57Bool()
{
    BOOL result = FALSE;
    GetProperty(57, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty57Bool(BOOL newValue)
{
    SetProperty(57, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty58Bool()
{
    BOOL result = FALSE;
    GetProperty(58, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty58Bool(BOOL newValue)
{
    SetProperty(58, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty59Bool()
{
    BOOL result = FALSE;
    GetProperty(59, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty59Bool(BOOL newValue)
{
    SetProperty(59, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty60Bool()
{
    BOOL result = FALSE;
    GetProperty(60, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty60Bool(BOOL newValue)
{
    SetProperty(60, VT_BOOL, newValue);
}

// Flags resume at 62, since 61 is a string; 65 is passed over a little later for the same reason.
BOOL CSheetCtrl::GetProperty62Bool()
{
    BOOL result = FALSE;
    GetProperty(62, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty62Bool(BOOL newValue)
{
    SetProperty(62, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty63Bool()
{
    BOOL result = FALSE;
    GetProperty(63, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty63Bool(BOOL newValue)
{
    SetProperty(63, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty64Bool()
{
    BOOL result = FALSE;
    GetProperty(64, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty64Bool(BOOL newValue)
{
    SetProperty(64, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty66Bool()
{
    BOOL result = FALSE;
    GetProperty(66, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty66Bool(BOOL newValue)
{
    SetProperty(66, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty67Bool()
{
    BOOL result = FALSE;
    GetProperty(67, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty67Bool(BOOL newValue)
{
    SetProperty(67, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty68Bool()
{
    BOOL result = FALSE;
    GetProperty(68, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty68Bool(BOOL newValue)
{
    SetProperty(68, VT_BOOL, newValue);
}

// Seven flags, 71 to 77, between the longs 69 and 70 and the strings 78 and 79.
BOOL CSheetCtrl::GetProperty71Bool()
{
    BOOL result = FALSE;
    GetProperty(71, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty71Bool(BOOL newValue)
{
    SetProperty(71, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty72Bool()
{
    BOOL result = FALSE;
    GetProperty(72, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty72Bool(BOOL newValue)
{
    SetProperty(72, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty73Bool()
{
    BOOL result = FALSE;
    GetProperty(73, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty73Bool(BOOL newValue)
{
    SetProperty(73, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty74Bool()
{
    BOOL result = FALSE;
    GetProperty(74, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty74Bool(BOOL newValue)
{
    SetProperty(74, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty75Bool()
{
    BOOL result = FALSE;
    GetProperty(75, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty75Bool(BOOL newValue)
{
    SetProperty(75, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty76Bool()
{
    BOOL result = FALSE;
    GetProperty(76, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty76Bool(BOOL newValue)
{
    SetProperty(76, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty77Bool()
{
    BOOL result = FALSE;
    GetProperty(77, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty77Bool(BOOL newValue)
{
    SetProperty(77, VT_BOOL, newValue);
}

// From here on the flags are scattered: 80, 86 and 89 stand alone among strings, longs and shorts.
BOOL CSheetCtrl::GetProperty80Bool()
{
    BOOL result = FALSE;
    GetProperty(80, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty80Bool(BOOL newValue)
{
    SetProperty(80, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty86Bool()
{
    BOOL result = FALSE;
    GetProperty(86, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty86Bool(BOOL newValue)
{
    SetProperty(86, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty89Bool()
{
    BOOL result = FALSE;
    GetProperty(89, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty89Bool(BOOL newValue)
{
    SetProperty(89, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty96Bool()
{
    BOOL result = FALSE;
    GetProperty(96, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty96Bool(BOOL newValue)
{
    SetProperty(96, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty97Bool()
{
    BOOL result = FALSE;
    GetProperty(97, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty97Bool(BOOL newValue)
{
    SetProperty(97, VT_BOOL, newValue);
}

// Ids 99 to 103 are flags again; 98 just before them is the one property of this class that
// carries an object.
BOOL CSheetCtrl::GetProperty99Bool()
{
    BOOL result = FALSE;
    GetProperty(99, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty99Bool(BOOL newValue)
{
    SetProperty(99, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty100Bool()
{
    BOOL result = FALSE;
    GetProperty(100, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty100Bool(BOOL newValue)
{
    SetProperty(100, VT_BOOL, newValue);
}

// Reads property 101, a flag kept by the control. The wrapper doesn't set it on its own after a
// change; it reports just what the control says.
BOOL CSheetCtrl::GetModified()
{
    BOOL result = FALSE;
    GetProperty(101, VT_BOOL, &result);
    return result;
}

// Writes the same flag, so a caller can clear it with FALSE, for instance after a save. No other
// property is touched by this call.
void CSheetCtrl::SetModified(BOOL newValue)
{
    SetProperty(101, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty102Bool()
{
    BOOL result = FALSE;
    GetProperty(102, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty102Bool(BOOL newValue)
{
    SetProperty(102, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty103Bool()
{
    BOOL result = FALSE;
    GetProperty(103, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty103Bool(BOOL newValue)
{
    SetProperty(103, VT_BOOL, newValue);
}

// Id 108 lies between the shorts 107 and 109, so take care with the type code when copying a
// neighbour.
BOOL CSheetCtrl::GetProperty108Bool()
{
    BOOL result = FALSE;
    GetProperty(108, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty108Bool(BOOL newValue)
{
    SetProperty(108, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty110Bool()
{
    BOOL result = FALSE;
    GetProperty(110, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty110Bool(BOOL newValue)
{
    SetProperty(110, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty111Bool()
{
    BOOL result = FALSE;
    GetProperty(111, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty111Bool(BOOL newValue)
{
    SetProperty(111, VT_BOOL, newValue);
}

BOOL CSheetCtrl::GetProperty112Bool()
{
    BOOL result = FALSE;
    GetProperty(112, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty112Bool(BOOL newValue)
{
    SetProperty(112, VT_BOOL, newValue);
}

// The only plain property beyond the indexed ones. It takes no index, though 272 to 298 right
// below it in number do.
BOOL CSheetCtrl::GetProperty299Bool()
{
    BOOL result = FALSE;
    GetProperty(299, VT_BOOL, &result);
    return result;
}

void CSheetCtrl::SetProperty299Bool(BOOL newValue)
{
    SetProperty(299, VT_BOOL, newValue);
}

// Stock property -504, carried as a 16-bit number. VT_I2 makes the helper store two bytes, which
// is all that the local has room for.
short CSheetCtrl::GetBorderStyle()
{
    short result = 0;
    GetProperty(-504, VT_I2, &result);
    return result;
}

// A short is widened to int when passed as a variable argument; VT_I2 tells the helper to take the
// int and narrow it again, so the value arrives intact.
void CSheetCtrl::SetBorderStyle(short newValue)
{
    SetProperty(-504, VT_I2, newValue);
}

// The number in the name is the id, and Short stands for VT_I2 in both calls. Changing just one
// side to VT_I4 would leave the getter writing four bytes into a two-byte local.
short CSheetCtrl::GetProperty2Short()
{
    short result = 0;
    GetProperty(2, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty2Short(short newValue)
{
    SetProperty(2, VT_I2, newValue);
}

short CSheetCtrl::GetProperty6Short()
{
    short result = 0;
    GetProperty(6, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty6Short(short newValue)
{
    SetProperty(6, VT_I2, newValue);
}

short CSheetCtrl::GetProperty16Short()
{
    short result = 0;
    GetProperty(16, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty16Short(short newValue)
{
    SetProperty(16, VT_I2, newValue);
}

// The short that interrupts the flags 21 to 27. Values other than 0 and 1 survive here, which they
// wouldn't through a BOOL.
short CSheetCtrl::GetProperty25Short()
{
    short result = 0;
    GetProperty(25, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty25Short(short newValue)
{
    SetProperty(25, VT_I2, newValue);
}

// Shorts 82 and 83 form a pair of ids between strings 81 and 84; nothing in the wrapper links
// their values.
short CSheetCtrl::GetProperty82Short()
{
    short result = 0;
    GetProperty(82, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty82Short(short newValue)
{
    SetProperty(82, VT_I2, newValue);
}

short CSheetCtrl::GetProperty83Short()
{
    short result = 0;
    GetProperty(83, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty83Short(short newValue)
{
    SetProperty(83, VT_I2, newValue);
}

// Ids 90 to 93 are all shorts, the last one under a name of its own.
short CSheetCtrl::GetProperty90Short()
{
    short result = 0;
    GetProperty(90, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty90Short(short newValue)
{
    SetProperty(90, VT_I2, newValue);
}

short CSheetCtrl::GetProperty91Short()
{
    short result = 0;
    GetProperty(91, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty91Short(short newValue)
{
    SetProperty(91, VT_I2, newValue);
}

short CSheetCtrl::GetProperty92Short()
{
    short result = 0;
    GetProperty(92, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty92Short(short newValue)
{
    SetProperty(92, VT_I2, newValue);
}

// Reads property 93. The result gives the number of ranges that can be asked for one by one with
// GetSelection, whose index is a short as well.
short CSheetCtrl::GetSelectionCount()
{
    short result = 0;
    GetProperty(93, VT_I2, &result);
    return result;
}

// Writes the property that GetSelectionCount reads; the two names differ, but the id is the same.
void CSheetCtrl::SetProperty93Short(short newValue)
{
    SetProperty(93, VT_I2, newValue);
}

short CSheetCtrl::GetProperty95Short()
{
    short result = 0;
    GetProperty(95, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty95Short(short newValue)
{
    SetProperty(95, VT_I2, newValue);
}

short CSheetCtrl::GetProperty107Short()
{
    short result = 0;
    GetProperty(107, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty107Short(short newValue)
{
    SetProperty(107, VT_I2, newValue);
}

short CSheetCtrl::GetProperty109Short()
{
    short result = 0;
    GetProperty(109, VT_I2, &result);
    return result;
}

void CSheetCtrl::SetProperty109Short(short newValue)
{
    SetProperty(109, VT_I2, newValue);
}

// The control's window handle as a 32-bit integer, to be cast to HWND. Zero means that no handle
// was delivered, so test it before using it.
long CSheetCtrl::GetHWnd()
{
    long result = 0;
    GetProperty(-515, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetHWnd(long newValue)
{
    SetProperty(-515, VT_I4, newValue);
}

// Longs use VT_I4, which is four bytes on Windows in both 32-bit and 64-bit builds, so the local
// and the type code fit each other.
long CSheetCtrl::GetProperty3Long()
{
    long result = 0;
    GetProperty(3, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty3Long(long newValue)
{
    SetProperty(3, VT_I4, newValue);
}

// Column of the active position, property 4. Column and row are fetched by two calls, so a change
// in between could give a pair that never existed together.
long CSheetCtrl::GetCol()
{
    long result = 0;
    GetProperty(4, VT_I4, &result);
    return result;
}

// The writing side of GetCol under a numbered name; it changes property 4 alone and leaves the row
// in property 5 as it is.
void CSheetCtrl::SetProperty4Long(long newValue)
{
    SetProperty(4, VT_I4, newValue);
}

// Row that goes with GetCol. Note that the column has the lower id, while the range methods below
// take the row first.
long CSheetCtrl::GetRow()
{
    long result = 0;
    GetProperty(5, VT_I4, &result);
    return result;
}

// Writes property 5, which is what GetRow returns.
void CSheetCtrl::SetProperty5Long(long newValue)
{
    SetProperty(5, VT_I4, newValue);
}

// Ids 10 to 13 are four longs in a row, each read and written on its own.
long CSheetCtrl::GetProperty10Long()
{
    long result = 0;
    GetProperty(10, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty10Long(long newValue)
{
    SetProperty(10, VT_I4, newValue);
}

long CSheetCtrl::GetProperty11Long()
{
    long result = 0;
    GetProperty(11, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty11Long(long newValue)
{
    SetProperty(11, VT_I4, newValue);
}

long CSheetCtrl::GetProperty12Long()
{
    long result = 0;
    GetProperty(12, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty12Long(long newValue)
{
    SetProperty(12, VT_I4, newValue);
}

long CSheetCtrl::GetProperty13Long()
{
    long result = 0;
    GetProperty(13, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty13Long(long newValue)
{
    SetProperty(13, VT_I4, newValue);
}

// Reads back what SetLeftCol writes; both use id 17.
long CSheetCtrl::GetProperty17Long()
{
    long result = 0;
    GetProperty(17, VT_I4, &result);
    return result;
}

// Sets the first visible column through property 17. Together with SetTopRow it fixes the scroll
// position, which takes two calls and so may be drawn in two steps.
void CSheetCtrl::SetLeftCol(long newValue)
{
    SetProperty(17, VT_I4, newValue);
}

long CSheetCtrl::GetProperty18Long()
{
    long result = 0;
    GetProperty(18, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty18Long(long newValue)
{
    SetProperty(18, VT_I4, newValue);
}

long CSheetCtrl::GetProperty19Long()
{
    long result = 0;
    GetProperty(19, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty19Long(long newValue)
{
    SetProperty(19, VT_I4, newValue);
}

// Reading this before a rebuild and handing it to SetTopRow afterwards keeps the view where the
// user had it.
long CSheetCtrl::GetTopRow()
{
    long result = 0;
    GetProperty(20, VT_I4, &result);
    return result;
}

// Passes the row on unchecked. If it lies beyond the sheet, the control decides what happens, and
// a refusal surfaces as an exception.
void CSheetCtrl::SetTopRow(long newValue)
{
    SetProperty(20, VT_I4, newValue);
}

// First of the longs 28 to 32. The signed type lets negative values through in both directions
// without change.
long CSheetCtrl::GetProperty28Long()
{
    long result = 0;
    GetProperty(28, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty28Long(long newValue)
{
    SetProperty(28, VT_I4, newValue);
}

long CSheetCtrl::GetProperty29Long()
{
    long result = 0;
    GetProperty(29, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty29Long(long newValue)
{
    SetProperty(29, VT_I4, newValue);
}

long CSheetCtrl::GetProperty30Long()
{
    long result = 0;
    GetProperty(30, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty30Long(long newValue)
{
    SetProperty(30, VT_I4, newValue);
}

long CSheetCtrl::GetProperty31Long()
{
    long result = 0;
    GetProperty(31, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty31Long(long newValue)
{
    SetProperty(31, VT_I4, newValue);
}

long CSheetCtrl::GetProperty32Long()
{
    long result = 0;
    GetProperty(32, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty32Long(long newValue)
{
    SetProperty(32, VT_I4, newValue);
}

// Ids 69 and 70 are the next longs; the gap from 33 is filled by strings, flags and doubles.
long CSheetCtrl::GetProperty69Long()
{
    long result = 0;
    GetProperty(69, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty69Long(long newValue)
{
    SetProperty(69, VT_I4, newValue);
}

long CSheetCtrl::GetProperty70Long()
{
    long result = 0;
    GetProperty(70, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty70Long(long newValue)
{
    SetProperty(70, VT_I4, newValue);
}

// Property 87, a column number for the sheet as a whole. For the end of one particular row use
// GetLastColInRow, which takes the row as an index.
long CSheetCtrl::GetLastCol()
{
    long result = 0;
    GetProperty(87, VT_I4, &result);
    return result;
}

// Setter for the property behind GetLastCol.
void CSheetCtrl::SetProperty87Long(long newValue)
{
    SetProperty(87, VT_I4, newValue);
}

// Property 88, the row counterpart of GetLastCol. A loop over the rows should read it once up
// front, since each call goes out to the control.
long CSheetCtrl::GetLastRow()
{
    long result = 0;
    GetProperty(88, VT_I4, &result);
    return result;
}

// Setter for the property behind GetLastRow.
void CSheetCtrl::SetProperty88Long(long newValue)
{
    SetProperty(88, VT_I4, newValue);
}

long CSheetCtrl::GetProperty104Long()
{
    long result = 0;
    GetProperty(104, VT_I4, &result);
    return result;
}

void CSheetCtrl::SetProperty104Long(long newValue)
{
    SetProperty(104, VT_I4, newValue);
}

// Reads property 105. InsertSheets and DeleteSheets change the number of sheets, so fetch it again
// after either of them.
long CSheetCtrl::GetSheetCount()
{
    long result = 0;
    GetProperty(105, VT_I4, &result);
    return result;
}

// Writes the count that GetSheetCount reads. Unlike InsertSheets, it gives no position for where
// sheets should come or go.
void CSheetCtrl::SetProperty105Long(long newValue)
{
    SetProperty(105, VT_I4, newValue);
}

// Number of the sheet now in front, from property 106. Save it before switching sheets if the old
// one has to be restored.
long CSheetCtrl::GetCurrentSheet()
{
    long result = 0;
    GetProperty(106, VT_I4, &result);
    return result;
}

// Makes another sheet current. Calls without a sheet number have no other way to say which sheet
// they mean, so the switch has to come before them.
void CSheetCtrl::SetCurrentSheet(long newValue)
{
    SetProperty(106, VT_I4, newValue);
}

// Doubles use VT_R8 and an eight-byte local; with a float in its place the helper would write four
// bytes too many.
double CSheetCtrl::GetProperty8Double()
{
    double result = 0;
    GetProperty(8, VT_R8, &result);
    return result;
}

// A double needs no widening as a variable argument, so the value reaches the control with full
// precision.
void CSheetCtrl::SetProperty8Double(double newValue)
{
    SetProperty(8, VT_R8, newValue);
}

// Four doubles in a row, ids 42 to 45. They sit between strings 41 and 46, so the ids give no hint
// of the type.
double CSheetCtrl::GetProperty42Double()
{
    double result = 0;
    GetProperty(42, VT_R8, &result);
    return result;
}

void CSheetCtrl::SetProperty42Double(double newValue)
{
    SetProperty(42, VT_R8, newValue);
}

double CSheetCtrl::GetProperty43Double()
{
    double result = 0;
    GetProperty(43, VT_R8, &result);
    return result;
}

void CSheetCtrl::SetProperty43Double(double newValue)
{
    SetProperty(43, VT_R8, newValue);
}

double CSheetCtrl::GetProperty44Double()
{
    double result = 0;
    GetProperty(44, VT_R8, &result);
    return result;
}

void CSheetCtrl::SetProperty44Double(double newValue)
{
    SetProperty(44, VT_R8, newValue);
}

double CSheetCtrl::GetProperty45Double()
{
    double result = 0;
    GetProperty(45, VT_R8, &result);
    return result;
}

void CSheetCtrl::SetProperty45Double(double newValue)
{
    SetProperty(45, VT_R8, newValue);
}

// The CString is filled by the helper, which also frees the BSTR it came from. An empty string can
// mean an empty property or no answer.
CString CSheetCtrl::GetProperty7String()
{
    CString result;
    GetProperty(7, VT_BSTR, &result);
    return result;
}

// The helper makes its own BSTR from the text, so newValue needs to stay valid for the length of
// the call and no longer.
void CSheetCtrl::SetProperty7String(LPCTSTR newValue)
{
    SetProperty(7, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty9String()
{
    CString result;
    GetProperty(9, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty9String(LPCTSTR newValue)
{
    SetProperty(9, VT_BSTR, newValue);
}

// A single string between long 32 and flag 34.
CString CSheetCtrl::GetProperty33String()
{
    CString result;
    GetProperty(33, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty33String(LPCTSTR newValue)
{
    SetProperty(33, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty40String()
{
    CString result;
    GetProperty(40, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty40String(LPCTSTR newValue)
{
    SetProperty(40, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty41String()
{
    CString result;
    GetProperty(41, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty41String(LPCTSTR newValue)
{
    SetProperty(41, VT_BSTR, newValue);
}

// Strings 46 and 47, then 49 and 50, with flag 48 between them. Text goes through as it is, with
// no trimming or check here.
CString CSheetCtrl::GetProperty46String()
{
    CString result;
    GetProperty(46, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty46String(LPCTSTR newValue)
{
    SetProperty(46, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty47String()
{
    CString result;
    GetProperty(47, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty47String(LPCTSTR newValue)
{
    SetProperty(47, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty49String()
{
    CString result;
    GetProperty(49, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty49String(LPCTSTR newValue)
{
    SetProperty(49, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty50String()
{
    CString result;
    GetProperty(50, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty50String(LPCTSTR newValue)
{
    SetProperty(50, VT_BSTR, newValue);
}

// Reads id 61, the string left out of the run of flags 51 to 64.
CString CSheetCtrl::GetProperty61String()
{
    CString result;
    GetProperty(61, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty61String(LPCTSTR newValue)
{
    SetProperty(61, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty65String()
{
    CString result;
    GetProperty(65, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty65String(LPCTSTR newValue)
{
    SetProperty(65, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty78String()
{
    CString result;
    GetProperty(78, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty78String(LPCTSTR newValue)
{
    SetProperty(78, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty79String()
{
    CString result;
    GetProperty(79, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty79String(LPCTSTR newValue)
{
    SetProperty(79, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty81String()
{
    CString result;
    GetProperty(81, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty81String(LPCTSTR newValue)
{
    SetProperty(81, VT_BSTR, newValue);
}

// Strings 84 and 85 come next, followed by a flag at 86.
CString CSheetCtrl::GetProperty84String()
{
    CString result;
    GetProperty(84, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty84String(LPCTSTR newValue)
{
    SetProperty(84, VT_BSTR, newValue);
}

CString CSheetCtrl::GetProperty85String()
{
    CString result;
    GetProperty(85, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty85String(LPCTSTR newValue)
{
    SetProperty(85, VT_BSTR, newValue);
}

// Last of the plain string properties; the strings from 272 on need an index as well.
CString CSheetCtrl::GetProperty94String()
{
    CString result;
    GetProperty(94, VT_BSTR, &result);
    return result;
}

void CSheetCtrl::SetProperty94String(LPCTSTR newValue)
{
    SetProperty(94, VT_BSTR, newValue);
}

// Fetches an object from the control and wraps it, so that the caller doesn't have to release it
// by hand. The driver can be handed to a class that knows the object's own properties.
COleDispatchDriver CSheetCtrl::GetProperty98Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(98, VT_DISPATCH, &result);
    // TRUE makes the driver own the reference that came with the pointer and release it at the
    // end. Adding a Release here would drop it twice. A null pointer gives an empty driver, so
    // callers should check before using it.
    return COleDispatchDriver(result, TRUE);
}

// Takes a borrowed pointer: the caller's reference is left alone, and the control has to take one
// of its own if it keeps the object.
void CSheetCtrl::SetProperty98Dispatch(LPDISPATCH newValue)
{
    SetProperty(98, VT_DISPATCH, newValue);
}

// First of the indexed properties. GetProperty has no place for an index, so the read goes through
// InvokeHelper, with VTS_I4 describing nIndex. SetColHeading writes the same id.
CString CSheetCtrl::GetProperty272String(long nIndex)
{
    CString result;
    InvokeHelper(272, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

// Sets the text of one column heading. The index says which column and comes before the text.
void CSheetCtrl::SetColHeading(long nIndex, LPCTSTR newValue)
{
    // The two type macros are string literals side by side, which the compiler joins into one
    // list. The new value must come last, because a property put treats the final argument as the
    // value and the ones before it as indexes.
    InvokeHelper(272, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

// Same shape as 272 but another id; the headings set with SetColHeading aren't reached through it.
CString CSheetCtrl::GetProperty273String(long nIndex)
{
    CString result;
    InvokeHelper(273, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty273String(long nIndex, LPCTSTR newValue)
{
    InvokeHelper(273, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

// Two indexes now select the entry, hence two VTS_I4 codes. They reach the control in the order
// given, and swapping them still compiles.
CString CSheetCtrl::GetProperty274String(long nIndex1, long nIndex2)
{
    CString result;
    InvokeHelper(274, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4 VTS_I4, nIndex1, nIndex2);
    return result;
}

// Three codes for three arguments: with indexes 2 and 5, the control gets 2, 5 and then the text.
void CSheetCtrl::SetProperty274String(long nIndex1, long nIndex2, LPCTSTR newValue)
{
    InvokeHelper(274, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_BSTR, nIndex1, nIndex2, newValue);
}

CString CSheetCtrl::GetProperty275String(long nIndex1, long nIndex2)
{
    CString result;
    InvokeHelper(275, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4 VTS_I4, nIndex1, nIndex2);
    return result;
}

void CSheetCtrl::SetProperty275String(long nIndex1, long nIndex2, LPCTSTR newValue)
{
    InvokeHelper(275, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_BSTR, nIndex1, nIndex2, newValue);
}

// Ids 274, 275 and 276 have the same signature, so a wrong id here would compile and run but
// address a different text.
CString CSheetCtrl::GetProperty276String(long nIndex1, long nIndex2)
{
    CString result;
    InvokeHelper(276, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4 VTS_I4, nIndex1, nIndex2);
    return result;
}

void CSheetCtrl::SetProperty276String(long nIndex1, long nIndex2, LPCTSTR newValue)
{
    InvokeHelper(276, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_BSTR, nIndex1, nIndex2, newValue);
}

// Takes a row and gives the last column for that row, which suits rows of uneven length better
// than the sheet-wide GetLastCol.
long CSheetCtrl::GetLastColInRow(long nIndex)
{
    long result = 0;
    InvokeHelper(277, DISPATCH_PROPERTYGET, VT_I4, &result, VTS_I4, nIndex);
    return result;
}

// Index and value are both longs, so swapping them goes unnoticed by the compiler. The index is
// first, the value second.
void CSheetCtrl::SetProperty277Long(long nIndex, long newValue)
{
    InvokeHelper(277, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nIndex, newValue);
}

// A flag chosen by two indexes. The result pointer is a BOOL, as for the plain flags, since the
// helper does the same conversion.
BOOL CSheetCtrl::GetProperty278Bool(long nIndex1, long nIndex2)
{
    BOOL result = FALSE;
    InvokeHelper(278, DISPATCH_PROPERTYGET, VT_BOOL, &result, VTS_I4 VTS_I4, nIndex1, nIndex2);
    return result;
}

// VTS_BOOL stands last because it describes the value; the codes before it describe the two
// indexes.
void CSheetCtrl::SetProperty278Bool(long nIndex1, long nIndex2, BOOL newValue)
{
    InvokeHelper(278, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_BOOL, nIndex1, nIndex2, newValue);
}

// Reads as a double what SetCellNumber writes under id 279.
double CSheetCtrl::GetProperty279Double(long nIndex1, long nIndex2)
{
    double result = 0;
    InvokeHelper(279, DISPATCH_PROPERTYGET, VT_R8, &result, VTS_I4 VTS_I4, nIndex1, nIndex2);
    return result;
}

// Puts a number in a cell without going through text, so no decimal separator or digit grouping
// can distort it. Use SetCellText for strings.
void CSheetCtrl::SetCellNumber(long nIndex1, long nIndex2, double newValue)
{
    // VTS_R8 must match the double exactly. An int passed to this method is converted by the
    // parameter type first, so the list still holds.
    InvokeHelper(279, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_R8, nIndex1, nIndex2, newValue);
}

// One index again, after a stretch of properties with two.
CString CSheetCtrl::GetProperty280String(long nIndex)
{
    CString result;
    InvokeHelper(280, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty280String(long nIndex, LPCTSTR newValue)
{
    InvokeHelper(280, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

// Gets the cell content as text, whatever kind of value the cell holds. For the number itself,
// property 279 avoids a parse.
CString CSheetCtrl::GetCellText(long nIndex1, long nIndex2)
{
    CString result;
    InvokeHelper(281, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4 VTS_I4, nIndex1, nIndex2);
    return result;
}

// Text goes in by id 281, the id that GetCellText reads. When many cells are filled, each one
// costs a separate call to the control.
void CSheetCtrl::SetCellText(long nIndex1, long nIndex2, LPCTSTR newValue)
{
    InvokeHelper(281, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_BSTR, nIndex1, nIndex2, newValue);
}

// Gives a numeric code for the kind of content, so a caller can choose between the number and the
// text before reading a cell. The codes belong to the control and aren't translated here.
short CSheetCtrl::GetCellType(long nIndex1, long nIndex2)
{
    short result = 0;
    InvokeHelper(282, DISPATCH_PROPERTYGET, VT_I2, &result, VTS_I4 VTS_I4, nIndex1, nIndex2);
    return result;
}

// Addresses the property that GetCellType reads. The short value follows the two long indexes, so
// VTS_I2 is last.
void CSheetCtrl::SetProperty282Short(long nIndex1, long nIndex2, short newValue)
{
    InvokeHelper(282, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I2, nIndex1, nIndex2, newValue);
}

// Index and result differ in width: the index goes out as VTS_I4 and the result comes back as
// VT_I2.
short CSheetCtrl::GetProperty283Short(long nIndex)
{
    short result = 0;
    InvokeHelper(283, DISPATCH_PROPERTYGET, VT_I2, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty283Short(long nIndex, short newValue)
{
    InvokeHelper(283, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I2, nIndex, newValue);
}

short CSheetCtrl::GetProperty284Short(long nIndex)
{
    short result = 0;
    InvokeHelper(284, DISPATCH_PROPERTYGET, VT_I2, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty284Short(long nIndex, short newValue)
{
    InvokeHelper(284, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I2, nIndex, newValue);
}

// Strings 285 and 286 both take one long index. Only the second has a setter with a name of its
// own.
CString CSheetCtrl::GetProperty285String(long nIndex)
{
    CString result;
    InvokeHelper(285, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty285String(long nIndex, LPCTSTR newValue)
{
    InvokeHelper(285, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

// Returns the name that SetSheetName writes for the same index.
CString CSheetCtrl::GetProperty286String(long nIndex)
{
    CString result;
    InvokeHelper(286, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

// Renames the sheet chosen by nIndex, which needn't be the current one. A name that the control
// won't accept is reported by an exception, not by a return value.
void CSheetCtrl::SetSheetName(long nIndex, LPCTSTR newValue)
{
    InvokeHelper(286, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

// Both the index and the result are longs, but they are described in different places: the result
// by VT_I4, the index by VTS_I4.
long CSheetCtrl::GetProperty287Long(long nIndex)
{
    long result = 0;
    InvokeHelper(287, DISPATCH_PROPERTYGET, VT_I4, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty287Long(long nIndex, long newValue)
{
    InvokeHelper(287, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nIndex, newValue);
}

short CSheetCtrl::GetProperty288Short(long nIndex)
{
    short result = 0;
    InvokeHelper(288, DISPATCH_PROPERTYGET, VT_I2, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty288Short(long nIndex, short newValue)
{
    InvokeHelper(288, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I2, nIndex, newValue);
}

// The second index is a short, unlike in the other two-index properties, so its code is VTS_I2.
// Copying the list from a neighbour would send the wrong argument type.
CString CSheetCtrl::GetProperty289String(long nIndex1, short nIndex2)
{
    CString result;
    InvokeHelper(289, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4 VTS_I2, nIndex1, nIndex2);
    return result;
}

// Mixed list of long, short and text. The order of the codes has to follow the order of the
// arguments after them.
void CSheetCtrl::SetProperty289String(long nIndex1, short nIndex2, LPCTSTR newValue)
{
    InvokeHelper(289, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I2 VTS_BSTR, nIndex1, nIndex2, newValue);
}

CString CSheetCtrl::GetProperty290String(long nIndex)
{
    CString result;
    InvokeHelper(290, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty290String(long nIndex, LPCTSTR newValue)
{
    InvokeHelper(290, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

// Looks up an object by its number, the kind of value that AddObject stores and GetFirstObject
// returns, and gives its name.
CString CSheetCtrl::GetObjectName(long nIndex)
{
    CString result;
    InvokeHelper(291, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

// Names an object by number. A caller can do this right after AddObject, once the number has been
// stored.
void CSheetCtrl::SetObjectName(long nIndex, LPCTSTR newValue)
{
    InvokeHelper(291, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

CString CSheetCtrl::GetProperty292String(long nIndex)
{
    CString result;
    InvokeHelper(292, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty292String(long nIndex, LPCTSTR newValue)
{
    InvokeHelper(292, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, nIndex, newValue);
}

short CSheetCtrl::GetProperty293Short(long nIndex)
{
    short result = 0;
    InvokeHelper(293, DISPATCH_PROPERTYGET, VT_I2, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty293Short(long nIndex, short newValue)
{
    InvokeHelper(293, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I2, nIndex, newValue);
}

// Here the flag is chosen by one index; 296, 297 and 298 below have the same form.
BOOL CSheetCtrl::GetProperty294Bool(long nIndex)
{
    BOOL result = FALSE;
    InvokeHelper(294, DISPATCH_PROPERTYGET, VT_BOOL, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty294Bool(long nIndex, BOOL newValue)
{
    InvokeHelper(294, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BOOL, nIndex, newValue);
}

// The only indexed property whose sole index is a short, so VTS_I2 stands first in the list for
// both the read and the write.
CString CSheetCtrl::GetProperty295String(short nIndex)
{
    CString result;
    InvokeHelper(295, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I2, nIndex);
    return result;
}

void CSheetCtrl::SetProperty295String(short nIndex, LPCTSTR newValue)
{
    InvokeHelper(295, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_BSTR, nIndex, newValue);
}

BOOL CSheetCtrl::GetProperty296Bool(long nIndex)
{
    BOOL result = FALSE;
    InvokeHelper(296, DISPATCH_PROPERTYGET, VT_BOOL, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty296Bool(long nIndex, BOOL newValue)
{
    InvokeHelper(296, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BOOL, nIndex, newValue);
}

BOOL CSheetCtrl::GetProperty297Bool(long nIndex)
{
    BOOL result = FALSE;
    InvokeHelper(297, DISPATCH_PROPERTYGET, VT_BOOL, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty297Bool(long nIndex, BOOL newValue)
{
    InvokeHelper(297, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BOOL, nIndex, newValue);
}

BOOL CSheetCtrl::GetProperty298Bool(long nIndex)
{
    BOOL result = FALSE;
    InvokeHelper(298, DISPATCH_PROPERTYGET, VT_BOOL, &result, VTS_I4, nIndex);
    return result;
}

void CSheetCtrl::SetProperty298Bool(long nIndex, BOOL newValue)
{
    InvokeHelper(298, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_BOOL, nIndex, newValue);
}

// Methods start here, from id 113. They use DISPATCH_METHOD in place of the property kinds;
// VTS_NONE marks an empty argument list.
void CSheetCtrl::Method113()
{
    InvokeHelper(113, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Four longs, passed on in order. What the positions mean is set by the control, so keep the order
// of the caller's arguments when changing this.
void CSheetCtrl::Method114(long nArg1, long nArg2, long nArg3, long nArg4)
{
    InvokeHelper(114, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

void CSheetCtrl::Method115(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8, long nArg9)
{
    // Nine codes for nine values. One code too few would drop the last argument, and one too many
    // would read beyond those passed.
    InvokeHelper(115, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4, nArg5,
                 nArg6, nArg7, nArg8, nArg9);
}

// Has the same nine longs as 115, so the id is the one thing that tells the two calls apart.
void CSheetCtrl::Method116(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8, long nArg9)
{
    InvokeHelper(116, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4, nArg5,
                 nArg6, nArg7, nArg8, nArg9);
}

// Methods 117 and 118 both take three longs, and 119 takes two; none of them returns a value.
void CSheetCtrl::Method117(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(117, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method118(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(118, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method119(long nArg1, long nArg2)
{
    InvokeHelper(119, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

// Six longs, as in 121. All go by value, so the control can't send anything back through them.
void CSheetCtrl::Method120(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6)
{
    InvokeHelper(120, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2,
                 nArg3, nArg4, nArg5, nArg6);
}

void CSheetCtrl::Method121(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6)
{
    InvokeHelper(121, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2,
                 nArg3, nArg4, nArg5, nArg6);
}

void CSheetCtrl::Method122(long nArg1)
{
    InvokeHelper(122, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

void CSheetCtrl::Method123()
{
    InvokeHelper(123, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method124(long nArg1)
{
    InvokeHelper(124, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

// Same argument list as 114. The wrapper doesn't keep a copy of the four values, so they can't be
// asked for later.
void CSheetCtrl::Method125(long nArg1, long nArg2, long nArg3, long nArg4)
{
    InvokeHelper(125, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

void CSheetCtrl::Method126(long nArg1)
{
    InvokeHelper(126, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

void CSheetCtrl::Method127(long nArg1)
{
    InvokeHelper(127, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

void CSheetCtrl::Method128()
{
    InvokeHelper(128, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method129()
{
    InvokeHelper(129, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method130()
{
    InvokeHelper(130, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method131()
{
    InvokeHelper(131, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Clears a block given by two corners, row before column in both. nKind selects what is cleared;
// it is passed on as it is. ClearSelection does the same job for whatever is selected.
void CSheetCtrl::ClearRange(long nRow1, long nCol1, long nRow2, long nCol2, short nKind)
{
    // The fifth code is VTS_I2 because nKind is a short; the corners are longs.
    InvokeHelper(132, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I2, nRow1, nCol1, nRow2,
                 nCol2, nKind);
}

void CSheetCtrl::Method133()
{
    InvokeHelper(133, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method134()
{
    InvokeHelper(134, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method135(long nArg1)
{
    InvokeHelper(135, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

// Another method with nine longs, far from 115 and 116 by id but identical in form.
void CSheetCtrl::Method136(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8, long nArg9)
{
    InvokeHelper(136, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4, nArg5,
                 nArg6, nArg7, nArg8, nArg9);
}

void CSheetCtrl::Method137()
{
    InvokeHelper(137, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method138(long nArg1)
{
    InvokeHelper(138, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

// Takes the same corners as ClearRange but removes the cells rather than their content, so others
// move into the gap. nShift tells the control how they move. Cell positions noted before the call
// may no longer hold.
void CSheetCtrl::DeleteRange(long nRow1, long nCol1, long nRow2, long nCol2, short nShift)
{
    InvokeHelper(139, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I2, nRow1, nCol1, nRow2,
                 nCol2, nShift);
}

// Draws a block of cells on a device context supplied by the caller. Target position and size come
// first, then the two corners, then four values that are passed through. The caller keeps the
// device context and releases it.
void CSheetCtrl::DrawRangeToDC(long hDC, long nX, long nY, long nWidth, long nHeight, long nRow1, long nCol1,
                               long nRow2, long nCol2, long nArg10, long nArg11, long nArg12, long nArg13)
{
    // Thirteen longs and thirteen codes. The device context travels as a 32-bit integer, so the
    // caller has to cast its HDC to long.
    InvokeHelper(140, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, hDC, nX,
                 nY, nWidth, nHeight, nRow1, nCol1, nRow2, nCol2, nArg10, nArg11, nArg12, nArg13);
}

// Needs no corners, since it works on the current selection. Call SetSelection first if a
// particular block is meant.
void CSheetCtrl::ClearSelection(short nKind)
{
    InvokeHelper(141, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, nKind);
}

// Copies what is selected at the time of the call; the counterpart is EditPaste, six ids further
// on.
void CSheetCtrl::EditCopy()
{
    InvokeHelper(142, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method143()
{
    InvokeHelper(143, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method144()
{
    InvokeHelper(144, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Unlike ClearSelection it takes no argument, so the caller can't say which way the remaining
// cells should move.
void CSheetCtrl::DeleteSelection()
{
    InvokeHelper(145, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Methods 146 and 147 each take a single short, which travels as an int and is cut back to 16 bits
// by the helper.
void CSheetCtrl::Method146(short nArg1)
{
    InvokeHelper(146, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, nArg1);
}

void CSheetCtrl::Method147(short nArg1)
{
    InvokeHelper(147, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, nArg1);
}

// Has no target argument: the place comes from the control's own current position or selection,
// which must be set beforehand.
void CSheetCtrl::EditPaste()
{
    InvokeHelper(148, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method149()
{
    InvokeHelper(149, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method150()
{
    InvokeHelper(150, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// The one method between 149 and 156 that takes an argument, a long.
void CSheetCtrl::Method151(long nArg1)
{
    InvokeHelper(151, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

void CSheetCtrl::Method152()
{
    InvokeHelper(152, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method153()
{
    InvokeHelper(153, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method154()
{
    InvokeHelper(154, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method155()
{
    InvokeHelper(155, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method156()
{
    InvokeHelper(156, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Opens a dialog of the control. Nothing is returned, so a caller that needs to know the chosen
// font has to ask with GetFont afterwards.
void CSheetCtrl::ShowFontDialog()
{
    InvokeHelper(157, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method158()
{
    InvokeHelper(158, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method159()
{
    InvokeHelper(159, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method160()
{
    InvokeHelper(160, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method161()
{
    InvokeHelper(161, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method162()
{
    InvokeHelper(162, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method163()
{
    InvokeHelper(163, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method164()
{
    InvokeHelper(164, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method165()
{
    InvokeHelper(165, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method166()
{
    InvokeHelper(166, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method167()
{
    InvokeHelper(167, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method168()
{
    InvokeHelper(168, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Two longs, after a row of methods without arguments that began at 152.
void CSheetCtrl::Method169(long nArg1, long nArg2)
{
    InvokeHelper(169, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

// Fetches the face name and size in one call through pointers. The name arrives as a raw BSTR
// without the CString conversion of the property getters, so the caller must free it with
// SysFreeString. Set it to null before the call, so that it can be freed even if nothing was
// stored.
void CSheetCtrl::GetFont(BSTR* pbstrFace, short* pnSize)
{
    InvokeHelper(170, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PI2, pbstrFace, pnSize);
}

// Methods 171 and 172 have the same three longs; 173 adds a fourth.
void CSheetCtrl::Method171(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(171, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method172(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(172, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method173(long nArg1, long nArg2, long nArg3, long nArg4)
{
    InvokeHelper(173, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

// Returns the corners of one selected range through four pointers, row before column. nIndex picks
// the range, and GetSelectionCount tells how many there are. All four pointers must be valid for
// the call.
void CSheetCtrl::GetSelection(short nIndex, long* pnRow1, long* pnCol1, long* pnRow2, long* pnCol2)
{
    // VTS_PI4 sends the address of a long, which the control writes to directly. Start the
    // variables with known values, as nothing is set here if the call fails.
    InvokeHelper(174, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4, nIndex, pnRow1,
                 pnCol1, pnRow2, pnCol2);
}

void CSheetCtrl::Method175()
{
    InvokeHelper(175, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method176()
{
    InvokeHelper(176, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method177()
{
    InvokeHelper(177, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Opens a gap of the given size and moves existing cells as nShift says. It takes the same
// arguments as DeleteRange, so the two can undo each other's movement, though not bring back lost
// content.
void CSheetCtrl::InsertRange(long nRow1, long nCol1, long nRow2, long nCol2, short nShift)
{
    InvokeHelper(178, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I2, nRow1, nCol1, nRow2,
                 nCol2, nShift);
}

void CSheetCtrl::Method179()
{
    InvokeHelper(179, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Six longs, like 120 and 121, and no result.
void CSheetCtrl::Method180(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6)
{
    InvokeHelper(180, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2,
                 nArg3, nArg4, nArg5, nArg6);
}

void CSheetCtrl::Method181(long nArg1, long nArg2)
{
    InvokeHelper(181, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

// Adds one more object to those selected, where SelectObject names a single one. The argument is
// an object number.
void CSheetCtrl::AddObjectToSelection(long nObject)
{
    InvokeHelper(182, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nObject);
}

void CSheetCtrl::Method183()
{
    InvokeHelper(183, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// A long followed by a short, so the codes aren't interchangeable.
void CSheetCtrl::Method184(long nArg1, short nArg2)
{
    InvokeHelper(184, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2, nArg1, nArg2);
}

void CSheetCtrl::Method185(long nArg1, long nArg2, long nArg3, long nArg4)
{
    InvokeHelper(185, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

// Gives an object's position as two corner points, x before y. They are floats, in the same form
// that AddObject takes, so a position read here can be used to place another object.
void CSheetCtrl::GetObjectPos(long nObject, float* pfX1, float* pfY1, float* pfX2, float* pfY2)
{
    // The pointers must be to float. A double's address wouldn't fit VTS_PR4, because only four of
    // its eight bytes would be written.
    InvokeHelper(186, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PR4 VTS_PR4 VTS_PR4 VTS_PR4, nObject, pfX1, pfY1,
                 pfX2, pfY2);
}

// Gets the number of one selected object by index. HasObjectSelection tells beforehand whether it
// is worth asking.
void CSheetCtrl::GetSelectedObject(short nIndex, long* pnObject)
{
    InvokeHelper(187, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_PI4, nIndex, pnObject);
}

void CSheetCtrl::Method188(long nArg1, short nArg2, long nArg3)
{
    InvokeHelper(188, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method189()
{
    InvokeHelper(189, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method190(short nArg1, float fArg2, float fArg3, float fArg4, float fArg5, long nArg6)
{
    // A float becomes a double when passed as a variable argument. VTS_R4 makes the helper read
    // that double and turn it back into a float; VTS_R8 would send a different type to the
    // control.
    InvokeHelper(190, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_R4 VTS_R4 VTS_R4 VTS_R4 VTS_I4, nArg1, fArg2,
                 fArg3, fArg4, fArg5, nArg6);
}

// Places a new object between two corner points and stores its number in pnObject. That number is
// the key for naming, selecting or measuring the object later, so it should be kept. nKind picks
// the sort of object, and the last three values are handed on.
void CSheetCtrl::AddObject(float fX1, float fY1, float fX2, float fY2, long* pnObject, long nKind, long nArg7,
                           long nArg8, long nArg9)
{
    // The output pointer is fifth, in the middle of the list, and not at the end; its code VTS_PI4
    // has to stay in that place.
    InvokeHelper(191, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_R4 VTS_R4 VTS_R4 VTS_R4 VTS_PI4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, fX1, fY1, fX2, fY2, pnObject, nKind,
                 nArg7, nArg8, nArg9);
}

void CSheetCtrl::Method192()
{
    InvokeHelper(192, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Begins with four floats like AddObject, but all five values after them are plain longs, so no
// object number comes back from this call.
void CSheetCtrl::Method193(float fArg1, float fArg2, float fArg3, float fArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8, long nArg9)
{
    InvokeHelper(193, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_R4 VTS_R4 VTS_R4 VTS_R4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, fArg1, fArg2, fArg3, fArg4, nArg5,
                 nArg6, nArg7, nArg8, nArg9);
}

void CSheetCtrl::Method194()
{
    InvokeHelper(194, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// The short sits second, between longs. Its code, VTS_I2, has to sit second as well.
void CSheetCtrl::Method195(long nArg1, short nArg2, long nArg3, long nArg4)
{
    InvokeHelper(195, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

// Like 195 with one more long in front, which moves the short to third place.
void CSheetCtrl::Method196(long nArg1, long nArg2, short nArg3, long nArg4, long nArg5)
{
    InvokeHelper(196, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I2 VTS_I4 VTS_I4, nArg1, nArg2, nArg3,
                 nArg4, nArg5);
}

// A long and four floats by value. GetObjectPos has the same layout with pointers in place of the
// values.
void CSheetCtrl::Method197(long nArg1, float fArg2, float fArg3, float fArg4, float fArg5)
{
    InvokeHelper(197, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_R4 VTS_R4 VTS_R4 VTS_R4, nArg1, fArg2, fArg3,
                 fArg4, fArg5);
}

// Takes an object number. To build up a selection of several, follow this with
// AddObjectToSelection for the others.
void CSheetCtrl::SelectObject(long nObject)
{
    InvokeHelper(198, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nObject);
}

void CSheetCtrl::Method199(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(199, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method200()
{
    InvokeHelper(200, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Turns a block of cells into a rectangle. The first four arguments go in and the other five come
// back through pointers: left, top, width, height and zoom. Width and height are sizes, so the
// right edge is left plus width: 10 and 30 give 40.
void CSheetCtrl::GetRangeRect(long nRow1, long nCol1, long nRow2, long nCol2, long* pnLeft, long* pnTop, long* pnWidth,
                              long* pnHeight, long* pnZoom)
{
    // Four value codes, then five pointer codes. The results are longs, so none of the pointers
    // may be to a short or a float.
    InvokeHelper(201, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4, nRow1, nCol1, nRow2, nCol2,
                 pnLeft, pnTop, pnWidth, pnHeight, pnZoom);
}

void CSheetCtrl::Method202(long nArg1, long nArg2)
{
    InvokeHelper(202, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

// Loads from a global memory handle passed by value as a 32-bit integer. It is the reverse of
// WriteToHandle, which stores such a handle. Content loaded this way may change the sheet count
// and the last row, so read them anew.
void CSheetCtrl::ReadFromHandle(long hGlobal, short nFlags)
{
    InvokeHelper(203, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2, hGlobal, nFlags);
}

void CSheetCtrl::Method204()
{
    InvokeHelper(204, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method205(long nArg1)
{
    InvokeHelper(205, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

void CSheetCtrl::Method206()
{
    InvokeHelper(206, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method207(long nArg1)
{
    InvokeHelper(207, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

void CSheetCtrl::Method208()
{
    InvokeHelper(208, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Three longs, in between methods that mostly take none.
void CSheetCtrl::Method209(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(209, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method210()
{
    InvokeHelper(210, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method211(long nArg1, long nArg2)
{
    InvokeHelper(211, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

// Short, long, short, short: the long is second. Method 223 has just the same list.
void CSheetCtrl::Method212(short nArg1, long nArg2, short nArg3, short nArg4)
{
    InvokeHelper(212, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I4 VTS_I2 VTS_I2, nArg1, nArg2, nArg3, nArg4);
}

void CSheetCtrl::Method213(short nArg1, short nArg2, short nArg3, short nArg4, short nArg5, short nArg6, long nArg7,
                           long nArg8, long nArg9, long nArg10, long nArg11)
{
    // Six shorts come first and then five longs. The shorts all arrive as ints in the variable
    // arguments, so the codes alone keep their 16-bit type.
    InvokeHelper(213, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3,
                 nArg4, nArg5, nArg6, nArg7, nArg8, nArg9, nArg10, nArg11);
}

// The short is third of four here, and again in 226.
void CSheetCtrl::Method214(long nArg1, long nArg2, short nArg3, long nArg4)
{
    InvokeHelper(214, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I2 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

// Two corners, row first, and a fifth value that is a long, not the short that ClearRange and
// InsertRange take in that place.
void CSheetCtrl::Method215(long nRow1, long nCol1, long nRow2, long nCol2, long nArg5)
{
    InvokeHelper(215, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nRow1, nCol1, nRow2,
                 nCol2, nArg5);
}

// Sets face and size in one call. The text goes in as a plain string, which the helper copies into
// a BSTR, so there is nothing to free, unlike with GetFont.
void CSheetCtrl::SetFont(LPCTSTR lpszFace, short nSize)
{
    InvokeHelper(216, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I2, lpszFace, nSize);
}

// Nine arguments with a short in second place, so the all-long list of 115 can't be reused.
void CSheetCtrl::Method217(long nArg1, short nArg2, long nArg3, long nArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8, long nArg9)
{
    InvokeHelper(217, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4, nArg5,
                 nArg6, nArg7, nArg8, nArg9);
}

void CSheetCtrl::Method218(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(218, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method219(long nArg1, short nArg2, long nArg3, long nArg4)
{
    InvokeHelper(219, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

// Methods 220 and 221 differ in the type of the third argument, short in the first and long in the
// second.
void CSheetCtrl::Method220(short nArg1, long nArg2, short nArg3)
{
    InvokeHelper(220, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I4 VTS_I2, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method221(short nArg1, long nArg2, long nArg3)
{
    InvokeHelper(221, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method222()
{
    InvokeHelper(222, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method223(short nArg1, long nArg2, short nArg3, short nArg4)
{
    InvokeHelper(223, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I4 VTS_I2 VTS_I2, nArg1, nArg2, nArg3, nArg4);
}

void CSheetCtrl::Method224()
{
    InvokeHelper(224, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method225(long nArg1, long nArg2)
{
    InvokeHelper(225, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

void CSheetCtrl::Method226(long nArg1, long nArg2, short nArg3, long nArg4)
{
    InvokeHelper(226, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I2 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

// Same argument list as 215 under another id: two corners and a long.
void CSheetCtrl::Method227(long nRow1, long nCol1, long nRow2, long nCol2, long nArg5)
{
    InvokeHelper(227, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nRow1, nCol1, nRow2,
                 nCol2, nArg5);
}

// Selects the block between two corners. It prepares the calls that work on the selection, such as
// EditCopy, ClearSelection and DeleteSelection, and so has to come before them. For a single cell,
// give the same corner twice: 3, 2, 3, 2.
void CSheetCtrl::SetSelection(long nRow1, long nCol1, long nRow2, long nCol2)
{
    InvokeHelper(228, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nRow1, nCol1, nRow2, nCol2);
}

void CSheetCtrl::Method229()
{
    InvokeHelper(229, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Eight longs, the only method here with that number of arguments.
void CSheetCtrl::Method230(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8)
{
    InvokeHelper(230, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4,
                 nArg1, nArg2, nArg3, nArg4, nArg5, nArg6, nArg7, nArg8);
}

void CSheetCtrl::Method231()
{
    InvokeHelper(231, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method232(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(232, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method233(long nArg1)
{
    InvokeHelper(233, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, nArg1);
}

void CSheetCtrl::Method234()
{
    InvokeHelper(234, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method235()
{
    InvokeHelper(235, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method236()
{
    InvokeHelper(236, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// The corner-like count of four longs is no proof of a range; the arguments are passed on by
// position alone.
void CSheetCtrl::Method237(long nArg1, long nArg2, long nArg3, long nArg4)
{
    InvokeHelper(237, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

void CSheetCtrl::Method238()
{
    InvokeHelper(238, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// The first method with a return value after a long row of void ones.
short CSheetCtrl::Method239()
{
    short result = 0;
    // DISPATCH_METHOD with VT_I2 asks for the method's result; with VT_EMPTY it would be thrown
    // away and the local would stay 0.
    InvokeHelper(239, DISPATCH_METHOD, VT_I2, &result, VTS_NONE);
    return result;
}

void CSheetCtrl::Method240(long nArg1, short nArg2)
{
    InvokeHelper(240, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2, nArg1, nArg2);
}

// Saves to global memory and stores the handle through phGlobal as a 32-bit integer. VTS_PI4 is
// right here because the control writes the handle, while ReadFromHandle takes it by value. Start
// the variable at 0 so that a missing result can be seen.
void CSheetCtrl::WriteToHandle(long* phGlobal, short nFlags)
{
    InvokeHelper(241, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4 VTS_I2, phGlobal, nFlags);
}

// Methods 242 and 243 take three longs each, and 244 takes four.
void CSheetCtrl::Method242(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(242, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method243(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(243, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method244(long nArg1, long nArg2, long nArg3, long nArg4)
{
    InvokeHelper(244, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4);
}

void CSheetCtrl::Method245()
{
    InvokeHelper(245, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method246()
{
    InvokeHelper(246, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Position first, then the count. Both are longs, so swapped arguments compile: 2, 5 means five
// sheets at position 2, not two at 5.
void CSheetCtrl::InsertSheets(long nPosition, long nCount)
{
    InvokeHelper(247, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nPosition, nCount);
}

// Takes the same pair as InsertSheets. Sheets behind the removed ones get new numbers, so stored
// sheet numbers must be worked out again.
void CSheetCtrl::DeleteSheets(long nPosition, long nCount)
{
    InvokeHelper(248, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nPosition, nCount);
}

// Methods 249 and 250 each turn one long into another and give 0 if nothing is delivered.
long CSheetCtrl::Method249(long nArg1)
{
    long result = 0;
    InvokeHelper(249, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nArg1);
    return result;
}

long CSheetCtrl::Method250(long nArg1)
{
    long result = 0;
    InvokeHelper(250, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nArg1);
    return result;
}

// Starts a walk over the objects of the sheet. Pass the number returned here to GetNextObject to
// go on.
long CSheetCtrl::GetFirstObject()
{
    long result = 0;
    InvokeHelper(251, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
    return result;
}

// Finds the successor of the object given. It holds no cursor, so the caller must carry the number
// along. Get the next one before removing the present object, as its number is the sole link
// onward.
long CSheetCtrl::GetNextObject(long nObject)
{
    long result = 0;
    InvokeHelper(252, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nObject);
    return result;
}

// Takes a long but answers with a short, as 254 does, so the local and the type code are both 16
// bits wide.
short CSheetCtrl::Method253(long nArg1)
{
    short result = 0;
    InvokeHelper(253, DISPATCH_METHOD, VT_I2, &result, VTS_I4, nArg1);
    return result;
}

short CSheetCtrl::Method254(long nArg1)
{
    short result = 0;
    InvokeHelper(254, DISPATCH_METHOD, VT_I2, &result, VTS_I4, nArg1);
    return result;
}

// The answer is a short rather than a BOOL, so it isn't normalised: automation's true of -1 would
// arrive as -1. Test it against zero, not against TRUE.
short CSheetCtrl::HasObjectSelection()
{
    short result = 0;
    InvokeHelper(255, DISPATCH_METHOD, VT_I2, &result, VTS_NONE);
    return result;
}

// A method that returns text. The conversion to CString and the freeing of the BSTR are the same
// as for a string property; only the call kind differs.
CString CSheetCtrl::Method256(long nArg1, long nArg2, long nArg3)
{
    CString result;
    InvokeHelper(256, DISPATCH_METHOD, VT_BSTR, &result, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
    return result;
}

long CSheetCtrl::Method257()
{
    long result = 0;
    InvokeHelper(257, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
    return result;
}

CString CSheetCtrl::Method258(long nArg1)
{
    CString result;
    InvokeHelper(258, DISPATCH_METHOD, VT_BSTR, &result, VTS_I4, nArg1);
    return result;
}

// One long in and one long out, like 249 and 250.
long CSheetCtrl::Method259(long nArg1)
{
    long result = 0;
    InvokeHelper(259, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nArg1);
    return result;
}

long CSheetCtrl::Method260()
{
    long result = 0;
    InvokeHelper(260, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
    return result;
}

void CSheetCtrl::Method261()
{
    InvokeHelper(261, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Methods 262 and 263 have the same two longs and no result, so an error shows up only as an
// exception.
void CSheetCtrl::Method262(long nArg1, long nArg2)
{
    InvokeHelper(262, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

void CSheetCtrl::Method263(long nArg1, long nArg2)
{
    InvokeHelper(263, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nArg1, nArg2);
}

short CSheetCtrl::Method264()
{
    short result = 0;
    InvokeHelper(264, DISPATCH_METHOD, VT_I2, &result, VTS_NONE);
    return result;
}

void CSheetCtrl::Method265(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8, long nArg9, long nArg10, long nArg11)
{
    // Eleven longs and eleven codes. When editing, count both lists, since a mismatch shows only
    // at run time.
    InvokeHelper(265, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3,
                 nArg4, nArg5, nArg6, nArg7, nArg8, nArg9, nArg10, nArg11);
}

void CSheetCtrl::Method266(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6)
{
    InvokeHelper(266, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2,
                 nArg3, nArg4, nArg5, nArg6);
}

// A single short, as in 146 and 147.
void CSheetCtrl::Method267(short nArg1)
{
    InvokeHelper(267, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, nArg1);
}

void CSheetCtrl::Method268(long nArg1, long nArg2, long nArg3)
{
    InvokeHelper(268, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3);
}

void CSheetCtrl::Method269()
{
    InvokeHelper(269, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CSheetCtrl::Method270(long nArg1, long nArg2, long nArg3, long nArg4, long nArg5, long nArg6, long nArg7,
                           long nArg8, long nArg9)
{
    // The last of the nine-long calls; its list is the same as that of 115, 116 and 136.
    InvokeHelper(270, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, nArg1, nArg2, nArg3, nArg4, nArg5,
                 nArg6, nArg7, nArg8, nArg9);
}

void CSheetCtrl::Method271()
{
    InvokeHelper(271, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Uses the stock About id, -552, which lies outside the control's own numbering from 1 to 299.
void CSheetCtrl::AboutBox()
{
    InvokeHelper(-552, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// Sends stock method -550 to the control. It asks the control to refresh itself, which isn't the
// same as invalidating the host window through CWnd.
void CSheetCtrl::Refresh()
{
    InvokeHelper(-550, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}
