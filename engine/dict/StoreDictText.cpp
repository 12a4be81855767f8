/*
 * Converts strings and string lists to and from UTF-8; the list functions go text by text through
 * the two single-string conversions, and replacing a list is emptying it and then appending.
 */
#include <engine/dict/StoreDictText.h>

std::string StoreU8(const CString& s)
{
    return engine::ToUtf8(s);
}

CString StoreFromU8(std::string_view s)
{
    return engine::FromUtf8(s);
}

std::vector<std::string> StoreListU8(const CStringList& l)
{
    std::vector<std::string> out;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;)
        out.push_back(StoreU8(l.GetNext(pos)));
    return out;
}

void StoreSetList(CStringList& l, const std::vector<std::string>& texts)
{
    l.RemoveAll();
    StoreAppendList(l, texts);
}

void StoreAppendList(CStringList& l, const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        l.AddTail(StoreFromU8(t));
}
