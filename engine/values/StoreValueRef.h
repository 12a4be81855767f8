// A reference to one value of the current store: a key plus an optional browse state (the
// cursor position of a located cursor, the base a narrowed query is tied to).
#pragma once

#include <engine/core/StoreTypes.h>

#include <cstdint>

class StoreSegment;
class StoreAddress;

class StoreValueRef {
public:
    // Designates the value at key; a block start of an array, text or payload block is normalised
    // to its body start (the key of such a value).
    explicit StoreValueRef(StoreKey key = 0);
    StoreValueRef(const StoreValueRef& other);
    // Designates the block at that offset of the segment.
    StoreValueRef(StoreSegment* segment, unsigned offset);
    StoreValueRef& operator=(const StoreValueRef& other);
    virtual ~StoreValueRef();

    // The key (for blocks of arrays and texts the body start).
    StoreKey GetKey() const { return m_key; }
    // Takes over other's browse state.
    void SetBrowseValue(const StoreValueRef* other);
    // Designates the block that contains the address (its normalised key); an address outside
    // every live block designates nothing (key 0).
    void SetAddress(const StoreAddress& address);

    // Browse state: the position of a located cursor (-1 none) and the base of a narrowed query.
    long long GetCursorPosition() const { return m_cursorPosition; }
    void SetCursorPosition(long long position) { m_cursorPosition = position; }
    StoreKey GetBaseKey() const { return m_baseKey; }
    void SetBaseKey(StoreKey base) { m_baseKey = base; }

    // The normalised key of a value (no store, or no block there: the key itself).
    static StoreKey Normalise(StoreKey key);

private:
    StoreKey m_key = 0;
    long long m_cursorPosition = -1;
    StoreKey m_baseKey = 0;
};
