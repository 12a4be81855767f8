/*
 * Adapts the UTF-8 path resolver, the heap and the type registry to callers that work with CString
 * and raw pointers. Paths are converted to UTF-8 and resolved by StoreServerPathResolver, whose
 * Listed results Fill copies into newly allocated entries; NameOf goes from an address to its heap
 * block and on to the registered type. No state is kept here, and a failed path or address lookup
 * comes back as null.
 */
#include <engine/paths/StoreServerPath.h>

#include <engine/conn/StoreHeapAccess.h>
#include <engine/db/Db.h>
#include <engine/paths/StoreServerTable.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>

#include <algorithm>

using engine::FromUtf8;
using engine::ToUtf8;

namespace {} // namespace

void StoreServerPath::Fill(StoreServerEntry& e, const StoreServerPathResolver::Listed& l)
{
    e.m_name = FromUtf8(l.name);
    e.m_path = FromUtf8(l.path);
    e.m_directory = l.directory ? TRUE : FALSE;
    e.m_store = l.store ? TRUE : FALSE;
}

StoreServerEntry* StoreServerPath::Probe(const CString& path, int)
{
    const auto found = StoreServerPathResolver::Probe(ToUtf8(path));
    if (!found)
        return nullptr;
    auto* e = new StoreServerEntry;
    Fill(*e, *found);
    return e;
}

StoreServerEntry* StoreServerPath::OpenDirectory(const CString& path, int& count)
{
    const auto list = StoreServerPathResolver::List(ToUtf8(path));
    if (!list)
        return nullptr;
    // count is not written when the path is no directory, so callers must test the returned
    // pointer before reading it.
    count = static_cast<int>(std::min<std::size_t>(list->size(), 0x7FFFFFFF));
    auto* entries = new StoreServerEntry[std::max(count, 1)];
    for (int i = 0; i < count; ++i) {
        Fill(entries[i], (*list)[static_cast<std::size_t>(i)]);
    }
    return entries;
}

StoreCollection* StoreServerPath::OpenDatabase(const CString& classAndSuffix, const CString& condition, StoreDatabase*)
{
    std::string cls = ToUtf8(classAndSuffix);
    const std::string suffix = ".filter";
    // Removes one trailing ".filter": "Order.filter" becomes "Order", while text without the
    // suffix is taken whole as the class name.
    if (cls.size() >= suffix.size() && cls.compare(cls.size() - suffix.size(), suffix.size(), suffix) == 0)
        cls.resize(cls.size() - suffix.size());
    return StoreCollection::MakeFilter(FromUtf8(cls), condition);
}

const StoreTypeInfo* StoreServerPath::NameOf(StoreKey p)
{
    engine::Db* db = engine::Db::Workspace();
    // Session segments are turned away before the heap is searched.
    if (!db || !p || engine::IsSessionSegment(engine::KeySegment(p)))
        return nullptr;
    // an array block's type id is its element type; a single object's is its class
    engine::BlockInfo b;
    if (!engine::Heap::Of(*db).FindBlock(p, b) || !b.IsTyped())
        return nullptr;
    return StoreTypeRegistry::Of(*db).ById(b.typeId);
}

unsigned StoreServerPath::GetEntry(const StoreTypeInfo* t)
{
    return StoreTypeInfo::GetSize(t);
}
