/*
 * Runs a media player as an OLE control: a widget with a picture area and a transport bar, a
 * dispatch object holding the property values, and a back end that does the playing. A put of the
 * file name travels from the dispatch object to the player's Load, and the back end answers
 * through a callback that sets duration and state, refreshes the bar and fires an event. The
 * buttons, the dispatch methods and the callbacks share one state number, which decides whether
 * playing is allowed. The dispatch object is reference counted and can outlive the player, so it
 * is detached when the player goes.
 */
#include <platform/activex/MediaPlayerControl.h>

#include <platform/activex/ControlDispatch.h>
#include <platform/activex/MediaBackend.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace platform::activex {

namespace {

// Rounds to the nearest second and leaves the minutes unpadded: 75.4 shows as 1:15 and 3600 as
// 60:00, since hours are not split off. Zero and negative times give 0:00.
QString Clock(double seconds)
{
    const int s = seconds > 0 ? static_cast<int>(seconds + 0.5) : 0;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

class MediaPlayer;

// Answers state, duration and position live from the player; other reads fall through to the
// values the base class stores.
class MediaDispatch final : public ControlDispatch {
public:
    explicit MediaDispatch(MediaPlayer* owner);
    void Detach() { m_owner = nullptr; }

protected:
    bool OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result) override;
    void OnPutDone(DISPID id, const std::vector<LONG>& index) override;
    void OnMethod(DISPID id, Args& args, COleVariant& result) override;

private:
    // Not owned. Null once the player is destroyed, so the overrides test it before use.
    MediaPlayer* m_owner;
};

class MediaPlayer final : public OleControl {
public:
    MediaPlayer() : m_backend(MakeMediaBackend()), m_disp(new MediaDispatch(this))
    {
        // Both callbacks are bound before any Load can be issued, so an answer that comes at once
        // already finds them.
        m_backend->onReady = [this](double duration) { Ready(duration); };
        m_backend->onError = [this](const QString& text) { Failed(text); };
    }
    ~MediaPlayer() override
    {
        // nothing the back end reports while it goes reaches the player
        m_backend->onReady = nullptr;
        m_backend->onError = nullptr;
        m_backend.reset();
        // A client may still hold the dispatch object, so its owner pointer is cleared before the
        // player gives up its own reference.
        m_disp->Detach();
        m_disp->Release();
    }

    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("MediaPlayer"));
        auto* column = new QVBoxLayout(w);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        m_display = m_backend->CreateDisplay(w);
        // A back end without pictures gets a black label instead, in which UpdateBar writes the
        // file's name.
        if (!m_display) {
            auto* blank = new QLabel(w);
            blank->setAlignment(Qt::AlignCenter);
            blank->setStyleSheet(QStringLiteral("background: black; color: white"));
            m_display = blank;
        }
        m_display->setObjectName(QStringLiteral("display"));
        m_display->setMinimumHeight(0);
        column->addWidget(m_display, 1);

        m_bar = new QWidget(w);
        m_bar->setObjectName(QStringLiteral("transport"));
        auto* row = new QHBoxLayout(m_bar);
        row->setContentsMargins(2, 0, 2, 2);
        m_play = new QToolButton(m_bar);
        m_play->setObjectName(QStringLiteral("play"));
        m_play->setText(QStringLiteral("\u25B6"));
        m_stop = new QToolButton(m_bar);
        m_stop->setObjectName(QStringLiteral("stop"));
        m_stop->setText(QStringLiteral("\u25A0"));
        m_tracker = new QSlider(Qt::Horizontal, m_bar);
        m_tracker->setObjectName(QStringLiteral("tracker"));
        m_tracker->setRange(0, 0);
        m_time = new QLabel(m_bar);
        m_time->setObjectName(QStringLiteral("time"));
        row->addWidget(m_play);
        row->addWidget(m_stop);
        row->addWidget(m_tracker, 1);
        row->addWidget(m_time);
        column->addWidget(m_bar);

