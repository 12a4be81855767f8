// The entry definition dialog: opened from the entries pane's command through the main frame,
// driven with clicks and keys at its controls.
#include <tests/schema_entrydef/SchemaFixture.h>

#include <app/MainFrame.h>
#include <res/IdsEntryDefs.h>
#include <res/IdsStoreDoc.h>
#include <res/Text.h>
#include <schema/EntryDefDlg.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <memory>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// The tests record what they see in locals while the dialog is open and check most of it after
// RunDialog returns. The script runs inside the modal loop, where the locals captured by reference
// are still alive.
class EntryDefDlgTest : public SchemaFixture {
protected:
    void SetUp() override
    {
        SchemaFixture::SetUp();
        App().m_bUseSheetControl = 0; // the entries pane lists; its selected row is the entry
        m_pDoc = OpenCopy();
        ASSERT_NE(m_pDoc, nullptr);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // m_pDoc without a null check of their own.
        ASSERT_NE(ShowItemEntries(m_pDoc), nullptr);
    }
    // Entry Definition from the store view's menu, with the script run inside the dialog.
    void RunDialog(const std::function<void(CEntryDefDlg*)>& script)
    {
        // The count before the command is compared with the count after it. Without that, a
        // command that opened nothing would leave the script unrun and the test could not tell why
        // its locals kept their start values.
        const size_t nRuns = m_dialogs->Runs().size();
        // The handler has to be in place before the menu command is chosen, because the command
        // does not come back until the modal dialog has ended.
        m_dialogs->OnModal(CEntryDefDlg::IDD, [&](CWnd* pDlg) {
            auto* p = dynamic_cast<CEntryDefDlg*>(pDlg);
            ASSERT_NE(p, nullptr);
            platform::test::PumpUntilIdle();
            script(p);
            // A fatal assertion in the script returns from the script alone, so this line is still
            // reached and the dialog is closed. A script that ended the dialog itself is covered
            // too.
            EndUnlessEnded(pDlg);
        });
        ChooseFromContextMenu(m_pDoc, nullptr, ID_STOREDOC_EDIT_ENTRY_DEFINITION);
        ASSERT_EQ(m_dialogs->Runs().size(), nRuns + 1) << "the dialog did not open";
    }
    // The row of the definitions list with that name and kind.
    static int RowOf(CEntryDefDlg* p, const char* name, int nKind)
    {
        for (int i = 0; i < p->m_listDefinitions.GetCount(); ++i) {
            // The list keeps a CDefinitionRecord pointer as each row's item data. The cast is
            // unchecked, so a row with other data would break this search.
            auto* r = static_cast<CDefinitionRecord*>(p->m_listDefinitions.GetItemDataPtr(i));
            if (r->m_strName == T(name) && r->m_nKind == nKind)
                return i;
        }
        return -1;
    }
    static void SelectRow(CEntryDefDlg* p, const char* name, int nKind)
    {
        const int nRow = RowOf(p, name, nKind);
        ASSERT_GE(nRow, 0) << name;
        // A real click is used instead of SetCurSel, so the dialog reacts as it does for a user.
        // The check after it catches a click that landed elsewhere or a row that was let go.
        ClickRow(&p->m_listDefinitions, nRow);
        ASSERT_EQ(p->m_listDefinitions.GetCurSel(), nRow);
    }
    static void TypeInto(CWnd* pDlg, UINT nID, const char* text)
    {
        auto* pEdit = static_cast<CEdit*>(pDlg->GetDlgItem(nID));
        ClickControl(pDlg, nID);
        // Selecting the whole text makes the typing replace it. Otherwise typing 77 into a field
        // that holds 1 would leave both numbers in it.
        pEdit->SetSel(0, -1);
        platform::test::Type(pEdit->GetSafeHwnd(), QString::fromUtf8(text));
        platform::test::PumpUntilIdle();
    }
    // The candidate row that shows the object, or -1 (the list is left without a selection,
    // for the user's click).
    static int CandidateRowOf(CEntryDefDlg* p, StoreKey key)
    {
        // The list gives out the object of its selected row, so each row is selected in turn and
        // its key compared. The loop stops at the first match because nFound is then no longer
        // negative.
        int nFound = -1;
        for (int i = 0; i < p->m_listCandidates.GetCount() && nFound < 0; ++i) {
            p->m_listCandidates.SetCurSel(i);
            // The returned reference is owned here and freed on each pass. A row without an object
            // gives null and is passed over.
            std::unique_ptr<StoreValueRef> ref(p->m_listCandidates.GetSelectedObject());
            if (ref && ref->GetKey() == key)
                nFound = i;
        }
        p->m_listCandidates.SetCurSel(-1);
        return nFound;
    }
    // Counts in the store itself and not in the dialog's list, looking the object up afresh on
    // each call. It can therefore show, with the dialog still open, whether a click was written.
    // An item without a set counts as 0.
    static unsigned KidsOfFirst()
    {
        std::unique_ptr<StoreValueRef> first(g_session->LookupObject(T("first")));
        StoreValueRef* pSet = nullptr;
        g_session->GetObjectAccess().ReadLinkedSet(first->GetKey(), T("Item"), T("kids"), pSet);
        // ReadLinkedSet hands the set out through a raw pointer, which is owned from here on.
        std::unique_ptr<StoreValueRef> set(pSet);
        return set ? StoreCollection::GetCount(set->GetKey()) : 0;
    }

