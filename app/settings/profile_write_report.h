#pragma once

#include <QSet>
#include <QString>

class PreferencesWindow;
class ProfileStore;

// While it lives, a profile write anywhere in the program that does not reach the disk is shown
// in the window with the file's path and the reason, once per file: a profile written at every
// move of a splitter would otherwise ask again and again. With several windows, the newest tells.
// A window's own profile that was left unread is told once, at start, by its reading: the writes it
// then refuses for that reason are not told again.
class ProfileWriteReport {
public:
    ProfileWriteReport(PreferencesWindow& window, const ProfileStore& profile);
    ~ProfileWriteReport();
    ProfileWriteReport(const ProfileWriteReport&) = delete;
    ProfileWriteReport& operator=(const ProfileWriteReport&) = delete;

private:
    static void tellNewest(const QString& path, const QString& reason);

    PreferencesWindow& m_window;
    QSet<QString> m_told;
};
