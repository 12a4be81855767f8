// The media player: the wrapper pattern's edge cases, every dispid of its table, its events
// into the owner's sink map, and the transport bar as the user meets it.

#include "ControlsTestKit.h"

#include <controls/MediaPlayerCtrl.h>
#include <platform/activex/MediaBackend.h>
#include <platform/wnd/Bridge.h>

#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using controls_test::Capture;
using controls_test::Thrown;

namespace {

enum : UINT {
    // The player is created with this id and the sink map looks for events from it, so both have
    // to use the same one.
    IDC_PLAYER = 102
};

// The owner of a player, as the media panels are: its sink map takes both events.
class CPlayerPanel : public CWnd {
public:
    int ready = 0;
    std::vector<CString> errors;
    // Holds what the player had already set in the cancel flag when it fired the error; the
    // handler reads the flag and leaves it as it is.
    BOOL lastCancel = FALSE;
    void OnReady() { ++ready; }
    void OnError(short code, LPCTSTR source, LPCTSTR description, BOOL* cancelDisplay)
    {
        // Checked inside the handler, so it covers each error event that reaches the panel, in
        // whichever test it occurs.
        EXPECT_EQ(code, 1);
        EXPECT_EQ(CString(source), CString(u"MediaPlayer"));
        errors.push_back(CString(description));
        lastCancel = *cancelDisplay;
    }
    DECLARE_EVENTSINK_MAP()
};

// The argument list of an entry has to match its handler's parameters in number, order and type,
// because the call is built from it: four for the error event, none for the ready event.
BEGIN_EVENTSINK_MAP(CPlayerPanel, CWnd)
    ON_EVENT(CPlayerPanel, IDC_PLAYER, 50, OnReady, VTS_NONE)
    ON_EVENT(CPlayerPanel, IDC_PLAYER, 999, OnError, VTS_I2 VTS_BSTR VTS_BSTR VTS_PBOOL)
END_EVENTSINK_MAP()

class MediaPlayerTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        AfxEnableControlContainer();
        // Chosen before a player is created. The test of the real back end switches it off again
        // before its own CreateAsPanels.
        platform::test::UseFakeMedia();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(
            m_panel.CreateEx(0, nullptr, u"Panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The panel goes first and takes the player's window with it, so no player is still open
        // when the media choice is put back for later tests.
        m_panel.DestroyWindow();
        platform::test::UseFakeMedia(false);
        AppFixture::TearDown();
    }
    // As the media panels create it: visible, id 102, an empty rectangle, then the ten puts.
    void CreateAsPanels()
    {
        ASSERT_TRUE(m_player.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 0, 0), &m_panel, IDC_PLAYER));
        m_player.SetProperty25Bool(FALSE);
        m_player.SetProperty22Bool(FALSE);
        m_player.SetProperty41Bool(FALSE);
        m_player.SetProperty21Bool(FALSE);
        m_player.SetProperty27Bool(TRUE);
        m_player.SetProperty29Bool(TRUE);
        m_player.SetProperty28Bool(FALSE);
        m_player.SetProperty23Bool(FALSE);
        m_player.SetProperty24Bool(FALSE);
        m_player.SetProperty26Bool(FALSE);
        // The player was created with an empty rectangle; it needs this area before the transport
        // bar can be shown and clicked.
        m_player.MoveWindow(0, 0, 320, 200);
    }
    template <class W>
    W* Part(const char* name)
    {
        // Finds a part of the player by widget type and object name, hidden parts included. The
        // result is null when the player has no window or no such part.
        QWidget* host = platform::detail::WidgetOf(m_player.GetSafeHwnd());
        return host ? host->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }

    QTemporaryDir m_dir;
    CPlayerPanel m_panel;
    CMediaPlayerCtrl m_player;
};

TEST_F(MediaPlayerTest, CreateOfAnUnregisteredClassGivesFalseAndNoWindow)
{
    ASSERT_TRUE(platform::ControlRegistry::Unregister(CMediaPlayerCtrl::GetClsid()));
    // Counted while the panel already exists, so a host window left behind by the failed creation
    // would show as a higher number.
    const size_t windows = platform::LiveWindows();
    EXPECT_FALSE(m_player.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 0, 0), &m_panel, IDC_PLAYER));
    EXPECT_EQ(m_player.GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_panel.GetDlgItem(IDC_PLAYER), nullptr);
    EXPECT_EQ(platform::LiveWindows(), windows);
    // a call without a control is the platform's failure, not a crash
    EXPECT_EQ(Capture([&] { m_player.SetFileName(u"x.wav"); }).sc, E_FAIL);
    // Needed for the second half of the test and for the tests after it, since this fixture's
    // TearDown does not register the class again.
    RegisterBuiltinControls();
    // The same wrapper object is used again, which shows that a failed creation leaves it ready
    // for another try.
    EXPECT_TRUE(m_player.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &m_panel, IDC_PLAYER));
    EXPECT_EQ(m_panel.GetDlgItem(IDC_PLAYER), &m_player);
    EXPECT_TRUE(m_player.IsKindOf(RUNTIME_CLASS(CWnd)));
    m_player.DestroyWindow();
}

