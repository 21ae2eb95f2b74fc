/*
 * Builds the text lines of one row's debug trace from the job and the working name parts.
 * ComputeNewName appends them in order: the start lines, one line per group, the regex outcome
 * after group 1, and the final name, then shows the result under TraceTitle.
 */
#include "engine/new_name_trace.h"

#include "engine/regex_stage.h"

namespace {

QString NameAndExtension(const NewNameWork& work)
{
    return QStringLiteral("Name=") + work.namePart + QStringLiteral(", Extension=") + work.extension + u'\n';
}

}  // namespace

QString TraceStartLines(const NewNameJob& job, const NewNameWork& work)
{
    return QStringLiteral("原始名称: ") + job.name + u'\n' + QStringLiteral("Components: ") + NameAndExtension(work);
}

QString TraceGroupLine(int group, const NewNameWork& work)
{
    // arg(group, 2) pads with spaces to width two, so group 1 reads " 1" and group 10 reads "10".
    return QStringLiteral("Finished Group %1. ").arg(group, 2) + NameAndExtension(work);
}

QString TraceRegexLines(const NewNameJob& job, const NewNameWork& work)
{
    QString lines;
    // Nothing is written without a compiled pattern or a recorded result. The values follow
    // PcrePattern::Match.
    if (job.regex && job.regex->pcre && work.regexMatchResult) {
        if (*work.regexMatchResult == -1)
            lines += QStringLiteral("No match found for Regular Expression\n");
        else if (*work.regexMatchResult < -1)
            lines += QStringLiteral("Regular Expression error.\n");
    }
    if (job.regexInvalid)
        lines += QStringLiteral("The Regular Expression is invalid.\n");
    return lines;
}

QString TraceFinalLine(const QString& newName)
{
    return QStringLiteral("\n最终名称: ") + newName + u'\n';
}

QString TraceTitle()
{
    return QStringLiteral("文件名生成调试结果");
}
