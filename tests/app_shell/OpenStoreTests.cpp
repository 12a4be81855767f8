// The Open dialog of stores: the store-path algebra, the profile entries of the servers, the
// three modes driven inside the dialog, and File > Open Store, the toolbar's Open button and
// Ctrl+O on the program's real main frame.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/OpenStoreDlg.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppDialogs.h>
#include <store/SessionConnection.h>
#include <res/IdsMainFrame.h>

#include <engine/Engine.h>

#include <platform/test/DialogDriver.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

// Turns a CString into UTF-8 so that expectations can be written against plain literals and gtest
// prints readable text on a failure. The char16_t literals in the tables below go through it too,
// by conversion to CString.
std::string U8(const CString& s)
{
    return s.ToQString().toStdString();
}
// One overload takes the std::string that std::to_string gives for numbered names, the other the
// QString that Qt's path functions return.
CString Cs(const std::string& s)
{
    return CString::FromUtf8(s.c_str());
}
CString Cs(const QString& s)
{
    return CString::FromQString(s);
}

CString Text(CWnd* pDlg, int nID)
{
    CString text;
    pDlg->GetDlgItemText(nID, text);
    return text;
}
// Reads a list box from top to bottom in display order. A control that does not exist yields an
// empty vector, the same as an empty list, so a test that cares about the difference has to expect
// rows.
std::vector<std::string> Rows(CWnd* pDlg, int nID)
{
    std::vector<std::string> rows;
    auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(nID));
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        CString s;
        pList->GetText(i, s);
        rows.push_back(U8(s));
    }
    return rows;
}
// Looks at the control's own WS_VISIBLE bit, not at whether it can be seen on screen, so the state
// of the dialog around it does not matter. A missing control counts as not shown.
bool Shown(CWnd* pDlg, int nID)
{
    CWnd* p = pDlg->GetDlgItem(nID);
    return p && (p->GetStyle() & WS_VISIBLE) != 0;
}
// A list notification as the list sends it to the dialog.
void Notify(CWnd* pDlg, int nID, int nCode)
{
    // The low word of WPARAM is the control's id and the high word the notification code.
    // SendMessage returns only after the dialog has handled it, so callers can check the effect on
    // the next line.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode),
                      reinterpret_cast<LPARAM>(pDlg->GetDlgItem(nID)->GetSafeHwnd()));
}
// SetCurSel changes the selection without notifying the parent, so the notification a click would
// cause has to be sent separately. The id must belong to an existing list box.
void Select(CWnd* pDlg, int nID, int nIndex, int nCode)
{
    static_cast<CListBox*>(pDlg->GetDlgItem(nID))->SetCurSel(nIndex);
    Notify(pDlg, nID, nCode);
}

// ---- the store-path algebra ------------------------------------------------------------------

