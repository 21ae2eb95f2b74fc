/*
 * Shows the dialog, lets pending events run so it is laid out, and saves a PNG of it into the
 * screenshot folder.
 */
#include "dialog_test_support.h"

#include <QApplication>
#include <QDir>

void SaveDialogScreenshot(QWidget* dialog, const QString& name)
{
    dialog->show();
    QApplication::processEvents();
    const QString folder = QStringLiteral(QMK_DIALOGS_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    dialog->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    dialog->hide();
}
