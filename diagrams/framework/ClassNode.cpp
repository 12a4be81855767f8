// What the nodes that show a class with one line per member share.
#include <diagrams/framework/ClassNode.h>

#include <engine/dict/StoreDictionary.h>
#include <res/Text.h>

#include <algorithm>
#include <vector>

// Gathers from the store what a class node shows and measures how wide its text is. This function
// collects the names of both marks in one go, so that ReadMarks can look up many nodes in the sets
// instead of querying the store for each. ReadOwnMembers and ReadInheritedMembers append to two
// parallel lists, where entry i of lines belongs to entry i of members, and MeasureLines relies on
// that pairing.
CItemMarks CItemMarks::Read(const CString& strItem)
{
    CItemMarks marks;
    StoreDictionary dict(strItem);
    CString name;
    while (dict.IsClassB(name))
        marks.chosen.insert(name);
    name.Empty();
    while (dict.IsClassA(name))
        marks.registered.insert(name);
    return marks;
}

namespace classnode {

namespace {

const StoreMemberEntry* EntryOf(const StoreMemberEntries& entries, const CString& strMember)
{
    const auto it = entries.find(strMember);
    return it == entries.end() ? nullptr : &it->second;
}

} // namespace

// Names already in members are skipped, so a second call on the same lists adds no duplicates.
// Both lists must have equal length on entry, or the new lines pair with the wrong members.
void ReadOwnMembers(const CString& strOwner, const CString& strClass, const CMemberLineTexts& texts,
                    CStringList& members, CStringList& lines)
{
    StoreDictionary dict(strOwner);
    const std::shared_ptr<const StoreMemberEntries> entries = dict.MemberEntries(strClass);
    const CString ownSuffix = CatalogueText(texts.nOwnSuffix), indexPrefix = CatalogueText(texts.nIndexPrefix),
                  hiddenPrefix = CatalogueText(texts.nHiddenPrefix),
                  requiredPrefix = CatalogueText(texts.nRequiredPrefix);
    CString member;
    std::unordered_set<CString> listed; // the members listed so far (each once)
    for (POSITION pos = members.GetHeadPosition(); pos;)
        listed.insert(members.GetNext(pos));
    while (dict.FindDiagramByPairC(strClass, member)) {
        if (!listed.insert(member).second)
            continue;
        // A member without an entry is still listed, with an empty line, which keeps the two lists
        // in step.
        const StoreMemberEntry* e = EntryOf(*entries, member);
        CString line = e ? e->typeText : CString();
        if (e && e->marked)
            line += ownSuffix;
        if (e && e->indexNo != 0)
            line = indexPrefix + line;
        if (e && e->hidden)
            line = hiddenPrefix + line;
        // Each prefix goes in front of the earlier ones, so a line with all parts reads required,
        // hidden, index, type text, own suffix.
        if (e && e->required != 0)
            line = requiredPrefix + line;
        members.AddTail(member);
        lines.AddTail(line);
    }
}

// Called on lists that already hold the own members, it leaves those lines as they are and appends
// only new names. The result is TRUE when at least one line was added, so a caller can tell
// whether the lists grew.
BOOL ReadInheritedMembers(const CString& strOwner, const CString& strClass, const CMemberLineTexts& texts,
                          CStringList& members, CStringList& lines)
{
    StoreDictionary dict(strOwner);
    const std::shared_ptr<const StoreMemberEntries> entries = dict.MemberEntries(strClass);
    const CString inheritedSuffix = CatalogueText(texts.nInheritedSuffix);
    CString member;
    std::unordered_set<CString> listed; // the members listed so far (each once)
    for (POSITION pos = members.GetHeadPosition(); pos;)
        listed.insert(members.GetNext(pos));
    BOOL bAdded = FALSE;
    while (dict.FindDiagramByPairD(strClass, member)) {
        if (!listed.insert(member).second)
            continue;
        const StoreMemberEntry* e = EntryOf(*entries, member);
        CString line = e ? e->typeText : CString();
        if (e && e->marked)
            line += inheritedSuffix;
        members.AddTail(member);
        lines.AddTail(line);
        bAdded = TRUE;
    }
    return bAdded;
}

void ReadMarks(CDiagramShape& node, const CItemMarks* pMarks)
{
    StoreDictionary dict(node.m_strOwner);
    if (pMarks) {
        node.m_bChosen = pMarks->chosen.count(node.m_strName) != 0;
        node.m_bRegistered = pMarks->registered.count(node.m_strName) != 0;
    } else {
        // The queries get a copy because they can write to their argument, as the loops in
        // CItemMarks::Read show; the node's own name must stay unchanged, and the copy is renewed
        // before the second query.
        CString name = node.m_strName;
        node.m_bChosen = dict.IsClassB(name);
        name = node.m_strName;
        node.m_bRegistered = dict.IsClassA(name);
    }
    // Read from the store in both cases, as pMarks supplies only the other two flags here.
    node.m_bFlagged = dict.TestDiagramByNameA(node.m_strName);
}

// Returns the larger of the widest member line and the name plus 20. With a member of 40, its line
// of 60 and a gap of 5, the line needs 105; a name of 90 needs 110, so the result is 110.
int MeasureLines(CDC* pDC, CViewFonts* pFonts, const CString& strName, const CStringList& members,
                 const CStringList& lines, const CString& strSepMember, const CString& strSepLine, int nGap)
{
    const CString sepMember = strSepMember.Left(1), sepLine = strSepLine.Left(2);
    int cx = 0;
    CFont* pOld = SelectViewFont(pDC, pFonts, CViewFonts::Bold);
    // Member names are measured in bold and their lines in the normal font, so the bold widths are
    // kept by index and each font is selected just once.
    std::vector<int> memberWidths;
    memberWidths.reserve(static_cast<size_t>(members.GetCount()));
    for (POSITION pos = members.GetHeadPosition(); pos;)
        memberWidths.push_back(TextWidthOf(pDC, members.GetNext(pos) + sepMember));
    const int nameWidth = TextWidthOf(pDC, strName);
    RestoreViewFont(pDC, pOld);
    pOld = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
    size_t i = 0;
    // Stops at the end of the shorter list, so a member without a line does not count towards the
    // width.
    for (POSITION pos = lines.GetHeadPosition(); pos && i < memberWidths.size(); ++i)
        cx = std::max(cx, memberWidths[i] + TextWidthOf(pDC, lines.GetNext(pos) + sepLine) + nGap);
    RestoreViewFont(pDC, pOld);
    return std::max(cx, nameWidth + 20);
}

} // namespace classnode
