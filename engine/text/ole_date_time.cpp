/*
 * Converts between QDate and QTime and a day count whose fraction is the time of day, counted away
 * from zero before 1899-12-30. Both directions pass through whole linear seconds, so milliseconds
 * are dropped. WholeDaysBelow floors, which keeps the time of day between 0 and 86399 seconds on
 * either side of the origin.
 */
#include "engine/text/ole_date_time.h"

#include <cmath>

namespace {

constexpr qint64 kSecondsPerDay = 86'400;
// 0100-01-01 and 9999-12-31 23:59:59, the range such dates are defined for.
constexpr double kMinValue = -657'434.0;
constexpr double kMaxValue = 2'958'465.999'99;

QDate Origin()
{
    return QDate(1899, 12, 30);
}

qint64 WholeDaysBelow(qint64 seconds)
{
    // Floor division: -1 second gives day -1, -86400 gives -1, and -86401 gives -2.
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

}  // namespace

OleDateTime OleDateTime::FromDateAndTime(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return {0, Status::Invalid};
    return FromLinearSeconds(Origin().daysTo(date) * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000);
}

qint64 OleDateTime::ToLinearSeconds() const
{
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    // Value -1.25 has days -1 and fraction 0.25, giving -86400 + 21600 = -64800 seconds, which is
    // 1899-12-29 06:00.
    return qint64(days) * kSecondsPerDay + std::llround(fraction * kSecondsPerDay);
}

OleDateTime OleDateTime::FromLinearSeconds(qint64 seconds)
{
    const qint64 days = WholeDaysBelow(seconds);
    const double fraction = double(seconds - days * kSecondsPerDay) / kSecondsPerDay;
    // Going the other way, -64800 seconds give day -1 and fraction 0.25, which is stored as -1 -
    // 0.25 = -1.25.
    return {days >= 0 ? days + fraction : days - fraction, Status::Valid};
}

bool OleDateTime::IsInRange() const
{
    return status == Status::Valid && std::isfinite(value) && value >= kMinValue && value <= kMaxValue;
}

bool OleDateTime::BreakDown(QDate& date, QTime& time) const
{
    if (!IsInRange())
        return false;
    const qint64 seconds = ToLinearSeconds();
    const qint64 days = WholeDaysBelow(seconds);
    date = Origin().addDays(days);
    // The remainder lies between 0 and 86399, so the int cast and the milliseconds fit.
    time = QTime::fromMSecsSinceStartOfDay(int(seconds - days * kSecondsPerDay) * 1000);
    return true;
}
