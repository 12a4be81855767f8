// The range record of one segment: what the range-bar list, the type statistics, the object list
// and the chart page share. The front end's range record derives from it, so the fields keep the
// front end's order.
#pragma once

#include <engine/core/StoreTypes.h>

#include <cstdint>

// One part of a segment: 1 single objects, 2 arrays, 3 unnamed blocks, 4 free blocks.
struct StoreRangePart {
    int m_nPartKind = 0;
    std::uint64_t m_nCount = 0; // blocks
    std::uint64_t m_nBytes = 0; // objects and arrays by their payload, unnamed and free blocks whole
    StoreRangePart* m_pNext = nullptr;
};

class StoreRangeRecord {
public:
    StoreRangeRecord() = default;
    StoreRangeRecord(const StoreRangeRecord& other); // copies the chain too
    StoreRangeRecord& operator=(const StoreRangeRecord& other);
    virtual ~StoreRangeRecord(); // frees the chain

    int m_nKind = 0;        // 0; the front end's summary record holds 1
    int m_nNumber = 0;      // the segment number
    UINT m_nLow = 0;        // chosen part: first page
    UINT m_nHigh = 0;       // chosen part: last page
    UINT m_nMin = 0;        // 0
    UINT m_nMax = 0;        // the last page
    int m_nQuantity = 0;    // bytes of one unit (the page size)
    CString m_strName;      // the segment's name
    BOOL m_bNoName = FALSE; // TRUE when the name is empty
    int m_nTotal = 0;       // segment size in bytes
    int m_nPart = 0;        // bytes in typed blocks
    int m_nTrackLeft = 0;   // geometry words: written by the list when it draws the row
    int m_nTrackRight = 0;
    int m_nLowX = 0;
    int m_nHighX = 0;
    int m_nTrackTop = 0;
    int m_nHandleBottom = 0;
    int m_nReserved = 0;
    StoreRangePart* m_pChain = nullptr; // four parts, kinds 1..4

    // The part of the given kind in the chain, or null.
    const StoreRangePart* FindPart(int kind) const;
    // Frees the chain (the record keeps its other fields).
    void FreeChain();
};
