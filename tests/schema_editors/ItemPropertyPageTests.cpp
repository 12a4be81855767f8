// The stored-item property page: the operators and value editors a field choice sets up, the
// conditions it composes and loads back for each kind of member and value mode, the buttons that
// follow the node list's selection, the named-value command, and OK and Cancel.
#include "SchemaFixture.h"

#include <res/IdsSchema.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

using platform::test::PumpUntilIdle;

namespace {

// Adds nothing to the shared fixture but gives these tests their own suite name. A test that needs
// stored conditions adds them itself.
class ItemPropertyPageTest : public SchemaFixture {};

BOOL Enabled(CWnd* pDlg, UINT nID)
{
    CWnd* p = pDlg->GetDlgItem(int(nID));
    // A control that does not exist counts as disabled, so a wrong identifier fails the checks
    // that expect an enabled one.
    return p && p->IsWindowEnabled();
}

BOOL Shown(CWnd* pDlg, UINT nID)
{
    CWnd* p = pDlg->GetDlgItem(int(nID));
    // Looks at the control's own style bit. IsWindowVisible would also ask whether the parents are
    // visible, which is not what these tests are about.
    return p && (p->GetStyle() & WS_VISIBLE) != 0;
}

// Gives the entries in the order of the combo, as UTF-8, so that they can be compared and printed
// by the test.
std::vector<std::string> Operators(CItemPropertyPage& page)
{
    std::vector<std::string> out;
    for (int i = 0; i < page.m_comboOperator.GetCount(); ++i) {
        CString s;
        page.m_comboOperator.GetLBText(i, s);
        out.push_back(s.ToUtf8());
    }
    return out;
}

// Needs no page and no fixture, since the two functions are static and work on texts alone.
TEST(ItemPropertyForms, ComposingAndLoadingAPlainMemberAreInverse)
{
    struct Case {
        const char* op;
        const char* value;
        int mode;
        const char* condition;
    };
    // The mode decides the form of the condition. Text is put in quotes with inner quotes doubled,
    // so O'Hara becomes 'O''Hara', and an empty text is still a value. A pattern turns = into
    // like, and <> into a not around it. A number stays without quotes.
    const Case cases[] = {
        {"=", "O'Hara", CItemPropertyPage::kModeText, "note = 'O''Hara'"},
        {"<>", "", CItemPropertyPage::kModeText, "note <> ''"},
        {"=", "Sm*", CItemPropertyPage::kModePattern, "note like 'Sm*'"},
        {"<>", "Sm?th", CItemPropertyPage::kModePattern, "not (note like 'Sm?th')"},
        {"=", "12", CItemPropertyPage::kModeNumber, "note = 12"},
        {"<>", "-3.5", CItemPropertyPage::kModeNumber, "note <> -3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        const auto composed = CItemPropertyPage::ComposePlain(CString(u"note"), CString::FromUtf8(c.op),
                                                              CString::FromUtf8(c.value), c.mode);
        EXPECT_EQ(composed.strCondition.ToUtf8(), c.condition);
        // The value comes back as it was typed; the quotes belong to the condition alone.
        EXPECT_EQ(composed.strValue.ToUtf8(), c.value);
        CString strOperator;
        // Starts at a number that is no mode, so a function that leaves it unset fails the
        // comparison.
        int nMode = -1;
        // The operator text from composing has to carry the mode as well, since both are recovered
        // from it here.
        CItemPropertyPage::LoadPlainOperator(composed.strOperator, strOperator, nMode);
        EXPECT_EQ(strOperator.ToUtf8(), c.op);
        EXPECT_EQ(nMode, c.mode);
    }
    // an operator stored by other means is shown as it stands, as text
    CString strOperator;
    int nMode = -1;
    CItemPropertyPage::LoadPlainOperator(CString(u">="), strOperator, nMode);
    EXPECT_EQ(strOperator, CString(u">="));
    EXPECT_EQ(nMode, CItemPropertyPage::kModeText);
}

TEST_F(ItemPropertyPageTest, ChoosingAFieldRefillsTheOperatorsAndANonMemberDisablesTheConditionButtons)
{
    RunPage("Visits", [&](CItemPropertyPage& page) {
        struct Step {
            const char* member; // nullptr: the class itself
            size_t operators;
            bool modes;  // the radio group of plain members
            bool stored; // the value list of compound members
        };
        // The order is part of the test: each step follows one of another kind, so anything left
        // over from the last choice shows up. The class stands between two choices of country,
        // which checks that the controls come back after being switched off.
        const Step steps[] = {
            {"cost", 6, false, false},  {"note", 2, true, false},    {"country", 6, false, true},
            {nullptr, 0, false, false}, {"country", 6, false, true}, {"cost", 6, false, false},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.member ? s.member : "(the class)");
            if (s.member) {
                ASSERT_TRUE(ClickMember(page.m_tree, s.member));
            } else {
                CRect rc;
                // TRUE asks for the rectangle of the text alone, so the click lands on the label
                // and not on the space beside it. The root item stands for the class.
                page.m_tree.GetItemRect(page.m_tree.GetRootItem(), &rc, TRUE);
                platform::test::Click(page.m_tree.GetSafeHwnd(), POINT{rc.left + 4, rc.CenterPoint().y});
                PumpUntilIdle();
            }
            EXPECT_EQ(Operators(page).size(), s.operators) << "the list is emptied before it is filled";
            EXPECT_EQ(Shown(&page, IDC_ITEMPROP_MODE_TEXT) != 0, s.modes);
            EXPECT_EQ(Shown(&page, IDC_ITEMPROP_STORED) != 0, s.stored);
            // The edit and the value list take turns: one is shown when the other is hidden, and
            // for the class itself the edit remains.
            EXPECT_EQ(Shown(&page, IDC_ITEMPROP_VALUE) != 0, !s.stored);
            // An operator is already chosen as soon as there are some to choose from, so for a
            // member the value is what is still missing.
            EXPECT_EQ(page.m_bOperatorChosen != 0, s.operators > 0);
            if (s.stored)
                EXPECT_EQ(page.m_comboStored.GetCount(), 5) << "the compound's five values";
            EXPECT_EQ(Enabled(&page, IDC_ITEMPROP_NAMES) != 0, s.operators > 0);
            EXPECT_FALSE(Enabled(&page, IDC_ITEMPROP_ADD)) << "no value yet";
        }
        // the class itself: typing gives no value and no condition
        CRect rc;
        page.m_tree.GetItemRect(page.m_tree.GetRootItem(), &rc, TRUE);
        platform::test::Click(page.m_tree.GetSafeHwnd(), POINT{rc.left + 4, rc.CenterPoint().y});
        PumpUntilIdle();
        // The edit is still shown for the class, so what is tested is that it takes no text.
        TypeInto(&page, IDC_ITEMPROP_VALUE, "abc");
        CString strTyped;
        page.m_editValue.GetWindowText(strTyped);
        EXPECT_TRUE(strTyped.IsEmpty()) << strTyped.ToUtf8();
        EXPECT_FALSE(Enabled(&page, IDC_ITEMPROP_ADD));
        EXPECT_FALSE(Enabled(&page, IDC_ITEMPROP_CHANGE));
        // a number member takes digits only
        ASSERT_TRUE(ClickMember(page.m_tree, "cost"));
        // The letter is dropped and the digits around it stay, so the input is not refused as a
        // whole.
        TypeInto(&page, IDC_ITEMPROP_VALUE, "1x2");
        page.m_editValue.GetWindowText(strTyped);
        EXPECT_EQ(strTyped, CString(u"12"));
        EXPECT_TRUE(Enabled(&page, IDC_ITEMPROP_ADD));
    });
}

