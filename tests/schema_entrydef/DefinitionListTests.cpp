// The definition list: the rows a class gives, their kinds and texts, and the edit state of the
// selected row with its drawing.
#include <tests/schema_entrydef/SchemaFixture.h>

#include <app/MainFrame.h>
#include <res/IdsEntryDefs.h>
#include <res/Text.h>
#include <schema/DefinitionListBox.h>

#include <engine/Engine.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Holds a live list box as a child of the main frame, filled from a copy of the store. The tests
// read the rows' records through Row and see what a row looks like through Draw, which calls
// DrawItem directly and needs no painting on screen.
class DefinitionListTest : public SchemaFixture {
protected:
    void SetUp() override
    {
        SchemaFixture::SetUp();
        // The document comes first, because the list is created as a child of the main frame.
        m_pDoc = OpenCopy();
        ASSERT_NE(m_pDoc, nullptr);
        m_list = std::make_unique<CDefinitionListBox>();
        ASSERT_TRUE(m_list->Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 300, 300),
                                   reinterpret_cast<CWnd*>(MainFrame()), 100));
    }
    void TearDown() override
    {
        // The list window is destroyed before the base class tears down the rest, its parent frame
        // included.
        if (m_list)
            m_list->DestroyWindow();
        m_list.reset();
        // The flag is static and would outlive the test, so it is put back here even when a test
        // fails half-way.
        StoreConnection::g_useAlternateName = 0;
        SchemaFixture::TearDown();
    }
    // Valid for existing rows only. Callers use the result unchecked, so they compare the index
    // with GetCount first where the count is in doubt.
    CDefinitionRecord* Row(int i) { return static_cast<CDefinitionRecord*>(m_list->GetItemDataPtr(i)); }
    void Fill(const char16_t* cls) { m_list->FillFromDictionary(CStoreDoc::DefaultItemName(), CString(cls)); }
    // The row drawn into a recording device: the texts it drew and whether each was italic.
    struct Drawn {
        CString first, second;
        bool firstItalic = false, secondItalic = false, firstBold = false;
    };
    Drawn Draw(int i)
    {
        platform::test::CRecordingDC dc;
        // The zeroed structure leaves itemState at 0, so the row is drawn as neither selected nor
        // focused.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 400, CDefinitionListBox::kRowHeight);
        dis.itemData = m_list->GetItemData(i);
        m_list->DrawItem(&dis);
        Drawn d;
        const auto calls = dc.Find("ExtTextOut");
        // The first two texts drawn are taken as the two parts, in drawing order. With fewer than
        // two calls the result stays empty, and a comparison with the expected texts fails.
        if (calls.size() >= 2) {
            d.first = calls[0]->text;
            d.second = calls[1]->text;
            d.firstItalic = calls[0]->font.lfItalic != 0;
            d.secondItalic = calls[1]->font.lfItalic != 0;
            // 700 is the weight of FW_BOLD.
            d.firstBold = calls[0]->font.lfWeight >= 700;
        }
        return d;
    }

    CStoreDoc* m_pDoc = nullptr;
    std::unique_ptr<CDefinitionListBox> m_list;
};

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

} // namespace

