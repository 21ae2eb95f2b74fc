/*
 * Checks systemErrorText, which maps an errno value to a message, and systemErrorStatus, which
 * carries that code and text in a PlatformStatus. Code 0 has its own success text, while -1 and
 * 100000 give an empty string.
 */
#include "platform/fileops/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SystemErrorTextTest, TextsOfFileErrors)
{
    const std::pair<int, const char*> cases[] = {
        {EEXIST, "Cannot create a file when that file already exists."},
        {EACCES, "Access is denied."},
        {ENOENT, "The system cannot find the file specified."},
        {EXDEV, "The system cannot move the file to a different disk drive."},
        {ENOSPC, "There is not enough space on the disk."},
        {EMLINK, "Too many links."},  // outside the table: the C library's English words
        {0, "The operation completed successfully."},
        {-1, ""},
        {100000, ""},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(systemErrorText(error), QString::fromLatin1(text)) << error;
}

TEST(SystemErrorTextTest, StatusCarriesCodeAndText)
{
    // Code 0 gives a status that counts as ok.
    EXPECT_TRUE(systemErrorStatus(0).ok());
    const PlatformStatus status = systemErrorStatus(EXDEV);
    EXPECT_EQ(status.code, EXDEV);
    EXPECT_EQ(status.text, systemErrorText(EXDEV));
}

}  // namespace
