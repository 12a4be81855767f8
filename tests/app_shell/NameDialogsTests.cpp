// The small dialogs that list names of the open store, on the program's real set-up with the
// demo store: the three name-list dialogs in their three modes, the class-and-name dialog of a
// new stored object, the named-entry dialog and the text editor. Rows are clicked and edits typed
// into where the dialog shows them.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppDialogs.h>

#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>

#include <platform/test/DialogDriver.h>

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

// Gives UTF-8, so names can be compared with plain literals and printed in failure messages.
std::string U8(const CString& s)
{
    return s.ToQString().toStdString();
}
CString Text(CWnd* pDlg, int nID)
{
    CString s;
    pDlg->GetDlgItemText(nID, s);
    return s;
}
// A null list gives no rows, so callers that need rows check for them before they index the
// result.
std::vector<std::string> Rows(CListBox* pList)
{
    std::vector<std::string> rows;
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        CString s;
        pList->GetText(i, s);
        rows.push_back(U8(s));
    }
    return rows;
}
// Scrolls the row into view and clicks it (twice for a double click).
void ClickRow(CListBox* pList, int nRow, bool twice)
{
    ASSERT_NE(pList, nullptr);
    // A negative row would be a failed search; it stops here instead of clicking at a meaningless
    // place.
    ASSERT_GE(nRow, 0);
    // Scrolling comes first and the queue is emptied, so the rectangle read next is that of the
    // row as it now shows.
    pList->SetTopIndex(nRow);
    PumpUntilIdle();
    CRect rc;
    pList->GetItemRect(nRow, &rc);
    // For a row at left 0, top 20 and 16 high the click lands at (10, 28), inside the row and
    // clear of its edges.
    const CPoint at(rc.left + 10, rc.top + rc.Height() / 2);
    if (twice)
        platform::test::DoubleClick(pList->GetSafeHwnd(), at);
    else
        platform::test::Click(pList->GetSafeHwnd(), at);
    PumpUntilIdle();
}
// Clicks into the edit and types the text there.
void TypeInto(CWnd* pEdit, const char* text)
{
    CRect rc;
    pEdit->GetClientRect(&rc);
    // The click gives the edit the focus and sets the caret where it lands. Text that ends left of
    // the centre is thus continued at its end, while longer text has the typing inserted in the
    // middle.
    platform::test::Click(pEdit->GetSafeHwnd(), rc.CenterPoint());
    platform::test::Type(pEdit->GetSafeHwnd(), QString::fromUtf8(text));
    PumpUntilIdle();
}
void ClickButton(CWnd* pDlg, int nID)
{
    CWnd* pButton = pDlg->GetDlgItem(nID);
    ASSERT_NE(pButton, nullptr) << nID;
    // A disabled button would swallow the click and leave the dialog open, so this is reported as
    // a failure of its own.
    ASSERT_TRUE(pButton->IsWindowEnabled()) << nID;
    CRect rc;
    pButton->GetClientRect(&rc);
    platform::test::Click(pButton->GetSafeHwnd(), rc.CenterPoint());
    PumpUntilIdle();
}

// Adds nothing to the fixture and gives the suite its name. The tests open the unmodified demo
// store, except the last, which writes settings and works on a copy.
class NameDialogsTest : public StoreDocFixture {};

// Runs the script on the dialog when it shows; after a failed check the dialog is cancelled
// so that the test goes on.
void OnDialog(platform::test::DialogDriver& driver, UINT nIDD, const std::function<void(CWnd*)>& script)
{
    // The script is captured by value, because the parameter may refer to a temporary that is gone
    // when the dialog opens.
    driver.OnModal(nIDD, [script](CWnd* d) {
        // The handle is kept before the script runs: the script may close the dialog, and d must
        // not be used afterwards to ask for it.
        const HWND hDlg = d->GetSafeHwnd();
        script(d);
        // HasFailure covers the whole test so far, so after one failure later dialogs are
        // cancelled too if their scripts leave them open. The handle must still belong to d, as a
        // closed window's handle can be given to another; only then is d used.
        if (::testing::Test::HasFailure() && ::IsWindow(hDlg) && CWnd::FromHandlePermanent(hDlg) == d)
            d->SendMessage(WM_COMMAND, IDCANCEL);
    });
}

