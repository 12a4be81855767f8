// The chart and the chart page: the data grid's members, the page's split of a record (0,
// part = total, part above the total, counts beyond the signed range), no record, a failing
// control, and redrawing on every record once applied.

#include "ControlsTestKit.h"

#include <controls/ChartPage.h>
#include <platform/wnd/Bridge.h>
#include <res/StringIds.h>

#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>

#include <gtest/gtest.h>

using controls_test::Capture;
using controls_test::Thrown;

namespace {

// A chart control that fails every call: the page must catch what it raises.
class BrokenChart : public platform::OleControl {
    // Serves as the failing chart's whole dispatch interface, so property reads, property puts and
    // method calls end in the same error.
    class Disp : public platform::DispatchObject {
    public:
        // The member id, flags and arguments are ignored; just the caller's exception record is
        // used, which carries the code and text back.
        HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO* info) override
        {
            // The failing-control test gives the same text to m_boxes->Answer, so the two strings
            // have to be changed together.
            return platform::FillException(info, 1000, CString(u"chart engine stopped"));
        }
    };

public:
    // The object is reference counted, so the chart gives back its own reference with Release
    // rather than deleting it.
    ~BrokenChart() override { m_disp->Release(); }
    QWidget* CreateWidget(QWidget* parent) override { return new QWidget(parent); }
    IDispatch* GetDispatch() override { return m_disp; }

private:
    Disp* m_disp = new Disp;
};

// Each test opens the sheet itself through OpenSheet rather than in SetUp, because the
// failing-control test has to replace the registered chart class before the page creates its
// control.
class ChartPageTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterResources_Controls();
        // Control hosting has to be enabled before the sheet creates a page that contains a
        // control.
        AfxEnableControlContainer();
    }
    void TearDown() override
    {
        // The data grid test destroys the sheet itself, so the handle may already be null here.
        if (m_sheet.GetSafeHwnd())
            m_sheet.DestroyWindow();
        // Registers the real chart again after the test that put BrokenChart under its class id;
        // otherwise that registration would outlast the test.
        RegisterBuiltinControls();
        AppFixture::TearDown();
    }
    // The fatal assertions return from the function they stand in, which therefore has to be void.
    void OpenSheet()
    {
        m_sheet.AddPage(&m_page);
        ASSERT_TRUE(m_sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
        m_sheet.MoveWindow(0, 0, 420, 330);
        platform::test::PumpUntilIdle();
        ASSERT_NE(m_page.GetChart().GetSafeHwnd(), nullptr);
    }
    // What the sheet's Apply does.
    void Apply() { m_sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW); }
    // Goes from the chart's window handle to its Qt widget, to the chart view below it and to the
    // first series. A missing step gives null, which the tests can assert on. The series is looked
    // up again for each record, so no pointer is kept across a redraw.
    QPieSeries* Pie()
    {
        QWidget* host = platform::detail::WidgetOf(m_page.GetChart().GetSafeHwnd());
        auto* view = host ? host->findChild<QChartView*>() : nullptr;
        return view && !view->chart()->series().isEmpty() ? qobject_cast<QPieSeries*>(view->chart()->series()[0])
                                                          : nullptr;
    }
    // Column 1 holds the rest and column 2 the part, counting from 1.
    CString Label(short column)
    {
        CChartSubObject data(m_page.GetChart().GetProperty39Dispatch(), TRUE);
        return data.GetProperty21String(column, 1);
    }
    // The tests compare this count before and after a step, so its value when the sheet opens does
    // not matter.
    long Draws() { return m_page.GetChart().GetProperty24Long(); }

    // Members are destroyed in reverse order of declaration, so m_page has to stay above m_sheet.
    CChartPage m_page; // outlives the sheet, as the browse sheet's pages do
    CPropertySheet m_sheet{u"Browse"};
};

