/*
 * Checks the list of recently opened stores from adding a name to showing it in the File menu,
 * along with the unit conversions and the markers in store names. A name added goes to the front,
 * replaces an entry that means the same store and pushes out the oldest when the list is full. For
 * display, a name loses its extension and, in the current folder, its path, and is then cut to the
 * list's display length by the rules the abbreviation cases spell out. The last two tests call
 * free or static functions and need no application object.
 */
#include "AppSettingsFixture.h"

#include <app/RecentList.h>
#include <app/Units.h>

#include <filesystem>

namespace {

// Newest first, as the list keeps them. In MFC's recent lists GetSize counts slots rather than
// filled entries; the tests call this once all four are filled, so no empty names appear.
std::vector<std::string> Names(const CAppRecentFileList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].ToUtf8());
    return out;
}

} // namespace

TEST_F(AppSettingsTest, RecentListMovesARepeatedNameUpAndDropsTheOldest)
{
    // Four slots and a display length of 30; the section and the entry format say where WriteList
    // and ReadList keep the names.
    CAppRecentFileList list(0, u"Recent File List", u"File%d", 4, 30);
    for (const char16_t* name : {u"/s/a.store", u"/s/b.store", u"/s/c.store", u"/s/d.store"})
        list.Add(name);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/d.store", "/s/c.store", "/s/b.store", "/s/a.store"}));
    list.Add(u"/s/b.store");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/b.store", "/s/d.store", "/s/c.store", "/s/a.store"}));
    list.Add(u"/s/./x/../e.store"); // a fifth store: the oldest goes
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/./x/../e.store", "/s/b.store", "/s/d.store", "/s/c.store"}));
    list.Add(u"/s/e.store"); // the same store by another spelling
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/e.store", "/s/b.store", "/s/d.store", "/s/c.store"}));

    // a relative name is the same store as its full path; marked names are compared as they are
    const std::string cwd = std::filesystem::current_path().string();
    list.Add(CString::FromUtf8(cwd + "/rel.store"));
    // Replaces the full path added just before instead of taking a second slot, so /s/e.store is
    // still next in line. The spelling added last is the one kept.
    list.Add(u"rel.store");
    EXPECT_EQ(Names(list)[0], "rel.store");
    EXPECT_EQ(Names(list)[1], "/s/e.store");
    list.Add(u"host::/s/e.store");
    list.Add(u"tiny@@ro");
    // Matches the marked entry two lines up and moves it to the front. The plain /s/e.store stays
    // as an entry of its own, because a marked name is not resolved as a path.
    list.Add(u"host::/s/e.store");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"host::/s/e.store", "tiny@@ro", "rel.store", "/s/e.store"}));

    // the list goes to the profile and comes back
    list.WriteList();
    CAppRecentFileList again(0, u"Recent File List", u"File%d", 4, 30);
    again.ReadList();
    EXPECT_EQ(Names(again), Names(list));
    // Entry numbers start at 1, so File1 holds the newest name.
    EXPECT_EQ(m_app->GetProfileString(u"Recent File List", u"File1").ToUtf8(), "host::/s/e.store");
}

// The start of the path and the file name are kept, and folders are put back from the right while
// they fit. At 24 the folder three would need 25 characters, so the result stays at 19; at 26 the
// folder four fits with 24. Below 19 not even the mark fits, and only the file name is left.
TEST_F(AppSettingsTest, PathsAreAbbreviatedToTheDisplayLength)
{
    struct Case {
        const char16_t* path;
        int length;
        // Decides what happens when the file name alone is too long: TRUE keeps it whole, so
        // file.txt comes back with 8 characters for a length of 7, and FALSE gives an empty
        // string.
        BOOL atLeastName;
        const char* expected;
    };
    const Case cases[] = {
        {u"C:\\one\\two\\three\\file.txt", 25, TRUE, "C:\\one\\two\\three\\file.txt"},
        // room for the drive, the first folder, the mark and the file name only
        {u"C:\\one\\two\\three\\file.txt", 19, TRUE, "C:\\one\\...\\file.txt"},
        {u"C:\\one\\two\\three\\file.txt", 24, TRUE, "C:\\one\\...\\file.txt"},
        {u"C:\\one\\two\\three\\four\\file.txt", 26, TRUE, "C:\\one\\...\\four\\file.txt"},
        {u"C:\\one\\two\\three\\file.txt", 18, TRUE, "file.txt"},
        {u"C:\\one\\two\\three\\file.txt", 7, TRUE, "file.txt"},
        {u"C:\\one\\two\\three\\file.txt", 7, FALSE, ""},
        {u"\\\\server\\share\\dir\\sub\\file.txt", 28, TRUE, "\\\\server\\share\\...\\file.txt"},
        {u"\\\\server\\share\\dir\\sub\\file.txt", 20, TRUE, "file.txt"},
        {u"/home/user/projects/stores/tiny.store", 30, TRUE, "/home/.../stores/tiny.store"},
        {u"host::/stores/archive/2024/tiny.store", 30, TRUE, "host::/.../2024/tiny.store"},
    };
    for (const Case& c : cases) {
        CString path = c.path;
        RecentNames::Abbreviate(path, c.length, c.atLeastName);
        EXPECT_EQ(path.ToUtf8(), c.expected) << CString(c.path).ToUtf8() << " at " << c.length;
        // The length is a firm limit except for a file name kept whole, which may exceed it.
        EXPECT_LE(path.GetLength(), std::max(c.length, RecentNames::FileNameOf(c.path).GetLength()));
    }
}

