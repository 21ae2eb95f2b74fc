/*
 * Saves a grab of the given widget as name.png in the build-time screenshot folder, creating the
 * folder first.
 */
#include "ui_test_support.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

void SaveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = QStringLiteral(QMK_UI_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}
