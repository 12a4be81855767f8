/*
 * Checks how the application builds its fixed fonts and the user's own, and which targets hear of
 * a change. For the user's fonts, CreateUserFonts starts the list font at height 12 and the small
 * font at 10, measures a sample of each and moves the height by one each round until the sample
 * fits. By the cases here, a sample of 16 to 18 fits the list font and 14 to 16 the small one. The
 * tests set m_measure, so a round's outcome is arithmetic on the requested height, and
 * m_refuseHeight to reach the path where a font cannot be made.
 */
#include "AppSettingsFixture.h"

#include <app/Fonts.h>
#include <app/Units.h>
#include <controls/ControlServices.h>
#include <controls/GridCtrl.h>

using namespace AppFonts;

namespace {

// Writes down the apply and notify calls as they come, so one vector comparison checks both who
// was told and in which order.
struct Recorder : CDisplaySettingsTargets {
    std::vector<std::string> calls;
    // The answer to whether a store document is current; with FALSE none of the five calls may
    // arrive.
    BOOL current = TRUE;
    BOOL HasCurrentStoreDoc() override { return current; }
    void ApplyToStoreDocs() override { calls.push_back("store docs"); }
    void ApplyToFormFrames() override { calls.push_back("form frames"); }
    void ApplyToEntryFrames() override { calls.push_back("entry frames"); }
    void ApplyToBrowseFrame() override { calls.push_back("browse frame"); }
    void NotifyDiagramDocs() override { calls.push_back("diagram docs"); }
};

} // namespace

// Runs CreateAppFonts twice on one application: first on code page 1252, where the table below
// holds, then on 932, where some faces change. The second run has to replace the fonts of the
// first in the same slots.
TEST_F(AppSettingsTest, AppFontsFollowTheirTableAndTheCodePage)
{
    struct Row {
        int index;
        LONG height;
        LONG weight;
        BYTE pitch;
        // Also decides the clip precision expected below: 2 where this is not 0, otherwise 0.
        BYTE outPrecision;
        BYTE quality;
        const char16_t* face;
    };
    const Row rows[] = {
        {kFontTip, 12, 0, 0x10, 0, 0, kFace1},     {kFontBold, 12, 800, 0x10, 0, 0, kFace1},
        {kFontDump, 14, 0, 0x31, 0, 0, kFace3},    {kFontBytes, 14, 400, 0x21, 7, 2, kFace4},
        {kFontForm, 18, 400, 0x22, 7, 2, kFace5},  {kFontFormBold, 18, 800, 0x22, 7, 2, kFace5},
        {kFontBound, 16, 800, 0x22, 7, 2, kFace6}, {kFontList, 12, 0, 0x10, 0, 0, kFace1},
        {kFontSmall, 8, 0, 0x10, 0, 0, kFace1},
    };
    m_app->CreateAppFonts();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const LOGFONT lf = Log(m_app->m_fonts[r.index]);
        EXPECT_EQ(lf.lfHeight, r.height);
        EXPECT_EQ(lf.lfWeight, r.weight);
        EXPECT_EQ(lf.lfPitchAndFamily, r.pitch);
        EXPECT_EQ(lf.lfOutPrecision, r.outPrecision);
        EXPECT_EQ(lf.lfClipPrecision, r.outPrecision ? 2 : 0);
        EXPECT_EQ(lf.lfQuality, r.quality);
        EXPECT_EQ(CString(lf.lfFaceName).ToUtf8(), CString(r.face).ToUtf8());
    }
    // The named members are the array's own elements, not copies, so a font made again in its slot
    // is seen under both names.
    EXPECT_EQ(&m_app->m_fontTip, &m_app->m_fonts[0]);
    EXPECT_EQ(&m_app->m_fontDump, &m_app->m_fonts[2]);
    EXPECT_EQ(m_app->m_strDefaultFace.ToUtf8(), CString(kFace1).ToUtf8());
    EXPECT_EQ(m_app->m_fonts[kFontUserList].GetSafeHandle(), nullptr);

    // on code page 932 the default list fonts take the system font; bold font 1 takes face 2
    LOGFONT system{};
    ::GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    m_app->m_codePage = 932;
    m_app->CreateAppFonts();
    EXPECT_EQ(Face(m_app->m_fonts[kFontTip]), CString(kFace1).ToUtf8());
    EXPECT_EQ(Face(m_app->m_fonts[kFontBold]), CString(kFace2).ToUtf8());
    EXPECT_EQ(Log(m_app->m_fonts[kFontBold]).lfPitchAndFamily, 0x10);
    EXPECT_EQ(Log(m_app->m_fonts[kFontBold]).lfWeight, 800);
    // These two take face, pitch and character set from the system font, but not its height: the
    // list font goes from 12 to 10, the small one stays at 8.
    for (int index : {int(kFontList), int(kFontSmall)}) {
        const LOGFONT lf = Log(m_app->m_fonts[index]);
        EXPECT_EQ(CString(lf.lfFaceName).ToUtf8(), CString(system.lfFaceName).ToUtf8());
        EXPECT_EQ(lf.lfPitchAndFamily, system.lfPitchAndFamily);
        EXPECT_EQ(lf.lfCharSet, system.lfCharSet);
        EXPECT_EQ(lf.lfHeight, index == kFontList ? 10 : 8);
    }
    EXPECT_EQ(m_app->m_strDefaultFace.ToUtf8(), CString(system.lfFaceName).ToUtf8());
}

