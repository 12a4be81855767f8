// Type texts: the grammar every member type, entry type and resolved type follows.
//
//   type-text  := base [ '*' ] dims?             ('*' only after a class name)
//   base       := scalar | 'char' | 'text' | 'oid' | payload | class-name | collection
//   scalar     := bool int8 uint8 int16 uint16 int32 uint32 int64 uint64 float32 float64 date byte
//   payload    := bmp png jpg gif tif ico wav mid avi txt
//   collection := ( 'set' | 'list' | 'bag' ) '<' class-name '>'
//   class-name := letter ( letter | digit | '_' )*    (at most 64 characters)
//   dims       := fixed+ | dynamic+                   (not mixed; a collection takes no dims)
//   fixed      := '[' N ']'   (1 <= N <= 2^31-1)      dynamic := '[]'
//
// A text that does not parse is "unknown": every kind test answers false for it. The parser and
// the kind tests here depend on the standard library only; the CString forms used by the
// dictionary and the object access wrap them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Ids of the built-in types (classes get ids from 64).
enum StoreBuiltinId : std::uint32_t {
    kTypeBool = 1,
    kTypeInt8,
    kTypeUInt8,
    kTypeInt16,
    kTypeUInt16,
    kTypeInt32,
    kTypeUInt32,
    kTypeInt64,
    kTypeUInt64,
    kTypeFloat32,
    kTypeFloat64,
    kTypeDate,
    kTypeByte,
    kTypeChar = 14,
    kTypeText = 15,
    kTypeOid = 16,
    kTypeRef = 17,
    kTypeBmp = 20,
    kTypePng,
    kTypeJpg,
    kTypeGif,
    kTypeTif,
    kTypeIco,
    kTypeWav,
    kTypeMid,
    kTypeAvi,
    kTypeTxt = 29,
    kFirstClassId = 64
};

// Groups of the built-in types.
enum class StoreBuiltinGroup {
    Numeric,
    Character,
    Text,
    Oid,
    Ref,
    Payload
};

struct StoreBuiltinType {
    std::uint32_t id;
    const char* name;
    std::uint32_t size;
    StoreBuiltinGroup group;
};

// The built-in type of that name or id; null when there is none.
const StoreBuiltinType* FindBuiltinType(std::string_view name);
const StoreBuiltinType* FindBuiltinType(std::uint32_t id);
// Every built-in type, in id order.
const std::vector<StoreBuiltinType>& StoreBuiltinTypes();

// A parsed type text.
struct StoreTypeText {
    enum class Base {
        Scalar,
        Char,
        Text,
        Oid,
        Payload,
        Class,
        Collection
    };
    Base base = Base::Scalar;
    std::string name;                // scalar / payload name, "char", "text", "oid", the class name,
                                     // or for a collection its element class name
    std::string collection;          // "set", "list" or "bag" for a collection, else empty
    bool pointer = false;            // 'C*'
    std::vector<std::uint32_t> dims; // each fixed N, or 0 for a dynamic '[]'

    bool HasDims() const { return !dims.empty(); }
    bool IsDynamic() const { return !dims.empty() && dims[0] == 0; }
    bool IsFixedArray() const { return !dims.empty() && dims[0] != 0; }
    bool IsNumeric() const { return base == Base::Scalar; }
    // reference-like single slot: 'C*', 'oid', a collection (not an array of them)
    bool IsReference() const { return !HasDims() && (pointer || base == Base::Oid || base == Base::Collection); }
    // the text without dims (but with '*')
    std::string ElementText() const;
    // the text without dims and without '*'
    std::string BaseText() const;
    // the complete text, as the grammar writes it
    std::string ToString() const;

    // Parses a type text; nullopt when it does not follow the grammar.
    static std::optional<StoreTypeText> Parse(std::string_view text);
};

// Kind tests on type texts (pure: no dictionary needed). "Unknown" texts answer false.
namespace StoreTypeKind {
// The type has dims: prefix "*[]" for reference elements, else "[]"; element = the text without
// dims and without '*'.
bool SplitName(std::string_view t, std::string& prefix, std::string& element);
bool GetDimensionCount(std::string_view t, int& n);
// 1 <= d <= n and dim d fixed: size = its N.
bool GetDimensionSize(std::string_view t, int d, int& size);
// A numeric scalar (bool, int*, uint*, float*, date, byte); false for arrays and unknown texts.
bool IsNumericScalar(std::string_view t);
// A built-in scalar type name: the numeric scalars, char, text, oid.
bool IsBuiltinTypeName(std::string_view t);

// The tests below are asked about single values: an array type text is an error (the callers
// throw the array-type failure). ArrayType reports it.
enum class Answer {
    False,
    True,
    ArrayType
};
Answer IsTextValue(std::string_view t); // 'text' or 'char'
Answer IsReference(std::string_view t); // 'C*', 'oid', collection
} // namespace StoreTypeKind
