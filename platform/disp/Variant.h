// VARIANT and the COleVariant helper.
#pragma once

#include <platform/disp/OleTypes.h>

struct IUnknown;
struct IDispatch;
struct VARIANT;
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        CY cyVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SHORT* piVal;
        LONG* plVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        HRESULT* pscode;
        CY* pcyVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        void* byref;
    };
};

void VariantInit(VARIANT* v);
// Frees what the variant owns (BSTR, interface reference) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// Deep copy: the BSTR is duplicated, an interface gains a reference. dest is cleared first.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src to type vt (by-reference sources are read through). Numbers convert between each
// other with range checks (DISP_E_OVERFLOW), booleans to -1/0, numbers and booleans to and from
// text with the C locale. DISP_E_TYPEMISMATCH when no conversion exists; dest unchanged on failure.
// dest and src may be the same variant.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt);

class COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const VARIANT& src);
    COleVariant(const COleVariant& src);
    COleVariant(COleVariant&& src) noexcept;
    COleVariant(LPCTSTR text);
    COleVariant(const CString& text);
    // VT_I2 or VT_BOOL (with VT_BOOL any non-zero becomes VARIANT_TRUE)
    COleVariant(SHORT value, VARTYPE vtSrc = VT_I2);
    COleVariant(LONG value, VARTYPE vtSrc = VT_I4); // VT_I4, VT_ERROR or VT_BOOL
    COleVariant(float value);
    COleVariant(double value);
    COleVariant(const CY& value);
    ~COleVariant() { VariantClear(this); }

    COleVariant& operator=(const VARIANT& src);
    COleVariant& operator=(const COleVariant& src);
    COleVariant& operator=(COleVariant&& src) noexcept;
    COleVariant& operator=(LPCTSTR text);
    COleVariant& operator=(const CString& text);
    COleVariant& operator=(LONG value);
    COleVariant& operator=(double value);

    bool operator==(const VARIANT& other) const;
    bool operator!=(const VARIANT& other) const { return !(*this == other); }

    void Clear() { VariantClear(this); }
    // Throws COleException on failure (the variant is unchanged then).
    void ChangeType(VARTYPE vt, LPVARIANT src = nullptr);
    void Attach(VARIANT& src);
    VARIANT Detach();
    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }
};

namespace platform {
// Text of a VT_BSTR (by reference too); empty for other types.
CString VariantText(const VARIANT& v);
} // namespace platform