TEST_F(ItemPropertyPageTest, ConditionsOfEachKindAreStoredAfterOKAndShownAgainWhenLoaded)
{
    struct Case {
        const char* member;
        int mode; // the radio button of a plain member, -1 for the others
        const char* op;
        const char* typed; // typed, or the listed value of a compound
        const char* shown; // the row's text
        const char* stored;
    };
    // The three texts differ on purpose. The row shows the value without quotes and writes a
    // negated pattern as not like, while the stored form is in the condition language. For country
    // the listed value FR is chosen, and the row and the condition hold its id, 2.
    const Case cases[] = {
        {"note", CItemPropertyPage::kModeText, "=", "O'Hara", "note = O'Hara", "note = 'O''Hara'"},
        {"note", CItemPropertyPage::kModePattern, "<>", "Sm*", "note not like Sm*", "not (note like 'Sm*')"},
        {"note", CItemPropertyPage::kModeNumber, "=", "12", "note = 12", "note = 12"},
        {"cost", -1, ">=", "25", "cost >= 25", "cost >= 25"},
        {"country", -1, "<>", "FR", "country <> 2", "country <> 2"},
    };
    ASSERT_EQ(RunPage("Visits",
                      [&](CItemPropertyPage& page) {
                          // The cases are added one after another on the same page and stay there,
                          // so the case with index i ends up in row i + 1.
                          for (const Case& c : cases) {
                              SCOPED_TRACE(c.stored);
                              ASSERT_TRUE(ClickMember(page.m_tree, c.member));
                              if (c.mode == CItemPropertyPage::kModeNumber) {
                                  // numbers: the edit starts empty and takes digits only
                                  TypeInto(&page, IDC_ITEMPROP_VALUE, "abc");
                                  // Switching to numbers empties the edit, which is why this mode
                                  // is chosen before the value, while the other modes are chosen
                                  // after it.
                                  ClickControl(&page, IDC_ITEMPROP_MODE_NUMBER);
                                  CString strLeft;
                                  page.m_editValue.GetWindowText(strLeft);
                                  EXPECT_TRUE(strLeft.IsEmpty());
                              }
                              // The operator is chosen before the value, after the member has
                              // filled the list.
                              ChooseInCombo(&page, IDC_ITEMPROP_OPERATOR, c.op);
                              if (std::string(c.member) == "country")
                                  ChooseInCombo(&page, IDC_ITEMPROP_STORED, c.typed);
                              else
                                  TypeInto(&page, IDC_ITEMPROP_VALUE, c.typed);
                              // the mode chosen after the value keeps what was typed
                              if (c.mode >= 0 && c.mode != CItemPropertyPage::kModeNumber)
                                  ClickControl(&page, IDC_ITEMPROP_MODE_TEXT + c.mode);
                              ClickControl(&page, IDC_ITEMPROP_ADD);
                              const auto rows = page.m_listNodes.SelectedRows();
                              ASSERT_EQ(rows.size(), 1u) << "the new node is selected";
                              EXPECT_EQ(U8(rows[0]->strName), c.shown);
                              // The new node is loaded as the one being edited, so the page now
                              // knows an existing node that Change could replace.
                              EXPECT_TRUE(page.m_bExistingNode);
                          }
                          ClickControl(&page, IDOK);
                      }),
              IDOK);
    // The root joins its five children with and, in the order in which they were added.
    EXPECT_EQ(Condition("Visits"),
              "(note = 'O''Hara' and not (note like 'Sm*') and note = 12 and cost >= 25 and country <> 2)");
    std::string text;
    StoredTree("Visits", &text);
    EXPECT_NE(text.find("country <> 2"), std::string::npos) << "the compound's value is stored by its id: " << text;

    // the page again: each row loads its condition back into the controls
    RunPage("Visits", [&](CItemPropertyPage& page) {
        // The root and the five conditions; the loop below reads rows 1 to 5.
        ASSERT_EQ(page.m_listNodes.GetCount(), 6);
        for (int i = 0; i < 5; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.stored);
            ClickRow(page.m_listNodes, i + 1);
            CString strMember, strType;
            // Loading a row also selects its member in the tree, and the operator and the mode
            // follow from the stored condition.
            page.m_tree.GetSelectedChild(strMember, strType);
            EXPECT_EQ(U8(strMember), c.member);
            EXPECT_EQ(U8(page.m_strOperatorText), c.op);
            // The radio buttons have consecutive identifiers in the order of the modes, so the
            // mode can be added to the first one.
            if (c.mode >= 0)
                EXPECT_EQ(page.GetCheckedRadioButton(IDC_ITEMPROP_MODE_TEXT, IDC_ITEMPROP_MODE_NUMBER),
                          int(IDC_ITEMPROP_MODE_TEXT + c.mode));
            CString strShown;
            if (std::string(c.member) == "country") {
                // Without a selection the index is -1 and there would be no text to read.
                ASSERT_GE(page.m_comboStored.GetCurSel(), 0);
                page.m_comboStored.GetLBText(page.m_comboStored.GetCurSel(), strShown);
            } else {
                page.m_editValue.GetWindowText(strShown);
            }
            // Loading undoes the quoting and the id: the row shows O'Hara and FR again, as the
            // user entered them.
            EXPECT_EQ(U8(strShown), c.typed) << "the value is shown as it was given";
            EXPECT_TRUE(Enabled(&page, IDC_ITEMPROP_CHANGE));
        }
        // a change of the loaded row is stored in its place
        ClickRow(page.m_listNodes, 4);
        page.m_editValue.SetWindowText(CString(u"30"));
        ClickControl(&page, IDC_ITEMPROP_CHANGE);
        ClickControl(&page, IDOK);
    });
    // The changed condition keeps its place as the fourth of five, and its neighbours are as
    // before.
    EXPECT_EQ(Condition("Visits"),
              "(note = 'O''Hara' and not (note like 'Sm*') and note = 12 and cost >= 30 and country <> 2)");
}

