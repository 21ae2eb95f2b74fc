/*
 * Checks the undo and redo history of CEditEx by sending synthetic key events to an edit owned by
 * the fixture. The fixture's helpers turn typed text into key presses, map Ctrl+Z and Ctrl+Y to
 * undo and redo, and read the caret and selection back, so each test drives the widget only as a
 * keyboard user would. The tests expect several things: typing is undone one character at a time,
 * and an edit that changes nothing leaves no undo step, whether at the text's edges or while
 * read-only. Text set from outside is undoable only once the widget is shown, and the context
 * menu's actions follow the two stacks.
 */
#include "ui/edit_ex.h"
#include "ui_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Google Test builds a new fixture for each TEST_F, so every test starts from a fresh edit and its
// own history.
class UndoableEdit : public ::testing::Test {
protected:
    // Only a press is sent, with no release, and sendEvent delivers it synchronously, so the edit
    // has handled the key when Key returns.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&edit, &press);
    }
    void Type(const QString& text)
    {
        // The key code is the upper-case code point, as Qt's letter keys are numbered, while the
        // event text keeps the character as typed; "ab" becomes Qt::Key_A with text "a", then
        // Qt::Key_B with text "b".
        for (const QChar c : text)
            Key(c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }
    // Positions count UTF-16 units, so a character outside the Basic Multilingual Plane moves the
    // caret by two.
    int Caret() const { return edit.textCursor().position(); }
    QString Selected() const { return edit.textCursor().selectedText(); }
    // Start and end are UTF-16 positions; equal values only place the caret.
    void Select(int start, int end) { edit.SetSelection(start, end); }

    CEditEx edit;
};

TEST_F(UndoableEdit, TypingUndoesAndRedoesCharacterByCharacter)
{
    Type(QStringLiteral("ab"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab"));
    Undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a"));
    Undo();
    EXPECT_EQ(edit.toPlainText(), QString());
    // The two undos used up both typed characters, so the undo stack is empty here.
    EXPECT_FALSE(edit.CanUndo());
    Redo();
    Redo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab"));
    // After the redos the caret is expected at the end of the restored "ab", position 2.
    EXPECT_EQ(Caret(), 2);
    EXPECT_FALSE(edit.CanRedo());
}

TEST_F(UndoableEdit, TypingOverASelectionUndoesToTheSelectedText)
{
    edit.setPlainText(QStringLiteral("新文件名.txt"));
    // The four Han characters are four UTF-16 units, so 0 to 4 selects the name without ".txt".
    Select(0, 4);
    Type(QStringLiteral("x"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("x.txt"));
    Undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("新文件名.txt"));
    EXPECT_EQ(Selected(), QStringLiteral("新文件名"));
}

TEST_F(UndoableEdit, BackspaceAndDeleteRecordOnlyRealChanges)
{
    // "a𠀀b" is four UTF-16 units: 'a' at 0, the surrogate pair at 1 and 2, and 'b' at 3. Backspace
    // at 0 and Delete at 4 reach past the edges and change nothing, so neither may add an undo
    // step.
    edit.setPlainText(QStringLiteral("a𠀀b"));
    Select(0, 0);
    Key(Qt::Key_Backspace);
    EXPECT_FALSE(edit.CanUndo());
    Select(4, 4);
    Key(Qt::Key_Delete);
    EXPECT_FALSE(edit.CanUndo());

    // Caret 3 sits just after the pair, and undoing the deletion is expected to put the caret back
    // there.
    Select(3, 3);
    Key(Qt::Key_Backspace);  // the whole surrogate pair
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab"));
    Undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a𠀀b"));
    EXPECT_EQ(Caret(), 3);
    Select(0, 0);
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("𠀀b"));
    Undo();
    EXPECT_EQ(Caret(), 0);
}

TEST_F(UndoableEdit, WordDeletionKeysAndTheirUndo)
{
    // From 7, Ctrl+Backspace removes the word together with its trailing spaces, "cd  ", leaving
    // "ab "; from 0, Ctrl+Delete removes "ab ".
    edit.setPlainText(QStringLiteral("ab cd  "));
    Select(7, 7);
    Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab "));
    Undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab cd  "));
    EXPECT_EQ(Caret(), 7);

    Select(0, 0);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("cd  "));
    Undo();
    EXPECT_EQ(Caret(), 0);

    // At 3, Ctrl+Shift+Delete removes everything to the end, and Ctrl+Shift+Backspace then removes
    // everything to the start; the two undos below undo one step each.
    Select(3, 3);
    Key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab "));
    Key(Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.toPlainText(), QString());
    Undo();
    Undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab cd  "));
}

TEST_F(UndoableEdit, TextSetFromOutsideIsUndoableOnlyWhileVisible)
{
    // While the edit is hidden, SetWindowText replaces the text without recording a step.
    edit.SetWindowText(QStringLiteral("旧"));
    EXPECT_FALSE(edit.CanUndo());
    edit.show();
    edit.SetWindowText(QStringLiteral("新的文本"));
    Undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("旧"));
    // Undoing the outside change is expected to select the restored text.
    EXPECT_EQ(Selected(), QStringLiteral("旧"));
    Redo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("新的文本"));
    SaveScreenshot(&edit, QStringLiteral("undoable_edit"));
}

TEST_F(UndoableEdit, PasteEnterAndAltBackspaceUndo)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
    // The clipboard text is pasted by Ctrl+V; the control character in the event text must not be
    // inserted.
    Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // Return carries "\r" but is expected to insert a "\n" line break.
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("粘贴\n"));
    // Alt+Backspace acts as undo and Alt+Shift+Backspace as redo, as the expected texts show.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("粘贴"));
    Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("粘贴\n"));
    // Two undos take back the line break and then the whole paste, so the paste counts as one
    // step.
    Undo();
    Undo();
    EXPECT_EQ(edit.toPlainText(), QString());
}

TEST_F(UndoableEdit, ReadOnlyTextStaysAsItIs)
{
    edit.setPlainText(QStringLiteral("只读"));
    // In read-only mode, Backspace, Ctrl+Backspace and typing must all leave the text and the
    // history untouched.
    edit.setReadOnly(true);
    Select(2, 2);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace, Qt::ControlModifier);
    Type(QStringLiteral("x"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("只读"));
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(UndoableEdit, ContextMenuFollowsTheStacks)
{
    Type(QStringLiteral("a"));
    Undo();
    // CreateContextMenu hands back a new menu that the test owns, so unique_ptr deletes it; the
    // actions are found by object name.
    std::unique_ptr<QMenu> menu(edit.CreateContextMenu());
    QAction* redo = menu->findChild<QAction*>(QStringLiteral("edit-redo"));
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_TRUE(redo->text().endsWith(QStringLiteral("\tCtrl+Y")));

    // Typing after an undo clears the redo stack, so a menu built afresh shows Redo disabled.
    Type(QStringLiteral("b"));
    menu.reset(edit.CreateContextMenu());
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("edit-redo"))->isEnabled());
    QAction* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
    ASSERT_TRUE(undo->isEnabled());
    // Triggering the menu's Undo takes back the typed "b"; "a" was already undone, so the text is
    // empty.
    undo->trigger();
    EXPECT_EQ(edit.toPlainText(), QString());
}

}  // namespace
