/*
 * Implements the life cycle and conversion of variants, and the COleVariant class on top of them.
 * A variant owns its BSTR or one reference to its interface, while a by-reference variant owns
 * nothing. VariantChangeType first reads through any reference into a borrowed value, then
 * duplicates it if the type already fits, or converts it, mostly by way of Number. The destination
 * is released only once the new value is complete. COleVariant turns a failed ChangeType into an
 * exception and moves values by copying the bits and emptying the source.
 */
#include <platform/disp/Dispatch.h>
#include <platform/disp/InvokeHelper.h>

#include <QString>

#include <cmath>
#include <cstring>
#include <limits>

// Overwrites without releasing, so it is meant for raw storage or for a variant whose content has
// just been handed to another owner.
void VariantInit(VARIANT* v)
{
    std::memset(v, 0, sizeof(VARIANT));
    v->vt = VT_EMPTY;
}

// The cases match the exact type codes, so a variant with the VT_BYREF flag falls to the default
// and its target is left alone. Ending in VT_EMPTY makes a second clear harmless.
HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_POINTER;
    switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_DISPATCH:
        if (v->pdispVal)
            v->pdispVal->Release();
        break;
    case VT_UNKNOWN:
        if (v->punkVal)
            v->punkVal->Release();
        break;
    default: break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_POINTER;
    if (dest == src)
        return S_OK;
    // The duplicate is finished before dest is cleared, because src may live in something that
    // dest keeps alive. By-reference variants are copied as they are and still point at the same
    // variable.
    VARIANT copy = *src;
    switch (src->vt) {
    case VT_BSTR:
        // Copying by stored length keeps NUL characters inside the text.
        copy.bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
        break;
    case VT_DISPATCH:
        if (copy.pdispVal)
            copy.pdispVal->AddRef();
        break;
    case VT_UNKNOWN:
        if (copy.punkVal)
            copy.punkVal->AddRef();
        break;
    default: break;
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

namespace {

// A variant's value read through a reference, not owning anything.
bool Deref(const VARIANT* src, VARIANT& out)
{
    // A plain value is complete after this copy. The result is borrowed from src, so callers must
    // not clear it; a reference to another variant is followed until a value is reached.
    out = *src;
    if (!(src->vt & VT_BYREF))
        return true;
    if (!src->byref)
        return false;
    // Drops the by-reference flag: 0x4003 becomes 0x0003, VT_I4.
    out.vt = src->vt & VT_TYPEMASK;
    switch (out.vt) {
    case VT_I2: out.iVal = *src->piVal; break;
    case VT_I4: out.lVal = *src->plVal; break;
    case VT_R4: out.fltVal = *src->pfltVal; break;
    case VT_R8: out.dblVal = *src->pdblVal; break;
    case VT_CY: out.cyVal = *src->pcyVal; break;
    case VT_BSTR: out.bstrVal = *src->pbstrVal; break;
    case VT_BOOL: out.boolVal = *src->pboolVal; break;
    case VT_ERROR: out.scode = *src->pscode; break;
    case VT_DISPATCH: out.pdispVal = *src->ppdispVal; break;
    case VT_UNKNOWN: out.punkVal = *src->ppunkVal; break;
    case VT_VARIANT: return Deref(src->pvarVal, out);
    default: return false;
    }
    return true;
}

// The numeric value of a variant: exact integers stay integers, CY keeps its scale.
struct Number {
    // Int and Currency use i, Real uses d. A Currency keeps i times 10000, so 1.5 is held as
    // 15000.
    enum {
        Int,
        Real,
        Currency
    } kind = Int;
    long long i = 0;
    double d = 0;
};

HRESULT ToNumber(const VARIANT& v, Number& n)
{
    switch (v.vt) {
    case VT_EMPTY: n = {}; return S_OK;
    case VT_I2:
        n.kind = Number::Int;
        n.i = v.iVal;
        return S_OK;
    case VT_I4:
        n.kind = Number::Int;
        n.i = v.lVal;
        return S_OK;
    case VT_BOOL:
        n.kind = Number::Int;
        // True counts as -1, the value of VARIANT_TRUE; the text "true" below gives the same
        // number.
        n.i = v.boolVal ? -1 : 0;
        return S_OK;
    case VT_R4:
        n.kind = Number::Real;
        n.d = v.fltVal;
        return S_OK;
    case VT_R8:
        n.kind = Number::Real;
        n.d = v.dblVal;
        return S_OK;
    case VT_CY:
        n.kind = Number::Currency;
        n.i = v.cyVal.int64;
        return S_OK;
    case VT_BSTR: {
        const QString s = QString::fromUtf16(v.bstrVal ? v.bstrVal : u"").trimmed();
        bool ok = false;
        // Whole numbers are tried before double so that long ones keep every digit:
        // 9007199254740993 does not fit a double exactly.
        const long long i = s.toLongLong(&ok);
        if (ok) {
            n.kind = Number::Int;
            n.i = i;
            return S_OK;
        }
        const double d = s.toDouble(&ok);
        if (ok) {
            n.kind = Number::Real;
            n.d = d;
            return S_OK;
        }
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            n.kind = Number::Int;
            n.i = -1;
            return S_OK;
        }
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            n.kind = Number::Int;
            n.i = 0;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

double AsDouble(const Number& n)
{
    switch (n.kind) {
    case Number::Int: return static_cast<double>(n.i);
    case Number::Real: return n.d;
    case Number::Currency: return static_cast<double>(n.i) / 10000.0;
    }
    return 0;
}

template <class T>
HRESULT AsInteger(const Number& n, T& out)
{
    long long v = 0;
    if (n.kind == Number::Int) {
        v = n.i;
    } else {
        // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Currency comes through
        // here too, so 25000 (2.5) also gives 2.
        const double d = std::nearbyint(AsDouble(n)); // round half to even
        // The test is written as a negated range so that NaN, which fails both comparisons, is
        // reported as overflow before the cast.
        if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
              d <= static_cast<double>(std::numeric_limits<T>::max())))
            return DISP_E_OVERFLOW;
        v = static_cast<long long>(d);
    }
    if (!std::in_range<T>(v))
        return DISP_E_OVERFLOW;
    out = static_cast<T>(v);
    return S_OK;
}

QString NumberText(const Number& n)
{
    switch (n.kind) {
    case Number::Int: return QString::number(n.i);
    // Fifteen digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3.
    case Number::Real: return QString::number(n.d, 'g', 15);
    case Number::Currency: {
        // Four decimals are always printed, so trimming zeros stops at the point and cannot eat
        // whole digits: 100000 gives 10.0000, then 10. and finally 10.
        QString s = QString::number(static_cast<double>(n.i) / 10000.0, 'f', 4);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    }
    }
    return {};
}

} // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt)
{
    (void)flags;
    if (!dest || !src)
        return E_POINTER;
    VARIANT in;
    if (!Deref(src, in))
        return DISP_E_BADVARTYPE;
    VARIANT out;
    VariantInit(&out);
    out.vt = vt;
    // VT_VARIANT means any type will do, so the value keeps its own. The copy is made before dest
    // is cleared because dest and src may be the same variant.
    if (vt == in.vt || vt == VT_VARIANT) {
        VARIANT copy;
        VariantInit(&copy);
        const HRESULT hr = VariantCopy(&copy, &in);
        if (FAILED(hr))
            return hr;
        VariantClear(dest);
        *dest = copy;
        return S_OK;
    }
    Number n;
    HRESULT hr = S_OK;
    switch (vt) {
    case VT_EMPTY: break;
    case VT_I2:
        if ((hr = ToNumber(in, n)) == S_OK)
            hr = AsInteger(n, out.iVal);
        break;
    case VT_I4:
        if ((hr = ToNumber(in, n)) == S_OK)
            hr = AsInteger(n, out.lVal);
        break;
    case VT_ERROR:
        if (in.vt == VT_I4)
            out.scode = in.lVal;
        else
            hr = DISP_E_TYPEMISMATCH;
        break;
    case VT_R4:
        if ((hr = ToNumber(in, n)) == S_OK) {
            const double d = AsDouble(n);
            // Infinities and NaN pass through as floats; only a finite value beyond the float
            // range is an overflow.
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
                hr = DISP_E_OVERFLOW;
            else
                out.fltVal = static_cast<float>(d);
        }
        break;
    case VT_R8:
        if ((hr = ToNumber(in, n)) == S_OK)
            out.dblVal = AsDouble(n);
        break;
    case VT_CY:
        if ((hr = ToNumber(in, n)) == S_OK) {
            if (n.kind == Number::Currency) {
                out.cyVal.int64 = n.i;
            } else {
                // The product is tested as a double first, so the integer multiplication below
                // cannot overflow. A real 1.23456 becomes 12345.6 and is stored as 12346; NaN
                // fails the comparison and is reported as overflow.
                const double d = n.kind == Number::Int ? static_cast<double>(n.i) * 10000.0 : n.d * 10000.0;
                if (!(std::fabs(d) < 9.2e18))
                    hr = DISP_E_OVERFLOW;
                else
                    out.cyVal.int64 = n.kind == Number::Int ? n.i * 10000 : static_cast<int64_t>(std::nearbyint(d));
            }
        }
        break;
    case VT_BOOL:
        if ((hr = ToNumber(in, n)) == S_OK)
            out.boolVal = (n.kind == Number::Real ? n.d != 0 : n.i != 0) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_BSTR: {
        // Without this case an empty variant would go through ToNumber and come out as the text 0.
        if (in.vt == VT_EMPTY) {
            out.bstrVal = SysAllocString(u"");
        } else if ((hr = ToNumber(in, n)) == S_OK) {
            const QString s = NumberText(n);
            out.bstrVal = SysAllocStringLen(reinterpret_cast<LPCOLESTR>(s.utf16()), static_cast<UINT>(s.size()));
        }
        break;
    }
    case VT_UNKNOWN:
        if (in.vt == VT_DISPATCH) {
            // The new variant holds its own reference, because clearing dest may release the one
            // it was read from.
            out.punkVal = in.pdispVal;
            if (out.punkVal)
                out.punkVal->AddRef();
        } else {
            hr = DISP_E_TYPEMISMATCH;
        }
        break;
    default: hr = DISP_E_TYPEMISMATCH; break;
    }
    if (FAILED(hr))
        return hr;
    // Reached only on success, so a failed conversion leaves dest with its old value. It must come
    // after out is built, since in may borrow from dest.
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

// ---- COleVariant -------------------------------------------------------------------------

COleVariant::COleVariant(const VARIANT& src)
{
    // VariantCopy clears its destination first, so the type code must be valid before the call;
    // otherwise it could free garbage.
    VariantInit(this);
    VariantCopy(this, &src);
}

COleVariant::COleVariant(const COleVariant& src) : COleVariant(static_cast<const VARIANT&>(src)) {}

COleVariant::COleVariant(COleVariant&& src) noexcept : VARIANT(src)
{
    // The bits now belong to this object, and emptying src keeps its owner from releasing them
    // again.
    VariantInit(&src);
}

COleVariant::COleVariant(LPCTSTR text)
{
    VariantInit(this);
    vt = VT_BSTR;
    // A null text becomes an allocated empty string, not a null BSTR.
    bstrVal = SysAllocString(text ? text : u"");
}

COleVariant::COleVariant(const CString& text)
{
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocStringLen(static_cast<LPCTSTR>(text), static_cast<UINT>(text.GetLength()));
}

COleVariant::COleVariant(SHORT value, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = value;
    }
}

COleVariant::COleVariant(LONG value, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        // A type other than VT_BOOL or VT_ERROR is ignored and gives VT_I4.
        vt = vtSrc == VT_ERROR ? VT_ERROR : VT_I4;
        lVal = value;
    }
}

