/*
 * Binds the caller's variables as typed slots, turns them into filters for a relation, and hands
 * out the matching rows one per call. StoreQbeArgs reads and writes the variables through raw
 * pointers, so they must outlive it. StoreQbeCursors::Run decides between continuing a stored
 * snapshot, a plain test and a fresh evaluation. It recognises a continuation by comparing the
 * variables with what was last written, so Hold has to follow each Write.
 */
#include <engine/dict/StoreQbe.h>

StoreQbeArgs& StoreQbeArgs::Text(CString& s)
{
    m_slots.push_back({kText, &s, 0});
    return *this;
}
// Copies the text into the slot and leaves the target null, so Write cannot reach it. An empty
// given text is still open in Filters: such a call takes a snapshot and makes a cursor although
// this argument receives nothing.
StoreQbeArgs& StoreQbeArgs::GivenText(const CString& s)
{
    m_slots.push_back({kGivenText, nullptr, 0, s});
    return *this;
}
StoreQbeArgs& StoreQbeArgs::Int(int& v)
{
    m_slots.push_back({kInt, &v, 0});
    return *this;
}
StoreQbeArgs& StoreQbeArgs::Handle(std::uint64_t& v)
{
    m_slots.push_back({kHandle, &v, 0});
    return *this;
}
StoreQbeArgs& StoreQbeArgs::GivenInt(long long v)
{
    m_slots.push_back({kGivenInt, nullptr, v});
    return *this;
}
StoreQbeArgs& StoreQbeArgs::List(CStringList& l)
{
    m_slots.push_back({kList, &l, 0});
    return *this;
}

// Yields one value per slot in the order the arguments were named. Filters, rows and the open
// flags all rely on that shared index.
StoreQbeRow StoreQbeArgs::Current() const
{
    StoreQbeRow row;
    row.reserve(m_slots.size());
    for (const Slot& s : m_slots) {
        switch (s.kind) {
        case kText: row.push_back(StoreQbeValue::T(StoreU8(*static_cast<CString*>(s.target)))); break;
        case kGivenText: row.push_back(StoreQbeValue::T(StoreU8(s.given))); break;
        case kInt: row.push_back(StoreQbeValue::N(*static_cast<int*>(s.target))); break;
        case kHandle:
            row.push_back(StoreQbeValue::N(static_cast<long long>(*static_cast<std::uint64_t*>(s.target))));
            break;
        case kGivenInt: row.push_back(StoreQbeValue::N(s.number)); break;
        case kList: row.push_back(StoreQbeValue::L({})); break;
        }
    }
    return row;
}

// For a Text holding "" and an Int holding 5 the result is {nullopt, 5}: the first is asked for,
// the second narrows the rows.
StoreQbeFilters StoreQbeArgs::Filters() const
{
    StoreQbeRow cur = Current();
    StoreQbeFilters f(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const StoreQbeValue& v = cur[i];
        const bool open = v.kind == StoreQbeValue::List || (v.kind == StoreQbeValue::Text && v.text.empty()) ||
                          (v.kind == StoreQbeValue::Number && v.number == kNotSet);
        if (!open)
            f[i] = v;
    }
    return f;
}

bool StoreQbeArgs::HasOpen() const
{
    for (const auto& f : Filters())
        if (!f)
            return true;
    return false;
}

void StoreQbeArgs::Write(const StoreQbeRow& row, const std::vector<bool>& open)
{
    // A row shorter than the slots leaves the remaining variables untouched.
    for (std::size_t i = 0; i < m_slots.size() && i < row.size(); ++i) {
        const Slot& s = m_slots[i];
        // An argument without a flag counts as given.
        if (s.kind != kList && (i >= open.size() || !open[i]))
            continue; // given values stay as they are
        switch (s.kind) {
        case kText: *static_cast<CString*>(s.target) = row[i].hasWide ? row[i].wide : StoreFromU8(row[i].text); break;
        case kInt: *static_cast<int*>(s.target) = static_cast<int>(row[i].number); break;
        case kHandle: *static_cast<std::uint64_t*>(s.target) = static_cast<std::uint64_t>(row[i].number); break;
        case kList: StoreSetList(*static_cast<CStringList*>(s.target), row[i].list); break;
        case kGivenText:
        case kGivenInt: break;
        }
    }
}

