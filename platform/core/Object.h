// CObject and run-time classes: kind tests, checked downcasts and creation by class name.
//
// IMPLEMENT_DYNAMIC and its companions define the class's CRuntimeClass and register it by
// name when its translation unit is linked. A class that is only ever created by name from
// a static library should also be registered explicitly at start-up with
// platform::RegisterRuntimeClass(RUNTIME_CLASS(cls)) (registration is idempotent).
// With multiple inheritance the run-time base is the first base.
#pragma once

#include <platform/core/Types.h>

class CArchive;
class CObject;
class CDumpContext;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for classes that are not serial
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    // A new object of this class; NULL when the class is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name (case-sensitive), or NULL.
    static CRuntimeClass* FromName(LPCSTR name);
    static CRuntimeClass* FromName(LPCTSTR name);
    // A new object of the registered class of that name; NULL when unknown or not creatable.
    static CObject* CreateObject(LPCSTR name);
    static CObject* CreateObject(LPCTSTR name);
};

namespace platform {
void RegisterRuntimeClass(CRuntimeClass* cls);
namespace detail {
struct ClassInit {
    explicit ClassInit(CRuntimeClass* cls) { RegisterRuntimeClass(cls); }
};
CObject* AssertKindOf(const CRuntimeClass* cls, CObject* obj, const char* file, int line);
CObject* DynamicDownCast(const CRuntimeClass* cls, CObject* obj);
} // namespace detail
} // namespace platform

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                                                                                           \
public:                                                                                                                \
    static CRuntimeClass class##cls;                                                                                   \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls)                                                                                         \
    DECLARE_DYNAMIC(cls)                                                                                               \
    static CObject* CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define PLATFORM_IMPLEMENT_RUNTIMECLASS(cls, base, schema, pfn)                                                        \
    CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), schema, pfn, RUNTIME_CLASS(base)};           \
    CRuntimeClass* cls::GetRuntimeClass() const                                                                        \
    {                                                                                                                  \
        return RUNTIME_CLASS(cls);                                                                                     \
    }                                                                                                                  \
    static const ::platform::detail::ClassInit platform_class_init_##cls(RUNTIME_CLASS(cls));

#define IMPLEMENT_DYNAMIC(cls, base) PLATFORM_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                                                                                 \
    CObject* cls::CreateObject()                                                                                       \
    {                                                                                                                  \
        return new cls;                                                                                                \
    }                                                                                                                  \
    PLATFORM_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, cls::CreateObject)

// Records the schema only; objects are not persisted by class.
#define IMPLEMENT_SERIAL(cls, base, schema)                                                                            \
    CObject* cls::CreateObject()                                                                                       \
    {                                                                                                                  \
        return new cls;                                                                                                \
    }                                                                                                                  \
    PLATFORM_IMPLEMENT_RUNTIMECLASS(cls, base, schema, cls::CreateObject)

// Downcast that asserts (debug) the object's kind.
#define STATIC_DOWNCAST(cls, p)                                                                                        \
    (static_cast<cls*>(::platform::detail::AssertKindOf(RUNTIME_CLASS(cls), (p), __FILE__, __LINE__)))
// Downcast that gives NULL when the object is not of that kind.
#define DYNAMIC_DOWNCAST(cls, p) (static_cast<cls*>(::platform::detail::DynamicDownCast(RUNTIME_CLASS(cls), (p))))

class CObject {
public:
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext&) const {}

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
