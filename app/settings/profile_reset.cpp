/*
 * Tells whether a command line's folder argument is "/RESET" (ignoring case), supplies the reset
 * question, and clears the user's profile through ProfileStore::removeSection.
 */
#include "app/settings/profile_reset.h"

#include "engine/text/command_line_arguments.h"
#include "platform/profile_store.h"

QString ResetProfileQuestion()
{
    return QStringLiteral("重置 Quillmark 当前用户应用注册表?");
}

bool IsResetCommandLine(const QString& commandLine)
{
    const QString argument = ParseFolderArgument(commandLine);
    return argument.compare(QStringLiteral("/RESET"), Qt::CaseInsensitive) == 0;
}

bool ResetUserProfile(ProfileStore& profile)
{
    return profile.removeSection(QString());
}
