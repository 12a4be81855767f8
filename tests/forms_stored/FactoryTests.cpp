// The panel factory's rules over the entry types of the demo store, its handling of store
// failures, and the counted types of whole values.
#include "StoredFormFixture.h"

#include <engine/dict/StoreDictionary.h>

#include <forms/PanelFactory.h>

#include <engine/core/StoreErrors.h>
#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>

namespace {

struct RuleCase {
    const char16_t* formType;
    const char16_t* entry;
    const char16_t* type;
    int value;
    EntryPanelKind kind;
    int rule;
};

std::ostream& operator<<(std::ostream& os, const RuleCase& c)
{
    return os << engine::ToUtf8(CString(c.formType)) << "." << engine::ToUtf8(CString(c.entry)) << " : "
              << engine::ToUtf8(CString(c.type));
}

using K = EntryPanelKind;

const RuleCase kRuleCases[] = {
    // 1: dimensions. Text and byte elements make a summary, every other element an array.
    {u"Person", u"badge", u"char[16]", 0, K::Summary, 1},
    {u"Person", u"token", u"byte[32]", 0, K::Summary, 1},
    {u"Product", u"thumbnail", u"uint8[]", 0, K::Summary, 1},
    {u"Person", u"scores", u"int32[5]", 0, K::Array, 1},
    {u"Person", u"fitness", u"float64[3][3]", 0, K::Array, 1},
    {u"Person", u"grid", u"float64[][]", 0, K::Array, 1},
    {u"Person", u"nicknames", u"text[3]", 0, K::Array, 1},
    {u"Department", u"team", u"Person*[4]", 0, K::Array, 1},
    {u"(stored value)", u"#1:0", u"int32[1000]", 1, K::Array, 1},
    // 2: a whole object or collection read without a class.
    {u"(stored value)", u"#5:0", u"list<Reading>", 3, K::Object, 2},
    {u"(stored value)", u"#2:0", u"Person", 2, K::Object, 2},
    // 3: numbers, dates and flags.
    {u"Person", u"born", u"date", 0, K::Summary, 3},
    {u"Person", u"height", u"float32", 0, K::Summary, 3},
    {u"Reading", u"flags", u"uint8", 0, K::Summary, 3},
    // 4: compound values.
    {u"Person", u"home", u"Address", 0, K::Summary, 4},
    {u"Address", u"country", u"Country", 0, K::Summary, 4},
    // 5: texts.
    {u"Person", u"first", u"text", 0, K::Text, 5},
    {u"Person", u"employer.name", u"text", 0, K::Text, 5},
    // 6: links: a single object as text, a set as a list.
    {u"Person", u"employer", u"Company*", 0, K::Text2, 6},
    {u"Person", u"mentor", u"Person*", 0, K::Text2, 6},
    {u"Company", u"employees", u"set<Person>", 0, K::Object2, 6},
    {u"Sensor", u"readings", u"list<Reading>", 0, K::Object2, 6},
    // 7: references outside links.
    {u"Person", u"favourite", u"oid", 0, K::Object, 7},
    {u"Company", u"sponsor", u"oid", 0, K::Object, 7},
    // 8: owned objects of a defined class (an alias too) and stored names.
    {u"Company", u"owner", u"Staff", 0, K::Text0, 8},
    {u"Company", u"head", u"Employee", 0, K::Text0, 8},
    // 9: nothing fits.
    {u"Person", u"x", u"no-such-type", 0, K::None, 9},
};

class FactoryRules : public StoredFormTest, public ::testing::WithParamInterface<RuleCase> {};

} // namespace

TEST_P(FactoryRules, FirstRuleThatAppliesDecides)
{
    const RuleCase& c = GetParam();
    if (CString(c.type).Find(u"[1000]") >= 0) {
        // A counted whole value: the factory registers the counted type before the rules run.
        StoreDictionary d;
        d.FillPanelByParts(c.type, u"", u"int32", 1000);
    }
    EntryPanelQuery q;
    q.strEntryName = c.entry;
    q.strEntryType = c.type;
    q.strFormType = c.formType;
    q.nValue = c.value;
    const EntryPanelChoice choice = ChooseEntryPanelKind(q);
    EXPECT_EQ(EntryPanelKindName(choice.kind), CString(EntryPanelKindName(c.kind)));
    EXPECT_EQ(choice.nRule, c.rule);
    EXPECT_EQ(choice.nStoreCode, 0);
}

INSTANTIATE_TEST_SUITE_P(DemoEntryTypes, FactoryRules, ::testing::ValuesIn(kRuleCases));

TEST_F(StoredFormTest, StoreFailuresInTheFactory)
{
    StoreRuntime::g_errorStream.Clear();
    EntryPanelQuery q;
    q.strEntryName = u"scores";
    q.strEntryType = u"int32[5]";
    q.strFormType = u"Person";

    // Code 11 still gives an array panel and leaves no line.
    auto* arrayType = new StoreException(kErrArrayType);
    EntryPanelChoice c = ResolveFactoryFailure(*arrayType, q);
    arrayType->Delete();
    EXPECT_EQ(c.kind, EntryPanelKind::Array);
    EXPECT_EQ(c.nStoreCode, kErrArrayType);
    EXPECT_TRUE(StoreRuntime::g_errorStream.Lines().empty());

    // Any other code leaves the entry out, and the error stream says which entry and why.
    auto* busy = new StoreException(kErrBusy);
    c = ResolveFactoryFailure(*busy, q);
    busy->Delete();
    EXPECT_EQ(c.kind, EntryPanelKind::None);
    EXPECT_EQ(c.nStoreCode, kErrBusy);
    const auto lines = StoreRuntime::g_errorStream.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GE(lines[0].Find(u"scores"), 0);
    CString code;
    code.Format(u"(error %d)", static_cast<int>(kErrBusy));
    EXPECT_GE(lines[0].Find(code), 0);
}

TEST(PanelFactoryTexts, CountedEntryType)
{
    EXPECT_EQ(CountedEntryType(u"int32", 1000), CString(u"int32[1000]"));
    EXPECT_EQ(CountedEntryType(u"Person*", 4), CString(u"Person*[4]"));
}
