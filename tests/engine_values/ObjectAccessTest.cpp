// Object access: labels, one-line renderings with member formats, entries and value paths,
// descriptions, editable texts.
#include "ValuesFixture.h"

#include <engine/core/StoreRuntime.h>
#include <engine/core/StoreSettings.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>
#include <engine/media/StoreTempFiles.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

using W = engine::ValueWriter;

// Builds a small graph of persons and one company afresh for each test and reads it back through
// StoreObjectAccess. SetUp writes through ValueWriter, so the tests compare stored bytes with the
// texts that the access layer makes of them. Many expected values are worked out from what is
// written here: another write to alice can change the number of set members, a label or a list
// count elsewhere. The settings are static and shared, so they go back to their defaults before
// the graph is built, and tests that change them restore them at the end.
class ObjectAccessTest : public ValuesTest {
protected:
    // The base SetUp has to run first, because every write below goes to the database that Db()
    // returns. The defaults must be in place too, since several expected texts depend on the
    // default number format and size setting.
    void SetUp() override
    {
        ValuesTest::SetUp();
        StoreSettings::ResetDefaults();
        alice = Person("Alice", "Adams");
        bob = Person("Bob", "");
        // Has no values at all, which gives the tests an object whose label must fall back to
        // class and key, and a collection element whose members read as empty.
        nobody = New("Person");
        acme = New("Company");
        W::SetText(Db(), acme, "name", "Acme");
        W::SetAddress(Db(), alice, "employer", acme);
        W::SetAddress(Db(), alice, "friends", Collection("set<Person>", {bob, nobody}));
        W::SetNumber(Db(), alice, "born", 1709294400); // 2024-03-01 12:00:00
        W::SetNumber(Db(), alice, "height", 1.7);
        W::SetText(Db(), alice, "home.street", "Main St 1");
        W::SetText(Db(), alice, "home.city", "Springfield");
        W::SetText(Db(), alice, "home.zip", "12345");
        W::SetText(Db(), alice, "home.country.code", "FR");
        W::SetText(Db(), bob, "home.city", "Berlin");
        std::int32_t scores[5] = {1, 2, 3, 4, 5};
        W::SetBytes(Db(), alice, "scores", scores, sizeof scores);
        // Twelve elements are more than a rendering lists (eight), so the cut and the total count
        // can both be seen. Element i holds i * 10, so index 11 must read 110.
        std::vector<std::int32_t> history(12);
        for (int i = 0; i < 12; ++i)
            history[i] = i * 10;
        W::SetArray(Db(), alice, "history", history.data(), 12);
        W::SetText(Db(), alice, "badge", "VIP");
        // The 29 bytes without an initializer are zero by the language rules, so the expected dump
        // after 00 1a ff is fixed.
        unsigned char token[32] = {0x00, 0x1a, 0xff};
        W::SetBytes(Db(), alice, "token", token, sizeof token);
        W::SetText(Db(), alice, "secret", "hush");
        text = W::NewText(Db(), 1, "a text block");
        unsigned char blob[5] = {1, 0, 2, 0, 3};
        // Allocate answers the start of the block, while a value is addressed by its body, 8 bytes
        // further on. Without the + 8 the five bytes would be written over the start of the block,
        // and the key would not be the one that value references normalise to.
        blobKey = engine::Heap::Of(Db()).Allocate(1, 0, 5) + 8;
        engine::Heap::Of(Db()).Write(blobKey, blob, 5);
    }
    StoreKey alice = 0, bob = 0, nobody = 0, acme = 0, text = 0, blobKey = 0;
    StoreObjectAccess access;

    // Reads one member with an empty path and an empty class name, so the entry name alone selects
    // it. A failed read is recorded as a test failure together with the returned message, but the
    // text is still handed back, so a table loop goes on to its next case. The count and the key
    // of the value are copied out only on request.
    std::string Read(StoreKey object, const char* member, int* count = nullptr, StoreKey* value = nullptr)
    {
        StoreValueRef obj(object);
        StoreValueRef* v = nullptr;
        // Starts as kNotSet, so a read that leaves the count alone cannot pass for a count of 0 or
        // 1.
        int n = kNotSet;
        CString t;
        EXPECT_TRUE(access.ReadEntry(CString(), CString(), T(member), &obj, v, n, t)) << member << ": " << U8(t);
        if (count)
            *count = n;
        if (value)
            *value = v ? v->GetKey() : 0;
        // The reference that ReadEntry hands out belongs to the caller. Its key has been copied by
        // now, and deleting a null pointer does nothing.
        delete v;
        return U8(t);
    }
};