TEST_F(DefinitionListTest, AClassListsItsMembersLinksAndRelationsEachWithItsKindAndTexts)
{
    // The texts are written in shorthand: a trailing "*" stands for the marker, and a leading "<>"
    // or "->" for the link or relation prefix. The lambda below turns them into the catalogue's
    // texts.
    struct Expected {
        const char* cls;
        const char* name;
        int kind;
        const char* first;  // the first part drawn
        const char* second; // the second part drawn
    };
    // The separators, marker and prefixes are read from the catalogue, so a change of their
    // wording does not break the test.
    const CString sep = CatalogueText(IDS_DEFLIST_MEMBER_SEP), linkSep = CatalogueText(IDS_DEFLIST_LINK_SEP);
    const CString marker = CatalogueText(IDS_DEFLIST_MARKER);
    const CString linkPrefix = CatalogueText(IDS_DEFLIST_LINK_PREFIX),
                  relPrefix = CatalogueText(IDS_DEFLIST_REL_PREFIX);
    const Expected rows[] = {
        // members in their order: a marked text, a number, a compound, a reference, a set and
        // two arrays; then the two sides of the two-sided link
        {"Item", "name", 1, "text", "name*"},
        {"Item", "n", 2, "int32", "n"},
        {"Item", "p", 3, "Pair", "p"},
        {"Item", "next", 1, "Item*", "next"},
        {"Item", "kids", 1, "set<Item>", "kids"},
        {"Item", "v", 1, "int32[3]", "v"},
        {"Item", "d", 1, "int32[]", "d"},
        {"Item", "kids", 4, "kids", "<>Item"},
        {"Item", "next", 4, "next", "<>Item"},
        // the one-sided relation starts at Memo
        {"Memo", "subject", 1, "text", "subject*"},
        {"Memo", "pages", 2, "int32", "pages"},
        {"Memo", "about", 1, "Item*", "about"},
        {"Memo", "about", 5, "about", "->Item"},
    };
    auto texts = [&](const Expected& e, CString& first, CString& second) {
        CString f = T(e.first), s = T(e.second);
        const bool bMarked = s.Right(1) == u"*";
        if (bMarked)
            s = s.Left(s.GetLength() - 1) + marker;
        // Members show the type first and links and relations the name first. So "text", "name*"
        // becomes "text" plus the member separator, then "name" plus the marker; "kids", "<>Item"
        // becomes "kids" plus the link separator, then the link prefix plus "Item".
        if (e.kind >= 4) {
            first = f + linkSep;
            second = (s.Left(2) == u"<>" ? linkPrefix : relPrefix) + s.Mid(2);
        } else {
            first = f + sep;
            second = s;
        }
    };
    for (const char* cls : {"Item", "Memo"}) {
        SCOPED_TRACE(cls);
        // Clears the rows of the class before, which would otherwise upset the index and the final
        // count.
        m_list->ResetContent();
        // The temporary string lives until the end of this statement, and Fill makes its own
        // CString from the pointer, so the pointer stays valid for long enough.
        Fill(reinterpret_cast<const char16_t*>(T(cls).GetString()));
        int i = 0;
        for (const Expected& e : rows) {
            // i moves on only for rows of the current class, so the order of the table is also the
            // order expected in the list.
            if (std::strcmp(e.cls, cls) != 0)
                continue;
            SCOPED_TRACE(e.name);
            ASSERT_LT(i, m_list->GetCount());
            EXPECT_EQ(Row(i)->m_strName, T(e.name));
            EXPECT_EQ(Row(i)->m_nKind, e.kind);
            CString first, second;
            texts(e, first, second);
            const Drawn d = Draw(i);
            EXPECT_EQ(d.first, first);
            EXPECT_EQ(d.second, second);
            EXPECT_EQ(d.firstBold, e.kind >= 4) << "the name is the bold part";
            ++i;
        }
        // i has reached 9 for Item and 4 for Memo.
        EXPECT_EQ(m_list->GetCount(), i) << "no further rows";
    }
    // the link rows know both sides
    m_list->ResetContent();
    Fill(u"Item");
    // Row 7 is the "kids" side of the link, after the seven members in rows 0 to 6; row 8 is its
    // "next" side.
    m_list->SetCurSel(7);
    CString link, own, ownMember, other, otherMember;
    BOOL bFirst = FALSE;
    ASSERT_TRUE(m_list->GetSelectedLink(link, own, ownMember, other, otherMember, bFirst));
    EXPECT_EQ(link, T("family"));
    EXPECT_EQ(ownMember, T("kids"));
    EXPECT_EQ(otherMember, T("next"));
    EXPECT_TRUE(bFirst);
    CString relation, target;
    EXPECT_FALSE(m_list->GetSelectedRelation(relation, own, target)) << "a link is no relation";
    m_list->SetCurSel(8);
    ASSERT_TRUE(m_list->GetSelectedLink(link, own, ownMember, other, otherMember, bFirst));
    // The same link seen from its other end: the own member is now "next", and the row is no
    // longer the first side.
    EXPECT_FALSE(bFirst);
    EXPECT_EQ(ownMember, T("next"));
}

