/*
 * Tests CMaskEdit, a line edit that admits characters by a mask in one of several modes, and
 * CQMKMainDlgEditBrowse, a path box with a folder button. Keys are sent as QKeyEvent presses that
 * carry both a key code and text, so the filter sees what real typing delivers. Paste, SetText and
 * input-method commits are checked against the same mask. The path box test overrides ChooseFolder
 * so the folder dialog returns a preset choice.
 */
#include "ui/edit_browse.h"
#include "ui/mask_edit.h"
#include "ui_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void Type(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

void TypeText(QWidget* widget, const QString& text)
{
    // Each character is sent with its upper-case code as the key and the character itself as the
    // text.
    for (const QChar c : text)
        Type(widget, c.toUpper().unicode(), QString(c));
}

class NumberField : public ::testing::Test {
protected:
    // The mask admits the ten digits and the minus sign, in mode 0.
    NumberField() { edit.SetMask(QStringLiteral("0123456789-"), 0); }
    CMaskEdit edit;
};

TEST_F(NumberField, TypingTakesOnlyTheSetAndBackspaceWorks)
{
    // a and x are dropped, while the digits and the minus keep their order.
    TypeText(&edit, QStringLiteral("a7-x1"));
    EXPECT_EQ(edit.text(), QStringLiteral("7-1"));
    edit.resize(120, 24);
    SaveScreenshot(&edit, QStringLiteral("mask_edit"));
    // Backspace, sent with "\b" as its text, deletes the last character.
    Type(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), QStringLiteral("7-"));
}

TEST_F(NumberField, PasteChecksTheTrimmedTextAndPastesItAsItIs)
{
    // " 12 " passes the check once trimmed to "12", but it is inserted with its spaces.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 12 "));
    Type(&edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral(" 12 "));
    edit.clear();
    // "12a" fails as a whole, so not even its digits are pasted, and Paste reports false.
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    Type(&edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_FALSE(edit.Paste());
}

TEST_F(NumberField, InvalidTextIsNotSet)
{
    ASSERT_TRUE(edit.SetText(QStringLiteral("42")));
    EXPECT_FALSE(edit.SetText(QStringLiteral("abc")));
    EXPECT_EQ(edit.text(), QStringLiteral("42"));
}

TEST_F(NumberField, InputMethodTextIsFilteredToo)
{
    QInputMethodEvent commit;
    // The full-width digit and the ideograph fall outside the mask and are dropped, while the
    // ASCII 2 and minus are kept.
    commit.setCommitString(QStringLiteral("１2三-"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), QStringLiteral("2-"));
}

TEST(MaskEdit, ForbiddenSetRefusesItsCharacters)
{
    testApplication();
    // In kForbidden mode the set lists the refused characters. Anything else, Chinese text
    // included, is accepted, and an empty string counts as valid.
    CMaskEdit edit(QStringLiteral("\\/:*?\"<>|"), CMaskEdit::kForbidden);
    TypeText(&edit, QStringLiteral("名字/a?b"));
    EXPECT_EQ(edit.text(), QStringLiteral("名字ab"));
    EXPECT_TRUE(edit.IsTextValid(QString()));
    EXPECT_FALSE(edit.IsTextValid(QStringLiteral("a:b")));
}

TEST(MaskEdit, NumericModeTypesTheLocaleDecimalSeparator)
{
    testApplication();
    // The default locale is saved here and restored at the end, so later tests see the old locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CMaskEdit edit(QStringLiteral("0123456789."), CMaskEdit::kNumeric);
    // In kNumeric mode a typed '.' is entered as the locale's decimal separator, which is a comma
    // for German.
    TypeText(&edit, QStringLiteral("1.5"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,5"));
    EXPECT_TRUE(edit.IsCharValid(u','));
    QLocale::setDefault(saved);
}

class FixedChoiceBrowse : public CQMKMainDlgEditBrowse {
public:
    using CQMKMainDlgEditBrowse::CQMKMainDlgEditBrowse;
    QString choice;

protected:
    // An empty choice plays the part of a cancelled dialog.
    QString ChooseFolder(const QString&) override { return choice; }
};

TEST(PathBox, ChoosingWithTheButtonAnnouncesOnceAndTypingNever)
{
    testApplication();
    QWidget dialog;
    auto* box = new FixedChoiceBrowse(&dialog);
    box->resize(320, 26);
    dialog.resize(340, 40);
    int changes = 0;
    QObject::connect(box, &CQMKMainDlgEditBrowse::editBrowseChanged, [&changes] { ++changes; });
    dialog.show();

    // Typing into the edit changes the path without emitting editBrowseChanged.
    TypeText(box->Edit(), QStringLiteral("/tmp"));
    EXPECT_EQ(changes, 0);

    box->BrowseButton()->click();
    EXPECT_EQ(changes, 0);  // cancelled

    box->choice = QStringLiteral("/home/用户/照片");
    box->BrowseButton()->click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box->Path(), QStringLiteral("/home/用户/照片"));
    SaveScreenshot(&dialog, QStringLiteral("path_box"));
}

}  // namespace
