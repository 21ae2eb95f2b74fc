/*
 * When QMK_SCREENSHOT is set, starts a one-shot timer, 4000 ms unless QMK_SCREENSHOT_DELAY_MS
 * gives another delay. The timer grabs the window as a PNG in memory and writes it whole to that
 * path. A failed write is reported on standard error, and the window is then cancelled either way.
 */
#include "start_screenshot.h"

#include "quillmark_dlg.h"

#include "platform/file_write.h"

#include <QBuffer>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

void ScheduleStartScreenshot(CQuillmarkDlg& window)
{
    const QString path = qEnvironmentVariable("QMK_SCREENSHOT");
    if (path.isEmpty())
        return;
    // A delay value that is not a number reads as 0, so the shot comes at the next timer turn.
    const int delay = qEnvironmentVariableIsSet("QMK_SCREENSHOT_DELAY_MS")
                          ? qEnvironmentVariableIntValue("QMK_SCREENSHOT_DELAY_MS")
                          : 4000;
    QTimer::singleShot(delay, &window, [&window, path] {
        QByteArray png;
        QBuffer buffer(&png);
        window.grab().save(&buffer, "PNG");
        if (const PlatformStatus saved = SaveFileWhole(path, png); !saved.ok())
            std::fprintf(stderr, "quillmark: %s: %s\n", qPrintable(path), qPrintable(saved.text));
        window.OnCancel();
    });
}
