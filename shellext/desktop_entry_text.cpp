/*
 * Escapes text for desktop entry files: values get backslash, newline, tab and carriage return
 * escaped, and Exec arguments are quoted before that escaping.
 */
#include "shellext/desktop_entry_text.h"

QString DesktopEntryString(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString DesktopExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    quoted += u'"';
    // For a%b"c the quoted form is "a%%b\"c", and the string escaping doubles its backslash,
    // giving "a%%b\\"c".
    return DesktopEntryString(quoted);
}
