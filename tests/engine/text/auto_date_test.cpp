/*
 * Checks FormatAutoDate and its OLE variant: the numbered layouts, separator handling, hour
 * offsets and the inputs that give empty or error text. The fixture pins the process time zone to
 * a fixed CET/CEST rule, so expected strings written as local wall-clock times hold on any
 * machine. The OLE tests need no fixture because they format the date value's own stored wall
 * clock rather than a moment in the process zone. Layout 10 is the free-format case; its pattern
 * comes from the last argument, and IsValidDateFormat decides which patterns are accepted.
 */
#include "engine/text/auto_date.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ctime>

namespace {

class AutoDateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // TZ must be set before tzset so later local-time conversions read the pinned rule;
        // without it every expected string would depend on the host zone.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }

    // Turns a wall-clock date and time in the pinned zone into epoch seconds, so each test can
    // state its moment the way the output shows it.
    static qint64 Local(QDate date, QTime time) { return QDateTime(date, time, Qt::LocalTime).toSecsSinceEpoch(); }
};

// Literal text, an escaped %% and the empty string are valid; a trailing lone %, an unknown
// letter, a # flag and %e are rejected.
TEST(DateFormat, IsValidDateFormat)
{
    for (const char* good : {"%Y-%m-%d", "photo", "100%%", "%%d", "", "%a%A%b%B%c%d%H%I%j%m%M%p%S%U%w%W%x%X%y%Y%z%Z"})
        EXPECT_TRUE(IsValidDateFormat(QString::fromLatin1(good))) << good;
    for (const char* bad : {"%Y%", "%Q", "%#d", "%e", "%"})
        EXPECT_FALSE(IsValidDateFormat(QString::fromLatin1(bad))) << bad;
}