TEST(StorePaths, SplitJoinAndCompose)
{
    struct Split {
        const char16_t* path;
        const char16_t* parent;
        const char16_t* name; // the name after the call, starting from "untouched"
    };
    // A path with no leading '/' comes back whole as the parent and leaves the name as it was. A
    // trailing '/' does not make an empty last component: "/a/b/" splits like "/a/b" into "/a/"
    // and "b". The empty path and "/" both have the root as parent, but only the empty path clears
    // the name.
    const Split splits[] = {
        {u"", u"/", u""},        {u"/", u"/", u"untouched"}, {u"x", u"x", u"untouched"}, {u"a/b", u"a/b", u"untouched"},
        {u"/a/b", u"/a/", u"b"}, {u"/a/b/", u"/a/", u"b"},   {u"/a", u"/", u"a"},
    };
    for (const Split& c : splits) {
        // Set again for each row, so a name written by one row cannot pass for an untouched name
        // in the next.
        CString name(u"untouched");
        EXPECT_EQ(U8(CCustomOpenDlg::SplitStorePath(c.path, name)), U8(c.parent)) << U8(c.path);
        EXPECT_EQ(U8(name), U8(c.name)) << U8(c.path);
    }
    struct Join {
        const char16_t* dir;
        const char16_t* name;
        const char16_t* path;
    };
    // Exactly one '/' ends up between the parts, whether both, one or neither bring it: "/a/" with
    // "/b" and "/a" with "b" both give "/a/b". If either part is empty, the other is returned with
    // no separator added.
    const Join joins[] = {
        {u"/a/", u"/b", u"/a/b"}, {u"/a", u"b", u"/a/b"},  {u"", u"b", u"b"},         {u"/a", u"", u"/a"},
        {u"/a/", u"b", u"/a/b"},  {u"/a", u"/b", u"/a/b"}, {u"s::", u"/b", u"s::/b"},
    };
    for (const Join& c : joins)
        EXPECT_EQ(U8(CCustomOpenDlg::JoinStorePath(c.dir, c.name)), U8(c.path)) << U8(c.dir) << " + " << U8(c.name);
    // The server comes first with its "::" marker, then the joined directory and name. Without a
    // server there is no marker, and a lone name is placed under the root: "n" becomes "/n", where
    // JoinStorePath would leave it bare. Three empty parts stay empty.
    EXPECT_EQ(U8(CCustomOpenDlg::ComposeStorePath(u"s", u"/a", u"b")), "s::/a/b");
    EXPECT_EQ(U8(CCustomOpenDlg::ComposeStorePath(u"", u"", u"n")), "/n");
    EXPECT_EQ(U8(CCustomOpenDlg::ComposeStorePath(u"", u"", u"")), "");
    EXPECT_EQ(U8(CCustomOpenDlg::ComposeStorePath(u"s", u"", u"")), "s::");
    EXPECT_TRUE(CCustomOpenDlg::HasServerMarker(u"a::b"));
    EXPECT_FALSE(CCustomOpenDlg::HasServerMarker(u"a:b"));
    // Either a leading '/' or a server marker makes a path absolute. "s::x" therefore counts
    // although what follows the marker has no '/'.
    EXPECT_TRUE(CCustomOpenDlg::IsAbsoluteStorePath(u"/x"));
    EXPECT_TRUE(CCustomOpenDlg::IsAbsoluteStorePath(u"s::x"));
    EXPECT_FALSE(CCustomOpenDlg::IsAbsoluteStorePath(u"x/y"));
    EXPECT_FALSE(CCustomOpenDlg::IsAbsoluteStorePath(u""));
}

TEST(StorePaths, ParseAndNormalise)
{
    // a server that is not known: no probe finds a directory, so a last component is a name
    CString server(u"nowhere"), dir, name;
    // The server argument is both input and output: it is the fallback for a path without a marker
    // and receives the server that was settled on. That is why the same variable is refilled or
    // emptied between the calls below.
    EXPECT_TRUE(CCustomOpenDlg::ParseStorePath(u"/a/b", server, dir, name));
    EXPECT_EQ(U8(server), "nowhere") << "a given server stays";
    EXPECT_EQ(U8(dir), "/a/");
    EXPECT_EQ(U8(name), "b");
    server.Empty();
    EXPECT_TRUE(CCustomOpenDlg::ParseStorePath(u"/a/b", server, dir, name));
    EXPECT_EQ(U8(server), U8(CCustomOpenDlg::GetDefaultServer())) << "no marker: the default server";
    EXPECT_FALSE(server.IsEmpty());
    // A marker in the path wins over the server passed in, so "kept" must be gone after the call.
    server = u"kept";
    EXPECT_TRUE(CCustomOpenDlg::ParseStorePath(u"other::/x/y", server, dir, name));
    EXPECT_EQ(U8(server), "other");
    EXPECT_EQ(U8(dir), "/x/");
    EXPECT_EQ(U8(name), "y");
    // a drive-like prefix up to the first ':' is skipped
    EXPECT_TRUE(CCustomOpenDlg::ParseStorePath(u"other::c:/d", server, dir, name));
    // After "other::" the rest is "c:/d"; dropping everything up to the ':' leaves "/d", which
    // splits into the root and "d".
    EXPECT_EQ(U8(dir), "/");
    EXPECT_EQ(U8(name), "d");
    // a rest without '/' answers FALSE and leaves directory and name alone
    dir = u"D";
    name = u"N";
    EXPECT_FALSE(CCustomOpenDlg::ParseStorePath(u"other::relative", server, dir, name));
    EXPECT_EQ(U8(dir), "D");
    EXPECT_EQ(U8(name), "N");
    // the root is a directory without asking anyone
    EXPECT_TRUE(CCustomOpenDlg::ParseStorePath(u"nowhere::/", server, dir, name));
    EXPECT_EQ(U8(dir), "/");
    EXPECT_EQ(U8(name), "");

    struct Norm {
        const char16_t* path;
        const char16_t* normal;
    };
    // "." components vanish and ".." takes away the component before it, while the server prefix
    // stays put. Surplus ".." stops at the root: in "s::/a/b/../../.." the first two remove b and
    // a, and the third finds nothing left to remove.
    const Norm norms[] = {
        {u"s::/a/./b/../c", u"s::/a/c"}, {u"s::/a/..", u"s::/"},   {u"s::/a/b/../../..", u"s::/"},
        {u"s::/a/b", u"s::/a/b"},        {u"s::/./a/.", u"s::/a"}, {u"s::/a/b/c/../../d", u"s::/a/d"},
    };
    for (const Norm& c : norms)
        EXPECT_EQ(U8(CCustomOpenDlg::NormalizeStorePath(c.path)), U8(c.normal)) << U8(c.path);
}

