// Type descriptors: one per type of the store's dictionary (built-in types, classes, compounds,
// collection types, special classes, aliases), plus descriptors made on demand for composite type
// texts (arrays, references, collections not in the table). Descriptors are owned by the
// connection's type registry and live as long as the connection; a reload (after a rollback or
// another connection's dictionary write) makes new ones and keeps the old ones alive.
#pragma once

#include <engine/core/StoreTypes.h>
#include <engine/types/StoreLayout.h>
#include <engine/types/StoreTypeText.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Db;
}
class StoreTypeInfo;

// The bits of a member's flags, as declared and as the dictionary stores them.
enum StoreMemberFlag : int {
    kMemberHidden = 1,
    kMemberMarked = 2,
    kMemberSecondary = 4,
};

// One member of a class or compound.
struct StoreMemberInfo {
    const StoreTypeInfo* owner = nullptr; // the class that declares it
    int ord = 0;
    std::string name;
    std::string typeText;
    StoreTypeText type; // parsed typeText
    StoreSlot slot;     // how the slot holds the value
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    int flags = 0; // StoreMemberFlag bits
    int indexNo = 0;
    int required = 0;
    std::string label;      // empty: the member name
    bool hasFormat = false; // false: the default format
    int fmtMask = 0;
    std::string fmtText;

    bool IsHidden() const { return flags & kMemberHidden; }
    bool IsMarked() const { return flags & kMemberMarked; }
    bool IsSecondary() const { return flags & kMemberSecondary; }
    const std::string& DisplayName() const { return label.empty() ? name : label; }
};

class StoreTypeInfo {
public:
    enum class Kind {
        Scalar = 1,
        Payload = 2,
        Class = 3,
        Compound = 4,
        Collection = 5,
        Special = 6,
        Alias = 7,
        Composite = 100
    };

    StoreTypeInfo();
    ~StoreTypeInfo();
    StoreTypeInfo(const StoreTypeInfo&) = delete;
    StoreTypeInfo& operator=(const StoreTypeInfo&) = delete;

    // The descriptor of the block starting at (or, for robustness, lying at) the address in the
    // current store; null for unnamed and free blocks or no block.
    static const StoreTypeInfo* Lookup(StoreKey blockStart);
    // The type's name (new, StoreFree).
    static char* GetName(const StoreTypeInfo* t);
    // Bytes of one object or element.
    static unsigned GetSize(const StoreTypeInfo* t);
    // Type handles: bit 63 | the descriptor's address. FromHandle gives null for a value that
    // names no live descriptor (kNotSet, a stale or made-up handle).
    static StoreHandle ToHandle(const StoreTypeInfo* t);
    static const StoreTypeInfo* FromHandle(StoreHandle h);
    static bool IsTypeHandle(StoreHandle h) { return (h & engine::kTypeHandleBit) != 0; }

    std::uint32_t Id() const { return m_id; }          // 0 for composite descriptors
    const std::string& Name() const { return m_name; } // the type text for composites
    Kind GetKind() const { return m_kind; }
    std::uint32_t Size() const { return m_size; }
    const StoreTypeInfo* Base() const { return m_base; }
    std::uint32_t HomeSegment() const { return m_homeSeg; }
    const std::string& Format() const { return m_format; } // special format ("picture-a")
    const std::string& AliasOf() const { return m_aliasOf; }
    bool IsTextForm() const { return m_textForm; }
    // The parsed type text (the name for named types).
    const StoreTypeText& Text() const { return m_text; }

    bool IsClassLike() const { return m_kind == Kind::Class || m_kind == Kind::Special; }
    bool IsCompound() const { return m_kind == Kind::Compound; }
    bool IsCollection() const { return m_kind == Kind::Collection; }
    bool IsNumeric() const { return m_kind == Kind::Scalar && m_id >= 1 && m_id <= 13; }
    // For a collection type: its element class ("Person" of set<Person>) and word ("set").
    const std::string& ElementClass() const { return m_elemClass; }
    const std::string& CollectionWord() const { return m_collectionWord; }

