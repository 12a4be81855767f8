// The heap's internal interface as the connection and the demo generator include it. Qt reserves
// the word "slots" as a macro, and one field of the page aggregates is named so: the heap header
// is read with the macro lifted, and the field is reached through UsageSlots.
#pragma once

#pragma push_macro("slots")
#undef slots
#include <engine/heap/Heap.h>

namespace engine {
inline std::uint64_t UsageSlots(const UsageRow& u)
{
    return u.slots;
}
} // namespace engine
#pragma pop_macro("slots")
