// Declaration texts: layouts, links, text forms, refusals that write nothing; the schema queries
// that read what they wrote.
#include "DictFixture.h"

#include <engine/demo/StoreDemoSchema.h>
#include <engine/heap/Invariants.h>
#include <engine/dict/StoreDeclaration.h>

#include <algorithm>

namespace {

using DeclarationTest = DictTest;

// Offsets run on from the bases' members with no gaps. Person takes name 0-7, age 8-11, p 12-15,
// employer 16-23, mentor 24-31, friends 32-39 and v 40-51, so Employee's own salary starts at 52,
// although that is no multiple of 8.
TEST_F(DeclarationTest, MembersAreLaidOutBaseFirstWithCompoundsInline)
{
    struct Case {
        const char* cls;
        const char* member;
        long long off, size;
    } const cases[] = {
        {"Person", "name", 0, 8},      {"Person", "age", 8, 4},      {"Person", "p", 12, 4},
        {"Person", "employer", 16, 8}, {"Person", "friends", 32, 8}, {"Person", "v", 40, 12},
        {"Employee", "salary", 52, 8}, {"Pair", "b", 2, 2},
    };
    for (const Case& c : cases) {
        // The join on type_id finds a member under the class that declares it, so salary is asked
        // of Employee and age of Person; an inherited member has no row of its own under the
        // derived class.
        engine::Statement s = Db().Query(
            "SELECT m.off, m.size FROM member m JOIN type t ON t.id = m.type_id WHERE t.name = ? AND m.name = ?", c.cls,
            c.member);
        ASSERT_TRUE(s.Step()) << c.cls << "." << c.member;
        EXPECT_EQ(s.Int64(0), c.off) << c.cls << "." << c.member;
        EXPECT_EQ(s.Int64(1), c.size) << c.cls << "." << c.member;
    }
    // 52 bytes inherited from Person plus 8 for salary.
    EXPECT_EQ(Db().QueryInt("SELECT size FROM type WHERE name = 'Employee'"), 60);
    // The set type has a size of its own, 16, while a member such as friends takes just 8 bytes in
    // its class.
    EXPECT_EQ(Db().QueryInt("SELECT size FROM type WHERE name = 'set<Person>' AND kind = 5"), 16);
}

// One dictionary object carries both walks. Each call hands out the next link through its
// arguments, and FALSE marks the end.
TEST_F(DeclarationTest, LinksComeFromMembersAndLinkLines)
{
    StoreDictionary d;
    CString link, c1, m1, c2, m2;
    ASSERT_TRUE(d.FindLinkBothWays(link, c1, m1, c2, m2));
    EXPECT_EQ(U8(link) + " " + U8(c1) + "." + U8(m1) + " " + U8(c2) + "." + U8(m2),
              "employment Person.employer Company.staff");
    // The strings still hold the last link, so this call continues the walk and finds no second
    // two-way link.
    EXPECT_FALSE(d.FindLinkBothWays(link, c1, m1, c2, m2));

    std::vector<std::string> relations;
    CString name, from, to;
    while (d.FindRelationship(name, from, to))
        relations.push_back(U8(name) + ":" + U8(from) + ">" + U8(to));
    // The order is part of the answer: mentor is declared before friends in Person.
    EXPECT_EQ(relations, (std::vector<std::string>{"mentor:Person>Person", "friends:Person>Person"}));

    // An empty side asks which side the class is on and is filled in; a side that already holds a
    // word is tested against the class instead.
    CString side;
    EXPECT_TRUE(d.IsPlainText(T("employment"), T("Employee"), side)) << "inherited side";
    EXPECT_EQ(U8(side), "one");
    // Without this the next call would test Company for "one" and answer FALSE, as the literal
    // "one" does below.
    side.Empty();
    EXPECT_TRUE(d.IsPlainText(T("employment"), T("Company"), side));
    EXPECT_EQ(U8(side), "set");
    EXPECT_FALSE(d.IsPlainText(T("employment"), T("Company"), T("one")));
    EXPECT_TRUE(d.FindPanelByParts(T("employment"), T("Person"), T("Company"))) << "secondary, set at Company";
    // A one-way link has no secondary side to find.
    EXPECT_FALSE(d.FindPanelByParts(T("mentor"), T("Person"), T("Person")));
}

TEST_F(DeclarationTest, KindTestsAskTheDictionary)
{
    StoreDictionary d;
    EXPECT_TRUE(d.IsCompoundValue(T("Pair")));
    EXPECT_FALSE(d.IsCompoundValue(T("Person")));
    // The text as a whole is judged: a pointer is no compound, while an array of compounds raises
    // kErrArrayType rather than answering FALSE.
    EXPECT_FALSE(d.IsCompoundValue(T("Pair*")));
    EXPECT_EQ(CodeOf([&] { d.IsCompoundValue(T("Pair[2]")); }), kErrArrayType);

    CString r;
    // A member inherited from Person resolves through Employee to the name of its link. A plain
    // value gives FALSE, and an array member raises an error even though its elements are plain
    // int32.
    EXPECT_TRUE(d.ResolveAddress(r, T("Employee"), T("employer")));
    EXPECT_EQ(U8(r), "employment");
    EXPECT_FALSE(d.ResolveAddress(r, T("Person"), T("age")));
    EXPECT_EQ(CodeOf([&] { d.ResolveAddress(r, T("Person"), T("v")); }), kErrArrayType);

    // Widths are those of a member of the type, not of the object behind it: Person gives 8
    // although its layout takes 52 bytes. Fixed arrays multiply, so Pair[3] is 3 * 4 = 12 and
    // Person*[4] is 4 * 8 = 32, while an open array takes 8. An unknown name or an unclosed
    // bracket gives FALSE.
    struct Width {
        const char* type;
        int width; // 0: FALSE
    } const widths[] = {{"int16", 2},       {"Pair", 4},    {"Pair[3]", 12}, {"Person", 8}, {"Person*[4]", 32},
                        {"set<Person>", 8}, {"int32[]", 8}, {"Nobody", 0},   {"int32[", 0}};
    for (const Width& w : widths) {
        // Set afresh for each type, so that a width left from the case before cannot pass for an
        // answer.
        int width = kNotSet;
        EXPECT_EQ(d.GetTypeWidth(T(w.type), width), w.width != 0) << w.type;
        if (w.width) {
            EXPECT_EQ(width, w.width) << w.type;
        }
    }
    // Dimensions multiply, 3 * 4 = 12, and a type without brackets counts as 1. An open array has
    // no count, and an unknown element type gives FALSE even though its dimension is readable.
    struct Count {
        const char* type;
        int n; // 0: FALSE
    } const counts[] = {{"int32", 1}, {"int32[3][4]", 12}, {"int32[]", 0}, {"Nobody[2]", 0}, {"Pair[2]", 2}};
    for (const Count& c : counts) {
        int n = kNotSet;
        EXPECT_EQ(d.FindListByPair(T(c.type), n), c.n != 0) << c.type;
        if (c.n) {
            EXPECT_EQ(n, c.n) << c.type;
        }
    }

    // Each type text is taken apart into the bare type and what surrounds it: Company* becomes "*"
    // and Company, int32[3] becomes "[3]" and int32. A set stays whole. Base members come before
    // salary.
    std::vector<std::string> parts;
    CString member, qualifier, type;
    while (d.FindDefinitionByParts(T("Employee"), member, qualifier, type))
        parts.push_back(U8(member) + "|" + U8(qualifier) + "|" + U8(type));
    EXPECT_EQ(parts,
              (std::vector<std::string>{"name||text", "age||int32", "p||Pair", "employer|*|Company", "mentor|*|Person",
                                        "friends||set<Person>", "v|[3]|int32", "salary||float64"}));

    EXPECT_EQ(d.GetEntryValueA(T("Employee"), T("salary")), 1);
    EXPECT_EQ(d.GetEntryValueB(T("Employee"), T("salary")), 1);
    EXPECT_TRUE(d.TestEntryFlagB(T("Employee"), T("name"))) << "marked, inherited";
    EXPECT_FALSE(d.TestEntryFlagA(T("Employee"), T("nobody")));
    CString text;
    // An alias reads as the class it names.
    EXPECT_TRUE(d.ReadDefinitionText(T("Staff"), text));
    EXPECT_EQ(U8(text), "Employee");
    // text still holds "Employee" here and is written over, so unlike the side word of IsPlainText
    // it is not taken as a test.
    EXPECT_TRUE(d.ReadDefinitionText(T("Person*[4]"), text));
    EXPECT_EQ(U8(text), "Person");
    EXPECT_FALSE(d.ReadDefinitionText(T("Nobody"), text));
}

// A refusal has to name the fault and leave every table as it was, also when earlier declarations
// of the same text were good.
TEST_F(DeclarationTest, BadDeclarationsAreRefusedAndWriteNothing)
{
    // Columns count characters from 1, not bytes. In the first case the closing brace stands at
    // column 19, where a semicolon was expected. In the case with a three-byte character the
    // character is reported at column 17 and quoted whole.
    struct Case {
        const char* text;
        const char* words; // part of the message
    } const cases[] = {
        {"class A { int32 x }", "line 1, column 19"},
        {"class A { Nobody* x; }", "'Nobody' is not defined"},
        {"class A : Nobody { }", "base class"},
        {"class A { int32 x; int32 x; }", "declared twice"},
        {"class A : Person { int32 age; }", "already inherited"},
        {"class A { Pair* p; }", "compound"},
        {"class A { set<Pair> s; }", "compound"},
        {"alias A = Nobody", "must name a class"},
        {"compound Loop { Loop inner; }", "contains itself"},
        {"class A { int32 x; }\nclass B { text t; }\nclass A { int16 y; }", "declared twice"},
        {"class Good { int32 x; }\nclass Bad { Nobody n; }", "line 2"},
        {"link wrong Person.mentor <-> Company.staff;", "do not refer"},
        {"link nothing Person.age;", "does not refer"},
        {"class alice { int32 x; }", "named entry"},
        {"class int32 { }", "reserved"},
        {"class Caf\xC3\xA9 { int32 x; }", "found '\xC3\xA9'"}, // a character quoted whole
        {"class A { int32 \xE2\x82\xAC; }", "found '\xE2\x82\xAC' (line 1, column 17)"},
        {"class \xF0\x9F\x98\x80 { }", "found '\xF0\x9F\x98\x80'"}, // four bytes
        {"class A { int32 x; }\n\xC3\xA9", "line 2, column 1"},
        {"class \x01 { }", "found '\\x01'"}, // a control character escaped
    };
    // The entry makes "class alice" clash with a name already in use. It is added before the dump,
    // so that it belongs to the state each refusal must preserve.
    AddEntry("alice", 0x100000040LL, "Person");
    const std::string before = Dump();
    StoreDictionary d;
    for (const Case& c : cases) {
        // Both start empty in each round: a declaration that is wrongly accepted leaves code at 0
        // and fails the comparison below.
        std::string message;
        int code = 0;
        try {
            d.DeclareTypes(T(c.text));
        } catch (StoreException* e) {
            // The exception is caught by pointer and ends with Delete, so the code and the message
            // are copied out first.
            code = e->GetCode();
            message = U8(e->GetMessage());
            e->Delete();
        }
        EXPECT_EQ(code, kErrConstraint) << c.text;
        EXPECT_NE(message.find(c.words), std::string::npos) << c.text << " -> " << message;
        // For the text with Good and Bad this shows that Good was not kept either, although its
        // own line has no error.
        EXPECT_EQ(Dump(), before) << c.text;
    }
}

// Each case damages rows by plain SQL, which goes past the checks of DeclareTypes, and expects the
// check to name that damage. The first moves Person.age from offset 8 to 9.
TEST_F(DeclarationTest, TheDictionaryCheckFindsBrokenRows)
{
    EXPECT_TRUE(engine::CheckInvariants(Db()));
    struct Case {
        const char* sql;
        const char* problem;
    } const cases[] = {
        {"UPDATE member SET off = off + 1 WHERE name = 'age'", "not where the layout puts it"},
        {"DELETE FROM link WHERE name = 'mentor'", "takes part in no link"},
        {"UPDATE type SET size = 99 WHERE name = 'Company'", "differs from its members"},
        {"UPDATE type SET alias_of = 'Nobody' WHERE name = 'Staff'", "names no type"},
    };
    for (const Case& c : cases) {
        // The savepoint keeps one case's damage out of the next, so each problem is looked for in
        // an otherwise intact dictionary.
        Db().Run("SAVEPOINT broken");
        Db().Run(c.sql);
        std::vector<std::string> problems;
        EXPECT_FALSE(engine::CheckInvariants(Db(), &problems)) << c.sql;
        // One broken row may be reported in several ways, so it is enough that one of the problems
        // contains the expected words.
        bool found = false;
        for (const std::string& p : problems)
            found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.sql;
        // ROLLBACK TO undoes the change but leaves the savepoint open; RELEASE then closes it, so
        // that savepoints do not pile up over the loop.
        Db().Run("ROLLBACK TO broken");
        Db().Run("RELEASE broken");
    }
    EXPECT_TRUE(engine::CheckInvariants(Db()));
}

TEST_F(DeclarationTest, ClassesWithStoredObjectsKeepTheirLayout)
{
    const long long person = *Db().QueryInt("SELECT id FROM type WHERE name = 'Person'");
    // No object is created: the lock on the layout rests on this usage row, which counts three
    // single objects of Person.
    Db().Run("INSERT INTO type_usage (seg, type_id, singles, arrays, slots, unnamed_bytes) VALUES (1, ?, 3, 0, 3, 0)",
             person);
    StoreDictionary d;
    EXPECT_TRUE(d.TestBrowseByNameA(T("Person")));
    CString text;
    ASSERT_TRUE(d.FirstMember(T("Person"), text));
    const std::string decl = U8(text);
    // labels and properties may change
    std::string relabelled = decl;
    // The 10 is the length of "int32 age;". The edit relies on the generated text spelling the
    // member just so; if find came back empty-handed, replace would throw.
    relabelled.replace(relabelled.find("int32 age;"), 10, "int32 age label 'Age';");
    d.DeclareTypes(T(relabelled.c_str()));
    // The walk looks for age among the members and returns its label; if there is no such member
    // the empty string fails the comparison.
    EXPECT_EQ(U8([&] {
                  CString m, t, l;
                  while (d.NextMemberOfClass(T("Person"), m, t, l))
                      if (U8(m) == "age")
                          return l;
                  return CString();
              }()),
              "Age");
    // the layout may not, nor may a compound it holds inline
    const std::string before = Dump();
    // An int64 age would take 8 bytes instead of 4 and push p from offset 12 to 16, under objects
    // already stored.
    std::string retyped = decl;
    retyped.replace(retyped.find("int32 age;"), 10, "int64 age;");
    std::string message;
    try {
        d.DeclareTypes(T(retyped.c_str()));
    } catch (StoreException* e) {
        message = U8(e->GetMessage());
        e->Delete();
    }
    EXPECT_EQ(message, "Class 'Person' has stored objects; its layout cannot change.");
    // Person holds Pair inline, so a wider Pair, 6 bytes instead of 4, would shift every member
    // after p. The usage of Person therefore locks Pair as well.
    EXPECT_EQ(CodeOf([&] { d.DeclareTypes(T("compound Pair { int32 a; int16 b; }")); }), kErrConstraint);
    // Neither refusal left a trace; the label 'Age' stays too, although the refused text was built
    // from the declaration without it.
    EXPECT_EQ(Dump(), before);
}

// A class's members, inherited ones first, for short chains of bases and for chains too long
// to be read in one statement.
TEST_F(DeclarationTest, MembersComeAlongFromEveryBaseOfShortAndLongChains)
{
    StoreDictionary d;
    std::string decl;
    // Chain0 has no base and each later class adds one member to the class before it, so ChainN
    // lists N + 1 members.
    for (int i = 0; i < 80; ++i) {
        decl += "class Chain" + std::to_string(i);
        if (i > 0)
            decl += " : Chain" + std::to_string(i - 1);
        decl += " home 1 { int32 m" + std::to_string(i) + "; }\n";
    }
    d.DeclareTypes(T(decl.c_str()));
    // Chain63 and Chain64 have 64 and 65 classes in their chains, the two sides of a boundary; 0
    // and 79 are the ends.
    for (int last : {0, 5, 63, 64, 79}) {
        std::vector<std::string> members;
        CString m, t, l;
        const std::string cls = "Chain" + std::to_string(last);
        while (d.NextMemberOfClass(T(cls.c_str()), m, t, l))
            members.push_back(U8(m));
        // Stops the test on a wrong count, since the loop below indexes up to last.
        ASSERT_EQ(members.size(), static_cast<std::size_t>(last + 1)) << cls;
        for (int i = 0; i <= last; ++i)
            EXPECT_EQ(members[static_cast<std::size_t>(i)], "m" + std::to_string(i)) << cls;
    }
}

// FirstMember writes a declaration out of the stored rows, and declaring that text again must
// change nothing. The names cover a compound, plain and derived classes, a secondary member and an
// alias.
TEST_F(DeclarationTest, GeneratedDeclarationsReadBackToTheSameDictionary)
{
    const std::string before = Dump();
    StoreDictionary d;
    for (const char* name : {"Pair", "Person", "Employee", "Company", "Staff"}) {
        CString text;
        ASSERT_TRUE(d.FirstMember(T(name), text)) << name;
        d.DeclareTypes(text);
        EXPECT_EQ(Dump(), before) << U8(text);
    }
    CString text;
    EXPECT_FALSE(d.FirstMember(T("Nobody"), text));
}

TEST_F(DeclarationTest, TextFormClassesKeepTheirText)
{
    StoreDictionary d;
    // The trailing comment shows that the text is kept to the letter, not generated again from the
    // members.
    const char* note = "class Note home 7 { text subject marked; date created; }  -- notes";
    d.StoreDeclarationText(T("Note"), T(note));
    EXPECT_TRUE(d.TestDiagramByNameA(T("Note")));
    EXPECT_FALSE(d.TestDiagramByNameA(T("Person")));
    CString text;
    ASSERT_TRUE(d.NextMember(T("Note"), text));
    EXPECT_EQ(U8(text), note);
    EXPECT_FALSE(d.NextMember(T("Note"), text)) << "a continuation answers FALSE";
    // A fresh string is needed: with text still filled, FALSE would only mean the end of a
    // continuation, not that Person has no text form.
    CString none;
    EXPECT_FALSE(d.NextMember(T("Person"), none));
    CString kind;
    d.GetMemberType(T("Note"), kind);
    EXPECT_EQ(U8(kind), "class");
    // the text must declare that class alone
    EXPECT_EQ(CodeOf([&] { d.StoreDeclarationText(T("Note"), T("class Other { int32 x; }")); }), kErrConstraint);
}

// The parser works on text alone, without a dictionary: Q is declared nowhere and is accepted both
// as a base and in the link. Names are resolved later, when the declarations are applied.
TEST(DeclarationParser, ReadsTheWholeGrammar)
{
    const auto decls = StoreParseDeclarations("compound C { char code[3] marked; } values 1 DE, 2 'U S'\n"
                                              "class P : Q (picture-a) home 4 { Q* q[2]; float64 m[3][3]; bmp data[]; "
                                              "text s hidden secondary index 2 required"
                                              " label 'It''s'; }\n"
                                              "alias A = P;\nlink l P.q <-> Q.p secondary;");
    // The checks below index up to decls[3], so a wrong count has to stop the test here.
    ASSERT_EQ(decls.size(), 4u);
    // Quotes let a value contain a space, as in 'U S'; a plain word needs none.
    EXPECT_EQ(decls[0].values, (std::vector<std::pair<int, std::string>>{{1, "DE"}, {2, "U S"}}));
    const StoreDecl& p = decls[1];
    EXPECT_EQ(p.base + " " + p.format + " " + std::to_string(p.home), "Q picture-a 4");
    std::vector<std::string> types;
    for (const StoreDeclMember& m : p.members)
        types.push_back(m.typeText);
    // Dimensions written after the member's name move to the end of its type text: "Q* q[2]" is
    // kept as "Q*[2]".
    EXPECT_EQ(types, (std::vector<std::string>{"Q*[2]", "float64[3][3]", "bmp[]", "text"}));
    const StoreDeclMember& s = p.members[3];
    EXPECT_TRUE(s.hidden && s.secondary && s.required);
    EXPECT_EQ(s.indexNo, 2);
    // A doubled quote inside a quoted label stands for one quote.
    EXPECT_EQ(s.label, "It's");
    EXPECT_EQ(decls[2].aliasOf, "P");
    EXPECT_EQ(decls[3].class2 + "." + decls[3].member2, "Q.p");
    EXPECT_TRUE(decls[3].secondary);
    // Each declaration keeps its own piece of the source, starting at its keyword and not at the
    // start of the whole input.
    EXPECT_EQ(decls[1].text.substr(0, 9), "class P :");
}

} // namespace