// Pins the kind codes of ReadEntryTexts as the cases show them: 2 for an object, 3 for a
// collection, 1 for another value such as a text, blob or array, and 0 for a key that designates
// nothing.
TEST_F(ObjectAccessTest, LabelsAndKinds)
{
    StoreKey set = Collection("set<Person>", {alice});
    struct Case {
        const char* what;
        StoreKey key;
        int kind;
        const char* label;
        const char* type;
        int count;
    };
    // Both strings need a name of their own: the table keeps bare pointers from c_str(), which
    // would dangle if they came from temporaries.
    std::string nobodyLabel = "Person " + engine::KeyText(nobody);
    std::string blobLabel = engine::KeyText(blobKey) + " (5 bytes)";
    engine::SlotAt history;
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "history", history));
    // The slot of a dynamic array holds the 64-bit key of a separate array value, not the
    // elements. The label case needs that key; the slot's own address would designate the member.
    StoreKey historyKey = engine::ReadU64(Db(), history.address);
    // The counts follow the value and not the label: "a text block" has 12 characters and counts
    // 13 with its terminating 0 byte, the blob counts its 5 bytes and the array its 12 elements.
    const Case cases[] = {
        {"marked members", alice, 2, "Alice Adams", "Person", 1},
        {"an empty marked member is left out", bob, 2, "Bob", "Person", 1},
        {"no marked value: class and key", nobody, 2, nobodyLabel.c_str(), "Person", 1},
        {"a collection", set, 3, "1 element", "set<Person>", 1},
        {"a text", text, 1, "a text block", "byte", 13},
        {"a blob", blobKey, 1, blobLabel.c_str(), "byte", 5},
        {"an array", historyKey, 1, "12 \xC3\x97 int32", "int32", 12},
    };
    for (const auto& c : cases) {
        CString first, second;
        int count = kNotSet;
        EXPECT_EQ(StoreObjectAccess::ReadEntryTexts(c.key, first, second, &count), c.kind) << c.what;
        EXPECT_EQ(U8(first), c.label) << c.what;
        EXPECT_EQ(U8(second), c.type) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
    }
    // The preset text shows that kind 0 leaves the first output as it was. A caller therefore has
    // to look at the returned kind before using the text.
    CString first = T("untouched"), second;
    EXPECT_EQ(StoreObjectAccess::ReadEntryTexts(0x7000000000ull, first, second), 0) << "invalid key";
    EXPECT_EQ(U8(first), "untouched");
    // a name instead of the class and key once a named entry designates the object
    Entry("bobby", nobody, "Person");
    EXPECT_EQ(U8(access.GetObjectName(static_cast<StoreHandle>(nobody))), "bobby");
    EXPECT_EQ(U8(access.GetObjectName(static_cast<StoreHandle>(0))), "(none)");
    // A type descriptor is a handle like that of an object, and its name is the name of the type.
    EXPECT_EQ(U8(access.GetObjectName(StoreObjectAccess::FindTypeDescriptor(T("Person")))), "Person");
    EXPECT_TRUE(StoreObjectAccess::IsObjectId(2) && StoreObjectAccess::IsObjectId(3) &&
                !StoreObjectAccess::IsObjectId(1));
}

// Fixes the one-line form of a value for the different member shapes, along with the count
// reported beside it. The count is the full size even when the text is cut, so the two have to be
// checked separately.
TEST_F(ObjectAccessTest, MemberRenderings)
{
    struct Case {
        const char* member;
        const char* text;
        int count;
    };
    // Arrays list eight elements and byte members sixteen bytes before the ellipsis: fitness shows
    // 8 of 9, token 16 of 32. The count for badge is 16, the capacity of the member, although
    // "VIP" has three characters. Empty elements keep their separators, so three unset nicknames
    // give "[, , ] (3)". An empty reference reads "(none)" with count 0.
    const Case cases[] = {
        {"first", "Alice", 1},
        {"born", "2024-03-01 12:00:00", 1},
        {"height", "1.7", 1}, // float32 in the default decimal format: 6 decimals, zeros dropped
        {"home", "{street: Main St 1, city: Springfield, zip: 12345, country: FR}", 1},
        {"scores", "[1, 2, 3, 4, 5] (5)", 5},
        {"fitness", "[0, 0, 0, 0, 0, 0, 0, 0, \xE2\x80\xA6] (9)", 9},
        {"history", "[0, 10, 20, 30, 40, 50, 60, 70, \xE2\x80\xA6] (12)", 12},
        {"badge", "VIP", 16},
        {"token", "00 1a ff 00 00 00 00 00 00 00 00 00 00 00 00 00 \xE2\x80\xA6 (32 bytes)", 32},
        {"employer", "Acme", 1},
        {"mentor", "(none)", 0},
        {"friends", "set<Person> (2 elements)", 2},
        {"nicknames", "[, , ] (3)", 3},
        {"grid", "[] (0)", 0},
        {"favourite", "(none)", 0},
    };
    for (const auto& c : cases) {
        int count = -1;
        EXPECT_EQ(Read(alice, c.member, &count), c.text) << c.member;
        EXPECT_EQ(count, c.count) << c.member;
    }
    // SetUp did store "hush" in this member, so the empty text and the count of 0 come from the
    // member being hidden and not from a missing value.
    int count = -1;
    EXPECT_EQ(Read(alice, "secret", &count), "") << "a hidden member is never read";
    EXPECT_EQ(count, 0);
}

// Checks that a format registered for a member decides how its number is written, with the value
// itself unchanged: 42 appears as 0x2a, 0b101010, '*' or 42 depending on the mask alone.
TEST_F(ObjectAccessTest, DisplayFormats)
{
    StoreKey e = Person("Eve", "E", "Employee");
    W::SetNumber(Db(), e, "salary", 1234567.5);
    W::SetNumber(Db(), e, "staffNo", 42);
    struct Case {
        const char* member;
        int mask;
        const char* sep;
        const char* text;
    };
    // In the salary cases 0x40 groups the thousands with commas, and 0x80 groups them with the
    // separator given beside it. The staffNo cases use 0x20 and show no grouping.
    const Case cases[] = {
        {"salary", 0x1 | 0x40, "", "1,234,567.5"}, {"salary", 0x1 | 0x80, "'", "1'234'567.5"},
        {"staffNo", 0x2 | 0x20, "", "0x2a"},       {"staffNo", 0x100 | 0x20, "", "0b101010"},
        {"staffNo", 0x8 | 0x20, "", "'*'"},        {"staffNo", 0x1 | 0x20, "~default", "42"},
    };
    for (const auto& c : cases) {
        // The same member is given a new format several times in this loop, so the latest
        // registration has to win over the earlier ones for each case to hold.
        Format("Employee", c.member, c.mask, c.sep);
        EXPECT_EQ(Read(e, c.member), c.text) << c.member << " " << c.mask;
    }
    // the default format follows the settings
    Format("Employee", "staffNo", 0x1 | 0x20, "~default");
    // The mask registered just above is the decimal one, yet the text becomes 0x2a: with
    // "~default" as separator the format type comes from this setting and not from the mask.
    StoreSettings::g_nDefaultFormatType = 0x2;
    EXPECT_EQ(Read(e, "staffNo"), "0x2a");
    StoreSettings::ResetDefaults();
}