TEST(StorePaths, LocationTextShortensTheMiddleOnly)
{
    // fits: shown whole (35 characters with the server)
    EXPECT_EQ(U8(CCustomOpenDlg::ShortenLocation(u"srv", u"/aaaaaaaaa/bbbbbbbbbb/cccccccccc")),
              "/aaaaaaaaa/bbbbbbbbbb/cccccccccc");
    // Two characters more than the path above, so it no longer fits: the middle component gives
    // way to "..." while the first and last stay whole.
    EXPECT_EQ(U8(CCustomOpenDlg::ShortenLocation(u"srv", u"/aaaaaaaaaa/bbbbbbbbbb/ccccccccccc")),
              "/aaaaaaaaaa/.../ccccccccccc");
    // Two middle components collapse into a single ellipsis, not one for each.
    EXPECT_EQ(U8(CCustomOpenDlg::ShortenLocation(u"srv", u"/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dddddddddd")),
              "/aaaaaaaaaa/.../dddddddddd");
    // as far as it goes: the ellipsis under the root, then the last component
    EXPECT_EQ(U8(CCustomOpenDlg::ShortenLocation(u"server", u"/aaaaaaaaaaaa/bbbbbbbbbbbb/cccccccccccccccccccccccc")),
              "/.../cccccccccccccccccccccccc");
    // A lone component has no middle to leave out, so it is returned whole even though it is over
    // the limit.
    EXPECT_EQ(U8(CCustomOpenDlg::ShortenLocation(u"server", u"/a-single-component-far-longer-than-the-limit")),
              "/a-single-component-far-longer-than-the-limit");
}

// ---- the dialog in its three modes ----------------------------------------------------------

class OpenStoreDlgTest : public StoreDocFixture {
protected:
    // Builds a small tree under a temporary root: "sub" holds the folder "deeper", a real store
    // "tiny.store", and "other.store", which has the extension but not the content. The server "t"
    // is mapped to that root, so "t::/sub/tiny.store" names the copied file on disk.
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("sub/deeper")));
        // The tests open a copy, so nothing they do to the store reaches the fixture that other
        // tests use. copy_file throws if it fails, which ends the test here.
        std::filesystem::copy_file(FixtureStores::Get().Tiny(),
                                   root.filePath(QStringLiteral("sub/tiny.store")).toStdString());
        QFile other(root.filePath(QStringLiteral("sub/other.store")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a store");
        other.close();
        StoreServerTable::Instance().Set("t", m_root.path().toStdString());
    }
    void TearDown() override
    {
        // The server table is a single shared instance that outlives the fixture, so it is loaded
        // afresh instead of being left with the entry made in SetUp.
        StoreServerTable::Instance().Load();
        StoreDocFixture::TearDown();
    }
    CString Root() const { return Cs(m_root.path()); }
    // The directory is deleted when this object is destroyed. As a member it lasts through the
    // test body and TearDown, and gtest builds a new fixture, hence a new root, for each test.
    QTemporaryDir m_root;
};

