/*
 * Extends a plain text editor with its own undo and redo stacks of command objects in place of the
 * document's built-in undo. Typing, input methods, paste and drop, cut, the delete keys and
 * SetWindowText each record a command before or while the text changes. Commands rewrite the whole
 * text through SetTextFromCommand and then place the selection. Recording a new command clears the
 * redo stack, and moveTop shuttles commands between the two stacks. Keys go first to onKeyDown's
 * own shortcuts and delete handling, then to the base editor, and any change left unrecorded
 * becomes a whole-text command.
 */
#include "ui/edit_ex.h"

#include "app/core/input_state.h"
#include "app/core/key_state.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <cwctype>

namespace {

constexpr int kBackspaceKey = 0x08;

// 0 white space, 1 punctuation, 2 anything else.
int characterClass(QChar c)
{
    if (std::iswspace(wint_t(c.unicode())))
        return 0;
    if (std::iswpunct(wint_t(c.unicode())))
        return 1;
    return 2;
}

struct MenuShortcut {
    const char* objectName;
    const char* text;
    const char* shortcut;
};

// Context-menu actions, found by these object names, are relabelled with these texts and
// shortcuts.
constexpr MenuShortcut kMenuShortcuts[] = {
    {"edit-undo", "&Undo", "Ctrl+Z"},       {"edit-redo", "&Redo", "Ctrl+Y"},   {"edit-cut", "Cu&t", "Ctrl+X"},
    {"edit-copy", "&Copy", "Ctrl+C"},       {"edit-paste", "&Paste", "Ctrl+V"}, {"edit-delete", "Delete", "Del"},
    {"select-all", "Select All", "Ctrl+A"},
};

}  // namespace

CEditEx::CInsertTextCommand::CInsertTextCommand(CEditEx* edit, int position, const QString& text)
    : CEditExCommand(edit), m_text(text), m_position(position)
{
}

void CEditEx::CInsertTextCommand::Do()
{
    QString text = m_edit->toPlainText();
    // The insert position is clamped to the text length; Undo removes the same span.
    text.insert(std::min<int>(m_position, text.size()), m_text);
    m_edit->SetTextFromCommand(text);
    m_edit->SetSelection(m_position + m_text.size(), m_position + m_text.size());
}

void CEditEx::CInsertTextCommand::Undo()
{
    QString text = m_edit->toPlainText();
    text.remove(m_position, m_text.size());
    m_edit->SetTextFromCommand(text);
    m_edit->SetSelection(m_position, m_position);
}

// The deleted text is captured at construction, so the command must be built before the text
// changes.
CEditEx::CDeleteSelectionCommand::CDeleteSelectionCommand(CEditEx* edit, int start, int end, int caretRule)
    : CEditExCommand(edit), m_start(start), m_end(end), m_text(edit->toPlainText().mid(start, end - start)),
      m_caretRule(caretRule)
{
}

void CEditEx::CDeleteSelectionCommand::Do()
{
    QString text = m_edit->toPlainText();
    text.remove(m_start, m_end - m_start);
    m_edit->SetTextFromCommand(text);
    m_edit->SetSelection(m_start, m_start);
}

void CEditEx::CDeleteSelectionCommand::Undo()
{
    QString text = m_edit->toPlainText();
    text.insert(std::min<int>(m_start, text.size()), m_text);
    m_edit->SetTextFromCommand(text);
    // Caret rule 0 puts the caret at the start and 1 at the end; anything else reselects the
    // restored range. Forward word deletes use 0, backward ones 1, and selection deletes 2.
    switch (m_caretRule) {
    case 0:
        m_edit->SetSelection(m_start, m_start);
        break;
    case 1:
        m_edit->SetSelection(m_end, m_end);
        break;
    default:
        m_edit->SetSelection(m_start, m_end);
        break;
    }
}

CEditEx::CDeleteCharacterCommand::CDeleteCharacterCommand(CEditEx* edit, int position, int length, bool backspace)
    : CEditExCommand(edit), m_position(position), m_character(edit->toPlainText().mid(position, length)),
      m_backspace(backspace)
{
}

void CEditEx::CDeleteCharacterCommand::Do()
{
    QString text = m_edit->toPlainText();
    text.remove(m_position, m_character.size());
    m_edit->SetTextFromCommand(text);
    m_edit->SetSelection(m_position, m_position);
}