        // The connections use the widget as their context, so they end with it and cannot outlive
        // the buttons.
        QObject::connect(m_play, &QToolButton::clicked, w, [this] {
            if (m_backend->IsPlaying())
                Pause();
            else
                Play();
        });
        QObject::connect(m_stop, &QToolButton::clicked, w, [this] { Stop(); });
        // The tracker counts tenths of a second, so 125 seeks to 12.5 s. sliderMoved comes from
        // the user's dragging alone; the setValue in ShowPosition does not seek.
        QObject::connect(m_tracker, &QSlider::sliderMoved, w, [this](int v) { m_backend->SetPosition(v / 10.0); });
        auto* tick = new QTimer(w);
        // The back end reports no position changes, so the bar polls it four times a second.
        tick->setInterval(250);
        QObject::connect(tick, &QTimer::timeout, w, [this] { ShowPosition(); });
        tick->start();
        // Set after the children exist, because UpdateBar and ShowPosition take a non-null
        // m_widget to mean that the whole bar can be used.
        m_widget = w;
        UpdateBar();
        return w;
    }
    IDispatch* GetDispatch() override { return m_disp; }

    void Load(const CString& path)
    {
        // The state is closed before the back end is called: Ready may run inside its Load, and
        // what it sets must not be overwritten here.
        m_duration = 0;
        m_state = 0;
        m_backend->Stop();
        if (path.IsEmpty())
            return; // an empty name closes the file
        m_backend->Load(path.ToQString());
    }
    void Play()
    {
        // Playing without a file is an error for the caller, while Pause in the same state is
        // quietly ignored.
        if (m_state == 0)
            ThrowControlError(1, CString(u"No media file is loaded."));
        m_backend->Play();
        m_state = 3;
        UpdateBar();
    }
    void Pause()
    {
        if (m_state == 0)
            return;
        m_backend->Pause();
        m_state = 2;
        UpdateBar();
    }
    void Stop()
    {
        m_backend->Stop();
        // A closed player stays closed; otherwise Stop would make Play acceptable with no file
        // loaded.
        if (m_state != 0)
            m_state = 1;
        UpdateBar();
    }
    double Duration() const { return m_duration; }
    double Position() const { return m_backend->Position(); }
    void SetPosition(double s) { m_backend->SetPosition(s); }
    LONG State() const { return m_state; }

    void UpdateBar()
    {
        if (!m_widget)
            return;
        const bool controls = m_disp->BoolValue(kMediaShowControls);
        m_play->setVisible(controls);
        m_stop->setVisible(controls);
        m_tracker->setVisible(m_disp->BoolValue(kMediaShowTracker));
        m_time->setVisible(m_disp->BoolValue(kMediaShowPositionControls));
        // The show-display option hides just the substitute label; a real picture widget stays
        // visible whatever it says.
        m_display->setVisible(m_disp->BoolValue(kMediaShowDisplay) || !m_display->inherits("QLabel"));
        m_bar->setVisible(controls || m_disp->BoolValue(kMediaShowTracker) ||
                          m_disp->BoolValue(kMediaShowPositionControls));
        m_play->setText(m_state == 3 ? QStringLiteral("\u2016") : QStringLiteral("\u25B6"));
        // In tenths of a second, as the seek expects: 83.25 s gives a range of 0 to 832.
        m_tracker->setRange(0, static_cast<int>(m_duration * 10));
        if (auto* label = qobject_cast<QLabel*>(m_display.data()))
            label->setText(m_state ? m_disp->TextValue(kMediaFileName).ToQString().section(QLatin1Char('/'), -1)
                                   : QString());
        ShowPosition();
    }

private:
    void ShowPosition()
    {
        if (!m_widget)
            return;
        const double pos = m_backend->Position();
        // While the user holds the slider the timer must not pull it back to the playing position.
        if (!m_tracker->isSliderDown())
            m_tracker->setValue(static_cast<int>(pos * 10));
        m_time->setText(Clock(pos) + QStringLiteral(" / ") + Clock(m_duration));
    }
    void Ready(double duration)
    {
        m_duration = duration;
        m_state = 1;
        m_disp->Store(kMediaErrorCode, COleVariant(LONG(0)));
        UpdateBar();
        // The event comes before auto-start, and the state is tested again after it, because a
        // handler may already have started playing or closed the file.
        FireEvent(GetSite(), kMediaReadyEvent, VTS_NONE);
        if (m_disp->BoolValue(kMediaAutoStart) && m_state == 1)
            Play();
    }
    void Failed(const QString& text)
    {
        m_duration = 0;
        m_state = 0;
        const CString description = CString::FromQString(text);
        // Code and text are stored before the event, so a handler that reads the properties finds
        // this failure.
        m_disp->Store(kMediaErrorCode, COleVariant(LONG(1)));
        m_disp->Store(kMediaErrorText, COleVariant(description));
        UpdateBar();
        BOOL cancelDisplay = TRUE; // the player shows no box of its own
        FireEvent(GetSite(), kMediaErrorEvent, VTS_I2 VTS_BSTR VTS_BSTR VTS_PBOOL, SHORT(1), CString(u"MediaPlayer"),
                  description, &cancelDisplay);
    }

    std::unique_ptr<MediaBackend> m_backend;
    // Holds one reference, released in the destructor.
    MediaDispatch* m_disp;
    // Qt's parent may delete the widget first; the pointer then becomes null. The plain pointers
    // below are its children and are used only while it is set.
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_display;
    QWidget* m_bar = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_stop = nullptr;
    QSlider* m_tracker = nullptr;
    QLabel* m_time = nullptr;
    double m_duration = 0;
    LONG m_state = 0;
};

