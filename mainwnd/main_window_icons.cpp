#include "main_window_icons.h"

#include "ui/help_icon.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

// A slate-blue tile with a white quill stroke, in the colours of the caption bar.
QIcon DrawProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(70, 90, 140));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        QPainterPath quill;
        quill.moveTo(size * 0.25, size * 0.80);
        quill.cubicTo(size * 0.35, size * 0.45, size * 0.55, size * 0.25, size * 0.80, size * 0.18);
        quill.cubicTo(size * 0.70, size * 0.40, size * 0.50, size * 0.60, size * 0.25, size * 0.80);
        painter.setBrush(Qt::white);
        painter.drawPath(quill);
        painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
        painter.drawLine(QPointF(size * 0.22, size * 0.84), QPointF(size * 0.42, size * 0.62));
        painter.end();
        icon.addPixmap(picture);
    }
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
    default:
        return QIcon();
    }
}
