/*
 * Gives each test an in-memory store with a fixed set of types, and helpers that fill it with
 * objects. SetUp declares the schema, then creates the heap segments, then invalidates the type
 * registry, and the helpers work on whichever store is current. Helpers that write rows directly
 * also drop the caches that could still hold the former state.
 */
#include "ValuesFixture.h"

#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreCollection.h>

CString T(const std::string& s)
{
    return engine::FromUtf8(s);
}
std::string U8(const CString& s)
{
    return engine::ToUtf8(s);
}

// Person and Company name classes that are declared further down, so the text is handed over as
// one piece. The alias and the links follow the classes they refer to.
const char* const ValuesTest::kSchema = R"(
compound Country { char code[3] marked; } values 1 DE, 2 FR, 3 US
compound Address { text street; text city marked; char zip[8]; Country country; }
class Person home 1 { text first marked; text last marked; date born label 'Date of birth'; float32 height;
                      Address home; Company* employer; Person* mentor; set<Person> friends; int32 scores[5];
                      float64 fitness[3][3]; int32 history[]; float64 grid[][]; text nicknames[3];
                      char badge[16]; byte token[32]; text secret hidden; oid favourite; Person* team[2]; }
class Employee : Person home 1 { uint32 staffNo index 1 required label 'Staff number'; float64 salary; }
class Company home 2 { text name marked; set<Person> employees secondary; list<Reading> log; }
class Reading home 3 { date time; float64 value; int32 status; int16 quality; uint8 flags; uint8 spare; }
class Photo (picture-a) home 2 { int32 width; int32 height; bmp data[]; }
class Logo (picture-b) home 2 { int32 width; int32 height; uint8 pixels[]; }
class Recording (media-b) home 2 { int32 rate; int16 channels; int16 samples[]; }
class Melody (media2-b) home 2 { int32 tempo; int32 notes[]; }
class Jingle (media-a) home 2 { wav clip[]; text title marked; }
alias Staff = Employee;
link employment Person.employer <-> Company.employees;
link mentor Person.mentor;
link friends Person.friends secondary;
link log Company.log;
)";

void ValuesTest::SetUp()
{
    engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
    try {
        StoreDictionary d;
        d.DeclareTypes(T(kSchema));
    } catch (StoreException* e) {
        // The failure is recorded without ending SetUp. The exception comes as a pointer, so its
        // message is read before Delete releases it.
        ADD_FAILURE() << U8(e->GetMessage());
        e->Delete();
    }
    engine::Heap& heap = engine::Heap::Of(Db());
    heap.CreateSegment("People");
    heap.CreateSegment("Companies");
    heap.CreateSegment("Readings");
    Types().Invalidate();
}

void ValuesTest::TearDown()
{
    engine::Db::SetMemoryWorkspace(nullptr);
}

StoreKey ValuesTest::Person(const char* first, const char* last, const char* cls)
{
    StoreKey p = New(cls);
    engine::ValueWriter::SetText(Db(), p, "first", first);
    engine::ValueWriter::SetText(Db(), p, "last", last);
    return p;
}

void ValuesTest::Entry(const char* name, StoreKey key, const char* type)
{
    Db().Run("INSERT INTO root(name, form, value_key, type_name) VALUES (?, 1, ?, ?)", name,
             static_cast<std::int64_t>(key), type);
    // A value can be labelled by its named entry, so labels cached before this insert may be out
    // of date.
    engine::DropLabelCache(Db());
}

void ValuesTest::Format(const char* cls, const char* member, int mask, const char* text)
{
    const StoreTypeInfo* t = Types().Resolve(cls);
    ASSERT_TRUE(t);
    // The row is picked by the class's own id together with the member name, and the registry is
    // invalidated afterwards so that the next lookup reads the new format.
    Db().Run("UPDATE member SET fmt_mask = ?, fmt_text = ? WHERE type_id = ? AND name = ?", mask, text, t->Id(),
             member);
    Types().Invalidate();
    engine::DropLabelCache(Db());
}

StoreKey ValuesTest::Collection(const char* type, const std::vector<StoreKey>& elements, std::uint32_t segment)
{
    const StoreTypeInfo* t = Types().ForText(type);
    EXPECT_TRUE(t && t->Id()) << type;
    StoreKey c = engine::StoredCollections::Create(Db(), segment, t->Id());
    // An empty vector may have a null data pointer, so the append is skipped and the collection
    // stays as created.
    if (!elements.empty())
        engine::StoredCollections::AppendAll(Db(), c, elements.data(), elements.size());
    return c;
}
