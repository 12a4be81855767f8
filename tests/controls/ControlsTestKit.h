// Shared pieces of the hosted controls' tests: a panel that owns the controls and records their
// events, error capture, wave files, and the optional PNG output.
#pragma once

#include <platform/disp/disp.h>
#include <platform/framework.h>
#include <platform/testkit.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace controls_test {

// The code of a COleException, or of a COleDispatchException (its m_wCode with the
// description), the call threw; S_OK when it threw nothing.
struct Thrown {
    enum Kind {
        kNone,
        kOle,
        kDispatch
    } kind = kNone;
    HRESULT sc = S_OK;
    WORD code = 0;
    CString description;
};
Thrown Capture(const std::function<void()>& f);

// A mono PCM wave file of `seconds`: 8-bit at 8000 Hz, or 16-bit at 22050 Hz (the demo
// store's sounds).
QByteArray WaveBytes(double seconds, bool sixteenBit = false);
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// Writes the image to $STOREDESK_CONTROLS_PNG/name.png when that variable names a folder.
void SavePicture(const QImage& image, const QString& name);

} // namespace controls_test
