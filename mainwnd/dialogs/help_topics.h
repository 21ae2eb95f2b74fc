#pragma once

#include <QString>

// Opens a page of the help ("::/name.htm") in the user's browser. The pages live in the folder
// "help" beside the program. False when the page could not be handed to the desktop.
bool OpenHelpTopic(const QString& topic);
