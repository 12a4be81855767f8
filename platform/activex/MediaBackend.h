// The media player control's back end: Qt Multimedia, or a fake for tests.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace platform::activex {

class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // The widget that shows pictures (null for a back end without one).
    virtual QWidget* CreateDisplay(QWidget* parent) = 0;
    // Starts loading; later exactly one of onReady(duration in seconds) or onError(text) runs.
    virtual void Load(const QString& path) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual double Position() const = 0; // seconds
    virtual void SetPosition(double seconds) = 0;
    virtual bool IsPlaying() const = 0;

    std::function<void(double)> onReady;
    std::function<void(const QString&)> onError;
};

// The back end new players get: the fake when set, else Qt Multimedia.
std::unique_ptr<MediaBackend> MakeMediaBackend();
void SetFakeMediaBackend(bool fake);

// The duration in seconds of a PCM wave file's bytes; negative when they are no wave file.
double WaveDuration(const QByteArray& bytes);

} // namespace platform::activex

namespace platform::test {
// New media players use the fake back end: a readable wave file loads at once (ready event),
// anything else fails (error event). The real back end stays for smoke tests.
inline void UseFakeMedia(bool fake = true)
{
    activex::SetFakeMediaBackend(fake);
}
} // namespace platform::test
