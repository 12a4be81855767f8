// Data exchange: values to and from controls, parse failures and range checks (message, focus
// on the control, nothing stored).
#include "DialogFixture.h"

#include <platform/wnd/Bridge.h>

#include <QAbstractButton>

namespace {

class FormDialog : public CDialog {
public:
    FormDialog() : CDialog(IDD_FORM) {}
    CString m_name = CString(u"first");
    int m_count = 5;
    double m_ratio = 0.5;
    int m_keep = 1;
    int m_min = 1, m_max = 10;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, m_min, m_max);
        DDX_Text(pDX, IDC_RATIO, m_ratio);
        DDX_Check(pDX, IDC_CHECK, m_keep);
    }
};

class DataExchange : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(dlg.Create(IDD_FORM)); // OnInitDialog: UpdateData(FALSE)
        dlg.ShowWindow(SW_SHOW);           // focus needs a shown, active window
        platform::ActivateDialog(&dlg);
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        DialogTest::TearDown();
    }
    CString Text(int id)
    {
        CString s;
        dlg.GetDlgItemText(id, s);
        return s;
    }
    FormDialog dlg;
};

TEST_F(DataExchange, LoadingShowsTheMembers)
{
    EXPECT_EQ(Text(IDC_NAME), CString(u"first"));
    EXPECT_EQ(Text(IDC_COUNT), CString(u"5"));
    EXPECT_EQ(Text(IDC_RATIO), CString(u"0.5"));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
}

TEST_F(DataExchange, SavingParsesOrFailsOnTheControlThatIsWrong)
{
    struct Case {
        const char16_t* count;
        const char16_t* ratio;
        bool ok;
        int failingControl;  // gets the focus and a full selection
        const char* message; // a fragment of the box, empty when none
    };
    const Case cases[] = {
        {u"7", u"1.25", true, 0, ""},
        {u" 8 ", u"-2", true, 0, ""}, // blanks around a number are fine
        {u"abc", u"1", false, IDC_COUNT, "whole number"},
        {u"99999999999", u"1", false, IDC_COUNT, "whole number"}, // does not fit an int
        {u"", u"1", false, IDC_COUNT, "whole number"},
        {u"3", u"1,5", false, IDC_RATIO, "number"},
        {u"11", u"1", false, IDC_COUNT, "from 1 to 10"}, // DDV range with its bounds
        {u"0", u"1", false, IDC_COUNT, "from 1 to 10"},
    };
    m_boxes->Answer(QStringLiteral("number"), IDOK);
    for (const Case& c : cases) {
        dlg.m_count = 5;
        dlg.m_ratio = 0.5;
        dlg.SetDlgItemText(IDC_COUNT, c.count);
        dlg.SetDlgItemText(IDC_RATIO, c.ratio);
        const size_t boxes = m_boxes->Count();
        EXPECT_EQ(dlg.UpdateData(TRUE), c.ok ? TRUE : FALSE) << CString(c.count).ToQString().toStdString();
        if (c.ok) {
            EXPECT_EQ(m_boxes->Count(), boxes);
            continue;
        }
        ASSERT_EQ(m_boxes->Count(), boxes + 1);
        EXPECT_TRUE(m_boxes->Boxes().back().text.ToQString().contains(QString::fromUtf8(c.message)))
            << m_boxes->Boxes().back().text.ToQString().toStdString();
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->GetSafeHwnd(), dlg.GetDlgItem(c.failingControl)->GetSafeHwnd());
        int start = -1, end = -1;
        static_cast<CEdit*>(focus)->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, focus->GetWindowTextLength());
    }
    // the valid cases stored their values; a failed parse changed nothing
    dlg.SetDlgItemText(IDC_COUNT, u"9");
    dlg.SetDlgItemText(IDC_RATIO, u"x");
    dlg.m_count = 5;
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_count, 9); // exchanged before the failing control
    EXPECT_DOUBLE_EQ(dlg.m_ratio, 0.5);
}

TEST_F(DataExchange, MaxCharsLimitsTheEditAndRefusesLongerText)
{
    m_boxes->Answer(QStringLiteral("at most 8"), IDOK);
    dlg.SetDlgItemText(IDC_NAME, u"far too long");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(dlg.m_name, CString(u"far too long")); // exchanged, then refused
    EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(IDC_NAME))->GetLimitText(), 8u);
}

