/*
 * Answers run-time questions about classes: whether an object is of a class, and which class has a
 * given name. Kind tests follow the m_pBaseClass links from the object's own CRuntimeClass and
 * compare addresses, so they need no registry. Lookup and creation by name use a mutex-guarded map
 * that ClassInit objects and explicit registration fill.
 */
#include <platform/core/Object.h>
#include <platform/core/CString.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

namespace {

struct ClassRegistry {
    std::mutex lock;
    std::map<std::string, CRuntimeClass*> byName;
};

ClassRegistry& Registry()
{
    static ClassRegistry* r = new ClassRegistry; // usable from static initialisers
    return *r;
}

const platform::detail::ClassInit g_initCObject(&CObject::classCObject);

} // namespace

void platform::RegisterRuntimeClass(CRuntimeClass* cls)
{
    if (!cls || !cls->m_lpszClassName)
        return;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    // An existing entry is kept, so registering a class twice changes nothing and the first class
    // of a name stays.
    auto [it, inserted] = r.byName.emplace(cls->m_lpszClassName, cls);
    ASSERT(inserted || it->second == cls); // two classes of one name
    (void)inserted;
    (void)it;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk begins at this class, so a class counts as derived from itself; a NULL base matches
    // nothing.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR name)
{
    if (!name)
        return nullptr;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

CRuntimeClass* CRuntimeClass::FromName(LPCTSTR name)
{
    if (!name)
        return nullptr;
    return FromName(CString(name).ToUtf8().c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR name)
{
    // The registry lock is already released when FromName returns, so a constructor run below may
    // itself look up classes.
    CRuntimeClass* c = FromName(name);
    return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCTSTR name)
{
    CRuntimeClass* c = FromName(name);
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

void CObject::Serialize(CArchive&) {}

namespace platform::detail {

CObject* AssertKindOf(const CRuntimeClass* cls, CObject* obj, const char* file, int line)
{
#ifndef NDEBUG
    if (obj && !obj->IsKindOf(cls))
        AssertFailed(file, line, "STATIC_DOWNCAST to a class the object is not of");
#else
    (void)cls;
    (void)file;
    (void)line;
#endif
    // The object comes back unchanged in both builds, and NULL passes without an assert.
    return obj;
}

CObject* DynamicDownCast(const CRuntimeClass* cls, CObject* obj)
{
    return obj && obj->IsKindOf(cls) ? obj : nullptr;
}

} // namespace platform::detail