TEST_F(OpenStoreDlgTest, ServerNamesAreProfileKeysThatNeitherMakeGroupsNorBreakTheFile)
{
    // These names carry characters with a meaning in an INI file or in QSettings keys: '/' and '\'
    // separate groups, '=' ends a key, brackets mark sections and a newline ends the entry.
    // "per%2Fcent" already looks escaped and must not come back as "per/cent", and the empty name
    // needs a key as well.
    const char16_t* servers[] = {u"plain",      u"a/b",    u"a\\b",     u"x=y",   u"[sec]", u"line\nbreak",
                                 u"per%2Fcent", u"sp ace", u"\u00fcml", u"a]b[c", u"",      u"a/b/"};
    int i = 0;
    // All twelve names are saved before any is read, with "/dir0" to "/dir11" as their values. If
    // two names shared a key, the later save would overwrite the earlier one and the read-back
    // would show the wrong number.
    for (const char16_t* s : servers)
        CCustomOpenDlg::SaveLocation(s, CString(u"/dir") + Cs(std::to_string(i++)));
    i = 0;
    for (const char16_t* s : servers) {
        EXPECT_EQ(U8(CCustomOpenDlg::ReadLocation(s)), "/dir" + std::to_string(i)) << U8(s);
        ++i;
    }
    // Saving a location also makes its server the default, so the last entry of the array is
    // expected, trailing '/' included.
    EXPECT_EQ(U8(CCustomOpenDlg::GetDefaultServer()), "a/b/") << "the last server comes back as it was";
    App().WriteProfileString(u"Open", u"Last Server", u"line\nbreak");
    EXPECT_EQ(U8(CCustomOpenDlg::GetDefaultServer()), "line\nbreak");

    // the file: no section made of a server name, every server key in the one section
    QSettings file(App().GetProfileFilePath().ToQString(), QSettings::IniFormat);
    const QStringList groups = file.childGroups();
    // Groups from elsewhere in the program are tolerated as long as their names have no 'a'. Had
    // "a/b" been used as a key unescaped, QSettings would have split it and shown a group
    // containing that letter.
    for (const QString& g : groups)
        EXPECT_TRUE(g == QStringLiteral("Open") || g == QStringLiteral("Server Locations") ||
                    !g.contains(QLatin1Char('a')))
            << g.toStdString();
    file.beginGroup(QStringLiteral("Server Locations"));
    // An unescaped '/' inside this section would show up as a child group. The key count below
    // then proves that no two names were merged and that nothing else is stored here.
    EXPECT_TRUE(file.childGroups().isEmpty()) << file.childGroups().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(file.childKeys().size(), static_cast<qsizetype>(std::size(servers)));
}

