/*
 * Turns stored media into files through two separate codecs. Codec A works in stages linked by
 * integer ids: a payload's bytes are copied out of the store, parsed into a picture, copied as a
 * frame, converted to a BMP file image and written through a writer id, so each stage needs the id
 * the one before returned. Codec B has no such stages: each write call checks the object's class,
 * reads its members, builds the whole file in memory and then saves it. Codec A reads from the
 * workspace store, codec B from the current one. Both turn the media library's StoreMediaError
 * into kErrCodec.
 */
#include <engine/media/MediaCodecA.h>
#include <engine/media/MediaCodecB.h>

#include <engine/db/Db.h>
#include <engine/media/StoreWav.h>
#include <engine/values/StoreValueModel.h>

#include <cmath>
#include <cstring>

using engine::BlockInfo;
using engine::Db;

namespace {

[[noreturn]] void CodecError(const std::string& message)
{
    engine::Throw(kErrCodec, message);
}

// The bytes of an array block at its key (at most the value limit).
std::vector<unsigned char> ArrayBytes(Db& db, const BlockInfo& b)
{
    unsigned w = 1;
    engine::Heap::Of(db).TypeSize(b.typeId, w);
    // Widened before multiplying: 2^30 elements of 4 bytes would wrap to 0 in 32 bits and slip
    // past the limit check below.
    std::uint64_t n = static_cast<std::uint64_t>(b.n) * w;
    if (n > engine::kMaxValueBytes)
        engine::Throw(kErrTooLarge, "Value of " + std::to_string(n) + " bytes exceeds the limit.");
    std::vector<unsigned char> out(static_cast<std::size_t>(n));
    // One heap read takes at most kMaxReadBytes, so a longer array is fetched in pieces, the last
    // one shorter. An empty array skips the loop and returns an empty vector.
    for (std::uint64_t done = 0; done < n; done += engine::kMaxReadBytes) {
        std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(engine::kMaxReadBytes, n - done));
        engine::Heap::Of(db).Read(b.Body() + done, out.data() + done, len);
    }
    return out;
}

