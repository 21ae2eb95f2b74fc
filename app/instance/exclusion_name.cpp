/*
 * Builds a per-user, per-display name from a base. The display comes from WAYLAND_DISPLAY, else
 * from DISPLAY cut before its screen number, and the result is made fit for use as a file name.
 */
#include "app/instance/exclusion_name.h"

#include <QCryptographicHash>

#include <unistd.h>

namespace {

// Socket paths are short; a long display name (a Wayland socket path) gives a digest instead.
constexpr qsizetype kMaxDesktopLength = 40;

QString DisplayName()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return wayland;
    QString x11 = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = x11.lastIndexOf(u':');
    // The dot is looked for only after the last colon, so a host name with dots survives:
    // "host.lan:0.1" becomes "host.lan:0".
    const qsizetype screen = x11.indexOf(u'.', colon < 0 ? 0 : colon);
    if (screen >= 0)
        x11.truncate(screen);
    return x11;
}

}  // namespace

QString MakeExclusionName(const QString& base)
{
    const QString display = DisplayName();
    if (display.isEmpty())
        return base + QStringLiteral("-Win9x");
    QString desktop = QString::number(::getuid()) + u'-' + display;
    for (QChar& c : desktop) {
        if (c == u'/' || c.unicode() < 0x20)
            c = u'_';
    }
    if (desktop.size() > kMaxDesktopLength)
        desktop = QString::fromLatin1(QCryptographicHash::hash(desktop.toUtf8(), QCryptographicHash::Sha1).toHex());
    return base + u'-' + desktop;
}