// With offset 1 the list font measures 13, 14 and 15 before 16 fits at height 15; with offset 10
// it comes down from 22 to 18 at height 8. Offset -6 needs height 22, ten steps from 12, which the
// eleventh measurement confirms. Offset -7 needs 23, one step too many, so the fonts are given up.
TEST_F(AppSettingsTest, UserFontsSettleWithinElevenRounds)
{
    struct Case {
        const char* what;
        int offset; // measured height = requested height + offset
        bool fits;
        int listHeight;
        int smallHeight;
    };
    const Case cases[] = {
        {"fits at once", 4, true, 12, 10},
        {"grows for three rounds", 1, true, 15, 13},
        {"shrinks", 10, true, 8, 6},
        {"both settle in the eleventh round", -6, true, 22, 20},
        {"would need a twelfth round", -7, false, 12, 10},
    };
    m_boxes->Answer(QStringLiteral("No size"), IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script's count runs on through the cases, so each case compares against the count it
        // started with.
        const size_t boxes = m_boxes->Count();
        m_app->m_measure = [&](LONG h) { return int(h) + c.offset; };
        EXPECT_EQ(bool(m_app->CreateUserFonts(u"DejaVu Serif", 0, 0x22)), c.fits);
        EXPECT_EQ(m_app->m_nListFontHeight, c.listHeight);
        EXPECT_EQ(m_app->m_nSmallFontHeight, c.smallHeight);
        EXPECT_EQ(m_boxes->Count() - boxes, c.fits ? 0u : 1u);
        if (c.fits) {
            EXPECT_EQ(m_app->m_strFontFace.ToUtf8(), "DejaVu Serif");
            EXPECT_EQ(m_app->m_nFontPitchAndFamily, 0x22);
            EXPECT_EQ(Log(m_app->m_fonts[kFontUserList]).lfHeight, c.listHeight);
            EXPECT_EQ(Log(m_app->m_fonts[kFontUserSmall]).lfHeight, c.smallHeight);
            EXPECT_EQ(Log(m_app->m_fonts[kFontUserList]).lfQuality, 2);
            EXPECT_EQ(m_app->GetListFont(), &m_app->m_fonts[kFontUserList]);
            EXPECT_EQ(m_app->GetSmallFont(), &m_app->m_fonts[kFontUserSmall]);
        } else {
            // The case before this one succeeded, so these checks also show that its fonts are
            // gone: no face, no handles, the starting heights again, and the fixed list font back
            // in use.
            EXPECT_TRUE(m_app->m_strFontFace.IsEmpty());
            EXPECT_EQ(m_app->m_fonts[kFontUserList].GetSafeHandle(), nullptr);
            EXPECT_EQ(m_app->m_fonts[kFontUserSmall].GetSafeHandle(), nullptr);
            EXPECT_EQ(m_app->GetListFont(), &m_app->m_fonts[kFontList]);
            EXPECT_EQ(m_boxes->Boxes().back().type & MB_ICONMASK, UINT(MB_ICONHAND));
        }
    }
    // on the real screen the sample of a common face settles too
    m_app->m_measure = nullptr;
    EXPECT_TRUE(m_app->CreateUserFonts(u"DejaVu Sans", 0, 0x22));
}