COleVariant::COleVariant(float value)
{
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

COleVariant::COleVariant(double value)
{
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

COleVariant::COleVariant(const CY& value)
{
    VariantInit(this);
    vt = VT_CY;
    cyVal = value;
}

COleVariant& COleVariant::operator=(const VARIANT& src)
{
    VariantCopy(this, &src);
    return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& src)
{
    VariantCopy(this, &src);
    return *this;
}

COleVariant& COleVariant::operator=(COleVariant&& src) noexcept
{
    // Without this test a self-move would clear the value and lose it.
    if (this != &src) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = src;
        VariantInit(&src);
    }
    return *this;
}

// The temporary is built before the old value is cleared, so text may point into this variant's
// own BSTR.
COleVariant& COleVariant::operator=(LPCTSTR text)
{
    *this = COleVariant(text);
    return *this;
}

COleVariant& COleVariant::operator=(const CString& text)
{
    *this = COleVariant(text);
    return *this;
}

COleVariant& COleVariant::operator=(LONG value)
{
    // Frees a held string or interface before the union is overwritten.
    VariantClear(this);
    vt = VT_I4;
    lVal = value;
    return *this;
}

COleVariant& COleVariant::operator=(double value)
{
    VariantClear(this);
    vt = VT_R8;
    dblVal = value;
    return *this;
}

// Compares without converting, so a VT_I2 of 5 differs from a VT_I4 of 5. Interfaces are equal
// when the pointers are, and by-reference variants when they hold the same address.
bool COleVariant::operator==(const VARIANT& o) const
{
    if (vt != o.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2: return iVal == o.iVal;
    case VT_I4:
    case VT_ERROR: return lVal == o.lVal;
    case VT_R4: return fltVal == o.fltVal;
    case VT_R8: return dblVal == o.dblVal;
    case VT_CY: return cyVal == o.cyVal;
    case VT_BOOL: return boolVal == o.boolVal;
    case VT_BSTR: {
        const UINT n = SysStringLen(bstrVal);
        // Lengths are compared first and NUL characters inside the text count. A null BSTR has
        // length 0 and so equals an empty one.
        return n == SysStringLen(o.bstrVal) && (n == 0 || std::memcmp(bstrVal, o.bstrVal, n * sizeof(OLECHAR)) == 0);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: return punkVal == o.punkVal;
    default: return byref == o.byref;
    }
}

// With a null src the variant converts itself in place. On failure it throws and keeps its old
// value.
void COleVariant::ChangeType(VARTYPE type, LPVARIANT src)
{
    const HRESULT hr = VariantChangeType(this, src ? src : this, 0, type);
    if (FAILED(hr))
        platform::detail::ThrowDispatchError(hr);
}

// Takes over what src owns without adding a reference, and leaves src empty.
void COleVariant::Attach(VARIANT& src)
{
    VariantClear(this);
    static_cast<VARIANT&>(*this) = src;
    VariantInit(&src);
}

// Ownership passes to the caller, who must clear the returned variant.
VARIANT COleVariant::Detach()
{
    VARIANT v = *this;
    VariantInit(this);
    return v;
}

namespace platform {

// Reads text held directly or by reference. Other types are not converted and give an empty
// string, as does a null BSTR.
CString VariantText(const VARIANT& v)
{
    BSTR b = nullptr;
    if (v.vt == VT_BSTR)
        b = v.bstrVal;
    else if (v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal)
        b = *v.pbstrVal;
    if (!b)
        return CString();
    return CString(b, static_cast<int>(SysStringLen(b)));
}

} // namespace platform
