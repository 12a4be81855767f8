// What the panel factory makes of typical members: its rules in order over the demo dictionary,
// with the kind tests of the type texts the engine reports.
#include "ValuesFixture.h"

#include <engine/demo/StoreDemoSchema.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>

namespace {

// Each test gets a new in-memory workspace holding the demo declarations plus two types of its
// own. Pal and Club add a reference inside a compound, a case that no link covers.
class TypicalMembersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
        StoreDictionary d;
        d.DeclareTypes(T(StoreDemoSchema::kDemoDeclarations));
        // This text names Person, so the demo declarations that introduce it are written first.
        d.DeclareTypes(T("compound Pal { Person* buddy; }\nclass Club home 2 { text name marked; Pal pal; }"));
        // The registry may hold types read earlier, so it is invalidated to make the next Resolve
        // see both declarations.
        StoreTypeRegistry::Of(engine::Db::Current()).Invalidate();
    }
    void TearDown() override { engine::Db::SetMemoryWorkspace(nullptr); }
};

// The factory's rules in order; the number of the first that holds. summary: rule 1 makes a
// summary panel (characters or bytes, no references). plain: rule 6 found the side "one".
int FirstRule(StoreDictionary& d, const std::string& cls, const std::string& member, const std::string& type,
              bool& summary, bool& plain)
{
    CString prefix, element;
    // Array texts leave here whatever their element type is, so the later rules see no arrays.
    // char[16] gives a summary panel, int32[5] does not, and Person*[4] has a star in its prefix,
    // which rules a summary out.
    if (d.SplitName(T(type), prefix, element)) {
        const std::string e = U8(element);
        summary = (e == "char" || e == "byte" || e == "uint8") && U8(prefix).find('*') == std::string::npos;
        return 1;
    }
    if (StoreTypeKind::IsNumericScalar(type))
        return 3;
    if (d.IsCompoundValue(T(type)))
        return 4;
    if (StoreObjectAccess::IsTextValue(T(type)))
        return 5;
    CString link;
    // Links are asked before plain references, because a type such as Company* can satisfy both:
    // Person.employer stops here with 6, while Pal.buddy and the oid favourite go on to 7. A value
    // opened by itself has no member name and skips this rule.
    if (!member.empty() && d.ResolveAddress(link, T(cls), T(member))) {
        plain = d.IsPlainText(link, T(cls), T("one"));
        return 6;
    }
    if (StoreObjectAccess::IsReference(T(type)))
        return 7;
    if (d.IsDefined(T(type)))
        return 8;
    return 0;
}

TEST_F(TypicalMembersTest, FactoryRules)
{
    struct Case {
        const char* cls;
        const char* member;
        const char* type; // the type text the engine reports
        int rule;
        bool summaryOrPlain; // rule 1: a summary panel; rule 6: the side is "one"
    };
    const Case cases[] = {
        {"Person", "scores", "int32[5]", 1, false},
        {"Sensor", "readings", "list<Reading>", 6, false},
        {"Person", "born", "date", 3, false},
        {"Employee", "salary", "float64", 3, false},
        {"Person", "first", "text", 5, false},
        {"Person", "badge", "char[16]", 1, true},
        {"Person", "token", "byte[32]", 1, true},
        {"Product", "thumbnail", "uint8[]", 1, true},
        {"Person", "fitness", "float64[3][3]", 1, false},
        {"Person", "history", "int32[]", 1, false},
        {"Person", "grid", "float64[][]", 1, false},
        {"Person", "nicknames", "text[3]", 1, false},
        {"Department", "team", "Person*[4]", 1, false},
        {"Person", "home", "Address", 4, false},
        {"Address", "country", "Country", 4, false},
        {"Person", "employer", "Company*", 6, true},
        {"Company", "employees", "set<Person>", 6, false},
        {"Person", "mentor", "Person*", 6, true},
        {"Person", "favourite", "oid", 7, false},
        {"Pal", "buddy", "Person*", 7, false},
        {"Person", "photo", "Photo", 6, true},
        {"Company", "logo", "Logo", 6, true},
    };
    StoreDictionary d;
    StoreTypeRegistry& reg = StoreTypeRegistry::Of(engine::Db::Current());
    for (const auto& c : cases) {
        const StoreTypeInfo* cls = reg.Resolve(c.cls);
        ASSERT_TRUE(cls) << c.cls;
        const StoreMemberInfo* m = cls->FindMember(c.member);
        ASSERT_TRUE(m) << c.cls << "." << c.member;
        // The reported text is compared first and then passed on itself, so the rules are tried on
        // what the engine says and not on the table's spelling.
        EXPECT_EQ(m->typeText, c.type) << c.cls << "." << c.member;
        // FirstRule writes summary only under rule 1 and plain only under rule 6, so each flag is
        // looked at only for its own rule.
        bool summary = false, plain = false;
        EXPECT_EQ(FirstRule(d, c.cls, c.member, m->typeText, summary, plain), c.rule) << c.cls << "." << c.member;
        if (c.rule == 1) {
            EXPECT_EQ(summary, c.summaryOrPlain) << c.member;
        }
        if (c.rule == 6) {
            EXPECT_EQ(plain, c.summaryOrPlain) << c.member;
        }
    }
    // whole values opened by themselves, and an alias owned by a class
    bool summary = false, plain = false;
    EXPECT_EQ(FirstRule(d, "", "", "int32[1000]", summary, plain), 1);
    EXPECT_EQ(FirstRule(d, "", "", "text", summary, plain), 5);
    EXPECT_EQ(FirstRule(d, "", "", "byte[40]", summary, plain), 1);
    // This reads the flag left by the byte[40] call just above; int32[1000] had set it to false.
    EXPECT_TRUE(summary);
    EXPECT_EQ(FirstRule(d, "", "", "Staff", summary, plain), 8);
    // Photo answers 8 here but 6 as Person.photo, since without a member name the link rule is not
    // tried.
    EXPECT_EQ(FirstRule(d, "", "", "Photo", summary, plain), 8);
    EXPECT_TRUE(StoreObjectAccess::IsObjectId(3)) << "a whole collection opened by itself";
    StoreObjectAccess access;
    EXPECT_TRUE(access.HasFormat(T("picture-a"), T("Photo"), 0, 1));
}

} // namespace