    CStoreDoc* m_pDoc = nullptr;
};

} // namespace

TEST_F(EntryDefDlgTest, TheEntryShowsItsDefinitionsAndAnEditedNumberStaysWithItsRowUntilReverted)
{
    CString title, shownFirst, shownAgain, afterRevert;
    // Each flag starts at the opposite of what is expected, so a script that stops early fails the
    // checks below and cannot pass by accident.
    bool revertShownAfterEdit = false, revertShownAgain = false, revertShownAfterRevert = true;
    bool italicWhileEdited = false, bytesShown = false, numberHiddenForBytes = false;
    RunDialog([&](CEntryDefDlg* p) {
        title = TextOf(p, CEntryDefDlg::kTitle);
        EXPECT_FALSE(Shown(p, CEntryDefDlg::kNumber)) << "nothing is shown before a row is chosen";
        SelectRow(p, "n", CDefinitionRecord::kObjectMember);
        ASSERT_TRUE(Shown(p, CEntryDefDlg::kNumber));
        shownFirst = TextOf(p, CEntryDefDlg::kNumber);
        // The typed 77 differs from the stored 1, so the later reads can tell the edit from the
        // stored value.
        TypeInto(p, CEntryDefDlg::kNumber, "77");
        revertShownAfterEdit = Shown(p, CEntryDefDlg::kRevertValue);
        // This reads the row's modified flag, not the font it is drawn in.
        italicWhileEdited = p->m_listDefinitions.IsSelectedModified() != FALSE;
        SaveShot(platform::test::Grab(p), "entrydef-number.png");

        // a plain member shows its bytes
        SelectRow(p, "name", CDefinitionRecord::kPlainMember);
        // The two byte panes belong together and take the place of the number field, so both must
        // be visible while the number is hidden.
        bytesShown = Shown(p, CEntryDefDlg::kBytesHex) && Shown(p, CEntryDefDlg::kBytesText);
        numberHiddenForBytes = !Shown(p, CEntryDefDlg::kNumber);
        SaveShot(platform::test::Grab(p), "entrydef-bytes.png");

        // back on the edited row: the edit, not the stored value
        SelectRow(p, "n", CDefinitionRecord::kObjectMember);
        shownAgain = TextOf(p, CEntryDefDlg::kNumber);
        revertShownAgain = Shown(p, CEntryDefDlg::kRevertValue);
        // The field goes from 1 to 77, still holds 77 after the visit to another row, and returns
        // to 1 with this click. The button must then disappear, as nothing is left to revert.
        ClickControl(p, CEntryDefDlg::kRevertValue);
        afterRevert = TextOf(p, CEntryDefDlg::kNumber);
        revertShownAfterRevert = Shown(p, CEntryDefDlg::kRevertValue);
    });
    // Find gives -1 when the text does not occur, so these two checks ask that the title contains
    // the class and the entry's name.
    EXPECT_NE(title.Find(T("Item")), -1) << title.ToUtf8();
    EXPECT_NE(title.Find(T("item-1")), -1) << title.ToUtf8();
    EXPECT_EQ(shownFirst, T("1")) << "item-1 counts 1";
    EXPECT_TRUE(revertShownAfterEdit);
    EXPECT_TRUE(italicWhileEdited);
    EXPECT_TRUE(bytesShown);
    EXPECT_TRUE(numberHiddenForBytes);
    EXPECT_EQ(shownAgain, T("77"));
    EXPECT_TRUE(revertShownAgain);
    EXPECT_EQ(afterRevert, T("1"));
    EXPECT_FALSE(revertShownAfterRevert);
}

