// Stored-object forms opened by the application itself, over the demo store as the primary
// store document: the real open operations, titles, pictures and the forms a label opens.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <forms/StoredObjectForm.h>
#include <forms/TextPanels.h>
#include <res/IdsStoredForm.h>
#include <store/StoreConnection.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/values/StoreValueRef.h>

#include <QDir>
#include <QImage>

#include <cstdlib>

using platform::test::PumpUntilIdle;

namespace {

class AppFormTest : public StoreDocFixture {
protected:
    std::vector<CStoredFormFrame*> Forms()
    {
        std::vector<CStoredFormFrame*> out;
        App().m_objectForms.Walk([&](CFormChildFrame* pFrame) {
            if (auto* p = dynamic_cast<CStoredFormFrame*>(pFrame))
                out.push_back(p);
        });
        return out;
    }
    static CEntryPanel* PanelOf(CObjectFormDlg* pForm, const char16_t* entry)
    {
        for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
            auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
            if (p->m_strEntryName == CString(entry) && p->m_strValuePath.IsEmpty())
                return p;
        }
        return nullptr;
    }
    void Save(CWnd* pWnd, const char* file)
    {
        const QImage image = platform::test::Grab(pWnd);
        EXPECT_FALSE(image.isNull());
        if (const char* out = std::getenv("STOREDFORM_RENDER_DIR"))
            image.save(QDir(QString::fromUtf8(out)).filePath(QString::fromUtf8(file)));
    }
};

} // namespace

TEST_F(AppFormTest, ALabelOpensItsObjectInAFurtherForm)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pAlice = g_session->LookupObject(u"alice");
    ASSERT_NE(pAlice, nullptr);
    CString strClass = u"Person";
    App().OpenObject(CStoreDoc::DefaultItemName(), pAlice, strClass, nullptr, nullptr, CString());
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 1u);
    CStoredFormFrame* pFrame = Forms()[0];
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_EQ(title.Left(8), CString(u"Person: "));
    EXPECT_NE(pFrame->m_hIcon, nullptr);

    CObjectFormDlg* pForm = pFrame->m_pForm;
    pForm->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectFormDlg::IDC_SHOW_ALL, BN_CLICKED), 0);
    PumpUntilIdle();
    auto* pEmployer = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"employer"));
    ASSERT_NE(pEmployer, nullptr);
    ASSERT_TRUE(pEmployer->m_wndLabel.NamesObject());
    pEmployer->m_wndLabel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 2u);
    CStoredFormFrame* pCompany = Forms()[1];
    EXPECT_EQ(pCompany->m_strShownClass, CString(u"Company"));
    EXPECT_EQ(pCompany->m_pObjectRef->GetKey(), pEmployer->m_wndLabel.GetReference()->GetKey());
    // Opening it again activates the form that shows it.
    pEmployer->m_wndLabel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    PumpUntilIdle();
    EXPECT_EQ(Forms().size(), 2u);
    EXPECT_EQ(m_boxes->Count(), 0u);
    Save(MainFrame(), "app-forms.png");
}

TEST_F(AppFormTest, AFormThatShowsNothingEndsInItsMessageAndNoFrame)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pBob = g_session->LookupObject(u"bob");
    ASSERT_NE(pBob, nullptr);
    // Read as a whole value, a person needs an object panel, which the program has not yet.
    CString fragment = platform::res::LoadText(IDS_SFORM_NO_VALUE_PANEL);
    fragment = fragment.Left(fragment.Find(u"%"));
    m_boxes->Answer(fragment.ToQString(), IDOK);
    EXPECT_EQ(App().OpenObjectForm(CStoreDoc::DefaultItemName(), CString(), CString(), pBob, nullptr, nullptr,
                                   CString()),
              nullptr);
    PumpUntilIdle();
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_TRUE(Forms().empty());
}
