// Hosted controls in windows: creation through the registry, calls through the window, events
// reaching the event-sink maps, and controls declared in dialog templates.

#include <platform/dlg/dlg.h>
#include <platform/disp/disp.h>
#include <platform/res/DialogTable.h>
#include <platform/testkit.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/ControlSite.h>

#include <QWidget>

#include <vector>

namespace {

const CLSID kGaugeClsid = {0x5a17e001, 0x0c3b, 0x4f2a, {0x9d, 0x11, 0x27, 0x45, 0x60, 0x8e, 0x13, 0x02}};
// Differs from kGaugeClsid only in the first field, and SetUp does not register it.
const CLSID kUnknownClsid = {0x5a17e0ff, 0x0c3b, 0x4f2a, {0x9d, 0x11, 0x27, 0x45, 0x60, 0x8e, 0x13, 0x02}};

enum : DISPID {
    DISPID_VALUE_PROP = 1,
    DISPID_ADD = 2,
    DISPID_CHANGED = 10
};

// A control with one property (Value), one method (Add, returns the new value) and one
// event (Changed(value), fired whenever the value changes).
class Gauge : public platform::OleControl {
    // The control's dispatch side: it decodes an Invoke call and works on the Gauge. Its pointer
    // back is plain and uncounted, so the Gauge has to outlive every call.
    class Disp : public platform::DispatchObject {
    public:
        explicit Disp(Gauge* g) : m_gauge(g) {}
        HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*) override
        {
            COleVariant arg;
            // The flags are tested as bits, because a caller may combine several of them in one
            // call.
            if (id == DISPID_VALUE_PROP && (flags & DISPATCH_PROPERTYGET)) {
                result->vt = VT_I4;
                result->lVal = m_gauge->value;
                return S_OK;
            }
            if (id == DISPID_VALUE_PROP && (flags & DISPATCH_PROPERTYPUT)) {
                // The argument is fetched before anything changes, so on failure the value stays
                // as it was and no event fires.
                if (HRESULT hr = platform::GetArg(params, 0, VT_I4, &arg); FAILED(hr))
                    return hr;
                m_gauge->Change(arg.lVal);
                return S_OK;
            }
            if (id == DISPID_ADD && (flags & DISPATCH_METHOD)) {
                if (HRESULT hr = platform::GetArg(params, 0, VT_I4, &arg); FAILED(hr))
                    return hr;
                // Adding goes through Change, so a method call fires the same event as a property
                // put. With value 41 and argument 2, the event and the result both carry 43.
                m_gauge->Change(m_gauge->value + arg.lVal);
                // A caller that wants no return value may pass a null result; the addition still
                // takes place.
                if (result) {
                    result->vt = VT_I4;
                    result->lVal = m_gauge->value;
                }
                return S_OK;
            }
            return DISP_E_MEMBERNOTFOUND;
        }

    private:
        Gauge* m_gauge;
    };

public:
    // Disp only stores the pointer here, so it can be given this before the Gauge is fully built.
    Gauge() : m_disp(new Disp(this)) {}
    ~Gauge() override { m_disp->Release(); }
    QWidget* CreateWidget(QWidget* parent) override { return new QWidget(parent); }
    IDispatch* GetDispatch() override { return m_disp; }

    void Change(long v)
    {
        // The value is stored before the event fires, so a sink that reads the property back sees
        // the new one. There is no comparison with the old value: setting the same number twice
        // fires twice.
        value = v;
        platform::FireEvent(GetSite(), DISPID_CHANGED, VTS_I4, v);
    }
    long value = 0;

private:
    Disp* m_disp;
};

// The wrapper class of the control: its reflect entry sees values first and ends the event
// for negative ones.
class CGaugeWnd : public CWnd {
public:
    std::vector<long> reflected;
    BOOL OnChangedReflect(long v)
    {
        // Recorded before the verdict, so an event that is ended here still shows up in this list
        // while the parent's list lacks it.
        reflected.push_back(v);
        return v < 0;
    }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CGaugeWnd, CWnd)
    ON_EVENT_REFLECT(CGaugeWnd, DISPID_CHANGED, OnChangedReflect, VTS_I4)
END_EVENTSINK_MAP()

enum : UINT {
    IDC_GAUGE = 201,
    IDD_GAUGES = 9310
};

class CPanelWnd : public CWnd {
public:
    std::vector<long> changes;
    void OnGaugeChanged(long v) { changes.push_back(v); }
    DECLARE_EVENTSINK_MAP()
};

// The entry matches on control id as well as event id, so the gauge must be created as IDC_GAUGE
// for the panel to hear it.
BEGIN_EVENTSINK_MAP(CPanelWnd, CWnd)
    ON_EVENT(CPanelWnd, IDC_GAUGE, DISPID_CHANGED, OnGaugeChanged, VTS_I4)
END_EVENTSINK_MAP()

class SiteTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Must come before any CreateControl call, which finds the factory by class id or by this
        // name. Each creation gets a Gauge of its own.
        platform::ControlRegistry::Register(kGaugeClsid, CString(u"Test.Gauge"),
                                            [] { return std::make_unique<Gauge>(); });
        ASSERT_TRUE(m_panel.CreateEx(0, nullptr, u"Panel", WS_OVERLAPPEDWINDOW, 0, 0, 200, 120, nullptr, nullptr));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the panel and its children go while the class is still
        // registered.
        m_panel.DestroyWindow();
        platform::ControlRegistry::Unregister(kGaugeClsid);
        AppFixture::TearDown();
    }
    CPanelWnd m_panel;
};

// Runs f and turns a thrown COleException into its code; S_OK means that nothing was thrown. The
// exception is caught by pointer and the catcher has to Delete it, so the code is copied out
// first.
template <class F>
HRESULT OleErrorOf(F&& f)
{
    try {
        f();
    } catch (COleException* e) {
        const HRESULT sc = e->m_sc;
        e->Delete();
        return sc;
    }
    return S_OK;
}

TEST_F(SiteTest, PropertiesAndMethodsGoThroughTheWindow)
{
    CGaugeWnd gauge;
    ASSERT_TRUE(gauge.CreateControl(kGaugeClsid, u"", WS_VISIBLE, CRect(10, 10, 110, 40), &m_panel, IDC_GAUGE));
    ASSERT_NE(gauge.GetControlUnknown(), nullptr);
    EXPECT_EQ(m_panel.GetDlgItem(IDC_GAUGE), &gauge);

    // The value travels through a variadic call and is read back as a long for VT_I4, so the L
    // suffix matters: a plain int would not match the type being read.
    gauge.SetProperty(DISPID_VALUE_PROP, VT_I4, 41L);
    long value = 0;
    gauge.GetProperty(DISPID_VALUE_PROP, VT_I4, &value);
    EXPECT_EQ(value, 41);
    long sum = 0;
    gauge.InvokeHelper(DISPID_ADD, DISPATCH_METHOD, VT_I4, &sum, VTS_I4, 2L);
    EXPECT_EQ(sum, 43);

    // the control's widget fills the window
    QWidget* host = platform::detail::WidgetOf(gauge.GetSafeHwnd());
    ASSERT_NE(host, nullptr);
    // The layout has to settle before the two sizes can be compared.
    platform::test::PumpUntilIdle();
    const auto kids = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(kids.size(), 1);
    EXPECT_EQ(kids.front()->size(), host->size());

    // a wrong argument is refused before the control sees it; an unknown member is reported
    EXPECT_EQ(OleErrorOf([&] { gauge.InvokeHelper(DISPID_ADD, DISPATCH_METHOD, VT_I4, &sum, VTS_I4); }),
              DISP_E_BADPARAMCOUNT);
    // 77 matches no branch of Disp::Invoke, so its final return supplies the code that arrives
    // here as an exception.
    EXPECT_EQ(OleErrorOf([&] { gauge.GetProperty(77, VT_I4, &value); }), DISP_E_MEMBERNOTFOUND);
    gauge.DestroyWindow();
}

TEST_F(SiteTest, EventsReachTheReflectEntriesFirstThenTheParent)
{
    CGaugeWnd gauge;
    ASSERT_TRUE(gauge.CreateControl(CString(u"test.gauge"), u"", WS_VISIBLE, CRect(0, 0, 50, 20), &m_panel,
                                    IDC_GAUGE)); // by name, case-insensitive
    // The reflect entry records 5 and returns FALSE, so the event goes on to the panel.
    gauge.SetProperty(DISPID_VALUE_PROP, VT_I4, 5L);
    gauge.SetProperty(DISPID_VALUE_PROP, VT_I4, -1L); // ended by the reflect entry
    // Ending the event did not undo the change: the value is -1, and adding 8 gives the 7 expected
    // in both lists. VT_EMPTY with a null pointer asks for no return value.
    gauge.InvokeHelper(DISPID_ADD, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 8L);
    EXPECT_EQ(gauge.reflected, (std::vector<long>{5, -1, 7}));
    EXPECT_EQ(m_panel.changes, (std::vector<long>{5, 7}));

    // once the window is gone, a late event reaches nobody
    gauge.DestroyWindow();
    EXPECT_EQ(gauge.GetControlUnknown(), nullptr);
    EXPECT_EQ(m_panel.changes.size(), 2u);
}

