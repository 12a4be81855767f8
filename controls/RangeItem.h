// The range record of the browser: one range of the store (a segment with its number, name,
// minimum and maximum) and the part of it the user chose. The range-bar list keeps one per row,
// the type statistics count the chosen parts, the object list walks them and the chart page
// shows the split of its total into the part and the rest. The fields are the connection's
// range record's, in its order; the chart page reads the total and the part as unsigned 32-bit
// counts.
#pragma once

#include <engine/conn/StoreRangeRecord.h>

#include <cstdint>

class CRangeItem : public StoreRangeRecord {
public:
    CRangeItem() = default;
    CRangeItem(uint32_t nTotal, uint32_t nPart)
    {
        m_nTotal = static_cast<int>(nTotal);
        m_nPart = static_cast<int>(nPart);
    }
    // A copy of a record the connection made (its chain of parts too).
    explicit CRangeItem(const StoreRangeRecord& record) : StoreRangeRecord(record) {}
    CRangeItem(const CRangeItem& other) = default;
    CRangeItem& operator=(const CRangeItem& other) = default;
    ~CRangeItem() override = default;
};
