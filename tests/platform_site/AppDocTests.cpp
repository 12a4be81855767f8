// The application object's document calls reach the document manager, including a recent-file
// list asked for before any document class was in use.

#include <platform/docview/DocView.h>
#include <platform/frame/Frame.h>
#include <platform/testkit.h>

namespace {

using AppDocumentsTest = platform::test::AppFixture;

TEST_F(AppDocumentsTest, TemplatesAndRecentFilesGoToTheDocumentManager)
{
    CWinApp app(u"SiteTest");
    app.LoadStdProfileSettings(2); // may come before the document classes are in use
    auto* first =
        new CMultiDocTemplate(3301, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
    auto* second =
        new CSingleDocTemplate(3302, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CView));
    app.AddDocTemplate(first);
    app.AddDocTemplate(second);

    std::vector<CDocTemplate*> seen;
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;)
        seen.push_back(app.GetNextDocTemplate(pos));
    EXPECT_EQ(seen, (std::vector<CDocTemplate*>{first, second}));

    app.AddToRecentFileList(u"/data/a.sht");
    app.AddToRecentFileList(u"/data/b.sht");
    app.AddToRecentFileList(u"/data/c.sht");
    CRecentFileList* recent = platform::DocManager::Get().GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->GetSize(), 2);
    EXPECT_EQ((*recent)[0], CString(u"/data/c.sht"));
    EXPECT_EQ((*recent)[1], CString(u"/data/b.sht"));

    POSITION none = nullptr;
    EXPECT_EQ(app.GetNextDocTemplate(none), nullptr);
    platform::DocManager::Get().Reset();
}

} // namespace
