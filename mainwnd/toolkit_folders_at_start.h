#pragma once

// HOME and the XDG base folders, which the toolkit, X and fontconfig read before any code of the window runs
// (qtlogging.ini, .Xauthority, fonts and their cache, icon themes), on a disk or share that may have stopped
// answering. Each is asked on a helper with a bounded wait before QApplication is built. One that does not
// answer is replaced, for this process and the programs it starts (which would wait on it too), by a private
// folder in the runtime folder, and said once on stderr. The program's own view (AppPaths) keeps the user's
// folders, so the tree and the program's own files show them as not answering.
// False, said on stderr, when the X display cannot be reached without the .Xauthority of a home that does not
// answer: the start ends there rather than wait.
bool MoveSilentToolkitFolders();