// One row describes a dialog by its control ids and the values expected of it, so a single test
// body can drive the three dialog classes through their common base.
struct NameListCase {
    const char* dialog;
    UINT nIDD;
    int nList;
    int nEdit;
    // Read with the mode less one, so the mode constants have to run from 1 to 3: for the stored
    // names mode 1 expects 541 and mode 3 expects 548.
    UINT helpIds[3];
    // Makes a new dialog for each mode, as the mode is fixed at construction.
    std::function<std::unique_ptr<CNameListDlg>(int)> make;
};

const NameListCase kNameLists[] = {
    {"stored names",
     CStoreNameDlg::IDD,
     1018,
     1017,
     {541, 542, 548},
     [](int nMode) { return std::make_unique<CStoreNameDlg>(nMode); }},
    {"definitions",
     CDefinitionNameDlg::IDD,
     1020,
     1019,
     {539, 540, 549},
     [](int nMode) { return std::make_unique<CDefinitionNameDlg>(nMode); }},
    {"objects",
     COpenObjectDlg::IDD,
     1153,
     1152,
     {556, 555, 557},
     [](int nMode) { return std::make_unique<COpenObjectDlg>(nMode); }},
};

// Each dialog goes through the same steps in each mode: click a row, type behind it, confirm. The
// script only collects what it sees, and the comparisons follow when DoModal has returned, so one
// wrong value does not cut the script short.
TEST_F(NameDialogsTest, TheNameListsTakeTheNameFromTheListExceptWhenANameIsGiven)
{
    ASSERT_NE(OpenDemo(), nullptr);
    for (const NameListCase& c : kNameLists) {
        for (int nMode : {CNameListDlg::kModeChoose, CNameListDlg::kModeGive, CNameListDlg::kModeDelete}) {
            SCOPED_TRACE(std::string(c.dialog) + " mode " + std::to_string(nMode));
            // A new driver for each pass, so a script left from an earlier mode cannot answer for
            // this one.
            platform::test::DialogDriver driver;
            std::string picked, afterClick, afterTyping, okText, note;
            std::vector<std::string> rows;
            UINT nHelp = 0;
            OnDialog(driver, c.nIDD, [&](CWnd* d) {
                nHelp = static_cast<CDialog*>(d)->m_nIDHelp;
                // Control 1617 is read in the object dialog only; for the others the note stays
                // empty and is not checked.
                if (c.nIDD == COpenObjectDlg::IDD)
                    note = U8(Text(d, 1617));
                okText = U8(Text(d, IDOK));
                auto* pList = static_cast<CListBox*>(d->GetDlgItem(c.nList));
                rows = Rows(pList);
                // The script uses row 1, so at least two rows are needed. This return leaves the
                // dialog open, and the wrapper in OnDialog then cancels it.
                ASSERT_GE(rows.size(), 2u) << "the demo store lists names";
                // the second row: the first of the definitions is the empty one in mode 1
                ClickRow(pList, 1, false);
                picked = rows[1];
                afterClick = U8(Text(d, c.nEdit));
                // Typing is tried in all modes. With the row "Person" picked, giving a name must
                // end in "Personzz", while the other modes must still show "Person".
                TypeInto(d->GetDlgItem(c.nEdit), "zz");
                afterTyping = U8(Text(d, c.nEdit));
                if (nMode == CNameListDlg::kModeGive) {
                    ClickButton(d, IDOK);
                } else {
                    // a double click confirms the row at once
                    ClickRow(pList, 1, true);
                }
            });
            std::unique_ptr<CNameListDlg> pDlg = c.make(nMode);
            ASSERT_EQ(pDlg->DoModal(), IDOK);
            EXPECT_EQ(nHelp, c.helpIds[nMode - 1]);
            // Compares two truths, so it fails both when the delete mode lacks the caption and
            // when another mode has it.
            EXPECT_EQ(okText == "&Delete", nMode == CNameListDlg::kModeDelete) << okText;
            if (c.nIDD == COpenObjectDlg::IDD)
                EXPECT_EQ(note.empty(), nMode != CNameListDlg::kModeGive) << "a new name's note: " << note;
            EXPECT_EQ(afterClick, picked) << "a click on a row copies it into the name";
            if (nMode == CNameListDlg::kModeGive) {
                EXPECT_EQ(afterTyping, picked + "zz") << "the name can be typed";
                EXPECT_EQ(U8(pDlg->m_strName), picked + "zz");
            } else {
                EXPECT_EQ(afterTyping, picked) << "the name comes from the list only";
                EXPECT_EQ(U8(pDlg->m_strName), picked);
            }
            for (const std::string& row : rows)
                if (row.empty())
                    EXPECT_TRUE(c.nIDD == CDefinitionNameDlg::IDD && nMode != CNameListDlg::kModeDelete)
                        << "only the definition list offers the empty row, and not to delete";
        }
    }
}

