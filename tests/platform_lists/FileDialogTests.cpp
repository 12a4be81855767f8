// The file dialog: what it asks, and how the chosen path reads back.
#include "ListFixture.h"

#include <platform/dlg/FileDialog.h>

namespace {

using FileDialogTest = platform::test::AppFixture;

TEST_F(FileDialogTest, TheChosenPathReadsBackInItsParts)
{
    struct Case
    {
        BOOL open;
        LPCTSTR defExt;
        LPCTSTR answer;
        LPCTSTR path;
        LPCTSTR name;
        LPCTSTR ext;
        LPCTSTR title;
        LPCTSTR folder;
        WORD offset;
        WORD extension;
    };
    const Case cases[] = {
        {TRUE, nullptr, u"/srv/data/report.txt", u"/srv/data/report.txt", u"report.txt", u"txt", u"report", u"/srv/data", 10, 17},
        {FALSE, u"sdk", u"/srv/store", u"/srv/store.sdk", u"store.sdk", u"sdk", u"store", u"/srv", 5, 11},
        {FALSE, u"sdk", u"/srv/store.old", u"/srv/store.old", u"store.old", u"old", u"store", u"/srv", 5, 11},
        {TRUE, nullptr, u"/srv/a.b.c", u"/srv/a.b.c", u"a.b.c", u"c", u"a.b", u"/srv", 5, 9},
        {TRUE, nullptr, u"/srv/noext", u"/srv/noext", u"noext", u"", u"noext", u"/srv", 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CString(c.answer).ToQString().toStdString());
        platform::test::FileDialogScript script;
        script.Answer(c.answer);
        CFileDialog dlg(c.open, c.defExt, u"start.txt", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, u"Stores|*.sdk;*.sdx|All|*.*||");
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), CString(c.path));
        EXPECT_EQ(dlg.GetFileName(), CString(c.name));
        EXPECT_EQ(dlg.GetFileExt(), CString(c.ext));
        EXPECT_EQ(dlg.GetFileTitle(), CString(c.title));
        EXPECT_EQ(dlg.GetFolderPath(), CString(c.folder));
        EXPECT_EQ(dlg.m_ofn.nFileOffset, c.offset);
        EXPECT_EQ(dlg.m_ofn.nFileExtension, c.extension);
        EXPECT_EQ(CString(dlg.m_ofn.lpstrFileTitle), CString(c.name));

        ASSERT_EQ(script.requests.size(), 1u);
        const platform::FileDialogRequest& r = script.requests[0];
        EXPECT_EQ(r.open, c.open);
        EXPECT_EQ(r.fileName, CString(u"start.txt"));
        EXPECT_EQ(r.filter, CString(u"Stores|*.sdk;*.sdx|All|*.*|"));
        EXPECT_TRUE(r.flags & OFN_FILEMUSTEXIST);
    }
}

TEST_F(FileDialogTest, CancelLeavesTheInitialNameAndAnUnscriptedDialogCancels)
{
    platform::test::FileDialogScript script;
    script.Cancel();
    CFileDialog dlg(TRUE, nullptr, u"start.txt");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetPathName(), CString(u"start.txt"));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(script.unscripted, 1);
    EXPECT_EQ(script.requests.size(), 2u);
}

} // namespace
