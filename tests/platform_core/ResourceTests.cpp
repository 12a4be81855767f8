/*
 * Checks the string table: loading by id, filling in inserts, refusing duplicate ids and having a
 * text for each core message id tested. The ids added here stay in the shared table, so each test
 * uses its own numbers.
 */
#include "AssertCapture.h"

#include <platform/framework.h>
#include <res/StringIds.h>

#include <gtest/gtest.h>

namespace {

TEST(StringTable, LoadStringAndFormatStrings)
{
    CString title;
    EXPECT_TRUE(title.LoadString(AFX_IDS_APP_TITLE));
    EXPECT_EQ(title.ToUtf8(), "StoreDesk");
    CString missing(u"old");
    // An unknown id fails and also empties the string, so old text cannot be taken for the result.
    EXPECT_FALSE(missing.LoadString(65000));
    EXPECT_TRUE(missing.IsEmpty());

    platform::detail::AddStrings({{64001, u"%2 copied to %1 (100%%)"}, {64002, u"%d of %s"}});
    CString out;
    AfxFormatString2(out, 64001, u"B", u"A");
    EXPECT_EQ(out.ToUtf8(), "A copied to B (100%%)"); // only %1..%9 are replaced
    // Only one insert is passed, so %2 becomes empty text and the result starts with a blank.
    AfxFormatString1(out, 64001, u"B");
    EXPECT_EQ(out.ToUtf8(), " copied to B (100%%)");
    out.Format(64002, 3, u"seven");
    EXPECT_EQ(out.ToUtf8(), "3 of seven");
}

TEST(StringTable, DuplicateIdsAssertAndKeepTheFirstText)
{
    AssertCapture capture;
    // AddStrings returns how many texts were newly stored. Repeating an id with the same text is
    // accepted silently; a different text asserts and leaves the first in place.
    EXPECT_EQ(platform::detail::AddStrings({{64010, u"first"}}), 1u);
    EXPECT_EQ(platform::detail::AddStrings({{64010, u"first"}}), 0u); // the same text again: no-op
    EXPECT_ASSERTS(capture, 0);
    EXPECT_EQ(platform::detail::AddStrings({{64010, u"second"}}), 0u);
    EXPECT_ASSERTS(capture, 1);
    EXPECT_EQ(platform::res::LoadText(64010).ToUtf8(), "first");

    // Registration functions may run more than once.
    RegisterResources_storedesk();
    RegisterResources_platform();
    EXPECT_ASSERTS(capture, 1);

    platform::res::ResourceTable<int> table("test");
    // This table is separate from the string table but shares the rule: the second Add fails,
    // raises the count from 1 to 2 and keeps the value 1.
    EXPECT_TRUE(table.Add(5, 1));
    EXPECT_FALSE(table.Add(5, 2));
    EXPECT_ASSERTS(capture, 2);
    ASSERT_NE(table.Find(5), nullptr);
    EXPECT_EQ(*table.Find(5), 1);
    EXPECT_EQ(table.Find(6), nullptr);
}

TEST(StringTable, EveryCoreMessageHasItsText)
{
    const UINT ids[] = {IDS_PLATFORM_UNKNOWN_ERROR, IDS_PLATFORM_MEMORY, IDS_PLATFORM_NOT_SUPPORTED,
                        IDS_PLATFORM_RESOURCE, IDS_PLATFORM_OLE_ERROR};
    for (UINT id : ids)
        EXPECT_TRUE(platform::res::HasString(id)) << id;
    // The loop relies on the file message ids being consecutive from the first name to the last.
    for (UINT id = IDS_PLATFORM_FILE_GENERIC; id <= IDS_PLATFORM_FILE_END_OF_FILE; ++id)
        EXPECT_TRUE(platform::res::HasString(id)) << id;
    for (UINT id = IDS_PLATFORM_ARCHIVE_GENERIC; id <= IDS_PLATFORM_ARCHIVE_BAD_SCHEMA; ++id)
        EXPECT_TRUE(platform::res::HasString(id)) << id;
    for (int cause = CFileException::genericException; cause <= CFileException::endOfFile; ++cause)
        EXPECT_FALSE(CFileException(cause, -1, u"f").GetErrorText().IsEmpty()) << cause;
}

} // namespace
