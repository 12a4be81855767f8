// The type-text grammar, the kind tests and the slot layouts.
#include <engine/core/StoreTypes.h>
#include <engine/types/StoreLayout.h>
#include <engine/types/StoreTypeText.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// One type text and whether Parse must take it. An accepted text must also print back unchanged,
// so ok covers both directions.
struct ParseCase {
    const char* text;
    bool ok;
};

TEST(TypeText, ParsesExactlyTheGrammar)
{
    // The refusals mark the edges of the grammar: fixed and open dimensions do not mix, a set
    // takes a class name but not int32 and cannot be pointed to or put in an array, int32 and text
    // take no star, and a size has no leading zero and lies between 1 and 2147483647.
    const ParseCase cases[] = {
        {"int32", true},
        {"float64[3][3]", true},
        {"char[16]", true},
        {"uint8[]", true},
        {"float64[][]", true},
        {"Person*", true},
        {"Person*[4]", true},
        {"set<Person>", true},
        {"list<Reading>", true},
        {"bag<Item_2>", true},
        {"bmp[]", true},
        {"text[3]", true},
        {"oid", true},
        {"Address", true},
        {"", false},
        {"int32*", false},
        {"text*", false},
        {"set<int32>", false},
        {"set<Person>[3]", false},
        {"set<Person>*", false},
        {"int32[0]", false},
        {"int32[2147483648]", false},
        {"int32[3][]", false},
        {"int32[][3]", false},
        {"int32[", false},
        {"int32[x]", false},
        {"int32[03]", false},
        {"9lives", false},
        {"_x", false},
        {"int 32", false},
        {"ref", false},
        {"list<>", false},
        {"Person**", false},
        {"a-b", false},
        {"A12345678901234567890123456789012345678901234567890123456789012345", false}, // 65 characters
    };
    for (const auto& c : cases) {
        auto t = StoreTypeText::Parse(c.text);
        EXPECT_EQ(t.has_value(), c.ok) << c.text;
        if (t && c.ok) {
            EXPECT_EQ(t->ToString(), c.text) << "printing gives the text back";
        }
    }
    auto big = StoreTypeText::Parse("int32[2147483647]");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->dims[0], 2147483647u);
}

TEST(TypeText, KindTests)
{
    using A = StoreTypeKind::Answer;
    // Expected answers for one type text. prefix and element count only when split is true, and
    // dims 0 means that no dimension count is reported. text and reference have a third answer
    // besides True and False: arrays give ArrayType, whatever their elements are.
    struct Case {
        const char* t;
        bool split;
        const char* prefix;
        const char* element;
        int dims;
        bool numeric;
        A text;
        A reference;
    };
    const Case cases[] = {
        {"int32", false, "", "", 0, true, A::False, A::False},
        {"date", false, "", "", 0, true, A::False, A::False},
        {"byte", false, "", "", 0, true, A::False, A::False},
        {"char", false, "", "", 0, false, A::True, A::False},
        {"text", false, "", "", 0, false, A::True, A::False},
        {"oid", false, "", "", 0, false, A::False, A::True},
        {"Person*", false, "", "", 0, false, A::False, A::True},
        {"set<Person>", false, "", "", 0, false, A::False, A::True},
        {"Address", false, "", "", 0, false, A::False, A::False},
        {"char[16]", true, "[]", "char", 1, false, A::ArrayType, A::ArrayType},
        {"float64[3][3]", true, "[]", "float64", 2, false, A::ArrayType, A::ArrayType},
        {"Person*[4]", true, "*[]", "Person", 1, false, A::ArrayType, A::ArrayType},
        {"float64[][]", true, "[]", "float64", 2, false, A::ArrayType, A::ArrayType},
        {"no such[", false, "", "", 0, false, A::False, A::False},
    };
    for (const auto& c : cases) {
        // The question marks stand for values the caller already had, so a refused split that
        // still wrote to prefix would show.
        std::string prefix = "?", element = "?";
        EXPECT_EQ(StoreTypeKind::SplitName(c.t, prefix, element), c.split) << c.t;
        if (c.split) {
            EXPECT_EQ(prefix, c.prefix) << c.t;
            EXPECT_EQ(element, c.element) << c.t;
        } else {
            EXPECT_EQ(prefix, "?") << "outputs untouched on FALSE: " << c.t;
        }
        int n = kNotSet;
        EXPECT_EQ(StoreTypeKind::GetDimensionCount(c.t, n), c.dims > 0) << c.t;
        if (c.dims) {
            EXPECT_EQ(n, c.dims) << c.t;
        }
        EXPECT_EQ(StoreTypeKind::IsNumericScalar(c.t), c.numeric) << c.t;
        EXPECT_EQ(StoreTypeKind::IsTextValue(c.t), c.text) << c.t;
        EXPECT_EQ(StoreTypeKind::IsReference(c.t), c.reference) << c.t;
    }
}

