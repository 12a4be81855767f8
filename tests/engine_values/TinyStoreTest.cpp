// Reading a small store file written by the fixture builders (page size 512, so objects,
// texts and arrays span pages): labels, renderings, sets and cursors, and a picture payload.
#include "ValuesFixture.h"

#include <engine/demo/StoreFixtures.h>
#include <engine/core/StoreRuntime.h>
#include <engine/media/MediaCodecA.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <cstdlib>
#include <filesystem>

namespace {

// One store file is built for the whole suite, and each test reads it through its own connection.
// SetUp opens and registers the store, the tests find their starting objects by name with Root and
// follow references with Read, and TearDown undoes the registration before closing. The file on
// disk is shared, so a test that changed it would affect the others.
class TinyStoreTest : public ::testing::Test {
protected:
    static inline std::string s_dir;
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/values-tiny-XXXXXX";
        s_dir = mkdtemp(tmpl);
        StoreFixtures::BuildTinyStore(s_dir + "/tiny.store");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }
    void SetUp() override
    {
        m_db = engine::Db::Open(s_dir + "/tiny.store", engine::OpenOptions{true, false, -1});
        engine::Db::Register(m_db.get());
    }
    void TearDown() override
    {
        // Register was given a raw pointer, so the store is unregistered while the object still
        // exists and destroyed only afterwards.
        engine::Db::Unregister(m_db.get());
        m_db.reset();
    }
    StoreKey Root(const char* name)
    {
        // A name without a row gives key 0, the value these tests also use for no object.
        auto k = m_db->QueryInt("SELECT value_key FROM root WHERE name = ?", name);
        return k ? static_cast<StoreKey>(*k) : 0;
    }
    std::string Read(StoreKey object, const char* member, StoreKey* value = nullptr, int* count = nullptr)
    {
        StoreValueRef obj(object);
        // ReadEntry hands back a value reference through v, which this helper owns: its key is
        // copied out before the delete, and a null v is reported as key 0.
        StoreValueRef* v = nullptr;
        int n = 0;
        CString text;
        EXPECT_TRUE(m_access.ReadEntry(CString(), T("Item"), T(member), &obj, v, n, text)) << U8(text);
        if (value)
            *value = v ? v->GetKey() : 0;
        if (count)
            *count = n;
        delete v;
        return U8(text);
    }
    std::unique_ptr<engine::Db> m_db;
    StoreObjectAccess m_access;
};

TEST_F(TinyStoreTest, ChainOfItems)
{
    StoreKey item = Root("first");
    ASSERT_NE(item, 0u);
    for (int i = 1; i <= StoreFixtures::kTinyItems; ++i) {
        CString label, type;
        ASSERT_EQ(StoreObjectAccess::ReadEntryTexts(item, label, type), 2) << i;
        EXPECT_EQ(U8(label), "item-" + std::to_string(i));
        EXPECT_EQ(U8(type), "Item");
        EXPECT_EQ(Read(item, "n"), std::to_string(i));
        // With i = 3 the compound reads {a: 2, b: -2} and the array below reads [30, 31, 32] (3),
        // where the number in parentheses is the element count.
        EXPECT_EQ(Read(item, "p"), "{a: " + std::to_string(i - 1) + ", b: " + std::to_string(1 - i) + "}");
        EXPECT_EQ(Read(item, "v"), "[" + std::to_string(i * 10) + ", " + std::to_string(i * 10 + 1) + ", " +
                                       std::to_string(i * 10 + 2) + "] (3)");
        int count = -1;
        std::string d = Read(item, "d", nullptr, &count);
        // The length of d cycles with the position: items 1 to 4 hold 0, 1, 2 and 3 elements and
        // item 5 is empty again. Starting count at -1 keeps an unset output from passing as the
        // empty case.
        EXPECT_EQ(count, (i - 1) % 4) << d;
        StoreKey next = 0;
        std::string nextLabel = Read(item, "next", &next);
        if (i == StoreFixtures::kTinyItems) {
            EXPECT_EQ(next, 0u);
            EXPECT_EQ(nextLabel, "(none)");
        } else {
            EXPECT_EQ(nextLabel, "item-" + std::to_string(i + 1));
        }
        item = next;
    }
    EXPECT_EQ(Read(Root("first"), "d"), "[] (0)");
}

