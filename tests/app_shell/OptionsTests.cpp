// The options sheet through View > Options on the program's real main frame: pages never shown
// write nothing, the ranges of the validated edits, the store path of the connection modes, the
// connection strings, and a sheet confirmed unchanged that changes nothing.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/OptionsSheet.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsStoreList.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreSettings.h>

#include <platform/test/DialogDriver.h>

#include <QMainWindow>
#include <QMenuBar>

#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

// Goes through QString so that the result is UTF-8 in a std::string, which gtest can compare with
// plain literals and print when a check fails.
std::string U8(const CString& s)
{
    return s.ToQString().toStdString();
}

// Each test sets application or store settings, lets RunOptions open the sheet and run a script
// inside it, and then checks the settings once the sheet has closed. Results are carried out of
// the script in captured locals, because the pages and their controls can only be used while the
// sheet exists.
class OptionsTest : public StoreDocFixture {
protected:
    // Runs View > Options with the script on the sheet.
    void RunOptions(const std::function<void(CPropertySheet*)>& script)
    {
        platform::test::DialogDriver driver;
        // The handler is registered before the command is sent, since the modal sheet runs inside
        // SendMessage. It is keyed on the id of the Connection page, and the cast relies on the
        // window handed over being the property sheet itself.
        driver.OnModal(IDD_OPTIONS_CONNECTION, [&](CWnd* d) { script(static_cast<CPropertySheet*>(d)); });
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_NE(MainFrame(), nullptr);
        MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_OPTIONS);
        PumpUntilIdle();
        // Exactly one entry is expected: a command that opened no sheet fails here, even if the
        // script's captured locals happen to hold plausible values.
        EXPECT_EQ(driver.Runs(), (std::vector<UINT>{IDD_OPTIONS_CONNECTION}));
    }
    // Shows the page with the zero-based index and returns it. Activating comes first because a
    // property page gets its window and controls when it is first shown. The pointer belongs to
    // the sheet, so use it only inside the script.
    static CWnd* Page(CPropertySheet* pSheet, int nPage)
    {
        pSheet->SetActivePage(nPage);
        return pSheet->GetActivePage();
    }
    // Tests the window handle rather than the object, because the sheet object can outlive its
    // window. Scripts ask this right after sending IDOK, before they cancel.
    static bool Open(CPropertySheet* pSheet) { return ::IsWindow(pSheet->GetSafeHwnd()) != FALSE; }
};

TEST_F(OptionsTest, AnUnchangedSheetChangesNothingAndPagesNeverShownWriteNothing)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // the user toggled the pictures before; the layout value is one no page would accept
    App().m_bShowPicturesAtStart = TRUE;
    // The start option and the live option differ on purpose. If OK copied the start value without
    // a change having been made, the live value would turn TRUE and the check below would catch
    // it.
    App().m_bShowPictures = FALSE;
    // 999 is above the 300 named in the range message for the gap edit, so validating or storing
    // the Diagrams page would show up here.
    App().m_nLayoutGap = 999;
    // Cleared just before the sheet opens, so that a set flag afterwards can only come from
    // confirming the sheet.
    Primary()->SetModifiedFlag(FALSE);
    const CString pathBefore = g_session->GetStorePathSetting();
    std::vector<std::string> pages;
    RunOptions([&](CPropertySheet* s) {
        // The captions are read from the page objects without activating them, so listing all
        // pages does not count as showing them.
        for (int i = 0; i < s->GetPageCount(); ++i)
            pages.push_back(U8(s->GetPage(i)->GetCaption()));
        // the General page is looked at, nothing is changed
        Page(s, 1);
        s->SendMessage(WM_COMMAND, IDOK);
    });
    // The position in this list is the index the other tests pass to Page: 0 is Connection, 1
    // General, 2 Diagrams, up to 7 for Entry Types. Inserting or moving a page means renumbering
    // those calls.
    EXPECT_EQ(pages, (std::vector<std::string>{"Connection", "General", "Diagrams", "Connection Strings", "Sheets",
                                               "Browser", "Font", "Entry Types"}));
    EXPECT_FALSE(App().m_bShowPictures) << "the toggle made before the sheet stays";
    EXPECT_EQ(App().m_nLayoutGap, 999) << "the Diagrams page was never shown";
    EXPECT_EQ(g_session->GetStorePathSetting(), pathBefore);
    EXPECT_FALSE(Primary()->IsModified()) << "no connection setting was applied";
}

