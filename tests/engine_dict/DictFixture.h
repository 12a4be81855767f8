// A fresh in-memory store per test with a small dictionary written through the dictionary's own
// declaration writer.
#pragma once

#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <tests/fixtures/ErrorCode.h>

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

// The program's string from UTF-8.
CString T(const char* s);
std::string U8(const CString& s);
std::vector<std::string> Texts(const CStringList& l);
// A string list filled from texts.
class List : public CStringList {
public:
    List(const std::vector<std::string>& texts);
};

class DictTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    engine::Db& Db() { return engine::Db::Current(); }
    // Every row of the store's dictionary and workspace tables, as text (to compare before/after).
    std::string Dump();
    // The rows of each query in turn, as text: the fields of a row joined by "|", a line a row,
    // "--" after each query.
    std::string DumpRows(std::span<const char* const> queries);
    // The number of writes op makes (counted in a transaction that is rolled back).
    static int CountWrites(const std::function<void()>& op);
    // Expects op to be all or nothing: an I/O error injected at each of its writes in turn leaves
    // dump() as it was and every invariant whole; with nothing failing, op changes dump().
    void ExpectAllOrNothing(const char* what, const std::function<void()>& op,
                            const std::function<std::string()>& dump);
    // A named entry in object form for a value key of a class.
    void AddEntry(const char* name, long long key, const char* type);

    static const char* const kSchema;
};
