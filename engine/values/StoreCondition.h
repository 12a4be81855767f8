// The condition language of definitions, filters and choice queries: parsed by our own parser
// into a tree and evaluated against decoded member values. A condition never becomes SQL.
//
//   condition := or
//   or        := and ( 'or' and )*
//   and       := not ( 'and' not )*
//   not       := 'not' not | '(' condition ')' | test
//   test      := path op operand | 'exists' '(' path ')'
//   path      := name ( '.' name )*
//   op        := '=' | '<>' | '<' | '<=' | '>' | '>=' | 'like' | 'in'
//   operand   := number | string | key | ':' name | '(' operand ( ',' operand )* ')'
//   string    := "'" ( any character except "'" | "''" )* "'"
//   key       := '#' digits ':' hexdigits
//
// Keywords are matched without regard to case. 'like' compares texts with '*' (any run) and '?'
// (one character) without regard to case. A path that yields several values (through a
// collection) satisfies a test when one of its values does; a path that yields none satisfies
// no test. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A value a condition compares: what a member path yields, or an operand.
struct StoreCondValue {
    bool null = true;       // an empty reference, no text: satisfies no comparison
    bool hasNumber = false; // numbers, dates (seconds), bools, compound value ids
    double number = 0;
    bool hasText = false; // texts, chars, compound value texts, dates (their ISO text)
    std::string text;
    bool hasKey = false; // references: the target's key
    std::uint64_t key = 0;
    bool isDate = false; // a date: a string operand is read as a date
    bool isList = false; // a list operand (of 'in')
    std::vector<StoreCondValue> list;

    static StoreCondValue Number(double v);
    static StoreCondValue Text(std::string v);
    static StoreCondValue Key(std::uint64_t k);
    static StoreCondValue Date(std::int64_t seconds);
    static StoreCondValue List(std::vector<StoreCondValue> items);
    static StoreCondValue Null() { return {}; }
};

// A condition text that does not parse (column is 1-based, in bytes), or a named value without a
// binding (unbound set, the name in what()).
class StoreConditionError : public std::runtime_error {
public:
    StoreConditionError(const std::string& what, int column, bool unbound = false)
        : std::runtime_error(what), m_column(column), m_unbound(unbound)
    {}
    int Column() const { return m_column; }
    bool IsUnboundName() const { return m_unbound; }

private:
    int m_column;
    bool m_unbound;
};

class StoreCondition {
public:
    // Longest condition text accepted (longer texts are refused as too large by the callers).
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;
    // Deepest nesting of parentheses and 'not'.
    static constexpr int kMaxDepth = 200;

    StoreCondition();
    ~StoreCondition();
    StoreCondition(StoreCondition&&) noexcept;
    StoreCondition& operator=(StoreCondition&&) noexcept;

    // Parses; throws StoreConditionError ("unexpected ')' at column 17").
    static StoreCondition Parse(std::string_view text);
    // True for an empty (all blank) text: Parse gives a condition every element satisfies.
    bool IsEmpty() const;

    // The distinct member paths the condition uses, in first-use order.
    const std::vector<std::vector<std::string>>& Paths() const;
    // The named values (':name') it uses, in first-use order.
    const std::vector<std::string>& Names() const;

    // Binds every named value; throws StoreConditionError (IsUnboundName) for a name the lookup
    // does not know.
    using Lookup = std::function<std::optional<StoreCondValue>(const std::string& name)>;
    void Bind(const Lookup& lookup);

    // Evaluates against one element: values(i, out) appends the values of Paths()[i]. Each path is
    // asked for at most once per call. Throws StoreConditionError when a named value is unbound.
    using Values = std::function<void(std::size_t pathIndex, std::vector<StoreCondValue>& out)>;
    bool Evaluate(const Values& values) const;

    // The text again, normalised (keywords lower-case, single blanks).
    std::string ToString() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
    std::vector<std::vector<std::string>> m_paths;
    std::vector<std::string> m_names;
    std::vector<std::optional<StoreCondValue>> m_bound;
};

namespace StoreConditionText {
// The wildcard match of 'like' ('*' any run, '?' one character), without regard to case.
bool Like(std::string_view text, std::string_view pattern);
// Quotes a text as a string operand ('it''s').
std::string Quote(std::string_view text);
} // namespace StoreConditionText