namespace {

// Members that refer to objects of a class but take part in no link row.
std::vector<std::string> MembersWithoutLink()
{
    std::vector<std::string> out;
    engine::Statement s = engine::Db::Current().Prepare("SELECT t.name, m.name FROM member m JOIN type t ON t.id = "
                                                        "m.type_id WHERE t.kind IN (3, 6) ORDER BY t.id, m.ord");
    StoreDictionary d;
    while (s.Step()) {
        const CString cls = T(s.Text(0).c_str()), member = T(s.Text(1).c_str());
        int k = kNotSet;
        d.FillDiagramByPartsC(cls, member, k);
        CString type;
        // The dotted path asks for the type text of one member of one class.
        d.SetScope(T((s.Text(0) + "." + s.Text(1)).c_str()), type);
        CString r;
        // The order of the tests matters: ResolveAddress raises kErrArrayType for an array member,
        // so k is tested first to keep such members away from it. Members of type oid are exempt,
        // as they name no class to link to.
        if ((k == 4 || k == 5) && U8(type) != "oid" && !d.ResolveAddress(r, cls, member))
            out.push_back(s.Text(0) + "." + s.Text(1));
    }
    return out;
}

// These tests declare a whole schema themselves, so each one gets a new in-memory store in place
// of the classes DictTest provides.
class DemoDeclarations : public ::testing::Test {
protected:
    void SetUp() override { engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory()); }
    void TearDown() override { engine::Db::SetMemoryWorkspace(nullptr); }
    // Runs one walk to its end and sorts the names, so the comparisons do not depend on the order
    // of the declarations. In the one-way walk c1 and c2 receive the from and to classes.
    static std::vector<std::string> Links(StoreDictionary& d, bool twoWay)
    {
        std::vector<std::string> out;
        CString name, c1, m1, c2, m2;
        if (twoWay)
            while (d.FindLinkBothWays(name, c1, m1, c2, m2))
                out.push_back(U8(name));
        else
            while (d.FindRelationship(name, c1, c2))
                out.push_back(U8(name));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DemoDeclarations, TheDemoDictionaryApplies)
{
    StoreDictionary d;
    d.DeclareTypes(T(StoreDemoSchema::kDemoDeclarations));
    // Note is stored in its text form, which is what TestDiagramByNameA asks about further down.
    d.StoreDeclarationText(T("Note"), T(StoreDemoSchema::kNoteDeclaration));
    EXPECT_EQ(engine::Db::Current().QueryInt("SELECT size FROM type WHERE name = 'Reading'"), 24);
    EXPECT_EQ(Links(d, true), (std::vector<std::string>{"employment", "membership", "structure"}));
    EXPECT_EQ(Links(d, false), (std::vector<std::string>{"alarm", "chime", "friends", "jingle", "logo", "mentor",
                                                         "photo", "readings", "supplier", "voice"}));
    EXPECT_TRUE(MembersWithoutLink().empty());
    std::vector<std::string> problems;
    EXPECT_TRUE(engine::CheckInvariants(engine::Db::Current(), &problems)) << (problems.empty() ? "" : problems[0]);
    EXPECT_TRUE(d.TestDiagramByNameA(T("Note")));
    // A pointer type is looked through, so Photo* answers as Photo does. A class without a format
    // is expected to give FALSE, and its strings are then not compared.
    struct Special {
        const char* type;
        const char* format; // "" for none
        const char* codec;
    } const specials[] = {{"Photo", "picture-a", "A"},
                          {"Logo", "picture-b", "B"},
                          {"Recording", "media-b", "B"},
                          {"Person", "", ""},
                          {"Photo*", "picture-a", "A"}};
    for (const Special& sp : specials) {
        CString format, codec;
        int flag = kNotSet;
        EXPECT_EQ(d.FindDefinitionByPartsB(T(sp.type), format, codec, flag) != FALSE, *sp.format != 0) << sp.type;
        if (*sp.format) {
            EXPECT_EQ(U8(format) + " " + U8(codec), std::string(sp.format) + " " + sp.codec) << sp.type;
        }
    }
}

// Each row follows one member through the questions in turn: its type text, whether that is a
// compound, its link, and the side of the link its class is on.
TEST_F(DemoDeclarations, TypicalMembersAnswerThePanelRules)
{
    StoreDictionary d;
    d.DeclareTypes(T(StoreDemoSchema::kDemoDeclarations));
    struct Case {
        const char* cls;
        const char* member;
        bool compound;    // rule 4: IsCompoundValue of the member's type
        const char* link; // rule 6: ResolveAddress ("" for none, "!" for the array-type failure)
        const char* side; // IsPlainText with the side word open
    } const cases[] = {
        {"Person", "home", true, "", ""},
        {"Person", "employer", false, "employment", "one"},
        {"Employee", "employer", false, "employment", "one"},
        {"Company", "employees", false, "employment", "set"},
        {"Person", "mentor", false, "mentor", "one"},
        {"Sensor", "readings", false, "readings", "set"},
        {"Person", "photo", false, "photo", "one"},
        {"Department", "members", false, "membership", "set"},
        {"Person", "favourite", false, "", ""},
        {"Person", "first", false, "", ""},
        {"Person", "scores", false, "!", ""},
        {"Department", "team", false, "!", ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.cls) + "." + c.member;
        CString type;
        d.SetScope(T(what.c_str()), type);
        CString prefix, element;
        // Types that SplitName takes apart skip the compound question, because IsCompoundValue
        // raises an error on an array.
        if (!d.SplitName(type, prefix, element)) {
            EXPECT_EQ(d.IsCompoundValue(type) != FALSE, c.compound) << what;
        }
        CString link;
        // If ResolveAddress throws, linked stays FALSE and code tells why, which keeps an array
        // member apart from one that simply has no link.
        int code = 0;
        BOOL linked = FALSE;
        try {
            linked = d.ResolveAddress(link, T(c.cls), T(c.member));
        } catch (StoreException* e) {
            code = e->GetCode();
            e->Delete();
        }
        if (std::string(c.link) == "!") {
            EXPECT_EQ(code, kErrArrayType) << what;
            continue;
        }
        EXPECT_EQ(linked != FALSE, *c.link != 0) << what;
        if (!linked)
            continue;
        EXPECT_EQ(U8(link), c.link) << what;
        CString side;
        // The link just found is passed on with an empty side. Employee.employer gives "one"
        // through Person, and Company.employees gives "set" at the other end of the same link.
        ASSERT_TRUE(d.IsPlainText(link, T(c.cls), side)) << what;
        EXPECT_EQ(U8(side), c.side) << what;
    }
    EXPECT_FALSE(d.IsNestedKindBarred());
}

TEST_F(DemoDeclarations, TheTinyDictionaryApplies)
{
    StoreDictionary d;
    d.DeclareTypes(T(StoreDemoSchema::kTinyDeclarations));
    d.StoreDeclarationText(T("Memo"), T(StoreDemoSchema::kTinyTextClass));
    EXPECT_EQ(Links(d, true), (std::vector<std::string>{"family"}));
    // The one-way links are not pinned by name here; it is enough that there are some and that no
    // reference is left without a link.
    EXPECT_FALSE(Links(d, false).empty());
    EXPECT_TRUE(MembersWithoutLink().empty());
}

} // namespace
