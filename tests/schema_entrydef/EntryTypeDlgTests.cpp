// The entry-type dialog and its definition tree: opened from a node's menu through the main
// frame, driven with clicks and keys, and the formats and labels it leaves in the dictionary.
#include <tests/schema_entrydef/SchemaFixture.h>

#include <res/IdsEntryDefs.h>
#include <res/IdsStoreDoc.h>
#include <res/Text.h>
#include <schema/EntryTypeDlg.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <memory>
#include <vector>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// There are two ways into the dialog: RunFromNode takes the user's way through a node's menu, Run
// constructs the dialog directly. What the dialog wrote is read back through StoredFormat,
// StoredLabel and AnythingPending, each with a dictionary of its own.
class EntryTypeDlgTest : public SchemaFixture {
protected:
    void SetUp() override
    {
        SchemaFixture::SetUp();
        // The default format is kept in static settings shared by the tests in this process, and
        // one test changes it. Resetting before and after each test keeps those values from
        // leaking into the next.
        StoreSettings::ResetDefaults();
        App().m_bUseSheetControl = 0;
        m_pDoc = OpenCopy();
        ASSERT_NE(m_pDoc, nullptr);
        m_pEntries = ShowItemEntries(m_pDoc);
        ASSERT_NE(m_pEntries, nullptr);
    }
    void TearDown() override
    {
        StoreSettings::ResetDefaults();
        SchemaFixture::TearDown();
    }
    // Entry Types from the node's menu, with the script run inside the dialog.
    void RunFromNode(const char16_t* node, const std::function<void(CEntryTypeDlg*)>& script)
    {
        // Compared with the count after the command, so a menu command that opened no dialog is
        // reported as such.
        const size_t nRuns = m_dialogs->Runs().size();
        m_dialogs->OnModal(CEntryTypeDlg::IDD, [&](CWnd* pDlg) {
            auto* p = dynamic_cast<CEntryTypeDlg*>(pDlg);
            ASSERT_NE(p, nullptr);
            platform::test::PumpUntilIdle();
            script(p);
            EndUnlessEnded(pDlg);
        });
        CDiagramShape* pNode = m_pDoc->GetContent()->FindNodeByName(CString(node));
        ASSERT_NE(pNode, nullptr);
        // The old selection is cleared first, so the command applies to this node alone.
        m_pDoc->GetContent()->ClearSelection();
        m_pDoc->GetContent()->SelectShape(pNode);
        ChooseFromContextMenu(m_pDoc, pNode, ID_STOREDOC_EDIT_ENTRY_TYPES);
        ASSERT_EQ(m_dialogs->Runs().size(), nRuns + 1) << "the dialog did not open";
    }
    // The dialog run directly for a name (the edge cases).
    void Run(const char* name, const std::function<void(CEntryTypeDlg*)>& script)
    {
        m_dialogs->OnModal(CEntryTypeDlg::IDD, [&](CWnd* pDlg) {
            auto* p = dynamic_cast<CEntryTypeDlg*>(pDlg);
            ASSERT_NE(p, nullptr);
            script(p);
            EndUnlessEnded(pDlg);
        });
        // The dialog gets the address of this string, so the string is declared before the dialog
        // and outlives it.
        const CString strName = T(name);
        CEntryTypeDlg dlg(&strName, nullptr);
        // Kept for the tests that check how the dialog was closed. RunFromNode leaves it
        // untouched, since the dialog's result stays with the command there.
        m_nResult = dlg.DoModal();
    }
    // Looks at one level only: the roots when hParent is null, otherwise the direct children. A
    // class that has not been expanded may not have its members yet.
    static HTREEITEM Child(CTreeCtrl& tree, HTREEITEM hParent, const char* text)
    {
        for (HTREEITEM h = hParent ? tree.GetChildItem(hParent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == T(text))
                return h;
        return nullptr;
    }
    // A click on the item's text where the tree shows it.
    static void ClickItem(CTreeCtrl& tree, HTREEITEM hItem)
    {
        ASSERT_NE(hItem, nullptr);
        // The tree reports no rectangle for an item that is not visible, so it is scrolled into
        // view and the scrolling is let finish before the position is asked for.
        tree.EnsureVisible(hItem);
        platform::test::PumpUntilIdle();
        CRect rc;
        // TRUE asks for the rectangle of the text alone. The centre of the whole row could lie
        // beside the text, where a click need not select the item.
        ASSERT_TRUE(tree.GetItemRect(hItem, &rc, TRUE));
        platform::test::Click(tree.GetSafeHwnd(), rc.CenterPoint());
        platform::test::PumpUntilIdle();
        EXPECT_EQ(tree.GetSelectedItem(), hItem) << "the click did not select the item";
    }
    static void SelectMember(CEntryTypeDlg* p, const char* cls, const char* member)
    {
        HTREEITEM hClass = Child(p->m_tree, nullptr, cls);
        ASSERT_NE(hClass, nullptr) << cls;
        // The members are filled in when a class is expanded, so the search for the member has to
        // come after this. A member that is not found comes back as null and fails in ClickItem.
        p->m_tree.Expand(hClass, TVE_EXPAND);
        ClickItem(p->m_tree, Child(p->m_tree, hClass, member));
    }
    // Gives a position in kTypeButtons, not a control number and not a format bit; -1 means that
    // no button is checked.
    static int CheckedType(CWnd* p)
    {
        for (int i = 0; i < 6; ++i)
            if (p->IsDlgButtonChecked(CEntryTypeDlg::kTypeButtons[i]) == BST_CHECKED)
                return i;
        return -1;
    }
    // The three layout buttons have consecutive control numbers, so the index is the distance from
    // kKindFirst.
    static int CheckedKind(CWnd* p)
    {
        for (int i = 0; i < 3; ++i)
            if (p->IsDlgButtonChecked(CEntryTypeDlg::kKindFirst + i) == BST_CHECKED)
                return i;
        return -1;
    }
    static BOOL StoredFormat(const char* cls, const char* member, int& mask, CString& text)
    {
        StoreDictionary dict;
        CString c = T(cls), m = T(member);
        // The outputs are reset before the call, so a value left from an earlier query cannot be
        // taken for a stored one.
        mask = kNotSet;
        text.Empty();
        const BOOL b = dict.GetMemberFormat(c, m, mask, text);
        dict.Finish();
        return b;
    }
    static CString StoredLabel(const char* cls, const char* member)
    {
        StoreDictionary dict;
        CString c = T(cls), m = T(member), label;
        // The return value is not needed: without a stored label the string stays empty, and that
        // is what the tests check.
        dict.GetMemberLabel(c, m, label);
        dict.Finish();
        return label;
    }
    // Looks in the scratch item, where edits wait until OK or Cancel. Both a waiting format and a
    // waiting label count, so false means that neither was left behind.
    static BOOL AnythingPending()
    {
        StoreDictionary scratch(engine::FromUtf8(kScratchItem));
        CString c, m, t;
        int mask = kNotSet;
        const BOOL b = scratch.GetPendingFormat(CatalogueText(IDS_ENTRYTYPE_FORMAT_KEY), c, m, mask, t);
        CString c2, m2, l;
        const BOOL bl = scratch.GetMemberLabel(c2, m2, l);
        scratch.Finish();
        return b || bl;
    }

    CStoreDoc* m_pDoc = nullptr;
    CEntryListBox* m_pEntries = nullptr;
    INT_PTR m_nResult = 0;
};

} // namespace

