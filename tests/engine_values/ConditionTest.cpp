// The condition language: parsing, malformed texts, evaluation against member values.
#include <engine/values/StoreCondition.h>

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Condition, ParsesAndPrintsNormalised)
{
    struct Case {
        const char* text;
        const char* printed;
    };
    // Printing puts blanks around operators, writes keywords in lower case and keeps the
    // parentheses that carry meaning: without them "(a = 1 or b = 2) and c = 3" would read as a or
    // (b and c), since and binds tighter than or.
    const Case cases[] = {
        {"salary > 1000", "salary > 1000"},
        {"home.city = 'Berlin'", "home.city = 'Berlin'"},
        {"a=1 AND b<>2 or not c<=3", "a = 1 and b <> 2 or not c <= 3"},
        {"(a = 1 or b = 2) and c = 3", "(a = 1 or b = 2) and c = 3"},
        {"not (a = 1 and b = 2)", "not (a = 1 and b = 2)"},
        {"name like 'Al*'", "name like 'Al*'"},
        {"n in (1, 2, 3)", "n in (1, 2, 3)"},
        {"salary > :minSalary", "salary > :minSalary"},
        {"exists(employer)", "exists(employer)"},
        {"next = #2:0000a3f0", "next = #2:0000a3f0"},
        {"last = 'O''Brien'", "last = 'O''Brien'"},
        {"x >= -1.5e3", "x >= -1.5e3"},
    };
    for (const auto& c : cases) {
        StoreCondition cond = StoreCondition::Parse(c.text);
        EXPECT_EQ(cond.ToString(), c.printed) << c.text;
        EXPECT_EQ(StoreCondition::Parse(cond.ToString()).ToString(), c.printed) << "printing is stable";
    }
    // a.b and :x occur twice but are listed once, in the order they first appear: paths a.b and c,
    // names x and y.
    StoreCondition c = StoreCondition::Parse("a.b = :x and c > :y or a.b = :x");
    ASSERT_EQ(c.Paths().size(), 2u);
    EXPECT_EQ(c.Paths()[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(StoreCondition::Parse("   ").IsEmpty());
}

TEST(Condition, MalformedTextsGiveTheColumn)
{
    struct Case {
        const char* text;
        int column;
        const char* says;
    };
    // Columns count from 1. An unexpected sign is reported where it stands: the second '=' of "a
    // == 1" is at 4. A missing rest is reported one past the text, so the 6 characters of "(a = 1"
    // give 7. A bad token is reported at its start, as in "a = 12abc" at 5.
    const Case cases[] = {
        {"salary > 1000)", 14, "unexpected ')'"},
        {"(a = 1", 7, "end of text"},
        {"a = ", 5, "end of text"},
        {"a == 1", 4, "unexpected '='"},
        {"= 1", 1, "unexpected '='"},
        {"a = 'open", 5, "unterminated"},
        {"a = #2:", 5, "bad key"},
        {"a = 12abc", 5, "bad number"},
        {"a = 1 and", 10, "end of text"},
        {"a ! 1", 3, "unexpected '!'"},
        {"a. = 1", 4, "unexpected '='"},
        {"exists a", 8, "unexpected 'a'"},
        {"and = 1", 1, "unexpected 'and'"},
        {"a = :", 6, "end of text"},
    };
    for (const auto& c : cases) {
        try {
            StoreCondition::Parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const StoreConditionError& e) {
            EXPECT_EQ(e.Column(), c.column) << c.text << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << ": " << e.what();
        }
    }
}

TEST(Condition, DeepNestingAndLongTextsAreRefused)
{
    // The parentheses balance and the text is otherwise well formed, so the depth is what gets it
    // refused.
    std::string deep(5000, '(');
    deep += "a = 1";
    deep += std::string(5000, ')');
    EXPECT_THROW(StoreCondition::Parse(deep), StoreConditionError);
    std::string nots;
    for (int i = 0; i < 5000; ++i)
        nots += "not ";
    EXPECT_THROW(StoreCondition::Parse(nots + "a = 1"), StoreConditionError);
    // The quotes and "a = " add 6 bytes, so the text is over the limit by that much although it is
    // well formed.
    std::string longText = "a = '" + std::string(StoreCondition::kMaxTextBytes, 'x') + "'";
    EXPECT_THROW(StoreCondition::Parse(longText), StoreConditionError);
}

// One element: values by path (several values for a path through a collection).
using Element = std::map<std::string, std::vector<StoreCondValue>>;

// Takes a text through Parse, then Bind for the :names, then Evaluate for the member values, and
// returns what Evaluate says.
bool Eval(const char* text, const Element& e, const std::map<std::string, StoreCondValue>& named = {})
{
    StoreCondition c = StoreCondition::Parse(text);
    c.Bind([&](const std::string& n) -> std::optional<StoreCondValue> {
        auto it = named.find(n);
        if (it == named.end())
            return std::nullopt;
        return it->second;
    });
    int asked = 0;
    // The condition asks for a path by its index in Paths(); the parts are joined with dots to
    // find it in the element, {"home", "country"} as "home.country". A path the element lacks
    // leaves out as it came.
    bool r = c.Evaluate([&](std::size_t i, std::vector<StoreCondValue>& out) {
        ++asked;
        std::string path;
        for (const auto& p : c.Paths()[i])
            path += (path.empty() ? "" : ".") + p;
        auto it = e.find(path);
        if (it != e.end())
            out = it->second;
    });
    // A limit and not an equality: this leaves room for a condition such as "a or b" to be settled
    // before its second path is asked for.
    EXPECT_LE(asked, static_cast<int>(c.Paths().size())) << "each path is decoded at most once";
    return r;
}

TEST(Condition, EvaluatesAgainstMemberValues)
{
    // One value with both a text and a number, so that "home.country = 'DE'" and "home.country =
    // 1" both hold.
    StoreCondValue country = StoreCondValue::Text("DE");
    country.hasNumber = true;
    country.number = 1;
    // Three kinds of nothing are covered: mentor is one null value, kids has no values, and a path
    // such as nosuch is not listed. The key 0x200000040 is written #2:00000040 in a condition,
    // with the part above the low 32 bits first.
    const Element person = {
        {"name", {StoreCondValue::Text("Alice")}},
        {"salary", {StoreCondValue::Number(52000)}},
        {"born", {StoreCondValue::Date(631152000)}}, // 1990-01-01
        {"home.country", {country}},
        {"employer", {StoreCondValue::Key(0x200000040ull)}},
        {"mentor", {StoreCondValue::Null()}},
        {"friends.name", {StoreCondValue::Text("Bob"), StoreCondValue::Text("Carol")}},
        {"kids", {}},
    };
    struct Case {
        const char* text;
        bool result;
    };
    // A path with several values holds if one of them does, so friends.name <> 'Bob' is true
    // because of Carol. like ignores case and must cover the whole text ('Al' does not match
    // Alice), while = respects case. Comparing with null, with no value or with an unfitting type
    // is false, not an error.
    const Case cases[] = {
        {"salary > 50000", true},
        {"salary > 50000 and name = 'Bob'", false},
        {"salary < 100 or name = 'Alice'", true},
        {"not salary < 100", true},
        {"name like 'al*'", true},
        {"name like '?lice'", true},
        {"name like 'A*e*'", true},
        {"name like 'Al'", false},
        {"name = 'alice'", false},
        {"name in ('Bob', 'Alice')", true},
        {"salary in (1, 2)", false},
        {"born >= '1989-12-31'", true},
        {"born < '1990-01-01 00:00:01'", true},
        {"born = 631152000", true},
        {"home.country = 1", true},
        {"home.country = 'DE'", true},
        {"home.country = 2", false},
        {"employer = #2:00000040", true},
        {"exists(employer)", true},
        {"exists(mentor)", false},
        {"mentor = #2:00000040", false},
        {"not exists(mentor)", true},
        {"friends.name = 'Carol'", true},
        {"friends.name <> 'Bob'", true},
        {"friends.name = 'Dave'", false},
        {"exists(kids)", false},
        {"kids = 1", false},
        {"nosuch = 1", false},
        {"salary = 'many'", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.text, person), c.result) << c.text;
}

TEST(Condition, NamedValuesAreBoundByName)
{
    const Element e = {{"salary", {StoreCondValue::Number(52000)}}, {"dept", {StoreCondValue::Text("Sales")}}};
    EXPECT_TRUE(Eval("salary > :min and dept like :d", e,
                     {{"min", StoreCondValue::Number(50000)}, {"d", StoreCondValue::Text("sa*")}}));
    EXPECT_FALSE(Eval("salary > :min", e, {{"min", StoreCondValue::Number(60000)}}));
    EXPECT_TRUE(Eval("dept in :list", e,
                     {{"list", StoreCondValue::List({StoreCondValue::Text("HR"), StoreCondValue::Text("Sales")})}}));
    try {
        Eval("salary > :missing", e);
        ADD_FAILURE() << "an unbound name evaluated";
    } catch (const StoreConditionError& err) {
        // IsUnboundName tells this failure from a malformed text, which raises the same exception
        // type.
        EXPECT_TRUE(err.IsUnboundName());
        EXPECT_NE(std::string(err.what()).find("missing"), std::string::npos);
    }
}

TEST(Condition, LikePatterns)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // A * covers any run of characters, the empty one included, and ? exactly one. Characters
    // count, not bytes: \xC3\xA9 is two bytes of UTF-8 yet one ? matches it, and it equals its
    // upper-case form \xC3\x89.
    const Case cases[] = {
        {"", "", true},
        {"", "*", true},
        {"a", "", false},
        {"abc", "a?c", true},
        {"abc", "a*", true},
        {"abc", "*c", true},
        {"abc", "*b*", true},
        {"abc", "a*d", false},
        {"aaab", "*a*b", true},
        {"ABC", "abc", true},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\x89", true},
        {"\xC3\xA9", "?", true},
        {"ab", "???", false},
        {"a*b", "a*b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreConditionText::Like(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

} // namespace