TEST_F(DefinitionListTest, AClassWithoutDefinitionsListsNothingAndTheSelectedRowQueriesSaySo)
{
    StoreDictionary dict;
    dict.DeclareTypes(T("class Lonely { }"));
    dict.Finish();
    // An empty list has no selected row, so each query below must give its "nothing" answer:
    // FALSE, or -1 for the kind.
    Fill(u"Lonely");
    EXPECT_EQ(m_list->GetCount(), 0);
    CString a, b, c, d, e;
    BOOL bFirst = FALSE;
    EXPECT_FALSE(m_list->GetSelectedNameAndType(a, b));
    EXPECT_FALSE(m_list->GetSelectedLink(a, b, c, d, e, bFirst));
    EXPECT_FALSE(m_list->GetSelectedRelation(a, b, c));
    EXPECT_EQ(m_list->GetSelectedKind(), -1);
    EXPECT_FALSE(m_list->GetSelectedText(a));
    EXPECT_FALSE(m_list->IsSelectedModified());
    // the edit operations do nothing without a row (and take no buffer they cannot keep)
    m_list->SetSelectedText(T("x"), FALSE);
    m_list->MarkSelectedModified();
    // Neither call may leave a modified state behind when there is no row to hold it.
    EXPECT_FALSE(m_list->IsSelectedModified());
}

TEST_F(DefinitionListTest, WithTheAlternateNamesOnlyTheMembersAreListedAndHiddenOnesOnlyWhenText)
{
    StoreDictionary dict;
    // One hidden text, one hidden number and one visible number: with the alternate names only the
    // hidden number drops out, so 3 rows become 2.
    dict.DeclareTypes(T("class Shy { text note hidden; int32 secret hidden; int32 shown; }"));
    dict.Finish();
    Fill(u"Shy");
    EXPECT_EQ(m_list->GetCount(), 3) << "without the alternate names every member is listed";
    m_list->ResetContent();

    // The list is filled again after the switch, since rows already listed were chosen under the
    // old setting.
    StoreConnection::g_useAlternateName = 1;
    Fill(u"Shy");
    ASSERT_EQ(m_list->GetCount(), 2);
    EXPECT_EQ(Row(0)->m_strName, T("note")) << "a hidden text member stays";
    EXPECT_EQ(Row(1)->m_strName, T("shown"));
    m_list->ResetContent();
    Fill(u"Item");
    // Item's 9 rows lose the two link rows, which leaves 7.
    ASSERT_EQ(m_list->GetCount(), 7);
    // Kinds 4 and 5 are the link and relation rows, so 3 is the highest kind a member can have.
    for (int i = 0; i < m_list->GetCount(); ++i)
        EXPECT_LE(Row(i)->m_nKind, 3) << "row " << i;
    m_list->ResetContent();
    Fill(u"Memo");
    EXPECT_EQ(m_list->GetCount(), 3) << "the relation is left out";
}

