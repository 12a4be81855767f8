// The control registry and the event-sink maps (reflect entries first, then the parent's).
#include "FakeDispatch.h"

#include <gtest/gtest.h>

// This executable has no window layer; a bare command-target root stands in for it.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    PLATFORM_EVENTSINK_ROOT()
};

namespace {

// The same id is written as text further down: the first two of the eight bytes form the group
// 4444 and the other six form 555555555555.
const CLSID kClsid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// The smallest control the registry can create. It owns the single reference that New returns and
// gives it up in its destructor.
class FakeControl : public platform::OleControl {
public:
    FakeControl() : m_disp(FakeDispatch::New()) {}
    ~FakeControl() override { m_disp->Release(); }
    QWidget* CreateWidget(QWidget*) override { return nullptr; }
    // Returns the pointer without adding a reference, so it is valid only while the control lives
    // unless the caller adds one.
    IDispatch* GetDispatch() override { return m_disp; }

private:
    FakeDispatch* m_disp;
};

// The registry is static and shared by the whole process, so it is emptied after each test to keep
// registrations and locks from reaching the next one.
class Registry : public ::testing::Test {
protected:
    void TearDown() override { platform::ControlRegistry::Clear(); }
};

int g_registrarRuns = 0;
void RegisterFake()
{
    ++g_registrarRuns;
    platform::ControlRegistry::Register(kClsid, CString(u"Fake.Control"),
                                        [] { return std::make_unique<FakeControl>(); });
}

TEST_F(Registry, KnownClsidsCreateInstancesUnknownOnesNothing)
{
    // Nothing has been registered yet, so creation yields null instead of throwing.
    EXPECT_EQ(platform::ControlRegistry::Create(kClsid), nullptr);
    EXPECT_FALSE(AfxOleLockControl(kClsid)); // unknown: no lock

    platform::ControlRegistry::AddBuiltinRegistrar(&RegisterFake);
    platform::ControlRegistry::AddBuiltinRegistrar(&RegisterFake); // once only
    // Reset here so that only runs caused by enabling the container count. The registrar was added
    // twice, and a count of 1 shows that the duplicate was dropped.
    g_registrarRuns = 0;
    EXPECT_TRUE(AfxEnableControlContainer());
    EXPECT_EQ(g_registrarRuns, 1);

    auto control = platform::ControlRegistry::Create(kClsid);
    ASSERT_NE(control, nullptr);
    EXPECT_NE(control->GetDispatch(), nullptr);

    // The CLSID, the program name and the braced text all resolve to the same control, so the
    // three locks add up in one counter.
    EXPECT_TRUE(AfxOleLockControl(kClsid));
    EXPECT_TRUE(AfxOleLockControl(u"fake.control")); // by name, any case
    EXPECT_TRUE(AfxOleLockControl(u"{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(platform::ControlRegistry::LockCount(kClsid), 3);
    EXPECT_TRUE(AfxOleUnlockControl(kClsid));
    EXPECT_TRUE(AfxOleUnlockControl(kClsid));
    EXPECT_TRUE(AfxOleUnlockControl(kClsid));
    EXPECT_FALSE(AfxOleUnlockControl(kClsid)); // never below zero
    EXPECT_FALSE(AfxOleLockControl(u"No.Such"));
}

// ---- event sinks ----------------------------------------------------------------------------

std::vector<std::string> g_log;

class Wrapper : public CCmdTarget {
public:
    BOOL consume = FALSE;
    // The result decides whether the event goes on: TRUE ends it at the wrapper, FALSE lets the
    // parent's map see it.
    BOOL OnClickReflect()
    {
        g_log.push_back("wrapper click");
        return consume;
    }
    void OnErrorReflect(short code, LPCTSTR, LPCTSTR, BOOL*)
    {
        g_log.push_back("wrapper error " + std::to_string(code));
    }
    DECLARE_EVENTSINK_MAP()
};

// A reflect entry names only the event and no control id, because the wrapper handles events of
// its own control.
BEGIN_EVENTSINK_MAP(Wrapper, CCmdTarget)
    ON_EVENT_REFLECT(Wrapper, -600, OnClickReflect, VTS_NONE)
END_EVENTSINK_MAP()

class BasePanel : public CCmdTarget {
public:
    void OnReady() { g_log.push_back("base ready"); }
    void OnClick() { g_log.push_back("base click"); }
    DECLARE_EVENTSINK_MAP()
};

// The click entry exists only in this map, so a MediaPanel finds it by falling back from its own
// map to the base one.
BEGIN_EVENTSINK_MAP(BasePanel, CCmdTarget)
    ON_EVENT(BasePanel, 102, 50, OnReady, VTS_NONE)
    ON_EVENT(BasePanel, 102, -600, OnClick, VTS_NONE)
END_EVENTSINK_MAP()

class MediaPanel : public BasePanel {
public:
    // Hides the base method and does not override it, as neither is virtual. Which one runs is
    // decided by the sink map entries.
    void OnReady() { g_log.push_back("derived ready"); }
    void OnOtherReady() { g_log.push_back("other control ready"); }
    // Logs the incoming value of cancel before overwriting it, so a test can check both directions
    // of the by-reference argument. The pointer must not be null.
    void OnError(short code, LPCTSTR source, LPCTSTR description, BOOL* cancel)
    {
        g_log.push_back("error " + std::to_string(code) + " " + CString(source).ToQString().toStdString() + " " +
                        CString(description).ToQString().toStdString() + (*cancel ? " cancel" : " show"));
        *cancel = TRUE;
    }
    DECLARE_EVENTSINK_MAP()
};

// The entry for control 102 and event 50 repeats one in the base map and has to win over it. Each
// token list must agree with its handler's parameters, since incoming arguments are checked
// against it.
BEGIN_EVENTSINK_MAP(MediaPanel, BasePanel)
    ON_EVENT(MediaPanel, 102, 50, OnReady, VTS_NONE)
    ON_EVENT(MediaPanel, 103, 50, OnOtherReady, VTS_NONE)
    ON_EVENT(MediaPanel, 102, 999, OnError, VTS_I2 VTS_BSTR VTS_BSTR VTS_PBOOL)
END_EVENTSINK_MAP()

class Site : public platform::ControlSite {
public:
    // Plays the host of one control: events fired at it are routed to the wrapper's map and the
    // parent's, using this control id. The pointers are not owned, so both targets must outlive
    // the site.
    Site(CCmdTarget* wrapper, CCmdTarget* parent, UINT id) : m_wrapper(wrapper), m_parent(parent), m_id(id) {}
    void OnFireEvent(DISPID dispid, DISPPARAMS* params) override
    {
        platform::RouteEvent(m_wrapper->GetEventSinkMap(), m_wrapper, m_parent->GetEventSinkMap(), m_parent, m_id,
                             dispid, params);
    }

private:
    CCmdTarget* m_wrapper;
    CCmdTarget* m_parent;
    UINT m_id;
};

// The log is global, so it is cleared before each test. The site is declared last because it keeps
// the addresses of the two members above it.
class EventSink : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    Wrapper wrapper;
    MediaPanel panel;
    Site site{&wrapper, &panel, 102};
};

TEST_F(EventSink, MostDerivedEntryForTheControlIdRuns)
{
    platform::FireEvent(&site, 50, VTS_NONE);
    Site other(&wrapper, &panel, 103);
    platform::FireEvent(&other, 50, VTS_NONE);
    // No map has an entry for 104, so the event is dropped without an error and adds nothing to
    // the log.
    Site unmapped(&wrapper, &panel, 104);
    platform::FireEvent(&unmapped, 50, VTS_NONE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"derived ready", "other control ready"}));
}