TEST_F(OpenStoreDlgTest, FileModeListsFilesAndFoldersAndEndsWithTheFullPath)
{
    App().WriteProfileString(u"Open", u"File Directory", Root());
    App().m_nOpenMode = CCustomOpenDlg::kModeFile;
    // The callback given to OnModal runs while the dialog is up. It has to be registered before
    // DoModal, which does not return until the dialog has ended.
    platform::test::DialogDriver driver;
    std::vector<std::string> files, folders;
    // These start as true so that the EXPECT_FALSE checks after the dialog fail if the callback
    // never ran.
    bool locationsShown = true, drivesShown = true, networkShown = true;
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) {
        EXPECT_EQ(U8(Text(d, IDC_OPEN_DIRECTORY_TEXT)), U8(Root()));
        locationsShown = Shown(d, IDC_OPEN_LOCATIONS);
        drivesShown = Shown(d, IDC_OPEN_DRIVES);
        networkShown = Shown(d, IDC_OPEN_NETWORK);
        EXPECT_TRUE(Shown(d, IDC_OPEN_DIRECTORIES));
        EXPECT_FALSE(Shown(d, IDC_OPEN_NAME_COMBO));
        // into the folder, as a user types it
        d->SetDlgItemText(IDC_OPEN_FILE_NAME, u"sub");
        // OK on a folder name enters the folder instead of closing the dialog, so the lists read
        // next are those of "sub".
        d->SendMessage(WM_COMMAND, IDOK);
        files = Rows(d, IDC_OPEN_FILES);
        folders = Rows(d, IDC_OPEN_DIRECTORIES);
        // a name without extension takes the store's
        d->SetDlgItemText(IDC_OPEN_FILE_NAME, u"tiny");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    CCustomOpenDlg dlg(nullptr, FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(locationsShown);
    EXPECT_FALSE(drivesShown);
    EXPECT_FALSE(networkShown);
    EXPECT_EQ(files, (std::vector<std::string>{"other.store", "tiny.store"}));
    ASSERT_FALSE(folders.empty());
    // The directory list also holds the folders leading to the current one, and its rows may be
    // padded. Only the last row is compared, trimmed.
    EXPECT_EQ(QString::fromStdString(folders.back()).trimmed().toStdString(), "deeper")
        << "the sub-folder under the path";
    EXPECT_EQ(U8(dlg.GetChosenName()), U8(Root()) + "/sub/tiny.store");
    // An accepted dialog stores the folder it ended in, not the one it started from.
    EXPECT_EQ(U8(App().GetProfileString(u"Open", u"File Directory", u"")), U8(Root()) + "/sub");

    // Cancel: nothing chosen, nothing written
    App().WriteProfileString(u"Open", u"File Directory", Root());
    // The start folder was put back just above because the accepted run had moved it to "sub";
    // otherwise the later check could not tell whether Cancel writes anything.
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
    CCustomOpenDlg cancelled(nullptr, FALSE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetChosenName().IsEmpty());
    EXPECT_EQ(U8(App().GetProfileString(u"Open", u"File Directory", u"")), U8(Root()));
    EXPECT_EQ(g_pCustomOpenDlg, nullptr) << "the hook's pointer does not outlive the dialog";
}

TEST_F(OpenStoreDlgTest, StoreNameModeRefusesAnEmptyNameAndKeepsTenRecentNamesInOrder)
{
    App().m_recentNames.RemoveAll();
    // Fills the list to its limit of ten, n0 at the head and n9 at the tail, so the next new name
    // has to push one out.
    for (int i = 0; i < 10; ++i)
        App().m_recentNames.AddTail(Cs("n" + std::to_string(i)));
    App().m_nOpenMode = CCustomOpenDlg::kModeName;
    // The answer is set up in advance for the box whose text contains this phrase.
    m_boxes->Answer(QStringLiteral("Type the name of a store"), IDOK);
    platform::test::DialogDriver driver;
    std::vector<std::string> offered;
    bool stayed = false;
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) {
        EXPECT_TRUE(Shown(d, IDC_OPEN_NAME_COMBO));
        EXPECT_FALSE(Shown(d, IDC_OPEN_FILE_NAME));
        EXPECT_FALSE(Shown(d, IDC_OPEN_FILES));
        auto* pCombo = static_cast<CComboBox*>(d->GetDlgItem(IDC_OPEN_NAME_COMBO));
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString s;
            pCombo->GetLBText(i, s);
            offered.push_back(U8(s));
        }
        // The combo box is still empty here. The message is handled before SendMessage returns, so
        // the next line can already tell whether the dialog survived.
        d->SendMessage(WM_COMMAND, IDOK);
        stayed = ::IsWindow(d->GetSafeHwnd()) != FALSE;
        pCombo->SetWindowText(u"n5");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    // Taken before the dialog runs, so only boxes raised by this run are counted.
    const size_t boxes = m_boxes->Count();
    CCustomOpenDlg dlg(nullptr, FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayed) << "an empty name keeps the dialog open";
    ASSERT_EQ(m_boxes->Count(), boxes + 1);
    EXPECT_EQ(m_boxes->Boxes().back().type & MB_ICONHAND, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(offered.size(), 10u);
    EXPECT_EQ(offered.front(), "n0");
    EXPECT_EQ(U8(dlg.GetChosenName()), "n5");
    EXPECT_EQ(U8(App().m_recentNames.GetHead()), "n0") << "a listed name keeps its place";
    EXPECT_EQ(App().m_recentNames.GetCount(), 10);

    // a new name goes to the front; the eleventh drops off the end
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) {
        d->GetDlgItem(IDC_OPEN_NAME_COMBO)->SetWindowText(u"fresh");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    CCustomOpenDlg again(nullptr, FALSE);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(App().m_recentNames.GetCount(), 10);
    EXPECT_EQ(U8(App().m_recentNames.GetHead()), "fresh");
    // With "fresh" in front of n0 to n9 there are eleven names; n9 is dropped and n8 becomes the
    // tail.
    EXPECT_EQ(U8(App().m_recentNames.GetTail()), "n8");
}

TEST_F(OpenStoreDlgTest, ServerModeBrowsesLocationsAndOpensOnlyAStore)
{
    // Makes "t" the default server and "/sub" its remembered directory, which is where the dialog
    // is expected to start.
    CCustomOpenDlg::SaveLocation(u"t", u"/sub");
    App().m_nOpenMode = CCustomOpenDlg::kModeServer;
    m_boxes->Answer(QStringLiteral("is not a store"), IDOK);
    m_boxes->Answer(QStringLiteral("is not known"), IDOK);
    platform::test::DialogDriver driver;
    std::vector<std::string> locations, files, deeper;
    CString server, place, placeDeeper, serverAfter;
    int levelAtStart = -1;
    size_t boxesAfterBareOk = 0, boxesAfterOther = 0, boxesAfterServer = 0;
    bool openAfterBareOk = false, openAfterOther = false, openAfterServer = false;
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) {
        // The cast holds because the only dialog run in this test under this id is the
        // CCustomOpenDlg below.
        auto* pDlg = static_cast<CCustomOpenDlg*>(d);
        EXPECT_EQ(g_pCustomOpenDlg, pDlg);
        EXPECT_TRUE(Shown(d, IDC_OPEN_LOCATIONS));
        EXPECT_FALSE(Shown(d, IDC_OPEN_DIRECTORIES));
        EXPECT_TRUE(Shown(d, IDC_OPEN_SERVER));
        server = Text(d, IDC_OPEN_SERVER);
        place = Text(d, IDC_OPEN_DIRECTORY_TEXT);
        locations = Rows(d, IDC_OPEN_LOCATIONS);
        files = Rows(d, IDC_OPEN_FILES);
        // Read while the dialog is alive, since the list is reached through it. The level is the
        // row of the current directory: "/" is row 0 and "sub" row 1. The -1 stands for a missing
        // list.
        levelAtStart = pDlg->m_pLocationList ? pDlg->m_pLocationList->m_nLevel : -1;
        // OK without a name: not a store, the dialog stays
        d->SendMessage(WM_COMMAND, IDOK);
        // The count is noted after every refused OK, so each message box can be tied to the step
        // that raised it.
        boxesAfterBareOk = m_boxes->Count();
        openAfterBareOk = ::IsWindow(d->GetSafeHwnd()) != FALSE;
        // a file that is not a store, chosen in the file list
        Select(d, IDC_OPEN_FILES, 0, LBN_SELCHANGE);
        // Row 0 is "other.store", as the files come sorted by name.
        d->SendMessage(WM_COMMAND, IDOK);
        boxesAfterOther = m_boxes->Count();
        openAfterOther = ::IsWindow(d->GetSafeHwnd()) != FALSE;
        // a server edited and a name typed: the server is taken first, and refused
        d->SetDlgItemText(IDC_OPEN_SERVER, u"nosuch");
        Notify(d, IDC_OPEN_SERVER, EN_CHANGE);
        d->SetDlgItemText(IDC_OPEN_FILE_NAME, u"tiny.store");
        Notify(d, IDC_OPEN_FILE_NAME, EN_CHANGE);
        d->SendMessage(WM_COMMAND, IDOK);
        boxesAfterServer = m_boxes->Count();
        openAfterServer = ::IsWindow(d->GetSafeHwnd()) != FALSE;
        serverAfter = Text(d, IDC_OPEN_SERVER);
        // into the sub-folder by a double click, then back up to "sub" the same way
        Select(d, IDC_OPEN_LOCATIONS, 2, LBN_DBLCLK);
        placeDeeper = Text(d, IDC_OPEN_DIRECTORY_TEXT);
        // The rows read the same as at the start but mean something else: "deeper" was a child of
        // the current directory before and is now the directory itself, with its ancestors above
        // it.
        deeper = Rows(d, IDC_OPEN_LOCATIONS);
        Select(d, IDC_OPEN_LOCATIONS, 1, LBN_DBLCLK);
        // the name typed earlier is still pending: the next OK takes it, and it is a store
        d->SetDlgItemText(IDC_OPEN_FILE_NAME, u"tiny.store");
        Notify(d, IDC_OPEN_FILE_NAME, EN_CHANGE);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    const size_t boxes = m_boxes->Count();
    CCustomOpenDlg dlg(nullptr, FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U8(server), "t");
    EXPECT_EQ(U8(place), "t::/sub");
    EXPECT_EQ(locations, (std::vector<std::string>{"/", "sub", "deeper"}));
    EXPECT_EQ(levelAtStart, 1);
    EXPECT_EQ(files, (std::vector<std::string>{"other.store", "tiny.store"}));
    EXPECT_TRUE(openAfterBareOk);
    EXPECT_EQ(boxesAfterBareOk, boxes + 1);
    EXPECT_TRUE(openAfterOther);
    EXPECT_EQ(boxesAfterOther, boxes + 2);
    EXPECT_TRUE(openAfterServer);
    EXPECT_EQ(boxesAfterServer, boxes + 3);
    // Index boxes + 2 is the third box of this run, the one for the refused server, and its text
    // has to name that server.
    EXPECT_NE(m_boxes->Boxes()[boxes + 2].text.ToQString().indexOf(QStringLiteral("nosuch")), -1);
    EXPECT_EQ(U8(serverAfter), "t") << "the refused server is replaced by the current one";
    EXPECT_EQ(U8(placeDeeper), "t::/sub/deeper");
    EXPECT_EQ(deeper, (std::vector<std::string>{"/", "sub", "deeper"}));
    EXPECT_EQ(U8(dlg.GetChosenName()), "t::/sub/tiny.store");
    // The directory was saved as "/sub" and comes back as "/sub/": an accepted dialog stores it
    // with a closing slash, the form in which ParseStorePath gives directories.
    EXPECT_EQ(U8(CCustomOpenDlg::ReadLocation(u"t")), "/sub/");
    EXPECT_EQ(g_pCustomOpenDlg, nullptr);
}

TEST_F(OpenStoreDlgTest, AnAbsolutePathTypedInServerModeOpensTheStoreAtOnce)
{
    App().m_nOpenMode = CCustomOpenDlg::kModeServer;
    // Starts at the root, so "sub" in the result can only come from the typed path.
    CCustomOpenDlg::SaveLocation(u"t", u"/");
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) {
        d->SetDlgItemText(IDC_OPEN_FILE_NAME, u"t::/sub/tiny.store");
        Notify(d, IDC_OPEN_FILE_NAME, EN_CHANGE);
        // No IDOK is sent in this test. Leaving the field with an absolute path to a store in it
        // is enough to end the dialog with IDOK.
        Notify(d, IDC_OPEN_FILE_NAME, EN_KILLFOCUS);
    });
    CCustomOpenDlg dlg(nullptr, FALSE);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U8(dlg.GetChosenName()), "t::/sub/tiny.store");
}

