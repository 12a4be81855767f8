/*
 * Keeps one shared list of hosted-control factories, keyed by CLSID, and a second list of start-up
 * functions that fill it. Enabling the control container runs those functions; creation, lookup
 * and lock counting then work on the entries they registered. The global functions forward to the
 * class, and their text overloads first resolve a CLSID string or a name to an entry.
 */
#include <platform/disp/ControlRegistry.h>

#include <algorithm>

namespace platform {

namespace {

// The list is a function-local static, built on first use, so a start-up hook in another source
// file can add to it before main runs.
std::vector<void (*)()>& Registrars()
{
    static std::vector<void (*)()> list;
    return list;
}

} // namespace

std::vector<ControlRegistry::Entry>& ControlRegistry::Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

void ControlRegistry::Register(REFCLSID clsid, const CString& name, ControlFactory factory)
{
    for (Entry& e : Entries()) {
        if (e.clsid == clsid) {
            // Registering a CLSID again swaps name and factory in place, so the entry keeps its
            // lock count.
            e.name = name;
            e.factory = std::move(factory);
            return;
        }
    }
    Entries().push_back(Entry{clsid, name, std::move(factory), 0});
}

BOOL ControlRegistry::Unregister(REFCLSID clsid)
{
    auto& list = Entries();
    const auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.clsid == clsid; });
    if (it == list.end())
        return FALSE;
    list.erase(it);
    return TRUE;
}

BOOL ControlRegistry::IsRegistered(REFCLSID clsid)
{
    return Find(clsid) != nullptr;
}

// The result points into the vector: adding, removing or clearing entries can leave it dangling,
// so use it at once.
const ControlRegistry::Entry* ControlRegistry::Find(REFCLSID clsid)
{
    for (const Entry& e : Entries())
        if (e.clsid == clsid)
            return &e;
    return nullptr;
}

const ControlRegistry::Entry* ControlRegistry::FindByName(const CString& name)
{
    for (const Entry& e : Entries())
        if (e.name.CompareNoCase(name) == 0)
            return &e;
    return nullptr;
}

std::unique_ptr<OleControl> ControlRegistry::Create(REFCLSID clsid)
{
    const Entry* e = Find(clsid);
    // Calling an empty std::function would throw; an entry without a factory gives null instead.
    if (!e || !e->factory)
        return nullptr;
    return e->factory();
}

BOOL ControlRegistry::Lock(REFCLSID clsid)
{
    for (Entry& e : Entries()) {
        if (e.clsid == clsid) {
            ++e.locks;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL ControlRegistry::Unlock(REFCLSID clsid)
{
    for (Entry& e : Entries()) {
        if (e.clsid == clsid) {
            // The count stops at zero, so an extra unlock fails instead of going negative.
            if (e.locks == 0)
                return FALSE;
            --e.locks;
            return TRUE;
        }
    }
    return FALSE;
}

int ControlRegistry::LockCount(REFCLSID clsid)
{
    const Entry* e = Find(clsid);
    return e ? e->locks : 0;
}

void ControlRegistry::AddBuiltinRegistrar(void (*registrar)())
{
    auto& list = Registrars();
    // Null and repeated pointers are dropped, so one pass runs each registrar once.
    if (registrar && std::find(list.begin(), list.end(), registrar) == list.end())
        list.push_back(registrar);
}

void ControlRegistry::Clear()
{
    Entries().clear();
}

} // namespace platform

void RegisterBuiltinControls()
{
    // A registrar must not add another registrar from here: growing the vector would invalidate
    // this loop's iterators.
    for (auto* registrar : platform::Registrars())
        registrar();
}

BOOL AfxEnableControlContainer()
{
    RegisterBuiltinControls();
    return TRUE;
}

BOOL AfxOleLockControl(REFCLSID clsid)
{
    return platform::ControlRegistry::Lock(clsid);
}

BOOL AfxOleUnlockControl(REFCLSID clsid)
{
    return platform::ControlRegistry::Unlock(clsid);
}

namespace {
const platform::ControlRegistry::Entry* ByName(LPCTSTR name)
{
    if (!name)
        return nullptr;
    const CString text(name);
    GUID g;
    // Text that parses as a GUID is looked up only as a CLSID, with no second try as a name.
    if (platform::ParseGuid(text, &g))
        return platform::ControlRegistry::Find(g);
    return platform::ControlRegistry::FindByName(text);
}
} // namespace

BOOL AfxOleLockControl(LPCTSTR name)
{
    const auto* e = ByName(name);
    return e ? AfxOleLockControl(e->clsid) : FALSE;
}

BOOL AfxOleUnlockControl(LPCTSTR name)
{
    const auto* e = ByName(name);
    return e ? AfxOleUnlockControl(e->clsid) : FALSE;
}
