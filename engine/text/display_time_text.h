#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

#include <vector>

// The text of a moment in list columns: the locale's short date, a blank, its long time without the
// zone name. The same text as QLocale gives for that format; list columns and copies ask for hundreds of
// thousands, so the date texts are kept and the time of day is put together from the format's parts,
// where a check at start shows that this gives what QLocale gives.
class DisplayTimeText {
public:
    explicit DisplayTimeText(const QLocale& locale = QLocale::system());

    // Empty for a moment that local time cannot show.
    QString Format(qint64 unixTime);
    // The same text added to `out`, which saves a text per moment where many are joined.
    void AppendTo(QString& out, qint64 unixTime);

private:
    struct TimePart {
        enum Kind { Text, Hour12, Hour24, Minute, Second, AmPm } kind = Text;
        bool padded = false;
        QString text;  // of a Text part
        QString am, pm;  // of an AmPm part, in its letter case
    };
    bool ParseTimeFormat();
    void AppendTime(QString& out, int hour, int minute, int second) const;
    bool MatchesLocale();

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    std::vector<TimePart> m_timeParts;
    bool m_composed = false;  // false: every text comes from QLocale
    QHash<qint64, QString> m_dates;
};
