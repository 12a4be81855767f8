/*
 * Implements the helpers the control tests share: turning a thrown OLE error into a value,
 * building a wave file in memory, writing bytes into a test's temporary folder and saving a
 * picture on request. The functions keep no state between calls. The media tests chain two of
 * them: the bytes from WaveBytes go to WriteFile, and the path it returns goes to the player.
 */
#include "ControlsTestKit.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace controls_test {

Thrown Capture(const std::function<void()>& f)
{
    Thrown t;
    // The exceptions arrive as pointers and are freed with Delete once their fields are copied.
    // Anything other than these two types passes through to the caller.
    try {
        f();
    } catch (COleDispatchException* e) {
        t.kind = Thrown::kDispatch;
        t.code = e->m_wCode;
        t.description = e->m_strDescription;
        e->Delete();
    } catch (COleException* e) {
        t.kind = Thrown::kOle;
        t.sc = e->m_sc;
        e->Delete();
    }
    return t;
}

QByteArray WaveBytes(double seconds, bool sixteenBit)
{
    const quint32 rate = sixteenBit ? 22050 : 8000;
    const quint16 bytes = sixteenBit ? 2 : 1;
    const auto samples = static_cast<quint32>(seconds * rate);
    QByteArray b;
    auto u32 = [&](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto u16 = [&](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    b.append("RIFF");
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36. For 1.5 seconds of 16-bit sound, 33075 samples take 66150 bytes, so
    // 66186 is written.
    u32(36 + samples * bytes);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);            // PCM
    u16(1);            // mono
    u32(rate);         // sample rate
    u32(rate * bytes); // byte rate
    u16(bytes);        // block align
    u16(bytes * 8);    // bits
    b.append("data");
    u32(samples * bytes);
    for (quint32 i = 0; i < samples; ++i) {
        // Eight samples low, then eight high: a square wave with a period of 16 samples, which is
        // 500 Hz at 8000. 8-bit samples are unsigned around 128, so they alternate between 88 and
        // 168.
        const bool high = (i / 8) % 2;
        if (sixteenBit)
            u16(static_cast<quint16>(high ? 8000 : -8000));
        else
            b.append(static_cast<char>(128 + (high ? 40 : -40)));
    }
    return b;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void SavePicture(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("STOREDESK_CONTROLS_PNG");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace controls_test
