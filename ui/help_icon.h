#pragma once

#include <QIcon>

// The help buttons' picture (icon 199): a blue disc with a white question mark, drawn here so that
// it shows on every desktop theme.
QIcon HelpIcon();
