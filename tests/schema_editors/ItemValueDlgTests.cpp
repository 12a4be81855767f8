// The two named-value dialogs: the list of values (no empty and no repeated value, removal back
// into the edit), the kind and mode changes that empty it, what OK stores in the record, and
// Cancel, which leaves the record as it was.
#include "SchemaFixture.h"

#include <res/IdsSchema.h>
#include <res/Text.h>

using platform::test::PumpUntilIdle;

namespace {

// Both dialogs use the same control ids, so Values and Give serve either one. Each test builds a
// record, passes a script to Run, and looks at the record after the dialog has closed. The script
// itself runs inside the modal loop, while the dialog is still open.
class ItemValueDlgTest : public SchemaFixture {
protected:
    // Runs the first (bSecond false) or the second dialog on the record with fn as its script.
    INT_PTR Run(bool bSecond, CItemAttributes& record, const std::function<void(CDialog*)>& fn, int nExtra = 1)
    {
        // The script has to be registered before DoModal, which does not return until the dialog
        // ends.
        platform::test::DialogDriver driver;
        driver.OnModal(bSecond ? IDD_ITEM_VALUE2 : IDD_ITEM_VALUE, [&](CWnd* d) {
            PumpUntilIdle();
            fn(static_cast<CDialog*>(d));
            // A failed ASSERT inside fn returns from fn alone, so the dialog would stay open and
            // DoModal would never come back. The posted cancel ends it. IsWindow skips this when
            // the script has already closed the dialog.
            if (::IsWindow(d->GetSafeHwnd()))
                d->PostMessage(WM_COMMAND, IDCANCEL); // a script that stopped half-way
        });
        CStringList path;
        path.AddTail(CString(u"cost"));
        if (bSecond) {
            CItemValueDlg2 dlg(T(kItem), T("Visits"), T("Visit"), T("cost"), &record, &path);
            return dlg.DoModal();
        }
        // The fourth argument here is "note", while the path holds "cost". The first test expects
        // "cost" as the proposed name from both dialogs, so for this one the name agrees with the
        // path and not with that argument.
        CItemValueDlg dlg(T(kItem), T("Visits"), T("Visit"), T("note"), &record, &path, nExtra);
        return dlg.DoModal();
    }
    // Reads the rows from the list box in their order, so a comparison with the result also checks
    // the order of the values.
    static std::vector<std::string> Values(CWnd* d)
    {
        auto* pList = static_cast<CListBox*>(d->GetDlgItem(IDC_ITEMVAL_VALUES));
        std::vector<std::string> out;
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString s;
            pList->GetText(i, s);
            out.push_back(s.ToUtf8());
        }
        return out;
    }
    // SetDlgItemText replaces whatever the edit held, so a value refused earlier does not run into
    // the next one. The click fails the test when the Add button is disabled.
    static void Give(CWnd* d, const char* value)
    {
        d->SetDlgItemText(IDC_ITEMVAL_NEW_VALUE, CString::FromUtf8(value));
        ClickControl(d, IDC_ITEMVAL_ADD);
    }
};

TEST_F(ItemValueDlgTest, TheListTakesEachValueOnceAndGivesARemovedOneBack)
{
    for (bool bSecond : {false, true}) {
        SCOPED_TRACE(bSecond ? "921" : "920");
        CItemAttributes record;
        EXPECT_EQ(Run(bSecond, record,
                      [&](CDialog* d) {
                          // In the second dialog this combo chooses a mode. A mode change empties
                          // the list, so the choice has to come before the first value is given.
                          if (bSecond)
                              ChooseInCombo(d, IDC_ITEMVAL_KIND, "From the list");
                          struct Step {
                              const char* value;
                              std::vector<std::string> after;
                          };
                          // The steps build on each other: "after" is the whole list once the step
                          // is done, not only what the step added.
                          const Step steps[] = {
                              {"Berlin", {"Berlin"}},
                              {"Berlin", {"Berlin"}},           // exactly the same: not again
                              {"", {"Berlin"}},                 // empty: never
                              {"berlin", {"Berlin", "berlin"}}, // another case is another value
                          };
                          for (const Step& s : steps) {
                              Give(d, s.value);
                              EXPECT_EQ(Values(d), s.after) << "'" << s.value << "'";
                          }
                          // remove with no row selected: nothing
                          ClickControl(d, IDC_ITEMVAL_REMOVE);
                          // This holds only while adding a value leaves no row selected; with a
                          // selection the click would have taken a row out.
                          EXPECT_EQ(Values(d).size(), 2u);
                          auto* pList = static_cast<CListBox*>(d->GetDlgItem(IDC_ITEMVAL_VALUES));
                          // SetCurSel sends no selection notice to the dialog, so the removal has
                          // to work from the list box's own selection. Row 0 is "Berlin", which
                          // leaves "berlin".
                          pList->SetCurSel(0);
                          ClickControl(d, IDC_ITEMVAL_REMOVE);
                          EXPECT_EQ(Values(d), std::vector<std::string>{"berlin"});
                          CString strBack;
                          d->GetDlgItemText(IDC_ITEMVAL_NEW_VALUE, strBack);
                          EXPECT_EQ(strBack, CString(u"Berlin")) << "the removed value can be edited";
                          ClickControl(d, IDOK);
                      }),
                  IDOK);
        EXPECT_TRUE(record.bLoaded);
        EXPECT_EQ(record.nVariant, bSecond ? 1 : 0);
        EXPECT_EQ(record.nInt4, 1) << "values from the list";
        // ASSERT rather than EXPECT, because GetHead on the next line needs a list that is not
        // empty.
        ASSERT_EQ(record.values.GetCount(), 1);
        // When OK is clicked the edit still holds "Berlin". Only the list's rows are stored, not
        // the text waiting in the edit.
        EXPECT_EQ(record.values.GetHead(), CString(u"berlin"));
        EXPECT_EQ(record.strTextA, CString(u"cost")) << "the proposed name";
    }
}

