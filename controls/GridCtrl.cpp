/*
 * Hosts the grid control and turns typed C++ calls into automation calls on it. Both Create
 * overloads make the control from its CLSID and, on success, let ApplyAppFont fetch the font from
 * the current CControlServices and set it on the grid. Plain properties go through GetProperty and
 * SetProperty, while indexed properties and methods go through InvokeHelper. In each call the
 * dispatch id selects the member, and the VT or VTS code must agree with the C++ type passed
 * beside it, because the compiler can't check that match. No values are cached here, so each
 * getter asks the control.
 */
#include <controls/GridCtrl.h>

#include <controls/ControlServices.h>

// Lets the framework create the grid from its runtime class, which relies on the default
// constructor.
IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

// {A8C3B720-0B5A-101B-B22E-00AA0037B2FC}
static const CLSID kGridClsid = {0xA8C3B720, 0x0B5A, 0x101B, {0xB2, 0x2E, 0x00, 0xAA, 0x00, 0x37, 0xB2, 0xFC}};

CGridCtrl::~CGridCtrl() = default;

// The reference is to a constant of static lifetime, so callers may keep it.
const CLSID& CGridCtrl::GetClsid()
{
    return kGridClsid;
}

// The class name and the create context are left unnamed because they are ignored: the CLSID alone
// decides what is created.
BOOL CGridCtrl::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext*)
{
    const BOOL bResult = CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
    // The font is set through the control's own properties, so it can only be applied once the
    // control exists.
    if (bResult)
        ApplyAppFont();
    return bResult;
}

BOOL CGridCtrl::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CFile* pPersist, BOOL bStorage, BSTR bstrLicKey)
{
    // Refuses what this wrapper does not support before any window is made. A null key and an
    // empty key both pass, and the null test must come first because the key is then dereferenced.
    // The arguments that pass are not forwarded to CreateControl.
    if (pPersist || bStorage || (bstrLicKey && *bstrLicKey))
        return FALSE;
    const BOOL bResult = CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
    if (bResult)
        ApplyAppFont();
    return bResult;
}

// Can be called again after the application's font has changed. Without services, or when they
// report no font, it returns early and the grid keeps the font it has.
void CGridCtrl::ApplyAppFont()
{
    CControlServices* pServices = CControlServices::Get();
    if (!pServices)
        return;
    int nSize = 0;
    CString strFace;
    if (!pServices->GetFontFace(nSize, strFace))
        return;
    // The application's font height is in screen pixels; the grid takes points: the layout
    // units of that height (twips, 20 to the point).
    CSize sizeUnits;
    // Only the height matters, so the width goes in as 0 and just cy is read back.
    pServices->UnitsFromPixels(sizeUnits, CSize(0, nSize));
    // Dividing as float keeps fractions of a point. At 15 twips to the pixel, a height of 13
    // pixels is 195 twips and gives 9.75 points, where integer division would give 9.
    SetFontSize(static_cast<float>(sizeUnits.cy) / 20.0f);
    SetFontName(strFace);
}

// The string getters receive the text in a CString instead of a raw BSTR, so the caller has
// nothing to free.
CString CGridCtrl::GetProperty0String()
{
    CString result;
    GetProperty(0, VT_BSTR, &result);
    return result;
}

void CGridCtrl::SetProperty0String(LPCTSTR newValue)
{
    SetProperty(0, VT_BSTR, newValue);
}

CString CGridCtrl::GetText()
{
    CString result;
    GetProperty(1, VT_BSTR, &result);
    return result;
}

void CGridCtrl::SetText(LPCTSTR newValue)
{
    SetProperty(1, VT_BSTR, newValue);
}

// Reads back what SetFontName writes, since both use id 2.
CString CGridCtrl::GetProperty2String()
{
    CString result;
    GetProperty(2, VT_BSTR, &result);
    return result;
}

void CGridCtrl::SetFontName(LPCTSTR newValue)
{
    SetProperty(2, VT_BSTR, newValue);
}

// Counterpart of SetFontSize on id 3, so the result is in points. VT_R4 is a 4-byte float; a
// double here would be filled wrongly.
float CGridCtrl::GetProperty3Float()
{
    float result = 0;
    GetProperty(3, VT_R4, &result);
    return result;
}

void CGridCtrl::SetFontSize(float newValue)
{
    SetProperty(3, VT_R4, newValue);
}

