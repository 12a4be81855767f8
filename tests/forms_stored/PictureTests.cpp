// Bitmaps (every bit depth, both row orders, pixels after a gap, and the refusals of damaged
// files), the picture panels' size rules, and the picture and media panels over the demo's
// photos, logos and sounds: what they show, the player's events, and the temporary files.
#include "StoredFormFixture.h"

#include <forms/DecodingPanels.h>
#include <res/IdsFormPanels.h>
#include <res/Text.h>

#include <engine/media/MediaCodecA.h>
#include <engine/media/MediaCodecB.h>
#include <engine/media/StoreTempFiles.h>
#include <engine/values/StoreValueRef.h>

#include <QDir>

#include <csignal>
#include <sys/resource.h>

#include <cstring>
#include <vector>

using platform::test::PumpUntilIdle;

namespace {

void Put16(std::vector<unsigned char>& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The colour of a test pixel: a small palette-friendly pattern.
COLORREF Expected(int x, int y, int bits)
{
    const int i = (x + 2 * y) % (bits == 1 ? 2 : 4);
    static const COLORREF colours[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
    return colours[i];
}

// A bitmap file of w x h pixels at a bit depth, with its rows bottom-up or top-down and, when
// gap > 0, that many bytes between the colour table and the pixels (bfOffBits says where).
std::vector<unsigned char> MakeBmp(int bits, int w, int h, bool topDown, unsigned gap)
{
    const unsigned colours = bits <= 8 ? (1u << bits) : 0;
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    const std::size_t header = 14 + 40 + colours * 4;
    std::vector<unsigned char> b(header + gap + stride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(header + gap));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(w));
    Put32(b, 22, static_cast<std::uint32_t>(topDown ? -h : h));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<unsigned>(bits));
    Put32(b, 34, 0); // biSizeImage 0: computed from the dimensions
    const COLORREF table[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
    for (unsigned i = 0; i < colours; ++i) {
        const COLORREF c = table[i % 4];
        b[54 + 4 * i] = GetBValue(c);
        b[54 + 4 * i + 1] = GetGValue(c);
        b[54 + 4 * i + 2] = GetRValue(c);
    }
    for (int y = 0; y < h; ++y) {
        const int row = topDown ? y : h - 1 - y;
        unsigned char* p = b.data() + header + gap + stride * row;
        for (int x = 0; x < w; ++x) {
            const COLORREF c = Expected(x, y, bits);
            const unsigned index = static_cast<unsigned>((x + 2 * y) % (bits == 1 ? 2 : 4));
            switch (bits) {
            case 1: p[x / 8] |= static_cast<unsigned char>(index << (7 - x % 8)); break;
            case 4: p[x / 2] |= static_cast<unsigned char>(index << (x % 2 ? 0 : 4)); break;
            case 8: p[x] = static_cast<unsigned char>(index); break;
            case 16: {
                const unsigned v = ((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3);
                p[2 * x] = static_cast<unsigned char>(v);
                p[2 * x + 1] = static_cast<unsigned char>(v >> 8);
                break;
            }
            case 24:
            case 32: {
                const int n = bits / 8;
                p[n * x] = GetBValue(c);
                p[n * x + 1] = GetGValue(c);
                p[n * x + 2] = GetRValue(c);
                break;
            }
            }
        }
    }
    return b;
}

// The pixels a bitmap draws at its own size.
std::vector<COLORREF> DrawnPixels(CDibBitmap& bmp)
{
    const int w = bmp.GetWidth();
    const int h = bmp.GetHeight();
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap target;
    target.CreateCompatibleBitmap(&screen, w, h);
    CBitmap* pOld = mem.SelectObject(&target);
    EXPECT_TRUE(bmp.Draw(&mem, CRect(0, 0, w, h)));
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(mem.GetPixel(x, y) & 0xFFFFFF);
    mem.SelectObject(pOld);
    ::ReleaseDC(nullptr, screen.Detach());
    return out;
}

int TempFileCount()
{
    return static_cast<int>(QDir(engine::TempDirectory().ToQString()).entryList(QDir::Files).size());
}

} // namespace

TEST(DibBitmap, EveryDepthBothRowOrdersWithAndWithoutAGap)
{
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (bool topDown : {false, true})
            for (unsigned gap : {0u, 6u}) {
                SCOPED_TRACE(testing::Message()
                             << bits << " bits" << (topDown ? " top-down" : " bottom-up") << " gap " << gap);
                const std::vector<unsigned char> file = MakeBmp(bits, 11, 5, topDown, gap);
                CDibBitmap bmp;
                ASSERT_TRUE(bmp.LoadFromBytes(file.data(), file.size())) << bmp.GetError().ToUtf8();
                EXPECT_EQ(bmp.GetWidth(), 11);
                EXPECT_EQ(bmp.GetHeight(), 5);
                const std::vector<COLORREF> px = DrawnPixels(bmp);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 11; ++x)
                        ASSERT_EQ(px[static_cast<std::size_t>(y * 11 + x)], Expected(x, y, bits))
                            << "at " << x << "," << y;
                // A palette from the table up to 8 bits; the halftone one beyond.
                EXPECT_NE(bmp.GetPalette().GetSafeHandle(), nullptr);
                RGBQUAD table[256];
                EXPECT_EQ(bmp.GetColorTable(table, 256), bits <= 8 ? (1u << bits) : 0u);
            }
}

TEST(DibBitmap, ThePictureIsConvertedOnceAndFollowsItsColourTable)
{
    // An 8-bit picture drawn twice is the same picture; a changed colour table shows at the next
    // draw, as do pixels written and announced, and a picture loaded in its place.
    const std::vector<unsigned char> file = MakeBmp(8, 11, 5, false, 0);
    CDibBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromBytes(file.data(), file.size()));
    const std::vector<COLORREF> first = DrawnPixels(bmp);
    EXPECT_EQ(DrawnPixels(bmp), first);
    EXPECT_EQ(first[0], Expected(0, 0, 8));

