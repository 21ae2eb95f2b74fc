/*
 * Checks how Qt widgets answer to window-class style names, button style codes and the tests for
 * control kind, frame kind and common dialog. Names come back lower-case and comparisons ignore
 * case.
 */
#include "app/core/window_class.h"

#include "test_application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTextEdit>

#include <gtest/gtest.h>

TEST(WindowClass, WidgetsAnswerToTheirControlNames)
{
    testApplication();
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* rich = new QTextEdit(&dialog);
    auto* combo = new QComboBox(&dialog);
    auto* label = new QLabel(&dialog);
    auto* push = new QPushButton(&dialog);
    auto* check = new QCheckBox(&dialog);
    auto* radio = new QRadioButton(&dialog);
    auto* group = new QGroupBox(&dialog);
    auto* splitter = new QSplitter(&dialog);
    QObject plain;

    EXPECT_EQ(GetWindowClassName(edit), QStringLiteral("edit"));
    EXPECT_EQ(GetWindowClassName(nullptr), QString());
    // An object with no control name gives its own class name in lower case.
    EXPECT_EQ(GetWindowClassName(&plain), QStringLiteral("qobject"));
    EXPECT_TRUE(IsEditWindow(edit));
    EXPECT_TRUE(IsEditWindow(rich));
    EXPECT_TRUE(IsRichEditWindow(rich));
    EXPECT_FALSE(IsRichEditWindow(edit));
    EXPECT_FALSE(IsEditWindow(combo));
    EXPECT_FALSE(IsEditWindow(nullptr));
    EXPECT_TRUE(IsComboBoxWindow(combo));
    EXPECT_TRUE(IsDialogWindow(&dialog));
    // The comparison ignores case: a label matches "STATIC".
    EXPECT_TRUE(IsWindowClass(label, QStringLiteral("STATIC")));
    EXPECT_FALSE(IsWindowClass(nullptr, QString()));
    // Two empty names are never equal.
    EXPECT_FALSE(ClassNamesEqual(QString(), QString()));

    EXPECT_EQ(GetButtonStyle(push), 0);
    push->setDefault(true);
    // Making the button the default changes its code from 0 to 1, and a tristate check box changes
    // from 3 to 6; a widget that is not a button gives -1.
    EXPECT_EQ(GetButtonStyle(push), 1);
    EXPECT_EQ(GetButtonStyle(check), 3);
    check->setTristate(true);
    EXPECT_EQ(GetButtonStyle(check), 6);
    EXPECT_EQ(GetButtonStyle(radio), 9);
    EXPECT_EQ(GetButtonStyle(group), 7);
    EXPECT_EQ(GetButtonStyle(edit), -1);

    // A widget with a parent has child style; a top-level dialog does not.
    EXPECT_TRUE(IsChildStyle(edit));
    EXPECT_FALSE(IsChildStyle(&dialog));
    EXPECT_TRUE(IsStandardControl(edit));
    EXPECT_TRUE(IsStandardControlClass(QStringLiteral("SHELLDLL_DefView")));
    EXPECT_FALSE(IsStandardControlClass(QString()));
    EXPECT_FALSE(IsStandardControl(splitter));
}

TEST(WindowClass, FrameworkKindsAndCommonDialogs)
{
    testApplication();
    QMainWindow frame;
    auto* splitter = new QSplitter(&frame);
    auto* edit = new QLineEdit(&frame);
    // The Ex form gives main windows and splitters their own framework names and plain control
    // names to everything else.
    EXPECT_EQ(GetWindowClassNameEx(&frame), QStringLiteral("mfcframe"));
    EXPECT_EQ(GetWindowClassNameEx(splitter), QStringLiteral("mfcsplitter"));
    EXPECT_EQ(GetWindowClassNameEx(edit), QStringLiteral("edit"));
    // A main window also counts as the more general "MfcWnd" kind.
    EXPECT_TRUE(IsWindowOfClassEx(&frame, QStringLiteral("MfcWnd")));
    EXPECT_TRUE(IsWindowOfClassEx(splitter, QStringLiteral("MfcSplitter")));
    EXPECT_FALSE(IsWindowOfClassEx(nullptr, QStringLiteral("MfcWnd")));
    // The match is one-way by prefix: a longer name matches its prefix, but not the reverse.
    EXPECT_TRUE(ClassNameMatches(QStringLiteral("MfcFrameMDIChild"), QStringLiteral("MfcFrame")));
    EXPECT_FALSE(ClassNameMatches(QStringLiteral("MfcFrame"), QStringLiteral("MfcFrameMDIChild")));

    QFileDialog files;
    QDialog other;
    // A file dialog matches kinds 6 and 0 but not 3; a plain dialog does not match kind 0.
    EXPECT_TRUE(IsCommonDialog(&files, 6));
    EXPECT_TRUE(IsCommonDialog(&files, 0));
    EXPECT_FALSE(IsCommonDialog(&files, 3));
    EXPECT_FALSE(IsCommonDialog(&other, 0));
}
