/*
 * Makes link and image references absolute. HasScheme decides whether a reference is absolute
 * already. Otherwise ResolveHtmlUrl cuts the base path down to its folder, climbs one folder for
 * each leading "../" or goes to the host for a leading "/", and appends the rest. Both paths cap
 * the result at kHtmlUrlCapacity.
 */
#include "ui/html/html_url.h"

namespace {

bool HasScheme(const QString& reference)
{
    const qsizetype firstSlash = reference.indexOf(u'/');
    if (firstSlash >= 1 && QStringView(reference).mid(firstSlash - 1).startsWith(u"://"))
        return true;
    // Schemes without a host ("mailto:", "javascript:") are absolute too; one letter before the
    // colon is a drive.
    const qsizetype colon = reference.indexOf(u':');
    // colon < 2 also rejects an empty reference before front() is read. Example: "mailto:x"
    // passes, while "C:/x" (a drive) and "a/b:c" (slash before the colon) do not.
    if (colon < 2 || (firstSlash >= 0 && firstSlash < colon) || !reference.front().isLetter())
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = reference.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

}  // namespace

QString ResolveHtmlUrl(const QString& reference, const QString& basePath)
{
    if (HasScheme(reference))
        return reference.left(kHtmlUrlCapacity);

    QString result = basePath;
    const qsizetype query = result.lastIndexOf(u'?');
    if (query >= 0)
        result.truncate(query);
    result.replace(u'\\', u'/');
    const qsizetype scheme = result.indexOf(u"://");
    // Without a scheme the host part is taken to end at index 3, so climbing a base such as
    // "C:/dir/" never goes above "C:/".
    const qsizetype hostStart = scheme >= 0 ? scheme + 3 : 3;

    if (result.indexOf(u'/', hostStart) < 0)
        result += u'/';
    const qsizetype lastSlash = result.lastIndexOf(u'/');
    if (!(scheme >= 0 && lastSlash == hostStart - 1))
        result.truncate(lastSlash + 1);

    QStringView rest(reference);
    // Climbing stops at the host: surplus "../" are dropped, as browsers do.
    while (rest.startsWith(u"../")) {
        rest = rest.mid(3);
        const qsizetype end = result.endsWith(u'/') ? result.size() - 1 : result.size();
        const qsizetype slash = result.lastIndexOf(u'/', end - 1);
        if (slash > 3 && slash >= hostStart)
            result.truncate(slash + 1);
    }

    if (rest.startsWith(u'/')) {
        const qsizetype hostEnd = result.indexOf(u'/', hostStart);
        if (hostEnd >= 0)
            result.truncate(hostEnd);
    } else if (!result.endsWith(u'/')) {
        result += u'/';
    }
    result += rest;
    return result.left(kHtmlUrlCapacity);
}