    // Colours 0 and 2 (black and red) become green and grey.
    const RGBQUAD changed[3] = {{0, 255, 0, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}};
    EXPECT_EQ(bmp.SetColorTable(0, 3, changed), 3u);
    RGBQUAD table[256];
    ASSERT_EQ(bmp.GetColorTable(table, 256), 256u);
    EXPECT_EQ(table[2].rgbRed, 128);
    const std::vector<COLORREF> recoloured = DrawnPixels(bmp);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) {
            const COLORREF was = Expected(x, y, 8);
            const COLORREF now = was == RGB(0, 0, 0)     ? RGB(0, 255, 0)
                                 : was == RGB(255, 0, 0) ? RGB(128, 128, 128)
                                                         : was;
            ASSERT_EQ(recoloured[static_cast<std::size_t>(y * 11 + x)], now) << "at " << x << "," << y;
        }
    // The palette follows the table.
    PALETTEENTRY e{};
    ASSERT_EQ(bmp.GetPalette().GetPaletteEntries(2, 1, &e), 1u);
    EXPECT_EQ(e.peRed, 128);
    EXPECT_EQ(bmp.SetColorTable(256, 1, changed), 0u); // past the table
    EXPECT_EQ(bmp.SetColorTable(255, 3, changed), 1u); // cut at its end

    // Pixels written through the section: index 3 (blue) at the top-left pixel (bottom-up: the
    // last row in memory).
    auto* bits = static_cast<unsigned char*>(bmp.m_bm.bmBits);
    ASSERT_NE(bits, nullptr);
    bits[static_cast<std::size_t>(bmp.m_bm.bmWidthBytes) * 4] = 3;
    bmp.PixelsChanged();
    EXPECT_EQ(DrawnPixels(bmp)[0], RGB(0, 0, 255));

    // Another picture in its place.
    const std::vector<unsigned char> other = MakeBmp(24, 3, 2, true, 0);
    ASSERT_TRUE(bmp.LoadFromBytes(other.data(), other.size()));
    const std::vector<COLORREF> px = DrawnPixels(bmp);
    ASSERT_EQ(px.size(), 6u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(px[static_cast<std::size_t>(y * 3 + x)], Expected(x, y, 24));
}

