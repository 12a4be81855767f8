// The dictionary's model over the store tables and the item working copies. Internal to
// engine/dict: every function reads or writes through constant SQL with bound values.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dictm {

// ---- schema
enum TypeKind {
    kScalar = 1,
    kPayload = 2,
    kClass = 3,
    kCompound = 4,
    kCollection = 5,
    kSpecial = 6,
    kAlias = 7
};

struct TypeRow {
    long long id = 0;
    std::string name;
    int kind = 0;
    long long size = 0;
    long long baseId = 0; // 0 = none
    long long home = 0;
    std::string format;
    std::string elemType;
    std::string aliasOf;
    bool textForm = false;
    std::string decl;
};

struct MemberRow {
    std::string owner; // the class that declares it
    long long ord = 0;
    std::string name;
    std::string typeText;
    long long off = 0, size = 0;
    int flags = 0; // StoreMemberFlag bits (engine/types/StoreTypeInfo.h)
    int indexNo = 0;
    int required = 0;
    std::string label;
    bool inherited = false; // declared by a base of the asked class
};

struct LinkRow {
    long long id = 0;
    std::string name;
    int kind = 0; // 2 two-way, 1 one-way
    std::string class1, member1, detail1, class2, member2, detail2;
    bool secondary = false;
};

std::optional<TypeRow> FindType(const std::string& name);
std::optional<TypeRow> FindTypeById(long long id);
// Ordinary, compound and special classes (kinds 3, 4, 6), by id.
std::vector<TypeRow> AllClasses();
// The class's bases, nearest first (not the class itself).
std::vector<std::string> BasesOf(const std::string& cls);
// The members of cls: inherited first (root base first), then its own, in declaration order.
std::vector<MemberRow> MembersOf(const std::string& cls);
std::vector<MemberRow> OwnMembers(const std::string& cls);
std::optional<MemberRow> FindMember(const std::string& cls, const std::string& member);
// The members of cls of that name, in the order of MembersOf.
std::vector<MemberRow> MembersNamed(const std::string& cls, const std::string& member);
std::vector<LinkRow> SchemaLinks();
// The same links without a copy (they stay as they are while the pointer is held).
std::shared_ptr<const std::vector<LinkRow>> SharedSchemaLinks();
// Each member of MembersOf(cls) in turn with its inherited flag, without a copy; fn must ask the
// dictionary nothing.
void VisitMembers(const std::string& cls, const std::function<void(const MemberRow&, bool)>& fn);
// The link the member of cls takes part in (searching its bases too).
std::optional<LinkRow> LinkOfMember(const std::string& cls, const std::string& member);
// True when a class has stored objects (from the page aggregates).
bool HasStoredObjects(long long typeId);
// The name resolved through aliases (the name itself when it is no alias).
std::string Unalias(const std::string& name);
// Empties the connection's cache of the schema answers above (types, members, links, the links
// an item shows). Every write, rollback or commit elsewhere empties it by itself; a write that
// changes the tables by other means than row changes calls this.
void DropSchemaCache();
// A slot for an answer the layer above makes from the ones here, kept by key with the schema
// cache and emptied with it (so it holds only while the tables are as they were when it was made).
std::shared_ptr<const void>& CachedAnswer(const std::string& key);

// ---- named entries
struct RootRow {
    std::string name;
    int form = 0; // 1 object, 2 query, 0 empty
    long long valueKey = 0, contextKey = 0;
    std::string objectName, typeName, definition, members;
    int sheetMode = -1;
    std::string sheetSetting;
    bool ownsValue = false;
};
std::optional<RootRow> FindRoot(const std::string& name);
std::vector<RootRow> AllRoots();

// ---- items (working copies)
bool IsDefaultItem(const std::string& item);
// Loads the item's working copy when it is not loaded yet and there is one to load (a stored
// item, or the default item).
void EnsureItem(const std::string& item);
// Drops the working copy.
void DropItem(const std::string& item);
// Copies the working copy of `from` into `to` (to's copy replaced); kind and zoom when asked.
void CopyItem(const std::string& from, const std::string& to, bool kindAndZoom);

enum ElemOrigin {
    kOriginClass = 1,
    kOriginRoot = 2,
    kOriginLocal = 3
};
enum ElemFlag {
    kRegistered = 1,
    kChosen = 2,
    kRemoved = 8
};
struct ElemRow {
    std::string name;
    long long ord = 0;
    int origin = 0;
    int flags = 0;
};
std::vector<ElemRow> Elements(const std::string& item);
std::optional<ElemRow> FindElement(const std::string& item, const std::string& name);
// Adds name as an element (origin from the store) when it is not one; returns it.
ElemRow AddElement(const std::string& item, const std::string& name);

struct ParentRow {
    std::string lower, upper;
};
std::vector<ParentRow> Parents(const std::string& item);
std::optional<std::string> UpperOf(const std::string& item, const std::string& lower);
std::vector<std::string> LowersOf(const std::string& item, const std::string& upper);

// A link as one item sees it.
struct VisibleLink {
    std::string name;
    int kind = 0; // 1 one-way, 2 two-way
    std::string from, member1, detail1, to, member2, detail2;
    bool secondary = false;
    bool itemLink = false;
};
std::vector<VisibleLink> VisibleLinks(const std::string& item);

// Makes sure the item has a working copy and marks it as changed; every write to an item
// calls it first.
void Touch(const std::string& item);

// ---- browse values of the item (wbrowse)
std::optional<std::string> BrowseValue(const std::string& item, const std::string& key);
void SetBrowse(const std::string& item, const std::string& key, const std::string& value);

} // namespace dictm
