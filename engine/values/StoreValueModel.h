// The value model inside the engine: what a key designates, how slots are read and written,
// labels and one-line renderings. The public classes (StoreObjectAccess, StoreCollection, the
// codecs) and the other modules (connection, dictionary, demo generator) build on it.
//
// Slots that hold the address of another value hold that value's key: the block start of an
// object, the body start of a text, array or payload block. Reads accept either start of a block.
#pragma once

#include <engine/core/StoreTypes.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreFormat.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCondition.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Db;

// What one key designates.
struct ValueAt {
    enum Kind {
        None,    // no value (key 0, unknown segment, beyond hwm, a free block)
        Object,  // a single typed block (an object, a stored collection object)
        Array,   // an array block (key = body start)
        Payload, // an array block of a payload type
        Unnamed, // an unnamed block (text or blob; key = body start)
        Member,  // a member slot inside an object or compound
        Element, // an element of an array (inline or block)
        Query    // a query collection
    };
    Kind kind = None;
    StoreKey key = 0;
    BlockInfo block;                          // the block holding the value (not for Query)
    const StoreTypeInfo* cls = nullptr;       // Object: its class; Member: the class declaring it
    const StoreMemberInfo* member = nullptr;  // Member: the member
    StoreTypeText type;                       // the value's type text (parsed)
    std::string typeText;                     // the same, printed
    const StoreTypeInfo* valueType = nullptr; // the descriptor of the value's type (or its element's)
    std::uint32_t count = 1;                  // elements of an array, bytes of an unnamed block
    bool looksLikeText = false;               // Unnamed: UTF-8 bytes and one final 0
};

enum class Level {
    Outermost,
    Element
};

// Describes the value at key; false (kind None) when no live value is there.
bool DescribeValue(Db& db, StoreKey key, Level level, ValueAt& out);
// The normalised key of key (block start of an array/text/payload block -> body start).
StoreKey NormaliseKey(Db& db, StoreKey key);
// The live block an address slot refers to (either start accepted); false for 0 or no block.
bool TargetBlock(Db& db, StoreKey target, BlockInfo& out);
// The key of the value a slot address refers to (object: block start, else body start); 0 = none.
StoreKey TargetKey(Db& db, StoreKey target);

// Reading slots.
std::uint64_t ReadU64(Db& db, StoreKey address);
std::vector<unsigned char> ReadBytes(Db& db, StoreKey address, std::size_t n);
// The UTF-8 text of a text block at its key (without the final 0); cut at maxBytes when given.
std::string ReadTextBlock(Db& db, StoreKey textKey, std::size_t maxBytes = SIZE_MAX);
// A scalar slot (bool .. byte) as a double (dates as seconds) and as its raw bits.
double ReadNumber(const unsigned char* p, std::uint32_t builtinId);
std::uint64_t ReadBits(const unsigned char* p, std::uint32_t width);

// A member of an object (or of a compound, "home.city"), found by its path of names.
struct SlotAt {
    StoreKey address = 0;
    const StoreMemberInfo* member = nullptr;
};
bool FindSlot(Db& db, StoreKey object, std::string_view memberPath, SlotAt& out);
// The member whose slot starts at (or, inner = true, contains) the address inside the object
// whose block is b (descending into compounds); false when none.
bool MemberAt(Db& db, const BlockInfo& b, StoreKey address, SlotAt& out, bool startOnly);

// The display format of a member (its own, or the default one).
StoreDisplayFormat DisplayFormatOf(const StoreMemberInfo* member);

// The one-line rendering of the value of a slot of type t at address (6.2 rules). raw = true when
// bytes show it best. Throws kErrNotFormattable for a reference to stored objects when
// refuseObjects is set.
std::string RenderSlot(Db& db, StoreKey address, const StoreTypeText& t, const StoreDisplayFormat& f, bool& raw,
                       int depth = 0);
// The one-line rendering of the value at key (its own type).
std::string RenderValue(Db& db, StoreKey key, bool& raw);
// The label of the value at key (6.1); cached per connection.
std::string LabelOf(Db& db, StoreKey key);
// The label of an object (marked members, named entry, "Class #S:OOOOOOOO").
std::string ObjectLabel(Db& db, StoreKey object, const StoreTypeInfo* cls);
// The name of the named entry whose value is key; empty when none.
std::string EntryNameOf(Db& db, StoreKey key);

// The value text of a compound with a value list and its id (0 when the text is not listed).
std::string CompoundValueText(Db& db, StoreKey address, const StoreTypeInfo* compound, int& id);

// The values a member path yields from an element (condition evaluation): references and owned
// objects are followed, collections fan out.
void PathValues(Db& db, StoreKey element, const std::vector<std::string>& path, std::vector<StoreCondValue>& out);
// The same from the block of an object already found.
void PathValues(Db& db, const BlockInfo& object, const std::vector<std::string>& path,
                std::vector<StoreCondValue>& out);
// The value of one slot as a condition value.
StoreCondValue SlotConditionValue(Db& db, StoreKey address, const StoreMemberInfo& m);

// Labels cached per connection: all of them, or one value's.
void DropLabelCache(Db& db);
void DropLabel(Db& db, StoreKey key);

// Writing values (every write runs in the caller's transaction or a savepoint of its own).
class ValueWriter {
public:
    // A new object of the class in its home segment (segment 0) or the given one; its key.
    static StoreKey NewObject(Db& db, const StoreTypeInfo* cls, std::uint32_t segment = 0);
    // A new text block holding the UTF-8 text and a final 0; its key (body start).
    static StoreKey NewText(Db& db, std::uint32_t segment, std::string_view utf8);
    // A new array block of n elements of the type (elements copied when given); its key.
    static StoreKey NewArray(Db& db, std::uint32_t segment, std::uint32_t typeId, std::uint32_t n,
                             const void* elements = nullptr, std::size_t bytes = 0);
    // Raw bytes into a member slot (at most the slot's size; the rest of the slot zeroed).
    static void SetBytes(Db& db, StoreKey object, std::string_view member, const void* data, std::size_t n);
    // A numeric member (bool .. byte, date: seconds); integers are rounded and range-checked.
    static void SetNumber(Db& db, StoreKey object, std::string_view member, double v);
    // A text member (a new text block; the old one is freed), a char or char[N] member (padded).
    static void SetText(Db& db, StoreKey object, std::string_view member, std::string_view utf8);
    // A reference, oid, owned object, collection, text, dynamic array or payload slot.
    static void SetAddress(Db& db, StoreKey object, std::string_view member, StoreKey target);
    // A dynamic array or payload member: a new block with the elements (the old one is freed).
    static StoreKey SetArray(Db& db, StoreKey object, std::string_view member, const void* elements, std::uint32_t n);
    // A member from its editable text (numbers, dates, bools, texts, chars, compounds by their
    // value text); false when the text does not parse for the member's type.
    static bool SetFromText(Db& db, StoreKey object, std::string_view member, std::string_view text);
    // The stored bytes of text for a member's type; false when it does not parse.
    static bool Encode(Db& db, const StoreMemberInfo& m, std::string_view text, std::vector<unsigned char>& out);
    // The editable text of a member's stored bytes (inverse of Encode).
    static std::string Decode(Db& db, const StoreMemberInfo& m, const unsigned char* bytes);
};

} // namespace engine