// ---- the command through the main frame ------------------------------------------------------

TEST_F(OpenStoreDlgTest, CtrlOOnTheMainFrameOpensTheStoreChosenInTheDialog)
{
    ASSERT_NE(MainFrame(), nullptr);
    App().m_nOpenMode = CCustomOpenDlg::kModeFile;
    App().WriteProfileString(u"Open", u"File Directory", Root() + u"/sub");
    // Toolbar buttons get their enabled state during idle processing, so one idle pass is run
    // before the style is read.
    App().OnIdle(0);
    CToolBar& bar = MainFrame()->m_wndToolBar120;
    const int nOpen = bar.CommandToIndex(ID_FILE_OPEN);
    // CommandToIndex gives a negative index for a command that has no button, which must not be
    // passed on to GetButtonStyle.
    ASSERT_GE(nOpen, 0);
    EXPECT_EQ(bar.GetButtonStyle(nOpen) & TBBS_DISABLED, 0u) << "the toolbar's Open button is enabled";

    platform::test::DialogDriver driver;
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) {
        d->SetDlgItemText(IDC_OPEN_FILE_NAME, u"tiny.store");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    platform::test::Key(MainFrame()->GetSafeHwnd(), 'O', MK_CONTROL);
    // The queue is emptied before the results are checked, so the command, the dialog and the
    // opening of the store have all finished.
    PumpUntilIdle();
    // Exactly one dialog ran: the key press was not handled twice and no other dialog came up.
    EXPECT_EQ(driver.Runs(), (std::vector<UINT>{IDD_STORE_OPEN}));
    ASSERT_NE(Primary(), nullptr);
    EXPECT_NE(g_session, nullptr);
    EXPECT_EQ(App().m_nOpenOption, 0);
    EXPECT_EQ(App().m_nOpenMode, CCustomOpenDlg::kModeFile);
    // Guards the index 0 access on the next line against an empty recent file list.
    ASSERT_GE(App().GetRecentFileList()->GetSize(), 1);
    EXPECT_NE((*App().GetRecentFileList())[0].Find(u"tiny.store"), -1);

    // cancelled: the store stays as it is
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
    CStoreDoc* pBefore = Primary();
    // This time the command is sent directly instead of through the shortcut. Comparing the
    // document pointers shows that a cancelled dialog neither closed nor replaced the open store.
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    PumpUntilIdle();
    EXPECT_EQ(Primary(), pBefore);
}

} // namespace