// Relies on the payload type ids being consecutive from kTypeBmp to kTypeTxt.
bool IsPayloadType(std::uint32_t id)
{
    return id >= kTypeBmp && id <= kTypeTxt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// codec A

MediaCodecA::MediaCodecA() = default;
MediaCodecA::~MediaCodecA() = default;

// One counter serves payloads, pictures, frames, converted frames and writers, so an id is found
// in at most one of the maps. The release calls depend on this. Ids start at 1, which leaves 0 to
// mean failure, and released ids are not handed out again.
int MediaCodecA::NewId()
{
    return m_nextId++;
}

// Called with a map's size before the insertion: 255 entries still admit one more, 256 throw. The
// limit holds for each map separately, with pictures and frames sharing one.
void MediaCodecA::Check(std::size_t live) const
{
    if (live >= kMaxObjects)
        CodecError("The decoder holds too many open pictures.");
}

const MediaCodecA::Payload* MediaCodecA::FindPayload(int h) const
{
    auto it = m_payloads.find(h);
    return it == m_payloads.end() ? nullptr : &it->second;
}

// Copies the payload's bytes, so the handle no longer needs the store. Unsuitable values return 0,
// but an array over the value limit or a full codec throws.
int MediaCodecA::Open(StoreKey payloadKey, int)
{
    Db* db = Db::Workspace();
    if (!db || !payloadKey)
        return 0;
    BlockInfo b;
    if (!engine::TargetBlock(*db, payloadKey, b) || !b.IsArray())
        return 0;
    Payload p;
    p.key = b.Body();
    p.typeId = b.typeId;
    unsigned w = 0;
    engine::Heap::Of(*db).TypeSize(b.typeId, w);
    if (w != 1)
        return 0; // payloads are byte arrays
    p.bytes = ArrayBytes(*db, b);
    bool known = StoreBmp::HasSignature(p.bytes.data(), p.bytes.size()) ||
                 StoreWav::HasSignature(p.bytes.data(), p.bytes.size());
    if (!IsPayloadType(b.typeId) && !known)
        return 0;
    // A bmp or wav payload gets a handle even when its signature is wrong, and the fault then
    // surfaces in OpenPicture. Other payload types need a known signature: a txt payload holding
    // plain text passes the test above but ends at the final return 0.
    if ((b.typeId == kTypeBmp || b.typeId == kTypeWav) || known) {
        Check(m_payloads.size());
        int id = NewId();
        m_payloads.emplace(id, std::move(p));
        return id;
    }
    return 0;
}

// Unlike the open calls, which answer 0, an unknown handle throws here because there is no return
// value to carry the failure.
void MediaCodecA::WriteToStream(int h, std::ofstream& out)
{
    const Payload* p = FindPayload(h);
    if (!p)
        CodecError("The media handle is not open.");
    out.write(reinterpret_cast<const char*>(p->bytes.data()), static_cast<std::streamsize>(p->bytes.size()));
    if (!out)
        engine::Throw(kErrIO, std::string("The media file cannot be written."));
}

// The resolver is called only for an open handle and receives the key of the payload's body, not
// its block start.
int MediaCodecA::OpenPicture(int, int h, TypeResolver typeOf)
{
    const Payload* p = FindPayload(h);
    if (!p)
        return 0;
    StoreHandle type = typeOf ? typeOf(p->key) : 0;
    return OpenPicture(0, h, type);
}

// An unknown handle returns 0, while bytes that are not a readable BMP throw kErrCodec. The id is
// drawn only after decoding succeeds, so a failure leaves the codec unchanged.
int MediaCodecA::OpenPicture(int, int h, StoreHandle type)
{
    (void)type; // the bytes decide: a bmp payload or any payload holding a BMP file
    const Payload* p = FindPayload(h);
    if (!p)
        return 0;
    if (!StoreBmp::HasSignature(p->bytes.data(), p->bytes.size()))
        CodecError("The picture data is not a BMP file.");
    StorePicture pic;
    try {
        pic = StoreBmp::Read(p->bytes.data(), p->bytes.size());
    } catch (const StoreMediaError& e) {
        CodecError(e.what());
    }
    Check(m_pictures.size());
    int id = NewId();
    m_pictures.emplace(id, std::move(pic));
    return id;
}

// The deep copy lets the frame outlive the picture it came from. Frames live in the same map as
// pictures, so a frame's id is accepted as the source as well.
int MediaCodecA::OpenFrame(int, int picture, int)
{
    auto it = m_pictures.find(picture);
    if (it == m_pictures.end())
        return 0;
    Check(m_pictures.size());
    StorePicture copy = it->second;
    int id = NewId();
    m_pictures.emplace(id, std::move(copy));
    return id;
}

// The result is a complete BMP file image with default write options, not bare rows. It is
// independent of the frame, which may be released afterwards.
int MediaCodecA::ConvertFrame(int frame, int, int format, int, int, TypeResolver)
{
    if (format != 2)
        return 0;
    auto it = m_pictures.find(frame);
    if (it == m_pictures.end())
        return 0;
    Check(m_converted.size());
    std::vector<unsigned char> file;
    try {
        file = StoreBmp::Write(it->second);
    } catch (const StoreMediaError& e) {
        CodecError(e.what());
    }
    int id = NewId();
    m_converted.emplace(id, std::move(file));
    return id;
}

// A writer holds only the converted frame's id, so several writers can share one image without
// copying it.
int MediaCodecA::GetFileWriter(int converted)
{
    if (!m_converted.count(converted))
        return 0;
    Check(m_writers.size());
    int id = NewId();
    m_writers.emplace(id, converted);
    return id;
}

void MediaCodecA::WritePicture(int writer, std::ofstream& out)
{
    auto w = m_writers.find(writer);
    if (w == m_writers.end())
        CodecError("The picture writer is not open.");
    auto c = m_converted.find(w->second);
    if (c == m_converted.end())
        CodecError("The converted picture was released.");
    out.write(reinterpret_cast<const char*>(c->second.data()), static_cast<std::streamsize>(c->second.size()));
    // The test sees the stream's whole state, so a stream that had already failed before this call
    // is reported here too.
    if (!out)
        engine::Throw(kErrIO, std::string("The picture file cannot be written."));
}

// Accepts either a converted frame or a plain frame. Releasing converted frame 4 with writers 5
// and 6 drops all three, so no writer is left naming a missing image. Any other id is looked up
// among the pictures, and an unknown one is ignored.
void MediaCodecA::ReleaseFrame(int id)
{
    if (m_converted.erase(id)) {
        for (auto it = m_writers.begin(); it != m_writers.end();)
            it = it->second == id ? m_writers.erase(it) : std::next(it);
        return;
    }
    m_pictures.erase(id);
}

// Also closes payload handles. As ids are unique across the maps, at most one of the two erases
// finds anything; frames already copied from the picture remain.
void MediaCodecA::ReleasePicture(int id)
{
    m_pictures.erase(id);
    m_payloads.erase(id);
}

// The pointer is borrowed. Adding entries to a std::map does not move existing ones, so it holds
// until this id is released or the codec is destroyed.
const StorePicture* MediaCodecA::GetPicture(int id) const
{
    auto it = m_pictures.find(id);
    return it == m_pictures.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// codec B

namespace {

// Fills b with the object's block and returns its class descriptor, the pair that Number and
// ArrayMember need to locate members. Arrays are refused even if their element class matches.
const StoreTypeInfo* SpecialClass(Db& db, StoreKey object, const char* format, BlockInfo& b)
{
    if (!engine::TargetBlock(db, object, b) || !b.IsTyped() || b.IsArray())
        CodecError("No stored object at " + engine::KeyText(object) + ".");
    const StoreTypeInfo* cls = StoreTypeRegistry::Of(db).ById(b.typeId);
    if (!cls || !cls->HasFormat(format, false))
        CodecError("The object at " + engine::KeyText(object) + " is not of a " + format + " class.");
    return cls;
}

// Reads one scalar member at its offset in the object's body and widens it to double, so the
// callers accept any built-in number type and do their own range checks.
double Number(Db& db, const BlockInfo& b, const StoreTypeInfo* cls, const char* member)
{
    const StoreMemberInfo* m = cls->FindMember(member);
    if (!m || m->type.HasDims() || m->type.base != StoreTypeText::Base::Scalar)
        CodecError(std::string("The object has no number member '") + member + "'.");
    const StoreBuiltinType* bt = FindBuiltinType(m->type.name);
    auto bytes = engine::ReadBytes(db, b.Body() + m->offset, bt->size);
    return engine::ReadNumber(bytes.data(), bt->id);
}

// The member itself holds only a 64-bit key to a separate array block. A zero key is an empty
// array and returns no bytes, without an error.
std::vector<unsigned char> ArrayMember(Db& db, const BlockInfo& b, const StoreTypeInfo* cls, const char* member,
                                       unsigned width)
{
    const StoreMemberInfo* m = cls->FindMember(member);
    if (!m || !m->type.IsDynamic())
        CodecError(std::string("The object has no array member '") + member + "'.");
    StoreKey target = engine::ReadU64(db, b.Body() + m->offset);
    BlockInfo a;
    if (!target)
        return {};
    if (!engine::TargetBlock(db, target, a) || !a.IsArray())
        CodecError(std::string("The member '") + member + "' is damaged.");
    unsigned w = 0;
    engine::Heap::Of(db).TypeSize(a.typeId, w);
    // With the element size equal to width, the returned length is a multiple of it, so the
    // callers' divisions by 2 and 4 leave no remainder.
    if (w != width)
        CodecError(std::string("The member '") + member + "' has elements of another size.");
    return ArrayBytes(db, a);
}

// Called only once the file image is complete, so a codec error leaves an existing file at the
// path as it was; from here on the old content is truncated.
void WriteFile(const CString& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(engine::ToUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the test so that errors in buffered data show up now. A failed open leaves
    // the stream in a failed state too, so the one check covers opening, writing and flushing.
    out.flush();
    if (!out)
        engine::Throw(kErrIO, "The file '" + engine::ToUtf8(path) + "' cannot be written.");
}

int Dimension(double v)
{
    // NaN needs its own test because both comparisons are false for it. The range is checked
    // before the cast, since converting an out-of-range double to int is undefined. A value of 2.9
    // becomes 2, and 0.5 is refused.
    if (std::isnan(v) || v < 1 || v > StoreBmp::kMaxDimension)
        CodecError("The picture has no valid size.");
    return static_cast<int>(v);
}

} // namespace

MediaCodecB::MediaCodecB()
{
    Initialize();
}
MediaCodecB::~MediaCodecB() = default;

void MediaCodecB::Initialize()
{
    m_options = StoreBmpWriteOptions();
}

void MediaCodecB::GetPictureSize(StoreKey object, int& w, int& h)
{
    Db& db = Db::Current();
    BlockInfo b;
    const StoreTypeInfo* cls = SpecialClass(db, object, "picture-b", b);
    w = static_cast<int>(Number(db, b, cls, "width"));
    h = static_cast<int>(Number(db, b, cls, "height"));
}

// The object key is ignored by all three setters. The options belong to the codec and stay in
// force for later picture writes until changed or reset by Initialize.
void MediaCodecB::SetPictureOptionA(StoreKey, int on)
{
    m_options.bottomUp = on != 0;
}
void MediaCodecB::SetPictureOptionB(StoreKey, int on)
{
    m_options.palette8 = on != 0;
}
void MediaCodecB::SetPictureOptionC(StoreKey, int on)
{
    m_options.pixelsPerMetre = on ? 2835 : 0;
}

// The size is validated before the pixels are read, so a bad width or height fails without
// fetching the array. A null pixels member reaches FromRgb as zero bytes.
void MediaCodecB::WritePictureFile(StoreKey object, const CString& path)
{
    Db& db = Db::Current();
    BlockInfo b;
    const StoreTypeInfo* cls = SpecialClass(db, object, "picture-b", b);
    int w = Dimension(Number(db, b, cls, "width"));
    int h = Dimension(Number(db, b, cls, "height"));
    std::vector<unsigned char> rgb = ArrayMember(db, b, cls, "pixels", 1);
    std::vector<unsigned char> file;
    try {
        file = StoreBmp::Write(StoreBmp::FromRgb(rgb.data(), rgb.size(), w, h), m_options);
    } catch (const StoreMediaError& e) {
        CodecError(e.what());
    }
    WriteFile(path, file);
}

void MediaCodecB::WriteMediaFile(StoreKey object, const CString& path)
{
    Db& db = Db::Current();
    BlockInfo b;
    const StoreTypeInfo* cls = SpecialClass(db, object, "media-b", b);
    StoreWave wave;
    double rate = Number(db, b, cls, "rate"), channels = Number(db, b, cls, "channels");
    // Written as negated ranges so that NaN, which fails every comparison, is refused as well.
    // Fractions are cut off afterwards: a rate of 44100.7 becomes 44100.
    if (!(rate >= 1 && rate <= 384000) || !(channels >= 1 && channels <= 8))
        CodecError("The sound has no valid format.");
    wave.rate = static_cast<int>(rate);
    wave.channels = static_cast<int>(channels);
    std::vector<unsigned char> bytes = ArrayMember(db, b, cls, "samples", 2);
    // Two bytes make one sample value, counted over all channels: 8 bytes give 4 values, which is
    // 2 per channel in stereo.
    wave.samples.resize(bytes.size() / 2);
    std::memcpy(wave.samples.data(), bytes.data(), wave.samples.size() * 2);
    std::vector<unsigned char> file;
    try {
        file = StoreWav::Write(wave);
    } catch (const StoreMediaError& e) {
        CodecError(e.what());
    }
    WriteFile(path, file);
}

void MediaCodecB::WriteMediaFile2(StoreKey object, const CString& path)
{
    Db& db = Db::Current();
    BlockInfo b;
    const StoreTypeInfo* cls = SpecialClass(db, object, "media2-b", b);
    double tempo = Number(db, b, cls, "tempo");
    std::vector<unsigned char> bytes = ArrayMember(db, b, cls, "notes", 4);
    // Each note takes two 32-bit values, a frequency and a duration, so 16 bytes become 4 integers
    // or 2 notes.
    std::vector<std::int32_t> notes(bytes.size() / 4);
    std::memcpy(notes.data(), bytes.data(), notes.size() * 4);
    std::vector<unsigned char> file;
    try {
        // A tempo that is NaN, below 1 or above 1e6 is passed as 0 instead of being refused, which
        // also keeps the cast in range; 120.5 is passed as 120.
        file = StoreWav::Write(
            StoreWav::Synthesise(notes, (std::isnan(tempo) || tempo < 1 || tempo > 1e6) ? 0 : static_cast<int>(tempo)));
    } catch (const StoreMediaError& e) {
        CodecError(e.what());
    }
    WriteFile(path, file);
}