// Follows the number of kids in the store through the steps: 25 at the start, 25 after linking a
// kid already held, 26 after linking the second item, 25 after the revert and 24 after the unlink.
TEST_F(EntryDefDlgTest, InEditModeASetValuedLinkIsChangedInTheStoreAndRevertedAgain)
{
    const unsigned nKids = KidsOfFirst();
    ASSERT_EQ(nKids, 25u);
    // This holds the item named first. The second item is reached below through its next link.
    std::unique_ptr<StoreValueRef> second(g_session->LookupObject(T("first")));
    StoreKey keyKid = 0, keyItem2 = 0;
    {
        // a kid of the set, and the second item (no kid of the first)
        StoreValueRef* pSet = nullptr;
        g_session->GetObjectAccess().ReadLinkedSet(second->GetKey(), T("Item"), T("kids"), pSet);
        std::unique_ptr<StoreValueRef> set(pSet);
        ASSERT_NE(set, nullptr);
        keyKid = StoreCollection::GetAt(set->GetKey(), 0);
        StoreValueRef* pNext = nullptr;
        g_session->ReadLinkedObject(second->GetKey(), T("Item"), T("next"), pNext);
        std::unique_ptr<StoreValueRef> next(pNext);
        ASSERT_NE(next, nullptr);
        // Only the keys leave this block. They are plain values and stay usable after the
        // references are freed.
        keyItem2 = next->GetKey();
    }
    unsigned nLinkedShown = 0, nAfterLink = 0, nAfterRevert = 0, nAfterUnlink = 0;
    int nWidthBefore = 0, nWidthInEditMode = 0;
    bool linkButtonsHiddenOutOfEditMode = false, revertLinksShown = false, modifiedAfterHeld = true;
    bool modifiedAfterLink = false, modifiedAfterRevert = true, unlinkWithoutSelectionChangedNothing = false;
    size_t boxesForHeld = 0;
    CString heldText;
    RunDialog([&](CEntryDefDlg* p) {
        SelectRow(p, "kids", CDefinitionRecord::kLink);
        ASSERT_TRUE(Shown(p, CEntryDefDlg::kLinkedList));
        ASSERT_TRUE(Shown(p, CEntryDefDlg::kCandidates));
        EXPECT_FALSE(Shown(p, CEntryDefDlg::kLinkedLabel)) << "a set shows a list, not a label";
        nLinkedShown = p->m_listLinked.GetEntryCount();
        linkButtonsHiddenOutOfEditMode = !Shown(p, CEntryDefDlg::kLink) && !Shown(p, CEntryDefDlg::kUnlink);
        CRect rc;
        p->GetWindowRect(&rc);
        nWidthBefore = rc.Width();
        // Link and Unlink are hidden until edit mode is on, so this click has to come before all
        // the steps that use them.
        ClickControl(p, CEntryDefDlg::kEditMode);
        p->GetWindowRect(&rc);
        nWidthInEditMode = rc.Width();
        SaveShot(platform::test::Grab(p), "entrydef-set.png");

        // Unlink without a chosen object does nothing
        ASSERT_TRUE(Shown(p, CEntryDefDlg::kUnlink));
        // The command is sent straight to the dialog and not clicked, so the handler is reached
        // even if the button is disabled for want of a selection.
        p->OnCmdMsg(CEntryDefDlg::kUnlink, BN_CLICKED, nullptr, nullptr);
        // Both sides are checked: the store still has its kids, and the row is not marked as
        // changed.
        unlinkWithoutSelectionChangedNothing = KidsOfFirst() == nKids && !p->m_listDefinitions.IsSelectedModified();

        // a kid the set holds already: a note, and the row stays as it was
        const int nKidRow = CandidateRowOf(p, keyKid);
        ASSERT_GE(nKidRow, 0);
        ClickRow(&p->m_listCandidates, nKidRow);
        {
            // The answer must be ready before the click, since the note is modal. The block ends
            // the script before the next link, which should bring no note.
            platform::test::MessageBoxScript boxes;
            boxes.Answer(QString(), IDOK);
            ClickControl(p, CEntryDefDlg::kLink);
            // The count and the text are copied out while the box script still exists. The guard
            // on the count turns an absent note into a failed check instead of an index out of
            // range.
            boxesForHeld = boxes.Count();
            if (boxes.Count() > 0)
                heldText = boxes.Boxes()[0].text;
        }
        modifiedAfterHeld = p->m_listDefinitions.IsSelectedModified() != FALSE;

        // the second item goes into the set at once
        const int nItemRow = CandidateRowOf(p, keyItem2);
        ASSERT_GE(nItemRow, 0);
        ClickRow(&p->m_listCandidates, nItemRow);
        ClickControl(p, CEntryDefDlg::kLink);
        // Read with the dialog still open and OK not pressed, which shows that a link into a set
        // is written at the click.
        nAfterLink = KidsOfFirst();
        modifiedAfterLink = p->m_listDefinitions.IsSelectedModified() != FALSE;
        revertLinksShown = Shown(p, CEntryDefDlg::kRevertLink);

        // revert: the set as it was when the row was first shown
        ClickControl(p, CEntryDefDlg::kRevertLink);
        nAfterRevert = KidsOfFirst();
        modifiedAfterRevert = p->m_listDefinitions.IsSelectedModified() != FALSE;

        // unlink the first linked object
        ClickRow(&p->m_listLinked, 0);
        // This starts from the reverted set of 25, so taking out one object leaves 24.
        ClickControl(p, CEntryDefDlg::kUnlink);
        nAfterUnlink = KidsOfFirst();
    });
    EXPECT_EQ(nLinkedShown, nKids);
    EXPECT_TRUE(linkButtonsHiddenOutOfEditMode);
    EXPECT_GT(nWidthInEditMode, nWidthBefore) << "edit mode shows the candidates";
    EXPECT_TRUE(unlinkWithoutSelectionChangedNothing);
    EXPECT_EQ(boxesForHeld, 1u);
    EXPECT_NE(heldText.Find(T("kid-1")), -1) << heldText.ToUtf8();
    EXPECT_FALSE(modifiedAfterHeld);
    EXPECT_EQ(nAfterLink, nKids + 1);
    EXPECT_TRUE(modifiedAfterLink);
    EXPECT_TRUE(revertLinksShown);
    EXPECT_EQ(nAfterRevert, nKids);
    EXPECT_FALSE(modifiedAfterRevert);
    EXPECT_EQ(nAfterUnlink, nKids - 1);
}