// Walks one dialog through its states in order: nothing chosen, class chosen, another name, no
// name, a taken name, the class's own name. The dialog has to survive the refusal for the last
// step to be possible.
TEST_F(NameDialogsTest, ANewObjectGetsAClassFromTheListAndANameTheDocumentDoesNotUse)
{
    ASSERT_NE(OpenDemo(), nullptr);
    const CString strItem = Primary()->m_strObjectName;
    // a name the store document shows as a node
    CString strTaken;
    // Stops at the first name that the document's model holds. Being in the name list is not
    // enough, since the refusal tested below is about names already shown as nodes.
    for (POSITION pos = Primary()->GetNameList()->GetHeadPosition(); pos && strTaken.IsEmpty();) {
        const CString& name = Primary()->GetNameList()->GetNext(pos);
        if (Primary()->ModelHasItem(name))
            strTaken = name;
    }
    ASSERT_FALSE(strTaken.IsEmpty()) << "the store window shows nodes";
    m_boxes->Answer(QString(), IDOK);
    const size_t nBoxes = m_boxes->Count();
    platform::test::DialogDriver driver;
    std::vector<std::string> classes;
    // Apart from editForClass, whose expected value comes from the dictionary, the flags start at
    // the opposite of what is expected, so a script that stops early cannot pass by its defaults.
    bool okAtFirst = true, editAtFirst = true, editForClass = false, okForClass = false, echoesForEqual = true;
    bool echoesForOther = false, okForEmpty = true, stayedOnTakenName = false;
    std::string nameForClass, echo, classEcho;
    OnDialog(driver, CNameRefDlg::IDD, [&](CWnd* d) {
        auto* pList = static_cast<CListBox*>(d->GetDlgItem(1027));
        classes = Rows(pList);
        okAtFirst = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        editAtFirst = d->GetDlgItem(1028)->IsWindowEnabled() != FALSE;
        ASSERT_FALSE(classes.empty());
        ClickRow(pList, 0, false);
        okForClass = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        editForClass = d->GetDlgItem(1028)->IsWindowEnabled() != FALSE;
        nameForClass = U8(Text(d, 1028));
        // a name other than the class shows both echoes; an empty one disables OK
        d->SetDlgItemText(1028, CString::FromUtf8(classes.front().c_str()) + u"X");
        // Both controls must be visible at once; one alone gives false.
        echoesForOther = d->GetDlgItem(1033)->IsWindowVisible() && d->GetDlgItem(1032)->IsWindowVisible();
        echo = U8(Text(d, 1030));
        classEcho = U8(Text(d, 1031));
        d->SetDlgItemText(1028, u"");
        okForEmpty = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        // a name the store document already holds is refused and the dialog stays
        d->SetDlgItemText(1028, strTaken);
        // ClickButton first requires OK to be enabled, so this also shows that a taken name is not
        // barred while typing but refused when confirmed.
        ClickButton(d, IDOK);
        stayedOnTakenName = ::IsWindow(d->GetSafeHwnd()) != FALSE;
        // the class's own name is taken without asking the document
        d->SetDlgItemText(1028, CString::FromUtf8(classes.front().c_str()));
        echoesForEqual = d->GetDlgItem(1033)->IsWindowVisible() != FALSE;
        ClickButton(d, IDOK);
    });
    CNameRefDlg dlg(strItem);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    BOOL bDefined = FALSE;
    {
        StoreDictionary dict;
        // The expectation is asked of the store instead of being fixed, so the check on the edit
        // holds whether or not the first class has a definition there.
        bDefined = dict.IsDefined(CString::FromUtf8(classes.front().c_str()));
    }
    EXPECT_EQ(classes.front(), "Object") << "the initial class comes first";
    EXPECT_FALSE(okAtFirst);
    EXPECT_FALSE(editAtFirst);
    EXPECT_TRUE(okForClass);
    EXPECT_EQ(editForClass, bDefined != FALSE) << "the name may be changed only for a defined class";
    EXPECT_EQ(nameForClass, classes.front()) << "the chosen class proposes its own name";
    EXPECT_TRUE(echoesForOther);
    EXPECT_EQ(echo, classes.front() + "X");
    EXPECT_EQ(classEcho, classes.front());
    EXPECT_FALSE(okForEmpty);
    EXPECT_TRUE(stayedOnTakenName);
    // Two confirmations and one box: the taken name was refused, and the class's own name went
    // through without a message.
    ASSERT_EQ(m_boxes->Count(), nBoxes + 1) << "one refusal";
    EXPECT_EQ(m_boxes->Boxes().back().helpId, static_cast<UINT>(HID_DLG_NAME_IN_USE));
    EXPECT_NE(m_boxes->Boxes().back().text.Find(strTaken), -1);
    EXPECT_FALSE(echoesForEqual);
    EXPECT_EQ(U8(dlg.m_strName), classes.front());
    EXPECT_EQ(U8(dlg.m_strChosenClass), classes.front());
}

