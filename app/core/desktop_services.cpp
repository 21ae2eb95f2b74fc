/*
 * Thin wrappers over the desktop and the event loop: screen work areas, opening files and web
 * links, and pumping pending events. Every open goes through OpenUrl. OpenUrl uses
 * QDesktopServices normally, but starts xdg-open as a detached process when AppPaths reports the
 * toolkit folder moved. OpenWebLink lets through only targets that IsWebLink accepts.
 */
#include "app/core/desktop_services.h"

#include "platform/app_paths.h"
#include "platform/detached_process.h"
#include "platform/name_bytes.h"

#include <QAbstractEventDispatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWindow>

namespace {

// Upper bound on dispatcher passes when all is true, so a steady stream of events cannot hold the
// caller in the loop.
constexpr int kMaxPumpedEvents = 101;

// The desktop's opener with the user's environment: the toolkit's would give it this process's, whose home
// may be a private stand-in that is gone at logout.
bool OpenUrl(const QUrl& url)
{
    if (!AppPaths::toolkitFolderMoved())
        return QDesktopServices::openUrl(url);
    // Success means the detached start returned 0; what the opener later does is not checked.
    return StartDetachedProcess(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())}) == 0;
}

}  // namespace

bool GetWorkAreaOfWindow(const QWindow* window, QRect& area)
{
    // Without a QGuiApplication there are no screens to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    area = screen->availableGeometry();
    return true;
}

bool OpenWithShell(const QString& target)
{
    // Text containing "://" is taken as a URL as it stands. Anything else is treated as a local
    // path and turned into a file URL by FileUrlOf.
    const QUrl url =
        target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromEncoded(FileUrlOf(target).toLatin1());
    return OpenUrl(url);
}

bool IsWebLink(const QString& target)
{
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool OpenWebLink(const QString& target)
{
    return IsWebLink(target) && OpenUrl(QUrl(target.trimmed(), QUrl::StrictMode));
}

bool PumpMessages(bool all)
{
    if (QCoreApplication::closingDown())
        return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (!dispatcher)
        return true;
    // Posted events are delivered first. The loop then stops early once a pass finds nothing to
    // process.
    QCoreApplication::sendPostedEvents();
    for (int handled = 0; handled < (all ? kMaxPumpedEvents : 1); ++handled) {
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
        if (QCoreApplication::closingDown())
            return false;
    }
    return true;
}