TEST(DibBitmap, DamagedFilesAreRefusedWithAReason)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        UINT reason;
    };
    std::vector<Case> cases;
    const std::vector<unsigned char> good = MakeBmp(24, 4, 4, false, 0);
    cases.push_back({"13 bytes", std::vector<unsigned char>(good.begin(), good.begin() + 13), IDS_DIB_NO_HEADER});
    cases.push_back({"nothing", {}, IDS_DIB_NO_HEADER});
    {
        auto f = good;
        f[0] = 'X';
        cases.push_back({"wrong type word", f, IDS_DIB_NO_HEADER});
    }
    {
        auto f = good;
        Put32(f, 14, 64); // an info header size nobody writes
        cases.push_back({"header size", f, IDS_DIB_BAD_HEADER});
    }
    {
        auto f = good;
        Put32(f, 18, 0);
        cases.push_back({"zero width", f, IDS_DIB_BAD_SIZE});
    }
    {
        auto f = good;
        Put16(f, 28, 7);
        cases.push_back({"bit count", f, IDS_DIB_BAD_DEPTH});
    }
    {
        auto f = MakeBmp(8, 4, 4, false, 0);
        Put32(f, 46, 300); // more colours than 8 bits have
        cases.push_back({"colour count", f, IDS_DIB_BAD_COLORS});
    }
    {
        auto f = good;
        f.resize(f.size() - 5);
        cases.push_back({"pixels cut short", f, IDS_DIB_SHORT});
    }
    {
        auto f = good;
        Put32(f, 10, static_cast<std::uint32_t>(f.size() - 8)); // pixels said to start near the end
        cases.push_back({"offset past the pixels", f, IDS_DIB_SHORT});
    }
    {
        // 20000 x 20000: more than 2^28 pixels, with a header and nothing else.
        auto f = MakeBmp(24, 1, 1, false, 0);
        Put32(f, 18, 20000);
        Put32(f, 22, 20000);
        cases.push_back({"huge", f, IDS_DIB_TOO_LARGE});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDibBitmap bmp;
        EXPECT_FALSE(bmp.LoadFromBytes(c.file.data(), c.file.size()));
        EXPECT_FALSE(bmp.IsLoaded());
        EXPECT_EQ(bmp.GetError(), CatalogueText(c.reason));
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        EXPECT_FALSE(bmp.Draw(&screen, CRect(0, 0, 4, 4)));
        ::ReleaseDC(nullptr, screen.Detach());
    }
    CDibBitmap missing;
    EXPECT_FALSE(missing.LoadFromFile(u"/nonexistent/picture.bmp"));
    EXPECT_EQ(missing.GetError(), CatalogueText(IDS_DIB_NO_FILE));
}

TEST(DibBitmap, ColourCountsAndTableSizes)
{
    struct Row {
        DWORD size;
        WORD bits;
        DWORD used;
        unsigned colours;
        unsigned bytes;
    };
    const Row rows[] = {{40, 1, 0, 2, 8},      {40, 4, 0, 16, 64}, {40, 8, 0, 256, 1024},
                        {40, 8, 16, 16, 64},   {40, 24, 0, 0, 0},  {40, 32, 0, 0, 0},
                        {12, 8, 16, 256, 768}, {12, 4, 0, 16, 48}, {40, 8, 0x10010, 16, 64}};
    for (const Row& r : rows) {
        BITMAPINFOHEADER h{};
        h.biSize = r.size;
        h.biBitCount = r.bits;
        h.biClrUsed = r.used;
        EXPECT_EQ(CDibBitmap::NumColors(h), r.colours) << r.size << "/" << r.bits << "/" << r.used;
        EXPECT_EQ(CDibBitmap::PaletteSize(h), r.bytes) << r.size << "/" << r.bits << "/" << r.used;
    }
}

TEST(PicturePanelSizes, AspectKeptAndNeitherMaximumPassed)
{
    struct Row {
        int w, h, maxW, maxH, shownW, shownH;
    };
    const Row rows[] = {
        {2000, 1000, 800, 600, 800, 400}, {300, 900, 800, 600, 200, 600}, {120, 80, 800, 600, 120, 80},
        {-5, 100, 800, 600, 0, 100},      {0, 0, 800, 600, 0, 0},         {1000, 1000, 0, 600, 0, 600},
        {1600, 1200, 800, 600, 800, 600},
    };
    for (const Row& r : rows) {
        const CSize s = CPictureEntryPanel::ShownSize(r.w, r.h, r.maxW, r.maxH);
        EXPECT_EQ(s.cx, r.shownW) << r.w << "x" << r.h;
        EXPECT_EQ(s.cy, r.shownH) << r.w << "x" << r.h;
    }
}

