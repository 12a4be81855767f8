// COleDispatchDriver: a typed caller over one dispatch interface.
#pragma once

#include <platform/disp/InvokeHelper.h>

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    // With autoRelease the driver releases the interface when it is detached or destroyed.
    explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE)
        : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease)
    {}
    // Copies share the interface with a reference of their own.
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    ~COleDispatchDriver() { ReleaseDispatch(); }

    void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();
    operator LPDISPATCH() const { return m_lpDispatch; }

    // Result pointer by vtRet: VT_I2 short*, VT_I4 long*, VT_R4 float*, VT_R8 double*,
    // VT_BOOL BOOL* (TRUE for any non-zero), VT_BSTR CString*, VT_DISPATCH LPDISPATCH* and
    // VT_UNKNOWN LPUNKNOWN* (the caller owns the reference), VT_CY CY*, VT_VARIANT VARIANT*
    // (overwritten, the caller clears it), VT_EMPTY none.
    template <class P, class... A>
    void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, P paramInfo, A&&... args)
    {
        platform::DispatchInvoke(Require(), id, flags, vtRet, pvRet, paramInfo, std::forward<A>(args)...);
    }
    void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet)
    {
        platform::DispatchInvoke(Require(), id, flags, vtRet, pvRet, nullptr);
    }
    void GetProperty(DISPID id, VARTYPE vt, void* pv) const
    {
        platform::DispatchInvoke(Require(), id, DISPATCH_PROPERTYGET, vt, pv, nullptr);
    }
    template <class V>
    void SetProperty(DISPID id, VARTYPE vt, V&& value)
    {
        platform::DispatchSetProperty(Require(), id, vt, std::forward<V>(value));
    }

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;

private:
    // The interface, or COleException(E_FAIL) when the driver holds none.
    LPDISPATCH Require() const;
};
