// Type texts (member types, entry types and resolved types read from stores and item files):
// parsed, written back and parsed again to the same type; the kind tests asked of every text.
#include <engine/types/StoreTypeText.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string prefix, element;
    int n = 0, d = 0;
    StoreTypeKind::SplitName(text, prefix, element);
    StoreTypeKind::GetDimensionCount(text, n);
    for (int dim = 0; dim <= n + 1 && dim < 64; ++dim)
        StoreTypeKind::GetDimensionSize(text, dim, d);
    StoreTypeKind::IsNumericScalar(text);
    StoreTypeKind::IsBuiltinTypeName(text);
    StoreTypeKind::IsTextValue(text);
    StoreTypeKind::IsReference(text);
    FindBuiltinType(text);
    const std::optional<StoreTypeText> type = StoreTypeText::Parse(text);
    if (!type)
        return 0;
    const std::string written = type->ToString();
    const std::optional<StoreTypeText> again = StoreTypeText::Parse(written);
    if (!again || again->ToString() != written || again->base != type->base || again->name != type->name ||
        again->collection != type->collection || again->pointer != type->pointer || again->dims != type->dims)
        std::abort();
    type->ElementText();
    type->BaseText();
    return 0;
}
