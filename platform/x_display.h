#pragma once

// Whether the X server that DISPLAY names lets this process in with the authority the toolkit would present
// now: the file XAUTHORITY names, else $HOME/.Xauthority, else none. Asked before QApplication, which would
// end the process without a word of why.
bool XDisplayAdmitsUs();