TEST_F(OptionsTest, RangesKeepTheSheetOpenOnThePageWithTheRangeMessage)
{
    // One refused entry: the text goes into the edit with this id on this page, and the bound must
    // appear in the message that follows.
    struct Case {
        int page;
        int id;
        const char16_t* text;
        const char* bound; // in the message
    };
    // Both ends are covered. 59 lies below the 300 its message names and 19 below 1000, while 201
    // and 151 lie one above their upper limits of 200 and 150. The last text, 99999999999, does
    // not fit in 32 bits; its bound is empty, so only the message count and the page are checked
    // for it.
    const Case cases[] = {
        {2, 1010, u"59", "300"},  {2, 1008, u"201", "200"},      {4, 1176, u"19", "1000"},
        {4, 1177, u"151", "150"}, {1, 1042, u"99999999999", ""},
    };
    // Set before the first sheet opens, because the range message appears while the script is
    // still inside its IDOK.
    m_boxes->Answer(QString(), IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text));
        // The three settings are read afresh for each case and compared after it, so a refused
        // number that leaks into a setting is reported under the case that caused it.
        const int gap = App().m_nLayoutGap;
        const int width = App().m_sheetOptions[0];
        const int tune = App().m_nTuneValue2;
        // The recorder keeps boxes from earlier cases, so each case checks the increase by one and
        // not the total.
        const size_t before = m_boxes->Count();
        bool stayed = false;
        int activeAfter = -1;
        RunOptions([&](CPropertySheet* s) {
            Page(s, c.page)->SetDlgItemText(c.id, c.text);
            s->SendMessage(WM_COMMAND, IDOK);
            // Both facts have to be taken before the cancel below, which closes the sheet.
            stayed = Open(s);
            activeAfter = s->GetActiveIndex();
            // After a refused OK the modal loop is still running; without this cancel RunOptions
            // would not return.
            s->SendMessage(WM_COMMAND, IDCANCEL);
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(activeAfter, c.page);
        // Fatal on purpose: the next check takes the last box, which needs at least one to exist.
        ASSERT_EQ(m_boxes->Count(), before + 1);
        // An empty bound is found at position 0 of whatever text the box has, so that case passes
        // here regardless of the wording.
        EXPECT_NE(m_boxes->Boxes().back().text.ToQString().indexOf(QString::fromLatin1(c.bound)), -1)
            << U8(m_boxes->Boxes().back().text);
        EXPECT_EQ(App().m_nLayoutGap, gap);
        EXPECT_EQ(App().m_sheetOptions[0], width);
        EXPECT_EQ(App().m_nTuneValue2, tune);
    }
}

