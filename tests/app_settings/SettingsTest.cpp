/*
 * Checks that the application's settings go to the profile and come back: the defaults for an
 * empty profile, the fallback for values that are too small, the counted lists, the order of the
 * writes, the save at exit and the file's permissions. LoadAppSettings and SaveAppSettings move
 * values between the profile, the application's members and the StoreSettings globals. The globals
 * outlive an application object, so a test that must prove a value came from the profile resets
 * them as well as calling Restart. The fixture logs writes made through the application's own
 * setting functions; direct WriteProfile calls only prepare the profile and are not logged.
 */
#include "AppSettingsFixture.h"

#include <app/Settings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace AppSettings;

namespace {

// Sets or removes STORE_HOME for one scope and puts the former state back at its end. Scopes may
// be nested, as they unwind in reverse: the inner one restores the outer one's value. The
// environment belongs to the whole process, so a change left behind would reach later tests.
class ScopedHome {
public:
    // A null value removes the variable, which differs from setting it to an empty text.
    explicit ScopedHome(const char* value)
    {
        // The text is copied before the change below, since setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv("STORE_HOME"))
            m_old = old, m_had = true;
        if (value)
            setenv("STORE_HOME", value, 1);
        else
            unsetenv("STORE_HOME");
    }
    ~ScopedHome()
    {
        if (m_had)
            setenv("STORE_HOME", m_old.c_str(), 1);
        else
            unsetenv("STORE_HOME");
    }

private:
    std::string m_old;
    // Tells a variable that was unset from one that was set but empty; m_old is empty in both
    // cases.
    bool m_had = false;
};

// Copies a list out from head to tail, so that it can be compared with a vector; GetNext returns
// the current entry and moves pos on, to null after the last.
std::vector<std::string> Texts(const CStringList& list)
{
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(list.GetNext(pos).ToUtf8());
    return out;
}

} // namespace

