/*
 * Maps the program's icon numbers to QIcons. Most take a named icon from the desktop theme and
 * fall back to one of the current style's standard pictures, while the program icon is painted at
 * several sizes and the help icon comes from HelpIcon().
 */
#include "main_window_icons.h"

#include "ui/help_icon.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

namespace {

QIcon DrawProgramIcon()
{
    QIcon icon;
    // One pixmap per size, so the icon picks the closest one for a title bar, task bar or dialog
    // instead of scaling a single picture.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}

QIcon Themed(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

}  // namespace

QIcon MainWindowIcon(int resource)
{
    switch (resource) {
    case kIconProgram: {
        // A function static: painted on the first request only, then returned from the cache.
        static const QIcon program = DrawProgramIcon();
        return program;
    }
    case kIconChangeTimestamps:
        return Themed("appointment-new", QStyle::SP_BrowserReload);
    case kIconJavaScript:
        return Themed("text-x-script", QStyle::SP_FileDialogContentsView);
    case kIconScriptEditor:
        return Themed("text-x-javascript", QStyle::SP_FileDialogContentsView);
    case kIconChangeAttributes:
        return Themed("document-properties", QStyle::SP_FileDialogInfoView);
    case kIconOnlineForum:
        return Themed("internet-web-browser", QStyle::SP_DriveNetIcon);
    case kIconCharacterTranslations:
        return Themed("format-text-direction-ltr", QStyle::SP_FileDialogDetailedView);
    case kIconRefreshFiles:
        return Themed("view-refresh", QStyle::SP_BrowserReload);
    case kIconShowHideTree:
        return Themed("view-list-tree", QStyle::SP_DirIcon);
    case kIconFavouriteOpen:
        return Themed("document-open", QStyle::SP_DialogOpenButton);
    case kIconFavouriteNew:
        return Themed("document-new", QStyle::SP_FileIcon);
    case kIconFavouriteSave:
        return Themed("document-save", QStyle::SP_DialogSaveButton);
    case kIconFolderUp:
        return Themed("go-up", QStyle::SP_FileDialogToParent);
    case kIconBrowse:
        return Themed("folder-open", QStyle::SP_DirOpenIcon);
    case kIconHelp:
        return HelpIcon();
    case kIconFilter:
        return Themed("view-filter", QStyle::SP_FileDialogContentsView);
    case kIconRefresh:
        return Themed("view-refresh", QStyle::SP_BrowserReload);
    case kIconMaximiseList:
        return Themed("view-fullscreen", QStyle::SP_TitleBarMaxButton);
    // An unknown number gives a null icon, which shows nothing where it is set.
    default:
        return QIcon();
    }
}
