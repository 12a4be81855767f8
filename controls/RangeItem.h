// The split a range record shows on the chart page: a total and the part of it, both unsigned
// 32-bit counts. The range-bar list's record derives from it.
#pragma once

#include <cstdint>

class CRangeItem {
public:
    CRangeItem() = default;
    CRangeItem(uint32_t nTotal, uint32_t nPart) : m_nTotal(nTotal), m_nPart(nPart) {}
    virtual ~CRangeItem() = default;

    uint32_t m_nTotal = 0;
    uint32_t m_nPart = 0;
};
