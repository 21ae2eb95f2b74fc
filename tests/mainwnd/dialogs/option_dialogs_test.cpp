/*
 * Tests the option dialogs: file attributes, time stamps, character translations and the
 * single-text dialogs (zoom, custom column and jump to path). Answering wraps any of them to
 * replace the message box with a fixed answer and record its text, so tests can check both the
 * question and what the dialog does after Yes or No. Most tests set values, open the dialog, press
 * OK (id 1) or Cancel (id 2) by control id, and read the values back through the dialog's getters.
 * Several tests wait with WaitUntil for the window to become active before checking focus.
 */
#include "dialog_test_support.h"
#include "wait_until.h"

#include "mainwnd/dialogs/change_attributes.h"
#include "mainwnd/dialogs/change_timestamp.h"
#include "mainwnd/dialogs/character_translations.h"
#include "mainwnd/dialogs/text_field_dialogs.h"

#include "ui/extended_message_box.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers the dialog's message boxes and remembers their texts.
template <typename Dialog> class Answering : public Dialog {
public:
    // OK unless a test sets another answer before pressing a button.
    quint32 answer = kIdOk;
    QStringList messages;

protected:
    quint32 ShowMessageBox(const QString& text, quint32) override
    {
        messages.append(text);
        return answer;
    }
};

// Whether the radio button with that id is checked.
bool Checked(const QWidget* dialog, int id)
{
    return Control<QRadioButton>(dialog, id)->isChecked();
}

}  // namespace

TEST(ChangeAttributes, WordInRadioGroupsOut)
{
    CChangeAttributes dialog;
    // Each set bit must leave exactly the radio for its group checked, as the four checks show.
    dialog.SetFlags(0x1 | 0x2 | 0x10 | 0x200);
    EXPECT_TRUE(Checked(&dialog, 1148)) << "both read-only bits: clear wins";
    EXPECT_TRUE(Checked(&dialog, 1145));
    EXPECT_TRUE(Checked(&dialog, 1139));
    EXPECT_TRUE(Checked(&dialog, 1152));
    SaveDialogScreenshot(&dialog, QStringLiteral("change_attributes"));

    dialog.open();
    Control<QRadioButton>(&dialog, 1154)->setChecked(true);  // system: set
    ClickControl(&dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Going out, 0x1 is gone because the clear radio won, and 0x1000 is the only bit added, coming
    // from the system radio.
    EXPECT_EQ(dialog.GetFlags(), 0x2u | 0x10u | 0x200u | 0x1000u);
}

TEST(ChangeAttributes, CancelKeepsTheWord)
{
    CChangeAttributes dialog;
    dialog.SetFlags(0x20);
    dialog.open();
    Control<QRadioButton>(&dialog, 1143)->setChecked(true);
    ClickControl(&dialog, 2);
    // Cancel returns the word given to SetFlags, whatever radio was changed.
    EXPECT_EQ(dialog.GetFlags(), 0x20u);
}

TEST(ChangeTimestamp, DeltaIsSplitAndJoined)
{
    Answering<CChangeTimestamp> dialog;
    // 90061 seconds is split into four spin boxes that each show 1; the fixed time and the
    // negative flag are passed alongside.
    dialog.SetModified(CChangeTimestamp::kDelta, 1000000000, 86400 + 3600 + 60 + 1, 1);
    EXPECT_EQ(Control<QSpinBox>(&dialog, 1234)->value(), 1);
    EXPECT_EQ(Control<QSpinBox>(&dialog, 1245)->value(), 1);
    EXPECT_EQ(Control<QSpinBox>(&dialog, 1247)->value(), 1);
    EXPECT_EQ(Control<QSpinBox>(&dialog, 1249)->value(), 1);
    EXPECT_TRUE(Checked(&dialog, 1182));
    SaveDialogScreenshot(&dialog, QStringLiteral("change_timestamp"));

    dialog.open();
    Control<QSpinBox>(&dialog, 1245)->setValue(2);
    ClickControl(&dialog, 1);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetMode(CChangeTimestamp::kModified), CChangeTimestamp::kDelta);
    // Raising spin box 1245 from 1 to 2 adds 3600, giving 93661. The fixed time and the negative
    // flag come back unchanged, and no message is shown.
    EXPECT_EQ(dialog.GetDelta(CChangeTimestamp::kModified), 86400 + 7200 + 60 + 1);
    EXPECT_EQ(dialog.GetNegative(CChangeTimestamp::kModified), 1);
    EXPECT_EQ(dialog.GetFixedTime(CChangeTimestamp::kModified), 1000000000);
    EXPECT_TRUE(dialog.messages.isEmpty());
}