// Covers two things a float formatter easily gets wrong: dropping zeros that belong to the integer
// part (1500 must not become 15), and hexadecimal output, which must show the stored bit pattern,
// including the payload of a NaN.
TEST_F(ObjectAccessTest, FloatsRenderAsTheirFormatsSay)
{
    StoreKey e = Person("Eve", "E", "Employee");
    const std::uint64_t quietNan = 0x7ff8000000000001ull, minusInf = 0xfff0000000000000ull;
    struct Case {
        const char* member;
        int mask;
        double value; // written as a number unless bits is set
        std::uint64_t bits;
        const char* text;
    };
    // A float32 has steps of 8 between 2^26 and 2^27, so 123456789 is stored as its nearest
    // neighbour 123456792, and that is what must be shown. The hexadecimal width follows the
    // member: 16 digits for salary, 8 for height.
    const Case cases[] = {
        {"salary", 0x10 | 0x20, 10, 0, "10"},
        {"salary", 0x10 | 0x20, 1500, 0, "1500"},
        {"salary", 0x10 | 0x20, 42000, 0, "42000"},
        {"salary", 0x10 | 0x20, 1e300, 0, "1e+300"},
        {"salary", 0x10 | 0x40, 1234567.5, 0, "1,234,567.5"},
        {"height", 0x10 | 0x20, 123456789.0, 0, "123456792"}, // a float32
        {"salary", 0x2 | 0x20, 0, quietNan, "0x7ff8000000000001"},
        {"salary", 0x2 | 0x20, 0, minusInf, "0xfff0000000000000"},
        {"height", 0x2 | 0x20, 0, 0x7fc00001u, "0x7fc00001"},
        {"height", 0x2 | 0x20, 0, 0x7f800000u, "0x7f800000"},
    };
    for (const auto& c : cases) {
        // The format is registered with the class that declares the member. The object is an
        // Employee, but height comes from Person. Comparing with a std::string compares the
        // characters; two char pointers would compare addresses.
        Format(c.member == std::string("height") ? "Person" : "Employee", c.member, c.mask, "");
        if (c.bits) {
            engine::SlotAt slot;
            // Has to stop the test on failure, because the next line reads the member's size
            // through the slot.
            ASSERT_TRUE(engine::FindSlot(Db(), e, c.member, slot));
            // NaN and infinity are written as raw bytes so that the exact bits reach the store.
            // For height four bytes of the 64-bit field are taken, and these are the low half,
            // holding the pattern, on a little-endian machine.
            W::SetBytes(Db(), e, c.member, &c.bits, slot.member->size);
        } else {
            W::SetNumber(Db(), e, c.member, c.value);
        }
        EXPECT_EQ(Read(e, c.member), c.text) << c.member << " " << c.text;
    }
}

// Checks the cut of long texts for characters of two, three and four bytes. The limit counts bytes
// and leaves out the ellipsis: with 3-byte characters and a limit of 32, ten characters (30 bytes)
// stay, because an eleventh would make 33.
TEST_F(ObjectAccessTest, LongTextsAreCutOnACharacterBoundaryWithTheEllipsis)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    for (const char* character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        const std::string one = character;
        std::string text;
        // 400 characters give at least 800 bytes, so even the shortest text exceeds the largest
        // limit of 768 and must be cut.
        for (int i = 0; i < 400; ++i)
            text += one;
        // Four consecutive limits cover every remainder for the character sizes 2, 3 and 4, so the
        // limit falls on a boundary and at each position inside a character.
        for (int limit : {32, 33, 34, 35, 768}) {
            SCOPED_TRACE(std::to_string(one.size()) + "-byte characters, limit " + std::to_string(limit));
            StoreSettings::g_nSizeSetting = limit;
            // A new object for each limit keeps a label cached under an earlier limit out of the
            // comparison. With an empty last name the label consists of the first name alone, so
            // both texts can be checked alike.
            StoreKey p = Person(text.c_str(), "");
            // the member's one-line rendering and the object's label (its marked members)
            CString first, second;
            StoreObjectAccess::ReadEntryTexts(p, first, second);
            for (const std::string& shown : {Read(p, "first"), U8(first)}) {
                // Guards the subtractions below: the sizes are unsigned, so a text shorter than
                // the ellipsis would wrap around to a huge position and make substr throw.
                ASSERT_GE(shown.size(), ellipsis.size());
                // These three bytes are U+FFFD, the replacement character that a conversion puts
                // in place of a character cut in half.
                EXPECT_EQ(shown.find("\xEF\xBF\xBD"), std::string::npos) << "no broken character";
                EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
                const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
                EXPECT_EQ(kept.size() % one.size(), 0u) << "whole characters";
                EXPECT_LE(kept.size(), static_cast<std::size_t>(limit));
                // The lower bound belongs to the check: without it, a cut that kept nothing but
                // the ellipsis would pass the other conditions.
                EXPECT_GT(kept.size() + one.size(), static_cast<std::size_t>(limit)) << "as many as the limit holds";
                EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
            }
        }
    }
    StoreSettings::ResetDefaults();
    EXPECT_EQ(Read(Person("Ren\xC3\xA9", ""), "first"), "Ren\xC3\xA9") << "a short text stays whole";
}

