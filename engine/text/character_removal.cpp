/*
 * Character removals of the Remove stage, each returning a new text. The filters share
 * RemoveWhere, which copies only the units its predicate lets through. The cuts by position, dot
 * run and marker return the text unchanged when their arguments do not fit it. CropRange hands its
 * range to RemoveCharRange, which appends the cut part to the caller's removed text.
 */
#include "engine/text/character_removal.h"

namespace {

template <typename Predicate> QString RemoveWhere(const QString& text, Predicate remove)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!remove(c))
            result += c;
    }
    return result;
}

QChar BaseOfAccented(QChar c)
{
    // Only characters with a canonical decomposition are touched; compatibility forms such as
    // ligatures stay.
    if (c.decompositionTag() != QChar::Canonical)
        return c;
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    // A base with two or more marks, or one whose second part is no mark, stays whole.
    return decomposed.size() == 2 && decomposed[1].isMark() ? decomposed[0] : c;
}

QString CropRange(const QString& text, const QString& marker, QString& removed)
{
    const qsizetype star = marker.indexOf(u'*');
    if (star < 0)
        return text;
    const QString opening = marker.left(star);
    const QString closing = marker.mid(star + 1);
    qsizetype start = 0;
    if (!opening.isEmpty()) {
        // The start is the first character that belongs to the opening set, not the opening read
        // as a string. With opening "([" it is whichever of "(" or "[" comes first.
        start = -1;
        for (qsizetype i = 0; i < text.size() && start < 0; ++i) {
            if (opening.contains(text[i]))
                start = i;
        }
        if (start < 0)
            return text;
    }
    qsizetype end = text.size();
    if (!closing.isEmpty()) {
        // The closing part is matched as a whole string, searched after the start. With no opening
        // part the search begins at index 1.
        const qsizetype found = text.indexOf(closing, start + 1);
        if (found < 0)
            return text;
        end = found + closing.size();
    }
    // RemoveCharRange is 1-based, so start + 1 through end covers the opening character through
    // the last closing one. With marker "(*)" and "a(b)c", start is 1 and end is 4, so "(b)" goes
    // and "ac" stays.
    return RemoveCharRange(text, int(start + 1), int(end), removed);
}

}  // namespace

QString RemoveAccents(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Units below 0xC0 are left alone.
        if (c.unicode() >= 0xC0)
            c = BaseOfAccented(c);
    }
    return result;
}

QString RemoveDigits(const QString& text)
{
    return RemoveWhere(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString RemoveLetters(const QString& text)
{
    return RemoveWhere(text, [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

QString RemoveHighChars(const QString& text)
{
    return RemoveWhere(text, [](QChar c) { return c.unicode() >= 128 && c.unicode() <= 255; });
}

QString RemoveListedChars(const QString& text, const QString& characters)
{
    return RemoveWhere(text, [&characters](QChar c) { return characters.contains(c); });
}

QString RemoveFirstChars(const QString& text, int count)
{
    if (count <= 0)
        return text;
    return count >= text.size() ? QString() : text.mid(count);
}

QString RemoveLastChars(const QString& text, int count)
{
    if (count <= 0)
        return text;
    return count >= text.size() ? QString() : text.left(text.size() - count);
}

QString RemoveCharRange(const QString& text, int from, int to, QString& removed)
{
    if (from <= 0 || to <= 0 || to < from || from > text.size())
        return text;
    // A `to` past the end is clamped, so "abc" with 2 and 9 removes "bc" and leaves "a".
    const qsizetype last = std::min<qsizetype>(to, text.size());
    const qsizetype count = last - from + 1;
    removed += QStringView(text).mid(from - 1, count);
    QString result = text;
    result.remove(from - 1, count);
    return result;
}

QString RemoveLeadingDots(const QString& text, const QString& dotRun)
{
    // Run ".." on "..a" gives "a". On "...a" the third character is a dot, so nothing is cut. A
    // text no longer than the run also stays.
    if (dotRun.isEmpty() || text.size() <= dotRun.size() || !text.startsWith(dotRun) || text[dotRun.size()] == u'.')
        return text;
    return text.mid(dotRun.size());
}

QString CropAtMarker(const QString& text, const QString& marker, int mode, QString& removed)
{
    if (marker.isEmpty())
        return text;
    if (mode == 3)
        return CropRange(text, marker, removed);
    const qsizetype found = text.indexOf(marker);
    if (found < 0)
        return text;
    // Only the first occurrence counts. Mode 1 keeps the marker and all after it; mode 2 keeps all
    // through the marker's end.
    if (mode == 1) {
        removed += QStringView(text).left(found);
        return text.mid(found);
    }
    if (mode == 2) {
        const qsizetype end = found + marker.size();
        removed += QStringView(text).mid(end);
        return text.left(end);
    }
    // Any other mode leaves the text as it is.
    return text;
}