// Complements the test above: the class is known to be defined, so the edit must be open, and the
// typed name is followed through to the dialog's result.
TEST_F(NameDialogsTest, ADefinedClassLetsTheUserTypeANameOfItsOwn)
{
    ASSERT_NE(OpenDemo(), nullptr);
    platform::test::DialogDriver driver;
    std::string first, echo, classEcho;
    bool editEnabled = false, echoesShown = false;
    OnDialog(driver, CNameRefDlg::IDD, [&](CWnd* d) {
        auto* pList = static_cast<CListBox*>(d->GetDlgItem(1027));
        const std::vector<std::string> rows = Rows(pList);
        ASSERT_FALSE(rows.empty());
        first = rows.front();
        ClickRow(pList, 0, false);
        editEnabled = d->GetDlgItem(1028)->IsWindowEnabled() != FALSE;
        ASSERT_TRUE(editEnabled);
        // End moves the caret behind the proposed name, but the click inside TypeInto sets it
        // again, so the final place of the typed text depends on that click.
        platform::test::Key(d->GetDlgItem(1028)->GetSafeHwnd(), VK_END);
        TypeInto(d->GetDlgItem(1028), "Card");
        echoesShown = d->GetDlgItem(1033)->IsWindowVisible() && d->GetDlgItem(1032)->IsWindowVisible();
        echo = U8(Text(d, 1030));
        classEcho = U8(Text(d, 1031));
        ClickButton(d, IDOK);
    });
    CNameRefDlg dlg(Primary()->m_strObjectName);
    // Must be set before DoModal, as the list is expected to begin with this class; the test above
    // leaves it alone and finds "Object" first.
    dlg.m_strInitialClass = u"Person";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(first, "Person");
    EXPECT_TRUE(editEnabled) << "a defined class: its name can be changed";
    EXPECT_TRUE(echoesShown);
    // Looks for the typed part anywhere, so "PersonCard" and "PerCardson" both pass; the later
    // check that the result equals the echo settles the exact name.
    EXPECT_NE(echo.find("Card"), std::string::npos) << echo;
    EXPECT_EQ(classEcho, "Person");
    EXPECT_EQ(U8(dlg.m_strName), echo);
    EXPECT_EQ(U8(dlg.m_strChosenClass), "Person");
}