TEST_F(SiteTest, UnknownControlsFailCleanly)
{
    // Taken before the attempts, so a window left behind by a failed creation shows as a
    // difference.
    const size_t windows = platform::LiveWindows();
    CWnd byClsid;
    EXPECT_FALSE(byClsid.CreateControl(kUnknownClsid, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &m_panel, 5));
    CWnd byName;
    EXPECT_FALSE(byName.CreateControl(CString(u"No.Such.Control"), u"", WS_VISIBLE, CRect(0, 0, 10, 10), &m_panel, 6));
    // A null name must also just return FALSE. The cast gives the bare nullptr a string type.
    EXPECT_FALSE(byName.CreateControl(static_cast<LPCTSTR>(nullptr), u"", 0, CRect(0, 0, 10, 10), &m_panel, 6));
    EXPECT_EQ(byClsid.GetSafeHwnd(), nullptr);
    EXPECT_EQ(platform::LiveWindows(), windows);

    // a plain window hosts nothing: calls fail instead of reaching anything
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), &m_panel, 7));
    EXPECT_EQ(plain.GetControlUnknown(), nullptr);
    long value = 0;
    // E_FAIL means there is no control at all, as opposed to DISP_E_MEMBERNOTFOUND from a control
    // that lacks the member.
    EXPECT_EQ(OleErrorOf([&] { plain.GetProperty(DISPID_VALUE_PROP, VT_I4, &value); }), E_FAIL);
    EXPECT_EQ(OleErrorOf([&] { plain.SetProperty(DISPID_VALUE_PROP, VT_I4, 1L); }), E_FAIL);
    plain.DestroyWindow();
}

// A dialog that hosts a gauge from its template and listens to it.
class GaugeDialog : public CDialog {
public:
    GaugeDialog() : CDialog(IDD_GAUGES) {}
    std::vector<long> changes;
    void OnGaugeChanged(long v) { changes.push_back(v); }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(GaugeDialog, CDialog)
    ON_EVENT(GaugeDialog, IDC_GAUGE, DISPID_CHANGED, OnGaugeChanged, VTS_I4)
END_EVENTSINK_MAP()

using platform::res::Ctl;
using platform::res::DlgItem;
const DlgItem kGauges[] = {
    {Ctl::ActiveX(kGaugeClsid), IDC_GAUGE, u"", 7, 7, 60, 14, WS_TABSTOP},
};

TEST_F(SiteTest, TemplateEntriesAreCreatedThroughTheSite)
{
    PLATFORM_DIALOG(IDD_GAUGES, u"Gauges", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 80, 30, kGauges);
    std::vector<long> seen;
    // Runs inside DoModal, once the template's controls exist. A failed ASSERT here leaves only
    // the lambda, not the test.
    m_dialogs->OnModal(IDD_GAUGES, [&](CWnd* dlg) {
        CWnd* item = dlg->GetDlgItem(IDC_GAUGE);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetControlUnknown(), nullptr);
        item->SetProperty(DISPID_VALUE_PROP, VT_I4, 3L);
        // Read straight after the put, so the sink must have been called before SetProperty
        // returned.
        seen = static_cast<GaugeDialog*>(dlg)->changes;
        static_cast<CDialog*>(dlg)->EndDialog(IDOK);
    });
    GaugeDialog dlg;
    EXPECT_EQ(dlg.DoModal(), INT_PTR(IDOK));
    EXPECT_EQ(seen, std::vector<long>{3});
}

// A dialog whose template control a wrapper member may take over.
class BoundGaugeDialog : public CDialog {
public:
    static constexpr UINT IDD = 9311;
    explicit BoundGaugeDialog(bool bBind) : CDialog(IDD), m_bBind(bBind) {}
    CGaugeWnd m_gauge;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        // With binding on, m_gauge takes over the window the template created. With it off, that
        // window keeps only the object the layer made for it.
        if (m_bBind)
            DDX_Control(pDX, IDC_GAUGE, m_gauge);
    }
    bool m_bBind;
};

// The layer's object of a template control goes with its window, and also when a wrapper took
// the window over with DDX_Control (nothing else would free it then).
TEST_F(SiteTest, TemplateControlObjectsAreFreedWithOrWithoutAWrapper)
{
    PLATFORM_DIALOG(BoundGaugeDialog::IDD, u"Gauges", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 80, 30, kGauges);
    // The checks compare with this count, so objects alive before the test do not matter.
    const size_t before = platform::test::LiveTemplateControlObjects();
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "bound" : "plain");
        size_t during = 0;
        bool wrapped = false;
        m_dialogs->OnModal(BoundGaugeDialog::IDD, [&](CWnd* dlg) {
            during = platform::test::LiveTemplateControlObjects();
            // FromHandlePermanent returns only an object attached to the window, never a temporary
            // one, so equality with m_gauge proves that DDX_Control took the window over.
            if (bound)
                wrapped = CWnd::FromHandlePermanent(dlg->GetDlgItem(IDC_GAUGE)->GetSafeHwnd()) ==
                          &static_cast<BoundGaugeDialog*>(dlg)->m_gauge;
            static_cast<CDialog*>(dlg)->EndDialog(IDOK);
        });
        BoundGaugeDialog dlg(bound);
        EXPECT_EQ(dlg.DoModal(), INT_PTR(IDOK));
        // The same count in both passes: a wrapper comes in addition to the layer's object and
        // does not replace it.
        EXPECT_EQ(during, before + 1);
        EXPECT_EQ(wrapped, bound);
        platform::test::PumpUntilIdle(); // the window's widget may go a moment later
        EXPECT_EQ(platform::test::LiveTemplateControlObjects(), before);
    }
}

} // namespace
