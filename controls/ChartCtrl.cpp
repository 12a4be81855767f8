/*
 * Turns C++ calls into dispatch calls on an ActiveX chart control, with CChartCtrl as the hosted
 * window and CChartSubObject as the wrapper for a second interface with its own ids. Neither class
 * caches chart state here: a getter asks the object on each call and a setter sends its value
 * straight on. Plain properties go through GetProperty and SetProperty, while methods and
 * properties that take an index go through InvokeHelper. The dispatch id, the type tags and the
 * C++ types must agree, because the compiler can't check them against each other. A control must
 * exist behind the window, through Create for instance, before its properties and methods are
 * used.
 */
#include <controls/ChartCtrl.h>

// Supplies the runtime class record and the function that builds an instance from it, so the
// framework can create this window knowing only its class. It needs the matching declaration in
// the class and a constructor without arguments.
IMPLEMENT_DYNCREATE(CChartCtrl, CWnd)

// {5A721580-5AF0-11CE-8384-0020AF2337F2}
static const CLSID kChartClsid = {0x5A721580, 0x5AF0, 0x11CE, {0x83, 0x84, 0x00, 0x20, 0xAF, 0x23, 0x37, 0xF2}};

// Defined here and not in the class body, so the destructor's code is emitted with this file. It
// adds no steps of its own; members and the CWnd base are torn down in the usual order.
CChartCtrl::~CChartCtrl() = default;

// The reference is to a static constant, so it stays valid for the whole run and the caller has
// nothing to release. Create takes the id from here too, which keeps it in one place.
const CLSID& CChartCtrl::GetClsid()
{
    return kChartClsid;
}