TEST_F(OptionsTest, TheStorePathIsTakenOnlyInTheThirdModeAndThenGoesToTheConnection)
{
    ASSERT_NE(OpenDemo(), nullptr);
    App().m_nSessionMode = 1;
    App().m_strStorePath = u"/before";
    // Both start with the opposite of the expected value, so a script that never ran cannot pass.
    bool enabledInMode1 = true, enabledInMode3 = false;
    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 0);
        enabledInMode1 = p->GetDlgItem(1056)->IsWindowEnabled() != FALSE;
        // SetWindowText works on a disabled edit too. The text therefore reaches the control, and
        // OK has to ignore it because of the mode, not because the edit is empty.
        p->GetDlgItem(1056)->SetWindowText(u"/typed/in/mode/one");
        s->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_FALSE(enabledInMode1);
    EXPECT_EQ(U8(App().m_strStorePath), "/before");
    // Cleared again between the two runs, so the flag checked at the end comes from the switch to
    // the third mode alone.
    Primary()->SetModifiedFlag(FALSE);

    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 0);
        // CheckRadioButton only changes the check marks and sends no notification. The BN_CLICKED
        // below is what lets the page enable the path edit, so it must come before the edit's
        // state is read.
        p->CheckRadioButton(1052, 1054, 1054);
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1054, BN_CLICKED),
                       reinterpret_cast<LPARAM>(p->GetDlgItem(1054)->GetSafeHwnd()));
        enabledInMode3 = p->GetDlgItem(1056)->IsWindowEnabled() != FALSE;
        p->GetDlgItem(1056)->SetWindowText(u"/stores/elsewhere");
        s->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_TRUE(enabledInMode3);
    // Button 1054, the third of 1052 to 1054, is stored as mode 3; the modes count from 1.
    EXPECT_EQ(App().m_nSessionMode, 3);
    EXPECT_EQ(U8(App().m_strStorePath), "/stores/elsewhere");
    // The path must arrive in two places, the application's setting and the open connection.
    EXPECT_EQ(U8(g_session->GetStorePathSetting()), "/stores/elsewhere");
    EXPECT_TRUE(Primary()->IsModified()) << "the store windows are marked changed";
}

TEST_F(OptionsTest, ConnectionStringsAreAddedOnceAndRemoved)
{
    // The list is reduced to one known string, so the counts below are exact.
    App().m_sessionStrings.RemoveAll();
    App().m_sessionStrings.AddTail(CString(u"cache=64"));
    m_boxes->Answer(QStringLiteral("connections opened from now on"), IDOK);
    const size_t before = m_boxes->Count();
    // a string the list holds already changes nothing: no word, nothing written
    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 3);
        EXPECT_FALSE(p->GetDlgItem(1166)->IsWindowEnabled()) << "Add starts disabled";
        p->SetDlgItemText(1165, u"cache=64");
        // Sent explicitly so that the page's change handler has run before the Add button is
        // looked at.
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1165, EN_CHANGE), 0);
        EXPECT_TRUE(p->GetDlgItem(1166)->IsWindowEnabled());
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1166, BN_CLICKED), 0);
        s->SendMessage(WM_COMMAND, IDOK);
    });
    // Add was enabled and clicked, yet no box appeared: the duplicate was dropped, and OK saw an
    // unchanged list.
    EXPECT_EQ(m_boxes->Count(), before);
    EXPECT_EQ(App().m_sessionStrings.GetCount(), 1);

    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 3);
        auto* pList = static_cast<CListBox*>(p->GetDlgItem(1164));
        pList->SetCurSel(0);
        // SetCurSel from code sends no LBN_SELCHANGE, so the page has to be told before its Remove
        // button can become enabled.
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1164, LBN_SELCHANGE), 0);
        EXPECT_TRUE(p->GetDlgItem(1167)->IsWindowEnabled());
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1167, BN_CLICKED), 0);
        p->SetDlgItemText(1165, u"timeout=5");
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1166, BN_CLICKED), 0);
        s->SendMessage(WM_COMMAND, IDOK);
    });
    // One removal and one addition confirmed together give a single box, not one per change.
    EXPECT_EQ(m_boxes->Count(), before + 1);
    // The count is 1 - 1 + 1 = 1, the same as before, so only the text below proves the exchange.
    // The assertion also guards GetHead, which needs a non-empty list.
    ASSERT_EQ(App().m_sessionStrings.GetCount(), 1);
    EXPECT_EQ(U8(App().m_sessionStrings.GetHead()), "timeout=5");

    // Cancel writes nothing
    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 3);
        p->SetDlgItemText(1165, u"lost=1");
        // The string goes into the page's own list only; the application's list is written on OK,
        // so cancelling drops it.
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1166, BN_CLICKED), 0);
        s->SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(App().m_sessionStrings.GetCount(), 1);
}

