/*
 * Implements the callee's side of a dispatch call: object identity and lifetime, reading
 * arguments, and reporting an exception. An Invoke implementation can check the count, read each
 * argument in the type it needs, and return the helpers' HRESULTs directly.
 */
#include <platform/disp/Dispatch.h>

// {00000000-0000-0000-C000-000000000046}, {00020400-0000-0000-C000-000000000046}
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace platform {

HRESULT DispatchObject::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *out = static_cast<IDispatch*>(this);
        // The returned pointer carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef()
{
    return ++m_refs;
}

ULONG DispatchObject::Release()
{
    // The count is kept in a local because m_refs no longer exists after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CheckArgCount(const DISPPARAMS* params, UINT count)
{
    const UINT have = params ? params->cArgs : 0;
    return have == count ? S_OK : DISP_E_BADPARAMCOUNT;
}

HRESULT GetArg(const DISPPARAMS* params, UINT index, VARTYPE vt, VARIANT* out)
{
    if (!params || index >= params->cArgs)
        return DISP_E_BADPARAMCOUNT;
    // This only initialises out and frees nothing, so out must not hold an owned value on entry.
    VariantInit(out);
    const HRESULT hr = VariantChangeType(out, &params->rgvarg[index], 0, vt);
    return hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
}

HRESULT FillException(EXCEPINFO* info, WORD code, const CString& description, const CString& source, DWORD helpContext)
{
    // Without an info block the details are dropped, but the caller still gets the failure code.
    if (info) {
        *info = EXCEPINFO{};
        info->wCode = code;
        info->bstrDescription =
            SysAllocStringLen(static_cast<LPCTSTR>(description), static_cast<UINT>(description.GetLength()));
        info->bstrSource = SysAllocStringLen(static_cast<LPCTSTR>(source), static_cast<UINT>(source.GetLength()));
        info->dwHelpContext = helpContext;
    }
    return DISP_E_EXCEPTION;
}

} // namespace platform