TEST_F(EntryTypeDlgTest, ANodesEntryTypesEditAMembersFormatAndLabelAndOkWritesThemAndTellsTheDocuments)
{
    // The pane raises this number when its texts are made anew. A higher value after the dialog
    // shows that the change was announced to it.
    const int nGeneration = m_pEntries->m_nTextGeneration;
    bool classItemSelected = false, editingOffForClass = false, defaultOffBeforeEdit = false;
    bool defaultOnAfterEdit = false;
    int typeShown = -1, kindShown = -1;
    CString labelShown;
    RunFromNode(u"Item", [&](CEntryTypeDlg* p) {
        HTREEITEM hSel = p->m_tree.GetSelectedItem();
        classItemSelected = hSel && p->m_tree.GetItemText(hSel) == T("Item");
        // The dialog opens with a class selected, and a format belongs to a member, so the buttons
        // must be off until one is chosen.
        editingOffForClass = !p->GetDlgItem(1646)->IsWindowEnabled() && !p->GetDlgItem(1650)->IsWindowEnabled();
        SelectMember(p, "Item", "n");
        typeShown = CheckedType(p);
        kindShown = CheckedKind(p);
        labelShown = TextOf(p, CEntryTypeDlg::kLabel);
        // The member has no format of its own yet, so there is nothing for the default button to
        // put back. The edit that follows must switch it on.
        defaultOffBeforeEdit = !p->GetDlgItem(CEntryTypeDlg::kDefault)->IsWindowEnabled();
        ClickControl(p, 1646); // Hexadecimal
        defaultOnAfterEdit = p->GetDlgItem(CEntryTypeDlg::kDefault)->IsWindowEnabled() != FALSE;
        ClickControl(p, CEntryTypeDlg::kLabel);
        auto* pLabel = static_cast<CEdit*>(p->GetDlgItem(CEntryTypeDlg::kLabel));
        pLabel->SetSel(0, -1);
        platform::test::Type(pLabel->GetSafeHwnd(), QStringLiteral("Count"));
        SaveShot(platform::test::Grab(p), "entrytypes.png");
        // OK closes the dialog, so the click is made with the helper that expects the window to go
        // away.
        ClickToEnd(p, IDOK);
    });
    EXPECT_TRUE(classItemSelected) << "the node's class is selected";
    EXPECT_TRUE(editingOffForClass);
    EXPECT_EQ(typeShown, CEntryTypeDlg::TypeIndexOf(StoreSettings::g_nDefaultFormatType))
        << "no own format: the default";
    EXPECT_EQ(kindShown, CEntryTypeDlg::KindIndexOf(StoreSettings::g_nDefaultFormatKind));
    EXPECT_EQ(labelShown, T("n"));
    EXPECT_TRUE(defaultOffBeforeEdit);
    EXPECT_TRUE(defaultOnAfterEdit);
    int mask = 0;
    CString text;
    ASSERT_TRUE(StoredFormat("Item", "n", mask, text));
    // A mask joins a type bit with a layout bit. Only the type was changed, to 0x2, so the layout
    // bit is still the one of the default.
    EXPECT_EQ(mask, 0x2 | StoreSettings::g_nDefaultFormatKind);
    EXPECT_EQ(StoredLabel("Item", "n"), T("Count"));
    EXPECT_FALSE(AnythingPending()) << "OK leaves nothing pending";
    EXPECT_GT(m_pEntries->m_nTextGeneration, nGeneration) << "the entries pane heard of the change";
    EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(EntryTypeDlgTest, CancelLeavesTheDictionaryAsItWasAndTellsNobody)
{
    const int nGeneration = m_pEntries->m_nTextGeneration;
    // Cleared here so that the check at the end speaks of the dialog alone and not of what opening
    // the document did.
    m_pDoc->SetModifiedFlag(FALSE);
    RunFromNode(u"Item", [&](CEntryTypeDlg* p) {
        SelectMember(p, "Item", "n");
        ClickControl(p, 1647);
        SelectMember(p, "Item", "name"); // the first edit goes pending
        // Now one edit is pending and the second is still only in the controls. Cancel has to drop
        // both.
        ClickControl(p, 1648);
        ClickToEnd(p, IDCANCEL);
    });
    int mask = 0;
    CString text;
    EXPECT_FALSE(StoredFormat("Item", "n", mask, text));
    EXPECT_FALSE(StoredFormat("Item", "name", mask, text));
    EXPECT_FALSE(AnythingPending());
    EXPECT_EQ(m_pEntries->m_nTextGeneration, nGeneration);
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(EntryTypeDlgTest, TheLoadedFormatShowsItsTypeItsLayoutAndItsCharacter)
{
    struct Case {
        const char* what;
        // The mask gives both expected indexes. The layouts 0x20, 0x40 and 0x80 are buttons 0, 1
        // and 2. The type buttons do not follow the order of the bits: 0x1 is button 0, 0x100 is
        // button 3 and 0x10 is button 5.
        int mask;
        const char* text;
        int type, kind;
        const char* shownChar;
        // The character field is enabled with the third layout only. The default button is on in
        // all three cases because the member has a format of its own.
        bool charEnabled, defaultEnabled;
    } cases[] = {
        {"the sixth type, the third layout and its character", 0x10 | 0x80, "x", 5, 2, "x", true, true},
        {"the first type on lines", 0x1 | 0x40, "", 0, 1, nullptr, false, true},
        {"a date on one line", 0x100 | 0x20, "", 3, 0, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(g_session, nullptr);
        // Each pass overwrites the format of the same member, so the dialog must be opened anew to
        // load it.
        g_session->SetMemberFormat(T("Item"), T("n"), c.mask, T(c.text));
        int type = -1, kind = -1;
        CString shown;
        bool charEnabled = false, defaultEnabled = false;
        Run("Item", [&](CEntryTypeDlg* p) {
            SelectMember(p, "Item", "n");
            type = CheckedType(p);
            kind = CheckedKind(p);
            shown = TextOf(p, CEntryTypeDlg::kChar);
            charEnabled = p->GetDlgItem(CEntryTypeDlg::kChar)->IsWindowEnabled() != FALSE;
            defaultEnabled = p->GetDlgItem(CEntryTypeDlg::kDefault)->IsWindowEnabled() != FALSE;
        });
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(kind, c.kind);
        // A null shownChar means that the content of the disabled field is not checked.
        if (c.shownChar)
            EXPECT_EQ(shown, T(c.shownChar));
        EXPECT_EQ(charEnabled, c.charEnabled);
        EXPECT_EQ(defaultEnabled, c.defaultEnabled);
    }
}

TEST_F(EntryTypeDlgTest, AMemberMarkedForTheDefaultShowsTheDefaultAndTheDefaultButtonIsOff)
{
    // These three values decide what is expected: type 0x4 is button 2, layout 0x80 is button 2,
    // and of the text just the first character is shown.
    StoreSettings::g_nDefaultFormatType = 0x4;
    StoreSettings::g_nDefaultFormatKind = 0x80;
    StoreSettings::g_strDefaultFormatText = T("|;");
    // The member's own mask, 0x1 with 0x20, would check button 0 in both groups. Finding 2 in both
    // proves that the marker text makes the dialog ignore that mask and use the default.
    g_session->SetMemberFormat(T("Item"), T("n"), 0x1 | 0x20, engine::FromUtf8(kDefaultFormatMarker));
    int type = -1, kind = -1;
    CString shown, afterButton;
    bool defaultEnabled = true;
    Run("Item", [&](CEntryTypeDlg* p) {
        SelectMember(p, "Item", "n");
        type = CheckedType(p);
        kind = CheckedKind(p);
        shown = TextOf(p, CEntryTypeDlg::kChar);
        defaultEnabled = p->GetDlgItem(CEntryTypeDlg::kDefault)->IsWindowEnabled() != FALSE;
        // the default button would set the same
        ClickControl(p, 1646);
        // The click before it chose another type, which gives the default button something to
        // undo. The character must then be the same as when the member was loaded.
        ClickControl(p, CEntryTypeDlg::kDefault);
        afterButton = TextOf(p, CEntryTypeDlg::kChar);
    });
    EXPECT_EQ(type, 2);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(shown, T("|")) << "the first character of the default text";
    EXPECT_FALSE(defaultEnabled);
    EXPECT_EQ(afterButton, shown);
}

TEST_F(EntryTypeDlgTest, WhatOkWritesFollowsWhatChangedAndTheDefaultAndTheNameAreNoFormatOrLabelOfTheirOwn)
{
    // Member p starts with a format and a label of its own, so their absence after OK shows that
    // they were removed and not just left unwritten.
    g_session->SetMemberFormat(T("Item"), T("p"), 0x8 | 0x40, CString());
    g_session->SetMemberLabel(T("Item"), T("p"), T("Pair of values"));
    CString typedTwice;
    Run("Item", [&](CEntryTypeDlg* p) {
        // n: looked at, nothing changed
        SelectMember(p, "Item", "n");
        // p: set to exactly the default format, its label back to its name
        SelectMember(p, "Item", "p");
        // Together with the next click this rebuilds the default mask by hand, without the default
        // button. An equal mask must be treated as no own format.
        ClickControl(p, CEntryTypeDlg::kTypeButtons[CEntryTypeDlg::TypeIndexOf(StoreSettings::g_nDefaultFormatType)]);
        ClickControl(p, CEntryTypeDlg::kKindFirst + CEntryTypeDlg::KindIndexOf(StoreSettings::g_nDefaultFormatKind));
        // The label is set to the member's name, which is what a member without a label shows
        // anyway.
        p->SetDlgItemText(CEntryTypeDlg::kLabel, u"p");
        // name: the third layout; two characters typed leave the first
        SelectMember(p, "Item", "name");
        // The third layout is chosen first because the character field is disabled in the others.
        ClickControl(p, CEntryTypeDlg::kKindLast);
        ClickControl(p, CEntryTypeDlg::kChar);
        auto* pChar = static_cast<CEdit*>(p->GetDlgItem(CEntryTypeDlg::kChar));
        pChar->SetSel(0, -1);
        platform::test::Type(pChar->GetSafeHwnd(), QStringLiteral("#!"));
        // Read before OK closes the dialog. Of the two characters typed the field keeps the first,
        // which is also what gets stored.
        typedTwice = TextOf(p, CEntryTypeDlg::kChar);
        ClickToEnd(p, IDOK);
    });
    EXPECT_EQ(m_nResult, IDOK);
    EXPECT_EQ(typedTwice, T("#"));
    int mask = 0;
    CString text;
    EXPECT_FALSE(StoredFormat("Item", "n", mask, text)) << "a member only looked at gets no format";
    EXPECT_FALSE(StoredFormat("Item", "p", mask, text)) << "the default format is no format of its own";
    EXPECT_TRUE(StoredLabel("Item", "p").IsEmpty()) << "the name is no label of its own";
    ASSERT_TRUE(StoredFormat("Item", "name", mask, text));
    // Only the layout bit is compared, as the type was not touched for this member.
    EXPECT_EQ(mask & 0x80, 0x80);
    EXPECT_EQ(text, T("#"));
    EXPECT_FALSE(g_session->GetNoMemberFormats()) << "a member has a format of its own";
}

// The setup puts Pic below Item and Memo below Pic, and adds Lonely, a class with no members. The
// script then checks filling, pictures and path selection on one tree, in that order, because the
// counts must be taken before more classes are opened.
TEST_F(EntryTypeDlgTest, TheTreeFillsAClassOnceSharesPicturesAndOpensTheWayToANestedName)
{
    {
        StoreDictionary dict;
        dict.SetDiagramByPair(T("Pic"), T("Item"));
        dict.SetDiagramByPair(T("Memo"), T("Pic"));
        dict.DeclareTypes(T("class Lonely { }"));
        dict.StoreNode(T("Lonely"));
        // The dictionary is finished inside its block, before the dialog builds its tree from the
        // same data.
        dict.Finish();
    }
    int nLonelyChildren = -1;
    std::vector<CString> roots;
    std::vector<std::pair<CString, DWORD_PTR>> children;
    UINT nCountOnce = 0, nCountTwice = 0;
    size_t nPictures = 0;
    int nImages = 0;
    CString selected, selectedParent, selectedGrandParent;
    bool nothingForUnknown = false;
    Run("", [&](CEntryTypeDlg* p) {
        CDefinitionTree& tree = p->m_tree;
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
            roots.push_back(tree.GetItemText(h));
        // expanded twice: the members come once
        HTREEITEM hItem = Child(tree, nullptr, "Item");
        ASSERT_NE(hItem, nullptr);
        tree.Expand(hItem, TVE_EXPAND);
        // Taken right after the first expansion, when the tree holds the roots and the children of
        // Item and nothing deeper.
        nCountOnce = tree.GetCount();
        // The item data is recorded with the text, since it tells members and classes apart and
        // both kinds stand side by side below a class.
        for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h))
            children.push_back({tree.GetItemText(h), tree.GetItemData(h)});
        tree.Expand(hItem, TVE_COLLAPSE);
        tree.Expand(hItem, TVE_EXPAND);
        // The second expansion must find the members already there. If it filled the class again,
        // this count would be larger than the first.
        nCountTwice = tree.GetCount();
        platform::test::PumpUntilIdle();
        nPictures = tree.m_mapIconImages.size();
        // a class without members or classes below it: no expand button once it was shown
        if (HTREEITEM hLonely = Child(tree, nullptr, "Lonely")) {
            TVITEM item{};
            // The mask asks for the children count, which the tree uses to decide whether to draw
            // an expand button.
            item.mask = TVIF_HANDLE | TVIF_CHILDREN;
            item.hItem = hLonely;
            tree.GetItem(&item);
            nLonelyChildren = item.cChildren;
        }
        nImages = tree.m_images.GetImageCount();
        // a name that leads nowhere selects nothing
        tree.SelectItem(nullptr);
        tree.SelectPath(T("NoSuchName"));
        // The selection was cleared before the call, so an item still selected from earlier cannot
        // hide a wrong result.
        nothingForUnknown = tree.GetSelectedItem() == nullptr;
        // three classes down
        tree.SelectPath(T("Memo"));
        // SelectPath was given the last name alone. It has to find the way through Item and Pic
        // itself and open Pic, which the script has not expanded. The parents are then read
        // upwards to prove the path.
        HTREEITEM hSel = tree.GetSelectedItem();
        ASSERT_NE(hSel, nullptr);
        selected = tree.GetItemText(hSel);
        HTREEITEM hParent = tree.GetParentItem(hSel);
        selectedParent = hParent ? tree.GetItemText(hParent) : CString();
        HTREEITEM hGrand = hParent ? tree.GetParentItem(hParent) : nullptr;
        selectedGrandParent = hGrand ? tree.GetItemText(hGrand) : CString();
    });
    const std::vector<CString> expectedRoots = {T("Pair"), T("Item"), T("Lonely")};
    EXPECT_EQ(roots, expectedRoots) << "classes below another are no roots";
    EXPECT_EQ(nLonelyChildren, 0);
    EXPECT_EQ(nCountTwice, nCountOnce);
    // the members first, in their order, then the names below the class (the class Pic among them)
    const char* members[] = {"name", "n", "p", "next", "kids", "v", "d"};
    // Guards the fixed indexes below and also asks for at least one class after the seven members.
    ASSERT_GT(children.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(children[i].first, T(members[i]));
        EXPECT_EQ(children[i].second, CDefinitionTree::kMemberItem);
    }
    bool picBelow = false;
    for (size_t i = 7; i < children.size(); ++i) {
        EXPECT_EQ(children[i].second, CDefinitionTree::kClassItem) << children[i].first.ToUtf8();
        picBelow = picBelow || children[i].first == T("Pic");
    }
    EXPECT_TRUE(picBelow);
    // The three roots and the children of Item make up the whole count, so no other class was
    // filled when Item was expanded.
    EXPECT_EQ(nCountOnce, roots.size() + children.size());
    EXPECT_EQ(nPictures, 1u) << "the classes share the generic picture";
    // The image list holds three images besides the one picture the classes share.
    EXPECT_EQ(nImages, 3 + 1);
    EXPECT_TRUE(nothingForUnknown);
    EXPECT_EQ(selected, T("Memo"));
    EXPECT_EQ(selectedParent, T("Pic"));
    EXPECT_EQ(selectedGrandParent, T("Item"));
}

TEST_F(EntryTypeDlgTest, TheEntriesPaneShowsTheNodeWhoseEntryTypesAreEdited)
{
    auto* pEntries = m_pDoc->GetEntriesView();
    ASSERT_NE(pEntries, nullptr);
    // SetUp left the pane on Item. This is checked first, so that finding Memo at the end shows a
    // change caused by the command.
    EXPECT_EQ(pEntries->GetElementName(), T("Item"));
    CString selected;
    RunFromNode(u"Memo", [&](CEntryTypeDlg* p) {
        HTREEITEM hSel = p->m_tree.GetSelectedItem();
        // With nothing selected the name stays empty and the comparison fails, where reading the
        // text of a null item would not be valid.
        selected = hSel ? p->m_tree.GetItemText(hSel) : CString();
    });
    EXPECT_EQ(pEntries->GetElementName(), T("Memo"));
    EXPECT_EQ(selected, T("Memo"));
}
