// The dictionary's schema answers are kept between questions: every kind of change to the
// dictionary (a redeclared class, a new base, a new member, a label, a link, a removed or an
// item-level link, a change by plain SQL, a rollback, a commit of another connection) is seen
// by the very next question, asked the same way as before the change.
#include "DictFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using CacheTest = DictTest;

// Every member of a class with its flags as the tree reads them, in order: the members answer,
// the inherited-or-secondary answer, the primary-entry answer and the label.
std::string MembersAnswer(const char* cls)
{
    std::string out;
    StoreDictionary d;
    CString member, typeText, label;
    while (d.NextMemberOfClass(T(cls), member, typeText, label)) {
        CString key;
        const int primary = StoreDictionaryAccess::OpenEntryDictionary(T("Dictionary"), T(cls), member, key);
        out += U8(member) + ":" + U8(typeText) + ":" + U8(label) + (primary ? "" : "*") + " ";
    }
    return out;
}

// The links the default item shows (two-way, then one-way).
std::string LinksAnswer()
{
    std::string out;
    StoreDictionary d;
    CString link, c1, m1, c2, m2;
    while (d.FindLinkBothWays(link, c1, m1, c2, m2))
        out += U8(link) + "(" + U8(c1) + "." + U8(m1) + "," + U8(c2) + "." + U8(m2) + ") ";
    CString name, from, to;
    while (d.FindRelationship(name, from, to))
        out += U8(name) + "(" + U8(from) + ">" + U8(to) + ") ";
    return out;
}

// The default item's class tree as a member box reads it: the members inherited through the
// item's upper classes, the depth of a class and the classes below one.
std::string TreeAnswer()
{
    std::string out;
    StoreDictionary d;
    CString member;
    while (d.FindDiagramByPairD(T("Employee"), member))
        out += U8(member) + " ";
    int depth = -1;
    d.GetBoxStyleNumber(T("Employee"), depth);
    out += "depth " + std::to_string(depth) + " below";
    for (const char* upper : {"Person", "Company"}) {
        CString lower;
        while (d.FindDiagramByPairE(lower, T(upper)))
            out += " " + U8(lower) + "<" + upper;
    }
    return out;
}

// A box's stored position, asked by its name.
std::string PositionAnswer()
{
    StoreDictionary d;
    CString name = T("Person");
    int x = kNotSet, y = kNotSet;
    if (!d.GetStoredPosition(T("key"), name, x, y))
        return "none";
    return std::to_string(x) + "," + std::to_string(y);
}

// Every member of a class as the shared entry answers give it, in the order the class lists its
// members: type text, flags, index and required number, inherited or own.
std::string EntriesAnswer(const char* cls)
{
    std::string out;
    StoreDictionary d;
    const std::shared_ptr<const StoreMemberEntries> entries = d.MemberEntries(T(cls));
    CString member, typeText, label;
    while (d.NextMemberOfClass(T(cls), member, typeText, label)) {
        const auto it = entries->find(member);
        if (it == entries->end()) {
            out += U8(member) + ":missing ";
            continue;
        }
        const StoreMemberEntry& e = it->second;
        out += U8(member) + ":" + U8(e.typeText) + (e.hidden ? " hidden" : "") + (e.marked ? " marked" : "") + " " +
               std::to_string(e.indexNo) + "/" + std::to_string(e.required) + (e.inherited ? " inherited" : "") + " ";
    }
    return out + std::to_string(entries->size());
}

