// The entry definition dialog's edge cases over a small store of its own: values at the size
// limit, the choices a row remembers, the text view of bytes, and a class without definitions.
#include <tests/schema_entrydef/SchemaFixture.h>

#include <res/IdsEntryDefs.h>
#include <res/Text.h>
#include <schema/EntryDefDlg.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>
#include <engine/demo/StoreDemoWriter.h>
#include <engine/heap/Heap.h>
#include <engine/demo/StoreWriteSession.h>

#include <memory>
#include <string>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// SetUp writes a store with two notes that differ in the length of their body, one on each side of
// the size limit. The tests look a note up by that length with Note and hand it to RunDialog.
class EntryDefEdgeTest : public SchemaFixture {
protected:
    // A note whose body is n characters long, a mark (a character number) and a count; named
    // note-n.
    static constexpr std::size_t kShownLength = 16382; // with its end, 16383 bytes
    // One character more than the note above: with its end it takes 16384 bytes, which is exactly
    // CEntryDefDlg::kMaxShownBytes and already too large.
    static constexpr std::size_t kRefusedLength = 16383;

    void SetUp() override
    {
        SchemaFixture::SetUp();
        ASSERT_TRUE(EnsureEngine());
        const std::string path = m_dir.filePath(QStringLiteral("notes.store")).toStdString();
        try {
            // The write session lives inside the try block, so it is gone before the same file is
            // opened for reading below.
            StoreWriteSession s(path, 4096, "tests");
            StoreDemoWriter& w = s.Writer();
            const std::uint32_t seg = w.GetHeap().CreateSegment("Notes");
            // The class has to be declared before the first New of a Note. Its four members are
            // what the dialog lists as rows.
            s.Declare("class Note { text body; int8 mark; int32 count; char code[8]; }");
            for (std::size_t n : {kShownLength, kRefusedLength}) {
                const StoreKey note = w.New("Note", seg);
                w.SetText(note, "body", std::string(n, 'x'));
                // 65 is the character A, so this one value can be checked both as a number and as
                // a character.
                w.SetInteger(note, "mark", 65);
                w.SetInteger(note, "count", 3);
                w.SetChars(note, "code", "ABC");
                const CString none;
                // The name is made from the length, for example note-16382, and Note builds the
                // same name to find the object again.
                s.Conn().WriteNamedEntry(CString::FromUtf8("note-" + std::to_string(n)), 1, note, 0, none, T("Note"),
                                         none);
            }
            s.Commit();
        } catch (StoreException* e) {
            // FAIL returns from SetUp, so a store that was not written is not opened afterwards.
            FAIL() << "the notes store was not written: " << AfxTakeErrorText(e).ToUtf8();
        }
        m_pDoc = OpenPrimary(path, 3);
        ASSERT_NE(m_pDoc, nullptr);
    }
    // Callers pass the pointer on and do not delete it; Kept takes the reference in charge.
    StoreValueRef* Note(std::size_t n)
    {
        return Kept(g_session->LookupObject(CString::FromUtf8("note-" + std::to_string(n))));
    }
    // The dialog on the object through the application's entry definition, with the script run
    // inside it.
    void RunDialog(StoreValueRef* pObject, const char* cls, const std::function<void(CEntryDefDlg*)>& script)
    {
        // As in the menu-driven tests, the handler is set before the dialog opens. The dialog is
        // then started with an object and a class name chosen by the test, and the two need not
        // match.
        m_dialogs->OnModal(CEntryDefDlg::IDD, [&](CWnd* pDlg) {
            auto* p = dynamic_cast<CEntryDefDlg*>(pDlg);
            ASSERT_NE(p, nullptr);
            platform::test::PumpUntilIdle();
            script(p);
            EndUnlessEnded(pDlg);
        });
        CString strName = CStoreDoc::DefaultItemName();
        CString strClass = T(cls);
        App().EditEntryDefinition(strName, pObject, strClass);
    }
    static int RowOf(CEntryDefDlg* p, const char* name)
    {
        // The name alone identifies a row here, since the members of Note all have different
        // names. The result is -1 when no row has the name.
        for (int i = 0; i < p->m_listDefinitions.GetCount(); ++i)
            if (static_cast<CDefinitionRecord*>(p->m_listDefinitions.GetItemDataPtr(i))->m_strName == T(name))
                return i;
        return -1;
    }
    static void SelectRow(CEntryDefDlg* p, const char* name, bool bChosen = true)
    {
        // bChosen tells ClickRow whether the row should still be selected after the click. It is
        // false where the dialog is expected to let the row go.
        ClickRow(&p->m_listDefinitions, RowOf(p, name), bChosen);
    }

