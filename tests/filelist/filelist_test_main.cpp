#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Texts of sizes and dates depend on the locale and the zone: pin both.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
