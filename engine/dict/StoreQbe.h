// The query-by-example rule of the dictionary's relation queries.
//
// A relation query names its arguments in order. An argument is open when it is an empty
// string, an int or handle holding kNotSet (-2222), or an output list; every other argument is
// given. A call without open arguments is a pure test. A call with open arguments takes a
// snapshot of the matching tuples, writes the first one into the open arguments and keeps a
// cursor; a later call of the same operation whose arguments still hold what the cursor wrote
// continues with the next tuple, and after the last one answers FALSE and drops the cursor.
// Any other call drops the cursor and is evaluated afresh. One cursor per operation.
#pragma once

#include <engine/dict/StoreDictText.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One argument value: a text (UTF-8), a number, or a list of texts.
struct StoreQbeValue {
    enum Kind : unsigned char {
        Text,
        Number,
        List
    };
    Kind kind = Text;
    std::string text;
    long long number = 0;
    std::vector<std::string> list;
    // The text as the caller's string, when the relation made it once (a kept answer): written
    // out as it is, not converted again for every call.
    CString wide;
    bool hasWide = false;

    static StoreQbeValue T(std::string s)
    {
        StoreQbeValue v;
        v.text = std::move(s);
        return v;
    }
    // A text with its caller's string made now, for answers that are kept and handed out again.
    static StoreQbeValue TW(std::string s)
    {
        StoreQbeValue v;
        v.wide = StoreFromU8(s);
        v.hasWide = true;
        v.text = std::move(s);
        return v;
    }
    static StoreQbeValue N(long long n)
    {
        StoreQbeValue v;
        v.kind = Number;
        v.number = n;
        return v;
    }
    static StoreQbeValue L(std::vector<std::string> l)
    {
        StoreQbeValue v;
        v.kind = List;
        v.list = std::move(l);
        return v;
    }
    bool operator==(const StoreQbeValue& o) const
    {
        return kind == o.kind && text == o.text && number == o.number && list == o.list;
    }
};

using StoreQbeRow = std::vector<StoreQbeValue>;
// The filters handed to a relation: one per argument, nullopt for an open one.
using StoreQbeFilters = std::vector<std::optional<StoreQbeValue>>;
// Evaluates the relation. It may use the filters to narrow its work; rows that do not match the
// given arguments are removed by the rule itself, so a relation may also ignore them.
using StoreQbeRelation = std::function<std::vector<StoreQbeRow>(const StoreQbeFilters&)>;
// An optional pure test that replaces "some row matches" (for relations whose test is wider
// than their enumeration).
using StoreQbeTest = std::function<bool(const StoreQbeFilters&)>;

// The arguments of one call, bound to the caller's variables.
class StoreQbeArgs {
public:
    StoreQbeArgs& Text(CString& s);            // in/out text: open when empty
    StoreQbeArgs& GivenText(const CString& s); // input text: a filter when non-empty
    StoreQbeArgs& Int(int& v);                 // in/out int: open when kNotSet
    StoreQbeArgs& Handle(std::uint64_t& v);    // in/out handle: open when kNotSet
    StoreQbeArgs& GivenInt(long long v);       // input number: always given
    StoreQbeArgs& List(CStringList& l);        // output list: always open

    std::size_t Size() const { return m_slots.size(); }
    StoreQbeFilters Filters() const;
    bool HasOpen() const;
    // The current values of the text and number arguments (lists give an empty list value).
    StoreQbeRow Current() const;
    // Writes row into the writable arguments marked open (lists are always replaced).
    void Write(const StoreQbeRow& row, const std::vector<bool>& open);

    // What the text and number arguments hold, as the caller's own values (no text conversion):
    // a cursor keeps what it wrote and a continuation compares against it.
    struct Held {
        std::vector<CString> texts;     // the in/out texts, in order
        std::vector<CString> given;     // the given texts, in order
        std::vector<long long> numbers; // the ints, handles and given numbers, in order
    };
    // Fills held (its storage kept: a continuation allocates nothing).
    void Hold(Held& held) const;
    bool Holds(const Held& held) const;

private:
    enum Kind : unsigned char {
        kText,
        kGivenText,
        kInt,
        kHandle,
        kGivenInt,
        kList
    };
    struct Slot {
        Kind kind;
        void* target;
        long long number;
        CString given; // a given text, as the caller gave it (converted only when evaluated)
    };
    std::vector<Slot> m_slots;
};

// The cursors of one dictionary object.
class StoreQbeCursors {
public:
    // Runs one call of operation op under the rule.
    bool Run(int op, StoreQbeArgs& args, const StoreQbeRelation& relation, const StoreQbeTest& test = nullptr);
    void Drop(int op) { m_cursors.erase(op); }
    void DropAll() { m_cursors.clear(); }
    bool Has(int op) const { return m_cursors.count(op) != 0; }
    std::size_t Count() const { return m_cursors.size(); }

    // True when row agrees with every given filter.
    static bool Matches(const StoreQbeRow& row, const StoreQbeFilters& filters);

private:
    struct Cursor {
        std::vector<StoreQbeRow> rows;
        std::size_t next = 0;
        StoreQbeArgs::Held written;
        std::vector<bool> open; // the arguments that were open when the cursor was made
    };
    std::map<int, Cursor> m_cursors;
};