TEST_F(AutoDateTest, Layouts)
{
    const qint64 time = Local(QDate(2021, 3, 4), QTime(5, 6, 7));
    const QString dash = QStringLiteral("-");
    struct Case {
        int layout;
        bool fourDigits;
        const char* expected;
    };
    // Layouts 1 to 3 are day-month-year, 4 to 6 month-day-year and 7 to 9 year-month-day, and each
    // trio adds hour-minute and then seconds; fourDigits picks 2021 or 21, while 0 and 11 give
    // empty text.
    const Case cases[] = {
        {1, true, "04-03-2021"},
        {2, true, "04-03-2021-05-06"},
        {3, false, "04-03-21-05-06-07"},
        {4, true, "03-04-2021"},
        {5, false, "03-04-21-05-06"},
        {6, true, "03-04-2021-05-06-07"},
        {7, true, "2021-03-04"},
        {8, true, "2021-03-04-05-06"},
        {9, false, "21-03-04-05-06-07"},
        {0, true, ""},
        {11, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAutoDate(time, c.layout, dash, c.fourDigits, 0, QString()), QString::fromLatin1(c.expected))
            << c.layout;
    // Layout 10 ignores the separator and uses the pattern, and an invalid pattern gives empty
    // text rather than partial output.
    EXPECT_EQ(FormatAutoDate(time, 10, dash, true, 0, QStringLiteral("%Y_%m_%d")), QStringLiteral("2021_03_04"));
    EXPECT_EQ(FormatAutoDate(time, 10, dash, true, 0, QStringLiteral("%e")), QString());
    // An empty separator joins the fields directly, and a non-ASCII separator is inserted
    // unchanged.
    EXPECT_EQ(FormatAutoDate(time, 7, QString(), true, 0, QString()), QStringLiteral("20210304"));
    EXPECT_EQ(FormatAutoDate(time, 7, QStringLiteral("日"), true, 0, QString()), QStringLiteral("2021日03日04"));
}

TEST_F(AutoDateTest, PercentSeparatorIsText)
{
    const qint64 time = Local(QDate(2021, 3, 4), QTime(5, 6, 7));
    // The separator is inserted as plain text and is never read as a directive, even when it is %
    // or %d.
    EXPECT_EQ(FormatAutoDate(time, 7, QStringLiteral("%"), true, 0, QString()), QStringLiteral("2021%03%04"));
    EXPECT_EQ(FormatAutoDate(time, 7, QStringLiteral("%d"), true, 0, QString()), QStringLiteral("2021%d03%d04"));
}

TEST_F(AutoDateTest, OffsetsAndLimits)
{
    const qint64 time = Local(QDate(2021, 3, 4), QTime(5, 6, 7));
    // The offset is in hours: +24 moves 2021-03-04 05:06:07 to the 5th, and -1 turns the hour
    // field 05 into 04.
    EXPECT_EQ(FormatAutoDate(time, 7, QStringLiteral("-"), true, 24, QString()), QStringLiteral("2021-03-05"));
    EXPECT_EQ(FormatAutoDate(time, 9, QStringLiteral("-"), true, -1, QString()), QStringLiteral("2021-03-04-04-06-07"));
    // A zero moment gives empty text even with an offset, and so does a moment at half the qint64
    // range.
    EXPECT_EQ(FormatAutoDate(0, 7, QStringLiteral("-"), true, -1, QString()), QString());
    EXPECT_EQ(FormatAutoDate(std::numeric_limits<qint64>::max() / 2, 7, QStringLiteral("-"), true, 0, QString()),
              QString());
    // This pattern expands to text long enough that formatting yields empty text instead of a
    // partial string.
    const QString longFormat = QString(100, u'x') + QStringLiteral("%A%B%A%B%A%B%A%B%A%B");
    EXPECT_EQ(FormatAutoDate(time, 10, QString(), true, 0, longFormat), QString());
}

TEST(AutoDateOle, FormatsTheStoredWallClock)
{
    const OleDateTime date = OleDateTime::FromDateAndTime(QDate(2021, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(FormatAutoDateOle(date, 9, QStringLiteral("-"), true, 0, QString()),
              QStringLiteral("2021-03-04-05-06-07"));
    EXPECT_EQ(FormatAutoDateOle(date, 7, QStringLiteral("-"), true, 24, QString()), QStringLiteral("2021-03-05"));
    // %j is the day of the year padded to three digits: 4 March 2021 is day 31 + 28 + 4 = 63,
    // shown as 063.
    EXPECT_EQ(FormatAutoDateOle(date, 10, QString(), true, 0, QStringLiteral("%a %j")), QStringLiteral("Thu 063"));
    // A null date gives empty text for every layout, including 0 and 11, which are outside the
    // numbered layouts.
    for (int layout = 0; layout <= 11; ++layout)
        EXPECT_EQ(FormatAutoDateOle(OleDateTime::Null(), layout, QStringLiteral("-"), true, 0, QString()), QString());
    // An Invalid status, or a valid but huge value such as 1e300, gives the literal text Invalid
    // DateTime instead of empty text.
    EXPECT_EQ(FormatAutoDateOle({0, OleDateTime::Status::Invalid}, 1, QStringLiteral("-"), true, 0, QString()),
              QStringLiteral("Invalid DateTime"));
    EXPECT_EQ(FormatAutoDateOle({1e300, OleDateTime::Status::Valid}, 1, QStringLiteral("-"), true, 5, QString()),
              QStringLiteral("Invalid DateTime"));
}

TEST(AutoDateOle, OffsetIsContinuousAcrossTheOrigin)
{
    // -1.25 is 1899-12-29 06:00: the fraction counts away from zero.
    const OleDateTime before {-1.25, OleDateTime::Status::Valid};
    EXPECT_EQ(FormatAutoDateOle(before, 9, QStringLiteral("-"), true, 0, QString()),
              QStringLiteral("1899-12-29-06-00-00"));
    // Offsets move along a continuous time line: 06:00 on the 29th plus 24 hours is the 30th, and
    // plus 42 hours is 00:00 on the 31st, whereas adding 1.75 days to the raw -1.25 would give
    // 0.5, which is noon on the 30th.
    EXPECT_EQ(FormatAutoDateOle(before, 9, QStringLiteral("-"), true, 24, QString()),
              QStringLiteral("1899-12-30-06-00-00"));
    EXPECT_EQ(FormatAutoDateOle(before, 9, QStringLiteral("-"), true, 42, QString()),
              QStringLiteral("1899-12-31-00-00-00"));
    const OleDateTime after {0.25, OleDateTime::Status::Valid};
    // 0.25 is 06:00 on 1899-12-30, so going back 12 hours crosses zero to 18:00 on the 29th.
    EXPECT_EQ(FormatAutoDateOle(after, 9, QStringLiteral("-"), true, -12, QString()),
              QStringLiteral("1899-12-29-18-00-00"));
}

}  // namespace