// The flag getters use a BOOL local because the helper converts from the 16-bit automation
// boolean. Don't replace it with a VARIANT_BOOL, which is too small for what is written back.
BOOL CGridCtrl::GetProperty4Bool()
{
    BOOL result = 0;
    GetProperty(4, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetProperty4Bool(BOOL newValue)
{
    SetProperty(4, VT_BOOL, newValue);
}

BOOL CGridCtrl::GetProperty5Bool()
{
    BOOL result = 0;
    GetProperty(5, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetProperty5Bool(BOOL newValue)
{
    SetProperty(5, VT_BOOL, newValue);
}

BOOL CGridCtrl::GetProperty6Bool()
{
    BOOL result = 0;
    GetProperty(6, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetProperty6Bool(BOOL newValue)
{
    SetProperty(6, VT_BOOL, newValue);
}

BOOL CGridCtrl::GetProperty7Bool()
{
    BOOL result = 0;
    GetProperty(7, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetProperty7Bool(BOOL newValue)
{
    SetProperty(7, VT_BOOL, newValue);
}

BOOL CGridCtrl::GetProperty15Bool()
{
    BOOL result = 0;
    GetProperty(15, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetProperty15Bool(BOOL newValue)
{
    SetProperty(15, VT_BOOL, newValue);
}

CString CGridCtrl::GetProperty16String()
{
    CString result;
    GetProperty(16, VT_BSTR, &result);
    return result;
}

void CGridCtrl::SetProperty16String(LPCTSTR newValue)
{
    SetProperty(16, VT_BSTR, newValue);
}

BOOL CGridCtrl::GetProperty22Bool()
{
    BOOL result = 0;
    GetProperty(22, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetProperty22Bool(BOOL newValue)
{
    SetProperty(22, VT_BOOL, newValue);
}

BOOL CGridCtrl::GetProperty25Bool()
{
    BOOL result = 0;
    GetProperty(25, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetProperty25Bool(BOOL newValue)
{
    SetProperty(25, VT_BOOL, newValue);
}

// Negative ids are the standard ones that OLE reserves for stock members; -514 is the enabled
// state.
BOOL CGridCtrl::GetEnabled()
{
    BOOL result = 0;
    GetProperty(-514, VT_BOOL, &result);
    return result;
}

void CGridCtrl::SetEnabled(BOOL newValue)
{
    SetProperty(-514, VT_BOOL, newValue);
}

// Shares id 8 with SetRows, so it returns the row count set there. Counts and positions are
// 16-bit, which limits them to 32767.
short CGridCtrl::GetProperty8Short()
{
    short result = 0;
    GetProperty(8, VT_I2, &result);
    return result;
}

void CGridCtrl::SetRows(short newValue)
{
    SetProperty(8, VT_I2, newValue);
}

// Shares id 9 with SetCols and reads back the column count.
short CGridCtrl::GetProperty9Short()
{
    short result = 0;
    GetProperty(9, VT_I2, &result);
    return result;
}

void CGridCtrl::SetCols(short newValue)
{
    SetProperty(9, VT_I2, newValue);
}

short CGridCtrl::GetProperty10Short()
{
    short result = 0;
    GetProperty(10, VT_I2, &result);
    return result;
}

void CGridCtrl::SetFixedRows(short newValue)
{
    SetProperty(10, VT_I2, newValue);
}

short CGridCtrl::GetProperty11Short()
{
    short result = 0;
    GetProperty(11, VT_I2, &result);
    return result;
}

void CGridCtrl::SetFixedCols(short newValue)
{
    SetProperty(11, VT_I2, newValue);
}

// Reads the row that SetRow writes, as both use id 12; id 13 pairs GetProperty13Short with SetCol
// in the same way.
short CGridCtrl::GetProperty12Short()
{
    short result = 0;
    GetProperty(12, VT_I2, &result);
    return result;
}

void CGridCtrl::SetRow(short newValue)
{
    SetProperty(12, VT_I2, newValue);
}

short CGridCtrl::GetProperty13Short()
{
    short result = 0;
    GetProperty(13, VT_I2, &result);
    return result;
}

void CGridCtrl::SetCol(short newValue)
{
    SetProperty(13, VT_I2, newValue);
}

// The selection takes four separate properties: ids 17 and 18 are its start and end row, 19 and 20
// its start and end column. Changing the whole selection therefore takes four calls.
short CGridCtrl::GetSelStartRow()
{
    short result = 0;
    GetProperty(17, VT_I2, &result);
    return result;
}

void CGridCtrl::SetSelStartRow(short newValue)
{
    SetProperty(17, VT_I2, newValue);
}

short CGridCtrl::GetProperty18Short()
{
    short result = 0;
    GetProperty(18, VT_I2, &result);
    return result;
}

void CGridCtrl::SetSelEndRow(short newValue)
{
    SetProperty(18, VT_I2, newValue);
}

short CGridCtrl::GetSelStartCol()
{
    short result = 0;
    GetProperty(19, VT_I2, &result);
    return result;
}

void CGridCtrl::SetSelStartCol(short newValue)
{
    SetProperty(19, VT_I2, newValue);
}

short CGridCtrl::GetProperty20Short()
{
    short result = 0;
    GetProperty(20, VT_I2, &result);
    return result;
}

void CGridCtrl::SetSelEndCol(short newValue)
{
    SetProperty(20, VT_I2, newValue);
}

short CGridCtrl::GetTopRow()
{
    short result = 0;
    GetProperty(23, VT_I2, &result);
    return result;
}

// Writes the same property that GetTopRow reads, id 23. Id 24 likewise joins SetProperty24Short
// with GetLeftCol.
void CGridCtrl::SetProperty23Short(short newValue)
{
    SetProperty(23, VT_I2, newValue);
}

short CGridCtrl::GetLeftCol()
{
    short result = 0;
    GetProperty(24, VT_I2, &result);
    return result;
}

void CGridCtrl::SetProperty24Short(short newValue)
{
    SetProperty(24, VT_I2, newValue);
}

short CGridCtrl::GetGridLineWidth()
{
    short result = 0;
    GetProperty(26, VT_I2, &result);
    return result;
}

void CGridCtrl::SetProperty26Short(short newValue)
{
    SetProperty(26, VT_I2, newValue);
}

// Stock id -515 is the window handle, carried as a 32-bit integer.
long CGridCtrl::GetHWnd()
{
    long result = 0;
    GetProperty(-515, VT_I4, &result);
    return result;
}

void CGridCtrl::SetHWnd(long newValue)
{
    SetProperty(-515, VT_I4, newValue);
}

// Stock colours are OLE colours: a value with the high bit set, such as 0x80000005, names a system
// colour and needs translating before GDI can use it as a COLORREF.
long CGridCtrl::GetForeColor()
{
    long result = 0;
    GetProperty(-513, VT_I4, &result);
    return result;
}

void CGridCtrl::SetForeColor(long newValue)
{
    SetProperty(-513, VT_I4, newValue);
}

long CGridCtrl::GetBackColor()
{
    long result = 0;
    GetProperty(-501, VT_I4, &result);
    return result;
}

void CGridCtrl::SetBackColor(long newValue)
{
    SetProperty(-501, VT_I4, newValue);
}

long CGridCtrl::GetProperty14Long()
{
    long result = 0;
    GetProperty(14, VT_I4, &result);
    return result;
}

void CGridCtrl::SetProperty14Long(long newValue)
{
    SetProperty(14, VT_I4, newValue);
}

long CGridCtrl::GetProperty27Long()
{
    long result = 0;
    GetProperty(27, VT_I4, &result);
    return result;
}

void CGridCtrl::SetProperty27Long(long newValue)
{
    SetProperty(27, VT_I4, newValue);
}

long CGridCtrl::GetProperty28Long()
{
    long result = 0;
    GetProperty(28, VT_I4, &result);
    return result;
}

void CGridCtrl::SetProperty28Long(long newValue)
{
    SetProperty(28, VT_I4, newValue);
}

long CGridCtrl::GetProperty39Long()
{
    long result = 0;
    GetProperty(39, VT_I4, &result);
    return result;
}

void CGridCtrl::SetProperty39Long(long newValue)
{
    SetProperty(39, VT_I4, newValue);
}

// The pointer received from the control goes straight into the returned driver with TRUE, so this
// function does not release it. If the call left it null, the driver would be built on null.
CFontDispatch CGridCtrl::GetFont()
{
    LPDISPATCH result = nullptr;
    GetProperty(-512, VT_DISPATCH, &result);
    return CFontDispatch(result, TRUE);
}

void CGridCtrl::SetFont(LPDISPATCH newValue)
{
    SetProperty(-512, VT_DISPATCH, newValue);
}

// The reference is passed on as in GetFont; GetProperty40Dispatch does the same for id 40.
CPictureDispatch CGridCtrl::GetProperty21Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(21, VT_DISPATCH, &result);
    return CPictureDispatch(result, TRUE);
}

void CGridCtrl::SetProperty21Dispatch(LPDISPATCH newValue)
{
    SetProperty(21, VT_DISPATCH, newValue);
}

CPictureDispatch CGridCtrl::GetProperty40Dispatch()
{
    LPDISPATCH result = nullptr;
    GetProperty(40, VT_DISPATCH, &result);
    return CPictureDispatch(result, TRUE);
}

void CGridCtrl::SetProperty40Dispatch(LPDISPATCH newValue)
{
    SetProperty(40, VT_DISPATCH, newValue);
}

// Indexed properties need InvokeHelper because GetProperty has no room for an argument. VTS_I2
// describes the row that follows it.
long CGridCtrl::GetRowHeight(short nRow)
{
    long result = 0;
    InvokeHelper(31, DISPATCH_PROPERTYGET, VT_I4, &result, VTS_I2, nRow);
    return result;
}

// The two VTS literals join into one description of the arguments, index first and new value last.
// SetRowHeight(2, 600) sends row 2 as a short and 600 twips, or 30 points, as a long.
void CGridCtrl::SetRowHeight(short nRow, long newValue)
{
    InvokeHelper(31, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I4, nRow, newValue);
}

long CGridCtrl::GetColWidth(short nCol)
{
    long result = 0;
    InvokeHelper(32, DISPATCH_PROPERTYGET, VT_I4, &result, VTS_I2, nCol);
    return result;
}

void CGridCtrl::SetColWidth(short nCol, long newValue)
{
    InvokeHelper(32, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I4, nCol, newValue);
}

long CGridCtrl::GetProperty35Long(short nIndex)
{
    long result = 0;
    InvokeHelper(35, DISPATCH_PROPERTYGET, VT_I4, &result, VTS_I2, nIndex);
    return result;
}

void CGridCtrl::SetProperty35Long(short nIndex, long newValue)
{
    InvokeHelper(35, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I4, nIndex, newValue);
}

long CGridCtrl::GetProperty36Long(short nIndex)
{
    long result = 0;
    InvokeHelper(36, DISPATCH_PROPERTYGET, VT_I4, &result, VTS_I2, nIndex);
    return result;
}

void CGridCtrl::SetProperty36Long(short nIndex, long newValue)
{
    InvokeHelper(36, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I4, nIndex, newValue);
}

short CGridCtrl::GetProperty33Short(short nIndex)
{
    short result = 0;
    InvokeHelper(33, DISPATCH_PROPERTYGET, VT_I2, &result, VTS_I2, nIndex);
    return result;
}

// Both arguments are shorts here, unlike the long value of ids 31, 32, 35 and 36. A change of
// parameter type must be made in the VTS list as well, since the arguments are read by that list.
void CGridCtrl::SetProperty33Short(short nIndex, short newValue)
{
    InvokeHelper(33, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I2, nIndex, newValue);
}

short CGridCtrl::GetProperty34Short(short nIndex)
{
    short result = 0;
    InvokeHelper(34, DISPATCH_PROPERTYGET, VT_I2, &result, VTS_I2, nIndex);
    return result;
}

void CGridCtrl::SetProperty34Short(short nIndex, short newValue)
{
    InvokeHelper(34, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_I2, nIndex, newValue);
}

BOOL CGridCtrl::GetProperty37Bool(short nIndex)
{
    BOOL result = 0;
    InvokeHelper(37, DISPATCH_PROPERTYGET, VT_BOOL, &result, VTS_I2, nIndex);
    return result;
}

// VTS_BOOL takes an ordinary BOOL, so callers pass TRUE or FALSE and not the automation value -1.
void CGridCtrl::SetProperty37Bool(short nIndex, BOOL newValue)
{
    InvokeHelper(37, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_BOOL, nIndex, newValue);
}

BOOL CGridCtrl::GetProperty38Bool(short nIndex)
{
    BOOL result = 0;
    InvokeHelper(38, DISPATCH_PROPERTYGET, VT_BOOL, &result, VTS_I2, nIndex);
    return result;
}

void CGridCtrl::SetProperty38Bool(short nIndex, BOOL newValue)
{
    InvokeHelper(38, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2 VTS_BOOL, nIndex, newValue);
}

// A method call, not a property access, hence DISPATCH_METHOD. The string and the long must stay
// in the order of the VTS list, and the control's answer comes back as a short.
short CGridCtrl::Method29(LPCTSTR lpszItem, long nIndex)
{
    short result = 0;
    InvokeHelper(29, DISPATCH_METHOD, VT_I2, &result, VTS_BSTR VTS_I4, lpszItem, nIndex);
    return result;
}

short CGridCtrl::Method30(short nIndex)
{
    short result = 0;
    InvokeHelper(30, DISPATCH_METHOD, VT_I2, &result, VTS_I2, nIndex);
    return result;
}

// Stock id -552. With neither result nor arguments, the type is VT_EMPTY and both pointers are
// null.
void CGridCtrl::AboutBox()
{
    InvokeHelper(-552, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Stock id -550, which asks the control to repaint itself.
void CGridCtrl::Refresh()
{
    InvokeHelper(-550, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}
