// Member formats and labels: pending ones in the scratch item, stored ones on the member rows.
#include "QueryFixture.h"

namespace {

class FormatTest : public QueryDictTest {};

// Collects the pending formats under one key by calling GetPendingFormat until it returns false.
// The names, mask and text live outside the loop because each call is handed the previous answer,
// which is how the walk moves on.
std::vector<std::string> PendingFormats(StoreDictionary& d, const char* key)
{
    std::vector<std::string> out;
    CString cls, member, text;
    int mask = kNotSet;
    while (d.GetPendingFormat(T(key), cls, member, mask, text))
        out.push_back(U8(cls) + "." + U8(member) + " " + std::to_string(mask) + " " + U8(text));
    return out;
}

// Walks labels in the same way. The names must start empty here, since the test below shows that
// filled-in names ask about that one member instead.
std::vector<std::string> Labels(StoreDictionary& d)
{
    std::vector<std::string> out;
    CString cls, member, label;
    while (d.GetMemberLabel(cls, member, label))
        out.push_back(U8(cls) + "." + U8(member) + " " + U8(label));
    return out;
}

TEST_F(FormatTest, PendingFormatsAndLabelsLiveInTheScratchItem)
{
    StoreDictionary scratch(T("~scratch"));
    scratch.SetPendingFormat(T("k"), T("Person"), T("age"), 0x1 | 0x40, T(""));
    scratch.SetPendingFormat(T("k"), T("Employee"), T("salary"), 0x1 | 0x80, T("'"));
    // Same key, class and member as the first call, so the mask 65 (0x1 | 0x40) gives way to 34
    // (0x2 | 0x20) and no second row appears.
    scratch.SetPendingFormat(T("k"), T("Person"), T("age"), 0x2 | 0x20, T("")); // replaces
    scratch.SetPendingLabel(T("Person"), T("name"), T("Full name"));
    // Employee.salary comes first although Person.age was set before it, so the walk does not
    // follow the order of the calls.
    EXPECT_EQ(PendingFormats(scratch, "k"), (std::vector<std::string>{"Employee.salary 129 '", "Person.age 34 "}));
    EXPECT_TRUE(PendingFormats(scratch, "other").empty());
    EXPECT_EQ(Labels(scratch), (std::vector<std::string>{"Person.name Full name"}));

    // a test with given names
    CString cls = T("Person"), member = T("name"), label;
    EXPECT_TRUE(scratch.GetMemberLabel(cls, member, label));
    EXPECT_EQ(U8(label), "Full name");
    // Person.age has a pending format but no label, so this tells the two kinds of record apart.
    member = T("age");
    label.Empty();
    EXPECT_FALSE(scratch.GetMemberLabel(cls, member, label));

    // the stored object sees the stored labels only
    StoreDictionary stored;
    EXPECT_EQ(Labels(stored), (std::vector<std::string>{"Employee.salary Pay"}));

    // discarding: formats and labels each on their own
    CString a, b;
    // FillDefinitionByPairE drops the pending formats and leaves the one label, which
    // FillDefinitionByPairD then drops. Both kinds share the table wpending, so its row count
    // reaches 0 after the second call.
    scratch.FillDefinitionByPairE(a, b);
    EXPECT_TRUE(PendingFormats(scratch, "k").empty());
    EXPECT_EQ(Labels(scratch).size(), 1u);
    scratch.FillDefinitionByPairD(a, b);
    EXPECT_TRUE(Labels(scratch).empty());
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM wpending"), 0);

    // An unknown member and an unknown class must be refused before anything is kept. The dump
    // includes wpending, so a leftover row would show.
    const std::string before = Dump2();
    EXPECT_EQ(CodeOf([&] { scratch.SetPendingFormat(T("k"), T("Person"), T("nothing"), 1, T("")); }), kErrNotFound);
    EXPECT_EQ(CodeOf([&] { scratch.SetPendingLabel(T("Nobody"), T("name"), T("x")); }), kErrNotFound);
    EXPECT_EQ(Dump2(), before);
}

TEST_F(FormatTest, StoredFormatsAreTheMembersOwn)
{
    StoreDictionary d;
    CString cls, member, text;
    int mask = kNotSet;
    EXPECT_FALSE(d.GetMemberFormat(cls, member, mask, text)) << "no member has a format yet";
    // 65 is 0x1 | 0x40 and 129 is 0x1 | 0x80. In the second statement the SQL literal '''' is a
    // single quote character.
    Db().Run("UPDATE member SET fmt_mask = 65, fmt_text = '' WHERE name = 'age'");
    Db().Run("UPDATE member SET fmt_mask = 129, fmt_text = '''' WHERE name = 'salary'");
    std::vector<std::string> seen;
    while (d.GetMemberFormat(cls, member, mask, text))
        seen.push_back(U8(cls) + "." + U8(member) + " " + std::to_string(mask) + " " + U8(text));
    EXPECT_EQ(seen, (std::vector<std::string>{"Person.age 65 ", "Employee.salary 129 '"}));

    // an inherited member answers through the subclass
    cls = T("Employee");
    member = T("age");
    // The finished walk left its last values in mask and text. They are reset so that the call is
    // a fresh question about the named member.
    mask = kNotSet;
    text.Empty();
    ASSERT_TRUE(d.GetMemberFormat(cls, member, mask, text));
    EXPECT_EQ(mask, 65);
    member = T("name");
    mask = kNotSet;
    EXPECT_FALSE(d.GetMemberFormat(cls, member, mask, text)) << "a member without its own format";
}

} // namespace
