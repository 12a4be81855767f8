// The dictionary fixture with a query definition under edit: "Adults" over Person, its edit copy
// made and chosen as the current definition of the item "Q".
#pragma once

#include <tests/engine_dict/DictFixture.h>

#include <string>
#include <utility>
#include <vector>

class QueryDictTest : public DictTest {
protected:
    void SetUp() override;
    // Every row of the tables the dictionary's definitions, diagrams and records use, as text.
    std::string Dump2();
    // The stored condition text of a definition (or its edit copy).
    std::string Cond(const char* definition);
    // The folder tree in tree order as "id:level:type:name" joined by blanks.
    std::string Tree(StoreDictionary& d);
    int Add(StoreDictionary& d, const char* path, const char* op, const char* value);
};
