/*
 * Plays a media file behind one interface with two implementations. One drives Qt Multimedia and
 * paints the video frames into a plain widget; the other decodes nothing and just keeps a position
 * and a playing flag. Load reports its outcome through callbacks, onReady with the duration in
 * seconds or onError with a text, so these should be set before it is called and an event loop
 * must run.
 */
#include <platform/activex/MediaBackend.h>

#include <QAudioOutput>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <QtEndian>

#include <functional>

namespace platform::activex {

namespace {

// Read when a back end is made; those that already exist are not affected by a later change.
bool g_fake = false;

// The player's picture: the frames of its video sink painted into a plain widget, kept to their
// aspect ratio on black. (Qt's own video widget shows them through a window of its own whose
// backing store is never freed.)
class VideoDisplay final : public QWidget {
public:
    explicit VideoDisplay(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The frame is kept as an image so that the widget can repaint at any time. An invalid
        // frame clears it, which leaves the display black.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            m_frame = frame.isValid() ? frame.toImage() : QImage();
            update();
        });
    }
    ~VideoDisplay() override
    {
        if (onGone)
            onGone(); // the player lets go of the sink before it goes
    }
    QVideoSink* Sink() { return &m_sink; }
    // Set by the back end that feeds this display, and cleared when that back end goes or moves to
    // another display.
    std::function<void()> onGone;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // A 640 by 480 frame in an 800 by 400 widget is scaled to 533 by 400 and centred, with
        // black bars left and right.
        QRect shown(QPoint(), m_frame.size().scaled(size(), Qt::KeepAspectRatio));
        shown.moveCenter(rect().center());
        p.drawImage(shown, m_frame);
    }

private:
    QVideoSink m_sink;
    QImage m_frame;
};

class QtMediaBackend final : public MediaBackend {
public:
    QtMediaBackend()
    {
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_context, [this](QMediaPlayer::MediaStatus s) {
            // The player can reach this status more than once for one file; m_reported keeps
            // onReady to a single call per load.
            if (s == QMediaPlayer::LoadedMedia && !m_reported) {
                m_reported = true;
                if (onReady)
                    onReady(m_player.duration() / 1000.0);
            } else if (s == QMediaPlayer::InvalidMedia) {
                Fail(m_player.errorString());
            }
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_context,
                         [this](QMediaPlayer::Error, const QString& text) { Fail(text); });
    }
    ~QtMediaBackend() override
    {
        // The player is destroyed before m_context, so signals sent during its teardown could
        // still reach the lambdas above if they stayed connected.
        QObject::disconnect(&m_player, nullptr, &m_context, nullptr);
        // The display belongs to its Qt parent and may live on, while its onGone captures this
        // object.
        if (m_display)
            m_display->onGone = nullptr;
    }
    QWidget* CreateDisplay(QWidget* parent) override
    {
        // Without this, an earlier display destroyed later would take the video output away from
        // the new one.
        if (m_display)
            m_display->onGone = nullptr;
        auto* video = new VideoDisplay(parent);
        video->onGone = [this] { m_player.setVideoOutput(static_cast<QObject*>(nullptr)); };
        m_player.setVideoOutput(video->Sink());
        m_display = video;
        return video;
    }
    void Load(const QString& path) override
    {
        m_reported = false;
        if (!QFile::exists(path)) {
            // reported later, as the player reports its own failures
            QTimer::singleShot(0, &m_context, [this] { Fail(QStringLiteral("The file does not exist.")); });
            return;
        }
        m_player.setSource(QUrl::fromLocalFile(path));
    }
    void Play() override { m_player.play(); }
    void Pause() override { m_player.pause(); }
    void Stop() override { m_player.stop(); }
    double Position() const override { return m_player.position() / 1000.0; }
    // Seconds to whole milliseconds, the rest cut off: 1.2345 becomes 1234.
    void SetPosition(double s) override { m_player.setPosition(static_cast<qint64>(s * 1000)); }
    bool IsPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }

private:
    // Passes on the first outcome of a load only. One bad file can raise both an invalid status
    // and an error signal, and the second is dropped here.
    void Fail(const QString& text)
    {
        if (m_reported)
            return;
        m_reported = true;
        if (onError)
            onError(text.isEmpty() ? QStringLiteral("The file cannot be played.") : text);
    }

    // Context for connections and timers: a pending timer callback is dropped when this object is
    // destroyed.
    QObject m_context;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QPointer<VideoDisplay> m_display;
    bool m_reported = false;
};

// Its position changes through Load, Stop and SetPosition alone and does not advance while
// playing, so results do not depend on time.
class FakeMediaBackend final : public MediaBackend {
public:
    QWidget* CreateDisplay(QWidget*) override { return nullptr; }
    void Load(const QString& path) override
    {
        QFile f(path);
        // Stays -1 if the file cannot be opened, the same value WaveDuration gives for data it
        // cannot use.
        double duration = -1;
        if (f.open(QIODevice::ReadOnly))
            duration = WaveDuration(f.read(1 << 16));
        m_position = 0;
        m_playing = false;
        // asynchronous, as the real player
        QTimer::singleShot(0, &m_context, [this, duration] {
            if (duration >= 0) {
                m_duration = duration;
                if (onReady)
                    onReady(duration);
            } else if (onError) {
                onError(QStringLiteral("The file cannot be played."));
            }
        });
    }
    void Play() override { m_playing = true; }
    void Pause() override { m_playing = false; }
    void Stop() override
    {
        m_playing = false;
        m_position = 0;
    }
    double Position() const override { return m_position; }
    // Until a first load has succeeded the duration is 0, so any position becomes 0.
    void SetPosition(double s) override { m_position = std::clamp(s, 0.0, m_duration); }
    bool IsPlaying() const override { return m_playing; }

private:
    QObject m_context;
    double m_position = 0;
    double m_duration = 0;
    bool m_playing = false;
};

} // namespace

// Walks the RIFF chunks and divides the size of the data chunk by the byte rate: 352800 bytes at
// 176400 per second give 2.0. The size comes from the chunk header, so the beginning of a file is
// enough. Returns -1 if the data is not WAVE or lacks what is needed.
double WaveDuration(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 12 || memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "WAVE", 4) != 0)
        return -1;
    quint32 byteRate = 0;
    qsizetype at = 12;
    while (at + 8 <= n) {
        const quint32 size = qFromLittleEndian<quint32>(p + at + 4);
        if (memcmp(p + at, "fmt ", 4) == 0) {
            if (size < 16 || at + 8 + 16 > n)
                return -1;
            // In the fmt chunk the byte rate follows the format tag, the channel count and the
            // sample rate, 2 + 2 + 4 bytes in.
            byteRate = qFromLittleEndian<quint32>(p + at + 8 + 8);
        } else if (memcmp(p + at, "data", 4) == 0) {
            return byteRate ? static_cast<double>(size) / byteRate : -1;
        }
        // A chunk larger than the whole buffer cannot be skipped within it; stopping here also
        // keeps the position from overflowing.
        if (size > static_cast<quint64>(n))
            return -1;
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<qsizetype>(size) + (size & 1);
    }
    return -1;
}

std::unique_ptr<MediaBackend> MakeMediaBackend()
{
    if (g_fake)
        return std::make_unique<FakeMediaBackend>();
    // The FFmpeg back end of Qt Multimedia decodes the common formats without further
    // plug-ins; the user's own choice of back end stands.
    static const bool chosen = [] {
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    (void)chosen;
    return std::make_unique<QtMediaBackend>();
}

void SetFakeMediaBackend(bool fake)
{
    g_fake = fake;
}

} // namespace platform::activex