// Dimensions are numbered from 1, left to right: in char[4][40] the first is 4 and the second 40,
// while 0 and 3 are out of range.
TEST(TypeText, DimensionSizes)
{
    int size = kNotSet;
    EXPECT_TRUE(StoreTypeKind::GetDimensionSize("char[4][40]", 2, size));
    EXPECT_EQ(size, 40);
    EXPECT_TRUE(StoreTypeKind::GetDimensionSize("char[4][40]", 1, size));
    EXPECT_EQ(size, 4);
    size = kNotSet;
    EXPECT_FALSE(StoreTypeKind::GetDimensionSize("char[4][40]", 3, size));
    EXPECT_FALSE(StoreTypeKind::GetDimensionSize("char[4][40]", 0, size));
    EXPECT_FALSE(StoreTypeKind::GetDimensionSize("int32[]", 1, size)) << "dynamic dims answer FALSE";
    EXPECT_EQ(size, kNotSet);
}

// A small dictionary for layouts: two compounds (one nested), an ordinary class, a collection
// class and an alias of the compound.
std::optional<StoreClassShape> Lookup(std::string_view name)
{
    // The transparent comparator lets find take the string_view without building a string. Spot
    // carries size 0 since its width has to come from Pair, and Loop names itself to give
    // ComputeLayout a cycle to detect.
    static const std::map<std::string, StoreClassShape, std::less<>> shapes = {
        {"Pair", {engine::kKindCompound, 4, ""}},  {"Address", {engine::kKindCompound, 27, ""}},
        {"Person", {engine::kKindClass, 200, ""}}, {"Photo", {engine::kKindSpecial, 16, ""}},
        {"Spot", {engine::kKindAlias, 0, "Pair"}}, {"Loop", {engine::kKindAlias, 0, "Loop"}},
    };
    auto it = shapes.find(name);
    if (it == shapes.end())
        return std::nullopt;
    return it->second;
}

TEST(Layout, SlotsAndOffsetsArePacked)
{
    struct Case {
        const char* type;
        std::uint32_t width;
    };
    // Compounds and fixed arrays lie inside the object, so char[4][40] takes 160 bytes and Pair[3]
    // takes 3 * 4. Text, references, collections, open arrays and members of class type take 8
    // bytes each, whatever the size of what they lead to: Person has 200 in the dictionary and
    // still gets 8.
    const Case members[] = {
        {"bool", 1},          {"int16", 2}, {"date", 8},        {"char", 1},        {"char[16]", 16},
        {"char[4][40]", 160}, {"text", 8},  {"text[3]", 24},    {"Person", 8},      {"Person*", 8},
        {"Person*[4]", 32},   {"oid", 8},   {"set<Person>", 8}, {"Pair", 4},        {"Pair[3]", 12},
        {"Address", 27},      {"Spot", 4},  {"int32[]", 8},     {"float64[][]", 8}, {"float64[3][3]", 72},
        {"bmp[]", 8},         {"Photo", 8},
    };
    std::vector<StoreLayoutMember> layout;
    for (const auto& m : members)
        layout.push_back({"m" + std::to_string(layout.size()), m.type, 0, 0});
    std::string error;
    auto size = ComputeLayout(16, layout, Lookup, &error);
    ASSERT_TRUE(size) << error;
    // No padding is allowed between members. From the base of 16, bool lands at 16, int16 at 17,
    // date at 19 and char at 27. The returned size counts the base too, since it is compared with
    // the final running offset.
    std::uint32_t expect = 16;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(layout[i].offset, expect) << members[i].type;
        EXPECT_EQ(layout[i].size, members[i].width) << members[i].type;
        expect += members[i].width;
    }
    EXPECT_EQ(*size, expect);
}

TEST(Layout, RefusesBadMembers)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> members;
    };
    const Case cases[] = {
        {{{"a", "int32"}, {"a", "int16"}}}, // declared twice
        {{{"a", "Nobody"}}},                // unknown class
        {{{"a", "Loop"}}},                  // alias cycle
        {{{"a", "int32["}}},                // not a type
        {{{"a", "float64[2048][2048]"}}},   // 32 MB body
    };
    for (const auto& c : cases) {
        std::vector<StoreLayoutMember> layout;
        for (auto [n, t] : c.members)
            layout.push_back({n, t, 0, 0});
        std::string error;
        // A refusal needs both an empty result and a message in error. The last member's type
        // names the case when a check fails.
        EXPECT_FALSE(ComputeLayout(0, layout, Lookup, &error)) << c.members.back().second;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
