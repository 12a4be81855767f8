/*
 * Gives the range record value semantics over a linked chain of parts that it owns: copying
 * duplicates the chain, and destruction or reassignment frees it.
 */
#include <engine/conn/StoreRangeRecord.h>

namespace {

StoreRangePart* CopyChain(const StoreRangePart* p)
{
    // tail points at the link to fill next, so the order is kept and the first node needs no
    // special case; an empty chain gives null.
    StoreRangePart* head = nullptr;
    StoreRangePart** tail = &head;
    for (; p; p = p->m_pNext) {
        *tail = new StoreRangePart(*p);
        (*tail)->m_pNext = nullptr;
        tail = &(*tail)->m_pNext;
    }
    return head;
}

} // namespace

// The member initializers have already set m_pChain to null, so the assignment finds no chain to
// free.
StoreRangeRecord::StoreRangeRecord(const StoreRangeRecord& other)
{
    *this = other;
}

StoreRangeRecord& StoreRangeRecord::operator=(const StoreRangeRecord& other)
{
    if (this == &other)
        return *this;
    // Copied before the old chain is freed: if an allocation throws, this record is still
    // unchanged.
    StoreRangePart* chain = CopyChain(other.m_pChain);
    FreeChain();
    m_nKind = other.m_nKind;
    m_nNumber = other.m_nNumber;
    m_nLow = other.m_nLow;
    m_nHigh = other.m_nHigh;
    m_nMin = other.m_nMin;
    m_nMax = other.m_nMax;
    m_nQuantity = other.m_nQuantity;
    m_strName = other.m_strName;
    m_bNoName = other.m_bNoName;
    m_nTotal = other.m_nTotal;
    m_nPart = other.m_nPart;
    m_nTrackLeft = other.m_nTrackLeft;
    m_nTrackRight = other.m_nTrackRight;
    m_nLowX = other.m_nLowX;
    m_nHighX = other.m_nHighX;
    m_nTrackTop = other.m_nTrackTop;
    m_nHandleBottom = other.m_nHandleBottom;
    m_nReserved = other.m_nReserved;
    m_pChain = chain;
    return *this;
}

StoreRangeRecord::~StoreRangeRecord()
{
    FreeChain();
}

void StoreRangeRecord::FreeChain()
{
    while (m_pChain) {
        // The link must be read before its node is deleted. The loop leaves m_pChain null, so a
        // second call does nothing.
        StoreRangePart* next = m_pChain->m_pNext;
        delete m_pChain;
        m_pChain = next;
    }
}

const StoreRangePart* StoreRangeRecord::FindPart(int kind) const
{
    for (const StoreRangePart* p = m_pChain; p; p = p->m_pNext)
        if (p->m_nPartKind == kind)
            return p;
    return nullptr;
}
