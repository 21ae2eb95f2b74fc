#include <gtest/gtest.h>

#include <QGuiApplication>

// Text measurement needs the font database, which a GUI application provides.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