// The shared answers of a class's member entries are those of the questions one member at a time,
// for own, inherited, flagged and secondary members, through an alias, for a member no class has
// and for a class that is not defined; and the same answer object is handed out until the dictionary changes.
TEST_F(CacheTest, MemberEntriesAnswerAsTheQuestionsOfOneMemberDo)
{
    StoreDictionary().DeclareTypes(T("class Clerk : Employee home 1 { text note hidden index 2; int16 grade; }"));
    struct Case {
        const char* cls;
        std::vector<const char*> members; // asked one at a time, beside the shared answer
    } const cases[] = {
        {"Person", {"name", "age", "mentor", "salary"}},
        {"Employee", {"name", "salary", "age"}},
        {"Clerk", {"note", "grade", "salary", "name", "staff"}},
        {"Company", {"name", "staff", "age"}},
        {"Staff", {"salary", "name"}}, // an alias: the class it names
        {"Nowhere", {"name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        StoreDictionary d;
        const std::shared_ptr<const StoreMemberEntries> entries = d.MemberEntries(T(c.cls));
        ASSERT_NE(entries, nullptr);
        EXPECT_EQ(d.MemberEntries(T(c.cls)), entries) << "the second ask shares the first answer";
        for (const char* m : c.members) {
            SCOPED_TRACE(m);
            CString key, text;
            const int primary = StoreDictionaryAccess::OpenEntryDictionary(T("Dictionary"), T(c.cls), T(m), key);
            const BOOL known = d.SetScope(key, text);
            const auto it = entries->find(T(m));
            ASSERT_EQ(it != entries->end(), known != FALSE);
            if (!known)
                continue;
            const StoreMemberEntry& e = it->second;
            EXPECT_EQ(U8(e.typeText), U8(text));
            EXPECT_EQ(e.hidden, d.TestEntryFlagA(T(c.cls), T(m)));
            EXPECT_EQ(e.marked, d.TestEntryFlagB(T(c.cls), T(m)));
            EXPECT_EQ(e.indexNo, d.GetEntryValueA(T(c.cls), T(m)));
            EXPECT_EQ(e.required, d.GetEntryValueB(T(c.cls), T(m)));
            if (primary)
                EXPECT_FALSE(e.inherited) << "a primary entry is the class's own";
        }
        std::size_t listed = 0;
        CString member, typeText, label;
        while (d.NextMemberOfClass(T(c.cls), member, typeText, label))
            ++listed;
        EXPECT_EQ(entries->size(), listed);
    }
    // the flags seen through the chain: Clerk inherits salary (index 1, required) and name (marked)
    const std::shared_ptr<const StoreMemberEntries> staff = StoreDictionary().MemberEntries(T("Clerk"));
    ASSERT_TRUE(staff->count(T("salary")) && staff->count(T("name")) && staff->count(T("note")));
    EXPECT_TRUE(staff->at(T("salary")).inherited && staff->at(T("name")).inherited);
    EXPECT_FALSE(staff->at(T("note")).inherited);
    EXPECT_EQ(staff->at(T("salary")).indexNo, 1);
    EXPECT_NE(staff->at(T("salary")).required, 0);
    EXPECT_TRUE(staff->at(T("name")).marked);
    EXPECT_TRUE(staff->at(T("note")).hidden);
    EXPECT_EQ(staff->at(T("note")).indexNo, 2);

    // a dictionary write between two asks: the next ask is a new answer with the change, and the
    // answer held from before stays as it was
    StoreDictionary().DeclareTypes(T("class Employee : Person home 1 { float64 salary hidden; }"));
    const std::shared_ptr<const StoreMemberEntries> after = StoreDictionary().MemberEntries(T("Clerk"));
    EXPECT_NE(after, staff);
    EXPECT_TRUE(after->at(T("salary")).hidden);
    EXPECT_EQ(after->at(T("salary")).indexNo, 0);
    EXPECT_EQ(after->at(T("salary")).required, 0);
    EXPECT_FALSE(staff->at(T("salary")).hidden);
    EXPECT_EQ(staff->at(T("salary")).indexNo, 1);
}

TEST_F(CacheTest, EveryKindOfDictionaryWriteIsSeenByTheNextQuestion)
{
    struct Case {
        const char* what;
        std::function<std::string()> ask;
        std::function<void()> write;
    } const cases[] = {
        {"a member added to a base reaches the derived class", [] { return MembersAnswer("Employee"); },
         [] {
             StoreDictionary().DeclareTypes(
                 T("class Person home 1 { text name marked; int32 age; Pair p; Company* employer; Person* mentor;"
                   " set<Person> friends; int32 v[3]; int32 shoe; }"));
         }},
        {"a new base", [] { return MembersAnswer("Company"); },
         [] {
             StoreDictionary().DeclareTypes(T("class Firm home 1 { text city; }\n"
                                              "class Company : Firm home 1 { text name marked; set<Person> staff "
                                              "secondary; }"));
         }},
        {"an entry's flags, asked through a derived class", [] { return EntriesAnswer("Employee"); },
         [] {
             StoreDictionary().DeclareTypes(
                 T("class Person home 1 { text name hidden; int32 age index 3; Pair p; Company* employer;"
                   " Person* mentor; set<Person> friends; int32 v[3]; }"));
         }},
        {"an entry's type text", [] { return EntriesAnswer("Employee"); },
         [] {
             StoreDictionary().DeclareTypes(T("class Employee : Person home 1 { int64 salary index 1 required; }"));
         }},
        {"a label", [] { return MembersAnswer("Employee"); },
         [] {
             StoreDictionary().DeclareTypes(
                 T("class Employee : Person home 1 { float64 salary index 1 required label 'Wage'; }"));
         }},
        {"a text form", [] { return MembersAnswer("Staff"); },
         [] {
             StoreDictionary().StoreDeclarationText(
                 T("Employee"), T("class Employee : Person home 1 { float64 salary index 1 required; int16 grade; }"));
         }},
        {"a schema link", [] { return LinksAnswer(); },
         [] { StoreDictionary().DeclareTypes(T("class Club home 1 { Person* head; }\nlink head Club.head;")); }},
        {"an item link", [] { return LinksAnswer(); },
         [] { StoreDictionary().CreateLink(T("boss"), T("Employee"), T("Person")); }},
        {"a link hidden in the item", [] { return LinksAnswer(); },
         [] { StoreDictionary().SetDiagramByParts(T("employment"), T("Person"), T("Company")); }},
        {"a class moved below another in the item", [] { return TreeAnswer(); },
         [] { StoreDictionary().SetDiagramByPair(T("Employee"), T("Company")); }},
        {"a class taken out of the item's tree", [] { return TreeAnswer(); },
         [] { StoreDictionary().SetDiagramByPair(T("Employee"), T("")); }},
        {"a stored position", [] { return PositionAnswer(); },
         [] {
             int x = 40, y = 60;
             StoreDictionary().SetStoredPosition(T("key"), T("Person"), x, y);
         }},
        {"a change by plain SQL", [] { return MembersAnswer("Employee"); },
         [] { engine::Db::Current().Run("UPDATE member SET label = 'Earnings' WHERE name = 'salary'"); }},
        {"a removed class",
         [] { return MembersAnswer("Staff") + (StoreDictionary().IsDefined(T("Staff")) ? "+" : "-"); },
         [] { engine::Db::Current().Run("DELETE FROM type WHERE name = 'Staff'"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string before = c.ask();
        EXPECT_EQ(c.ask(), before) << "asked twice";
        c.write();
        const std::string cached = c.ask();
        // The same question of a dictionary that never answered before the write.
        std::string fresh;
        {
            engine::Db& db = engine::Db::Current();
            db.NotifyRollback(); // the connection's caches dropped: read the tables afresh
            fresh = c.ask();
        }
        EXPECT_NE(cached, before);
        EXPECT_EQ(cached, fresh);
    }
}

TEST_F(CacheTest, ARolledBackWriteIsForgotten)
{
    const std::string before = MembersAnswer("Employee");
    {
        engine::WriteScope scope(Db());
        StoreDictionary().DeclareTypes(T("class Employee : Person home 1 { float64 salary; int16 grade; }"));
        EXPECT_NE(MembersAnswer("Employee"), before) << "inside the transaction the new member is seen";
    }
    EXPECT_EQ(MembersAnswer("Employee"), before) << "after its rollback it is gone";
}

TEST_F(CacheTest, TheItemTreeOfARolledBackOrDroppedWorkingCopyIsForgotten)
{
    const std::string before = TreeAnswer();
    {
        engine::WriteScope scope(Db());
        StoreDictionary().SetDiagramByPair(T("Employee"), T("Company"));
        EXPECT_NE(TreeAnswer(), before) << "inside the transaction the move is seen";
    }
    EXPECT_EQ(TreeAnswer(), before) << "after its rollback it is gone";

    StoreDictionary().SetDiagramByPair(T("Employee"), T("Company"));
    ASSERT_NE(TreeAnswer(), before);
    StoreDictionary().ResetBrowse(); // the working copy dropped: the next question loads it again
    EXPECT_EQ(TreeAnswer(), before);
}

TEST_F(CacheTest, ACommitOfAnotherConnectionIsSeen)
{
    std::string dir = (std::filesystem::temp_directory_path() / "dict-cache-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/two.store";
    {
        std::unique_ptr<engine::Db> made = engine::Db::Create(path);
        engine::Db::Register(made.get());
        StoreDictionary().DeclareTypes(T("class Shop home 1 { text name; }"));
        engine::Db::Unregister(made.get());
    }
    {
        std::unique_ptr<engine::Db> mine = engine::Db::Open(path);
        engine::Db::Register(mine.get());
        const std::string before = MembersAnswer("Shop");
        EXPECT_EQ(before, "name:text:name ");
        {
            std::unique_ptr<engine::Db> other = engine::Db::Open(path);
            other->Run("UPDATE member SET label = 'Title' WHERE name = 'name'");
        }
        EXPECT_EQ(MembersAnswer("Shop"), "name:text:Title ");
        engine::Db::Unregister(mine.get());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace

namespace {

// The inherited members of every class of an item's tree, in the order FindDiagramByPairD gives them.
std::string InheritedAnswer(const char* item, const char* cls)
{
    StoreDictionary d(T(item));
    CString member;
    std::string out;
    while (d.FindDiagramByPairD(T(cls), member))
        out += U8(member) + " ";
    return out;
}

// An item whose tree places the names of pairs (lower, upper).
void MakeTree(const char* item, std::initializer_list<const char*> names,
              std::initializer_list<std::pair<const char*, const char*>> uppers)
{
    StoreDictionary d(T(item));
    for (const char* n : names)
        d.SetDiagramValueB(T(n));
    for (const auto& [lower, upper] : uppers)
        d.SetDiagramByPair(T(lower), T(upper));
}

} // namespace

// The members above a class come nearest class first, each name once, whichever class of the
// chain is asked first; a question about another class
// never continues the answer of the last one.
TEST_F(CacheTest, InheritedMembersFollowTheItemTreeFromAnyClassOfIt)
{
    StoreDictionary().DeclareTypes(T("class Top home 1 { text top; text shared; }\n"
                                     "class Mid home 1 { text mid; text shared; }\n"
                                     "class Low home 1 { text low; }\n"
                                     "class Leaf home 1 { text leaf; }"));
    for (const char* item : {"Down", "Up"})
        MakeTree(item, {"Top", "Mid", "Low", "Leaf"}, {{"Mid", "Top"}, {"Low", "Mid"}, {"Leaf", "Low"}});
    // asked from the bottom first, then the classes above
    EXPECT_EQ(InheritedAnswer("Down", "Leaf"), "low mid shared top ");
    EXPECT_EQ(InheritedAnswer("Down", "Low"), "mid shared top ");
    EXPECT_EQ(InheritedAnswer("Down", "Mid"), "top shared ");
    EXPECT_EQ(InheritedAnswer("Down", "Top"), "");
    // asked from the top first: the same answers
    EXPECT_EQ(InheritedAnswer("Up", "Mid"), "top shared ");
    EXPECT_EQ(InheritedAnswer("Up", "Low"), "mid shared top ");
    EXPECT_EQ(InheritedAnswer("Up", "Leaf"), "low mid shared top ");

    // a pair that would close a loop is not taken: the walk ends at the top
    MakeTree("Loop", {"Top", "Mid"}, {{"Mid", "Top"}, {"Top", "Mid"}});
    EXPECT_EQ(InheritedAnswer("Loop", "Mid"), "top shared ");
    EXPECT_EQ(InheritedAnswer("Loop", "Top"), "");

    // the member written for Leaf is not an answer for Low: a test of it, not a continuation
    StoreDictionary d(T("Down"));
    CString member;
    ASSERT_TRUE(d.FindDiagramByPairD(T("Leaf"), member));
    EXPECT_EQ(U8(member), "low");
    EXPECT_FALSE(d.FindDiagramByPairD(T("Low"), member));
    EXPECT_EQ(U8(member), "low");
    // a redeclared class above is seen by the next question
    StoreDictionary().DeclareTypes(T("class Top home 1 { text top; text shared; text added; }"));
    EXPECT_EQ(InheritedAnswer("Down", "Leaf"), "low mid shared top added ");
}
