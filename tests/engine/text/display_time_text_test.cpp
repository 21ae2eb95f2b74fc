#include "engine/text/display_time_text.h"

#include "engine/text/time_conversion.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

namespace {

QString LocaleText(const QLocale& locale, qint64 moment)
{
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    const QDateTime local = FileTimeToLocalSystemTime(moment);
    return local.isValid()
               ? locale.toString(local, locale.dateFormat(QLocale::ShortFormat) + u' ' + timeFormat.trimmed())
               : QString();
}

// The composed texts must be QLocale's own, in locales with 12- and 24-hour clocks, other separators and
// digits of their own, on both sides of a change to summer time, and for the moments QLocale alone handles.
TEST(DisplayTimeText, SameTextAsTheLocale)
{
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const qint64 moments[] = {0,
                              1,
                              -86'400 * 365,
                              951'782'400,
                              1'616'893'199,
                              1'616'893'200,
                              1'700'000'000 + 43'199,
                              1'700'000'000 + 43'200,
                              1'700'003'723,
                              4'102'444'799,
                              -11'644'473'600 + 1,
                              253'402'300'799,
                              253'402'300'800,
                              std::numeric_limits<qint64>::max()};
    for (const char* name : {"en_US", "de_DE", "zh_CN", "ko_KR", "ar_EG", "fa_IR", "en_GB"}) {
        const QLocale locale(QString::fromLatin1(name));
        DisplayTimeText display(locale);
        for (const qint64 moment : moments)
            EXPECT_EQ(display.Format(moment), LocaleText(locale, moment)) << name << " " << moment;
    }
}

// A zone set while the program runs is seen at the next text, as QDateTime sees it.
TEST(DisplayTimeText, FollowsAChangedZone)
{
    const QLocale locale(QStringLiteral("de_DE"));
    DisplayTimeText display(locale);
    qputenv("TZ", "UTC0");
    const QString utc = display.Format(1'700'000'000);
    qputenv("TZ", "JST-9");
    EXPECT_NE(display.Format(1'700'000'000), utc);
    EXPECT_EQ(display.Format(1'700'000'000), LocaleText(locale, 1'700'000'000));
}

}  // namespace
