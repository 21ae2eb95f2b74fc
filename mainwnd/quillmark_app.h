#pragma once

#include <QString>

class CQuillmarkDlg;
class ProfileStore;

// The dialog font the program starts with: the configured face and size, and the zoom step.
struct DialogFontSettings {
    QString face;  // empty: the desktop's
    int pointSize = 0;  // 0: the desktop's; otherwise 5 to 20
    int zoom = 0;  // -3 to 5, added to the size
};

// Profile "Settings": "font_f" (an installed face), "font_s" (above 5 to count, at most 20) and
// "font_z" (-3 to 5); the desktop's face and size when none is configured.
DialogFontSettings ReadDialogFontSettings(const ProfileStore& profile, const QString& desktopFace,
                                          int desktopPointSize);

// The program from start to exit: the single-instance check, the application, the script engine,
// the profile, the main window run modally. Returns the process exit code: 0 after a run, after
// --help or --version, and when another instance took the command line over; 1 when another instance
// runs but could not take it; 2 for a command line naming no existing path.
class CQuillmarkApp {
public:
    int Run(int argc, char** argv);

    // A recent favourites file chosen from the menu: an existing file is loaded by the window; a
    // missing one gets an error box and stays in the list. False for a missing file.
    static bool OpenDocumentFile(CQuillmarkDlg& window, const QString& path);
};
