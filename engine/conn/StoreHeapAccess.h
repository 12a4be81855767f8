// The heap's internal interface as the connection and the demo generator use it.
#pragma once

#include <engine/heap/Heap.h>

namespace engine {
inline std::uint64_t UsageSlots(const UsageRow& u)
{
    return u.slotCount;
}
} // namespace engine