// Ints, handles and given numbers share one vector, so Holds must walk the slots in this same
// order to compare like with like.
void StoreQbeArgs::Hold(Held& held) const
{
    held.texts.clear();
    held.given.clear();
    held.numbers.clear();
    for (const Slot& s : m_slots) {
        switch (s.kind) {
        case kText: held.texts.push_back(*static_cast<const CString*>(s.target)); break;
        case kInt: held.numbers.push_back(*static_cast<const int*>(s.target)); break;
        case kHandle:
            held.numbers.push_back(static_cast<long long>(*static_cast<const std::uint64_t*>(s.target)));
            break;
        case kGivenText: held.given.push_back(s.given); break;
        case kGivenInt: held.numbers.push_back(s.number); break;
        case kList: break; // an output list is open in every call
        }
    }
}

bool StoreQbeArgs::Holds(const Held& held) const
{
    std::size_t nText = 0, nGiven = 0, nNumber = 0;
    for (const Slot& s : m_slots) {
        switch (s.kind) {
        case kText:
            // The size test comes first, so the index that the comparison advances stays within
            // the vector.
            if (nText >= held.texts.size() || *static_cast<const CString*>(s.target) != held.texts[nText++])
                return false;
            break;
        case kInt:
            if (nNumber >= held.numbers.size() || *static_cast<const int*>(s.target) != held.numbers[nNumber++])
                return false;
            break;
        case kHandle:
            if (nNumber >= held.numbers.size() ||
                static_cast<long long>(*static_cast<const std::uint64_t*>(s.target)) != held.numbers[nNumber++])
                return false;
            break;
        case kGivenText:
            if (nGiven >= held.given.size() || s.given != held.given[nGiven++])
                return false;
            break;
        case kGivenInt:
            if (nNumber >= held.numbers.size() || s.number != held.numbers[nNumber++])
                return false;
            break;
        case kList: break;
        }
    }
    // Values left over mean that the cursor was made by a call with more arguments, which is no
    // continuation.
    return nText == held.texts.size() && nGiven == held.given.size() && nNumber == held.numbers.size();
}

// Values of the row beyond the filters are ignored, but a row too short for a given filter does
// not match. Kinds must agree as well: the number 5 never matches the text "5".
bool StoreQbeCursors::Matches(const StoreQbeRow& row, const StoreQbeFilters& filters)
{
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (!filters[i] || filters[i]->kind == StoreQbeValue::List)
            continue;
        if (i >= row.size())
            return false;
        const StoreQbeValue& want = *filters[i];
        const StoreQbeValue& have = row[i];
        if (want.kind == StoreQbeValue::Text) {
            if (have.kind != StoreQbeValue::Text || have.text != want.text)
                return false;
        } else if (have.kind != StoreQbeValue::Number || have.number != want.number) {
            return false;
        }
    }
    return true;
}

bool StoreQbeCursors::Run(int op, StoreQbeArgs& args, const StoreQbeRelation& relation, const StoreQbeTest& test)
{
    // Rule 4: a continuation holds exactly what the cursor wrote.
    auto it = m_cursors.find(op);
    if (it != m_cursors.end()) {
        Cursor& c = it->second;
        if (args.Holds(c.written)) {
            if (c.next >= c.rows.size()) {
                // With three rows, three calls answer true; the fourth finds next at 3, erases the
                // cursor and answers false. The variables still hold the third row then, so the
                // caller must clear them to start a new enumeration.
                m_cursors.erase(it);
                return false;
            }
            // The flags of the first call are used, because the variables are filled by now and
            // would look given.
            args.Write(c.rows[c.next++], c.open);
            args.Hold(c.written);
            return true;
        }
        m_cursors.erase(it);
    }
    const StoreQbeFilters filters = args.Filters();
    bool open = false;
    for (const auto& f : filters)
        open = open || !f;
    // Rule 2: a pure test creates no cursor.
    if (!open) {
        // The test answers alone here; the relation is not asked.
        if (test)
            return test(filters);
        for (const StoreQbeRow& row : relation(filters))
            if (Matches(row, filters))
                return true;
        return false;
    }
    // Rule 3: snapshot, first tuple, cursor.
    std::vector<StoreQbeRow> rows;
    for (StoreQbeRow& row : relation(filters))
        if (Matches(row, filters))
            rows.push_back(std::move(row));
    if (rows.empty())
        return false;
    Cursor c;
    for (const auto& f : filters)
        c.open.push_back(!f);
    // Write runs before the rows move into the cursor, and Hold after it, so that the cursor
    // remembers this tuple as the caller sees it. next starts at 1 because row 0 is handed out
    // here.
    args.Write(rows.front(), c.open);
    c.rows = std::move(rows);
    c.next = 1;
    args.Hold(c.written);
    m_cursors[op] = std::move(c);
    return true;
}
