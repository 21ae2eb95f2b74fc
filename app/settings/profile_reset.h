#pragma once

#include <QString>

class ProfileStore;

// The question that a "/RESET" command line asks before the user's profile is deleted.
QString ResetProfileQuestion();
// Whether the command line asks for the reset: "/RESET" in any case, blanks and quotes aside.
bool IsResetCommandLine(const QString& commandLine);
// Deletes every value and section of the program's profile; false when the store was not written.
bool ResetUserProfile(ProfileStore& profile);