// In the first case the small font fits at once (10 + 4 = 14), while the list font measures 13 at
// height 12, grows to 13 and is refused. In the second the list font fits (12 + 4 = 16), while the
// small one measures 11, grows to 11 and is refused. Either way both slots end empty, after a
// single message.
TEST_F(AppSettingsTest, AUserFontThatCannotBeMadeIsDroppedWithItsMessage)
{
    // one font settles before the other cannot be made: the settled one goes too
    struct Case {
        // Part of the expected message, which tells the two fonts apart; an answer for the wrong
        // font would not match it.
        const char16_t* fragment;
        int (*measure)(LONG);
        LONG refuse;
    };
    const Case cases[] = {
        {u"used for lists", [](LONG h) { return int(h) + (h <= 11 ? 4 : 1); }, 13},
        {u"used for small text", [](LONG h) { return int(h) + (h >= 12 ? 4 : 1); }, 11},
    };
    for (const Case& c : cases) {
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString::fromUtf16(c.fragment), IDOK);
        m_app->m_measure = c.measure;
        m_app->m_refuseHeight = c.refuse;
        EXPECT_FALSE(m_app->CreateUserFonts(u"DejaVu Serif", 0, 0));
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_TRUE(m_app->m_strFontFace.IsEmpty());
        EXPECT_EQ(m_app->m_nListFontHeight, 12);
        EXPECT_EQ(m_app->m_nSmallFontHeight, 10);
        EXPECT_EQ(m_app->m_fonts[kFontUserList].GetSafeHandle(), nullptr);
        EXPECT_EQ(m_app->m_fonts[kFontUserSmall].GetSafeHandle(), nullptr);
    }
}

// No height brings a constant 40 into range, so the first load ends with one message and both face
// members empty. The profile keeps its entries: the second load finds the same face and character
// set 3 with no write in between.
TEST_F(AppSettingsTest, LoadingAFaceThatDoesNotFitEmptiesIt)
{
    m_app->WriteProfileString(u"Fonts", u"Face", u"DejaVu Serif");
    m_app->WriteProfileInt(u"Fonts", u"CharSet", 3);
    m_boxes->Answer(QStringLiteral("No size"), IDOK);
    m_app->m_measure = [](LONG) { return 40; };
    m_app->LoadAppSettings();
    EXPECT_TRUE(m_app->m_strFontFace.IsEmpty());
    EXPECT_TRUE(m_app->m_strAppliedFontFace.IsEmpty());
    EXPECT_EQ(m_boxes->Count(), 1u);

    m_app->m_measure = [](LONG h) { return int(h) + 4; };
    m_app->LoadAppSettings();
    EXPECT_EQ(m_app->m_strFontFace.ToUtf8(), "DejaVu Serif");
    EXPECT_EQ(m_app->m_strAppliedFontFace.ToUtf8(), "DejaVu Serif");
    EXPECT_EQ(m_app->m_nFontCharSet, 3);
}