TEST_F(OptionsTest, ChangedValuesOfShownPagesAreStored)
{
    // Both options start TRUE, so the two FALSE results below can only come from the cleared check
    // box.
    App().m_bShowPicturesAtStart = TRUE;
    App().m_bShowPictures = TRUE;
    RunOptions([&](CPropertySheet* s) {
        CWnd* general = Page(s, 1);
        general->CheckDlgButton(1044, BST_UNCHECKED);
        general->CheckDlgButton(1053, BST_CHECKED);
        // The click notification is needed for the page to enable edit 1042; the check mark alone
        // does not run the handler.
        general->SendMessage(WM_COMMAND, MAKEWPARAM(1053, BN_CLICKED), 0);
        EXPECT_TRUE(general->GetDlgItem(1042)->IsWindowEnabled()) << "the tuning follows its check";
        general->SetDlgItemText(1042, u"2048");
        // Moving on deactivates the General page, so its entries must pass validation here and
        // still be held when OK is sent two pages later.
        CWnd* layout = Page(s, 2);
        layout->SetDlgItemText(1010, u"120");
        CWnd* sheet = Page(s, 4);
        sheet->SetDlgItemText(1176, u"500");
        sheet->CheckDlgButton(1175, BST_UNCHECKED);
        s->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_FALSE(App().m_bShowPicturesAtStart);
    // The counterpart of the unchanged sheet, where the live option kept its own value: here the
    // start option did change and takes the live one with it.
    EXPECT_FALSE(App().m_bShowPictures) << "the live option follows a changed option";
    EXPECT_TRUE(App().m_bTuneConnection);
    EXPECT_EQ(App().m_nTuneValue2, 2048);
    EXPECT_EQ(App().m_nLayoutGap, 120);
    EXPECT_EQ(App().m_sheetOptions[0], 500);
    // The page's settings share one array: the edit 1176 lands in element 0 and the check box 1175
    // in element 7.
    EXPECT_EQ(App().m_sheetOptions[7], 0);
}

TEST_F(OptionsTest, TheBrowserPageShowsItsSettingsAndStoresOnlyWhatChanged)
{
    App().m_statsFlags[0] = 1; // the second count button
    App().m_statsFlags[1] = 0;
    App().m_objectLabelFlags[2] = 0;
    App().m_statsFlags[4] = 1;
    bool secondCountChecked = false, firstOrderChecked = false, listAllChecked = false;
    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 5);
        // Both buttons of the pair are read, because finding the second one checked would not show
        // that the first is clear.
        secondCountChecked = p->IsDlgButtonChecked(1186) == BST_CHECKED && p->IsDlgButtonChecked(1185) == 0;
        firstOrderChecked = p->IsDlgButtonChecked(1188) == BST_CHECKED;
        listAllChecked = p->IsDlgButtonChecked(1181) == BST_CHECKED;
        p->CheckDlgButton(1184, BST_CHECKED);
        // Chooses the second order button, so the stored value goes from 0 to 1, while the pair
        // 1185 and 1186 is left alone and must keep its 1.
        p->CheckRadioButton(1188, 1189, 1189);
        s->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_TRUE(secondCountChecked) << "a setting of 1 checks the second button";
    EXPECT_TRUE(firstOrderChecked);
    EXPECT_TRUE(listAllChecked);
    EXPECT_EQ(App().m_objectLabelFlags[2], 1);
    EXPECT_EQ(App().m_statsFlags[1], 1);
    EXPECT_EQ(App().m_statsFlags[0], 1) << "the unchanged choice stays";
}

TEST_F(OptionsTest, TheEntryTypePageShowsTheDefaultFormatAndWritesItBackWhenChanged)
{
    // The two masks are chosen so that neither selects the first button of its group; a page that
    // ignored them and showed its first buttons would fail.
    StoreSettings::g_nEntryTypeDefaultB = 0x10;
    StoreSettings::g_nEntryTypeDefaultA = 0x80;
    StoreSettings::g_strEntryTypeDefaultText = u"x";
    StoreSettings::g_nSizeSetting = 768;
    int type = -1, kind = -1;
    CString shownChar, afterTyping;
    bool charEnabled = false, charEnabledAfterFirstKind = true;
    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 7);
        // the type buttons in their order (their ids are not in a row)
        const int typeButtons[6] = {1644, 1646, 1647, 1648, 1626, 1665};
        for (int i = 0; i < 6; ++i)
            if (p->IsDlgButtonChecked(typeButtons[i]))
                type = typeButtons[i];
        // GetCheckedRadioButton returns 0 if no button in the range is checked, so neither that
        // nor the initial -1 can pass for 1658.
        kind = static_cast<CDialog*>(p)->GetCheckedRadioButton(1656, 1658);
        p->GetDlgItemText(1645, shownChar);
        charEnabled = p->GetDlgItem(1645)->IsWindowEnabled() != FALSE;
        // two characters typed: the first stays
        p->SetDlgItemText(1645, u"ab");
        // The change notification does the trimming, so the text is read back only after it: "ab"
        // becomes "a".
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1645, EN_CHANGE), 0);
        p->GetDlgItemText(1645, afterTyping);
        // the first layout: no separator to type
        p->CheckRadioButton(1656, 1658, 1656);
        // Sent by hand, as the separator edit is switched off by the click handler and not by the
        // check mark.
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1656, BN_CLICKED), 0);
        charEnabledAfterFirstKind = p->GetDlgItem(1645)->IsWindowEnabled() != FALSE;
        p->SetDlgItemText(1661, u"4096");
        s->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(type, 1665) << "mask 0x10 shows the sixth type";
    EXPECT_EQ(kind, 1658) << "mask 0x80 shows the third layout";
    EXPECT_EQ(U8(shownChar), "x");
    EXPECT_TRUE(charEnabled);
    EXPECT_EQ(U8(afterTyping), "a");
    EXPECT_FALSE(charEnabledAfterFirstKind);
    // The type buttons were only read, so this mask stays 0x10, while the other goes from 0x80 to
    // 0x20 for the first layout.
    EXPECT_EQ(StoreSettings::g_nEntryTypeDefaultB, 0x10);
    EXPECT_EQ(StoreSettings::g_nEntryTypeDefaultA, 0x20) << "the changed layout is written back";
    EXPECT_EQ(StoreSettings::g_nSizeSetting, 4096);

    // out of its range the number keeps the sheet open
    m_boxes->Answer(QString(), IDOK);
    bool stayed = false;
    RunOptions([&](CPropertySheet* s) {
        Page(s, 7)->SetDlgItemText(1661, u"31");
        s->SendMessage(WM_COMMAND, IDOK);
        stayed = Open(s);
        s->SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_TRUE(stayed);
    // The refused 31 must leave the 4096 stored by the first run.
    EXPECT_EQ(StoreSettings::g_nSizeSetting, 4096);
    // These settings are globals that outlive the test; without the reset, later tests in the same
    // process would start from the values set here.
    StoreSettings::ResetDefaults();
}

TEST_F(OptionsTest, TheFontPageChoosesAFamilyOrTheStandardFonts)
{
    const std::vector<CFontPage::CFamily> families = CFontPage::ScreenFamilies();
    ASSERT_FALSE(families.empty()) << "the screen lists no font family";
    // An empty face stands for the standard fonts, which is why the page opens with box 1654
    // checked and its list disabled.
    App().m_strFontFace.Empty();
    CString chosen;
    bool listEnabledAtFirst = true;
    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 6);
        EXPECT_EQ(p->IsDlgButtonChecked(1654), static_cast<UINT>(BST_CHECKED)) << "an empty face: the standard fonts";
        listEnabledAtFirst = p->GetDlgItem(1652)->IsWindowEnabled() != FALSE;
        p->CheckDlgButton(1654, BST_UNCHECKED);
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1654, BN_CLICKED), 0);
        auto* pList = static_cast<CListBox*>(p->GetDlgItem(1652));
        EXPECT_EQ(pList->GetCurSel(), 0) << "clearing the check chooses the first family";
        pList->GetText(0, chosen);
        s->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_FALSE(listEnabledAtFirst);
    ASSERT_FALSE(chosen.IsEmpty());
    EXPECT_EQ(App().m_strFontFace.IsEmpty(), false) << "the chosen family became the user font";
    // Tests for a prefix, not equality, because a row may carry the script after the face, as in
    // "Serif (Western)" for the face "Serif". An empty face would be a prefix as well, hence the
    // separate check before this one.
    EXPECT_EQ(chosen.Find(App().m_strFontFace), 0);

    // the standard fonts again: an empty face
    RunOptions([&](CPropertySheet* s) {
        CWnd* p = Page(s, 6);
        // The family stored by the first run must come back as a cleared box.
        EXPECT_EQ(p->IsDlgButtonChecked(1654), 0u);
        p->CheckDlgButton(1654, BST_CHECKED);
        p->SendMessage(WM_COMMAND, MAKEWPARAM(1654, BN_CLICKED), 0);
        s->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_TRUE(App().m_strFontFace.IsEmpty());
}

// A face that is no longer installed is not selected, but the list still gives it back as its
// text; the families of the screen never include the Macintosh character set.
TEST_F(OptionsTest, AFaceNoLongerInstalledStaysTheListsTextAndIsNotSelected)
{
    for (const CFontItem& item : CFontListBox::Families(nullptr))
        EXPECT_NE(item.m_nCharSet, 77) << item.m_strFace.ToUtf8();
    App().m_strFontFace = u"No Such Family 1234";
    CString shownFace;
    int nSelected = 0;
    // Starts as a non-null marker that is never dereferenced, so the nullptr expected below proves
    // that the script really read the page's member.
    const CFontItem* pItem = reinterpret_cast<const CFontItem*>(1);
    RunOptions([&](CPropertySheet* s) {
        // The cast to the concrete page gives access to its list and its chosen item, which have
        // no equivalent in the control messages.
        auto* pPage = static_cast<CFontPage*>(Page(s, 6));
        EXPECT_EQ(pPage->IsDlgButtonChecked(1654), 0u);
        nSelected = pPage->m_fontList.GetCurSel();
        pPage->m_fontList.GetSelectedFace(shownFace);
        pItem = pPage->m_pFontItem;
        s->SendMessage(WM_COMMAND, IDCANCEL);
    });
    // nSelected starts at 0, a valid row, so LB_ERR can only come from the list.
    EXPECT_EQ(nSelected, LB_ERR);
    EXPECT_EQ(shownFace, CString(u"No Such Family 1234"));
    EXPECT_EQ(pItem, nullptr) << "no family was chosen";
    EXPECT_EQ(App().m_strFontFace, CString(u"No Such Family 1234")) << "Cancel keeps the setting";
}

// A face listed for two scripts is shown once per script, each with its script; a face listed
// once is shown alone; a repeated face without a script is listed once.
TEST_F(OptionsTest, AFaceOfSeveralScriptsIsListedOncePerScript)
{
    // Fills in only the face and the script; ShownTexts is tested on made-up items and so does not
    // depend on the fonts installed.
    auto Item = [](const char16_t* face, const char16_t* script) {
        CFontItem item;
        item.m_strFace = face;
        item.m_strScript = script;
        return item;
    };
    const std::vector<CFontItem> families = {Item(u"Serif", u"Western"), Item(u"Serif", u"Greek"),
                                             Item(u"Mono", u"Western"), Item(u"Plain", u""), Item(u"Plain", u"")};
    const std::vector<CString> shown = CFontListBox::ShownTexts(families);
    // Five items give five texts in the same order. "Serif" has two scripts and shows each, "Mono"
    // occurs once and drops its script, and the second "Plain" becomes an empty text instead of
    // being removed, so a position still matches its item.
    EXPECT_EQ(shown, (std::vector<CString>{u"Serif (Western)", u"Serif (Greek)", u"Mono", u"Plain", CString()}));
}

// Clicks the window at the centre of the rectangle (client coordinates).
void ClickIn(CWnd* pWnd, const CRect& rc)
{
    // The point is relative to the window that is clicked, so a rectangle taken from another
    // window would miss.
    platform::test::Click(pWnd->GetSafeHwnd(), rc.CenterPoint());
    PumpUntilIdle();
}
// Clicks a control the way a user would, and so refuses one that is hidden or disabled. As a
// failed ASSERT ends only this helper, the test's later checks have to notice the missing effect.
void ClickControl(CWnd* pParent, int nID)
{
    CWnd* pControl = pParent->GetDlgItem(nID);
    ASSERT_NE(pControl, nullptr) << nID;
    ASSERT_TRUE(pControl->IsWindowVisible() && pControl->IsWindowEnabled()) << nID;
    CRect rc;
    pControl->GetClientRect(&rc);
    ClickIn(pControl, rc);
}

// Clicks a check box on its box (a wide check box takes clicks on its box and label only).
void ClickCheckBox(CWnd* pParent, int nID)
{
    CWnd* pControl = pParent->GetDlgItem(nID);
    ASSERT_NE(pControl, nullptr) << nID;
    CRect rc;
    pControl->GetClientRect(&rc);
    // A strip 10 pixels wide near the left edge: with left at 0 it runs from 2 to 12, and the
    // click lands at x = 7, whatever the width of the control.
    ClickIn(pControl, CRect(rc.left + 2, rc.top, rc.left + 12, rc.bottom));
}

// The font road with clicks: the Font tab, the standard-fonts box cleared, the second family
// clicked in the list; the preview takes the family, and OK makes it the user font. Opening
// the sheet again and pressing Cancel after ticking the box keeps it.
TEST_F(OptionsTest, TheUserChoosesAFamilyOnTheFontPageWithClicks)
{
    ASSERT_NE(OpenDemo(), nullptr);
    App().m_strFontFace.Empty();
    CString clicked, previewFace;
    bool previewEnabled = false;
    RunOptions([&](CPropertySheet* s) {
        CTabCtrl* pTab = s->GetTabControl();
        ASSERT_NE(pTab, nullptr);
        CRect rc;
        // The rectangle is in the tab control's client coordinates, which is what ClickIn expects.
        ASSERT_TRUE(pTab->GetItemRect(6, &rc));
        ClickIn(pTab, rc);
        // The dynamic_cast checks that the click really led to the font page, which a static_cast
        // would take for granted.
        auto* pPage = dynamic_cast<CFontPage*>(s->GetActivePage());
        ASSERT_NE(pPage, nullptr) << "the Font tab shows the font page";
        ClickCheckBox(pPage, 1654);
        ASSERT_EQ(pPage->IsDlgButtonChecked(1654), 0u) << "the click cleared the box";
        // Row 1 is the second family, so at least two rows are needed before its rectangle is
        // asked for.
        ASSERT_GT(pPage->m_fontList.GetCount(), 1);
        CRect row;
        pPage->m_fontList.GetItemRect(1, &row);
        ClickIn(&pPage->m_fontList, row);
        pPage->m_fontList.GetText(1, clicked);
        previewEnabled = pPage->GetDlgItem(1653)->IsWindowEnabled() != FALSE;
        // The preview's font is read while the page is alive; if the control has no font set,
        // previewFace stays empty.
        if (CFont* pFont = pPage->GetDlgItem(1653)->GetFont()) {
            LOGFONT lf{};
            pFont->GetLogFont(&lf);
            previewFace = lf.lfFaceName;
        }
        ClickControl(s, IDOK);
    });
    ASSERT_FALSE(clicked.IsEmpty());
    EXPECT_TRUE(previewEnabled);
    EXPECT_EQ(clicked.Find(App().m_strFontFace), 0) << "the clicked family became the user font";
    EXPECT_EQ(previewFace, App().m_strFontFace) << "the preview showed the family";

    const CString strChosen = App().m_strFontFace;
    RunOptions([&](CPropertySheet* s) {
        CRect rc;
        // The tab's rectangle is fetched again because this is a new sheet with new windows.
        s->GetTabControl()->GetItemRect(6, &rc);
        ClickIn(s->GetTabControl(), rc);
        ClickCheckBox(s->GetActivePage(), 1654);
        // Shows that the tick was really made, so that the unchanged face below is due to Cancel
        // and not to a missed click.
        EXPECT_EQ(s->GetActivePage()->IsDlgButtonChecked(1654), static_cast<UINT>(BST_CHECKED));
        ClickControl(s, IDCANCEL);
    });
    EXPECT_EQ(App().m_strFontFace, strChosen) << "Cancel changes nothing";
}

TEST_F(OptionsTest, TheUserTurnsThePicturesOffOnTheGeneralPageWithClicks)
{
    ASSERT_NE(OpenDemo(), nullptr);
    App().m_bShowPicturesAtStart = TRUE;
    App().m_bShowPictures = TRUE;
    QMenuBar* bar = MainFrame()->GetMainWindowWidget()->menuBar();
    std::string shownPage;
    bool checkedBefore = false, checkedAfter = true, allTabsShown = false;
    size_t helpCalls = 0;
    // This test uses its own driver instead of RunOptions, because the sheet is to be opened
    // through the menu and not by sending the command.
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_OPTIONS_CONNECTION, [&](CWnd* d) {
        auto* pSheet = static_cast<CPropertySheet*>(d);
        CTabCtrl* pTab = pSheet->GetTabControl();
        ASSERT_NE(pTab, nullptr);
        CRect rcTabs, rcLast;
        pTab->GetClientRect(&rcTabs);
        pTab->GetItemRect(pSheet->GetPageCount() - 1, &rcLast);
        // If the last tab ends inside the control, the ones before it fit too. The width test
        // rules out an empty rectangle, whose right edge of 0 would pass the first comparison.
        allTabsShown = rcLast.right <= rcTabs.right && rcLast.Width() > 0;
        CRect rc;
        ASSERT_TRUE(pTab->GetItemRect(1, &rc));
        ClickIn(pTab, rc);
        CPropertyPage* pPage = pSheet->GetActivePage();
        ASSERT_NE(pPage, nullptr);
        shownPage = U8(pPage->GetCaption());
        checkedBefore = pPage->IsDlgButtonChecked(1044) == BST_CHECKED;
        ClickControl(pPage, 1044);
        checkedAfter = pPage->IsDlgButtonChecked(1044) == BST_CHECKED;
        // Help opens the sheet's page and leaves the sheet open
        ClickControl(pSheet, ID_HELP);
        // Counted before OK is clicked, so the one call expected can only come from the Help
        // button.
        helpCalls = m_help->Calls().size();
        ClickControl(pSheet, IDOK);
    });
    QMenu* view = menuclicks::Open(bar, QStringLiteral("&View"));
    ASSERT_NE(view, nullptr);
    menuclicks::Choose(view, ID_VIEW_OPTIONS, QStringLiteral("&View"));
    PumpUntilIdle();
    ASSERT_EQ(driver.Runs(), (std::vector<UINT>{IDD_OPTIONS_CONNECTION}));
    EXPECT_TRUE(allTabsShown) << "every page's tab shows without scrolling";
    // Fatal because the next line reads the first call, which must exist.
    ASSERT_EQ(helpCalls, 1u);
    EXPECT_EQ(m_help->Calls()[0].data, static_cast<DWORD_PTR>(HID_OPTIONS_SHEET));
    EXPECT_EQ(shownPage, "General");
    EXPECT_TRUE(checkedBefore);
    EXPECT_FALSE(checkedAfter);
    EXPECT_FALSE(App().m_bShowPicturesAtStart);
    EXPECT_FALSE(App().m_bShowPictures) << "the pictures are off at once";

    // the View menu says so
    view = menuclicks::Open(bar, QStringLiteral("&View"));
    ASSERT_NE(view, nullptr);
    QAction* pictures = menuclicks::ItemOf(view, ID_VIEW_SHOW_PICTURES);
    ASSERT_NE(pictures, nullptr);
    EXPECT_FALSE(pictures->isChecked());
    // The popup was opened only to read the check mark, so it is closed again rather than left
    // open when the test ends.
    menuclicks::Close(view);
}

} // namespace
