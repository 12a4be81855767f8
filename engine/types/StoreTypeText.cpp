/*
 * Turns type texts such as "set<Part>" or "int32[3][4]" into a StoreTypeText and back, and answers
 * kind questions about them. Parse makes one left-to-right pass with a single position: a leading
 * name, then either a collection's element or an optional '*', then dims until the text is used
 * up. The base follows from looking the name up in one constant table of built-in types. The
 * StoreTypeKind tests either parse the text or look it up whole in that table, so they share no
 * other state.
 */
#include <engine/types/StoreTypeText.h>

#include <cctype>

namespace {

using G = StoreBuiltinGroup;

// Both FindBuiltinType overloads hand out pointers into this table, so its rows must not move or
// change while the program runs. A name without a row here is parsed as a class name.
const std::vector<StoreBuiltinType> kBuiltins = {
    {kTypeBool, "bool", 1, G::Numeric},
    {kTypeInt8, "int8", 1, G::Numeric},
    {kTypeUInt8, "uint8", 1, G::Numeric},
    {kTypeInt16, "int16", 2, G::Numeric},
    {kTypeUInt16, "uint16", 2, G::Numeric},
    {kTypeInt32, "int32", 4, G::Numeric},
    {kTypeUInt32, "uint32", 4, G::Numeric},
    {kTypeInt64, "int64", 8, G::Numeric},
    {kTypeUInt64, "uint64", 8, G::Numeric},
    {kTypeFloat32, "float32", 4, G::Numeric},
    {kTypeFloat64, "float64", 8, G::Numeric},
    {kTypeDate, "date", 8, G::Numeric},
    {kTypeByte, "byte", 1, G::Numeric},
    {kTypeChar, "char", 1, G::Character},
    {kTypeText, "text", 8, G::Text},
    {kTypeOid, "oid", 8, G::Oid},
    {kTypeRef, "ref", 8, G::Ref},
    {kTypeBmp, "bmp", 1, G::Payload},
    {kTypePng, "png", 1, G::Payload},
    {kTypeJpg, "jpg", 1, G::Payload},
    {kTypeGif, "gif", 1, G::Payload},
    {kTypeTif, "tif", 1, G::Payload},
    {kTypeIco, "ico", 1, G::Payload},
    {kTypeWav, "wav", 1, G::Payload},
    {kTypeMid, "mid", 1, G::Payload},
    {kTypeAvi, "avi", 1, G::Payload},
    {kTypeTxt, "txt", 1, G::Payload},
};

// Plain ASCII ranges keep the answer independent of the locale, and a byte outside ASCII is simply
// no letter.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// class-name at pos; advances pos. Empty when none.
std::string ReadName(std::string_view t, size_t& pos)
{
    size_t start = pos;
    if (pos >= t.size() || !IsLetter(t[pos]))
        return {};
    // A digit or '_' may continue a name but not start it: "a_1<" gives "a_1" and leaves pos at
    // the '<', while "_a" gives an empty name and leaves pos alone.
    ++pos;
    while (pos < t.size() && (IsLetter(t[pos]) || IsDigit(t[pos]) || t[pos] == '_'))
        ++pos;
    return std::string(t.substr(start, pos - start));
}

} // namespace

const std::vector<StoreBuiltinType>& StoreBuiltinTypes()
{
    return kBuiltins;
}

// The match is exact and case-sensitive, so "Int32" is not found and Parse takes it for a class.
const StoreBuiltinType* FindBuiltinType(std::string_view name)
{
    for (const auto& b : kBuiltins)
        if (name == b.name)
            return &b;
    return nullptr;
}

const StoreBuiltinType* FindBuiltinType(std::uint32_t id)
{
    for (const auto& b : kBuiltins)
        if (b.id == id)
            return &b;
    return nullptr;
}