void CEditEx::CDeleteCharacterCommand::Undo()
{
    QString text = m_edit->toPlainText();
    text.insert(std::min<int>(m_position, text.size()), m_character);
    m_edit->SetTextFromCommand(text);
    // Undoing a backspace leaves the caret after the restored characters, where it stood before
    // the key; undoing a forward delete leaves it before them.
    const int caret = m_position + (m_backspace ? m_character.size() : 0);
    m_edit->SetSelection(caret, caret);
}

// Both parts are built now, so the delete captures the selected text; the insert begins where the
// selection began.
CEditEx::CReplaceSelectionCommand::CReplaceSelectionCommand(CEditEx* edit, int start, int end, const QString& text)
    : CEditExCommand(edit), m_delete(edit, start, end, 2), m_insert(edit, start, text)
{
}

void CEditEx::CReplaceSelectionCommand::Do()
{
    // Deleting first lets the insert land at the selection's start; Undo runs the two steps in
    // reverse order.
    m_delete.Do();
    m_insert.Do();
}

void CEditEx::CReplaceSelectionCommand::Undo()
{
    m_insert.Undo();
    m_delete.Undo();
}

CEditEx::CSetTextCommand::CSetTextCommand(CEditEx* edit, const QString& text) : CEditExCommand(edit), m_text(text)
{
}

// Exchanges the edit's text with the stored text and selects all of it, so a second call restores
// the first text.
void CEditEx::CSetTextCommand::swap()
{
    const QString current = m_edit->toPlainText();
    m_edit->SetTextFromCommand(m_text);
    m_edit->SetSelection(0, m_text.size());
    m_text = current;
}

CEditEx::CEditEx(QWidget* parent) : QPlainTextEdit(parent)
{
    // The command stacks replace the document's own undo.
    setUndoRedoEnabled(false);
}

CEditEx::~CEditEx() = default;

int CEditEx::selectionStart() const
{
    return textCursor().selectionStart();
}
int CEditEx::selectionEnd() const
{
    return textCursor().selectionEnd();
}

void CEditEx::SetTextFromCommand(const QString& text)
{
    setPlainText(text);
}

void CEditEx::SetSelection(int start, int end)
{
    // Both ends are clamped into the text, so positions saved by a command still land inside it
    // after other changes.
    const int length = toPlainText().size();
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, length));
    cursor.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Pushing a new command clears redo and sets m_recorded, which keyPressEvent reads to tell whether
// the key has already been recorded.
void CEditEx::RecordCommand(std::unique_ptr<CEditExCommand> command)
{
    m_undo.push_back(std::move(command));
    m_redo.clear();
    m_recorded = true;
}

void CEditEx::RecordInsertOrReplace(const QString& text)
{
    const int start = selectionStart();
    const int end = selectionEnd();
    // An empty selection records a plain insert. Otherwise a replace is recorded, and it captures
    // the selected text now, before the base editor changes it.
    if (start == end)
        RecordCommand(std::make_unique<CInsertTextCommand>(this, start, text));
    else
        RecordCommand(std::make_unique<CReplaceSelectionCommand>(this, start, end, text));
}

// Takes the top command of one stack, undoes or redoes it and puts it on the other.
bool CEditEx::moveTop(CommandStack& from, CommandStack& to, void (CEditExCommand::*step)())
{
    if (from.empty())
        return false;
    std::unique_ptr<CEditExCommand> command = std::move(from.back());
    from.pop_back();
    ((*command).*step)();
    to.push_back(std::move(command));
    return true;
}

bool CEditEx::Undo()
{
    return moveTop(m_undo, m_redo, &CEditExCommand::Undo);
}

bool CEditEx::Redo()
{
    return moveTop(m_redo, m_undo, &CEditExCommand::Do);
}

bool CEditEx::UndoOrRedo()
{
    // Holding Shift and Backspace together redoes; anything else undoes.
    return IsKeyDown(VirtualKey::Shift) && IsKeyDown(kBackspaceKey) ? Redo() : Undo();
}

void CEditEx::ReplaceSel(const QString& text, bool canUndo)
{
    // The command is only recorded here; the cursor then does the actual insertion.
    if (canUndo)
        RecordInsertOrReplace(text);
    textCursor().insertText(text);
}

