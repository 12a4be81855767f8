// The recording device context of the test kit.

#include <platform/test/RecordingDC.h>

#include <algorithm>

namespace platform::test {

namespace {
// Order counts: the same points in another sequence do not match. The sizes are compared first
// because std::equal reads as many elements from b as a holds.
bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; });
}
} // namespace

// Records calls without an image: m_image stays null, so Image() answers a null image.
CRecordingDC::CRecordingDC(int technology, int dpiX, int dpiY)
{
    CreateObservedDC(this, nullptr, technology, dpiX, dpiY);
}

CRecordingDC::CRecordingDC(QSize imageSize, int technology, int dpiX, int dpiY)
    : m_image(imageSize, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    CreateObservedDC(this, &m_image, technology, dpiX, dpiY);
}

CRecordingDC::~CRecordingDC()
{
    // Runs before the members go, so m_calls and m_image still exist while the DC is deleted.
    DeleteDC();
}

void CRecordingDC::OnDraw(const RecordedCall& call)
{
    m_calls.push_back(call);
}

std::vector<std::string> CRecordingDC::Ops() const
{
    std::vector<std::string> ops;
    for (const auto& c : m_calls)
        ops.push_back(c.op);
    return ops;
}

int CRecordingDC::Count(const std::string& op) const
{
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const RecordedCall& c) { return c.op == op; }));
}

std::vector<const RecordedCall*> CRecordingDC::Find(const std::string& op) const
{
    // The pointers lead into m_calls, so a later drawing call can leave them dangling; use them
    // before drawing on.
    std::vector<const RecordedCall*> out;
    for (const auto& c : m_calls)
        if (c.op == op)
            out.push_back(&c);
    return out;
}

const RecordedCall* CRecordingDC::FindFirst(const std::string& op,
                                            const std::function<bool(const RecordedCall&)>& match) const
{
    // An empty match accepts the first call of this op.
    for (const auto& c : m_calls)
        if (c.op == op && (!match || match(c)))
            return &c;
    return nullptr;
}

bool CRecordingDC::Has(const std::string& op, const std::vector<POINT>& devicePoints, int rop2) const
{
    // A negative rop2 accepts any mode; otherwise the points and the mode must fit in the same
    // call.
    return FindFirst(op, [&](const RecordedCall& c) {
               return SamePoints(c.device, devicePoints) && (rop2 < 0 || c.rop2 == rop2);
           }) != nullptr;
}

bool CRecordingDC::HasLogical(const std::string& op, const std::vector<POINT>& logicalPoints) const
{
    return FindFirst(op, [&](const RecordedCall& c) { return SamePoints(c.logical, logicalPoints); }) != nullptr;
}

const QImage& CRecordingDC::Image()
{
    // Drawing still held by the device must reach m_image before it is read.
    FlushDevice();
    return m_image;
}

} // namespace platform::test
