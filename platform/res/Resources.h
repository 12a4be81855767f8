// The resource registry: resources by numeric id, one id space per resource type.
//
// Each resource module (the layer's own in platform/res/builtin, the system's in res/)
// exposes `void RegisterResources_<module>()` and declares its tables inside it:
//
//   void RegisterResources_storedesk()
//   {
//       PLATFORM_STRINGS({
//           {AFX_IDS_APP_TITLE, u"StoreDesk"},
//       });
//       PLATFORM_VERSIONINFO({
//           {u"FileVersion", u"0.1.0"},
//       });
//   }
//
// Registration is explicit (static libraries drop objects that register themselves), and a
// module's registration may run more than once (each table is added once). Two tables
// giving one id of one type different contents assert.
//
// Other resource types (menus, accelerators, dialog templates, images) live in their own
// headers next to this one (MenuTable.h, AccelTable.h, DialogTable.h, ImageTable.h, ...),
// each keeping its entries in a platform::res::ResourceTable<T> below and offering its own
// PLATFORM_<TYPE> declaration macro in the same style.
#pragma once

#include <platform/core/CString.h>
#include <platform/core/StringTable.h>

#include <map>

namespace platform::res {

// Asserts (debug) that a resource id of a type was declared twice.
void ReportDuplicate(const char* typeName, UINT id);

// Entries of one resource type by id. `typeName` names the type in assertion messages.
template <class T>
class ResourceTable {
public:
    explicit ResourceTable(const char* typeName) : m_typeName(typeName) {}

    // FALSE (and an assertion) when the id is taken.
    BOOL Add(UINT id, T value)
    {
        auto [it, inserted] = m_entries.emplace(id, std::move(value));
        (void)it;
        if (!inserted)
            ReportDuplicate(m_typeName, id);
        return inserted ? TRUE : FALSE;
    }
    const T* Find(UINT id) const
    {
        auto it = m_entries.find(id);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    BOOL Contains(UINT id) const { return m_entries.count(id) != 0; }
    size_t GetCount() const { return m_entries.size(); }
    const std::map<UINT, T>& Entries() const { return m_entries; }

private:
    const char* m_typeName;
    std::map<UINT, T> m_entries;
};

// The text of a string resource ("" when there is none).
CString LoadText(UINT id);
BOOL HasString(UINT id);

} // namespace platform::res

// Declares string resources: PLATFORM_STRINGS({ {id, u"text"}, ... });
#define PLATFORM_STRINGS(...)                                                                                          \
    do {                                                                                                               \
        static bool platform_strings_added_ = false;                                                                   \
        if (!platform_strings_added_) {                                                                                \
            platform_strings_added_ = true;                                                                            \
            ::platform::detail::AddStrings(__VA_ARGS__);                                                               \
        }                                                                                                              \
    } while (0)

// Declares values of the program's version table: PLATFORM_VERSIONINFO({ {u"Name", u"value"}, ... });
#define PLATFORM_VERSIONINFO(...) ::platform::detail::SetVersionValues(__VA_ARGS__)

// The layer's own resources (framework texts and messages).
void RegisterResources_platform();