void CEditEx::SetWindowText(const QString& text)
{
    // Only a visible control records the old text for undo; text set on a hidden control cannot be
    // undone.
    if (isVisible())
        RecordCommand(std::make_unique<CSetTextCommand>(this, toPlainText()));
    setPlainText(text);
}

void CEditEx::Cut()
{
    // The deletion is recorded before cut() removes the text, so the command still captures it.
    if (selectionStart() != selectionEnd())
        RecordCommand(std::make_unique<CDeleteSelectionCommand>(this, selectionStart(), selectionEnd(), 2));
    cut();
}

void CEditEx::Paste()
{
    // Recording happens in insertFromMimeData.
    paste();
}

void CEditEx::Clear()
{
    // Without a selection there is nothing to delete and nothing is recorded.
    if (selectionStart() == selectionEnd())
        return;
    RecordCommand(std::make_unique<CDeleteSelectionCommand>(this, selectionStart(), selectionEnd(), 2));
    textCursor().removeSelectedText();
}

void CEditEx::insertFromMimeData(const QMimeData* source)
{
    // Pasting, dropping and the selection paste all arrive here.
    if (source && source->hasText() && !source->text().isEmpty())
        RecordInsertOrReplace(source->text());
    QPlainTextEdit::insertFromMimeData(source);
}

void CEditEx::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is recorded; preedit text does not change the document yet.
    if (!event->commitString().isEmpty())
        RecordInsertOrReplace(event->commitString());
    QPlainTextEdit::inputMethodEvent(event);
}

void CEditEx::keyPressEvent(QKeyEvent* event)
{
    // The control's own shortcuts and delete keys come first, and the base editor never sees them.
    if (onKeyDown(event)) {
        event->accept();
        return;
    }
    const QString before = toPlainText();
    // Reset so that the check after the base editor can tell whether this key recorded anything.
    m_recorded = false;
    const QString typed = event->text();
    // Keys with Control, Alt or Meta never count as typed text.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Typed text must be all printable characters, Return or Tab; Return arrives as a carriage
    // return and is stored as a newline.
    const bool text = !typed.isEmpty() && !command && std::all_of(typed.begin(), typed.end(), [](QChar c) {
        return c.isPrint() || c == u'\r' || c == u'\t';
    });
    // Paste and cut go through the recording wrappers instead of the base editor.
    if (event == QKeySequence::Paste) {
        Paste();
        event->accept();
        return;
    }
    if (event == QKeySequence::Cut) {
        Cut();
        event->accept();
        return;
    }
    if (text && !isReadOnly())
        RecordInsertOrReplace(QString(typed).replace(u'\r', u'\n'));
    QPlainTextEdit::keyPressEvent(event);
    // Keys of the base editor that change the text on their own are undone as a whole text.
    if (!m_recorded && toPlainText() != before)
        RecordCommand(std::make_unique<CSetTextCommand>(this, before));
}

// Keys this control handles itself; true when the key is used up.
bool CEditEx::onKeyDown(QKeyEvent* event)
{
    if (isReadOnly())
        return false;
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Alt+Backspace undoes and Alt+Shift+Backspace redoes.
    if (event->key() == Qt::Key_Backspace && (modifiers & Qt::AltModifier)) {
        if (modifiers & Qt::ShiftModifier)
            Redo();
        else
            Undo();
        return true;
    }
    // Only Control on its own, without Shift or Alt, reaches these shortcuts.
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_A:
            selectAll();
            return true;
        case Qt::Key_Y:
            Redo();
            return true;
        case Qt::Key_Z:
            Undo();
            return true;
        default:
            break;
        }
    }
    // The platform's undo and redo key sequences come next, for bindings other than Control+Z and
    // Control+Y.
    if (event == QKeySequence::Undo) {
        Undo();
        return true;
    }
    if (event == QKeySequence::Redo) {
        Redo();
        return true;
    }
    // Backspace and Delete are always used up here, even when nothing is deleted.
    if (event->key() == Qt::Key_Backspace)
        return deleteBackward(modifiers);
    if (event->key() == Qt::Key_Delete)
        return deleteForward(modifiers);
    return false;
}

void CEditEx::deleteRange(int start, int end, int caretRule)
{
    // The command is built first so it captures the text, then run, then recorded.
    auto command = std::make_unique<CDeleteSelectionCommand>(this, start, end, caretRule);
    command->Do();
    RecordCommand(std::move(command));
}

