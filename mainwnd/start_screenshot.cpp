#include "start_screenshot.h"

#include "quillmark_dlg.h"

#include <QPixmap>
#include <QTimer>

void ScheduleStartScreenshot(CQuillmarkDlg& window)
{
    const QString path = qEnvironmentVariable("QMK_SCREENSHOT");
    if (path.isEmpty())
        return;
    const int delay = qEnvironmentVariableIsSet("QMK_SCREENSHOT_DELAY_MS")
                          ? qEnvironmentVariableIntValue("QMK_SCREENSHOT_DELAY_MS")
                          : 4000;
    QTimer::singleShot(delay, &window, [&window, path] {
        window.grab().save(path, "PNG");
        window.OnCancel();
    });
}
