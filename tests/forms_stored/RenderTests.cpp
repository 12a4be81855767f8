// Object forms of the demo store rendered to images, for a look at them.
#include "StoredFormFixture.h"

#include <QDir>
#include <QImage>

using platform::test::PumpUntilIdle;

// Walks the table one form at a time: open by class and index, optionally show all entries,
// activate, let the messages settle, then grab the frame. The checks on the image run with or
// without an output folder.
TEST_F(StoredFormTest, RenderDemoForms)
{
    // When the variable is unset this is null, and the images are checked but not saved.
    const char* out = std::getenv("STOREDFORM_RENDER_DIR");
    struct Case {
        const char16_t* cls;
        unsigned n;
        const char* file;
        bool showAll;
    };
    const Case cases[] = {
        {u"Person", 0, "form-person.png", false},        {u"Person", 1, "form-person-all.png", true},
        {u"Employee", 1, "form-employee-all.png", true}, {u"Company", 0, "form-company-all.png", true},
        {u"Sensor", 0, "form-sensor.png", false},        {u"Recording", 0, "form-recording.png", false},
        {u"Photo", 0, "form-photo.png", false},          {u"Logo", 0, "form-logo.png", false},
    };
    for (const Case& c : cases) {
        CStoredFormFrame* pFrame = Open(ObjectKey(c.cls, c.n), c.cls);
        ASSERT_NE(pFrame, nullptr);
        // Sent as the button's own click, before the grab, so the picture has the form's expanded
        // state.
        if (c.showAll)
            Form(pFrame)->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectFormDlg::IDC_SHOW_ALL, BN_CLICKED), 0);
        pFrame->MDIActivate();
        PumpUntilIdle();
        const QImage image = platform::test::Grab(pFrame);
        EXPECT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 200);
        if (out != nullptr)
            image.save(QDir(QString::fromUtf8(out)).filePath(QString::fromUtf8(c.file)));
        pFrame->DestroyWindow();
        PumpUntilIdle();
    }
}
