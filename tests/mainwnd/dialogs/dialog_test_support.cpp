#include "dialog_test_support.h"

#include "ui/skin_pl.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Start-up selects a colour scheme; without one every skinned colour is black.
class ColourSchemeEnvironment : public testing::Environment {
public:
    void SetUp() override { g_skin.SelectSkin(QStringLiteral("Default")); }
};

const auto* const kColourScheme = testing::AddGlobalTestEnvironment(new ColourSchemeEnvironment);

}  // namespace

void SaveDialogScreenshot(QWidget* dialog, const QString& name)
{
    dialog->show();
    QApplication::processEvents();
    const QString folder = QStringLiteral(QMK_DIALOGS_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    dialog->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    dialog->hide();
}