std::optional<StoreTypeText> StoreTypeText::Parse(std::string_view t)
{
    StoreTypeText r;
    size_t pos = 0;
    std::string word = ReadName(t, pos);
    if (word.empty() || word.size() > 64)
        return std::nullopt;
    // Only a '<' directly behind the word makes a collection; "set" alone goes on below and ends
    // up as a class name.
    if ((word == "set" || word == "list" || word == "bag") && pos < t.size() && t[pos] == '<') {
        ++pos;
        std::string elem = ReadName(t, pos);
        if (elem.empty() || elem.size() > 64 || pos >= t.size() || t[pos] != '>')
            return std::nullopt;
        ++pos;
        // the element must be a class, not a built-in type
        if (FindBuiltinType(elem))
            return std::nullopt;
        r.base = Base::Collection;
        r.collection = word;
        r.name = elem;
        if (pos != t.size())
            return std::nullopt; // a collection takes no '*' and no dims
        return r;
    }
    const StoreBuiltinType* b = FindBuiltinType(word);
    if (b) {
        if (b->group == StoreBuiltinGroup::Ref)
            return std::nullopt; // 'ref' is internal
        switch (b->group) {
        case StoreBuiltinGroup::Numeric: r.base = Base::Scalar; break;
        case StoreBuiltinGroup::Character: r.base = Base::Char; break;
        case StoreBuiltinGroup::Text: r.base = Base::Text; break;
        case StoreBuiltinGroup::Oid: r.base = Base::Oid; break;
        case StoreBuiltinGroup::Payload: r.base = Base::Payload; break;
        case StoreBuiltinGroup::Ref: break;
        }
    } else {
        r.base = Base::Class;
    }
    r.name = word;
    // One '*' is taken here at most, so in "Part**" the second one reaches the dims loop and fails
    // there for not being '['.
    if (pos < t.size() && t[pos] == '*') {
        if (r.base != Base::Class)
            return std::nullopt;
        r.pointer = true;
        ++pos;
    }
    while (pos < t.size()) {
        if (t[pos] != '[')
            return std::nullopt;
        ++pos;
        if (pos < t.size() && t[pos] == ']') {
            // 0 can stand for a dynamic dim because a written "[0]" is refused below.
            r.dims.push_back(0);
            ++pos;
            continue;
        }
        std::uint64_t n = 0;
        size_t digits = 0;
        while (pos < t.size() && IsDigit(t[pos])) {
            n = n * 10 + static_cast<unsigned>(t[pos] - '0');
            // Testing after each digit keeps n below 2^31 before the next multiplication by ten,
            // so a long row of digits cannot overflow the 64 bits.
            if (n > 0x7FFFFFFFu)
                return std::nullopt;
            ++pos;
            ++digits;
        }
        if (digits == 0 || n == 0 || pos >= t.size() || t[pos] != ']')
            return std::nullopt;
        // pos - digits is the first digit, so "[03]" fails. With one spelling per number, ToString
        // gives back exactly the text that was parsed.
        if (digits > 1 && t[pos - digits] == '0')
            return std::nullopt; // no leading zeros
        ++pos;
        r.dims.push_back(static_cast<std::uint32_t>(n));
    }
    // dims are all fixed or all dynamic
    for (size_t i = 1; i < r.dims.size(); ++i)
        if ((r.dims[i] == 0) != (r.dims[0] == 0))
            return std::nullopt;
    return r;
}

std::string StoreTypeText::BaseText() const
{
    if (base == Base::Collection)
        return collection + "<" + name + ">";
    return name;
}

std::string StoreTypeText::ElementText() const
{
    return pointer ? BaseText() + "*" : BaseText();
}

std::string StoreTypeText::ToString() const
{
    std::string s = ElementText();
    for (auto d : dims)
        s += d ? "[" + std::to_string(d) + "]" : std::string("[]");
    return s;
}

namespace StoreTypeKind {

// "Part*[3]" gives "*[]" and "Part", and "int32[]" gives "[]" and "int32"; fixed and dynamic dims
// look alike here. On false the outputs are left untouched.
bool SplitName(std::string_view t, std::string& prefix, std::string& element)
{
    auto p = StoreTypeText::Parse(t);
    if (!p || !p->HasDims())
        return false;
    prefix = p->pointer ? "*[]" : "[]";
    element = p->BaseText();
    return true;
}

bool GetDimensionCount(std::string_view t, int& n)
{
    auto p = StoreTypeText::Parse(t);
    if (!p || !p->HasDims())
        return false;
    n = static_cast<int>(p->dims.size());
    return true;
}

// d counts from 1: in "int32[3][4]", d = 2 gives 4. The cast cannot lose anything, since Parse
// limits N to 2^31-1.
bool GetDimensionSize(std::string_view t, int d, int& size)
{
    auto p = StoreTypeText::Parse(t);
    if (!p || d < 1 || d > static_cast<int>(p->dims.size()) || p->dims[d - 1] == 0)
        return false;
    size = static_cast<int>(p->dims[d - 1]);
    return true;
}

bool IsNumericScalar(std::string_view t)
{
    const StoreBuiltinType* b = FindBuiltinType(t);
    return b && b->group == StoreBuiltinGroup::Numeric;
}

bool IsBuiltinTypeName(std::string_view t)
{
    const StoreBuiltinType* b = FindBuiltinType(t);
    return b && (b->group == StoreBuiltinGroup::Numeric || b->group == StoreBuiltinGroup::Character ||
                 b->group == StoreBuiltinGroup::Text || b->group == StoreBuiltinGroup::Oid);
}

Answer IsTextValue(std::string_view t)
{
    auto p = StoreTypeText::Parse(t);
    if (!p)
        return Answer::False;
    if (p->HasDims())
        return Answer::ArrayType;
    return (p->base == StoreTypeText::Base::Text || p->base == StoreTypeText::Base::Char) ? Answer::True
                                                                                          : Answer::False;
}

Answer IsReference(std::string_view t)
{
    auto p = StoreTypeText::Parse(t);
    if (!p)
        return Answer::False;
    // Dims are tested first because the parsed text's own IsReference is false for arrays:
    // "Part*[2]" would otherwise answer False instead of ArrayType.
    if (p->HasDims())
        return Answer::ArrayType;
    return p->IsReference() ? Answer::True : Answer::False;
}

} // namespace StoreTypeKind