TEST_F(StoredFormTest, PhotosAndLogosAreDrawnAndLeaveNoTemporaryFile)
{
    const int before = TempFileCount();
    for (const char16_t* cls : {u"Photo", u"Logo"}) {
        SCOPED_TRACE(engine::ToUtf8(CString(cls)));
        CStoredFormFrame* pFrame = Open(ObjectKey(cls), cls);
        ASSERT_NE(pFrame, nullptr);
        auto* pPicture = dynamic_cast<CPictureEntryPanel*>(Panel(Form(pFrame), 0));
        ASSERT_NE(pPicture, nullptr);
        EXPECT_TRUE(pPicture->m_strError.IsEmpty()) << pPicture->m_strError.ToUtf8();
        ASSERT_TRUE(pPicture->m_bitmap.IsLoaded());
        EXPECT_GT(pPicture->m_nPictureWidth, 0);
        EXPECT_EQ(pPicture->m_bitmap.GetWidth(), pPicture->m_nPictureWidth);
        EXPECT_EQ(pPicture->m_bitmap.GetHeight(), pPicture->m_nPictureHeight);
        EXPECT_LE(pPicture->m_nShownWidth, pPicture->m_nMaxWidth);
        EXPECT_LE(pPicture->m_nShownHeight, pPicture->m_nMaxHeight);
        // The panel shows the picture: not the dialog's face all over.
        PumpUntilIdle();
        const QImage shot = platform::test::Grab(pPicture);
        ASSERT_FALSE(shot.isNull());
        std::set<QRgb> colours;
        for (int y = 1; y < shot.height() - 1; y += 3)
            for (int x = 1; x < shot.width() - 1; x += 3)
                colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 2u);
        // Reloading decodes again and still leaves nothing behind.
        Form(pFrame)->Relayout(TRUE);
        EXPECT_TRUE(pPicture->m_bitmap.IsLoaded());
        EXPECT_EQ(TempFileCount(), before);
        EXPECT_TRUE(pPicture->m_strTempPath.IsEmpty());
    }
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(StoredFormTest, APictureThatCannotBeDecodedShowsItsFailureAndLeavesNoFile)
{
    // A photo panel on an object that is no photo: codec A finds no payload; a logo panel on
    // it: codec B refuses the class with a trap, shown in a box before the failure text.
    const int before = TempFileCount();
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Reading"), u"Reading");
    ASSERT_NE(pFrame, nullptr);
    StoreValueRef* pReading = Form(pFrame)->m_pObjectRef;
    {
        CPicturePanelFmtA a(u"Dictionary", pReading, Form(pFrame));
        a.LoadValue();
        EXPECT_FALSE(a.m_bitmap.IsLoaded());
        EXPECT_EQ(a.m_strError, CatalogueText(IDS_PICTURE_FAILED_A));
        EXPECT_GT(a.m_nShownWidth, 4);
        EXPECT_EQ(a.GetControlWidth(), a.m_nShownWidth);
    }
    m_boxes->Answer("", IDOK);
    {
        CPicturePanelFmtB b(u"Dictionary", pReading, Form(pFrame));
        b.LoadValue();
        EXPECT_FALSE(b.m_bitmap.IsLoaded());
        EXPECT_EQ(b.m_strError, CatalogueText(IDS_PICTURE_FAILED_B));
    }
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(TempFileCount(), before);
}

