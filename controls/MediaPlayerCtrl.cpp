/*
 * Hosts an ActiveX media player in a CWnd and turns C++ calls into late-bound dispatch calls on
 * it. Create builds the control from the class id; after that a call goes through InvokeHelper
 * with a dispatch id, a call kind, a result type and a string of argument types. The wrapper
 * caches nothing: a getter asks the control again, a setter sends the value straight on, and the
 * state lives in the control. The compiler can't check the id, the VT_ result type or the VTS_
 * list against the control, so those three must agree with its type library and with the C++ types
 * used here.
 */
#include <controls/MediaPlayerCtrl.h>

// Supplies the run-time class promised by DECLARE_DYNCREATE, so the framework can build the
// wrapper by default construction. An object made that way has no control behind it until Create
// has run.
IMPLEMENT_DYNCREATE(CMediaPlayerCtrl, CWnd)

// {05589FA1-C356-11CE-BF01-00AA0055595A}
static const CLSID kMediaPlayerClsid = {0x05589FA1, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// Nothing to free here, as the wrapper adds no data members; giving up the window and the hosted
// control is left to CWnd.
CMediaPlayerCtrl::~CMediaPlayerCtrl() = default;

const CLSID& CMediaPlayerCtrl::GetClsid()
{
    // The reference is to a file-level constant, so callers may keep it for the life of the
    // program.
    return kMediaPlayerClsid;
}

// Overrides the CWnd form of Create so that code holding a plain CWnd pointer still gets the
// hosted control. The class name and the create context are unnamed because a control is chosen by
// its class id, not by a window class. FALSE means the control couldn't be created, for example
// when it isn't registered on the machine.
BOOL CMediaPlayerCtrl::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                              UINT nID, CCreateContext*)
{
    // The optional arguments of CreateControl are left out, so no saved state and no licence key
    // are handed over and the control starts with its own defaults.
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CMediaPlayerCtrl::AboutBox()
{
    // -552 is the stock OLE id of the About box. VT_EMPTY with a null result pointer says that no
    // return value is wanted, and the null type list says that no arguments follow.
    InvokeHelper(-552, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The method name is the dispatch id in decimal. In hex the three neighbouring ids are 0x60020001,
// 0x60020002 and 0x60020003, which is the easier form for matching them with a type library.
void CMediaPlayerCtrl::Method1610743809()
{
    InvokeHelper(1610743809, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMediaPlayerCtrl::Method1610743810()
{
    InvokeHelper(1610743810, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Like the two methods before it, takes nothing and returns nothing, so an error in the call can
// reach the caller only as an exception from the helper.
void CMediaPlayerCtrl::Method1610743811()
{
    InvokeHelper(1610743811, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Pattern of the numeric getters: a local set to zero, one property read into it, and the local
// returned. The number in the name is the dispatch id and the last word is the C++ type.
long CMediaPlayerCtrl::GetProperty4Long()
{
    // Zero is what the caller sees if the helper comes back without writing, so a result of 0
    // doesn't prove that the control answered.
    long result = 0;
    InvokeHelper(4, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

long CMediaPlayerCtrl::GetProperty5Long()
{
    long result = 0;
    InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

// String getters hand the helper a CString to fill. The BSTR sent by the control is converted and
// freed inside the helper, so the caller owns an ordinary CString and has nothing to release.
CString CMediaPlayerCtrl::GetProperty6String()
{
    CString result;
    // VT_BSTR goes with the address of a CString here, not of a BSTR; the helper writes through an
    // untyped pointer and can't notice a mix-up.
    InvokeHelper(6, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
    return result;
}

CString CMediaPlayerCtrl::GetProperty7String()
{
    CString result;
    InvokeHelper(7, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
    return result;
}

CString CMediaPlayerCtrl::GetProperty8String()
{
    CString result;
    InvokeHelper(8, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
    return result;
}

CString CMediaPlayerCtrl::GetProperty9String()
{
    CString result;
    InvokeHelper(9, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
    return result;
}

// Last of the strings with ids 6 to 10, which this class can read but has no setters for.
CString CMediaPlayerCtrl::GetProperty10String()
{
    CString result;
    InvokeHelper(10, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
    return result;
}

// Shares id 11 with SetFileName; the call kind alone decides whether the property is read or
// written.
CString CMediaPlayerCtrl::GetFileName()
{
    CString result;
    InvokeHelper(11, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetFileName(LPCTSTR lpszNewValue)
{
    // A put has no result, hence VT_EMPTY and null; the type that matters is VTS_BSTR, which makes
    // the helper build a temporary BSTR from the text and free it after the call.
    InvokeHelper(11, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszNewValue);
}

// Id 12 has a getter only, while id 13, of the same type, can be set as well.
double CMediaPlayerCtrl::GetProperty12Double()
{
    double result = 0;
    InvokeHelper(12, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
    return result;
}

double CMediaPlayerCtrl::GetProperty13Double()
{
    double result = 0;
    InvokeHelper(13, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
    return result;
}

// VTS_R8 makes the helper take eight bytes from the variable arguments, which is just what a
// double occupies there. With VTS_I4 it would read part of the value as an integer.
void CMediaPlayerCtrl::SetProperty13Double(double newValue)
{
    InvokeHelper(13, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, newValue);
}

long CMediaPlayerCtrl::GetProperty14Long()
{
    long result = 0;
    InvokeHelper(14, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty14Long(long newValue)
{
    InvokeHelper(14, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

double CMediaPlayerCtrl::GetProperty15Double()
{
    double result = 0;
    InvokeHelper(15, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty15Double(double newValue)
{
    InvokeHelper(15, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, newValue);
}

double CMediaPlayerCtrl::GetProperty16Double()
{
    double result = 0;
    InvokeHelper(16, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty16Double(double newValue)
{
    InvokeHelper(16, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, newValue);
}

// Id 17 is read-only in this wrapper, unlike the long properties 14, 19 and 20 around it.
long CMediaPlayerCtrl::GetProperty17Long()
{
    long result = 0;
    InvokeHelper(17, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

double CMediaPlayerCtrl::GetProperty18Double()
{
    double result = 0;
    InvokeHelper(18, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty18Double(double newValue)
{
    InvokeHelper(18, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, newValue);
}

long CMediaPlayerCtrl::GetProperty19Long()
{
    long result = 0;
    InvokeHelper(19, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty19Long(long newValue)
{
    InvokeHelper(19, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

long CMediaPlayerCtrl::GetProperty20Long()
{
    long result = 0;
    InvokeHelper(20, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty20Long(long newValue)
{
    InvokeHelper(20, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// Pattern of the flag getters. Automation sends a 16-bit flag whose true value is -1; the helper
// widens it to a BOOL, so callers can test for nonzero as usual.
BOOL CMediaPlayerCtrl::GetProperty21Bool()
{
    BOOL result = 0;
    InvokeHelper(21, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

// Any nonzero BOOL is sent as the automation true value. A caller passing 1 and one passing 5
// therefore set the same state.
void CMediaPlayerCtrl::SetProperty21Bool(BOOL bNewValue)
{
    InvokeHelper(21, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty22Bool()
{
    BOOL result = 0;
    InvokeHelper(22, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty22Bool(BOOL bNewValue)
{
    InvokeHelper(22, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty23Bool()
{
    BOOL result = 0;
    InvokeHelper(23, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty23Bool(BOOL bNewValue)
{
    InvokeHelper(23, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty24Bool()
{
    BOOL result = 0;
    InvokeHelper(24, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty24Bool(BOOL bNewValue)
{
    InvokeHelper(24, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty25Bool()
{
    BOOL result = 0;
    InvokeHelper(25, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty25Bool(BOOL bNewValue)
{
    InvokeHelper(25, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty26Bool()
{
    BOOL result = 0;
    InvokeHelper(26, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty26Bool(BOOL bNewValue)
{
    InvokeHelper(26, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty27Bool()
{
    BOOL result = 0;
    InvokeHelper(27, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty27Bool(BOOL bNewValue)
{
    InvokeHelper(27, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty28Bool()
{
    BOOL result = 0;
    InvokeHelper(28, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty28Bool(BOOL bNewValue)
{
    InvokeHelper(28, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty29Bool()
{
    BOOL result = 0;
    InvokeHelper(29, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty29Bool(BOOL bNewValue)
{
    InvokeHelper(29, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty30Bool()
{
    BOOL result = 0;
    InvokeHelper(30, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty30Bool(BOOL bNewValue)
{
    InvokeHelper(30, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty31Bool()
{
    BOOL result = 0;
    InvokeHelper(31, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty31Bool(BOOL bNewValue)
{
    InvokeHelper(31, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

// A number in the middle of the flags 21 to 33. It has to stay VT_I4: read as VT_BOOL, a value of
// 2 would be flattened to a plain true.
long CMediaPlayerCtrl::GetProperty32Long()
{
    long result = 0;
    InvokeHelper(32, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty32Long(long newValue)
{
    InvokeHelper(32, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

BOOL CMediaPlayerCtrl::GetProperty33Bool()
{
    BOOL result = 0;
    InvokeHelper(33, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty33Bool(BOOL bNewValue)
{
    InvokeHelper(33, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

// Returns a raw interface pointer, null if nothing was delivered. The reference that comes with it
// passes to the caller, who must Release it once.
LPUNKNOWN CMediaPlayerCtrl::GetProperty34Unknown()
{
    LPUNKNOWN result = nullptr;
    InvokeHelper(34, DISPATCH_PROPERTYGET, VT_UNKNOWN, &result, nullptr);
    return result;
}

// Lends the pointer to the control for the call. The caller's own reference isn't used up, so it
// still has to be released by whoever holds it.
void CMediaPlayerCtrl::SetProperty34Unknown(LPUNKNOWN newValue)
{
    InvokeHelper(34, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_UNKNOWN, newValue);
}

// The IDispatch counterpart of property 34, with the same duty to Release, but without a setter.
// Attaching the result to a COleDispatchDriver with auto-release is a simple way to meet that
// duty.
LPDISPATCH CMediaPlayerCtrl::GetProperty35Dispatch()
{
    LPDISPATCH result = nullptr;
    InvokeHelper(35, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
    return result;
}

long CMediaPlayerCtrl::GetProperty36Long()
{
    long result = 0;
    InvokeHelper(36, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty36Long(long newValue)
{
    InvokeHelper(36, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

long CMediaPlayerCtrl::GetProperty37Long()
{
    long result = 0;
    InvokeHelper(37, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty37Long(long newValue)
{
    InvokeHelper(37, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

long CMediaPlayerCtrl::GetProperty38Long()
{
    long result = 0;
    InvokeHelper(38, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty38Long(long newValue)
{
    InvokeHelper(38, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// Flags again from 39 to 41, with the same conversion as the earlier ones; 42 returns to a long.
BOOL CMediaPlayerCtrl::GetProperty39Bool()
{
    BOOL result = 0;
    InvokeHelper(39, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty39Bool(BOOL bNewValue)
{
    InvokeHelper(39, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty40Bool()
{
    BOOL result = 0;
    InvokeHelper(40, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty40Bool(BOOL bNewValue)
{
    InvokeHelper(40, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

BOOL CMediaPlayerCtrl::GetProperty41Bool()
{
    BOOL result = 0;
    InvokeHelper(41, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty41Bool(BOOL bNewValue)
{
    InvokeHelper(41, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

long CMediaPlayerCtrl::GetProperty42Long()
{
    long result = 0;
    InvokeHelper(42, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetProperty42Long(long newValue)
{
    InvokeHelper(42, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// -514 is the stock OLE id for the enabled state. The call asks the control itself, whose answer
// may differ from the enabled state of the host window.
BOOL CMediaPlayerCtrl::GetEnabled()
{
    BOOL result = 0;
    InvokeHelper(-514, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
    return result;
}

void CMediaPlayerCtrl::SetEnabled(BOOL bNewValue)
{
    InvokeHelper(-514, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bNewValue);
}

// The window handle travels as a 32-bit integer, so it must be cast back to HWND before use. It
// belongs to the control: use it, but don't destroy it.
long CMediaPlayerCtrl::GetHWnd()
{
    long result = 0;
    InvokeHelper(-515, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

long CMediaPlayerCtrl::GetAppearance()
{
    long result = 0;
    InvokeHelper(-520, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

// Writes stock property -520 as a whole number. No range check is made here, so a value that the
// control refuses comes back as an OLE exception from the helper.
void CMediaPlayerCtrl::SetAppearance(long newValue)
{
    InvokeHelper(-520, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}