TEST_F(DefinitionListTest, TheKindOfAMemberFollowsItsQualifierItsTypeAndWhetherItIsCompound)
{
    // The qualifier is what changes the outcome for a compound int32: without one it is kind 2,
    // with "[3]" it is kind 3. The same "[3]" on a type that is not compound gives kind 1.
    struct Case {
        const char* type;
        const char* qualifier;
        BOOL compound;
        int kind;
    } cases[] = {
        {"int32", "", TRUE, 2}, // a number without a qualifier is kind 2 even when compound
        {"int32", "", FALSE, 2},    {"Pair", "", TRUE, 3},  {"int32", "[3]", TRUE, 3},
        {"int32", "[3]", FALSE, 1}, {"text", "", FALSE, 1},
    };
    for (const Case& c : cases) {
        m_list->AddMemberRecord(T("Item"), T(c.type), T(c.qualifier), T("m"), FALSE, c.compound);
        // The record just added is expected at the end, so the last row is read while the list
        // grows with each case.
        const CDefinitionRecord* r = Row(m_list->GetCount() - 1);
        EXPECT_EQ(r->m_nKind, c.kind) << c.type << c.qualifier << " compound " << c.compound;
        // The label joins type and qualifier without a blank, as in "int32[3]".
        EXPECT_EQ(r->GetLabel(), T(c.type) + T(c.qualifier));
    }
}

TEST_F(DefinitionListTest, TheSelectedRowKeepsItsEditsAndIsDrawnInItalicsWhileModified)
{
    Fill(u"Item");
    m_list->SetCurSel(1); // n
    // TRUE gives the row its stored text and FALSE an edit. The modified state follows from
    // comparing the two: "1" then "2" is modified, and "1" again is not.
    m_list->SetSelectedText(T("1"), TRUE);
    EXPECT_FALSE(m_list->IsSelectedModified());
    CString text;
    EXPECT_FALSE(m_list->GetSelectedText(text)) << "an unchanged row offers no edit";
    EXPECT_FALSE(Draw(1).secondItalic);

    m_list->SetSelectedText(T("2"), FALSE);
    EXPECT_TRUE(m_list->IsSelectedModified());
    ASSERT_TRUE(m_list->GetSelectedText(text));
    EXPECT_EQ(text, T("2"));
    const Drawn edited = Draw(1);
    // Both parts turn italic, not only the one that shows the name.
    EXPECT_TRUE(edited.firstItalic && edited.secondItalic);

    // typed back to the stored text: unchanged again, drawn upright
    m_list->SetSelectedText(T("1"), FALSE);
    EXPECT_FALSE(m_list->IsSelectedModified());
    const Drawn upright = Draw(1);
    EXPECT_FALSE(upright.firstItalic || upright.secondItalic);

    // bytes: the stored ones leave the row unchanged, edited ones mark it; a reset clears all
    m_list->SetCurSel(0); // name
    // The buffer is handed to the list and not freed here. It is one byte longer than the text,
    // and calloc leaves that byte zero.
    auto* stored = static_cast<unsigned char*>(std::calloc(4, 1));
    std::memcpy(stored, "abc", 3);
    m_list->SetSelectedBytes(stored, 3, TRUE);
    EXPECT_FALSE(m_list->IsSelectedModified());
    unsigned char* p = nullptr;
    int n = 0;
    EXPECT_FALSE(m_list->GetSelectedBytes(p, n));
    auto* edit = static_cast<unsigned char*>(std::calloc(5, 1));
    std::memcpy(edit, "abcd", 4);
    m_list->SetSelectedBytes(edit, 4, FALSE);
    // p is the list's own buffer and not a copy for the caller, so the test does not free it.
    ASSERT_TRUE(m_list->GetSelectedBytes(p, n));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    m_list->ResetSelectedValue();
    EXPECT_FALSE(m_list->IsSelectedModified());
    EXPECT_EQ(m_list->GetSelectedByteCount(), 0);
    // The reset drops the stored bytes along with the edit, so the row is as if it had never been
    // given a value.
    EXPECT_EQ(Row(0)->m_pBytes, nullptr);
    EXPECT_FALSE(Row(0)->m_bHasBytes);

    // the other rows kept nothing of it
    m_list->SetCurSel(1);
    EXPECT_FALSE(m_list->IsSelectedModified());
    // This sets the state directly, without a new text, and ClearSelectedModified takes it back.
    m_list->MarkSelectedModified();
    EXPECT_TRUE(m_list->IsSelectedModified());
    m_list->ClearSelectedModified();
    EXPECT_FALSE(m_list->IsSelectedModified());
}