// Follows value paths from an object through references, compounds, sets and array indexes, then
// checks the failures. A failed read answers FALSE and puts its message in the same output that
// otherwise carries the value.
TEST_F(ObjectAccessTest, ValuePathsAndFailures)
{
    StoreValueRef obj(alice);
    struct Case {
        const char* path;
        const char* entry;
        bool ok;
        const char* text;
        int count;
    };
    std::string whole = "Alice Adams";
    // A path takes precedence over the entry: "." with the entry first gives the whole object,
    // "Alice Adams", and not "Alice". Passing through a set yields one value per element, so
    // friends.home.city gives Berlin and an empty text for the person without a city, count 2.
    // Indexes start at 0, so 11 is the last of twelve and 12 is refused.
    const Case cases[] = {
        {"employer.name", "employer", true, "Acme", 1},
        {"home.city", "home", true, "Springfield", 1},
        {"friends.home.city", "friends", true, "Berlin, ", 2},
        {"scores[2]", "scores", true, "3", 1},
        {"history[11]", "history", true, "110", 1},
        {"history[12]", "history", false, "Index 12", 0},
        {".", "first", true, "Alice Adams", 1},
        {"", "#1:00000000", true, "Alice Adams", 1},
        {"", "nosuch", false, "Member 'nosuch' is not defined", 0},
        {"Alice's label", "first", true, "Alice Adams", 1},
    };
    for (const auto& c : cases) {
        StoreValueRef* v = nullptr;
        int count = kNotSet;
        CString text;
        EXPECT_EQ(access.ReadEntry(T(c.path), T("Person"), T(c.entry), &obj, v, count, text), c.ok ? TRUE : FALSE)
            << c.path;
        // Looks for a part of the text, so an error case can name the telling words without
        // repeating the whole message.
        EXPECT_NE(U8(text).find(c.text), std::string::npos) << c.path << ": " << U8(text);
        if (c.ok) {
            EXPECT_EQ(count, c.count) << c.path;
        }
        // A path with several values answers with a temporary query collection. The test has to
        // release it explicitly, and before the reference is deleted, since the key is read from
        // that reference.
        if (v && engine::QueryCollections::IsQueryKey(v->GetKey())) {
            EXPECT_EQ(StoreCollection::GetCount(v->GetKey()), 2u) << "a multi-valued path gives a query of its values";
            engine::QueryCollections::Release(Db(), v->GetKey());
        }
        delete v;
    }
    StoreValueRef* v = nullptr;
    int count;
    CString text;
    StoreValueRef company(acme);
    EXPECT_FALSE(access.ReadEntry(CString(), T("Person"), T("first"), &company, v, count, text)) << "not of that class";
    StoreValueRef dead(0x100000000ull + 0x7FFFFFF0ull);
    EXPECT_FALSE(access.ReadEntry(CString(), T("Person"), T("first"), &dead, v, count, text));
    EXPECT_NE(U8(text).find("No stored value"), std::string::npos);

    StoreKey key = 0;
    EXPECT_TRUE(access.ReadSimpleValue(T("employer.name"), alice, key, count, text));
    EXPECT_EQ(U8(text), "Acme");
    engine::SlotAt employer;
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "employer", employer));
    // Here the start is the address of the employer slot and not an object; "*" follows the
    // reference stored there and gives the key of the company.
    EXPECT_TRUE(access.ReadSimpleValue(T("*"), employer.address, key, count, text));
    EXPECT_EQ(key, acme);
}

// FormatValue writes plain values only. An object, or a slot that refers to one, raises
// kErrNotFormattable, where ReadEntry would show a label instead.
TEST_F(ObjectAccessTest, FormatValueRefusesStoredObjects)
{
    engine::SlotAt employer, born;
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "employer", employer));
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "born", born));
    StoreValueRef obj(alice), slot(employer.address), date(born.address);
    int raw = -1, count = -1;
    // Passed where a type can be given to read the value through. kNotSet leaves the value its own
    // type; the last check of this test passes an element count in the same place.
    const StoreHandle own = static_cast<StoreHandle>(static_cast<std::int64_t>(kNotSet));
    EXPECT_EQ(CodeOf([&] { access.FormatValue(T("Person"), T("employer"), raw, own, &obj, &obj, count, FALSE); }),
              kErrNotFormattable);
    EXPECT_EQ(CodeOf([&] { access.FormatValue(T("Person"), T("employer"), raw, own, &obj, &slot, count, FALSE); }),
              kErrNotFormattable);
    // The same date is refused with TRUE as last argument and formatted with FALSE below, so the
    // refusal comes from the flag and not from the value.
    EXPECT_EQ(CodeOf([&] { access.FormatValue(T("Person"), T("born"), raw, own, &obj, &date, count, TRUE); }),
              kErrNotFormattable);
    EXPECT_EQ(U8(access.FormatValue(T("Person"), T("born"), raw, own, &obj, &date, count, FALSE)),
              "2024-03-01 12:00:00");
    EXPECT_EQ(raw, 0);
    StoreValueRef blob(blobKey);
    // A value outside any object can be formatted with empty names and no owner; its form then
    // follows from the value itself.
    EXPECT_EQ(U8(access.FormatValue(CString(), CString(), raw, own, nullptr, &blob, count, FALSE)),
              "01 00 02 00 03 (5 bytes)");
    EXPECT_EQ(raw, 1) << "bytes show a blob best";
    // a long text is cut at the size setting; with the switch the raw flag goes on instead
    std::string longText(1000, 'x');
    StoreValueRef big(W::NewText(Db(), 1, longText));
    std::string shown = U8(access.FormatValue(CString(), CString(), raw, own, nullptr, &big, count, FALSE));
    // 768 is the default size setting. The kept text has exactly that many bytes, and the ellipsis
    // comes on top.
    EXPECT_EQ(shown, std::string(768, 'x') + "\xE2\x80\xA6");
    StoreSettings::g_bSwitchSetting = 1;
    access.FormatValue(CString(), CString(), raw, own, nullptr, &big, count, FALSE);
    EXPECT_EQ(raw, 1);
    StoreSettings::ResetDefaults();
    // read through another type: the first two elements of scores as an element count
    engine::SlotAt scores;
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "scores", scores));
    StoreValueRef sc(scores.address);
    EXPECT_EQ(U8(access.FormatValue(T("Person"), T("scores"), raw, 2, &obj, &sc, count, FALSE)), "[1, 2] (2)");
}