TEST_F(MediaPlayerTest, BoolPutsAndGetsUseTheControlsTrueValue)
{
    CreateAsPanels();
    m_player.SetProperty30Bool(2); // any non-zero goes as the control's true value
    COleVariant raw;
    // Asking for a VARIANT passes by the wrapper's conversion to BOOL, so the control's own value
    // is seen: VARIANT_TRUE, which is -1.
    m_player.InvokeHelper(30, DISPATCH_PROPERTYGET, VT_VARIANT, &raw, nullptr);
    EXPECT_EQ(raw.vt, VT_BOOL);
    EXPECT_EQ(raw.boolVal, VARIANT_TRUE);
    // EXPECT_TRUE would also accept -1; comparing with TRUE proves that the wrapper turned it into
    // 1.
    EXPECT_EQ(m_player.GetProperty30Bool(), TRUE); // exactly 1
    m_player.SetProperty30Bool(FALSE);
    EXPECT_EQ(m_player.GetProperty30Bool(), FALSE);
    // a control value of -1 put raw reads back as TRUE
    m_player.InvokeHelper(31, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, -1);
    EXPECT_EQ(m_player.GetProperty31Bool(), TRUE);
}

TEST_F(MediaPlayerTest, EveryDispidOfTheTable)
{
    CreateAsPanels();
    // properties with a put: the value put is the value read back
    struct Case {
        DISPID id;
        COleVariant value;
    };
    // Several values repeat their dispid, such as 36 for 36, so a get answered by another of these
    // members would give a different number. The booleans are given as -1, the true value a
    // VT_BOOL carries.
    const Case puts[] = {
        {13, COleVariant(0.0)},
        {14, COleVariant(LONG(7))},
        {15, COleVariant(1.5)},
        {16, COleVariant(-2.25)},
        {18, COleVariant(3.0)},
        {19, COleVariant(LONG(19))},
        {20, COleVariant(LONG(-20))},
        {32, COleVariant(LONG(32))},
        {36, COleVariant(LONG(36))},
        {37, COleVariant(LONG(37))},
        {38, COleVariant(LONG(38))},
        {42, COleVariant(LONG(42))},
        {-520, COleVariant(LONG(1))},
        {33, COleVariant(SHORT(-1), VT_BOOL)},
        {39, COleVariant(SHORT(-1), VT_BOOL)},
        {40, COleVariant(SHORT(-1), VT_BOOL)},
        {-514, COleVariant(SHORT(0), VT_BOOL)},
    };
    for (const Case& c : puts) {
        SCOPED_TRACE(c.id);
        // VTS_VARIANT takes a pointer to the value, so the same call serves numbers and booleans;
        // the type travels inside the variant.
        m_player.InvokeHelper(c.id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, &c.value);
        COleVariant back;
        m_player.InvokeHelper(c.id, DISPATCH_PROPERTYGET, VT_VARIANT, &back, nullptr);
        EXPECT_TRUE(back == c.value);
    }
    // get-only properties: typed, empty before a file is loaded
    const std::pair<DISPID, VARTYPE> gets[] = {{4, VT_I4},   {5, VT_I4},        {6, VT_BSTR},  {7, VT_BSTR},
                                               {8, VT_BSTR}, {9, VT_BSTR},      {10, VT_BSTR}, {12, VT_R8},
                                               {17, VT_I4},  {35, VT_DISPATCH}, {-515, VT_I4}, {34, VT_UNKNOWN}};
    // The type has to be right even where there is nothing to return: property 35 comes back as
    // VT_DISPATCH although its pointer is null, as checked below.
    for (auto [id, vt] : gets) {
        SCOPED_TRACE(id);
        COleVariant back;
        m_player.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_VARIANT, &back, nullptr);
        EXPECT_EQ(back.vt, vt);
    }
    EXPECT_EQ(m_player.GetProperty4Long(), 0);
    EXPECT_TRUE(m_player.GetProperty6String().IsEmpty()); // an empty string is an empty CString
    EXPECT_TRUE(m_player.GetFileName().IsEmpty());
    EXPECT_EQ(m_player.GetProperty35Dispatch(), nullptr);
    m_player.AboutBox();
    m_player.Method1610743810(); // stop without a file does nothing

    // refusals: the platform's exception with the code, never silence
    EXPECT_EQ(Capture([&] { m_player.InvokeHelper(12, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, 1.0); }).sc,
              DISP_E_MEMBERNOTFOUND); // get only
    EXPECT_EQ(Capture([&] { m_player.InvokeHelper(77, DISPATCH_PROPERTYGET, VT_EMPTY, nullptr, nullptr); }).sc,
              DISP_E_MEMBERNOTFOUND);
    // The text cannot be read as a number, so no conversion to the property's type is possible.
    EXPECT_EQ(
        Capture([&] { m_player.InvokeHelper(14, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, u"many"); }).sc,
        DISP_E_TYPEMISMATCH);
    // Member 14 exists and can be read, but it takes no index, so the extra argument is refused.
    EXPECT_EQ(Capture([&] { m_player.InvokeHelper(14, DISPATCH_PROPERTYGET, VT_EMPTY, nullptr, VTS_I4, 1L); }).sc,
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(m_player.GetProperty14Long(), 7); // unchanged by the refused put
    // This refusal comes from the player's state rather than from the form of the call, so it
    // arrives as a dispatch exception with a description, and sc is not compared.
    const Thrown play = Capture([&] { m_player.Method1610743809(); });
    EXPECT_EQ(play.kind, Thrown::kDispatch); // play without a file
    EXPECT_FALSE(play.description.IsEmpty());
}

