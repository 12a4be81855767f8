// BMP and WAV files: the loader's rules, bad headers, and the files the codecs write.
#include <engine/media/StoreBmp.h>
#include <engine/media/StoreWav.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<unsigned char>;

void Put(Bytes& b, std::size_t at, std::uint32_t v, int n) {
  if (b.size() < at + n) b.resize(at + n, 0);
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t Get(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// A BMP file with a 40-byte info header: palette (BGR0 entries) and pixel bytes as given.
struct Bmp {
  std::int32_t width = 2, height = 2;
  std::uint16_t planes = 1, bits = 24;
  std::uint32_t compression = 0, sizeImage = 0, clrUsed = 0, headerSize = 40, offBits = 0;
  Bytes palette, pixels;

  Bytes File() const {
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put(b, 2, 0, 4);
    Put(b, 10, offBits, 4);
    Put(b, 14, headerSize, 4);
    Put(b, 18, static_cast<std::uint32_t>(width), 4);
    Put(b, 22, static_cast<std::uint32_t>(height), 4);
    Put(b, 26, planes, 2);
    Put(b, 28, bits, 2);
    Put(b, 30, compression, 4);
    Put(b, 34, sizeImage, 4);
    Put(b, 46, clrUsed, 4);
    b.resize(14 + headerSize, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    return b;
  }
};

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u,
                        kWhite = 0xFFFFFFFFu;

StorePicture Decode(const Bytes& b) { return StoreBmp::Read(b.data(), b.size()); }

TEST(Bmp, ReadsEveryBitCount) {
  // 24 bits, bottom-up: the first row in the file is the bottom row
  Bmp b24;
  b24.pixels = {0, 0, 255, 0, 255, 0, 0, 0,  /* bottom: red green, padded */ 255, 0, 0, 255, 255, 255, 0, 0};
  StorePicture p = Decode(b24.File());
  ASSERT_EQ(p.width, 2);
  ASSERT_EQ(p.height, 2);
  EXPECT_EQ(p.At(0, 1), kRed);
  EXPECT_EQ(p.At(1, 1), kGreen);
  EXPECT_EQ(p.At(0, 0), kBlue);
  EXPECT_EQ(p.At(1, 0), kWhite);

  // top-down 32 bits
  Bmp b32 = b24;
  b32.bits = 32;
  b32.height = -1;
  b32.pixels = {0, 0, 255, 0, 255, 0, 0, 0};
  p = Decode(b32.File());
  EXPECT_EQ(p.height, 1);
  EXPECT_EQ(p.At(0, 0), kRed);
  EXPECT_EQ(p.At(1, 0), kBlue);

  // 1 bit: two palette entries, the bits of a row from the high bit down
  Bmp b1;
  b1.width = 3;
  b1.height = 1;
  b1.bits = 1;
  b1.palette = {0, 0, 0, 0, 255, 255, 255, 0};
  b1.pixels = {0xA0, 0, 0, 0};
  p = Decode(b1.File());
  EXPECT_EQ(p.At(0, 0), kWhite);
  EXPECT_EQ(p.At(1, 0), kBlack);
  EXPECT_EQ(p.At(2, 0), kWhite);

  // 4 bits with biClrUsed = 2: the table has two entries and the pixels follow at once
  Bmp b4;
  b4.width = 2;
  b4.height = 1;
  b4.bits = 4;
  b4.clrUsed = 2;
  b4.offBits = 9999;  // ignored
  b4.palette = {255, 0, 0, 0, 0, 255, 0, 0};
  b4.pixels = {0x10, 0, 0, 0};
  p = Decode(b4.File());
  EXPECT_EQ(p.At(0, 0), kGreen);
  EXPECT_EQ(p.At(1, 0), kBlue);

  // 8 bits, an index beyond the table is black
  Bmp b8 = b4;
  b8.bits = 8;
  b8.pixels = {1, 7, 0, 0};
  p = Decode(b8.File());
  EXPECT_EQ(p.At(0, 0), kGreen);
  EXPECT_EQ(p.At(1, 0), kBlack);

  // 16 bits, 5-5-5
  Bmp b16;
  b16.width = 1;
  b16.height = 1;
  b16.bits = 16;
  b16.pixels = {0x00, 0x7C, 0, 0};
  EXPECT_EQ(Decode(b16.File()).At(0, 0), kRed);

  // a 12-byte core header takes 3-byte table entries
  Bytes core = {'B', 'M'};
  Put(core, 2, 0, 4);
  Put(core, 10, 0, 4);
  Put(core, 14, 12, 4);
  Put(core, 18, 1, 2);
  Put(core, 20, 1, 2);
  Put(core, 22, 1, 2);
  Put(core, 24, 1, 2);
  core.insert(core.end(), {0, 0, 0, 0, 0, 255, 0x80, 0, 0, 0});  // black, red; pixel bit 1 = red
  EXPECT_EQ(Decode(core).At(0, 0), kRed);
}

TEST(Bmp, CopiesAtMostTheImageSizeAndTheFile) {
  Bmp b;
  b.width = 1;
  b.height = 3;
  b.pixels = {0, 0, 255, 0, 0, 255, 0, 0};  // rows 0 and 1 of 3 (bottom-up)
  StorePicture p = Decode(b.File());
  EXPECT_EQ(p.At(0, 2), kRed);
  EXPECT_EQ(p.At(0, 1), kGreen);
  EXPECT_EQ(p.At(0, 0), kBlack) << "a row the file does not hold stays black";

  b.pixels = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  b.sizeImage = 4;
  p = Decode(b.File());
  EXPECT_EQ(p.At(0, 2), kRed);
  EXPECT_EQ(p.At(0, 1), kBlack) << "bytes beyond biSizeImage are not copied";
}

TEST(Bmp, DecodesRle8) {
  Bmp b;
  b.width = 4;
  b.height = 2;
  b.bits = 8;
  b.compression = 1;
  b.clrUsed = 2;
  b.palette = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  // bottom row: 3 x red; end of line; top row: delta (1, 0), 2 x blue; end of bitmap
  b.pixels = {3, 0, 0, 0, 0, 2, 1, 0, 2, 1, 0, 1};
  StorePicture p = Decode(b.File());
  EXPECT_EQ(p.At(0, 1), kRed);
  EXPECT_EQ(p.At(2, 1), kRed);
  EXPECT_EQ(p.At(3, 1), kBlack);
  EXPECT_EQ(p.At(0, 0), kBlack);
  EXPECT_EQ(p.At(1, 0), kBlue);
  EXPECT_EQ(p.At(2, 0), kBlue);
  // a run that overflows the row and garbage after the end never write outside the picture
  b.pixels = {255, 1, 0, 2, 200, 200, 255, 1};
  EXPECT_NO_THROW(Decode(b.File()));
}

TEST(Bmp, BadHeadersGiveAClearError) {
  Bmp good;
  good.pixels.assign(16, 0);
  ASSERT_NO_THROW(Decode(good.File()));
  struct Case {
    const char* what;
    Bmp bmp;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    Bmp b = good;
    change(b);
    cases.push_back({what, b});
  };
  with("zero width", [](Bmp& b) { b.width = 0; });
  with("too wide", [](Bmp& b) { b.width = 16385; });
  with("zero height", [](Bmp& b) { b.height = 0; });
  with("too high upside down", [](Bmp& b) { b.height = -16385; });
  with("two planes", [](Bmp& b) { b.planes = 2; });
  with("2 bits", [](Bmp& b) { b.bits = 2; });
  with("bit fields", [](Bmp& b) { b.compression = 3; });
  with("RLE8 at 24 bits", [](Bmp& b) { b.compression = 1; });
  with("RLE4", [](Bmp& b) { b.bits = 4; b.compression = 2; });
  with("header size 20", [](Bmp& b) { b.headerSize = 20; });
  with("colour table beyond the file", [](Bmp& b) { b.bits = 8; b.clrUsed = 255; b.pixels.clear(); });
  for (const auto& c : cases) {
    Bytes f = c.bmp.File();
    EXPECT_THROW(Decode(f), StoreMediaError) << c.what;
  }
  Bytes f = good.File();
  f[0] = 'X';
  EXPECT_THROW(Decode(f), StoreMediaError) << "no BM signature";
  for (std::size_t cut : {0u, 1u, 2u, 20u, 30u}) {
    Bytes shortFile(f.begin(), f.begin() + cut);
    shortFile.resize(std::max<std::size_t>(cut, 2), 0);
    shortFile[0] = 'B';
    shortFile[1] = 'M';
    EXPECT_THROW(Decode(Bytes(shortFile.begin(), shortFile.begin() + std::max<std::size_t>(cut, 2))), StoreMediaError) << cut;
  }
  EXPECT_THROW(StoreBmp::Read(nullptr, 0), StoreMediaError);
}

StorePicture Stripes(int w, int h, int colours) {
  StorePicture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned c = static_cast<unsigned>((x + y * w) % colours);
      p.pixels.push_back(0xFF000000u | (c * 7919u & 0xFFFFFFu));
    }
  return p;
}

TEST(Bmp, WrittenFilesFollowTheRulesAndReadBack) {
  struct Case {
    int w, h, colours;
    StoreBmpWriteOptions options;
    unsigned bits;
  };
  const Case cases[] = {
      {5, 3, 1000, {}, 24},
      {5, 3, 1000, {false, false, 0}, 24},
      {7, 4, 16, {true, true, 2835}, 8},
      {20, 20, 300, {true, true, 0}, 24},  // more than 256 colours: 24 bits after all
      {1, 1, 1, {true, true, 0}, 8},
  };
  for (const auto& c : cases) {
    StorePicture pic = Stripes(c.w, c.h, c.colours);
    Bytes f = StoreBmp::Write(pic, c.options);
    ASSERT_EQ(f[0], 'B');
    ASSERT_EQ(f[1], 'M');
    EXPECT_EQ(Get(f, 2, 4), f.size());
    EXPECT_EQ(Get(f, 14, 4), 40u);
    EXPECT_EQ(Get(f, 28, 2), c.bits);
    EXPECT_EQ(Get(f, 30, 4), 0u) << "BI_RGB";
    std::uint32_t palette = Get(f, 46, 4);
    EXPECT_EQ(Get(f, 10, 4), 14u + 40u + palette * 4) << "pixels straight after the colour table";
    std::uint32_t stride = (static_cast<std::uint32_t>(c.w) * c.bits + 31) / 32 * 4;
    EXPECT_EQ(Get(f, 34, 4), stride * static_cast<std::uint32_t>(c.h)) << "biSizeImage exact";
    EXPECT_EQ(f.size(), Get(f, 10, 4) + Get(f, 34, 4));
    EXPECT_EQ(static_cast<std::int32_t>(Get(f, 22, 4)), c.options.bottomUp ? c.h : -c.h);
    EXPECT_EQ(Get(f, 38, 4), static_cast<std::uint32_t>(c.options.pixelsPerMetre));
    StorePicture back = Decode(f);
    EXPECT_EQ(back.pixels, pic.pixels) << c.w << "x" << c.h << " " << c.bits;
  }
  StorePicture empty;
  EXPECT_THROW(StoreBmp::Write(empty), StoreMediaError);
}

Bytes Chunk(const char* id, const Bytes& body) {
  Bytes b(id, id + 4);
  Put(b, 4, static_cast<std::uint32_t>(body.size()), 4);
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

Bytes Fmt(unsigned tag, unsigned channels, unsigned rate, unsigned bits) {
  Bytes f;
  Put(f, 0, tag, 2);
  Put(f, 2, channels, 2);
  Put(f, 4, rate, 4);
  Put(f, 8, rate * channels * bits / 8, 4);
  Put(f, 12, channels * bits / 8, 2);
  Put(f, 14, bits, 2);
  return f;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) b.insert(b.end(), c.begin(), c.end());
  Put(b, 4, static_cast<std::uint32_t>(b.size() - 8), 4);
  return b;
}

TEST(Wav, RoundTripAndChunkWalk) {
  StoreWave w;
  w.rate = 8000;
  w.channels = 2;
  w.samples = {0, 1, -1, 32767, -32768, 5};
  Bytes f = StoreWav::Write(w);
  EXPECT_EQ(f.size(), 44u + 12u);
  StoreWave back = StoreWav::Read(f.data(), f.size());
  EXPECT_EQ(back.rate, 8000);
  EXPECT_EQ(back.channels, 2);
  EXPECT_EQ(back.samples, w.samples);

  // an odd-sized chunk before the data is skipped with its pad byte; 8-bit samples widen
  Bytes odd = Riff({Chunk("fmt ", Fmt(1, 1, 11025, 8)), Chunk("LIST", {1, 2, 3}), Chunk("data", {128, 255, 0})});
  back = StoreWav::Read(odd.data(), odd.size());
  EXPECT_EQ(back.samples, (std::vector<std::int16_t>{0, 127 << 8, -128 << 8}));

  // a data chunk longer than the file is cut at the file's end
  Bytes cut = Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("data", {1, 0, 2, 0})});
  Put(cut, 40, 1000, 4);
  back = StoreWav::Read(cut.data(), cut.size());
  EXPECT_EQ(back.samples, (std::vector<std::int16_t>{1, 2}));
}