// Checks the descriptions of objects and elements and the questions asked about type names.
// Failures differ by method: an invalid object empties the outputs, key 0 raises kErrInvalidKey,
// and an unknown type name gives descriptor 0.
TEST_F(ObjectAccessTest, DescriptionsAndTypes)
{
    CString description, cls, detail;
    access.DescribeObject(description, alice, cls, detail);
    const StoreTypeInfo* person = Types().Resolve("Person");
    // The size is that of the whole block: the members plus 8 bytes, rounded up to a multiple of
    // eight. Members of 20 bytes would give 28 and then 32.
    EXPECT_EQ(U8(description),
              "Person 'Alice Adams' (" + std::to_string(engine::RoundUp8(8 + person->Size())) + " bytes)");
    EXPECT_EQ(U8(cls), "Person");
    // The twelve are first, last, employer, friends, born, height, home, scores, history, badge,
    // token and secret. A compound counts once however many of its parts are set, and the hidden
    // member counts too. The total comes from the registry, so a new unset member does not break
    // the check.
    EXPECT_EQ(U8(detail), "12 of " + std::to_string(person->Members().size()) + " members set");
    access.DescribeObject(description, 0x7000000000ull, cls, detail);
    EXPECT_TRUE(description.IsEmpty() && cls.IsEmpty() && detail.IsEmpty());

    StoreKey owner = 0;
    CString name, type;
    engine::SlotAt scores, employer;
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "scores", scores));
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "employer", employer));
    // Four bytes into scores is element 1. The owner found is the object around it, and the name
    // is the type of the element, not that of the array.
    EXPECT_EQ(access.DescribeElement(scores.address + 4, owner, name, type), 1);
    EXPECT_EQ(owner, alice);
    EXPECT_EQ(U8(name), "int32");
    EXPECT_EQ(access.DescribeElement(employer.address, owner, name, type), 1);
    EXPECT_EQ(U8(name), "Company");
    EXPECT_EQ(U8(type), "*");
    EXPECT_EQ(CodeOf([&] { access.DescribeElement(0, owner, name, type); }), kErrInvalidKey);

    // The 27 is a byte offset back from the employer slot into home, so it depends on the layout
    // of Person and has to follow any change of the members there.
    StoreValueRef obj(alice), emp(employer.address), home(employer.address - 27);
    EXPECT_TRUE(access.GetTypeName(&obj, type));
    EXPECT_EQ(U8(type), "Person");
    EXPECT_TRUE(access.GetTypeName(&home, type));
    EXPECT_EQ(U8(type), "Address");
    // GetTypeName refuses a slot that holds a reference, while Resolve names the slot's declared
    // type, "Company*".
    EXPECT_FALSE(access.GetTypeName(&emp, type));
    EXPECT_TRUE(access.Resolve(&emp, type));
    EXPECT_EQ(U8(type), "Company*");

    EXPECT_TRUE(StoreObjectAccess::IsReference(T("Person*")));
    EXPECT_TRUE(StoreObjectAccess::IsReference(T("set<Person>")));
    EXPECT_FALSE(StoreObjectAccess::IsReference(T("Address")));
    // Array types raise an error instead of answering no: the question is meant for one element,
    // so the caller has to take the brackets off first. FindTypeDescriptor below does accept
    // "Person*[4]".
    EXPECT_EQ(CodeOf([] { StoreObjectAccess::IsTextValue(T("char[4]")); }), kErrArrayType);
    EXPECT_EQ(CodeOf([] { StoreObjectAccess::IsReference(T("Person*[4]")); }), kErrArrayType);
    EXPECT_TRUE(access.HasFormat(T("picture-a"), T("Photo"), 0, 1));
    EXPECT_FALSE(access.HasFormat(T("picture-b"), T("Photo"), 0, 0));
    EXPECT_TRUE(StoreObjectAccess::TestTypeName(T("oid")));
    EXPECT_FALSE(StoreObjectAccess::TestTypeName(T("Person")));
    EXPECT_EQ(StoreObjectAccess::FindTypeDescriptor(T("int32[")), 0u);
    EXPECT_EQ(StoreObjectAccess::FindTypeDescriptor(T("Nobody*")), 0u);
    EXPECT_NE(StoreObjectAccess::FindTypeDescriptor(T("Person*[4]")), 0u);
}

