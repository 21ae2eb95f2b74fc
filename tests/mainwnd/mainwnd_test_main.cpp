#include "app/core/key_state.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every folder the program would use in the home folder lives in one temporary folder.
    QTemporaryDir home;
    for (const char* name : {"QMK_CONFIG_DIR", "QMK_DATA_DIR", "QMK_DOCUMENTS_DIR", "QMK_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, folder.toUtf8());
    }
    QApplication application(argc, argv);
    KeyStateTracker::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