// Follows one application through setting a face, setting it again, dropping it and making the
// fonts once more, so each step relies on the state the one before it left.
TEST_F(AppSettingsTest, SetUserFontBroadcastsOnlyAChangeAndEmptyDropsTheUserFonts)
{
    Recorder targets;
    m_app->m_pDisplayTargets = &targets;
    m_app->CreateAppFonts();
    m_app->m_measure = [](LONG h) { return int(h) + 4; };

    m_app->SetUserFont(u"DejaVu Serif", 0, 0x22);
    EXPECT_EQ(targets.calls,
              (std::vector<std::string>{"store docs", "form frames", "entry frames", "browse frame", "diagram docs"}));
    EXPECT_EQ(m_app->m_strAppliedFontFace.ToUtf8(), "DejaVu Serif");

    targets.calls.clear();
    m_app->SetUserFont(u"DejaVu Serif", 0, 0x22);
    EXPECT_TRUE(targets.calls.empty());

    m_app->SetUserFont(u"", 0, 0);
    EXPECT_EQ(targets.calls.size(), 5u);
    EXPECT_TRUE(m_app->m_strFontFace.IsEmpty());
    EXPECT_EQ(m_app->m_fonts[kFontUserList].GetSafeHandle(), nullptr);
    EXPECT_EQ(m_app->m_fonts[kFontUserSmall].GetSafeHandle(), nullptr);
    EXPECT_EQ(m_app->m_nListFontHeight, 12);
    EXPECT_EQ(m_app->m_nSmallFontHeight, 10);
    EXPECT_EQ(m_app->GetListFont(), &m_app->m_fonts[kFontList]);
    EXPECT_EQ(m_app->GetSmallFont(), &m_app->m_fonts[kFontSmall]);

    // the user fonts can be made again after they were dropped
    m_app->m_measure = [](LONG h) { return int(h) + 7; };
    // Height 12 measures 19, just too tall, and 11 measures 18, so the list font stops at 11.
    EXPECT_TRUE(m_app->CreateUserFonts(u"DejaVu Serif", 0, 0));
    EXPECT_EQ(m_app->m_nListFontHeight, 11);

    // without a current store document nobody is told
    targets.calls.clear();
    targets.current = FALSE;
    m_app->SetUserFont(u"", 0, 0);
    EXPECT_TRUE(targets.calls.empty());
    // The recorder dies with this body, before TearDown destroys the application, which must not
    // be left holding its address.
    m_app->m_pDisplayTargets = nullptr;
}

// GetFontFace reads the face passed in before replacing it. With no user font, kGridFace gets
// FALSE and another face gets the default at size 8. With one, kGridFace is answered too, with the
// user's face and the small font's height: 10 here, since 10 + 5 = 15 fits at once.
TEST_F(AppSettingsTest, GridFontFaceComesFromTheUserFaceOrTheDefault)
{
    int size = 0;
    CString face = kGridFace;
    EXPECT_FALSE(m_app->GetFontFace(size, face));
    face = u"Other";
    EXPECT_TRUE(m_app->GetFontFace(size, face));
    EXPECT_EQ(size, 8);
    EXPECT_EQ(face.ToUtf8(), CString(kFace1).ToUtf8());

    m_app->m_measure = [](LONG h) { return int(h) + 5; };
    ASSERT_TRUE(m_app->CreateUserFonts(u"DejaVu Serif", 0, 0));
    face = kGridFace;
    EXPECT_TRUE(m_app->GetFontFace(size, face));
    EXPECT_EQ(size, m_app->m_nSmallFontHeight);
    EXPECT_EQ(face.ToUtf8(), "DejaVu Serif");
}

// The hosted grid asks the application for its font: the application is the current control
// services, and a grid created under it shows the user's face at the user's size in points.
TEST_F(AppSettingsTest, GridTakesTheUsersFontThroughTheApplication)
{
    ASSERT_EQ(CControlServices::Get(), static_cast<CControlServices*>(m_app.get()));
    CSize units;
    m_app->UnitsFromPixels(units, CSize(96, 48));
    CSize expected;
    ::UnitsFromPixels(expected, CSize(96, 48));
    EXPECT_EQ(units, expected);

    m_app->m_measure = [](LONG h) { return int(h) + 5; };
    ASSERT_TRUE(m_app->CreateUserFonts(u"DejaVu Serif", 0, 0));
    // Container support has to be on before a control can be hosted in a window.
    AfxEnableControlContainer();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Attributes", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CGridCtrl grid;
    ASSERT_TRUE(grid.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 280, 180), &owner, 1642));
    EXPECT_EQ(grid.GetProperty2String().ToUtf8(), "DejaVu Serif");
    CSize pixels(0, m_app->m_nSmallFontHeight);
    ::UnitsFromPixels(units, pixels);
    // At 96 pixels an inch a pixel is 15 units, and a point is 20 units: the small font's 10
    // pixels make 150 units, or 7.5 points.
    EXPECT_FLOAT_EQ(grid.GetProperty3Float(), static_cast<float>(units.cy) / 20.0f);
    // Takes the grid's window down with its parent while both C++ objects still exist.
    owner.DestroyWindow();
}