// Checks the way from text to stored bytes and back, first with Encode and Decode on a buffer and
// then with SetFromText on an object. Bad content is answered with false; a compound without a
// text form raises an error.
TEST_F(ObjectAccessTest, EncodingAndEditableTexts)
{
    const StoreTypeInfo* person = Types().Resolve("Person");
    const StoreTypeInfo* employee = Types().Resolve("Employee");
    struct Case {
        const StoreTypeInfo* cls;
        const char* member;
        const char* text;
        bool ok;
        const char* back;
    };
    // The limits are those of the members: staffNo takes 32 unsigned bits, so -1 and 4294967296
    // (2^32) are refused, as is a number followed by letters. badge holds 16 characters with no
    // room needed for a terminator, so the seventeenth is too many. Decode writes decimal whatever
    // the input was: 0x2a comes back as 42.
    const Case cases[] = {
        {employee, "staffNo", "42", true, "42"},
        {employee, "staffNo", "0x2a", true, "42"},
        {employee, "staffNo", "-1", false, ""},
        {employee, "staffNo", "4294967296", false, ""},
        {employee, "staffNo", "12abc", false, ""},
        {employee, "salary", "1234.25", true, "1234.25"},
        {person, "born", "2024-03-01", true, "2024-03-01"},
        {person, "born", "2024-02-30", false, ""},
        {person, "height", "1.7", true, "1.7"},
        {person, "badge", "0123456789abcdef", true, "0123456789abcdef"},
        {person, "badge", "0123456789abcdefg", false, ""},
        {person, "home.country", "FR", false, ""}, // not a member name: compounds are encoded whole
    };
    for (const auto& c : cases) {
        const StoreMemberInfo* m = c.cls->FindMember(c.member);
        // FindMember takes a plain member name, so the dotted one gives null. That is accepted
        // only for a case expected to fail, and there is nothing to encode.
        if (!m) {
            EXPECT_FALSE(c.ok) << c.member;
            continue;
        }
        std::vector<unsigned char> bytes;
        EXPECT_EQ(W::Encode(Db(), *m, c.text, bytes), c.ok) << c.member << " " << c.text;
        if (c.ok) {
            // The buffer must fill the member exactly, even for a short text, because these are
            // the bytes that go into the slot.
            EXPECT_EQ(bytes.size(), m->size) << c.member;
            EXPECT_EQ(W::Decode(Db(), *m, bytes.data()), c.back) << c.member;
        }
    }
    const StoreTypeInfo* address = Types().Resolve("Address");
    const StoreMemberInfo* country = address->FindMember("country");
    std::vector<unsigned char> bytes;
    // An entry of the value list can be given by its id or by its code. Id 2 stands for FR here,
    // and both forms end in the stored two-character code.
    ASSERT_TRUE(W::Encode(Db(), *country, "2", bytes)) << "a value id";
    EXPECT_EQ(W::Decode(Db(), *country, bytes.data()), "FR");
    ASSERT_TRUE(W::Encode(Db(), *country, "US", bytes));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 2), "US");
    EXPECT_FALSE(W::Encode(Db(), *country, "XX", bytes)) << "not in the value list";
    EXPECT_FALSE(W::Encode(Db(), *country, "9", bytes));

    StoreValueRef obj(alice);
    // The 3 limits the number of elements, and the editable form leaves out the brackets and the
    // total that the one-line rendering adds.
    EXPECT_EQ(U8(access.GetPanelByParts(T("Person"), T("history"), 3, &obj, nullptr)), "0, 10, 20");
    EXPECT_EQ(U8(access.GetPanelByParts(T("Person"), T("first"), 0, &obj, nullptr)), "Alice");
    EXPECT_EQ(U8(access.GetPanelByParts(T("Person"), T("height"), 0, &obj, nullptr)), "1.7");
    EXPECT_TRUE(W::SetFromText(Db(), alice, "scores", "1") == false) << "arrays are not set from one text";
    EXPECT_TRUE(W::SetFromText(Db(), alice, "first", "Alicia"));
    EXPECT_TRUE(W::SetFromText(Db(), alice, "home.country", "FR")) << "a compound with a value list";
    // Takes a copy of the stored bytes of home, looking the slot up at each call. It uses EXPECT
    // because an ASSERT needs a function returning void; the member is tested for null instead,
    // and a failed lookup gives an empty string.
    auto homeBytes = [&] {
        engine::SlotAt h;
        EXPECT_TRUE(engine::FindSlot(Db(), alice, "home", h));
        std::string raw(h.member ? h.member->size : 0, '\0');
        if (h.member)
            engine::Heap::Of(Db()).Read(h.address, raw.data(), raw.size());
        return raw;
    };
    // Taken after the country was set above, so the comparison below concerns the refused write
    // alone.
    const std::string homeBefore = homeBytes();
    EXPECT_EQ(CodeOf([&] { W::SetFromText(Db(), alice, "home", "{street: Elm 2, city: Oslo}"); }), kErrWrongKind)
        << "a compound without a value list has no text form";
    EXPECT_EQ(homeBytes(), homeBefore) << "and nothing is written";
    CString first, second;
    StoreObjectAccess::ReadEntryTexts(alice, first, second);
    EXPECT_EQ(U8(first), "Alicia Adams") << "a write drops the cached label";
}

// Checks the entry lists of a class, where names, paths and types run in parallel, and the saving
// of a value to a file.
TEST_F(ObjectAccessTest, EntriesOfAClassAndSavedValues)
{
    CStringList names, paths, types;
    StoreObjectAccess::ListEntries(CString(), T("Employee"), names, paths, types);
    ASSERT_EQ(names.GetCount(), static_cast<int>(Types().Resolve("Employee")->Members().size()));
    EXPECT_EQ(U8(names.GetHead()), "first") << "inherited members first";
    EXPECT_EQ(U8(names.GetTail()), "salary");
    EXPECT_EQ(U8(types.GetTail()), "float64");
    // A global switch that makes labels serve as entry names. It is turned on just around the
    // calls that need it, because it would change the entry names in whatever runs next.
    engine::g_useAlternateName = 1;
    CStringList labels, p2, t2;
    StoreObjectAccess::ListEntries(CString(), T("Employee"), labels, p2, t2);
    engine::g_useAlternateName = 0;
    std::vector<std::string> shown;
    // GetNext returns the current element and moves pos on; pos becomes null after the last one,
    // which ends the loop. The copy in a vector allows access by index.
    for (POSITION pos = labels.GetHeadPosition(); pos;)
        shown.push_back(U8(labels.GetNext(pos)));
    EXPECT_EQ(shown[2], "Date of birth") << "labels as entry names";
    EXPECT_EQ(shown[0], "first") << "a member without a label keeps its name";
    engine::g_useAlternateName = 1;
    StoreValueRef obj(alice);
    StoreValueRef* v = nullptr;
    int count = 0;
    CString shownText;
    // With the switch on, a label is also accepted as the name of an entry, so a name taken from
    // the list can be handed back to ReadEntry.
    EXPECT_TRUE(access.ReadEntry(CString(), T("Person"), T("Date of birth"), &obj, v, count, shownText));
    engine::g_useAlternateName = 0;
    EXPECT_EQ(U8(shownText), "2024-03-01 12:00:00") << "an entry named by its label";
    delete v;
    CStringList none;
    // An unknown class adds nothing and raises no error. One list can serve for the three outputs
    // because it stays empty.
    StoreObjectAccess::ListEntries(CString(), T("Nobody"), none, none, none);
    EXPECT_EQ(none.GetCount(), 0);

    CString path = engine::NewTempFile();
    StoreValueRef t(text);
    access.SaveValueToFile(&t, 0, path);
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text mode.
    std::ifstream in(U8(path), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "a text block") << "a text without its 0 byte";
    StoreValueRef nothing(0);
    EXPECT_EQ(CodeOf([&] { access.SaveValueToFile(&nothing, 0, path); }), kErrInvalidKey);
    EXPECT_EQ(CodeOf([&] { access.SaveValueToFile(&t, 0, T("/nonexistent-dir/x")); }), kErrIO);
}

} // namespace