    CStoreDoc* m_pDoc = nullptr;
};

} // namespace

TEST_F(EntryDefEdgeTest, AValueOfSixteenKilobytesOrMoreIsRefusedAndTheRowLetGo)
{
    // The two cases are neighbours: 16382 characters make 16383 bytes and are shown, 16383
    // characters make 16384 bytes and are refused.
    struct Case {
        std::size_t length;
        bool shown;
    } cases[] = {{kShownLength, true}, {kRefusedLength, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        int nBytes = 0;
        {
            // The same text as in the stored body is encoded just to learn its size in bytes. The
            // buffer belongs to the caller and is freed at once.
            unsigned char* p = g_session->EncodeMemberValue(CString::FromUtf8(std::string(c.length, 'x')), T("Note"),
                                                            T("body"), nBytes);
            StoreFree(p);
        }
        // Ties the two lengths to the dialog's limit. If kMaxShownBytes changes, the test stops
        // here and does not go on with cases that no longer lie on the boundary.
        ASSERT_EQ(nBytes, c.shown ? CEntryDefDlg::kMaxShownBytes - 1 : CEntryDefDlg::kMaxShownBytes);
        // Set up in both cases, so the accepted value can be checked for bringing no message at
        // all.
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDOK);
        // -2 is neither a row nor the -1 of an empty selection, so it shows that the script did
        // not get this far.
        int nSelected = -2;
        bool hexShown = false;
        std::size_t nShownBytes = 0;
        RunDialog(Note(c.length), "Note", [&](CEntryDefDlg* p) {
            SelectRow(p, "body", c.shown);
            nSelected = p->m_listDefinitions.GetCurSel();
            hexShown = Shown(p, CEntryDefDlg::kBytesHex);
            nShownBytes = p->m_editBytesHex.GetSize();
        });
        if (c.shown) {
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_GE(nSelected, 0) << "the row stays chosen";
            EXPECT_TRUE(hexShown);
            EXPECT_EQ(nShownBytes, std::size_t(nBytes));
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].helpId, UINT(HID_ENTRYDEF_TOO_LARGE));
            // The type also carries button bits, so it is masked down to the icon before the
            // comparison.
            EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONHAND));
            EXPECT_EQ(nSelected, -1) << "the row is let go";
            EXPECT_FALSE(hexShown);
        }
    }
}

// The two rows are visited in turn, count, mark, count, mark. Each return has to restore the
// choice made on that row, although both rows use the same controls.
TEST_F(EntryDefEdgeTest, EachRowRemembersItsRadioChoiceAndItsCharacterMode)
{
    bool charButtonsShown = false, wordsKept = false, characterKept = false, numberAgain = false;
    CString asCharacter, asCharacterAgain, asNumber;
    RunDialog(Note(kShownLength), "Note", [&](CEntryDefDlg* p) {
        SelectRow(p, "count");
        ClickControl(p, 1077); // Words
        SelectRow(p, "mark");
        charButtonsShown = Shown(p, CEntryDefDlg::kShowNumber) && Shown(p, CEntryDefDlg::kShowCharacter);
        ClickControl(p, CEntryDefDlg::kShowCharacter);
        asCharacter = TextOf(p, CEntryDefDlg::kNumber);
        SelectRow(p, "count");
        // Both buttons are read: the chosen one must be on again and its neighbour off, as the
        // visit to the other row may have changed them.
        wordsKept = p->IsDlgButtonChecked(1077) == BST_CHECKED && p->IsDlgButtonChecked(1076) != BST_CHECKED;
        SelectRow(p, "mark");
        characterKept = p->IsDlgButtonChecked(CEntryDefDlg::kShowCharacter) == BST_CHECKED;
        asCharacterAgain = TextOf(p, CEntryDefDlg::kNumber);
        ClickControl(p, CEntryDefDlg::kShowNumber);
        asNumber = TextOf(p, CEntryDefDlg::kNumber);
        // Going from 65 to A and back to 65 changes only how the value is shown, so the row must
        // not count as edited.
        numberAgain = !p->m_listDefinitions.IsSelectedModified();
    });
    EXPECT_TRUE(charButtonsShown);
    EXPECT_EQ(asCharacter, T("A"));
    EXPECT_TRUE(wordsKept);
    EXPECT_TRUE(characterKept);
    EXPECT_EQ(asCharacterAgain, T("A"));
    EXPECT_EQ(asNumber, T("65"));
    EXPECT_TRUE(numberAgain) << "showing the value another way is no edit";
}

