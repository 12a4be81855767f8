/*
 * Runs the shell's small dialogs and checks what they show, accept, refuse and hand back. A
 * handler registered with DialogDriver works the controls while the dialog runs modally and stores
 * what it sees in locals; the checks after the dialog has closed compare these and the dialog
 * object's members. Refusals are seen through the fixture's message boxes, whose answers are
 * registered before the dialog runs. The text conversion of the text view is tested without a
 * window.
 */
#include "DialogsFixture.h"

#include <app/SmallDialogs.h>

#include <QApplication>
#include <QClipboard>

namespace {

// Gives a std::string, which the test library compares by value and prints readably on failure.
std::string U8(const CString& s)
{
    return s.ToQString().toStdString();
}

TEST(TextViewText, DoubledBackslashesBecomeOneAndEveryOtherCharacterStays)
{
    struct Case {
        const char16_t* stored;
        const char16_t* shown;
    };
    // Pairs are taken from the left and the result is not scanned again: three backslashes become
    // two, a pair and a single one, and four also become two. A single backslash before n or t
    // stays, so no escape sequence is decoded.
    const Case cases[] = {
        {u"a\\\\b", u"a\\b"}, {u"\\n", u"\\n"},     {u"end\\", u"end\\"},   {u"", u""},
        {u"\\\\\\", u"\\\\"}, {u"x\\ty", u"x\\ty"}, {u"\\\\\\\\", u"\\\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(CTextViewDlg::ShownText(c.stored)), U8(c.shown)) << U8(c.stored);
}

TEST_F(ShellDialogsTest, TextViewCopiesTheWholeTextBeyondSixtyFiveThousandCharacters)
{
    CString text;
    // 7000 rounds of ten characters make 70000, past the 65535 that a 16-bit length could hold.
    for (int i = 0; i < 7000; ++i)
        text += u"0123456789";
    text += u"\\\\end";
    platform::test::DialogDriver driver;
    CString heading;
    driver.OnModal(CTextViewDlg::IDD, [&](CWnd* d) {
        heading = ItemText(d, 1036);
        // Sent in the form a real button uses, with id and notification code in wParam and the
        // control's handle in lParam. It must come before IDOK, while the dialog still exists.
        d->SendMessage(WM_COMMAND, MAKEWPARAM(CTextViewDlg::IDC_COPY, BN_CLICKED),
                       reinterpret_cast<LPARAM>(d->GetDlgItem(CTextViewDlg::IDC_COPY)->GetSafeHwnd()));
        d->SendMessage(WM_COMMAND, IDOK);
    });
    CTextViewDlg dlg(u"notes", text);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(heading.Find(u"notes"), -1);
    const QString copied = QApplication::clipboard()->text();
    // The stored tail is two backslashes and "end", five characters; the copy has the shown form
    // with one backslash, hence 4.
    EXPECT_EQ(copied.size(), 70000 + 4);
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\\end")));
}

TEST_F(ShellDialogsTest, ToolbarsDialogMapsItsChecksBarByBar)
{
    // the main frame's order: zoom bar, 117, 118, 120, 119
    BOOL values[5] = {TRUE, FALSE, TRUE, FALSE, TRUE};
    platform::test::DialogDriver driver;
    std::vector<UINT> seen;
    driver.OnModal(CToolbarsDlg::IDD, [&](CWnd* d) {
        // The ids follow the order of the values array, not their own: 1006 belongs to index 3 and
        // 1004 to index 4. A mapping by ascending id would fail here.
        for (int id : {1002, 1009, 1012, 1006, 1004})
            seen.push_back(d->IsDlgButtonChecked(id));
        // show the standard bar (1006), hide the store bar (1004)
        d->CheckDlgButton(1006, BST_CHECKED);
        d->CheckDlgButton(1004, BST_UNCHECKED);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(CToolbarsDlg::RunOnBarValues(values), IDOK);
    EXPECT_EQ(seen, (std::vector<UINT>{1, 0, 1, 0, 1}));
    // The array carries the values in and out. After OK only the two changed bars differ, index 3
    // now TRUE and index 4 now FALSE.
    EXPECT_EQ(std::vector<BOOL>(values, values + 5), (std::vector<BOOL>{TRUE, FALSE, TRUE, TRUE, FALSE}));

    // Cancel leaves the values
    driver.OnModal(CToolbarsDlg::IDD, [&](CWnd* d) {
        d->CheckDlgButton(1002, BST_UNCHECKED);
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(CToolbarsDlg::RunOnBarValues(values), IDCANCEL);
    // Unchecking 1002 would have cleared index 0 had the dialog been left with OK.
    EXPECT_TRUE(values[0]);
}

TEST_F(ShellDialogsTest, ChooseFromListTakesTheFirstItemAPrefixInAnyCaseBeginsAndRefusesTheRest)
{
    // The dialogs are given the address of this list, so it has to outlive them.
    CStringList items;
    for (const char16_t* s : {u"Alpha", u"beta", u"Betamax", u"gamma"})
        items.AddTail(s);
    struct Case {
        const char16_t* typed;
        const char* result; // null: refused
    };
    // "BET" begins both beta and Betamax, and the earlier item wins. The result has the item's own
    // spelling, so "alpha" gives "Alpha". Empty text is refused, although it would be a prefix of
    // every item.
    const Case cases[] = {{u"BET", "beta"}, {u"g", "gamma"}, {u"alpha", "Alpha"}, {u"delta", nullptr}, {u"", nullptr}};
    m_boxes->Answer(QStringLiteral("begins with"), IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.typed));
        const size_t before = m_boxes->Count();
        bool stayed = false;
        platform::test::DialogDriver driver;
        driver.OnModal(CChooseFromListDlg::IDD, [&](CWnd* d) {
            d->GetDlgItem(1084)->SetWindowText(c.typed);
            d->SendMessage(WM_COMMAND, IDOK);
            // Asked before IDCANCEL is sent, because it is the refusal itself that must leave the
            // dialog open.
            stayed = ::IsWindow(d->GetSafeHwnd()) != FALSE;
            if (!c.result)
                d->SendMessage(WM_COMMAND, IDCANCEL);
        });
        CChooseFromListDlg dlg(&items);
        const INT_PTR r = dlg.DoModal();
        if (c.result) {
            EXPECT_EQ(r, IDOK);
            EXPECT_EQ(U8(dlg.m_strText), c.result);
            EXPECT_EQ(m_boxes->Count(), before);
        } else {
            EXPECT_EQ(r, IDCANCEL);
            EXPECT_TRUE(stayed);
            ASSERT_EQ(m_boxes->Count(), before + 1);
            EXPECT_EQ(m_boxes->Boxes().back().helpId, 874u);
        }
    }
}

TEST_F(ShellDialogsTest, PrintPagesStepsWithinOneTo256AndRefusesTyping)
{
    platform::test::DialogDriver driver;
    CString across, down;
    bool readOnly = false;
    UINT idAcross = 0, idDown = 0;
    driver.OnModal(CPrintPagesDlg::IDD, [&](CWnd* d) {
        auto* pDlg = static_cast<CPrintPagesDlg*>(d);
        // Both edits must be read-only, so that the numbers change through the steppers and not by
        // typing.
        readOnly = (d->GetDlgItem(1105)->GetStyle() & ES_READONLY) && (d->GetDlgItem(1106)->GetStyle() & ES_READONLY);
        idAcross = static_cast<UINT>(pDlg->m_spinAcross.GetDlgCtrlID());
        idDown = static_cast<UINT>(pDlg->m_spinDown.GetDlgCtrlID());
        int lo = 0, hi = 0;
        pDlg->m_spinAcross.GetRange(lo, hi);
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 256);
        pDlg->m_spinAcross.SetPos32(pDlg->m_spinAcross.GetPos32() + 1);
        pDlg->m_spinDown.SetPos32(300); // beyond the range: the stepper stops at 256
        // Read before IDOK, so these texts show that a stepper updates its edit at once: 2 + 1
        // gives 3, and 300 gives 256.
        across = ItemText(d, 1105);
        down = ItemText(d, 1106);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    CPrintPagesDlg dlg;
    dlg.m_nAcross = 2;
    dlg.m_nDown = 3;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(readOnly);
    EXPECT_NE(idAcross, idDown) << "the two steppers have ids of their own";
    EXPECT_EQ(U8(across), "3");
    EXPECT_EQ(U8(down), "256");
    EXPECT_EQ(dlg.m_nAcross, 3);
    EXPECT_EQ(dlg.m_nDown, 256);
}

TEST_F(ShellDialogsTest, NameInputShowsCaptionAndPromptAndReturnsTheName)
{
    platform::test::DialogDriver driver;
    CString caption, prompt;
    HWND focus = nullptr, edit = nullptr;
    driver.OnModal(CNameInputDlg::IDD, [&](CWnd* d) {
        d->GetWindowText(caption);
        prompt = ItemText(d, 1029);
        // Read before the click on Help below, which could move the focus.
        focus = ::GetFocus();
        edit = d->GetDlgItem(1013)->GetSafeHwnd();
        // Help opens the page of the dialog's help id
        CWnd* pHelp = d->GetDlgItem(IDHELP);
        ASSERT_NE(pHelp, nullptr);
        CRect rc;
        pHelp->GetClientRect(&rc);
        platform::test::Click(pHelp->GetSafeHwnd(), rc.CenterPoint());
        platform::test::PumpUntilIdle();
        // The dialog must survive the Help click, since the name is entered only afterwards.
        d->SetDlgItemText(1013, u"new node");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    CNameInputDlg dlg(u"Rename", 143);
    dlg.m_strPrompt = u"The node's new name:";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U8(caption), "Rename");
    EXPECT_EQ(U8(prompt), "The node's new name:");
    EXPECT_EQ(focus, edit);
    EXPECT_EQ(U8(dlg.m_strName), "new node");
    EXPECT_EQ(dlg.m_nIDHelp, 143u);
    ASSERT_EQ(m_help->Calls().size(), 1u);
    // The help call gets the id with 0x20000 added, so 143 arrives as 131215, while m_nIDHelp
    // keeps the plain 143.
    EXPECT_EQ(m_help->Calls()[0].data, static_cast<DWORD_PTR>(0x20000 + 143));
}

TEST_F(ShellDialogsTest, ListsThatNeedAConnectionSayWhyThereIsNoneAndRefuseAnEmptyName)
{
    // no store is open: the sheet settings and the stored names cannot be listed
    m_boxes->Answer(QStringLiteral("opened as a file"), IDOK);
    m_boxes->Answer(QStringLiteral("Give the sheet setting a name"), IDOK);
    platform::test::DialogDriver driver;
    bool okEnabled = true, stayed = false;
    int rows = -1;
    driver.OnModal(CSheetSettingDlg::IDD, [&](CWnd* d) {
        okEnabled = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        rows = static_cast<CListBox*>(d->GetDlgItem(1161))->GetCount();
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    const size_t before = m_boxes->Count();
    CSheetSettingDlg choose(u"Person", u"wide", CSheetSettingDlg::kModeChoose);
    EXPECT_EQ(choose.DoModal(), IDCANCEL);
    EXPECT_FALSE(okEnabled) << "choosing starts with OK disabled";
    EXPECT_EQ(rows, 0);
    // The missing connection raises exactly one box, and the dialog still comes up, with an empty
    // list.
    EXPECT_EQ(m_boxes->Count(), before + 1);

    CString shown;
    driver.OnModal(CSheetSettingDlg::IDD, [&](CWnd* d) {
        shown = ItemText(d, 1162);
        // One run covers refusal and retry: OK with an empty name must leave the dialog open, so
        // that "narrow" can be entered and accepted by the second OK.
        d->SetDlgItemText(1162, u"");
        d->SendMessage(WM_COMMAND, IDOK);
        stayed = ::IsWindow(d->GetSafeHwnd()) != FALSE;
        d->SetDlgItemText(1162, u"narrow");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    CSheetSettingDlg saveAs(u"Person", u"wide", CSheetSettingDlg::kModeSaveAs);
    EXPECT_EQ(saveAs.DoModal(), IDOK);
    EXPECT_EQ(U8(shown), "wide");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(U8(saveAs.m_strName), "narrow");

    driver.OnModal(CStoreNameDlg::IDD, [&](CWnd* d) { d->SendMessage(WM_COMMAND, IDOK); });
    CStoreNameDlg names(CNameListDlg::kModeChoose);
    // Unlike the sheet settings, whose OK starts disabled, this dialog accepts OK with nothing
    // listed. A caller has to test m_strName as well as the result.
    EXPECT_EQ(names.DoModal(), IDOK);
    EXPECT_TRUE(names.m_strName.IsEmpty()) << "an empty list gives an empty name";
}

} // namespace