namespace {

// Follows members to the objects behind them, by handle, by key and by reference. The methods
// split by kind: OpenMemberObjectChecked takes single references and OpenMemberObject takes
// collections, and each raises kErrWrongKind for the other's members.
TEST_F(ObjectAccessTest, MemberObjectsAndReferences)
{
    StoreValueRef obj(alice);
    // single objects and collections at the other end of a member
    StoreHandle result = 0;
    EXPECT_TRUE(access.OpenMemberObjectChecked(alice, T("Person"), T("employer"), CString(), CString(), CString(), TRUE,
                                               result));
    EXPECT_EQ(result, acme);
    EXPECT_EQ(CodeOf([&] {
                  access.OpenMemberObjectChecked(alice, T("Person"), T("friends"), CString(), CString(), CString(),
                                                 TRUE, result);
              }),
              kErrWrongKind);
    EXPECT_TRUE(
        access.OpenMemberObject(alice, T("Person"), T("friends"), CString(), CString(), CString(), TRUE, result));
    EXPECT_EQ(StoreCollection::GetCount(result), 2u);
    EXPECT_EQ(CodeOf([&] {
                  access.OpenMemberObject(alice, T("Person"), T("employer"), CString(), CString(), CString(), TRUE,
                                          result);
              }),
              kErrWrongKind);
    // An arbitrary value that no call here would produce, so it shows whether the output was
    // written. bob has no employer; an empty slot is therefore a plain FALSE and not an error.
    result = 77;
    EXPECT_FALSE(
        access.OpenMemberObjectChecked(bob, T("Person"), T("employer"), CString(), CString(), CString(), TRUE, result));
    EXPECT_EQ(result, 77u) << "an empty slot answers FALSE and leaves the output";

    StoreKey key = 0;
    access.ReadEntryKey(&obj, T("Person"), T("employer"), key);
    EXPECT_EQ(key, acme);
    key = 5;
    access.ReadEntryKey(&obj, T("Person"), T("nosuch"), key);
    EXPECT_EQ(key, 5u) << "untouched for an unknown member";
    // The caller owns the references returned here, hence the unique_ptr. The first designates the
    // slot inside alice, and FollowReference then makes a second one for the company it refers to.
    std::unique_ptr<StoreValueRef> slot(access.OpenEntryValue(&obj, T("Person"), T("employer")));
    ASSERT_TRUE(slot);
    std::unique_ptr<StoreValueRef> target(access.FollowReference(slot.get(), T("employer")));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetKey(), acme);
    std::unique_ptr<StoreValueRef> born(access.OpenEntryValue(&obj, T("Person"), T("born")));
    EXPECT_EQ(access.FollowReference(born.get(), T("born")), nullptr) << "not a reference";
    EXPECT_EQ(access.OpenEntryValue(&obj, T("Person"), T("nosuch")), nullptr);

    double v = 0;
    EXPECT_TRUE(access.ReadEntryNumber(alice, T("Person"), T("born"), CString(), CString(), v));
    EXPECT_EQ(v, 1709294400.0);
    // A reference read as a number gives the key of its target. A double holds integers exactly up
    // to 2^53, so the cast back restores keys below that.
    EXPECT_TRUE(access.ReadEntryNumber(alice, T("Person"), T("employer"), CString(), CString(), v));
    EXPECT_EQ(static_cast<StoreKey>(v), acme);
    EXPECT_EQ(CodeOf([&] { access.ReadEntryNumber(alice, T("Person"), T("first"), CString(), CString(), v); }),
              kErrWrongKind);
    int n = kNotSet;
    // Unlike ReadEntryNumber, which raises an error for a text member, this one leaves the output
    // alone. The date fits, since 1709294400 is below the int maximum of 2147483647.
    access.ReadIntMember(&obj, T("Person"), T("born"), n);
    EXPECT_EQ(n, 1709294400);
    n = kNotSet;
    access.ReadIntMember(&obj, T("Person"), T("first"), n);
    EXPECT_EQ(n, kNotSet) << "untouched when not numeric";

    // a linked-set snapshot tied to its stored set, and the set reset from it
    StoreValueRef* set = nullptr;
    access.ReadLinkedSet(alice, T("Person"), T("friends"), set);
    ASSERT_TRUE(set);
    std::unique_ptr<StoreValueRef> setRef(set);
    EXPECT_TRUE(access.IsCollection(set));
    EXPECT_FALSE(access.IsCollection(&obj));
    // The snapshot holds bob alone, while the stored set holds bob and nobody. After the tie,
    // adding alice makes three, and the reset throws away the current elements and takes those of
    // the snapshot, which leaves bob.
    StoreKey snapshot = engine::QueryCollections::Create(Db(), "Person");
    engine::QueryCollections::Append(Db(), snapshot, bob);
    StoreValueRef snap(snapshot);
    access.SetDefinitionValue(&snap, set);
    StoreCollection stored(set->GetKey());
    stored.SetDefinitionValue(alice);
    EXPECT_EQ(stored.GetCount(), 3u);
    stored.ResetDefinition();
    EXPECT_EQ(stored.GetCount(), 1u);
    EXPECT_EQ(stored.GetDefinition(), bob);
    // The snapshot may go only now, because ResetDefinition above reads the set's elements from
    // it.
    engine::QueryCollections::Release(Db(), snapshot);

