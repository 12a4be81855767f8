#pragma once
// CRecordingDC: a device context that records every drawing call with its logical and
// device arguments and the state it drew with (pen, brush, font, ROP2, background mode,
// colours, clip), for assertions by sequence or by query. It may also draw into an image.
//
//   platform::test::CRecordingDC dc;
//   view.OnDraw(&dc);
//   EXPECT_TRUE(dc.Has("PolyBezier", {{0,0},{10,0},{10,10},{20,10}}, R2_NOTXORPEN));

#include <platform/gdi/CDC.h>
#include <platform/gdi/DrawObserver.h>

#include <QImage>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

namespace platform::test {

using RecordedCall = platform::detail::DrawCall;

class CRecordingDC : public CDC, private platform::detail::DrawObserver {
public:
    // Records only; answers GetDeviceCaps with the given technology and resolution.
    explicit CRecordingDC(int technology = DT_RASDISPLAY, int dpiX = 96, int dpiY = 96);
    // Records and draws into an RGB32 image of that size (filled white).
    explicit CRecordingDC(QSize imageSize, int technology = DT_RASDISPLAY, int dpiX = 96, int dpiY = 96);
    ~CRecordingDC() override;

    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }
    // The names of the calls in order.
    std::vector<std::string> Ops() const;
    int Count(const std::string& op) const;
    std::vector<const RecordedCall*> Find(const std::string& op) const;
    const RecordedCall* FindFirst(const std::string& op,
                                  const std::function<bool(const RecordedCall&)>& match = nullptr) const;
    // A call of that name with exactly these device points (and, when rop2 >= 0, that ROP2).
    bool Has(const std::string& op, const std::vector<POINT>& devicePoints, int rop2 = -1) const;
    // A call of that name with exactly these logical points.
    bool HasLogical(const std::string& op, const std::vector<POINT>& logicalPoints) const;

    // The image drawn into (null image when recording only).
    const QImage& Image();

private:
    void OnDraw(const RecordedCall& call) override;
    std::vector<RecordedCall> m_calls;
    QImage m_image;
};

} // namespace platform::test
