// The IUnknown / IDispatch interfaces of our controls and the objects they hand out.
#pragma once

#include <platform/disp/Variant.h>

#include <atomic>

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

// Arguments of one call, in call order (the first argument is rgvarg[0]). For a property put
// the value is the last argument and rgdispidNamedArgs names it DISPID_PROPERTYPUT.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// What a callee reports with DISP_E_EXCEPTION. The caller frees the three strings.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
};

struct IDispatch : IUnknown {
    // result may be null (the caller wants none); excepInfo may be null.
    virtual HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) = 0;
};
using LPDISPATCH = IDispatch*;

namespace platform {

// Reference-counted base of our own dispatch objects: answers IUnknown and IDispatch and
// deletes itself when the last reference goes. Starts with one reference (the creator's).
class DispatchObject : public IDispatch {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    ULONG RefCount() const { return m_refs.load(); }

protected:
    DispatchObject() = default;
    ~DispatchObject() override = default;

private:
    std::atomic<ULONG> m_refs{1};
};

// Callee helpers: read argument i converted to vt (S_OK, DISP_E_BADPARAMCOUNT,
// DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW); fill EXCEPINFO for DISP_E_EXCEPTION.
HRESULT GetArg(const DISPPARAMS* params, UINT index, VARTYPE vt, VARIANT* out);
HRESULT CheckArgCount(const DISPPARAMS* params, UINT count);
HRESULT FillException(EXCEPINFO* info, WORD code, const CString& description, const CString& source = CString(),
                      DWORD helpContext = 0);

} // namespace platform