TEST(ChangeTimestamp, PickingADateSelectsFixed)
{
    CChangeTimestamp dialog;
    dialog.SetModified(CChangeTimestamp::kNow, 1000000000, 0, 0);
    auto* date = Control<QDateEdit>(&dialog, 1220);
    // Changing the date selects the fixed mode (1179) on its own, while radio 1165 in another
    // group stays checked.
    date->setDate(date->date().addDays(3));
    EXPECT_TRUE(Checked(&dialog, 1179));
    EXPECT_TRUE(Checked(&dialog, 1165)) << "the other groups stay";
}

TEST(ChangeTimestamp, CreatedFromModifiedAsksOnlyWhenModifiedChanges)
{
    Answering<CChangeTimestamp> quiet;
    quiet.SetCreated(CChangeTimestamp::kOther, 0, 0, 0);
    quiet.open();
    // Modified time left unchanged means no question is asked.
    ClickControl(&quiet, 1);
    EXPECT_TRUE(quiet.messages.isEmpty());
    EXPECT_EQ(quiet.result(), QDialog::Accepted);

    Answering<CChangeTimestamp> asking;
    asking.answer = kIdNo;
    asking.SetCreated(CChangeTimestamp::kOther, 0, 0, 0);
    // Changing the modified time as well makes OK ask once; No leaves the dialog open and Yes
    // accepts it.
    asking.SetModified(CChangeTimestamp::kNow, 0, 0, 0);
    asking.open();
    ClickControl(&asking, 1);
    ASSERT_EQ(asking.messages.size(), 1);
    EXPECT_TRUE(asking.isVisible()) << "No keeps the dialog open";
    asking.answer = kIdYes;
    ClickControl(&asking, 1);
    EXPECT_EQ(asking.result(), QDialog::Accepted);
    EXPECT_EQ(asking.GetMode(CChangeTimestamp::kCreated), CChangeTimestamp::kOther);
}

TEST(CharacterTranslations, LinesBecomePairs)
{
    // The empty line and the line "c" without '=' are dropped. "d=" keeps an empty target, and
    // "x=y=z" splits at the first '='. Written back out, each pair ends in CRLF.
    const QList<TRANSLATIONPAIR> pairs = TranslationPairsFromText(QStringLiteral("a=b\r\n\r\nc\r\nd=\r\nx=y=z"));
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].sourceCodes, QStringLiteral("a"));
    EXPECT_EQ(pairs[0].targetCodes, QStringLiteral("b"));
    EXPECT_EQ(pairs[1].sourceCodes, QStringLiteral("d"));
    EXPECT_TRUE(pairs[1].targetCodes.isEmpty());
    EXPECT_EQ(pairs[2].targetCodes, QStringLiteral("y=z"));
    EXPECT_EQ(TranslationPairsToText(pairs), QStringLiteral("a=b\r\nd=\r\nx=y=z\r\n"));
}

TEST(CharacterTranslations, PairsBeyondTheSavedLimitAreAllKept)
{
    QString text;
    // The loop runs from 0 to the limit inclusive, so the text holds one pair more than the limit,
    // and parsing keeps all of them; the message names 500.
    for (int i = 0; i <= kMaxSavedTranslationPairs; ++i)
        text += QStringLiteral("%1=x\r\n").arg(i);
    EXPECT_EQ(TranslationPairsFromText(text).size(), kMaxSavedTranslationPairs + 1);
    EXPECT_TRUE(TooManyTranslationPairsMessage().contains(QStringLiteral("多个 500 条目")));
}

TEST(CharacterTranslations, TextInAndOut)
{
    CCharacterTranslations dialog;
    dialog.SetText(QStringLiteral("a=b\r\n"));
    SaveDialogScreenshot(&dialog, QStringLiteral("character_translations"));
    dialog.open();
    ClickControl(&dialog, 1);
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a=b\r\n"));
}