// The names are added oldest first, so index 0 is a&b and index 1 the long path. The 2 passed
// along is the length of the folder text.
TEST_F(AppSettingsTest, DisplayNamesAndTheFileMenu)
{
    CAppRecentFileList list(0, u"Recent File List", u"File%d", 4, 30);
    CString name;
    EXPECT_FALSE(list.GetDisplayName(name, 0, u"/s", 2));
    list.Add(u"/very/long/folder/names/of/stores/tiny.store");
    list.Add(u"/s/a&b.store");
    EXPECT_TRUE(list.GetDisplayName(name, 0, u"/s", 2));
    EXPECT_EQ(name.ToUtf8(), "a&b");
    EXPECT_TRUE(list.GetDisplayName(name, 0, u"/t", 2));
    EXPECT_EQ(name.ToUtf8(), "/s/a&b");
    EXPECT_TRUE(list.GetDisplayName(name, 1, u"/s", 2));
    // The extension goes before the cut: this text is exactly 30 characters and would not fit with
    // .store still on it.
    EXPECT_EQ(name.ToUtf8(), "/very/.../names/of/stores/tiny");
    EXPECT_FALSE(list.GetDisplayName(name, 2, u"/s", 2));

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, u"Open");
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, u"Recent File");
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, u"Exit");
    platform::TestCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nID = ID_FILE_MRU_FILE1;
    ui.m_nIndex = 1;
    list.UpdateMenu(&ui);
    // Two names take the place of the one placeholder, so three items become four and Exit moves
    // down.
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    // The first ampersand makes 1 the access key; the one in the name is doubled so that the menu
    // shows it instead of underlining the b.
    EXPECT_EQ(text.ToUtf8(), "&1 /s/a&&b");
    EXPECT_EQ(menu.GetMenuItemID(2), UINT(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(menu.GetMenuItemID(3), UINT(ID_APP_EXIT));
    // Left on the last item inserted, so a caller stepping through the menu goes on with Exit.
    EXPECT_EQ(ui.m_nIndex, 2u);

    // an empty list keeps its placeholder, disabled
    CAppRecentFileList empty(0, u"Recent File List", u"File%d", 4, 30);
    platform::TestCmdUI placeholder;
    empty.UpdateMenu(&placeholder);
    EXPECT_FALSE(placeholder.m_bEnabled);
}

// The expected numbers hold only at 96 pixels an inch, asserted first, where a pixel is 15 units.
// Truncation shows in 14 units giving 0 pixels and in -1439 giving -95, where rounding down would
// give -96.
TEST(AppUnits, PixelsAndLayoutUnitsConvertPerAxisTruncatingTowardZero)
{
    CDC screen;
    ASSERT_TRUE(screen.CreateDC(u"DISPLAY", nullptr, nullptr, nullptr));
    ASSERT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
    ASSERT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
    struct Case {
        CSize units;
        CSize pixels;
    };
    const Case toPixels[] = {
        {CSize(1440, 2880), CSize(96, 192)},
        {CSize(1439, 14), CSize(95, 0)},
        {CSize(-1439, 720), CSize(-95, 48)},
    };
    for (const Case& c : toPixels) {
        CSize out;
        PixelsFromUnits(out, c.units);
        EXPECT_EQ(out.cx, c.pixels.cx);
        EXPECT_EQ(out.cy, c.pixels.cy);
    }
    const Case toUnits[] = {
        {CSize(1440, 720), CSize(96, 48)},
        {CSize(45, -45), CSize(3, -3)},
        {CSize(0, 0), CSize(0, 0)},
    };
    for (const Case& c : toUnits) {
        CSize out;
        UnitsFromPixels(out, c.pixels);
        EXPECT_EQ(out.cx, c.units.cx);
        EXPECT_EQ(out.cy, c.units.cy);
    }
}

// The store marker counts anywhere, even at the very start. The qualifier marker counts only with
// at least two characters before it: a@@ro has none, ab@@ro has one.
TEST(AppMarkers, StoreAndQualifierMarkersAreFoundWhereTheyCount)
{
    struct Case {
        const char16_t* name;
        BOOL store;
        BOOL qualifier;
    };
    const Case cases[] = {
        {u"host::/stores/tiny", TRUE, FALSE},
        {u"::tiny", TRUE, FALSE},
        {u"tiny", FALSE, FALSE},
        {u"@@ro", FALSE, FALSE},
        {u"a@@ro", FALSE, FALSE},
        {u"ab@@ro", FALSE, TRUE},
        {u"tiny@@rw", FALSE, TRUE},
        {u"h::/t@@ro", TRUE, TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStoreApp::HasStoreMarker(c.name), c.store) << CString(c.name).ToUtf8();
        EXPECT_EQ(CStoreApp::HasQualifierMarker(c.name), c.qualifier) << CString(c.name).ToUtf8();
    }
    EXPECT_FALSE(CStoreApp::HasStoreMarker(nullptr));
}