TEST_F(TinyStoreTest, SetOfKidsAndItsCursor)
{
    StoreKey set = Root("kids");
    ASSERT_EQ(StoreCollection::GetCount(set), static_cast<unsigned>(StoreFixtures::kTinyKids));
    CString label, type;
    EXPECT_EQ(StoreObjectAccess::ReadEntryTexts(set, label, type), 3);
    EXPECT_EQ(U8(label), "kids") << "a stored collection is labelled by its named entry";
    // The number is spelled out here and in the names expected below, so a change to kTinyKids
    // needs changes in both places.
    EXPECT_EQ(Read(Root("first"), "kids"), "set<Item> (25 elements)");
    std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(set));
    int k = 0;
    // Both cursor calls return key 0 when nothing is left, which ends the loop. Comparing labels
    // with k also checks that the kids come in numbered order.
    for (StoreKey kid = FirstCursorEntry(c.get()); kid; kid = NextCursorEntry(c.get())) {
        ++k;
        StoreObjectAccess::ReadEntryTexts(kid, label, type);
        EXPECT_EQ(U8(label), "kid-" + std::to_string(k));
        StoreKey next = 0;
        Read(kid, "next", &next);
        EXPECT_EQ(next, Root("first"));
    }
    EXPECT_EQ(k, StoreFixtures::kTinyKids);
    std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Item"), T("n >= 120 or name like '*-1'")));
    std::unique_ptr<StoreCollectionCursor> f(StoreCollectionCursor::OpenFiltered(set, filter.get()));
    std::vector<std::string> names;
    for (StoreKey kid = FirstCursorEntry(f.get()); kid; kid = NextCursorEntry(f.get())) {
        StoreObjectAccess::ReadEntryTexts(kid, label, type);
        names.push_back(U8(label));
    }
    // kid-1 comes in by its name and kid-21 to kid-25 by n. The pattern needs -1 at the very end,
    // so kid-11 does not match it, and kid-20 is below the limit on n.
    EXPECT_EQ(names, (std::vector<std::string>{"kid-1", "kid-21", "kid-22", "kid-23", "kid-24", "kid-25"}));
    std::unique_ptr<StoreCollection> all(StoreCollection::MakeFilter(T("Item"), T("next.name = 'item-1'")));
    f.reset(StoreCollectionCursor::OpenFiltered(set, all.get()));
    int n = 0;
    for (StoreKey kid = FirstCursorEntry(f.get()); kid; kid = NextCursorEntry(f.get()))
        ++n;
    EXPECT_EQ(n, StoreFixtures::kTinyKids) << "a path through a reference";
}

TEST_F(TinyStoreTest, PicturePayloadAndReadOnlyWrites)
{
    std::unique_ptr<StoreCollection> pics(m_access.LookupItem(T("Pic")));
    ASSERT_EQ(pics->GetCount(), 1u);
    StoreKey pic = StoreCollection::GetAt(pics->GetKey(), 0);
    StoreValueRef obj(pic), *data = nullptr;
    m_access.ReadMemberValue(&obj, T("Pic"), T("data"), data);
    ASSERT_TRUE(data);
    std::unique_ptr<StoreValueRef> dataRef(data);
    CString label, type;
    int count = 0;
    // The result tells kinds of value apart: 1 for this payload, against 2 for an item and 3 for
    // the set in the tests above.
    EXPECT_EQ(StoreObjectAccess::ReadEntryTexts(data->GetKey(), label, type, &count), 1);
    EXPECT_EQ(U8(type), "bmp");
    EXPECT_EQ(U8(label), "bmp payload (" + std::to_string(count) + " bytes)");
    MediaCodecA codec;
    int h = codec.Open(data->GetKey());
    int p = codec.OpenPicture(0, h, &StoreRuntime::TypeOf);
    ASSERT_NE(p, 0);
    const StorePicture* picture = codec.GetPicture(p);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(picture->At(1, 1), 0xFF808080u);
    EXPECT_EQ(CodeOf([&] { engine::ValueWriter::SetNumber(*m_db, pic, "width", 5); }), kErrReadOnly);
    int w = 0;
    m_access.ReadIntMember(&obj, T("Pic"), T("width"), w);
    EXPECT_EQ(w, 4) << "nothing was written";
}

} // namespace