TEST_F(ItemValueDlgTest, AKindOrModeChangeEmptiesTheListAndWhatOKStores)
{
    struct Case {
        bool second;
        const char* choice; // the kind (920) or the mode (921)
        int kind;
        bool checks; // 920: the two check boxes shown
        bool list;   // the list group enabled
    };
    // ChooseInCombo sends the change notice even for an entry that is already selected, so the
    // list is expected to be emptied for each choice, "Text" included. The checks column is not
    // looked at for the second dialog.
    const Case cases[] = {
        {false, "Number", 1, true, true}, {false, "Yes or no", 2, false, false},       {false, "Text", 0, true, true},
        {true, "Typed", 2, false, false}, {true, "Any stored value", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        CItemAttributes record;
        Run(c.second, record, [&](CDialog* d) {
            if (c.second)
                ChooseInCombo(d, IDC_ITEMVAL_KIND, "From the list");
            Give(d, "one");
            // If this fails, the script stops before OK and Run cancels the dialog, so the bLoaded
            // check after Run fails too.
            ASSERT_EQ(Values(d).size(), 1u);
            ChooseInCombo(d, IDC_ITEMVAL_KIND, c.choice);
            EXPECT_TRUE(Values(d).empty()) << "the list starts again";
            CString strEdit;
            d->GetDlgItemText(IDC_ITEMVAL_NEW_VALUE, strEdit);
            EXPECT_TRUE(strEdit.IsEmpty());
            if (!c.second) {
                // The style bit belongs to the control alone. IsWindowVisible would also depend on
                // whether its parent windows are shown.
                EXPECT_EQ((d->GetDlgItem(IDC_ITEMVAL_CHECK_A)->GetStyle() & WS_VISIBLE) != 0, c.checks);
                EXPECT_EQ((d->GetDlgItem(IDC_ITEMVAL_REQUIRED)->GetStyle() & WS_VISIBLE) != 0, c.checks);
            }
            EXPECT_EQ(d->GetDlgItem(IDC_ITEMVAL_ADD)->IsWindowEnabled() != 0, c.list);
            ClickControl(d, IDOK);
        });
        EXPECT_EQ(record.nKind, c.kind);
        EXPECT_TRUE(record.bLoaded);
    }
}

TEST_F(ItemValueDlgTest, CancelLeavesTheRecordAsItWasAndALoadedRecordIsShown)
{
    CItemAttributes record;
    // With bLoaded set, the dialog shows the record's own name "since" instead of a proposed one.
    record.bLoaded = TRUE;
    record.strTextA = CString(u"since");
    record.strTextB = CString(u"Since when");
    record.nKind = 0;
    record.nInt1 = 1;
    record.nInt2 = 0;
    record.nInt4 = 1;
    record.nInt5 = 1;
    record.nInt6 = 2;
    record.nVariant = 0;
    record.values.AddTail(CString(u"2020"));
    record.values.AddTail(CString(u"2021"));
    // The copy is taken before the dialog runs, so that a change to any compared field shows up at
    // the end.
    const CItemAttributes before = record;
    EXPECT_EQ(Run(false, record,
                  [&](CDialog* d) {
                      CString s;
                      d->GetDlgItemText(IDC_ITEMVAL_NAME, s);
                      EXPECT_EQ(s, CString(u"since"));
                      EXPECT_EQ(Values(d), (std::vector<std::string>{"2020", "2021"}));
                      EXPECT_EQ(d->IsDlgButtonChecked(IDC_ITEMVAL_CHECK_A), 1u);
                      EXPECT_EQ(d->IsDlgButtonChecked(IDC_ITEMVAL_COMPARE_3), 1u);
                      // Both the list and the name are changed first; otherwise Cancel would have
                      // nothing to drop and the comparison would prove little.
                      Give(d, "2022");
                      d->SetDlgItemText(IDC_ITEMVAL_NAME, CString(u"other"));
                      ClickControl(d, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_TRUE(record == before);
    // a name the condition language cannot read is refused and the dialog stays
    CItemAttributes fresh;
    // The answer must be in place before Run, since the message box opens during the click on OK
    // and would otherwise wait for a user.
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QString(), IDOK);
    Run(true, fresh, [&](CDialog* d) {
        d->SetDlgItemText(IDC_ITEMVAL_NAME, CString(u"max cost"));
        ClickControl(d, IDOK);
        EXPECT_EQ(boxes.Count(), 1u);
        // The refused OK must leave the window open; the cancel that follows then ends the dialog
        // with the record still not loaded.
        EXPECT_TRUE(::IsWindow(d->GetSafeHwnd()));
        ClickControl(d, IDCANCEL);
    });
    EXPECT_FALSE(fresh.bLoaded);
}

} // namespace