TEST_F(DataExchange, ModalDialogDrivenThroughItsScript)
{
    dlg.DestroyWindow();
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_FORM, [](CWnd* d) {
        d->SetDlgItemText(IDC_COUNT, u"4");
        d->CheckDlgButton(IDC_CHECK, 0);
        d->PostMessage(WM_COMMAND, IDOK);
    });
    FormDialog modal;
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(modal.m_count, 4);
    EXPECT_EQ(modal.m_keep, 0);
    EXPECT_EQ(modal.GetSafeHwnd(), nullptr); // destroyed before DoModal returned
    EXPECT_TRUE(driver.Unscripted().empty());

    // OK with a bad value keeps the dialog open; Cancel then ends it without storing
    driver.OnModal(IDD_FORM, [](CWnd* d) {
        d->SetDlgItemText(IDC_COUNT, u"40");
        d->SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(d->IsWindowVisible());
        d->PostMessage(WM_COMMAND, IDCANCEL);
    });
    m_boxes->Answer(QStringLiteral("from 1 to 10"), IDOK);
    FormDialog second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    // the exchange stored the number before its range check refused it; Cancel stores nothing
    EXPECT_EQ(second.m_count, 40);
    EXPECT_EQ(m_boxes->Count(), 1u);
}

} // namespace

namespace {

TEST_F(DialogTest, ComboStringsExchangeByPrefixOrExactly)
{
    RecordingDialog dlg(IDD_GALLERY);
    ASSERT_TRUE(dlg.Create(IDD_GALLERY));
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_CHOICE));
    for (const char16_t* s : {u"Documents", u"Pictures", u"Archives"})
        combo->AddString(s);
    struct {
        const char16_t* value;
        bool exact;
        int selected;
    } cases[] = {
        {u"pic", false, 2},      // prefix, any case: "Pictures"
        {u"documents", true, 1}, // exact, any case
        {u"doc", true, 1},       // no exact match: the selection stays
        {u"zzz", false, 1},
    };
    for (auto c : cases) {
        CDataExchange load(&dlg, FALSE);
        CString v(c.value);
        if (c.exact)
            DDX_CBStringExact(&load, IDC_CHOICE, v);
        else
            DDX_CBString(&load, IDC_CHOICE, v);
        EXPECT_EQ(combo->GetCurSel(), c.selected) << CString(c.value).ToQString().toStdString();
    }
    CDataExchange save(&dlg, TRUE);
    CString out;
    DDX_CBString(&save, IDC_CHOICE, out);
    EXPECT_EQ(out, CString(u"Documents"));
    int index = -1;
    DDX_CBIndex(&save, IDC_CHOICE, index);
    EXPECT_EQ(index, 1);
    dlg.DestroyWindow();
}

// A handler that throws inside a control's Qt signal: the exception is caught at the boundary
// and the program goes on; nothing crosses Qt's event dispatch.
class ThrowingDialog : public RecordingDialog {
public:
    ThrowingDialog() : RecordingDialog(IDD_FORM) {}
    int calls = 0;
    afx_msg void OnUse()
    {
        ++calls;
        if (calls == 1)
            AfxThrowUserException();     // silent
        AfxThrowNotSupportedException(); // reported
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override { return CDialog::OnCommand(w, l); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingDialog, RecordingDialog)
    ON_BN_CLICKED(IDC_APPLY_BUTTON, OnUse)
END_MESSAGE_MAP()

TEST_F(DialogTest, ExceptionsFromHandlersOfControlSignalsAreCaught)
{
    ThrowingDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_FORM));
    dlg.ShowWindow(SW_SHOW);
    auto* button =
        dynamic_cast<QAbstractButton*>(platform::detail::WidgetOf(dlg.GetDlgItem(IDC_APPLY_BUTTON)->GetSafeHwnd()));
    ASSERT_NE(button, nullptr);
    m_boxes->Answer(QString(), IDOK);
    button->click();
    EXPECT_EQ(m_boxes->Count(), 0u); // a user exception is silent
    button->click();                 // reported by the window layer's boundary
    EXPECT_EQ(dlg.calls, 2);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

} // namespace