TEST_F(AppSettingsTest, AnEmptyProfileGivesTheDefaults)
{
    ScopedHome home("/home/tester");
    // The load has to write the default 1 over this value, checked below as "kind bits"; leaving a
    // global alone when its entry is missing would fail here.
    StoreSettings::g_nEntryTypeDefaultB = 99; // the profile's default wins over what the library had
    m_app->LoadAppSettings();
    const TestStoreApp& a = *m_app;
    // Paired with the expected values by position. The static_assert compares only the counts, so
    // a new setting must go to the same place in both lists.
    const std::pair<const char*, int> ints[] = {
        {"open mode", a.m_nOpenMode},
        {"default kind", a.m_nDefaultKind},
        {"pictures", a.m_bShowPicturesAtStart},
        {"tune", a.m_bTuneConnection},
        {"names", a.m_bLoadNamesIncrementally},
        {"tune 2", a.m_nTuneValue2},
        {"tune 1", a.m_nTuneValue1},
        {"access", a.m_nSessionOption},
        {"close forms", a.m_bCloseFormsWithDiagram},
        {"layout flag", a.m_bLayoutFlag},
        {"session mode", a.m_nSessionMode},
        {"gap", a.m_nLayoutGap},
        {"spacing", a.m_nLayoutSpacing},
        {"zoom", a.m_nDefaultZoom},
        {"sheet", a.m_bUseSheetControl},
        {"kind bits", StoreSettings::g_nEntryTypeDefaultB},
        {"form bits", StoreSettings::g_nEntryTypeDefaultA},
        {"size", StoreSettings::g_entryTypeOptionB},
        {"switch", StoreSettings::g_entryTypeOptionA},
        {"general", StoreSettings::g_generalOption},
        {"page cache", StoreSettings::g_pageCacheKB},
        {"list height", a.m_nListFontHeight},
        {"small height", a.m_nSmallFontHeight},
        {"margin", a.m_nFontMargin},
    };
    const int expected[] = {0, 1, 1, 0, 0, 1024, 1, 0, 0, 1, 1, 100, 18, 100, 1, 1, 32, 768, 0, 1, 98304, 12, 10, 0};
    static_assert(std::size(ints) == std::size(expected));
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(ints[i].second, expected[i]) << ints[i].first;
    EXPECT_EQ(std::vector<int>(a.m_objectLabelFlags, a.m_objectLabelFlags + 3), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(std::vector<int>(a.m_statsFlags, a.m_statsFlags + 5), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<int>(a.m_sheetOptions, a.m_sheetOptions + 8), (std::vector<int>{80, 30, 1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(StoreSettings::g_strEntryTypeDefaultText.ToUtf8(), "'");
    EXPECT_TRUE(a.m_strFontFace.IsEmpty());
    EXPECT_TRUE(a.m_sessionStrings.IsEmpty());
    EXPECT_TRUE(a.m_recentNames.IsEmpty());
    EXPECT_EQ(a.m_strStorePath.ToUtf8(), "/home/tester/stores");
    {
        ScopedHome none(nullptr);
        // Nothing was saved since the first load, so the store path is worked out again from the
        // environment: empty without STORE_HOME, where before it was that folder with /stores
        // added.
        m_app->LoadAppSettings();
        EXPECT_EQ(m_app->m_strStorePath.ToUtf8(), "");
    }
}

// The lowest accepted values are 10 for the gap and 5 for spacing and zoom; one less gives the
// default, not the bound. The stored -5 shows that the comparison is signed: as an unsigned number
// it would be huge and pass. A zoom of 400 is taken as it is.
TEST_F(AppSettingsTest, ValuesBelowTheirBoundFallBackToTheDefault)
{
    struct Case {
        const char16_t* entry;
        int stored;
        int read;
        // The setting to check, as a pointer to member, so one loop can cover different fields.
        int TestStoreApp::*member;
    };
    const Case cases[] = {
        {kEntryLayoutGap, 9, 100, &TestStoreApp::m_nLayoutGap},
        {kEntryLayoutGap, 10, 10, &TestStoreApp::m_nLayoutGap},
        {kEntryLayoutGap, -5, 100, &TestStoreApp::m_nLayoutGap},
        {kEntryLayoutSpacing, 4, 18, &TestStoreApp::m_nLayoutSpacing},
        {kEntryLayoutSpacing, 5, 5, &TestStoreApp::m_nLayoutSpacing},
        {kEntryZoom, 4, 100, &TestStoreApp::m_nDefaultZoom},
        {kEntryZoom, 5, 5, &TestStoreApp::m_nDefaultZoom},
        {kEntryZoom, 400, 400, &TestStoreApp::m_nDefaultZoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.entry).ToUtf8() + " " + std::to_string(c.stored));
        m_app->WriteProfileInt(kSectionLayout, c.entry, c.stored);
        m_app->LoadAppSettings();
        EXPECT_EQ((*m_app).*(c.member), c.read);
    }
}

// The count decides how many entries are read, and the gaps close up: with a count of 3 and
// String1 empty, the list holds two strings, and String3 is not looked at.
TEST_F(AppSettingsTest, CountedListsSkipEmptyEntriesAndIgnoreEntriesBeyondTheCount)
{
    m_app->WriteProfileInt(kSectionConnection, kEntrySessionCount, 3);
    m_app->WriteProfileString(kSectionConnection, u"String0", u"first");
    m_app->WriteProfileString(kSectionConnection, u"String1", u"");
    m_app->WriteProfileString(kSectionConnection, u"String2", u"third");
    m_app->WriteProfileString(kSectionConnection, u"String3", u"stale");
    m_app->WriteProfileInt(kSectionOpen, kEntryRecentCount, 1);
    m_app->WriteProfileString(kSectionOpen, u"Recent0", u"tiny");
    m_app->WriteProfileString(kSectionOpen, u"Recent1", u"stale");
    // Put in before the load to show that reading replaces the list rather than adding to it.
    m_app->m_recentNames.AddTail(CString(u"left from before"));
    m_app->LoadAppSettings();
    EXPECT_EQ(Texts(m_app->m_sessionStrings), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(Texts(m_app->m_recentNames), (std::vector<std::string>{"tiny"}));

    // a list that shrank leaves its old entries behind, and they stay unread
    m_app->m_sessionStrings.RemoveAll();
    m_app->m_sessionStrings.AddTail(CString(u"only"));
    // Writes a count of 1 and String0 only; String2 keeps its text from before, and the smaller
    // count is what hides it from the next load.
    m_app->SaveAppSettings();
    EXPECT_EQ(m_app->GetProfileString(kSectionConnection, u"String2").ToUtf8(), "third");
    Restart();
    m_app->LoadAppSettings();
    EXPECT_EQ(Texts(m_app->m_sessionStrings), (std::vector<std::string>{"only"}));
}

// Compares the whole log, so a setting that is added, dropped or moved in SaveAppSettings must be
// changed here too. The log is not cleared after the load, which shows that loading writes
// nothing.
TEST_F(AppSettingsTest, SaveWritesInItsOrderAndLeavesTheRecentNamesAlone)
{
    m_app->LoadAppSettings();
    m_app->m_sessionStrings.AddTail(CString(u"a"));
    m_app->m_sessionStrings.AddTail(CString(u"b"));
    m_app->m_recentNames.AddTail(CString(u"never written by save"));
    m_app->SaveAppSettings();
    // With no user face set, Fonts/Face stands alone, without character set and pitch. The two
    // session strings give the count and then one entry each, while the recent name added above
    // must not appear.
    std::vector<std::string> expected = {
        "Fonts/Face",
        "Store Library/EntryKind",
        "Store Library/EntryForm",
        "Store Library/EntryText",
        "Store Library/ValueSize",
        "Store Library/RawCut",
        "Open/Mode",
        "Settings/DiagramKind",
        "Settings/ShowPictures",
        "Connection/Tune",
        "Connection/LoadNamesIncrementally",
        "Connection/TuneValue2",
        "Connection/TuneValue1",
        "Connection/AccessOption",
        "Store Library/CheckOnOpen",
        "Settings/CloseFormsWithDiagram",
        "Layout/Flag",
        "Connection/SessionMode",
        "Layout/Gap",
        "Layout/Spacing",
        "Layout/Zoom",
        "Connection/StorePath",
        "Settings/UseSheet",
        "Sheet/FontFace",
        "Sheet/FontSize",
        "Connection/StringCount",
        "Connection/String0",
        "Connection/String1",
        "Object List/Label0",
        "Object List/Label1",
        "Object List/Label2",
        "Statistics/Option0",
        "Statistics/Option1",
        "Statistics/Option2",
        "Statistics/Option3",
        "Statistics/Option4",
        "Sheet/Option0",
        "Sheet/Option1",
        "Sheet/Option2",
        "Sheet/Option3",
        "Sheet/Option4",
        "Sheet/Option5",
        "Sheet/Option6",
        "Sheet/Option7",
        "Store Library/PageCacheKB",
    };
    EXPECT_EQ(m_app->m_writes, expected);

    // with a user face, its character set and pitch follow the face
    m_app->m_writes.clear();
    m_app->m_strFontFace = u"DejaVu Sans";
    m_app->SaveAppSettings();
    // Stops the test here if fewer than three writes were logged, as the iterator range below
    // would run past the end.
    ASSERT_GE(m_app->m_writes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(m_app->m_writes.begin(), m_app->m_writes.begin() + 3),
              (std::vector<std::string>{"Fonts/Face", "Fonts/CharSet", "Fonts/PitchAndFamily"}));

    // The recent names have a save of their own, which writes the count before the entries, as the
    // session strings do.
    m_app->m_writes.clear();
    m_app->SaveRecentNames();
    EXPECT_EQ(m_app->m_writes, (std::vector<std::string>{"Open/RecentCount", "Open/Recent0"}));
}

// Each value set here differs from the default the first test of this file expects, so a setting
// that was not saved, or not read, shows up as its default.
TEST_F(AppSettingsTest, SavedSettingsReadBackUnchanged)
{
    m_app->LoadAppSettings();
    m_app->m_nOpenMode = 2;
    m_app->m_nDefaultKind = 3;
    m_app->m_bShowPicturesAtStart = 0;
    m_app->m_nTuneValue2 = 4096;
    m_app->m_nSessionMode = 0;
    m_app->m_nLayoutGap = 250;
    m_app->m_nDefaultZoom = 75;
    m_app->m_bUseSheetControl = 0;
    m_app->m_strStorePath = u"/stores:/more stores";
    m_app->m_sheetOptions[7] = 0;
    m_app->m_statsFlags[0] = 1;
    m_app->m_objectLabelFlags[2] = 1;
    StoreSettings::g_nEntryTypeDefaultA = 64;
    StoreSettings::g_strEntryTypeDefaultText = u"|";
    StoreSettings::g_generalOption = 0;
    StoreSettings::g_pageCacheKB = 65536;
    m_app->SaveAppSettings();
    // Clears the globals, which Restart would leave as they are; without this they would still
    // hold the values set above and the last checks would prove nothing. It also comes before the
    // old application is destroyed: a save in that destructor would put the defaults over the
    // values just saved.
    StoreSettings::ResetDefaults();
    Restart();
    m_app->LoadAppSettings();
    const TestStoreApp& a = *m_app;
    EXPECT_EQ(a.m_nOpenMode, 2);
    EXPECT_EQ(a.m_nDefaultKind, 3);
    EXPECT_EQ(a.m_bShowPicturesAtStart, 0);
    EXPECT_EQ(a.m_nTuneValue2, 4096);
    EXPECT_EQ(a.m_nSessionMode, 0);
    EXPECT_EQ(a.m_nLayoutGap, 250);
    EXPECT_EQ(a.m_nDefaultZoom, 75);
    EXPECT_EQ(a.m_bUseSheetControl, 0);
    EXPECT_EQ(a.m_strStorePath.ToUtf8(), "/stores:/more stores");
    EXPECT_EQ(a.m_sheetOptions[7], 0);
    EXPECT_EQ(a.m_statsFlags[0], 1);
    EXPECT_EQ(a.m_objectLabelFlags[2], 1);
    EXPECT_EQ(StoreSettings::g_nEntryTypeDefaultA, 64);
    EXPECT_EQ(StoreSettings::g_strEntryTypeDefaultText.ToUtf8(), "|");
    EXPECT_EQ(StoreSettings::g_generalOption, 0);
    EXPECT_EQ(StoreSettings::g_pageCacheKB, 65536);
}

// The first half destroys two applications that never read their settings, and the stored 150 must
// survive both. The second half goes through InitSettingsAndFonts, after which destroying the
// application writes the changed zoom of 60 without a call to SaveAppSettings.
TEST_F(AppSettingsTest, OnlyAnApplicationThatReadItsSettingsWritesThemAtExit)
{
    m_app->WriteProfileInt(kSectionLayout, kEntryZoom, 150);
    Restart(); // never read: the destructor leaves the profile as it was
    Restart();
    EXPECT_EQ(m_app->ReadInt(kSectionLayout, kEntryZoom, 0), 150u);

    ASSERT_TRUE(m_app->InitSettingsAndFonts());
    EXPECT_EQ(m_app->m_nDefaultZoom, 150);
    ASSERT_NE(m_app->GetRecentFileList(), nullptr);
    // Nothing has been opened, so the 4 is the number of slots and not of names.
    EXPECT_EQ(m_app->GetRecentFileList()->GetSize(), 4);
    m_app->m_nDefaultZoom = 60;
    Restart();
    EXPECT_EQ(m_app->ReadInt(kSectionLayout, kEntryZoom, 0), 60u);
}

// Saves a connection string into a new file and into one that others can read, and expects mode
// 0600 both times. The second case also checks that narrowing the permissions keeps what the file
// already held.
TEST_F(AppSettingsTest, TheProfileThatHoldsTheConnectionStringsIsTheOwnersAlone)
{
    // a profile left by an earlier run with the usual permissions is narrowed too
    const std::string path = m_app->GetProfileFilePath().ToUtf8();
    struct Case {
        const char* what;
        bool existsBefore;
    };
    for (const Case c : {Case{"a new profile", false}, Case{"a profile readable by everyone", true}}) {
        SCOPED_TRACE(c.what);
        // The application of the case before goes first, so that nothing it does at its end can
        // bring the file back after the removal.
        Restart();
        std::filesystem::remove(path);
        if (c.existsBefore) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << "[Other]\nkept=1\n";
            // Set explicitly, because the mode of a newly created file depends on the process's
            // umask. The temporary stream above is already closed, so its text is on disk.
            std::filesystem::permissions(path, std::filesystem::perms(0644));
        }
        m_app->LoadAppSettings();
        m_app->m_sessionStrings.RemoveAll();
        m_app->m_sessionStrings.AddTail(CString(u"password=secret"));
        m_app->SaveAppSettings();
        // Brings the profile's file up to date, since the checks below read it directly and not
        // through the application.
        m_app->SyncProfile();
        ASSERT_TRUE(std::filesystem::exists(path));
        const auto perms = std::filesystem::status(path).permissions();
        // The mask keeps the nine permission bits and drops special ones such as set-user-ID,
        // which are not under test.
        EXPECT_EQ(perms & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Makes sure the permissions were checked on the file that really holds the strings; an
        // empty file would pass the check above as well.
        EXPECT_NE(text.find("password=secret"), std::string::npos) << "the strings are in the file";
        EXPECT_EQ(text.find("kept=1") != std::string::npos, c.existsBefore) << "the file's other entries stay";
    }
}