TEST_F(ItemPropertyPageTest, CancelLeavesTheDictionaryAsItWas)
{
    AddStored("Visits", "cost", ">", "1");
    // The ids of the nodes are kept along with the condition text, so a tree that was rebuilt with
    // the same meaning but new nodes would be noticed as well.
    const std::vector<int> before = StoredTree("Visits");
    const std::string condition = Condition("Visits");
    ASSERT_EQ(condition, "cost > 1");
    EXPECT_EQ(RunPage("Visits",
                      [&](CItemPropertyPage& page) {
                          ASSERT_TRUE(ClickMember(page.m_tree, "cost"));
                          TypeInto(&page, IDC_ITEMPROP_VALUE, "5");
                          ClickControl(&page, IDC_ITEMPROP_ADD);
                          ClickRow(page.m_listNodes, 1);
                          ClickControl(&page, IDC_ITEMPROP_NOT);
                          // The root and one condition make two rows; Add makes the third, and the
                          // group that Not puts around row 1 the fourth.
                          EXPECT_EQ(page.m_listNodes.GetCount(), 4) << "the not-group and the new row";
                          ClickControl(&page, IDCANCEL);
                      }),
              IDCANCEL);
    // Two edits were visible on the page, an added node and a new group, so this shows that they
    // had not reached the stored tree.
    EXPECT_EQ(StoredTree("Visits"), before);
    EXPECT_EQ(Condition("Visits"), condition);
}