TEST_F(EntryDefEdgeTest, ShowingBytesAsTextAndBackLeavesAnUneditedRowUnchanged)
{
    bool textShown = false, bytesBack = false, modified = true;
    CString text;
    RunDialog(Note(kShownLength), "Note", [&](CEntryDefDlg* p) {
        SelectRow(p, "body");
        ClickControl(p, CEntryDefDlg::kShowAsText);
        // The text appears in the same field that shows numbers, and the hex pane gives way to it.
        // The second click on the button reverses this.
        textShown = Shown(p, CEntryDefDlg::kNumber) && !Shown(p, CEntryDefDlg::kBytesHex);
        text = TextOf(p, CEntryDefDlg::kNumber);
        ClickControl(p, CEntryDefDlg::kShowAsText);
        bytesBack = Shown(p, CEntryDefDlg::kBytesHex) && !Shown(p, CEntryDefDlg::kNumber);
        modified = p->m_listDefinitions.IsSelectedModified() != FALSE;
    });
    EXPECT_TRUE(textShown);
    // The text has 16382 characters although the value has 16383 bytes, because the end byte is
    // not part of the text.
    EXPECT_EQ(text.GetLength(), int(kShownLength));
    EXPECT_TRUE(bytesBack);
    EXPECT_FALSE(modified);
}

TEST_F(EntryDefEdgeTest, AClassWithoutDefinitionsIsSaidAndTheDialogEnds)
{
    // The empty class is declared and the dictionary finished before the dialog opens, so the
    // class is known but gives the list no rows.
    StoreDictionary dict;
    dict.DeclareTypes(T("class Lonely { }"));
    dict.Finish();
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QString(), IDOK);
    // The object is a Note, but the class name passed is Lonely, and the message names that class.
    // The script is empty because the dialog is expected to end by itself.
    RunDialog(Note(kShownLength), "Lonely", [](CEntryDefDlg*) {});
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].helpId, UINT(HID_ENTRYDEF_EMPTY));
    EXPECT_NE(boxes.Boxes()[0].text.Find(T("Lonely")), -1);
    // No dialog may have come up that the test did not provide for.
    EXPECT_TRUE(m_dialogs->Unscripted().empty());
}

TEST_F(EntryDefEdgeTest, BytesCutShorterThanTheirTypeAreShownAsTextWithoutReadingPastThem)
{
    std::size_t nBefore = 0, nAfterDelete = 0;
    CString text;
    bool modified = false;
    RunDialog(Note(kShownLength), "Note", [&](CEntryDefDlg* p) {
        SelectRow(p, "code");
        nBefore = p->m_editBytesHex.GetSize();
        // the first byte deleted in the character pane: fewer bytes than a char[8] holds
        ClickControl(p, CEntryDefDlg::kBytesText);
        // The caret is put before the first byte, so Delete removes the A of ABC.
        p->m_editBytesText.SetSel(0, 0);
        platform::test::Key(p->m_editBytesText.GetSafeHwnd(), VK_DELETE);
        platform::test::PumpUntilIdle();
        // The edit was made in the character pane but is measured in the hex pane, so the two
        // panes must be showing the same bytes.
        nAfterDelete = p->m_editBytesHex.GetSize();
        modified = p->m_listDefinitions.IsSelectedModified() != FALSE;
        // the text of the edited bytes: the decoding reads a whole char[8] from a buffer that
        // holds at least that much
        ClickControl(p, CEntryDefDlg::kShowAsText);
        text = TextOf(p, CEntryDefDlg::kNumber);
    });
    EXPECT_EQ(nBefore, 8u);
    EXPECT_LT(nAfterDelete, nBefore);
    EXPECT_TRUE(modified) << "the edit stays with the row";
    // ABC without its first byte reads as BC, although fewer than the 8 bytes of the type are
    // left.
    EXPECT_EQ(text, T("BC"));
}
