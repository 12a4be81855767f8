// The registry of the controls a window can host, by CLSID.
#pragma once

#include <platform/disp/InvokeHelper.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

// The container side of one hosted control: the control reports its events here.
class ControlSite {
public:
    virtual ~ControlSite() = default;
    // Runs the event handlers for the event (the wrapper's reflect entries, then the parent's).
    virtual void OnFireEvent(DISPID dispid, DISPPARAMS* params) = 0;
};

// One instance of a hosted control, as a factory makes it.
class OleControl {
public:
    virtual ~OleControl() = default;
    // Creates the control's widget as a child of parent (called once, by the site).
    virtual QWidget* CreateWidget(QWidget* parent) = 0;
    // The control's dispatch interface (borrowed; AddRef to keep it).
    virtual IDispatch* GetDispatch() = 0;

    void SetSite(ControlSite* site) { m_site = site; }
    ControlSite* GetSite() const { return m_site; }

private:
    ControlSite* m_site = nullptr;
};

using ControlFactory = std::function<std::unique_ptr<OleControl>()>;

class ControlRegistry {
public:
    struct Entry {
        CLSID clsid;
        CString name;
        ControlFactory factory;
        int locks = 0;
    };

    // Registers or replaces the factory of a CLSID.
    static void Register(REFCLSID clsid, const CString& name, ControlFactory factory);
    static BOOL Unregister(REFCLSID clsid);
    static BOOL IsRegistered(REFCLSID clsid);
    // The entry of a CLSID, or of a name (case-insensitive); null when unknown.
    static const Entry* Find(REFCLSID clsid);
    static const Entry* FindByName(const CString& name);
    // A new instance, or null for an unknown CLSID or a factory that makes nothing.
    static std::unique_ptr<OleControl> Create(REFCLSID clsid);

    static BOOL Lock(REFCLSID clsid);   // FALSE for an unknown CLSID
    static BOOL Unlock(REFCLSID clsid); // FALSE for an unknown or unlocked CLSID
    static int LockCount(REFCLSID clsid);

    // Adds a function that RegisterBuiltinControls() runs (the hosted-control module adds its
    // registration from its own start-up hook).
    static void AddBuiltinRegistrar(void (*registrar)());
    // Every entry removed (tests).
    static void Clear();

private:
    static std::vector<Entry>& Entries();
};

// Fires an event from a control: packs args against params like a dispatch call and hands them
// to the site. Without a site the event goes nowhere.
template <class... A>
void FireEvent(ControlSite* site, DISPID dispid, const char* params, A&&... args)
{
    if (!site)
        return;
    detail::ArgSlot argSlots[sizeof...(A) + 1];
    detail::PackArgs(argSlots, detail::Tokens(params), std::forward<A>(args)...);
    VARIANT vars[sizeof...(A) + 1];
    for (size_t i = 0; i < sizeof...(A); ++i)
        vars[i] = argSlots[i].v;
    DISPPARAMS dp{vars, nullptr, static_cast<UINT>(sizeof...(A)), 0};
    site->OnFireEvent(dispid, &dp);
    for (size_t i = 0; i < sizeof...(A); ++i)
        if (argSlots[i].writeBack)
            argSlots[i].writeBack(argSlots[i]);
}

} // namespace platform

// Runs every registrar added with ControlRegistry::AddBuiltinRegistrar (once each).
void RegisterBuiltinControls();
BOOL AfxEnableControlContainer();
BOOL AfxOleLockControl(REFCLSID clsid);
BOOL AfxOleLockControl(LPCTSTR name);
BOOL AfxOleUnlockControl(REFCLSID clsid);
BOOL AfxOleUnlockControl(LPCTSTR name);