    // Own members in declaration order, and all members (base members first).
    const std::vector<StoreMemberInfo>& OwnMembers() const { return m_own; }
    const std::vector<const StoreMemberInfo*>& Members() const { return m_all; }
    // A member of the class or a base; null when none.
    const StoreMemberInfo* FindMember(std::string_view name) const;
    // The class or one of its bases is `other`.
    bool IsA(const StoreTypeInfo* other) const;
    // The value list of a compound enumeration (id -> text), by id.
    const std::map<int, std::string>& Values() const { return m_values; }
    // true when the class or a base (ownOnly: the class itself) has the special format.
    bool HasFormat(std::string_view format, bool ownOnly) const;

private:
    friend class StoreTypeRegistry;
    std::uint32_t m_id = 0;
    std::string m_name;
    Kind m_kind = Kind::Scalar;
    std::uint32_t m_size = 0;
    std::uint32_t m_baseId = 0;
    const StoreTypeInfo* m_base = nullptr;
    std::uint32_t m_homeSeg = 0;
    std::string m_format;
    std::string m_aliasOf;
    bool m_textForm = false;
    std::string m_elemClass;
    std::string m_collectionWord;
    StoreTypeText m_text;
    std::vector<StoreMemberInfo> m_own;
    std::vector<const StoreMemberInfo*> m_all;
    std::map<int, std::string> m_values;
};

// The type registry of one connection (the types extension of its Db).
class StoreTypeRegistry {
public:
    explicit StoreTypeRegistry(engine::Db& db);
    ~StoreTypeRegistry();
    // The registry of a connection (made on first use).
    static StoreTypeRegistry& Of(engine::Db& db);
    // The registry of the current store (kErrNoConnection when there is none).
    static StoreTypeRegistry& Current();

    const StoreTypeInfo* ById(std::uint32_t id);
    // A named type (built-in, class, compound, collection, special, alias); null when unknown.
    const StoreTypeInfo* ByName(std::string_view name);
    // A named type with aliases followed; null when unknown.
    const StoreTypeInfo* Resolve(std::string_view name);
    // Any parseable type text: a named type, or a composite descriptor made once per text; null
    // for a text that does not parse or names an unknown class.
    const StoreTypeInfo* ForText(std::string_view typeText);
    // The slot lookup layouts use (classes by name, aliases followed).
    StoreClassLookup ClassLookup();
    // Every class-like, compound and collection type, by id.
    std::vector<const StoreTypeInfo*> All();
    // The next access reloads the dictionary rows (old descriptors stay valid).
    void Invalidate();
    // Changes with every invalidation: caches built on the dictionary (labels, member paths)
    // compare it. No two registries of a process ever share a generation, so a cache that
    // names none (a memo of the last answer) cannot mistake one connection's for another's.
    std::uint64_t Generation() const { return m_generation; }
    // What the last load found damaged in the dictionary rows, one sentence each (a type text that
    // does not parse, a size or offset that does not fit the layout, a base that is not a class).
    // Damaged members are left out of their class, damaged sizes read as 0, so nothing reads or
    // allocates by them; an open refuses a store whose dictionary has any.
    const std::vector<std::string>& Damage();

private:
    void Load();
    engine::Db& m_db;
    bool m_loaded = false;
    std::uint64_t m_generation;
    std::vector<std::unique_ptr<StoreTypeInfo>> m_live;
    std::vector<std::unique_ptr<StoreTypeInfo>> m_retired;
    std::map<std::uint32_t, StoreTypeInfo*> m_byId;
    std::map<std::string, StoreTypeInfo*, std::less<>> m_byName;
    std::map<std::string, std::unique_ptr<StoreTypeInfo>, std::less<>> m_composite;
    std::vector<std::string> m_damage;
};

namespace engine {
// Throws kErrNotAStore ("The store's dictionary is damaged: ...") naming the first damaged row
// when the connection's dictionary has any (StoreTypeRegistry::Damage).
void CheckDictionary(Db& db);
} // namespace engine

namespace engine {
// Installs the type resolvers of the heap (walkers) and of StoreRuntime::TypeOf. Idempotent;
// called by StoreCollections::InitializeSecond and on first use of the registry.
void InstallTypeResolvers();
} // namespace engine
