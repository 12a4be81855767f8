/*
 * Reads and writes the properties of OLE font and picture objects through their IDispatch
 * interface. Getters share one template that holds the zeroed result, while setters call
 * SetProperty directly, apart from the font size, which needs a by-reference argument. The ids are
 * those of the standard font and picture dispatch interfaces.
 */
#include <controls/OleDispatch.h>

namespace {
template <class T>
T Get(COleDispatchDriver& d, DISPID id, VARTYPE vt)
{
    // Value-initialised, so the caller gets zero or an empty string if nothing is written. T and
    // vt must match: VT_I4 with a short would write past the variable.
    T result{};
    d.GetProperty(id, vt, &result);
    return result;
}
} // namespace

CString CFontDispatch::GetName()
{
    return Get<CString>(*this, 0, VT_BSTR);
}
void CFontDispatch::SetName(LPCTSTR lpszName)
{
    SetProperty(0, VT_BSTR, lpszName);
}
CY CFontDispatch::GetSize()
{
    return Get<CY>(*this, 2, VT_CY);
}
void CFontDispatch::SetSize(const CY& size)
{
    // The by-reference type needs a non-const pointer, so a local copy is sent and the caller's
    // value can't be altered. CY counts ten-thousandths: 8.25 points is 82500.
    CY value = size;
    InvokeHelper(2, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_PCY, &value);
}
BOOL CFontDispatch::GetBold()
{
    return Get<BOOL>(*this, 3, VT_BOOL);
}
void CFontDispatch::SetBold(BOOL bValue)
{
    SetProperty(3, VT_BOOL, bValue);
}
BOOL CFontDispatch::GetItalic()
{
    return Get<BOOL>(*this, 4, VT_BOOL);
}
void CFontDispatch::SetItalic(BOOL bValue)
{
    SetProperty(4, VT_BOOL, bValue);
}
BOOL CFontDispatch::GetUnderline()
{
    return Get<BOOL>(*this, 5, VT_BOOL);
}
void CFontDispatch::SetUnderline(BOOL bValue)
{
    SetProperty(5, VT_BOOL, bValue);
}
BOOL CFontDispatch::GetStrikethrough()
{
    return Get<BOOL>(*this, 6, VT_BOOL);
}
void CFontDispatch::SetStrikethrough(BOOL bValue)
{
    SetProperty(6, VT_BOOL, bValue);
}
short CFontDispatch::GetWeight()
{
    return Get<short>(*this, 7, VT_I2);
}
void CFontDispatch::SetWeight(short nValue)
{
    SetProperty(7, VT_I2, nValue);
}
short CFontDispatch::GetCharset()
{
    return Get<short>(*this, 8, VT_I2);
}
void CFontDispatch::SetCharset(short nValue)
{
    SetProperty(8, VT_I2, nValue);
}

long CPictureDispatch::GetHandle()
{
    return Get<long>(*this, 0, VT_I4);
}
long CPictureDispatch::GetHPal()
{
    return Get<long>(*this, 2, VT_I4);
}
void CPictureDispatch::SetHPal(long nValue)
{
    SetProperty(2, VT_I4, nValue);
}
short CPictureDispatch::GetType()
{
    return Get<short>(*this, 3, VT_I2);
}
// Width and height are in hundredths of a millimetre, not pixels: one inch is 2540.
long CPictureDispatch::GetWidth()
{
    return Get<long>(*this, 4, VT_I4);
}
long CPictureDispatch::GetHeight()
{
    return Get<long>(*this, 5, VT_I4);
}