// The counterpart of the set test: here the label follows each click while the store keeps its
// link. Pressing OK brings one message and leaves the dialog open.
TEST_F(EntryDefDlgTest, ASingleValuedLinkChangesOnlyTheRowAndOkWritesNothingAndStaysOpen)
{
    std::unique_ptr<StoreValueRef> first(g_session->LookupObject(T("first")));
    // Reads the link from the store on each call, so the same lambda serves before and after the
    // dialog. An item with nothing linked gives an empty name.
    auto nextName = [&] {
        StoreValueRef* pNext = nullptr;
        g_session->ReadLinkedObject(first->GetKey(), T("Item"), T("next"), pNext);
        std::unique_ptr<StoreValueRef> next(pNext);
        return next ? g_session->GetObjectAccess().GetObjectName(next.get()) : CString();
    };
    const CString strNext = nextName();
    CString labelBefore, labelAfterLink, labelAfterUnlink, labelAfterRevert;
    bool stillOpenAfterOk = false;
    size_t okBoxes = 0;
    UINT okHelp = 0;
    RunDialog([&](CEntryDefDlg* p) {
        SelectRow(p, "next", CDefinitionRecord::kLink);
        ASSERT_TRUE(Shown(p, CEntryDefDlg::kLinkedLabel));
        labelBefore = TextOf(p, CEntryDefDlg::kLinkedLabel);
        ClickControl(p, CEntryDefDlg::kEditMode);
        // The last candidate has to be another object than the linked one, or the label would not
        // change. The check that the two labels differ below depends on this.
        ClickRow(&p->m_listCandidates, p->m_listCandidates.GetCount() - 1);
        ClickControl(p, CEntryDefDlg::kLink);
        labelAfterLink = TextOf(p, CEntryDefDlg::kLinkedLabel);
        ClickControl(p, CEntryDefDlg::kUnlink);
        labelAfterUnlink = TextOf(p, CEntryDefDlg::kLinkedLabel);
        // The revert comes after a link and an unlink. It must bring back the name first shown,
        // not the object linked in between.
        ClickControl(p, CEntryDefDlg::kRevertLink);
        labelAfterRevert = TextOf(p, CEntryDefDlg::kLinkedLabel);
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDOK);
        ClickControl(p, IDOK);
        okBoxes = boxes.Count();
        if (okBoxes)
            okHelp = boxes.Boxes()[0].helpId;
        // The window must exist and be visible; a dialog that is hidden but not yet destroyed
        // would not count as open.
        stillOpenAfterOk = ::IsWindow(p->GetSafeHwnd()) && p->IsWindowVisible();
    });
    EXPECT_EQ(labelBefore, strNext);
    EXPECT_NE(labelAfterLink, labelBefore);
    // An unlinked row shows a text from the catalogue, not an empty label.
    EXPECT_EQ(labelAfterUnlink, CatalogueText(IDS_ENTRYDEF_NOTHING_LINKED));
    EXPECT_EQ(labelAfterRevert, strNext);
    EXPECT_EQ(nextName(), strNext) << "a single-valued side is not written";
    EXPECT_EQ(okBoxes, 1u);
    EXPECT_EQ(okHelp, UINT(HID_ENTRYDEF_OK));
    EXPECT_TRUE(stillOpenAfterOk);
}

TEST_F(EntryDefDlgTest, APlainMemberWithoutAStoredValueShowsNoBytes)
{
    // Starts at 1 because 0 is the expected size; a script that never ran would otherwise pass.
    std::size_t nBytes = 1;
    CString size;
    bool bytesShown = false;
    RunDialog([&](CEntryDefDlg* p) {
        SelectRow(p, "d", CDefinitionRecord::kPlainMember); // item-1 holds no elements in d
        bytesShown = Shown(p, CEntryDefDlg::kBytesHex);
        nBytes = p->m_editBytesHex.GetSize();
        size = TextOf(p, CEntryDefDlg::kSize);
    });
    EXPECT_TRUE(bytesShown);
    EXPECT_EQ(nBytes, 0u);
    CString expected;
    // The expected text is built from the same catalogue format with 0 bytes, so the check does
    // not depend on its wording.
    expected.Format(CatalogueText(IDS_ENTRYDEF_SIZE), 0);
    EXPECT_EQ(size, expected);
}