MediaDispatch::MediaDispatch(MediaPlayer* owner) : m_owner(owner)
{
    SetSource(CString(u"MediaPlayer"));
    AddMembers({{DISPID_ABOUTBOX, kMethod, VT_EMPTY},
                {kMediaPlay, kMethod, VT_EMPTY},
                {kMediaStop, kMethod, VT_EMPTY},
                {kMediaPause, kMethod, VT_EMPTY}});
    // A range gives a run of consecutive ids the same access and type, so 4 to 5 declares two
    // read-only longs.
    AddRange(4, 5, kGet, VT_I4);
    AddRange(6, 10, kGet, VT_BSTR);
    AddMembers({{11, kGetPut, VT_BSTR}, {12, kGet, VT_R8}, {13, kGetPut, VT_R8}, {14, kGetPut, VT_I4}});
    AddRange(15, 16, kGetPut, VT_R8);
    AddMembers({{17, kGet, VT_I4}, {18, kGetPut, VT_R8}});
    AddRange(19, 20, kGetPut, VT_I4);
    AddRange(21, 31, kGetPut, VT_BOOL);
    AddMembers({{32, kGetPut, VT_I4}, {33, kGetPut, VT_BOOL}, {34, kGetPut, VT_UNKNOWN}, {35, kGet, VT_DISPATCH}});
    AddRange(36, 38, kGetPut, VT_I4);
    AddRange(39, 41, kGetPut, VT_BOOL);
    AddMembers({{42, kGetPut, VT_I4},
                {DISPID_ENABLED, kGetPut, VT_BOOL},
                {DISPID_HWND, kGet, VT_I4},
                {DISPID_APPEARANCE, kGetPut, VT_I4}});
    // the player's own defaults: controls, position controls, tracker and display shown, enabled
    for (DISPID id : {DISPID(kMediaShowControls), DISPID(kMediaShowPositionControls), DISPID(kMediaShowTracker),
                      DISPID(kMediaShowDisplay), DISPID(DISPID_ENABLED)})
        Store(id, COleVariant(SHORT(-1), VT_BOOL));
}

bool MediaDispatch::OnGet(DISPID id, const std::vector<LONG>&, COleVariant& result)
{
    // Reading from a closed player is an error, whereas a put in OnPutDone then passes without
    // effect.
    if (!m_owner)
        ThrowControlError(1, CString(u"The player is closed."));
    switch (id) {
    case kMediaPlayState: result = COleVariant(m_owner->State()); return true;
    case kMediaDuration: result = COleVariant(m_owner->Duration()); return true;
    case kMediaPosition: result = COleVariant(m_owner->Position()); return true;
    default: return false;
    }
}

// Runs once the new value is stored, which is why the file name and position are read back from
// the store. Other puts may alter an option the bar follows, so they refresh it.
void MediaDispatch::OnPutDone(DISPID id, const std::vector<LONG>&)
{
    if (!m_owner)
        return;
    switch (id) {
    case kMediaFileName: m_owner->Load(TextValue(kMediaFileName)); break;
    case kMediaPosition: m_owner->SetPosition(Value(kMediaPosition).dblVal); break;
    default: m_owner->UpdateBar(); break;
    }
}

void MediaDispatch::OnMethod(DISPID id, Args&, COleVariant&)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The player is closed."));
    switch (id) {
    case kMediaPlay: m_owner->Play(); break;
    case kMediaStop: m_owner->Stop(); break;
    case kMediaPause: m_owner->Pause(); break;
    // The about box is declared as a method and accepted, but does nothing.
    default: break;
    }
}

} // namespace

// The caller owns the control; its widget exists only after CreateWidget.
std::unique_ptr<OleControl> MakeMediaPlayer()
{
    return std::make_unique<MediaPlayer>();
}

} // namespace platform::activex
