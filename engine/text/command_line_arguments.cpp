#include "engine/text/command_line_arguments.h"

#include "engine/text/path_parts.h"

namespace {

QString TrimLeadingAndUnquote(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QString result = text.mid(start);
    result.remove(u'"');
    return result;
}

}  // namespace

QString ParseHereArgument(const QString& commandLine)
{
    const QString argument = TrimLeadingAndUnquote(commandLine);
    if (argument.startsWith(QStringLiteral("/here:"), Qt::CaseInsensitive))
        return argument.mid(6);
    return QString();
}

QString ParseFolderArgument(const QString& commandLine)
{
    QString argument = TrimLeadingAndUnquote(commandLine);
    if (argument.startsWith(QStringLiteral("/f ")))
        return GetFolderPart(argument.mid(3));
    return argument;
}
