// The condition language (query definitions, filters, choice queries, text-form definitions
// in stores): parsed, written back and parsed again to the same text, bound and evaluated
// against values the input chooses. The first byte gives how many bytes of value material
// follow it; the rest is the condition text.
#include "FuzzSupport.h"

#include <engine/values/StoreCondition.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

StoreCondValue ValueOf(fuzz::Bytes& in)
{
    switch (in.U8() % 6) {
    case 0: return StoreCondValue::Null();
    case 1: return StoreCondValue::Number(static_cast<double>(static_cast<std::int32_t>(in.U32())) / 4);
    case 2: return StoreCondValue::Text(std::string(in.Take(in.U8() % 16)));
    case 3: return StoreCondValue::Key(in.U64());
    case 4: return StoreCondValue::Date(static_cast<std::int32_t>(in.U32()));
    default: {
        std::vector<StoreCondValue> items;
        for (int n = in.U8() % 4; n > 0; --n)
            items.push_back(StoreCondValue::Number(in.U8()));
        return StoreCondValue::List(std::move(items));
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t split = 1 + std::min<std::size_t>(data[0], size - 1);
    fuzz::Bytes material(data + 1, split - 1);
    const std::string_view text(reinterpret_cast<const char*>(data + split), size - split);
    StoreCondition condition;
    try {
        condition = StoreCondition::Parse(text);
    } catch (const StoreConditionError&) {
        return 0;
    }
    const std::string normal = condition.ToString();
    StoreCondition again;
    try {
        again = StoreCondition::Parse(normal);
    } catch (const StoreConditionError&) {
        std::abort(); // the normal form of a condition is a condition
    }
    if (again.ToString() != normal)
        std::abort();
    try {
        condition.Bind([&](const std::string&) -> std::optional<StoreCondValue> {
            if (material.U8() % 5 == 0)
                return std::nullopt;
            return ValueOf(material);
        });
        condition.Evaluate([&](std::size_t, std::vector<StoreCondValue>& out) {
            for (int n = material.U8() % 3; n > 0; --n)
                out.push_back(ValueOf(material));
        });
    } catch (const StoreConditionError&) {
    }
    StoreConditionText::Like(text, normal);
    StoreConditionText::Quote(text);
    return 0;
}
