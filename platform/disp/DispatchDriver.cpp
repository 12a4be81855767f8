/*
 * Manages the one interface pointer a driver holds and whether the driver owns a reference to it.
 */
#include <platform/disp/DispatchDriver.h>

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE)
{
    if (m_lpDispatch)
        m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other)
{
    if (this != &other) {
        // The new reference is taken before the old one goes: both drivers may hold the same
        // object, and releasing first could destroy it.
        if (other.m_lpDispatch)
            other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

// Nothing is released here, so a reference the driver owned passes to the caller.
LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    LPDISPATCH d = m_lpDispatch;
    m_lpDispatch = nullptr;
    return d;
}

void COleDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch && m_bAutoRelease)
        m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

LPDISPATCH COleDispatchDriver::Require() const
{
    if (!m_lpDispatch)
        AfxThrowOleException(E_FAIL);
    return m_lpDispatch;
}