bool CEditEx::deleteBackward(Qt::KeyboardModifiers modifiers)
{
    const int start = selectionStart();
    const int end = selectionEnd();
    // Control+Shift+Backspace deletes everything before the selection's end, and Control+Backspace
    // deletes back to a word start; undoing either puts the caret at the end.
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (end > 0)
            deleteRange(0, end, 1);
        return true;
    }
    if (modifiers == Qt::ControlModifier) {
        if (start > 0)
            deleteRange(previousWordStart(start), end, 1);
        return true;
    }
    if (start != end) {
        deleteRange(start, end, 2);
        return true;
    }
    if (start == 0)
        return true;
    QTextCursor cursor = textCursor();
    // One character step may span more than one code unit, so the length is measured from the
    // moved position.
    cursor.movePosition(QTextCursor::PreviousCharacter);
    auto command = std::make_unique<CDeleteCharacterCommand>(this, cursor.position(), start - cursor.position(), true);
    command->Do();
    RecordCommand(std::move(command));
    return true;
}

bool CEditEx::deleteForward(Qt::KeyboardModifiers modifiers)
{
    const int start = selectionStart();
    const int end = selectionEnd();
    const int length = toPlainText().size();
    // Control+Shift+Delete deletes to the end of the text and Control+Delete to the next word end;
    // undoing either puts the caret at the start.
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (start < length)
            deleteRange(start, length, 0);
        return true;
    }
    if (modifiers == Qt::ControlModifier) {
        if (end < length)
            deleteRange(start, nextWordEnd(end), 0);
        return true;
    }
    if (start != end) {
        deleteRange(start, end, 2);
        return true;
    }
    if (start >= length)
        return true;
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::NextCharacter);
    auto command = std::make_unique<CDeleteCharacterCommand>(this, start, cursor.position() - start, false);
    command->Do();
    RecordCommand(std::move(command));
    return true;
}

int CEditEx::previousWordStart(int from) const
{
    const QString text = toPlainText();
    // Starts at the character before the caret, skips white space, then walks back over characters
    // of the same class. In "foo, bar" with the caret at 8, the result is 5.
    int at = std::min<int>(from, text.size()) - 1;
    while (at > 0 && characterClass(text.at(at)) == 0)
        --at;
    // Only an empty text, or a start of 0, leaves the index below 0.
    if (at < 0)
        return 0;
    const int cls = characterClass(text.at(at));
    while (at > 0 && characterClass(text.at(at - 1)) == cls)
        --at;
    return at;
}

int CEditEx::nextWordEnd(int from) const
{
    const QString text = toPlainText();
    // Skips the run of the first character's class, then any white space after it. From 0 in "foo,
    // bar" the end is 3, since the comma is another class; from 3 it is 5.
    int at = from;
    if (at >= text.size())
        return text.size();
    const int cls = characterClass(text.at(at));
    while (at < text.size() && characterClass(text.at(at)) == cls)
        ++at;
    while (at < text.size() && characterClass(text.at(at)) == 0)
        ++at;
    return at;
}

QMenu* CEditEx::CreateContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    for (const MenuShortcut& item : kMenuShortcuts) {
        // Actions missing from the standard menu are skipped.
        QAction* action = menu->findChild<QAction*>(QLatin1String(item.objectName));
        if (action)
            action->setText(QLatin1String(item.text) + u'\t' + QLatin1String(item.shortcut));
    }
    auto rewire = [menu](const char* name, bool enabled, auto slot) {
        QAction* action = menu->findChild<QAction*>(QLatin1String(name));
        if (!action)
            return;
        // The standard handlers are disconnected, so the menu goes through this control's
        // recording methods.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, menu, slot);
        action->setEnabled(enabled);
    };
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    // Undo runs UndoOrRedo, so with Shift and Backspace held it redoes.
    rewire("edit-undo", editable && CanUndo(), [this] { UndoOrRedo(); });
    rewire("edit-redo", editable && CanRedo(), [this] { Redo(); });
    rewire("edit-cut", editable && selected, [this] { Cut(); });
    rewire("edit-paste", editable && canPaste(), [this] { Paste(); });
    rewire("edit-delete", editable && selected, [this] { Clear(); });
    return menu;
}

void CEditEx::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    // The menu deletes itself when closed, and popup returns without waiting.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