TEST_F(ChartPageTest, TheSplitOfARecord)
{
    OpenSheet();
    struct Case {
        uint32_t total, part;
        const char16_t* rest;
        const char16_t* partLabel;
        double restValue, partValue;
    };
    // For 200 and 50 the rest is 200 - 50 = 150, which gives 150 / 200 = 75.0 % and 50 / 200 =
    // 25.0 %. In the last case both the total and the rest of 3000000000 exceed 2147483647, the
    // largest signed 32-bit number, so a signed step anywhere in the page would turn them
    // negative.
    const Case cases[] = {
        {200, 0, u"Rest 100.0 %", u"Share 0.0 %", 200, 0},
        {200, 50, u"Rest 75.0 %", u"Share 25.0 %", 150, 50},
        {200, 200, u"Rest 0.0 %", u"Share 100.0 %", 0, 200},
        {200, 300, u"Rest 0.0 %", u"Share 100.0 %", 0, 200}, // a part above the total is the total
        {0, 0, u"", u"", 0, 0},                              // nothing to split: an empty chart
        {0, 7, u"", u"", 0, 0},
        {4000000000u, 1000000000u, u"Rest 75.0 %", u"Share 25.0 %", 3000000000.0, 1000000000.0},
    };
    CRangeItem record;
    m_page.SetSplitRecord(&record);
    // One apply with the default record is enough: from here on SetSplitRecord redraws by itself,
    // so the loop does not apply again.
    Apply();
    ASSERT_TRUE(m_page.IsApplied());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        SCOPED_TRACE(c.part);
        record.m_nTotal = c.total;
        record.m_nPart = c.part;
        m_page.SetSplitRecord(&record);
        EXPECT_EQ(Label(1), CString(c.rest));
        EXPECT_EQ(Label(2), CString(c.partLabel));
        QPieSeries* pie = Pie();
        ASSERT_NE(pie, nullptr);
        // The expected values add up to 0 just where the total is 0. The series still exists then,
        // but it has no slices.
        if (c.restValue + c.partValue == 0) {
            EXPECT_EQ(pie->count(), 0);
        } else {
            ASSERT_EQ(pie->count(), 2);
            // The slices follow the column order, the rest first and the part second.
            EXPECT_DOUBLE_EQ(pie->slices()[0]->value(), c.restValue);
            EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), c.partValue);
            EXPECT_EQ(pie->slices()[0]->label(), QString::fromUtf16(c.rest));
        }
    }
    record.m_nTotal = 1000;
    record.m_nPart = 250;
    m_page.SetSplitRecord(&record);
    // Lets the last record, 750 against 250, be painted before the sheet is grabbed.
    platform::test::PumpUntilIdle();
    controls_test::SavePicture(platform::test::Grab(&m_sheet), QStringLiteral("chart_page"));
}

TEST_F(ChartPageTest, RecordsBeforeTheFirstApplyDrawNothingAfterItEveryOneRedraws)
{
    OpenSheet();
    CRangeItem first(10, 3), second(10, 6);
    // Taken after the sheet is open, so draws made while it was created do not count.
    const long before = Draws();
    m_page.SetSplitRecord(&first);
    EXPECT_EQ(Draws(), before);
    EXPECT_TRUE(Label(1).IsEmpty());
    Apply();
    EXPECT_EQ(Label(2), CString(u"Share 30.0 %"));
    const long applied = Draws();
    EXPECT_GT(applied, before);
    m_page.SetSplitRecord(&second);
    EXPECT_EQ(Label(2), CString(u"Share 60.0 %"));
    EXPECT_GT(Draws(), applied);
    // while the page updates, drawing is held back: one draw per record at most for the values
    const long again = Draws();
    m_page.SetSplitRecord(&first);
    // A record changes two labels and two values, so a draw for each change would raise the count
    // by more than 1.
    EXPECT_EQ(Draws(), again + 1);
}

TEST_F(ChartPageTest, ApplyWithoutARecordDoesNothingAndSucceeds)
{
    OpenSheet();
    const long before = Draws();
    // Called directly rather than through the sheet's command, so that the return value can be
    // checked.
    EXPECT_TRUE(m_page.OnApply());
    EXPECT_EQ(Draws(), before);
    EXPECT_TRUE(Label(1).IsEmpty());
    // the next record is drawn as it comes
    CRangeItem record(4, 1);
    // The apply without a record still counts as the first one, so this record is drawn without
    // another: (4 - 1) / 4 is 75.0 %.
    m_page.SetSplitRecord(&record);
    EXPECT_EQ(Label(1), CString(u"Rest 75.0 %"));
}

