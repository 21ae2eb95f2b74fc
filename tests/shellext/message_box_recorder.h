#pragma once

#include <QStringList>

// Messages the server showed through this program's message box, as "caption: text".
QStringList& ShownMessages();
