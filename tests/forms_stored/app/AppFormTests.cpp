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
#include <store/SessionConnection.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/conn/StoreConnection.h>
#include <engine/db/Db.h>
#include <engine/values/StoreValueModel.h>
#include <engine/values/StoreValueRef.h>
#include <entrylists/StoreListBox.h>
#include <documents/StoreListView.h>
#include <platform/wnd/Bridge.h>
#include <tests/fixtures/FixtureStores.h>

#include <QDir>
#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <res/Text.h>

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
    CTextPanelBase* OpenAliceNamed(const char* file, const std::string& first);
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
    StoreValueRef* pAlice = Kept(g_session->LookupObject(u"alice"));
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
    StoreValueRef* pBob = Kept(g_session->LookupObject(u"bob"));
    ASSERT_NE(pBob, nullptr);
    // Read as a class the dictionary does not know, a person fits no panel.
    CString fragment = CatalogueText(IDS_SFORM_NO_CLASS_PANEL);
    fragment = fragment.Left(fragment.Find(u"%"));
    m_boxes->Answer(fragment.ToQString(), IDOK);
    EXPECT_EQ(App().OpenObjectForm(CStoreDoc::DefaultItemName(), u"no-such-class", CString(), pBob, nullptr, nullptr,
                                   CString()),
              nullptr);
    PumpUntilIdle();
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_TRUE(Forms().empty());
}

namespace {

// The glyphs a font (with the system's fallback) draws the text with; 0 for a character no
// font of the system has.
std::vector<quint32> GlyphsOf(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 g : run.glyphIndexes())
            glyphs.push_back(g);
    return glyphs;
}

} // namespace

// In a copy of the demo store alice's first name is the text; her form is opened the way the
// application opens it. The panel of her first name, or null.
CTextPanelBase* AppFormTest::OpenAliceNamed(const char* file, const std::string& first)
{
    const std::string copy = FixtureStores::Get().Dir() + "/" + file;
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy, std::filesystem::copy_options::overwrite_existing);
    {
        StoreConnection c(CString::FromUtf8(copy.c_str()), 3, nullptr);
        CString root;
        StoreKey alice = 0;
        if (!c.FindRoot(u"alice", root) || !engine::ParseAddress(root.ToUtf8(), alice))
            return nullptr;
        engine::ValueWriter::SetText(c.GetDb(), alice, "first", first);
    }
    if (OpenPrimary(copy) == nullptr)
        return nullptr;
    StoreValueRef* pAlice = Kept(g_session->LookupObject(u"alice"));
    if (pAlice == nullptr)
        return nullptr;
    CString strClass = u"Person";
    App().OpenObject(CStoreDoc::DefaultItemName(), pAlice, strClass, nullptr, nullptr, CString());
    PumpUntilIdle();
    if (Forms().size() != 1u)
        return nullptr;
    return dynamic_cast<CTextPanelBase*>(PanelOf(Forms()[0]->m_pForm, u"first"));
}

TEST_F(AppFormTest, ALongTextIsCutOnACharacterWithTheEllipsis)
{
    std::string first;
    for (int i = 0; i < 500; ++i)
        first += "\xE2\x82\xAC"; // 1500 bytes of three-byte characters
    CTextPanelBase* pFirst = OpenAliceNamed("demo-long.store", first);
    ASSERT_NE(pFirst, nullptr);
    // The panel shows the text as a label (60 characters), the title the object's label (its
    // marked members, each at most the 768 bytes of a one-line rendering): both cut on a
    // character boundary, with the ellipsis.
    CString title;
    Forms()[0]->GetWindowText(title);
    struct Shown {
        CString text;
        std::size_t limit;
    };
    for (const Shown& shown : {Shown{pFirst->m_strShownText, 180}, Shown{title, 768}}) {
        SCOPED_TRACE(shown.limit);
        const std::string text = shown.text.ToUtf8();
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "no broken character";
        const std::size_t cut = text.find("\xE2\x80\xA6");
        ASSERT_NE(cut, std::string::npos) << "the ellipsis";
        const std::size_t start = text.find("\xE2\x82\xAC");
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ((cut - start) % 3, 0u) << "whole characters before the ellipsis";
        EXPECT_GT(cut - start + 3, shown.limit) << "as many as the limit holds";
        EXPECT_LE(cut - start, shown.limit);
    }
}

TEST_F(AppFormTest, TextInOtherScriptsIsReadableInTheFormAsInTheList)
{
    // alice's first name in Hebrew, Arabic and Greek, in a copy of the demo store
    const CString strName =
        CString::FromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
                          "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1");
    CTextPanelBase* pFirst = OpenAliceNamed("demo-scripts.store", strName.ToUtf8());
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->m_strShownText, strName);

    // The label draws every character with a real glyph, as the store list does.
    QWidget* pLabel = platform::detail::WidgetOf(pFirst->m_wndLabel.GetSafeHwnd());
    ASSERT_NE(pLabel, nullptr);
    CStoreListBox* pList = &Primary()->GetStoreListView()->m_wndNames;
    QWidget* pListWidget = platform::detail::WidgetOf(pList->GetSafeHwnd());
    ASSERT_NE(pListWidget, nullptr);
    for (QWidget* pWidget : {pLabel, pListWidget}) {
        const auto glyphs = GlyphsOf(pWidget->font(), strName.ToQString());
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0u), 0) << pWidget->metaObject()->className();
    }
    Forms()[0]->MoveWindow(0, 0, 520, 360);
    PumpUntilIdle();
    platform::test::Grab(Forms()[0]).save(QDir::temp().filePath("form_scripts.png"));
}