    // references are normalised to the key of their value; type handles of values
    engine::SlotAt history;
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "history", history));
    StoreKey historyKey = engine::ReadU64(Db(), history.address);
    EXPECT_EQ(StoreValueRef(historyKey - 8).GetKey(), historyKey) << "an array's block start becomes its body start";
    EXPECT_EQ(StoreValueRef(alice).GetKey(), alice) << "an object keeps its block start";
    StoreHandle t = StoreRuntime::TypeOf(alice);
    ASSERT_TRUE(StoreTypeInfo::FromHandle(t));
    EXPECT_EQ(StoreTypeInfo::FromHandle(t)->Name(), "Person");
    // The type of an array value includes its length, unlike the element type "int32" that
    // ReadEntryTexts reports for the same key.
    EXPECT_EQ(StoreTypeInfo::FromHandle(StoreRuntime::TypeOf(historyKey))->Name(), "int32[12]");
    // A type handle is its own type, so asking repeatedly ends there.
    EXPECT_EQ(StoreRuntime::TypeOf(t), t);
    EXPECT_EQ(StoreTypeInfo::FromHandle(static_cast<StoreHandle>(static_cast<std::int64_t>(kNotSet))), nullptr);
}

} // namespace

namespace {

// Two objects refer to each other through a marked member, so the label of one contains the label
// of the other without end unless the recursion is limited. The test sets up its own workspace
// because it needs a class that the fixture does not declare.
TEST(Labels, ACycleOfMarkedReferencesEnds)
{
    engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
    StoreDictionary d;
    d.DeclareTypes(T("class Knot home 1 { text name marked; Knot* other marked; }\nlink other Knot.other;"));
    engine::Heap::Of(engine::Db::Current()).CreateSegment("Knots");
    engine::Db& db = engine::Db::Current();
    // The registry has to forget what it knew before Knot is resolved, so that the types declared
    // just above are found.
    StoreTypeRegistry::Of(db).Invalidate();
    const StoreTypeInfo* knot = StoreTypeRegistry::Of(db).Resolve("Knot");
    StoreKey a = engine::ValueWriter::NewObject(db, knot), b = engine::ValueWriter::NewObject(db, knot);
    engine::ValueWriter::SetText(db, a, "name", "a");
    engine::ValueWriter::SetText(db, b, "name", "b");
    engine::ValueWriter::SetAddress(db, a, "other", b);
    engine::ValueWriter::SetAddress(db, b, "other", a);
    CString label, type;
    ASSERT_EQ(StoreObjectAccess::ReadEntryTexts(a, label, type), 2);
    // rfind with position 0 tests for a prefix. Two rounds of the cycle are required, while the
    // depth at which the label stops is left open.
    EXPECT_EQ(U8(label).rfind("a b a b", 0), 0u) << U8(label);
    // Takes the workspace out of use again, so that the following tests do not run on it.
    engine::Db::SetMemoryWorkspace(nullptr);
}

} // namespace

TEST_F(ObjectAccessTest, AnElementTypeHintNamesElementZeroNotItsArray)
{
    // Element 0 starts where its array does: read with the element type as the hint, the name is
    // the element's; without a hint, or with a hint the array's elements do not have, the whole.
    engine::SlotAt scores, history, fitness, height;
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "scores", scores));
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "history", history));
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "fitness", fitness));
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "height", height));
    const StoreKey historyKey = engine::ReadU64(Db(), history.address);
    double diagonal = 2.5;
    // Writes the first eight bytes of fitness directly, which is one float64. Element [0][0]
    // becomes 2.5 and the next stays 0, so the two cases below cannot be confused.
    engine::Heap::Of(Db()).Write(fitness.address, &diagonal, 8);
    struct Case {
        const char* what;
        StoreKey key;
        const char* hint;
        const char* name;
    };
    // The offsets are index times element size: element 4 of scores is at + 16, element 11 of
    // history at + 44. A hint that does not match the elements, such as float64 on scores, is
    // ignored and gives the whole array. An object read as its own class keeps its label.
    const Case cases[] = {
        {"fixed array, element 0", scores.address, "int32", "1"},
        {"fixed array, element 1", scores.address + 4, "int32", "2"},
        {"fixed array, last element", scores.address + 16, "int32", "5"},
        {"fixed array, no hint", scores.address, nullptr, "[1, 2, 3, 4, 5] (5)"},
        {"fixed array, another type", scores.address, "float64", "[1, 2, 3, 4, 5] (5)"},
        {"dynamic array, element 0", historyKey, "int32", "0"},
        {"dynamic array, element 11", historyKey + 44, "int32", "110"},
        {"dynamic array, no hint", historyKey, nullptr, "12 \xC3\x97 int32"},
        {"two dimensions, element [0][0]", fitness.address, "float64", "2.5"},
        {"two dimensions, element [0][1]", fitness.address + 8, "float64", "0"},
        {"a scalar member", height.address, "float32", "1.7"},
        {"an object read as its class", alice, "Person", "Alice Adams"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(access.GetObjectName(static_cast<StoreHandle>(c.key), c.hint)), c.name) << c.what;
    // The rule of the list's own reading is unchanged: the label at the address is the array's.
    CString first, second;
    StoreObjectAccess::ReadEntryTexts(scores.address, first, second);
    EXPECT_EQ(U8(first), "[1, 2, 3, 4, 5] (5)");
}
