#pragma once

#include <QDate>
#include <QTime>

// A wall-clock date without a time zone, counted in days since 1899-12-30 (the fraction is the time of
// day; for dates before the origin the fraction counts away from zero), with a status as stored dates have.
struct OleDateTime {
    enum class Status { Valid, Invalid, Null };

    double value = 0;
    Status status = Status::Valid;

    static OleDateTime FromDateAndTime(QDate date, QTime time);
    static OleDateTime Null() { return {0, Status::Null}; }

    // Valid and within the years 100 to 9999.
    bool IsInRange() const;
    // The date broken down to the second; false when invalid, null or out of the years 100 to 9999.
    bool BreakDown(QDate& date, QTime& time) const;
    // Continuous seconds since the origin, so that arithmetic works across it.
    qint64 ToLinearSeconds() const;
    static OleDateTime FromLinearSeconds(qint64 seconds);
};