TEST(TextFieldDialogs, ZoomAndCustomColumn)
{
    CZoom zoom;
    // The angle brackets must come back unchanged, not treated as markup.
    zoom.SetText(QStringLiteral("<a>"));
    SaveDialogScreenshot(&zoom, QStringLiteral("zoom"));
    zoom.open();
    ClickControl(&zoom, 1);
    EXPECT_EQ(zoom.GetText(), QStringLiteral("<a>"));

    CCustomColumnContentDlg custom;
    custom.SetText(QStringLiteral("old"));
    SaveDialogScreenshot(&custom, QStringLiteral("custom_column"));
    custom.open();
    Control<QLineEdit>(&custom, 1350)->setText(QStringLiteral("<exif:Model>"));
    ClickControl(&custom, 1);
    EXPECT_EQ(custom.GetText(), QStringLiteral("<exif:Model>"));
}

// The field has the focus, so typing and Enter reach it; an emptied expression clears the column
// only when the user says so.
TEST(CustomColumn, FocusInTheFieldAndEmptyAsksFirst)
{
    Answering<CCustomColumnContentDlg> dialog;
    // After showing, the field has the focus with its whole text selected, so typing replaces it.
    dialog.SetText(QStringLiteral("<exif:Model>"));
    dialog.show();
    auto* field = Control<QLineEdit>(&dialog, 1350);
    ASSERT_TRUE(WaitUntil([field] { return field->hasFocus(); }));
    EXPECT_EQ(field->selectedText(), QStringLiteral("<exif:Model>"));

    // An emptied field makes OK ask first; No keeps the dialog open and the old text, and Yes
    // accepts with empty text.
    field->clear();
    dialog.answer = kIdNo;
    ClickControl(&dialog, 1);
    ASSERT_EQ(dialog.messages.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetText(), QStringLiteral("<exif:Model>"));

    dialog.answer = kIdYes;
    ClickControl(&dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetText(), QString());
}

TEST(JumpToPath, ShortMissingAndQuotedPaths)
{
    QTemporaryDir folder;
    Answering<CJumpToPath> dialog;
    // "C:" has only two characters, so OK reports that the path must be longer.
    dialog.SetPath(QStringLiteral("C:"));
    SaveDialogScreenshot(&dialog, QStringLiteral("jump_to_path"));
    dialog.open();
    ClickControl(&dialog, 1);
    ASSERT_EQ(dialog.messages.size(), 1);
    EXPECT_TRUE(dialog.messages[0].startsWith(QStringLiteral("输入的路径必须超过 2 个字符。")));

    Control<QLineEdit>(&dialog, 2022)->setText(folder.path() + QStringLiteral("/missing"));
    ClickControl(&dialog, 1);
    ASSERT_EQ(dialog.messages.size(), 2);
    EXPECT_EQ(dialog.messages[1], QStringLiteral("路径不存在。"));
    EXPECT_TRUE(dialog.isVisible());

    // Surrounding quotes are removed before the path is checked and returned.
    Control<QLineEdit>(&dialog, 2022)->setText(QLatin1Char('"') + folder.path() + QLatin1Char('"'));
    ClickControl(&dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPath(), folder.path());
}

// Each text dialog opens with the focus in the text it is for, and Enter in the zoom window ends it as
// OK does: the single-line field it came from never gets a line break.
TEST(TextFieldDialogs, OpenWithTheFocusInTheirTextAndEnterEndsTheZoom)
{
    CCharacterTranslations translations;
    CZoom zoom;
    zoom.SetText(QStringLiteral("名"));
    CJumpToPath jump;
    // Each dialog paired with the id of the control that should hold the focus once it is active.
    const std::pair<QDialog*, int> cases[] = {{&translations, 1224}, {&zoom, 1104}, {&jump, 2022}};
    for (const auto& [dialog, id] : cases) {
        dialog->open();
        ASSERT_TRUE(WaitUntil([dialog = dialog] { return dialog->isActiveWindow(); }));
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(dialog, id)) << dialog->windowTitle().toStdString();
        if (dialog == &zoom) {
            // Return sent to the focused zoom editor accepts the dialog and leaves the text
            // without a line break.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &enter);
            EXPECT_EQ(zoom.result(), QDialog::Accepted);
            EXPECT_EQ(zoom.GetText(), QStringLiteral("名"));
        }
        dialog->close();
    }
}
