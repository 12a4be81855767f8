// The definition properties of a stored name, chosen from the object menu on the program's real
// main frame: the sheet shows the definition and icon pages under the name's caption; OK gives
// both pages their OK, marks the store changed and takes the icon page's show-pictures choice;
// Cancel changes nothing. The two pages belong to the definition
// editors: here they are two small pages on the catalogue's templates that report what the test
// tells them to.
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/PropertiesSheet.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>

#include <platform/test/DialogDriver.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

struct PageLog {
    std::vector<std::string> calls;
};

// A page that records its OK and Cancel.
class RecordingPage : public CPropertyPage {
public:
    RecordingPage(UINT nTemplate, const char* name, PageLog& log) : CPropertyPage(nTemplate), m_name(name), m_log(log)
    {}
    void OnOK() override
    {
        m_log.calls.push_back(m_name + " OK");
        CPropertyPage::OnOK();
    }
    void OnCancel() override
    {
        m_log.calls.push_back(m_name + " Cancel");
        CPropertyPage::OnCancel();
    }

private:
    std::string m_name;
    PageLog& m_log;
};

struct TestPages : CDefinitionPropertyPages {
    TestPages(PageLog& log, BOOL bShow)
        : definition(IDD_OPTIONS_SHEET, "definition", log), icon(IDD_OPTIONS_GENERAL, "icon", log), show(bShow)
    {}
    CPropertyPage* GetDefinitionPage() override { return &definition; }
    CPropertyPage* GetIconPage() override { return &icon; }
    BOOL DefinitionChanged() override { return changed; }
    BOOL IconChanged() override { return FALSE; }
    BOOL GetShowPictures() override { return show; }
    RecordingPage definition;
    RecordingPage icon;
    BOOL changed = FALSE;
    BOOL show;
};

class DefinitionPropertiesTest : public StoreDocFixture {
protected:
    // The object menu of the name, its properties item chosen by a click; the sheet is run by
    // the script (the first page's template answers for the sheet).
    void ChooseProperties(const char* name, const std::function<void(CPropertySheet*)>& script)
    {
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_OPTIONS_SHEET, [&](CWnd* d) { script(static_cast<CPropertySheet*>(d)); });
        const CPoint at = platform::test::ScreenCentre(MainFrame()->GetSafeHwnd());
        m_menus->Choose(ID_OBJECT_DEFINITION_PROPERTIES);
        App().TrackObjectMenu(CString::FromUtf8(name), FALSE, FALSE, nullptr, &at);
        PumpUntilIdle();
        m_runs = driver.Runs().size();
    }
    size_t m_runs = 0;
};

TEST_F(DefinitionPropertiesTest, WithoutTheDefinitionEditorsTheItemIsDisabled)
{
    ASSERT_NE(OpenDemo(), nullptr);
    App().m_makeDefinitionPages = nullptr;
    const CPoint at = platform::test::ScreenCentre(MainFrame()->GetSafeHwnd());
    m_menus->Escape();
    App().TrackObjectMenu(u"Person", FALSE, FALSE, nullptr, &at);
    PumpUntilIdle();
    const auto* item = m_menus->LastItem(ID_OBJECT_DEFINITION_PROPERTIES);
    ASSERT_NE(item, nullptr) << "a defined name offers its properties";
    EXPECT_FALSE(item->enabled);
}

TEST_F(DefinitionPropertiesTest, OkGivesThePagesTheirOkAndBroadcastsWhatChanged)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    struct Case {
        const char* what;
        int button;
        BOOL definitionChanged;
        BOOL togglePictures;
        bool modified;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Cancel", IDCANCEL, TRUE, TRUE, false, {"definition Cancel", "icon Cancel"}},
        {"OK, the definition changed", IDOK, TRUE, FALSE, true, {"definition OK", "icon OK"}},
        {"OK, the pictures switched", IDOK, FALSE, TRUE, true, {"definition OK", "icon OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Primary()->SetModifiedFlag(FALSE);
        const BOOL bPicturesBefore = App().m_bShowPictures;
        PageLog log;
        CString name, second;
        App().m_makeDefinitionPages = [&](const CString& strName, const CString* pSecond, BOOL bShow) {
            name = strName;
            second = pSecond ? *pSecond : CString(u"(none)");
            auto pages = std::make_unique<TestPages>(log, c.togglePictures ? !bShow : bShow);
            pages->changed = c.definitionChanged;
            return std::unique_ptr<CDefinitionPropertyPages>(std::move(pages));
        };
        CString caption;
        ChooseProperties("Person", [&](CPropertySheet* s) {
            s->SetActivePage(1); // both pages are shown
            s->GetWindowText(caption);
            s->SendMessage(WM_COMMAND, c.button);
        });
        PumpUntilIdle();
        EXPECT_EQ(m_runs, 1u);
        EXPECT_EQ(name.ToUtf8(), "Person");
        EXPECT_EQ(second.ToUtf8(), "(none)");
        EXPECT_NE(caption.Find(u"Person"), -1) << caption.ToUtf8();
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(Primary()->IsModified() != FALSE, c.modified);
        const bool toggled = c.button == IDOK && c.togglePictures;
        EXPECT_EQ(App().m_bShowPictures != bPicturesBefore, toggled);
    }
    App().m_makeDefinitionPages = nullptr;
}

} // namespace