TEST_F(NameDialogsTest, ThePickNameOkFollowsTheTypedNameAndTheChosenEntry)
{
    ASSERT_NE(OpenDemo(), nullptr);
    std::vector<std::string> entries;
    {
        // The entries are read straight from the store before the dialog opens, as an independent
        // list to compare its combo box with. The cap of 1000 ends the loop if the enumeration
        // does not.
        StoreDictionary dict;
        CString name;
        StoreHandle value = kNotSetHandle, type = kNotSetHandle;
        while (entries.size() < 1000 && dict.NextNamedEntry(name, value, type))
            entries.push_back(U8(name));
    }
    ASSERT_FALSE(entries.empty());
    platform::test::DialogDriver driver;
    bool okAtFirst = true, okTyped = false, okTypedAway = true, okChosen = false;
    std::vector<std::string> offered;
    // The question mark stands for "not read yet": an empty string is an expected result here and
    // could not be told from a step that never ran.
    std::string typedAway = "?", shownAtFirst = "?", typed = "?";
    // -2 differs from CB_ERR, which is -1 and the value expected, so a script that never read the
    // selection fails the check.
    int selAtFirst = -2;
    OnDialog(driver, CPickNameDlg::IDD, [&](CWnd* d) {
        auto* pCombo = static_cast<CComboBox*>(d->GetDlgItem(1177));
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString s;
            pCombo->GetLBText(i, s);
            offered.push_back(U8(s));
        }
        okAtFirst = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        shownAtFirst = U8(Text(d, 1177));
        selAtFirst = pCombo->GetCurSel();
        TypeInto(pCombo, "zq");
        typed = U8(Text(d, 1177));
        okTyped = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        // Two backspaces take back exactly the two letters of "zq". The keys go to the window with
        // the focus, where the typing left the caret.
        for (int i = 0; i < 2; ++i)
            platform::test::Key(::GetFocus(), VK_BACK);
        PumpUntilIdle();
        typedAway = U8(Text(d, 1177));
        okTypedAway = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        pCombo->SetCurSel(0);
        // Setting the selection from code sends no notification, so it is sent here; OK was
        // disabled again by the emptied text and has to react to this message.
        d->SendMessage(WM_COMMAND, MAKEWPARAM(1177, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
        okChosen = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        ClickButton(d, IDOK);
    });
    CPickNameDlg dlg(nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(offered, entries) << "the store's named entries, in their order";
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okTyped);
    EXPECT_EQ(shownAtFirst, "") << "nothing is chosen before the user chooses";
    EXPECT_EQ(selAtFirst, CB_ERR);
    EXPECT_EQ(typed, "zq");
    EXPECT_EQ(typedAway, "");
    EXPECT_FALSE(okTypedAway);
    EXPECT_TRUE(okChosen);
    // The combo's first row was chosen and its rows equal the entries in order, so the result must
    // be the first entry.
    EXPECT_EQ(U8(dlg.m_strName), entries.front());
}

// Needs no open store, as the dialog works only on the strings it is given.
TEST_F(NameDialogsTest, TheTextEditorStartsInTheTextAndGivesBackWhatWasTyped)
{
    platform::test::DialogDriver driver;
    bool focused = false;
    std::string shown;
    OnDialog(driver, CTextEditDlg::IDD, [&](CWnd* d) {
        shown = U8(Text(d, 1035));
        // Read before any key is sent: the keys below go to the focused window, so they reach the
        // text only if the dialog put the focus there itself.
        focused = ::GetFocus() == d->GetDlgItem(1035)->GetSafeHwnd();
        // Ctrl+End goes to the end of the whole text, not of the line, so the typed words are
        // appended wherever the caret stood at first.
        platform::test::Key(::GetFocus(), VK_END, MK_CONTROL);
        platform::test::Type(::GetFocus(), QStringLiteral(" and more"));
        PumpUntilIdle();
        ClickButton(d, IDOK);
    });
    CTextEditDlg dlg(u"Note", u"text", u"first line");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "first line");
    EXPECT_TRUE(focused);
    EXPECT_EQ(U8(dlg.m_strText), "first line and more");

    // Cancel gives nothing back
    driver.OnModal(CTextEditDlg::IDD, [&](CWnd* d) {
        // The text is changed before Cancel, so there is something to discard; m_strText must
        // still be "kept" afterwards.
        d->SetDlgItemText(1035, u"changed");
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    CTextEditDlg cancelled(u"Note", u"text", u"kept");
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(U8(cancelled.m_strText), "kept");
}

TEST_F(NameDialogsTest, ASheetSettingIsChosenFromTheSettingsOfItsClassOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string copy = dir.filePath(QStringLiteral("demo.store")).toStdString();
    // The test stores two blocks in the store, so it works on a copy and leaves the demo store
    // unchanged for the other tests.
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy);
    ASSERT_NE(OpenPrimary(copy), nullptr);
    const StoreBlock layout(16, 1);
    // One setting for each of two classes: "Wide" must appear for Person, and "Short" shows
    // whether the list lets in the settings of another class.
    g_session->StoreNamedBlock(layout, u"Person->Wide", u"Person", u"Wide");
    g_session->StoreNamedBlock(layout, u"Company->Short", u"Company", u"Short");
    struct Case {
        const char16_t* cls;
        int mode;
    };
    // The third case differs from the first only in its small p and must find nothing.
    const Case cases[] = {{u"Person", CSheetSettingDlg::kModeChoose},
                          {u"Person", CSheetSettingDlg::kModeDelete},
                          {u"person", CSheetSettingDlg::kModeChoose}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.cls).ToUtf8() + " mode " + std::to_string(c.mode));
        platform::test::DialogDriver driver;
        std::vector<std::string> rows;
        bool okAtFirst = true, okAfterClick = false;
        std::string afterTyping = "?", okText;
        OnDialog(driver, CSheetSettingDlg::IDD, [&](CWnd* d) {
            auto* pList = static_cast<CListBox*>(d->GetDlgItem(1161));
            rows = Rows(pList);
            okAtFirst = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
            okText = U8(Text(d, IDOK));
            // Typed before a row is chosen, so an empty edit afterwards shows that neither the
            // typing nor the "given" passed to the constructor appears as the name.
            TypeInto(d->GetDlgItem(1162), "zz");
            afterTyping = U8(Text(d, 1162));
            if (rows.empty()) {
                // With no row to confirm, the script has to close the dialog itself; the wrapper
                // does so only after a failure, and DoModal would not return.
                d->SendMessage(WM_COMMAND, IDCANCEL);
                return;
            }
            ClickRow(pList, 0, false);
            okAfterClick = d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
            // Comes last in the script, because the double click ends the dialog and its controls
            // cannot be read after that.
            ClickRow(pList, 0, true); // a double click confirms the row at once
        });
        CSheetSettingDlg dlg(c.cls, u"given", c.mode);
        // The result is kept instead of being asserted at once, as both outcomes are right: IDOK
        // when a setting was there to choose, IDCANCEL when the list was empty.
        const INT_PTR nResult = dlg.DoModal();
        EXPECT_FALSE(okAtFirst) << "nothing is chosen yet";
        EXPECT_EQ(afterTyping, "") << "the name comes from the list only";
        EXPECT_EQ(okText == "&Delete", c.mode == CSheetSettingDlg::kModeDelete) << okText;
        if (CString(c.cls) == u"Person") {
            EXPECT_EQ(rows, (std::vector<std::string>{"Wide"})) << "the settings of the class alone";
            EXPECT_TRUE(okAfterClick);
            EXPECT_EQ(nResult, IDOK);
            EXPECT_EQ(U8(dlg.m_strName), rows.front());
        } else {
            EXPECT_TRUE(rows.empty()) << "classes are told apart by case";
            EXPECT_EQ(nResult, IDCANCEL);
        }
    }
}

} // namespace