TEST_F(MediaPlayerTest, LoadingFiresReadyIntoTheOwnersSinkMap)
{
    CreateAsPanels();
    const QString wave =
        controls_test::WriteFile(m_dir, QStringLiteral("bell.wav"), controls_test::WaveBytes(1.5, true));
    m_player.SetFileName(CString::FromQString(wave));
    // SetFileName returns before the file is ready; the event arrives while messages are pumped.
    // Code that needs the duration has to wait for it.
    EXPECT_EQ(m_panel.ready, 0); // asynchronous, as the real player
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_panel.ready, 1);
    EXPECT_TRUE(m_panel.errors.empty());
    EXPECT_DOUBLE_EQ(m_player.GetProperty12Double(), 1.5);
    EXPECT_EQ(m_player.GetProperty4Long(), 1); // stopped
    EXPECT_EQ(m_player.GetFileName(), CString::FromQString(wave));
    // Property 4 reads 3 while playing, 2 when paused and 1 when stopped. The three methods are
    // called in that order, so each step starts from the state the one before it left.
    m_player.Method1610743809();
    EXPECT_EQ(m_player.GetProperty4Long(), 3);
    m_player.Method1610743811();
    EXPECT_EQ(m_player.GetProperty4Long(), 2);
    // The position can be set while paused and stays where it was put.
    m_player.SetProperty13Double(0.75);
    EXPECT_DOUBLE_EQ(m_player.GetProperty13Double(), 0.75);
    m_player.Method1610743810();
    EXPECT_EQ(m_player.GetProperty4Long(), 1);
    // Stopping also rewinds: the position goes from 0.75 back to 0, where a pause would have kept
    // it.
    EXPECT_DOUBLE_EQ(m_player.GetProperty13Double(), 0.0);
}

TEST_F(MediaPlayerTest, AFileItCannotPlayFiresTheErrorEvent)
{
    CreateAsPanels();
    // The length is given because the bytes contain zeros, at which a plain C string would end: 4
    // + 4 + 8 = 16.
    const QString junk =
        controls_test::WriteFile(m_dir, QStringLiteral("junk.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunk", 16));
    // Three ways to fail: a wave header without usable content, a file that does not exist and a
    // file of no bytes.
    const QString paths[] = {junk, m_dir.filePath(QStringLiteral("missing.wav")),
                             controls_test::WriteFile(m_dir, QStringLiteral("empty.wav"), QByteArray())};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const size_t before = m_panel.errors.size();
        m_player.SetFileName(CString::FromQString(path));
        platform::test::PumpUntilIdle();
        // Each failed load fires the event exactly once, and the count is taken anew for each
        // path.
        ASSERT_EQ(m_panel.errors.size(), before + 1);
        EXPECT_FALSE(m_panel.errors.back().IsEmpty());
        EXPECT_TRUE(m_panel.lastCancel); // the player shows no box of its own
        // The errors do not add up over loads: this is 1 after the second and third bad file too,
        // and 0 after the good one below.
        EXPECT_EQ(m_player.GetProperty5Long(), 1);
        EXPECT_EQ(m_player.GetProperty6String(), m_panel.errors.back());
        EXPECT_EQ(m_player.GetProperty12Double(), 0.0);
    }
    EXPECT_EQ(m_panel.ready, 0);
    // the player still works: a good file after the bad ones loads
    m_player.SetFileName(
        CString::FromQString(controls_test::WriteFile(m_dir, QStringLiteral("ok.wav"), controls_test::WaveBytes(0.5))));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_panel.ready, 1);
    EXPECT_EQ(m_player.GetProperty5Long(), 0);
}

