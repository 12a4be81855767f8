// A fresh in-memory store per test with a small dictionary of people, companies, readings and
// media classes, written through the dictionary's declaration writer; objects are written with
// the engine's value writer.
#pragma once

#include <engine/core/StoreException.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreValueModel.h>
#include <tests/fixtures/ErrorCode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

CString T(const std::string& s);
std::string U8(const CString& s);

class ValuesTest : public ::testing::Test {
public:
    static const char* const kSchema;

protected:
    void SetUp() override;
    void TearDown() override;
    static engine::Db& Db() { return engine::Db::Current(); }
    static StoreTypeRegistry& Types() { return StoreTypeRegistry::Of(Db()); }
    static StoreKey New(const char* cls) { return engine::ValueWriter::NewObject(Db(), Types().Resolve(cls)); }
    // A person with first and last name (and the other members left empty).
    static StoreKey Person(const char* first, const char* last, const char* cls = "Person");
    // A named entry (object form) for a value.
    static void Entry(const char* name, StoreKey key, const char* type);
    // A member's display format.
    static void Format(const char* cls, const char* member, int mask, const char* text);
    // A stored collection of the collection type holding the elements.
    static StoreKey Collection(const char* type, const std::vector<StoreKey>& elements, std::uint32_t segment = 1);
};
