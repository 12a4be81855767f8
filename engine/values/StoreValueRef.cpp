/*
 * Works out the key a reference holds from a key, a segment offset or an address, using the
 * workspace database. The constructors share one normalising function, while SetAddress derives
 * the key itself from the block it finds.
 */
#include <engine/values/StoreValueRef.h>

#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreValueModel.h>

StoreKey StoreValueRef::Normalise(StoreKey key)
{
    engine::Db* db = engine::Db::Workspace();
    if (!db || !key)
        return key;
    try {
        return engine::NormaliseKey(*db, key);
    } catch (StoreException* e) {
        // The caught exception is released here, and the key goes back unchanged.
        e->Delete();
        return key;
    }
}

StoreValueRef::StoreValueRef(StoreKey key) : m_key(Normalise(key)) {}

StoreValueRef::StoreValueRef(const StoreValueRef& other) = default;

StoreValueRef::StoreValueRef(StoreSegment* segment, unsigned offset)
    : m_key(Normalise(segment ? engine::MakeKey(segment->GetNumber(), offset) : 0))
{}

StoreValueRef& StoreValueRef::operator=(const StoreValueRef& other) = default;

StoreValueRef::~StoreValueRef() = default;

void StoreValueRef::SetBrowseValue(const StoreValueRef* other)
{
    if (!other)
        return;
    m_cursorPosition = other->m_cursorPosition;
    m_baseKey = other->m_baseKey;
}

void StoreValueRef::SetAddress(const StoreAddress& address)
{
    // Cleared first, so that each early return and a caught failure leave key 0; the browse state
    // stays untouched.
    m_key = 0;
    engine::Db* db = engine::Db::Workspace();
    if (!db)
        return;
    try {
        engine::BlockInfo b;
        if (!engine::Heap::Of(*db).FindBlock(address.ToPointer(), b) || b.IsFree())
            return;
        m_key = (b.IsTyped() && !b.IsArray()) ? b.start : b.Body();
    } catch (StoreException* e) {
        e->Delete();
    }
}
