// The string and version tables live in the core (CString::LoadString and the version
// queries read them); the resource registry in platform/res fills them.
#pragma once

#include <platform/core/CString.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace platform::detail {

struct StringEntry {
    UINT id;
    LPCTSTR text;
};

// Adds texts by id. Adding an id again with the same text is a no-op; with another text it
// asserts and keeps the first. Returns the number of ids that were new.
size_t AddStrings(std::initializer_list<StringEntry> entries);
bool AddString(UINT id, const CString& text);
// The text of an id, or NULL.
const CString* FindString(UINT id);
size_t StringCount();
// Every id in the table, ascending.
std::vector<UINT> StringIds();

struct VersionEntry {
    LPCTSTR name;
    LPCTSTR value;
};
// Sets values of the program's version table (a later value replaces an earlier one).
void SetVersionValues(std::initializer_list<VersionEntry> entries);
// Entries in the order they were first set.
std::vector<std::pair<CString, CString>> VersionValues();

} // namespace platform::detail
