/*
 * Runs every test with an en_US UTF-8 locale and UTC time zone, both set before Qt starts, while
 * the script engine runs.
 */
#include "script/script_engine.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    StartScriptEngine();
    const int result = RUN_ALL_TESTS();
    StopScriptEngine();
    return result;
}
