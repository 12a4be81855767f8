// Conversions between the program's strings and the UTF-8 texts the dictionary binds to SQL.
#pragma once

#include <engine/core/StoreTypes.h>

#include <string>
#include <string_view>
#include <vector>

std::string StoreU8(const CString& s);
CString StoreFromU8(std::string_view s);
// The texts of a list, in order.
std::vector<std::string> StoreListU8(const CStringList& l);
// Replaces the content of l with texts.
void StoreSetList(CStringList& l, const std::vector<std::string>& texts);
// Appends texts to l.
void StoreAppendList(CStringList& l, const std::vector<std::string>& texts);
