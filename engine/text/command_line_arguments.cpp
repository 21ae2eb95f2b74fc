/*
 * Reads the one argument of a command line either as a "/here:" path list or as a folder, and
 * writes and reads such lists with "|" between paths. Both parsers first pass the text through
 * TrimLeadingAndUnquote. JoinHerePaths and SplitHerePaths use the same kEscaped set, so a path
 * joined by one comes back whole from the other.
 */
#include "engine/text/command_line_arguments.h"

#include "engine/text/path_parts.h"

namespace {

// Drops leading whitespace. A text wrapped in quotes loses only that outer pair; any other text
// loses every double quote, so `a "b` becomes `a b`.
QString TrimLeadingAndUnquote(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QString result = text.mid(start);
    // One path in quotes keeps the quotes inside it, which a Linux name may hold.
    if (result.size() >= 2 && result.startsWith(u'"') && result.endsWith(u'"'))
        return result.mid(1, result.size() - 2);
    result.remove(u'"');
    return result;
}

constexpr char16_t kEscaped[] = u"%|\"\r\n";

}  // namespace

QString ParseHereArgument(const QString& commandLine)
{
    const QString argument = TrimLeadingAndUnquote(commandLine);
    // "/here:" is six characters, so "  /HERE:x|y" gives "x|y".
    if (argument.startsWith(QStringLiteral("/here:"), Qt::CaseInsensitive))
        return argument.mid(6);
    return QString();
}

QString ParseFolderArgument(const QString& commandLine)
{
    QString argument = TrimLeadingAndUnquote(commandLine);
    // The match is case-sensitive and needs the blank. "/f /home/u/a.txt" gives "/home/u", and a
    // path without "/" gives an empty text.
    if (argument.startsWith(QStringLiteral("/f ")))
        return GetFolderPart(argument.mid(3));
    return argument;
}

QString JoinHerePaths(const QStringList& paths)
{
    QString list;
    for (qsizetype index = 0; index < paths.size(); ++index) {
        if (index > 0)
            list += u'|';
        for (const QChar character : paths[index]) {
            if (QStringView(kEscaped).contains(character))
                list += u'%' + QString::number(character.unicode(), 16).rightJustified(2, u'0').toUpper();
            else
                list += character;
        }
    }
    return list;
}

QStringList SplitHerePaths(const QString& list)
{
    QStringList paths;
    // Every literal "|" was escaped on joining, so each "|" left in the list separates two paths.
    for (const QString& part : list.split(u'|')) {
        QString path;
        for (qsizetype at = 0; at < part.size(); ++at) {
            bool hex = false;
            const QChar code(part.mid(at + 1, 2).toUShort(&hex, 16));
            // A "%" that starts no escape is the path's own, as in lists written before escapes.
            if (part[at] == u'%' && hex && at + 2 < part.size() && QStringView(kEscaped).contains(code)) {
                path += code;
                // Moves to the second digit; the loop's increment then steps past it.
                at += 2;
            } else {
                path += part[at];
            }
        }
        paths.append(path);
    }
    return paths;
}
