// Renders each dialog of the shell the way it appears, checks what must be visible, and
// writes the pictures to STOREDESK_RENDER_DIR when it is set (for looking at them).
#include "DialogsFixture.h"

#include <app/About.h>
#include <app/DiagramSettings.h>
#include <app/Progress.h>
#include <app/Splash.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <cstdlib>

namespace {

void Keep(const QImage& image, const char* name)
{
    const char* dir = std::getenv("STOREDESK_RENDER_DIR");
    if (dir && *dir)
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// Pixels of the image that are neither the dialog face nor white: what was drawn on it.
int DrawnPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRgb face = image.pixel(1, image.height() - 2);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != face && qGray(p) < 230)
                ++n;
        }
    return n;
}

} // namespace

TEST_F(ShellDialogsTest, SplashShowsItsPicture)
{
    auto* pSplash = new CSplashDlg;
    ASSERT_TRUE(pSplash->Create());
    platform::test::PumpUntilIdle();
    const QImage image = platform::test::Grab(pSplash);
    Keep(image, "splash.png");
    // The dark band at the top of the picture.
    EXPECT_LT(qGray(image.pixel(470, 30)), 100);
    pSplash->DestroyWindow();
}

TEST_F(ShellDialogsTest, AboutBoxDrawsBothPictures)
{
    platform::test::DialogDriver driver;
    QImage image;
    driver.OnModal(CAboutDlg::IDD, [&](CWnd* pDlg) {
        platform::test::PumpUntilIdle();
        image = platform::test::Grab(pDlg);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    CAboutDlg::Show(TRUE, FALSE);
    ASSERT_FALSE(image.isNull());
    Keep(image, "about.png");
    EXPECT_GT(DrawnPixels(image, QRect(5, 5, 64, 64)), 400);
    EXPECT_GT(DrawnPixels(image, QRect(image.width() - 69, 5, 64, 64)), 200);
}

TEST_F(ShellDialogsTest, LayoutSettingsDrawTheExplanationInsideTheFrame)
{
    platform::test::DialogDriver driver;
    QImage image;
    CRect rcPicture;
    driver.OnModal(CDiagramSettingsDlg::IDD, [&](CWnd* pDlg) {
        platform::test::PumpUntilIdle();
        image = platform::test::Grab(pDlg);
        CRect rcFrame;
        pDlg->GetDlgItem(1082)->GetWindowRect(&rcFrame);
        pDlg->ScreenToClient(&rcFrame);
        rcPicture = CDiagramSettingsDlg::PictureRect(rcFrame);
        pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    });
    CDiagramSettingsDlg dlg;
    dlg.m_nGap = 100;
    dlg.m_nSpacing = 30;
    dlg.DoModal();
    ASSERT_FALSE(image.isNull());
    Keep(image, "layout_settings.png");
    ASSERT_FALSE(rcPicture.IsRectEmpty());
    // The picture's white ground fills the picture rectangle.
    const QRgb centre = image.pixel(rcPicture.left + 3, rcPicture.top + 3);
    EXPECT_GT(qGray(centre), 240);
    EXPECT_GT(DrawnPixels(image, QRect(rcPicture.left, rcPicture.top, rcPicture.Width(), rcPicture.Height())), 500);
}

TEST_F(ShellDialogsTest, ProgressDialogRenders)
{
    CProgressThread* pProgress = CProgressThread::StartProgress(u"Loading the entries of", u"the object list");
    ASSERT_NE(pProgress, nullptr);
    pProgress->SetProgress(40);
    pProgress->SetCountText(1, 1234);
    pProgress->SetCountText(2, 5000);
    platform::test::PumpUntilIdle();
    const QImage image = platform::test::Grab(pProgress->m_pDlg);
    Keep(image, "progress.png");
    EXPECT_FALSE(image.isNull());
    pProgress->Stop();
}
