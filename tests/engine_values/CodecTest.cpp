// The two codecs over objects of the store, and the private temporary files.
#include "ValuesFixture.h"

#include <engine/media/MediaCodecA.h>
#include <engine/media/MediaCodecB.h>
#include <engine/media/StoreTempFiles.h>
#include <engine/media/StoreWav.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>

#include <sys/stat.h>

#include <fstream>

namespace {

using W = engine::ValueWriter;
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty result, not an error, so callers check the size
// before they index into it.
Bytes ReadFile(const CString& path)
{
    std::ifstream in(U8(path), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Red grows with x and green with y, so swapped axes or flipped rows change the pixels: (2, 1) is
// 0xFF201040. Sizes up to 16 keep both colours within their bytes.
StorePicture Gradient(int w, int h)
{
    StorePicture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(0xFF000000u | static_cast<unsigned>(x * 16) << 16 | static_cast<unsigned>(y * 16) << 8 |
                               0x40);
    return p;
}

class CodecTest : public ValuesTest {
protected:
    // A picture-A object whose data payload holds the bytes.
    StoreKey Photo(const Bytes& payload, std::uint32_t typeId = kTypeBmp)
    {
        StoreKey photo = New("Photo");
        // The payload is an array of its own in segment 2, and the photo's "data" slot holds its
        // key. The type id goes with the array, so a test can store the same bytes as a picture, a
        // sound or plain bytes.
        StoreKey data =
            W::NewArray(Db(), 2, typeId, static_cast<std::uint32_t>(payload.size()), payload.data(), payload.size());
        W::SetAddress(Db(), photo, "data", data);
        return photo;
    }
    // Follows the "data" slot to the payload's key, which is what the codec opens; the photo
    // object itself is refused.
    StoreKey Payload(StoreKey photo)
    {
        engine::SlotAt s;
        EXPECT_TRUE(engine::FindSlot(Db(), photo, "data", s));
        return engine::ReadU64(Db(), s.address);
    }
};

TEST_F(CodecTest, CodecADecodesAndWritesAPicture)
{
    StorePicture picture = Gradient(5, 3);
    // The source rows are stored top-down while the output is expected bottom-up, so equal pixels
    // at the end prove that the rows were reordered and not just copied through.
    StoreBmpWriteOptions topDown;
    topDown.bottomUp = false;
    StoreKey photo = Photo(StoreBmp::Write(picture, topDown));
    CString path = engine::NewTempFile(".bmp");
    {
        // The inner block ends before the file is read back: closing the stream flushes it, and
        // without that ReadFile could see a short file.
        MediaCodecA codec;
        int h = codec.Open(Payload(photo));
        ASSERT_NE(h, 0);
        int pic = codec.OpenPicture(0, h, &StoreRuntime::TypeOf);
        ASSERT_NE(pic, 0);
        const int unresolved = codec.OpenPicture(0, h, 0); // the front end's call without a resolver
        ASSERT_NE(unresolved, 0);
        EXPECT_EQ(codec.GetPicture(unresolved)->pixels, picture.pixels);
        codec.ReleasePicture(unresolved);
        int frame = codec.OpenFrame(0, pic);
        codec.ReleasePicture(pic); // the frame has its own copy
        int converted = codec.ConvertFrame(frame, 0, 2, 0, 0);
        ASSERT_NE(converted, 0);
        EXPECT_EQ(codec.ConvertFrame(frame, 0, 3, 0, 0), 0) << "only format 2";
        int writer = codec.GetFileWriter(converted);
        ASSERT_NE(writer, 0);
        std::ofstream out(U8(path), std::ios::binary);
        codec.WritePicture(writer, out);
    }
    Bytes written = ReadFile(path);
    // 54 bytes are the file header (14) and the info header (40). Byte 28 starts the bit count,
    // and byte 25 is the top byte of the height, whose sign gives the row order.
    ASSERT_GT(written.size(), 54u);
    EXPECT_EQ(written[28], 24) << "24 bits";
    EXPECT_GT(static_cast<std::int8_t>(written[25]), -1) << "bottom-up (positive height)";
    EXPECT_EQ(StoreBmp::Read(written.data(), written.size()).pixels, picture.pixels);
}

// A 2 x 1 picture in 16-bit 5-6-5 with a V4 header, its pixels after a gap of 6 bytes: the kind
// of file common image tools write.
Bytes BitFieldFile()
{
    // 132 bytes: file header, V4 header, gap, and one row of two 16-bit pixels, which fills 4
    // bytes and needs no padding.
    Bytes f(14 + 108 + 6 + 4, 0);
    // Writes the low n bytes of v, lowest first, as the format stores its numbers: the size 132
    // becomes 84 00 00 00 in hex.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            f[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put(2, static_cast<std::uint32_t>(f.size()), 4);
    // The pixels start at byte 128, past the gap; a reader that assumes they follow the header
    // would take the gap for pixels.
    put(10, 14 + 108 + 6, 4);
    put(14, 108, 4);
    put(18, 2, 4);
    put(22, 1, 4);
    put(26, 1, 2);
    put(28, 16, 2);
    put(30, 3, 4); // bit-field masks
    put(54, 0xF800, 4);
    put(58, 0x07E0, 4);
    put(62, 0x001F, 4);
    // Filled with a non-zero pattern so that reading the gap by mistake gives visibly wrong
    // colours.
    for (int i = 0; i < 6; ++i)
        f[14 + 108 + i] = 0xAA;
    // The low half is stored first, so 0xF800 (red) is the left pixel and 0x07E0 (green) the right
    // one.
    put(14 + 108 + 6, 0x07E0F800u, 4); // red, green
    return f;
}

TEST_F(CodecTest, CodecAReadsABitFieldPictureAndWritesAPlainOne)
{
    StoreKey photo = Photo(BitFieldFile());
    CString path = engine::NewTempFile(".bmp");
    {
        MediaCodecA codec;
        int h = codec.Open(Payload(photo));
        ASSERT_NE(h, 0);
        int pic = codec.OpenPicture(0, h, &StoreRuntime::TypeOf);
        ASSERT_NE(pic, 0);
        int converted = codec.ConvertFrame(codec.OpenFrame(0, pic), 0, 2, 0, 0);
        ASSERT_NE(converted, 0);
        std::ofstream out(U8(path), std::ios::binary);
        codec.WritePicture(codec.GetFileWriter(converted), out);
    }
    Bytes written = ReadFile(path);
    // Two pixels of 3 bytes make 6, and the row is padded to a multiple of 4, hence 8.
    ASSERT_EQ(written.size(), 54u + 8u);
    EXPECT_EQ(written[10], 54) << "the pixels straight after the header";
    EXPECT_EQ(written[14], 40) << "a plain info header";
    EXPECT_EQ(written[28], 24);
    EXPECT_EQ(written[30], 0) << "no masks";
    const Bytes pixels(written.begin() + 54, written.end());
    // Full red is 31 in 5 bits and full green 63 in 6 bits. Both must widen to 255; a plain shift
    // would give 248 and 252.
    EXPECT_EQ(pixels, (Bytes{0, 0, 255, 0, 255, 0, 0, 0})) << "red and green, blue-green-red order, padded";
}

TEST_F(CodecTest, CodecARefusesWhatIsNoPicture)
{
    MediaCodecA codec;
    // These bytes have no bitmap signature. The payload's type alone lets Open succeed, and the
    // content is first judged in OpenPicture.
    Bytes notBmp(100, 7);
    int h = codec.Open(Payload(Photo(notBmp)));
    ASSERT_NE(h, 0) << "a bmp payload opens";
    EXPECT_EQ(CodeOf([&] { codec.OpenPicture(0, h, &StoreRuntime::TypeOf); }), kErrCodec);
    Bytes badHeader = StoreBmp::Write(Gradient(2, 2));
    // Clearing the two low bytes is enough, because the high bytes of a width of 2 are zero
    // already.
    badHeader[18] = 0; // width 0
    badHeader[19] = 0;
    int h2 = codec.Open(Payload(Photo(badHeader)));
    EXPECT_EQ(CodeOf([&] { codec.OpenPicture(0, h2, &StoreRuntime::TypeOf); }), kErrCodec);
    EXPECT_EQ(codec.Open(New("Photo")), 0) << "an object is no payload";
    EXPECT_EQ(codec.Open(0), 0);
    // The same bytes as above, now typed as plain bytes: with neither a picture type nor a
    // signature there is nothing to open.
    EXPECT_EQ(codec.Open(Payload(Photo(notBmp, kTypeUInt8))), 0) << "bytes without a known signature";
    EXPECT_EQ(codec.OpenPicture(0, 999, &StoreRuntime::TypeOf), 0) << "unknown handle";
    codec.ReleaseFrame(12345); // unknown ids are ignored
    codec.ReleasePicture(12345);
    // a WAV payload is written out as it stands
    StoreWave wave;
    wave.samples = {1, 2, 3};
    Bytes wav = StoreWav::Write(wave);
    int hw = codec.Open(Payload(Photo(wav, kTypeWav)));
    ASSERT_NE(hw, 0);
    CString path = engine::NewTempFile(".wav");
    {
        std::ofstream out(U8(path), std::ios::binary);
        codec.WriteToStream(hw, out);
    }
    EXPECT_EQ(ReadFile(path), wav);
}

TEST_F(CodecTest, CodecBWritesPicturesAndSounds)
{
    StoreKey logo = New("Logo");
    W::SetNumber(Db(), logo, "width", 4);
    W::SetNumber(Db(), logo, "height", 2);
    // Three bytes a pixel in red, green, blue order, 4 x 2 x 3 = 24. The top row is red, green,
    // blue, white and the bottom row all red, which makes four distinct colours.
    Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    W::SetArray(Db(), logo, "pixels", rgb.data(), static_cast<std::uint32_t>(rgb.size()));
    MediaCodecB codec;
    int w = 0, h = 0;
    codec.GetPictureSize(logo, w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    codec.Initialize();
    codec.SetPictureOptionA(logo, 0);
    codec.SetPictureOptionB(logo, 1);
    codec.SetPictureOptionC(logo, 1);
    CString path = engine::NewTempFile(".bmp");
    codec.WritePictureFile(logo, path);
    Bytes file = ReadFile(path);
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[28], 8) << "4 colours: 8 bits with a palette";
    EXPECT_EQ(file[46], 4) << "biClrUsed";
    // The height is put together from its four bytes, lowest first. A negative value marks rows
    // stored from the top, so -2 means two rows, top-down.
    EXPECT_EQ(static_cast<std::int32_t>(file[22] | file[23] << 8 | file[24] << 16 | file[25] << 24), -2) << "top-down";
    // Horizontal resolution in pixels per metre, about 72 per inch.
    EXPECT_EQ(file[38] | file[39] << 8, 2835);
    StorePicture back = StoreBmp::Read(file.data(), file.size());
    EXPECT_EQ(back.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(back.At(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(back.At(0, 1), 0xFFFF0000u);

    StoreKey recording = New("Recording");
    W::SetNumber(Db(), recording, "rate", 8000);
    W::SetNumber(Db(), recording, "channels", 1);
    std::vector<std::int16_t> samples = {0, 1000, -1000, 32767};
    W::SetArray(Db(), recording, "samples", samples.data(), 4);
    // The path still ends in ".bmp" and held a picture until now. The sound must replace that
    // content completely, whatever the extension says.
    codec.WriteMediaFile(recording, path);
    file = ReadFile(path);
    StoreWave wave = StoreWav::Read(file.data(), file.size());
    EXPECT_EQ(wave.rate, 8000);
    EXPECT_EQ(wave.samples, samples);

    StoreKey melody = New("Melody");
    W::SetNumber(Db(), melody, "tempo", 120);
    // Values come in pairs, the second being a duration in milliseconds.
    std::vector<std::int32_t> notes = {440, 200, 0, 100};
    W::SetArray(Db(), melody, "notes", notes.data(), 4);
    codec.WriteMediaFile2(melody, path);
    file = ReadFile(path);
    wave = StoreWav::Read(file.data(), file.size());
    EXPECT_EQ(wave.rate, 22050);
    // At 22050 samples a second, 200 ms give 4410 samples and 100 ms give 2205. The second pair
    // starts with 0 and still takes up its full time.
    EXPECT_EQ(wave.samples.size(), 4410u + 2205u);

    // Each writer checks that the object is of its own kind: a melody has no picture size, and a
    // logo is no recording.
    EXPECT_EQ(CodeOf([&] { codec.GetPictureSize(melody, w, h); }), kErrCodec) << "not a picture-B object";
    EXPECT_EQ(CodeOf([&] { codec.WriteMediaFile(logo, path); }), kErrCodec);
    W::SetNumber(Db(), logo, "width", 0);
    EXPECT_EQ(CodeOf([&] { codec.WritePictureFile(logo, path); }), kErrCodec) << "no valid size";
    // Five values leave the last pair without a duration, and the call is refused as a whole.
    notes.push_back(5); // an odd number of values
    W::SetArray(Db(), melody, "notes", notes.data(), 5);
    EXPECT_EQ(CodeOf([&] { codec.WriteMediaFile2(melody, path); }), kErrCodec);
}

TEST(TempFiles, UnpredictableNamesInAPrivateDirectory)
{
    CString dir = engine::TempDirectory();
    struct stat st {};
    ASSERT_EQ(stat(U8(dir).c_str(), &st), 0);
    // The mask drops the file type bits. Exactly 0700 is expected: full access for the owner and
    // none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    CString a = engine::NewTempFile(), b = engine::NewTempFile("bmp");
    EXPECT_NE(U8(a), U8(b));
    EXPECT_EQ(U8(a).rfind(U8(dir), 0), 0u) << "inside the directory";
    // The extension was given without a dot, and the name still ends in ".bmp".
    EXPECT_EQ(U8(b).substr(U8(b).size() - 4), ".bmp");
    // Nothing has been written to the file yet, so this shows that NewTempFile creates it, with
    // its permissions already in place, and does not just make up a name.
    ASSERT_EQ(stat(U8(a).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "only the owner may read it";
    engine::RemoveTempFiles();
    EXPECT_NE(stat(U8(a).c_str(), &st), 0) << "removed";
    // The first file is gone and its name is free on disk, yet a new name must still differ, so a
    // path kept from before the removal cannot come to mean another file.
    EXPECT_NE(U8(StoreAccessScope::MakeTempFileName()), U8(a)) << "names are not reused";
}

} // namespace