TEST_F(ItemPropertyPageTest, TwoSelectedRowsDisableNotAndTheValueCommandAddsANamedValue)
{
    AddStored("Visits", "cost", ">", "1");
    // The value is given with its quotes, because it goes to the store directly and not through
    // the page, which would add them.
    AddStored("Visits", "note", "=", "'x'");
    RunPage(
        "Visits",
        [&](CItemPropertyPage& page) {
            ClickRow(page.m_listNodes, 1);
            EXPECT_TRUE(Enabled(&page, IDC_ITEMPROP_NOT)) << "one condition row";
            EXPECT_TRUE(page.m_bExistingNode);
            ClickRow(page.m_listNodes, 2, MK_CONTROL);
            ASSERT_EQ(page.m_listNodes.SelectedRows().size(), 2u);
            // Two selected rows leave no single node for Not or Change to work on, while grouping
            // them is still possible.
            EXPECT_FALSE(Enabled(&page, IDC_ITEMPROP_NOT));
            EXPECT_FALSE(page.m_bExistingNode);
            EXPECT_TRUE(Enabled(&page, IDC_ITEMPROP_ALL)) << "two siblings";
            ASSERT_TRUE(ClickMember(page.m_tree, "cost"));
            ASSERT_TRUE(Shown(&page, IDC_ITEMPROP_NAMES)) << "the item is the definition";
            // Opens a modal dialog, which the first answer registered at the end of this call
            // fills in and closes.
            ClickControl(&page, IDC_ITEMPROP_NAMES);
            // The root, the two stored conditions and the new one.
            EXPECT_EQ(page.m_listNodes.GetCount(), 4) << "a node was added, none changed";
            // the new row carries the named value: its record comes back into the dialog, and a
            // cancelled dialog changes nothing
            ClickRow(page.m_listNodes, 3);
            EXPECT_TRUE(page.m_bRecordFromStore);
            CString strCaption;
            page.m_buttonNames.GetWindowText(strCaption);
            EXPECT_EQ(strCaption, CatalogueText(IDS_ITEMPROP_NAMES_EDIT_CAPTION));
            // A copy, so that the comparison after the cancelled dialog has something independent
            // to compare with.
            const CItemAttributes before = page.m_attributes;
            ClickControl(&page, IDC_ITEMPROP_NAMES);
            EXPECT_TRUE(page.m_attributes == before);
            EXPECT_EQ(page.m_listNodes.GetCount(), 4);
            ClickControl(&page, IDOK);
        },
        [](platform::test::DialogDriver& driver) {
            // The two answers are for the same dialog and are used in order: this one for the
            // first press of the button, the next one for the second.
            driver.OnModal(IDD_ITEM_VALUE2, [](CWnd* d) {
                CString strProposed;
                d->GetDlgItemText(IDC_ITEMVAL_NAME, strProposed);
                EXPECT_EQ(strProposed, CString(u"cost")) << "the field's name is proposed";
                d->SetDlgItemText(IDC_ITEMVAL_NAME, CString(u"maxCost"));
                d->SetDlgItemText(IDC_ITEMVAL_LABEL, CString(u"Highest cost"));
                ChooseInCombo(d, IDC_ITEMVAL_OPERATOR, "<=");
                ClickControl(d, IDOK);
            });
            driver.OnModal(IDD_ITEM_VALUE2, [](CWnd* d) {
                CString strName, strLabel;
                d->GetDlgItemText(IDC_ITEMVAL_NAME, strName);
                d->GetDlgItemText(IDC_ITEMVAL_LABEL, strLabel);
                EXPECT_EQ(strName, CString(u"maxCost"));
                EXPECT_EQ(strLabel, CString(u"Highest cost"));
                // The name is changed before Cancel, so there is something the page would wrongly
                // take over if it ignored the result of the dialog.
                d->SetDlgItemText(IDC_ITEMVAL_NAME, CString(u"other"));
                ClickControl(d, IDCANCEL);
            });
        });
    // The named value appears in the condition as its name after a colon, with the operator chosen
    // in the dialog.
    EXPECT_EQ(Condition("Visits"), "(cost > 1 and note = 'x' and cost <= :maxCost)");
    const StoreDefinitionRecord* pDef = g_session->GetDefinition(CString(), T("Visits"));
    ASSERT_NE(pDef, nullptr);
    // The field is a number, so the value is filed among the number values. The check comes before
    // the access by at, which would throw for a missing name.
    ASSERT_EQ(pDef->m_numberValues.count(T("maxCost")), 1u) << "a number-valued named value";
    EXPECT_EQ(pDef->m_numberValues.at(T("maxCost")).m_strLabel, CString(u"Highest cost"));
}

TEST_F(ItemPropertyPageTest, ACompositionWithoutAValueIsRefusedWithItsBox)
{
    RunPage("Visits", [&](CItemPropertyPage& page) {
        ASSERT_TRUE(ClickMember(page.m_tree, "cost"));
        platform::test::MessageBoxScript boxes;
        // The box is answered by the script, as nobody is there to press its button.
        boxes.Answer(QString(), IDOK);
        page.AddNode(); // the button is greyed; the command sent directly
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].helpId, UINT(HID_ITEMPROP_INCOMPLETE));
        // The type also holds the bits for the buttons, so the icon is masked out before it is
        // compared.
        EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONSTOP));
        // The root alone is left in the list.
        EXPECT_EQ(page.m_listNodes.GetCount(), 1) << "nothing stored";
        // a number that the condition language does not read: the store's reason, nothing stored
        TypeInto(&page, IDC_ITEMPROP_VALUE, "1-2");
        ClickControl(&page, IDC_ITEMPROP_ADD);
        ASSERT_EQ(boxes.Count(), 2u);
        EXPECT_EQ(page.m_listNodes.GetCount(), 1);
        ClickControl(&page, IDCANCEL);
    });
}

} // namespace
