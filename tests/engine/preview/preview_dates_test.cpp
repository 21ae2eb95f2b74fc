/*
 * Tests how a row's new timestamp is chosen for each change mode, and how the auto-date source is
 * read. The table cases run ChooseNewTimestamp with the same distinct values, so each result shows
 * which input was picked. A separate test brackets mode 1 between two readings of the current
 * time. AutoDateSourceTest reads the fake host's row and planned times.
 */
#include "preview_test_support.h"

#include "engine/preview/preview_dates.h"
#include "engine/text/time_conversion.h"

#include <limits>

namespace {

struct TimestampCase {
    const char* name;
    int mode;
    qint64 delta;
    bool negative;
    qint64 expected;
};

void PrintTo(const TimestampCase& timestampCase, std::ostream* out)
{
    *out << timestampCase.name;
}

class ChooseNewTimestampTest : public ::testing::TestWithParam<TimestampCase> { };

// Distinct millions make any result traceable to the single input it came from.
constexpr qint64 kOwn = 1'000'000;
constexpr qint64 kFixed = 2'000'000;
constexpr qint64 kOther = 3'000'000;
constexpr qint64 kOriginal = 4'000'000;
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Modes 0 and unknown give 0. A shift adds or subtracts the delta from the own time and saturates
// at the largest qint64 instead of wrapping.
const TimestampCase kTimestampCases[] = {
    {"NoChange", 0, 0, false, 0},
    {"OtherTime", 2, 0, false, kOther},
    {"OriginalDate", 3, 0, false, kOriginal},
    {"FixedTime", 4, 0, false, kFixed},
    {"ShiftForward", 5, 60, false, kOwn + 60},
    {"ShiftBack", 5, 60, true, kOwn - 60},
    {"ShiftPastTheLargestTimeSaturates", 5, kMax, false, kMax},
    {"UnknownMode", 9, 0, false, 0},
};

TEST_P(ChooseNewTimestampTest, GivesThePlannedTime)
{
    const TimestampCase& c = GetParam();
    EXPECT_EQ(ChooseNewTimestamp(kOwn, c.mode, kFixed, kOther, c.delta, c.negative, kOriginal), c.expected);
}

// The case names become the test names.
INSTANTIATE_TEST_SUITE_P(Modes, ChooseNewTimestampTest, ::testing::ValuesIn(kTimestampCases),
                         [](const ::testing::TestParamInfo<TimestampCase>& info) { return info.param.name; });

TEST(ChooseNewTimestampNowTest, ModeOneIsNow)
{
    // Mode 1 returns the current time, so the result must lie between two readings of the clock.
    const qint64 before = GetNowUnixTime();
    const qint64 chosen = ChooseNewTimestamp(kOwn, 1, kFixed, kOther, 0, false, kOriginal);
    EXPECT_GE(chosen, before);
    EXPECT_LE(chosen, GetNowUnixTime());
}

TEST(AutoDateSourceTest, ReadsTheChosenSource)
{
    FakePreviewHost host;
    host.AddSelectedRows({"a"});
    const PlannedTimes planned {11, 22, 33};
    EXPECT_EQ(ReadAutoDateSource(host.list, 0, 0, planned).seconds, 1'000'000'000);
    // Source 3 gives the second planned value, 22; sources 0 and 4 give the row's listed times;
    // sources 6 and 11 give 0.
    EXPECT_EQ(ReadAutoDateSource(host.list, 0, 3, planned).seconds, 22);
    EXPECT_EQ(ReadAutoDateSource(host.list, 0, 4, planned).seconds, 1'200'000'000);
    EXPECT_EQ(ReadAutoDateSource(host.list, 0, 6, planned).seconds, 0);  // no EXIF date
    EXPECT_EQ(ReadAutoDateSource(host.list, 0, 11, planned).seconds, 0);
}

}  // namespace