TEST_F(ChartPageTest, TheControlsFailureIsShownNotThrownIntoTheSheetsApply)
{
    // Has to come before OpenSheet, since the control is created from the registry together with
    // the page.
    platform::ControlRegistry::Register(CChartCtrl::GetClsid(), CString(u"Chart.Chart"),
                                        [] { return std::make_unique<BrokenChart>(); });
    // The answer is prepared before the box appears, so the test does not wait for a user.
    m_boxes->Answer(QStringLiteral("chart engine stopped"), IDOK);
    OpenSheet();
    CRangeItem record(10, 5);
    // Before the first apply a record draws nothing, so the single box counted below comes from
    // OnApply.
    m_page.SetSplitRecord(&record);
    BOOL result = FALSE;
    EXPECT_EQ(Capture([&] { result = m_page.OnApply(); }).kind, Thrown::kNone);
    EXPECT_TRUE(result);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_TRUE(m_boxes->Boxes()[0].text.Find(u"The chart cannot show the split") >= 0);
    // OnApply reports success even though the chart failed, so this flag is what tells the two
    // outcomes apart. As it stays FALSE, the next apply tries the chart again and shows a second
    // box.
    EXPECT_FALSE(m_page.IsApplied());
    Apply(); // the sheet's apply: shown again, and the sheet goes on
    EXPECT_EQ(m_boxes->Count(), 2u);
}

TEST_F(ChartPageTest, TheDataGridRefusesWhatIsOutOfRange)
{
    OpenSheet();
    CChartCtrl& chart = m_page.GetChart();
    CChartSubObject data(chart.GetProperty39Dispatch(), TRUE);
    data.Method14(0, 1, 1, 2);
    EXPECT_EQ(data.GetProperty1Short(), 1);
    EXPECT_EQ(data.GetProperty2Short(), 2);
    EXPECT_EQ(data.GetProperty4Short(), 1);
    data.SetProperty21String(2, 1, u"B");
    EXPECT_EQ(data.GetProperty22String(2), CString(u"B"));
    // After Method14(0, 1, 1, 2), property 21 accepts (2, 1) but refuses (3, 1) and (1, 2), so its
    // first index ends at 2 and its second at 1. Each lambda makes a single call, so one refusal
    // cannot hide another.
    const std::function<void()> refused[] = {
        [&] { data.Method20(1, 3, 1.0, 0); },
        [&] { data.Method20(0, 1, 1.0, 0); },
        [&] { data.SetProperty21String(3, 1, u"x"); },
        [&] { data.SetProperty21String(1, 2, u"x"); },
        [&] { data.Method14(0, 1, 0, 2); },
        [&] { data.Method14(-1, 1, 1, 2); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Capture(refused[i]).kind, Thrown::kDispatch);
    }
    // chart members of each kind exist and keep their values
    chart.SetProperty6String(u"Split");
    EXPECT_EQ(chart.GetProperty6String(), CString(u"Split"));
    chart.SetProperty3Short(4);
    EXPECT_EQ(chart.GetProperty3Short(), 4);
    chart.SetProperty1Bool(7);
    // Compared with TRUE itself, because the 7 that was put has to come back as exactly 1.
    EXPECT_EQ(chart.GetProperty1Bool(), TRUE);
    EXPECT_EQ(chart.GetProperty70Long(3), 0);
    chart.Method67(1, 2, 3, 4, 5, 6, 7, 8);
    chart.Refresh();
    // Capture fills sc from a COleException alone, so these two comparisons also show that the
    // refusal did not arrive as a dispatch exception.
    EXPECT_EQ(Capture([&] { chart.InvokeHelper(71, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }).sc,
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Capture([&] { chart.InvokeHelper(56, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, 1); }).sc,
              DISP_E_BADPARAMCOUNT);
    // a data grid kept after its chart is gone refuses, it does not crash
    IDispatch* kept = chart.GetProperty39Dispatch();
    // The pointer is fetched before this because the chart is gone afterwards; the reference held
    // on the grid is what lets the call below still reach it.
    m_sheet.DestroyWindow();
    platform::test::PumpUntilIdle();
    CChartSubObject orphan(kept, TRUE);
    EXPECT_EQ(Capture([&] { orphan.GetProperty1Short(); }).kind, Thrown::kDispatch);
}

} // namespace