TEST(Wav, BadFilesGiveAClearError) {
  const Bytes data = Chunk("data", {0, 0});
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"too short", Bytes{'R', 'I', 'F', 'F'}},
      {"no format", Riff({data})},
      {"float samples", Riff({Chunk("fmt ", Fmt(3, 1, 8000, 32)), data})},
      {"no channels", Riff({Chunk("fmt ", Fmt(1, 0, 8000, 16)), data})},
      {"24-bit samples", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 24)), data})},
      {"zero rate", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), data})},
      {"short format", Riff({Chunk("fmt ", Bytes{1, 0, 1, 0}), data})},
      {"no data", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16))})},
  };
  for (const auto& c : cases) EXPECT_THROW(StoreWav::Read(c.file.data(), c.file.size()), StoreMediaError) << c.what;
}

TEST(Wav, SynthesisedTones) {
  StoreWave w = StoreWav::Synthesise({440, 100, 0, 50}, 120);
  EXPECT_EQ(w.rate, 22050);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.samples.size(), 2205u + 1102u);
  EXPECT_EQ(w.samples.front(), 0) << "ramps in";
  int loudest = 0;
  for (std::size_t i = 0; i < 2205; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(w.samples[i])));
  EXPECT_GT(loudest, 10000);
  for (std::size_t i = 2205; i < w.samples.size(); ++i) ASSERT_EQ(w.samples[i], 0) << "a rest is silent";
  EXPECT_EQ(StoreWav::Synthesise({440, 100}, 240).samples.size(), 1102u) << "double tempo halves";
  EXPECT_THROW(StoreWav::Synthesise({440}, 120), StoreMediaError);
  EXPECT_THROW(StoreWav::Synthesise({440, -5}, 120), StoreMediaError);
  EXPECT_THROW(StoreWav::Synthesise({440, 2000000000, 440, 2000000000}, 120), StoreMediaError);
}

}  // namespace
