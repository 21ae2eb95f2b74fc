/*
 * Checks the per-row debug trace of new-name computation: a trace is built only for the job whose
 * row equals debugRow, and it is sent once to the window's ShowDebugTrace. FakeNewNameWindow
 * records titles and texts so the tests can compare them character for character.
 */
#include "tests/engine/pipeline/fake_new_name_window.h"
#include "tests/engine/pipeline/pipeline_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugTrace, OneRowByteForByte)
{
    RenameCriteria criteria;
    criteria.regex.match = "zzz";
    criteria.regex.replacement = "x";
    criteria.remove.firstCount = "1";
    criteria.numbering.mode = RenameCriteria::Numbering::Suffix;
    criteria.extension.mode = RenameCriteria::Extension::Upper;
    FakeNewNameWindow window;
    NewNameJob job;
    job.window = &window;
    job.name = "photo.jpg";
    job.numberText = "7";
    job.row = 2;
    job.debugRow = 2;
    // The regex misses, Remove drops the first character, numbering adds "7" as a suffix, and the
    // extension is upper-cased: "photo.jpg" becomes "hoto7.JPG".
    EXPECT_EQ(PrepareAndCompute(criteria, job), "hoto7.JPG");
    ASSERT_EQ(window.traces.size(), 1);
    EXPECT_EQ(window.traceTitles.value(0), "文件名生成调试结果");
    // Each stage adds a "Finished Group" line with its number padded to two characters. The name
    // changes only at groups 5, 10 and 11, and the regex message follows group 1.
    EXPECT_EQ(window.traces.value(0), "原始名称: photo.jpg\n"
                                      "Components: Name=photo, Extension=.jpg\n"
                                      "Finished Group  1. Name=photo, Extension=.jpg\n"
                                      "No match found for Regular Expression\n"
                                      "Finished Group  2. Name=photo, Extension=.jpg\n"
                                      "Finished Group  3. Name=photo, Extension=.jpg\n"
                                      "Finished Group  4. Name=photo, Extension=.jpg\n"
                                      "Finished Group  5. Name=hoto, Extension=.jpg\n"
                                      "Finished Group  6. Name=hoto, Extension=.jpg\n"
                                      "Finished Group  7. Name=hoto, Extension=.jpg\n"
                                      "Finished Group  8. Name=hoto, Extension=.jpg\n"
                                      "Finished Group  9. Name=hoto, Extension=.jpg\n"
                                      "Finished Group 10. Name=hoto7, Extension=.jpg\n"
                                      "Finished Group 11. Name=hoto7, Extension=.JPG\n"
                                      "\n最终名称: hoto7.JPG\n");
    // The row is cleared to -1 after tracing, which is what stops a second trace.
    EXPECT_EQ(job.debugRow, -1);

    // Only the first computation of the row is traced.
    QString location;
    ComputeNewName(criteria, job, location);
    EXPECT_EQ(window.traces.size(), 1);
}

TEST(DebugTrace, RegexLinesAndOtherRows)
{
    RenameCriteria criteria;
    criteria.regex.match = "(";
    FakeNewNameWindow window;
    NewNameJob job;
    job.window = &window;
    job.name = "a";
    job.row = 0;
    job.debugRow = 1;
    // Row 0 is not the debug row, so nothing is traced.
    PrepareAndCompute(criteria, job);
    EXPECT_TRUE(window.traces.isEmpty());
    job.row = 1;
    PrepareAndCompute(criteria, job);
    ASSERT_EQ(window.traces.size(), 1);
    // An invalid pattern such as "(" adds its own line in place of the no-match line.
    EXPECT_TRUE(window.traces.value(0).contains(
        "Finished Group  1. Name=a, Extension=\nThe Regular Expression is invalid.\nFinished Group  2."));
}

}  // namespace
