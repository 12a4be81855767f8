// A form of a few panels in its frame as it appears; written to STOREDESK_RENDER_DIR when
// that is set, for looking at it.
#include "FormsBaseFixture.h"

#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <QDir>
#include <QImage>

#include <cstdlib>

TEST_F(FormsBaseTest, FormRendersCaptionsValuesButtonsAndArrows)
{
    std::vector<PanelShape> panels = {
        {30, 220, FALSE, u"first", u"First name", u"Ada", u"Person"},
        {30, 220, FALSE, u"last", u"Last name", u"Lovelace", u"Person"},
        {30, 220, FALSE, u"born", u"Date of birth", u"1815-12-10", u"Person"},
        {30, 220, FALSE, u"staffNo", u"Staff number", u"1042", u"Employee"},
        {30, 220, FALSE, u"secret", u"Secret", u"(not shown)", u"Person"},
        {30, 220, TRUE, u"height", u"Height", u"1.65", u"Person"},
        {30, 220, FALSE, u"salary", u"Salary", u"5200.00", u"Employee"},
    };
    CFakeFormFrame* pFrame = OpenForm(panels, TRUE, 170, u"Employee: ada");
    ASSERT_NE(pFrame, nullptr);
    // Without the variable, or with an empty one, the pictures are still grabbed and checked for
    // being non-null; they are just not saved.
    const char* dir = std::getenv("STOREDESK_RENDER_DIR");
    // Pumps first so that pending layout and painting are in the picture. A failed ASSERT in here
    // leaves only the lambda, and the test goes on.
    auto keep = [&](const char* name) {
        platform::test::PumpUntilIdle();
        const QImage image = platform::test::Grab(m_pMain);
        ASSERT_FALSE(image.isNull());
        if (dir && *dir)
            image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
    };
    keep("object_form_page1.png");
    ClickArrow(Form(pFrame), true);
    keep("object_form_page2.png");
    Form(pFrame)->SendMessage(WM_COMMAND, CObjectFormDlg::IDC_SHOW_ALL);
    // The new height is set before ResetPaging and Refresh, so that both work with it.
    Form(pFrame)->m_nPageHeight = 600;
    Form(pFrame)->ResetPaging();
    Form(pFrame)->Refresh(0);
    keep("object_form_all.png");
    Form(pFrame)->SendMessage(WM_COMMAND, CObjectFormDlg::IDC_SHOW_ALL);

    // The caption column is painted: dark pixels left of the first value control.
    CObjectFormDlg* pForm = Form(pFrame);
    // Grabbed from the form itself and not the main window, so pixel coordinates count from the
    // form's own corner.
    const QImage form = platform::test::Grab(pForm);
    int dark = 0;
    // Scans 25 rows by 58 columns, 1450 pixels. More than 20 dark ones are enough: a blank light
    // column gives 0, while the low bar leaves room for differences between fonts.
    for (int y = 5; y < 30; ++y)
        for (int x = 2; x < 60; ++x)
            dark += qGray(form.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, FormOfAStoredPersonShowsItsEntries)
{
    CString root;
    StoreKey key = 0;
    ASSERT_TRUE(g_session->FindRoot(u"alice", root));
    ASSERT_TRUE(engine::ParseAddress(engine::ToUtf8(root), key));
    // The panels are handed this object's address, so it stays in scope until the frame is
    // destroyed at the end.
    StoreValueRef object(key);
    CStringList names, paths, types;
    StoreObjectAccess::ListEntries(u"alice", u"Person", names, paths, types);
    ASSERT_GE(names.GetCount(), 6);

    auto* pFrame = new CFakeFormFrame(u"alice");
    CObjectFormDlg* pForm = pFrame->m_pForm;
    // Three parallel lists walked in step: GetNext returns an element and moves its position on.
    // The loop ends after nine entries or as soon as one list runs out.
    POSITION n = names.GetHeadPosition(), p = paths.GetHeadPosition(), t = types.GetHeadPosition();
    for (int i = 0; i < 9 && n && p && t; ++i) {
        const CString name = names.GetNext(n), path = paths.GetNext(p), type = types.GetNext(t);
        pForm->AddPanel(new CFakePanel(pForm, u"alice", u"Person", name, type, path, &object, 30, 240));
    }
    ASSERT_TRUE(pFrame->CreateFrame(u"Person: alice", CRect(20, 20, 300, 200), m_pMain, nullptr));
    // The panels were added before the frame had a window, so the layout is redone now that it
    // exists.
    pForm->Relayout(TRUE);
    platform::test::PumpUntilIdle();
    const QImage image = platform::test::Grab(m_pMain);
    if (const char* dir = std::getenv("STOREDESK_RENDER_DIR"); dir && *dir)
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"object_form_alice.png"_qs));

    // The first entry is the first name, read from the store.
    CFakePanel* pFirst = static_cast<CFakePanel*>(pForm->m_panels.GetHead());
    EXPECT_EQ(pFirst->m_strEntryName, CString(u"first"));
    // Position 0 means the value begins with the name; text after it is allowed.
    EXPECT_EQ(pFirst->m_strValue.Find(u"Alice"), 0) << pFirst->m_strValue.ToQString().toStdString();
    EXPECT_TRUE(pFirst->m_bValueMarker);
    pFrame->DestroyWindow();
}