TEST_F(EventSink, ReflectEntryRunsFirstAndATrueResultEndsTheEvent)
{
    // With consume FALSE, the event passes the wrapper and reaches the base panel, giving two log
    // lines. The second firing stops at the wrapper and adds one, which makes three.
    platform::FireEvent(&site, -600, VTS_NONE);
    wrapper.consume = TRUE;
    platform::FireEvent(&site, -600, VTS_NONE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"wrapper click", "base click", "wrapper click"}));
}

TEST_F(EventSink, ArgumentsReachTheHandlerAndByReferenceBoolComesBack)
{
    BOOL cancel = FALSE;
    // The log line ends in "show" because cancel arrives as FALSE, and the handler's TRUE must
    // then appear in the caller's variable.
    platform::FireEvent(&site, 999, VTS_I2 VTS_BSTR VTS_BSTR VTS_PBOOL, short(3), CString(u"player"),
                        CString(u"no file"), &cancel);
    EXPECT_EQ(g_log, (std::vector<std::string>{"error 3 player no file show"}));
    EXPECT_EQ(cancel, TRUE);
}

TEST_F(EventSink, ArgumentsThatDoNotMatchTheEntryAreRefused)
{
    // The entry lists four parameters and one is sent, so the handler is not called with missing
    // values.
    EXPECT_EQ(OleErrorOf([&] { platform::FireEvent(&site, 999, VTS_I2, short(3)); }), DISP_E_BADPARAMCOUNT);
    BOOL cancel = FALSE;
    EXPECT_EQ(OleErrorOf([&] {
                  // The count is right but the first token is VTS_I4 where the entry has VTS_I2.
                  // The 3 would fit a short, yet types must match and are not converted.
                  platform::FireEvent(&site, 999, VTS_I4 VTS_BSTR VTS_BSTR VTS_PBOOL, 3, CString(u"a"), CString(u"b"),
                                      &cancel);
              }),
              DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(g_log.empty());
}

} // namespace