TEST_F(MediaPlayerTest, TheTransportBarFollowsThePanelsPutsAndPlaysOnAClick)
{
    CreateAsPanels();
    platform::test::PumpUntilIdle();
    // Both parts exist from the start and are merely hidden, so these pointers stay usable through
    // the whole test.
    auto* play = Part<QToolButton>("play");
    auto* tracker = Part<QSlider>("tracker");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(tracker, nullptr);
    EXPECT_FALSE(play->isVisible()); // 22 FALSE at creation
    EXPECT_FALSE(tracker->isVisible());

    m_player.SetFileName(CString::FromQString(
        controls_test::WriteFile(m_dir, QStringLiteral("chime.wav"), controls_test::WaveBytes(2.0))));
    platform::test::PumpUntilIdle();
    // the panels' handler of the player's event
    m_player.SetProperty24Bool(TRUE);
    m_player.SetProperty26Bool(TRUE);
    m_player.SetProperty23Bool(TRUE);
    m_player.SetProperty22Bool(TRUE);
    platform::test::PumpUntilIdle();
    ASSERT_TRUE(play->isVisible());
    EXPECT_TRUE(tracker->isVisible());
    // The file lasts 2.0 seconds, so the slider counts in tenths of a second: 2.0 * 10 = 20.
    EXPECT_EQ(tracker->maximum(), 20);

    // The click goes to the button's centre in screen coordinates, the way a user's click arrives,
    // rather than calling the button directly.
    platform::test::ClickAt(
        CPoint(play->mapToGlobal(play->rect().center()).x(), play->mapToGlobal(play->rect().center()).y()));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_player.GetProperty4Long(), 3); // playing
    controls_test::SavePicture(platform::test::Grab(&m_panel), QStringLiteral("media_player"));
    // The same button serves both ways: the first click started the sound, this one pauses it.
    platform::test::ClickAt(
        CPoint(play->mapToGlobal(play->rect().center()).x(), play->mapToGlobal(play->rect().center()).y()));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_player.GetProperty4Long(), 2); // paused
}

TEST_F(MediaPlayerTest, TheRealBackEndLoadsWithoutAnAudioDevice)
{
    // SetUp has chosen the fake media, so it is switched off here, before the player is created.
    platform::test::UseFakeMedia(false);
    CreateAsPanels();
    m_player.SetFileName(CString::FromQString(
        controls_test::WriteFile(m_dir, QStringLiteral("real.wav"), controls_test::WaveBytes(1.0, true))));
    // The real back end works in its own time, so pumping until idle is not enough. This waits at
    // most 100 * 50 ms, about 5 seconds, and stops as soon as either event has arrived.
    for (int i = 0; i < 100 && m_panel.ready == 0 && m_panel.errors.empty(); ++i)
        QTest::qWait(50);
    // The message is built only when the assertion fails, that is, when there is at least one
    // error, so front is not called on an empty list.
    ASSERT_TRUE(m_panel.errors.empty()) << m_panel.errors.front().ToQString().toStdString();
    EXPECT_EQ(m_panel.ready, 1);
    EXPECT_NEAR(m_player.GetProperty12Double(), 1.0, 0.05);
    // and refuses junk with its error event
    m_player.SetFileName(
        CString::FromQString(controls_test::WriteFile(m_dir, QStringLiteral("junk.wav"), QByteArray(64, 'x'))));
    // The ready count is already 1 from the first file and cannot end this wait, so the error list
    // alone decides.
    for (int i = 0; i < 100 && m_panel.errors.empty(); ++i)
        QTest::qWait(50);
    EXPECT_EQ(m_panel.errors.size(), 1u);
}

} // namespace