// Keeps the parameter list of CWnd::Create, so code that creates windows in the general way can
// create this one. The window class name and the create context are left unnamed because they are
// ignored: the class id alone decides what is created.
BOOL CChartCtrl::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext*)
{
    // No saved state and no licence key are passed, so the control starts with its own defaults.
    // The result goes back unchanged, and the caller must test it before using the control.
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CChartCtrl::GetEnabled()
{
    // Starting from zero means the caller gets FALSE, not an indeterminate value, if the call
    // comes back without writing a result.
    BOOL result = 0;
    // The result is passed as an untyped address, so the tag alone tells the helper what to write
    // there. VT_BOOL goes with a full-size BOOL, not with the 16-bit VARIANT_BOOL of automation,
    // so narrowing the variable would let the helper write past it. The id -514 is the stock one
    // for the enabled state.
    GetProperty(-514, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetEnabled(BOOL newValue)
{
    // The value travels through a variable argument list, where the tag is the only description of
    // its type. It must therefore name the type of newValue, and the id must be the one the getter
    // uses.
    SetProperty(-514, VT_BOOL, newValue);
}

// From here on, a number in a method's name is the dispatch id it uses, and the word after a
// property's number is its C++ type. Property 1 read as Bool thus pairs id 1 with VT_BOOL.
// Changing an id or a tag in a getter calls for the same change in its setter.
BOOL CChartCtrl::GetProperty1Bool()
{
    BOOL result = 0;
    GetProperty(1, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty1Bool(BOOL newValue)
{
    SetProperty(1, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty2Bool()
{
    BOOL result = 0;
    GetProperty(2, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty2Bool(BOOL newValue)
{
    SetProperty(2, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty11Bool()
{
    BOOL result = 0;
    GetProperty(11, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty11Bool(BOOL newValue)
{
    SetProperty(11, VT_BOOL, newValue);
}

// Ids are not consecutive within a type group: the Bool group goes from 11 to 19, and the ids
// between them that appear in this class belong to the short and string groups. The id can't be
// worked out from a method's position.
BOOL CChartCtrl::GetProperty19Bool()
{
    BOOL result = 0;
    GetProperty(19, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty19Bool(BOOL newValue)
{
    SetProperty(19, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty29Bool()
{
    BOOL result = 0;
    GetProperty(29, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty29Bool(BOOL newValue)
{
    SetProperty(29, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty31Bool()
{
    BOOL result = 0;
    GetProperty(31, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty31Bool(BOOL newValue)
{
    SetProperty(31, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty32Bool()
{
    BOOL result = 0;
    GetProperty(32, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty32Bool(BOOL newValue)
{
    SetProperty(32, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty33Bool()
{
    BOOL result = 0;
    GetProperty(33, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty33Bool(BOOL newValue)
{
    SetProperty(33, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty34Bool()
{
    BOOL result = 0;
    GetProperty(34, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty34Bool(BOOL newValue)
{
    SetProperty(34, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty43Bool()
{
    BOOL result = 0;
    GetProperty(43, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty43Bool(BOOL newValue)
{
    SetProperty(43, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty45Bool()
{
    BOOL result = 0;
    GetProperty(45, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty45Bool(BOOL newValue)
{
    SetProperty(45, VT_BOOL, newValue);
}

BOOL CChartCtrl::GetProperty47Bool()
{
    BOOL result = 0;
    GetProperty(47, VT_BOOL, &result);
    return result;
}

void CChartCtrl::SetProperty47Bool(BOOL newValue)
{
    SetProperty(47, VT_BOOL, newValue);
}

short CChartCtrl::GetHWnd()
{
    short result = 0;
    GetProperty(-515, VT_I2, &result);
    return result;
}

void CChartCtrl::SetHWnd(short newValue)
{
    SetProperty(-515, VT_I2, newValue);
}

// Uses the stock id -504 for the border style, so it has a name and not a number. Negative ids are
// reserved for such standard members and can't collide with the control's own positive ones.
short CChartCtrl::GetBorderStyle()
{
    short result = 0;
    GetProperty(-504, VT_I2, &result);
    return result;
}

void CChartCtrl::SetBorderStyle(short newValue)
{
    SetProperty(-504, VT_I2, newValue);
}

// VT_I2 makes the helper write 16 bits, which is why the result is a short. The same three steps
// serve the other short properties, with only the id changed.
short CChartCtrl::GetProperty3Short()
{
    short result = 0;
    GetProperty(3, VT_I2, &result);
    return result;
}

// The short parameter narrows the value before it reaches the control: an argument of 40000
// arrives as 40000 - 65536 = -25536. Callers must keep within -32768 to 32767.
void CChartCtrl::SetProperty3Short(short newValue)
{
    SetProperty(3, VT_I2, newValue);
}

short CChartCtrl::GetProperty4Short()
{
    short result = 0;
    GetProperty(4, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty4Short(short newValue)
{
    SetProperty(4, VT_I2, newValue);
}

short CChartCtrl::GetProperty5Short()
{
    short result = 0;
    GetProperty(5, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty5Short(short newValue)
{
    SetProperty(5, VT_I2, newValue);
}

short CChartCtrl::GetProperty7Short()
{
    short result = 0;
    GetProperty(7, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty7Short(short newValue)
{
    SetProperty(7, VT_I2, newValue);
}

short CChartCtrl::GetProperty8Short()
{
    short result = 0;
    GetProperty(8, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty8Short(short newValue)
{
    SetProperty(8, VT_I2, newValue);
}

short CChartCtrl::GetProperty12Short()
{
    short result = 0;
    GetProperty(12, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty12Short(short newValue)
{
    SetProperty(12, VT_I2, newValue);
}

short CChartCtrl::GetProperty13Short()
{
    short result = 0;
    GetProperty(13, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty13Short(short newValue)
{
    SetProperty(13, VT_I2, newValue);
}

short CChartCtrl::GetProperty15Short()
{
    short result = 0;
    GetProperty(15, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty15Short(short newValue)
{
    SetProperty(15, VT_I2, newValue);
}

short CChartCtrl::GetProperty16Short()
{
    short result = 0;
    GetProperty(16, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty16Short(short newValue)
{
    SetProperty(16, VT_I2, newValue);
}

short CChartCtrl::GetProperty17Short()
{
    short result = 0;
    GetProperty(17, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty17Short(short newValue)
{
    SetProperty(17, VT_I2, newValue);
}

short CChartCtrl::GetProperty18Short()
{
    short result = 0;
    GetProperty(18, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty18Short(short newValue)
{
    SetProperty(18, VT_I2, newValue);
}

short CChartCtrl::GetProperty20Short()
{
    short result = 0;
    GetProperty(20, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty20Short(short newValue)
{
    SetProperty(20, VT_I2, newValue);
}

short CChartCtrl::GetProperty23Short()
{
    short result = 0;
    GetProperty(23, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty23Short(short newValue)
{
    SetProperty(23, VT_I2, newValue);
}

short CChartCtrl::GetProperty30Short()
{
    short result = 0;
    GetProperty(30, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty30Short(short newValue)
{
    SetProperty(30, VT_I2, newValue);
}

short CChartCtrl::GetProperty35Short()
{
    short result = 0;
    GetProperty(35, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty35Short(short newValue)
{
    SetProperty(35, VT_I2, newValue);
}

short CChartCtrl::GetProperty44Short()
{
    short result = 0;
    GetProperty(44, VT_I2, &result);
    return result;
}

void CChartCtrl::SetProperty44Short(short newValue)
{
    SetProperty(44, VT_I2, newValue);
}

CString CChartCtrl::GetProperty6String()
{
    // A CString begins empty, so it needs no explicit starting value as the numeric results do.
    CString result;
    // For VT_BSTR the helper expects the address of a CString and does the conversion from the
    // automation string itself. There is no BSTR for this method to free.
    GetProperty(6, VT_BSTR, &result);
    return result;
}

// Taking LPCTSTR matters: a CString given by the caller is converted to a character pointer here,
// before the value enters the variable argument list, where no such conversion would take place.
// The caller doesn't build a BSTR.
void CChartCtrl::SetProperty6String(LPCTSTR newValue)
{
    SetProperty(6, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty9String()
{
    CString result;
    GetProperty(9, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty9String(LPCTSTR newValue)
{
    SetProperty(9, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty10String()
{
    CString result;
    GetProperty(10, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty10String(LPCTSTR newValue)
{
    SetProperty(10, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty14String()
{
    CString result;
    GetProperty(14, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty14String(LPCTSTR newValue)
{
    SetProperty(14, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty21String()
{
    CString result;
    GetProperty(21, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty21String(LPCTSTR newValue)
{
    SetProperty(21, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty22String()
{
    CString result;
    GetProperty(22, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty22String(LPCTSTR newValue)
{
    SetProperty(22, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty28String()
{
    CString result;
    GetProperty(28, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty28String(LPCTSTR newValue)
{
    SetProperty(28, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty46String()
{
    CString result;
    GetProperty(46, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty46String(LPCTSTR newValue)
{
    SetProperty(46, VT_BSTR, newValue);
}

CString CChartCtrl::GetProperty48String()
{
    CString result;
    GetProperty(48, VT_BSTR, &result);
    return result;
}

void CChartCtrl::SetProperty48String(LPCTSTR newValue)
{
    SetProperty(48, VT_BSTR, newValue);
}

// This class offers no setter for property 24, so through it the value can only be read.
long CChartCtrl::GetProperty24Long()
{
    long result = 0;
    GetProperty(24, VT_I4, &result);
    return result;
}

// Like property 24, this one has a getter but no setter, unlike the other object properties of the
// class.
LPDISPATCH CChartCtrl::GetProperty25Dispatch()
{
    // Null is the starting value, so a call that writes nothing yields a null pointer. Callers
    // should test for it before using the object.
    LPDISPATCH result = nullptr;
    GetProperty(25, VT_DISPATCH, &result);
    // The raw interface pointer is handed on as received. Nothing here adds or drops a reference,
    // so a caller that keeps the pointer must manage its lifetime.
    return result;
}

LPDISPATCH CChartCtrl::GetProperty26Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(26, VT_DISPATCH, &result);
    return result;
}

// Sends the pointer on without touching its reference count; the caller remains responsible for
// its own reference.
void CChartCtrl::SetProperty26Dispatch(LPDISPATCH newValue)
{
    SetProperty(26, VT_DISPATCH, newValue);
}

LPDISPATCH CChartCtrl::GetProperty27Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(27, VT_DISPATCH, &result);
    return result;
}

void CChartCtrl::SetProperty27Dispatch(LPDISPATCH newValue)
{
    SetProperty(27, VT_DISPATCH, newValue);
}

LPDISPATCH CChartCtrl::GetProperty36Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(36, VT_DISPATCH, &result);
    return result;
}

void CChartCtrl::SetProperty36Dispatch(LPDISPATCH newValue)
{
    SetProperty(36, VT_DISPATCH, newValue);
}

LPDISPATCH CChartCtrl::GetProperty37Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(37, VT_DISPATCH, &result);
    return result;
}

void CChartCtrl::SetProperty37Dispatch(LPDISPATCH newValue)
{
    SetProperty(37, VT_DISPATCH, newValue);
}

LPDISPATCH CChartCtrl::GetProperty38Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(38, VT_DISPATCH, &result);
    return result;
}

void CChartCtrl::SetProperty38Dispatch(LPDISPATCH newValue)
{
    SetProperty(38, VT_DISPATCH, newValue);
}

LPDISPATCH CChartCtrl::GetProperty39Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(39, VT_DISPATCH, &result);
    return result;
}

void CChartCtrl::SetProperty39Dispatch(LPDISPATCH newValue)
{
    SetProperty(39, VT_DISPATCH, newValue);
}

LPDISPATCH CChartCtrl::GetProperty40Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(40, VT_DISPATCH, &result);
    return result;
}

void CChartCtrl::SetProperty40Dispatch(LPDISPATCH newValue)
{
    SetProperty(40, VT_DISPATCH, newValue);
}

// VT_I4 carries 32 bits, so a value such as 40000, which would wrap in the short properties,
// passes through intact.
long CChartCtrl::GetProperty41Long()
{
    long result = 0;
    GetProperty(41, VT_I4, &result);
    return result;
}

void CChartCtrl::SetProperty41Long(long newValue)
{
    SetProperty(41, VT_I4, newValue);
}

long CChartCtrl::GetProperty42Long()
{
    long result = 0;
    GetProperty(42, VT_I4, &result);
    return result;
}

void CChartCtrl::SetProperty42Long(long newValue)
{
    SetProperty(42, VT_I4, newValue);
}

// Reads one element of an indexed property. GetProperty has no room for arguments, so the call
// goes through InvokeHelper, with DISPATCH_PROPERTYGET marking it as a read and not a method call.
// No range check is made on nIndex here; it goes to the control as given.
long CChartCtrl::GetProperty70Long(long nIndex)
{
    long result = 0;
    InvokeHelper(70, DISPATCH_PROPERTYGET, VT_I4, &result, VTS_I4, nIndex);
    return result;
}

void CChartCtrl::Method49()
{
    // VT_EMPTY with a null result address says that no return value is wanted, and the last null
    // says that there are no arguments. The three belong together: asking for a result would need
    // both a type and an address.
    InvokeHelper(49, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method50()
{
    InvokeHelper(50, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method51()
{
    InvokeHelper(51, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method52()
{
    InvokeHelper(52, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method53()
{
    InvokeHelper(53, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method54()
{
    InvokeHelper(54, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method55()
{
    InvokeHelper(55, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method68()
{
    InvokeHelper(68, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method69()
{
    InvokeHelper(69, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Uses the stock id -550, the standard one for refreshing a control, in the same form as the
// numbered methods without arguments.
void CChartCtrl::Refresh()
{
    InvokeHelper(-550, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The stock id -552 asks the control to show its own about box; no dialog is built on this side.
void CChartCtrl::AboutBox()
{
    InvokeHelper(-552, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartCtrl::Method56(short n1, short n2, short n3, short n4, short n5)
{
    // The VTS_ tags are string literals that join into one string, one tag for each argument in
    // order. InvokeHelper reads its variable arguments by that string, so five tags must face five
    // values. A missing, extra or wrong tag still compiles, but the arguments are then misread.
    InvokeHelper(56, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2, n1, n2, n3, n4, n5);
}

// Has five arguments like Method56, but as long values tagged VTS_I4. The two tag lists are not
// interchangeable, even though the calls look alike.
void CChartCtrl::Method57(long n1, long n2, long n3, long n4, long n5)
{
    InvokeHelper(57, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, n1, n2, n3, n4, n5);
}

void CChartCtrl::Method58(long n1, long n2)
{
    InvokeHelper(58, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, n1, n2);
}

// Placed beside Method58 because the arguments have the same shape; only the id differs. The
// methods here are grouped by signature, not by number.
void CChartCtrl::Method63(long n1, long n2)
{
    InvokeHelper(63, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, n1, n2);
}

void CChartCtrl::Method59(long n1, long n2, long n3, long n4, long n5, long n6, long n7)
{
    InvokeHelper(59, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, n1, n2, n3,
                 n4, n5, n6, n7);
}

void CChartCtrl::Method60(long n1)
{
    InvokeHelper(60, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, n1);
}

void CChartCtrl::Method62(long n1)
{
    InvokeHelper(62, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, n1);
}

void CChartCtrl::Method61(long n1, short n2, short n3)
{
    // Mixed widths make the order of tags matter: Method61(70000, 1, 2) sends 70000 as VTS_I4,
    // then 1 and 2 as VTS_I2. Moving the long tag to the end would describe the first value as 16
    // bits, too few for 70000.
    InvokeHelper(61, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2 VTS_I2, n1, n2, n3);
}

void CChartCtrl::Method64(short n1, long n2, long n3, long n4)
{
    InvokeHelper(64, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I4 VTS_I4 VTS_I4, n1, n2, n3, n4);
}

void CChartCtrl::Method65(short n1, short n2, short n3, short n4, long n5)
{
    // Four short tags come first and the long one last, nearly the reverse of Method64, which has
    // one short followed by three longs.
    InvokeHelper(65, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4, n1, n2, n3, n4, n5);
}

void CChartCtrl::Method66(short n1, short n2, short n3, short n4, long n5)
{
    InvokeHelper(66, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4, n1, n2, n3, n4, n5);
}

void CChartCtrl::Method67(long n1, short n2, long n3, long n4, long n5, long n6, long n7, long n8)
{
    // Eight tags match eight values, and only the second is VTS_I2. When changing this list, count
    // the tags against n1 to n8, since the narrow one is easy to lose among the others.
    InvokeHelper(67, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, n1,
                 n2, n3, n4, n5, n6, n7, n8);
}
// The ids start again at 1 because they belong to another interface. Id 1 is a short here but a
// Bool in CChartCtrl, so neither ids nor tags can be carried over from one class to the other.
short CChartSubObject::GetProperty1Short()
{
    short result = 0;
    GetProperty(1, VT_I2, &result);
    return result;
}

void CChartSubObject::SetProperty1Short(short newValue)
{
    SetProperty(1, VT_I2, newValue);
}

short CChartSubObject::GetProperty2Short()
{
    short result = 0;
    GetProperty(2, VT_I2, &result);
    return result;
}

void CChartSubObject::SetProperty2Short(short newValue)
{
    SetProperty(2, VT_I2, newValue);
}

short CChartSubObject::GetProperty3Short()
{
    short result = 0;
    GetProperty(3, VT_I2, &result);
    return result;
}

void CChartSubObject::SetProperty3Short(short newValue)
{
    SetProperty(3, VT_I2, newValue);
}

short CChartSubObject::GetProperty4Short()
{
    short result = 0;
    GetProperty(4, VT_I2, &result);
    return result;
}

void CChartSubObject::SetProperty4Short(short newValue)
{
    SetProperty(4, VT_I2, newValue);
}

// The first of a run of methods that take two shorts and differ only in id. The run goes from 12
// straight to 16 and 17; the ids between them have other argument lists and follow below.
void CChartSubObject::Method5(short n1, short n2)
{
    InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method6(short n1, short n2)
{
    InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method7(short n1, short n2)
{
    InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method8(short n1, short n2)
{
    InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method9(short n1, short n2)
{
    InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method10(short n1, short n2)
{
    InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method11(short n1, short n2)
{
    InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method12(short n1, short n2)
{
    InvokeHelper(12, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method16(short n1, short n2)
{
    InvokeHelper(16, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

void CChartSubObject::Method17(short n1, short n2)
{
    InvokeHelper(17, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, n1, n2);
}

// Without arguments, the tag list is null, as in the parameterless methods of CChartCtrl.
void CChartSubObject::Method13()
{
    InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartSubObject::Method15()
{
    InvokeHelper(15, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CChartSubObject::Method14(short n1, short n2, short n3, short n4)
{
    InvokeHelper(14, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_I2 VTS_I2, n1, n2, n3, n4);
}

void CChartSubObject::Method18(short n1, short n2, short n3, short n4, short n5, short n6)
{
    InvokeHelper(18, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2, n1, n2, n3, n4, n5,
                 n6);
}

void CChartSubObject::Method19(short n1, short n2, long n3, long n4)
{
    // The shorts come before the longs, so the tags change width halfway: n1 and n2 go as 16 bits,
    // n3 and n4 as 32.
    InvokeHelper(19, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_I4 VTS_I4, n1, n2, n3, n4);
}

void CChartSubObject::Method20(short n1, short n2, double dValue, short n4)
{
    // VTS_R8 describes a double, which is passed differently from the integers around it. It must
    // stay in third place, in line with dValue, or the values after it would be misread as well.
    InvokeHelper(20, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_R8 VTS_I2, n1, n2, dValue, n4);
}

CString CChartSubObject::GetProperty21String(short nIndex, short nLevel)
{
    CString result;
    // Two indexes pick the element, and the result is declared as VT_BSTR so that it lands in the
    // CString. The index tags describe only the arguments; the type of the result is given
    // separately before them.
    InvokeHelper(21, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I2 VTS_I2, nIndex, nLevel);
    return result;
}

void CChartSubObject::SetProperty21String(short nIndex, short nLevel, LPCTSTR newValue)
{
    // In an indexed write the new value is simply the last argument, after the indexes, and needs
    // its own VTS_BSTR tag. DISPATCH_PROPERTYPUT makes the helper treat that last argument as the
    // value to store, so the order can't be changed. No result is asked for.
    InvokeHelper(21, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_BSTR, nIndex, nLevel, newValue);
}

CString CChartSubObject::GetProperty24String(short nIndex, short nLevel)
{
    CString result;
    InvokeHelper(24, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I2 VTS_I2, nIndex, nLevel);
    return result;
}

void CChartSubObject::SetProperty24String(short nIndex, short nLevel, LPCTSTR newValue)
{
    InvokeHelper(24, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I2 VTS_BSTR, nIndex, nLevel, newValue);
}

// Takes a single index, unlike properties 21 and 24, so there is one VTS_I2 tag. The class has no
// setter for it.
CString CChartSubObject::GetProperty22String(short nIndex)
{
    CString result;
    InvokeHelper(22, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I2, nIndex);
    return result;
}

// Read-only through this class and indexed in the same way as property 22; an empty string comes
// back if the call writes nothing.
CString CChartSubObject::GetProperty23String(short nIndex)
{
    CString result;
    InvokeHelper(23, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I2, nIndex);
    return result;
}
