// The public classes of the address space: segments, addresses, the database object with its
// page records, and the object walker.
#pragma once

#include <engine/core/StoreTypes.h>

#include <cstdint>
#include <memory>

namespace engine {
class Db;
class Heap;
} // namespace engine
class StoreTypeInfo;
class StoreValueRef;

// A segment (area) of a store. Handles are owned by the store's database object.
class StoreSegment {
public:
    StoreSegment(engine::Db& db, std::uint32_t number) : m_db(&db), m_number(number) {}
    unsigned GetNumber() const { return m_number; }
    CString GetName() const;
    engine::Db& GetDb() const { return *m_db; }

private:
    engine::Db* m_db;
    std::uint32_t m_number;
};

// One record of a segment's type statistics.
struct StorePageRecord {
    StorePageRecord() = default;
    ~StorePageRecord();
    StorePageRecord(const StorePageRecord&) = delete;
    StorePageRecord& operator=(const StorePageRecord&) = delete;

    unsigned m_nSingles = 0;    // single objects
    unsigned m_nArrays = 0;     // arrays (unnamed record: blocks)
    std::uint64_t m_nSlots = 0; // singles + array elements (unnamed record: body bytes)
    unsigned m_nSlotSize = 0;   // type size (unnamed record: 1)
    unsigned m_nArrayExtra = 0; // 0 (unnamed record: 8, the header of each block)
    char* m_pszName = nullptr;  // "<id> <name>", or "(unnamed)"; freed by the destructor
};

// An address value: segment and offset.
class StoreAddress {
public:
    StoreAddress() = default;
    StoreAddress(StoreSegment* s, unsigned offset);

    StoreKey ToPointer() const { return m_key; }
    unsigned AssignPointer(StoreKey p)
    {
        m_key = p;
        return GetOffset();
    }
    void SetPointer(StoreKey p) { m_key = p; }
    unsigned GetOffset() const { return static_cast<unsigned>(m_key & 0xFFFFFFFFu); }
    unsigned GetSegmentNumber() const { return static_cast<unsigned>(m_key >> 32); }
    static StoreKey GetAddress(StoreSegment* s, unsigned offset);
    static StoreKey GetAddress(int segment, unsigned offset);
    // The address lies inside a live (not free) block of a stored segment.
    BOOL IsValid() const;

private:
    StoreKey m_key = 0;
    engine::Db* m_db = nullptr; // the segment's store; null: the current store
};

// The database object of a connection.
class StoreDatabase {
public:
    explicit StoreDatabase(engine::Db& db);
    ~StoreDatabase();
    engine::Db& GetDb() const { return *m_db; }

    // a and b designate the same stored value (keys equal after normalisation).
    BOOL Contains(const StoreValueRef* a, const StoreValueRef* b) const;
    BOOL Differs(const StoreValueRef* a, const StoreValueRef* b) const { return !Contains(a, b); }
    StoreKey GetHandle(const StoreValueRef* ref) const;

    // One record per type with blocks in the segment, plus one "(unnamed)" record (unnamed and
    // free blocks), from the page aggregates; new array (delete[]).
    StorePageRecord* GetPageRange(StoreSegment* s, int& count);
    void GetPageRange(StoreSegment* s, int* count, StorePageRecord** records);
    int GetSegmentCount();
    // The first n segment numbers, ascending; count = how many were written.
    void GetSegmentInfo(int n, int* numbers, int& count);
    StoreSegment* GetSegment(int number);

private:
    engine::Db* m_db;
};

// A forward walk over a segment's typed blocks (objects and arrays) in address order. It streams
// the segment's page rows and keeps only its position.
class StoreObjectWalker {
public:
    explicit StoreObjectWalker(StoreSegment* s);
    ~StoreObjectWalker();
    StoreObjectWalker(const StoreObjectWalker&) = delete;
    StoreObjectWalker& operator=(const StoreObjectWalker&) = delete;

    // Positions at the first typed block starting at or after p.
    void Seek(StoreKey p);
    // The current block: object = block start, type = its descriptor, count = 0 for a single
    // object, n for an array. FALSE past the last.
    BOOL Next(StoreKey& object, const StoreTypeInfo*& type, unsigned& count);
    // The same with the raw type id (for callers below the types module).
    BOOL NextBlock(StoreKey& object, std::uint32_t& typeId, unsigned& count);
    // Advances to the next typed block.
    void Step();
    // The bytes of the current block, its header included (what StoreRuntime::GetObjectExtent
    // answers for its start, without looking the block up again); 0 past the last.
    unsigned CurrentSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
