#pragma once

#include <QString>

// A path that a Qt file dialog gave back, in the program's name text (platform/name_bytes.h). The
// dialog reads names as UTF-8 and puts U+FFFD in place of every byte that does not decode, so such a
// path no longer names the folder the person chose. Each component that holds U+FFFD is found again
// among its folder's entries, as the one entry that the dialog would show by that text; a component
// that no entry matches alone (a new file's name) keeps its UTF-8 form. Reads the folders on the way.
QString NameTextOfDialogPath(const QString& dialogPath);