namespace {

// Files of the process may grow to a few bytes only while it lives, as on a full disk (the
// signal of a write past the limit is ignored, so that the write fails instead).
class CFullDisk {
public:
    CFullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~CFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(StoredFormTest, ADecodingThatCannotBeWrittenOutFailsAndLeavesNoFile)
{
    // Each decoding panel on its demo object while the disk takes no more than a few bytes: the
    // decoded file cannot be written whole; the panel shows its failure and no file is left.
    struct Row {
        const char16_t* cls;
        bool picture;
    };
    const Row rows[] = {{u"Photo", true},  {u"Logo", true},       {u"Jingle", false},
                        {u"Voice", false}, {u"Recording", false}, {u"Melody", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(engine::ToUtf8(CString(r.cls)));
        CStoredFormFrame* pFrame = Open(ObjectKey(r.cls), r.cls);
        ASSERT_NE(pFrame, nullptr);
        PumpUntilIdle();
        StoreValueRef* pObject = Form(pFrame)->m_pObjectRef;
        const int before = TempFileCount();
        m_boxes->Answer("", IDOK);
        {
            CFullDisk full;
            if (r.picture) {
                std::unique_ptr<CPictureEntryPanel> p;
                if (CString(r.cls) == CString(u"Photo"))
                    p = std::make_unique<CPicturePanelFmtA>(u"Dictionary", pObject, Form(pFrame));
                else
                    p = std::make_unique<CPicturePanelFmtB>(u"Dictionary", pObject, Form(pFrame));
                p->LoadValue();
                EXPECT_FALSE(p->m_bitmap.IsLoaded());
                EXPECT_EQ(p->m_strError, CatalogueText(CString(r.cls) == CString(u"Photo") ? IDS_PICTURE_FAILED_A
                                                                                           : IDS_PICTURE_FAILED_B));
                EXPECT_TRUE(p->m_strTempPath.IsEmpty());
            } else {
                std::unique_ptr<CMediaEntryPanel> p;
                const CString cls(r.cls);
                if (cls == CString(u"Jingle"))
                    p = std::make_unique<CMediaPanelFmtA>(u"Dictionary", pObject, Form(pFrame));
                else if (cls == CString(u"Voice"))
                    p = std::make_unique<CMediaPanel2FmtA>(u"Dictionary", pObject, Form(pFrame));
                else if (cls == CString(u"Recording"))
                    p = std::make_unique<CMediaPanelFmtB>(u"Dictionary", pObject, Form(pFrame));
                else
                    p = std::make_unique<CMediaPanel2FmtB>(u"Dictionary", pObject, Form(pFrame));
                // made in the form as the form makes it, with its player
                ASSERT_TRUE(p->Create(CEntryPanel::IDD, Form(pFrame)));
                p->LoadValue();
                EXPECT_TRUE(p->m_bLoaded);
                EXPECT_TRUE(p->m_bUnavailable);
                EXPECT_EQ(p->m_strDisplayText, CatalogueText(IDS_MEDIA_FAILED));
                EXPECT_TRUE(p->m_strTempPath.IsEmpty());
                p->DestroyWindow();
            }
            EXPECT_EQ(TempFileCount(), before);
        }
        pFrame->DestroyWindow();
        PumpUntilIdle();
    }
}

TEST_F(StoredFormTest, TwoFormsOfAKindShareOneDecoder)
{
    MediaCodecA* pFirst = &PictureDecoderA();
    CStoredFormFrame* p1 = Open(ObjectKey(u"Photo", 0), u"Photo");
    CStoredFormFrame* p2 = Open(ObjectKey(u"Photo", 1), u"Photo");
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(&PictureDecoderA(), pFirst);
    EXPECT_NE(static_cast<void*>(&PictureDecoderA()), static_cast<void*>(&MediaDecoderA()));
    p1->DestroyWindow();
    PumpUntilIdle();
    EXPECT_EQ(&PictureDecoderA(), pFirst);
}

TEST_F(StoredFormTest, SoundsArePlayedFromAFileThatGoesWithThePanel)
{
    struct Row {
        const char16_t* cls;
    };
    for (const char16_t* cls : {u"Jingle", u"Voice", u"Recording", u"Melody"}) {
        SCOPED_TRACE(engine::ToUtf8(CString(cls)));
        const int before = TempFileCount();
        CStoredFormFrame* pFrame = Open(ObjectKey(cls), cls);
        ASSERT_NE(pFrame, nullptr);
        auto* pMedia = dynamic_cast<CMediaEntryPanel*>(Panel(Form(pFrame), 0));
        ASSERT_NE(pMedia, nullptr);
        PumpUntilIdle();
        // The fake player read the file and was ready: the panel shows the player at its size.
        EXPECT_TRUE(pMedia->m_bLoaded);
        EXPECT_FALSE(pMedia->m_bUnavailable);
        EXPECT_TRUE(pMedia->m_strDisplayText.IsEmpty()) << pMedia->m_strDisplayText.ToUtf8();
        EXPECT_FALSE(pMedia->m_strTempPath.IsEmpty());
        EXPECT_EQ(pMedia->m_player.GetFileName(), pMedia->m_strTempPath);
        EXPECT_TRUE(pMedia->m_player.IsWindowVisible());
        CRect rc;
        pMedia->m_player.GetWindowRect(&rc);
        EXPECT_EQ(pMedia->m_nShownWidth, rc.Width());
        EXPECT_EQ(TempFileCount(), before + 1);
        // A reload does not decode again.
        const CString path = pMedia->m_strTempPath;
        Form(pFrame)->Relayout(TRUE);
        EXPECT_EQ(pMedia->m_strTempPath, path);
        EXPECT_EQ(TempFileCount(), before + 1);
        // Closing the form removes the file.
        pFrame->DestroyWindow();
        PumpUntilIdle();
        EXPECT_EQ(TempFileCount(), before);
    }
}

TEST_F(StoredFormTest, APlayerErrorReplacesThePlayerByItsMessageAndRemovesTheFile)
{
    const int before = TempFileCount();
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Jingle"), u"Jingle");
    ASSERT_NE(pFrame, nullptr);
    auto* pMedia = dynamic_cast<CMediaEntryPanel*>(Panel(Form(pFrame), 0));
    ASSERT_NE(pMedia, nullptr);
    PumpUntilIdle();
    BOOL cancel = FALSE;
    pMedia->OnPlayerError(3, u"MediaPlayer", u"the device is busy with a very long description that wraps", &cancel);
    EXPECT_TRUE(pMedia->m_bUnavailable);
    EXPECT_TRUE(pMedia->m_strTempPath.IsEmpty());
    EXPECT_EQ(TempFileCount(), before);
    EXPECT_NE(pMedia->m_strDisplayText.Find(u"3"), -1);
    EXPECT_NE(pMedia->m_strDisplayText.Find(u"busy"), -1);
    // A long message wraps at 256 pixels: the panel grows in height, not in width.
    EXPECT_LE(pMedia->m_nShownWidth, 260);
    EXPECT_GT(pMedia->m_nShownHeight, 20);
    EXPECT_FALSE(pMedia->m_player.IsWindowVisible());
    // A ready event after the error keeps the message.
    const CString message = pMedia->m_strDisplayText;
    pMedia->OnPlayerReady();
    EXPECT_EQ(pMedia->m_strDisplayText, message);
    // An unavailable panel is not decoded again.
    Form(pFrame)->Relayout(TRUE);
    EXPECT_TRUE(pMedia->m_strTempPath.IsEmpty());
}

TEST_F(StoredFormTest, ASoundThatCannotBeDecodedSaysSoAndLeavesNoFile)
{
    const int before = TempFileCount();
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Reading"), u"Reading");
    ASSERT_NE(pFrame, nullptr);
    m_boxes->Answer("", IDOK);
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<CMediaEntryPanel> p;
        if (kind == 0)
            p = std::make_unique<CMediaPanelFmtA>(u"Dictionary", Form(pFrame)->m_pObjectRef, Form(pFrame));
        else
            p = std::make_unique<CMediaPanelFmtB>(u"Dictionary", Form(pFrame)->m_pObjectRef, Form(pFrame));
        p->LoadValue();
        EXPECT_TRUE(p->m_bUnavailable) << kind;
        EXPECT_TRUE(p->m_bLoaded) << kind;
        EXPECT_EQ(p->m_strDisplayText, CatalogueText(IDS_MEDIA_FAILED)) << kind;
        EXPECT_TRUE(p->m_strTempPath.IsEmpty()) << kind;
        EXPECT_EQ(TempFileCount(), before) << kind;
    }
}
