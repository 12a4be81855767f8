// The font dialog: the font it starts from and how the chosen font reads back.
#include "ListFixture.h"

#include <platform/dlg/FontDialog.h>

#include <cstring>

namespace {

using FontDialogTest = platform::test::AppFixture;

LOGFONT Font(LPCTSTR face, LONG height, LONG weight, bool italic)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    for (int k = 0; face[k] && k < LF_FACESIZE - 1; ++k)
        lf.lfFaceName[k] = face[k];
    return lf;
}

TEST_F(FontDialogTest, TheDialogStartsFromTheGivenFontAndReadsBackTheChosenOne)
{
    platform::test::FontDialogScript script;
    LOGFONT start = Font(u"DejaVu Sans", -11, FW_NORMAL, false);
    script.Answer(Font(u"DejaVu Serif", -16, FW_BOLD, true));
    script.Cancel();

    CFontDialog dlg(&start);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(script.initialFonts.size(), 1u);
    EXPECT_EQ(CString(script.initialFonts[0].lfFaceName), CString(u"DejaVu Sans"));
    EXPECT_EQ(script.initialFonts[0].lfHeight, -11);
    EXPECT_EQ(dlg.GetFaceName(), CString(u"DejaVu Serif"));
    EXPECT_EQ(dlg.GetSize(), 120); // 16 pixels at 96 dpi
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_TRUE(dlg.IsItalic());
    LOGFONT got{};
    dlg.GetCurrentFont(&got);
    EXPECT_EQ(got.lfHeight, -16);
    EXPECT_EQ(start.lfHeight, -11) << "the caller's font is only read";

    // a cancelled dialog keeps the font it had; one without an answer left cancels
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetFaceName(), CString(u"DejaVu Serif"));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(script.unscripted, 1);
}

} // namespace
