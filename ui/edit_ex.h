#pragma once

#include <QPlainTextEdit>

#include <deque>
#include <memory>

class QMenu;

// An edit box with unlimited undo and redo: each change is recorded as a command before it is
// made, and undo and redo replay the commands on the text. Adds word-wise deletion keys
// (Ctrl+Backspace, Ctrl+Delete, with Shift to the text's start or end).
class CEditEx : public QPlainTextEdit {
    Q_OBJECT

public:
    class CEditExCommand {
    public:
        explicit CEditExCommand(CEditEx* edit) : m_edit(edit) { }
        virtual ~CEditExCommand() = default;
        virtual void Undo() = 0;
        virtual void Do() = 0;

    protected:
        CEditEx* m_edit;
    };

    class CInsertTextCommand : public CEditExCommand {
    public:
        CInsertTextCommand(CEditEx* edit, int position, const QString& text);
        void Undo() override;
        void Do() override;

    private:
        QString m_text;
        int m_position;
    };

    // Caret after undo: 0 at the start, 1 at the end, 2 the restored text selected.
    class CDeleteSelectionCommand : public CEditExCommand {
    public:
        CDeleteSelectionCommand(CEditEx* edit, int start, int end, int caretRule);
        void Undo() override;
        void Do() override;

    private:
        int m_start;
        int m_end;
        QString m_text;
        int m_caretRule;
    };

    // One character as the caret steps over it (a surrogate pair or a cluster counts as one).
    class CDeleteCharacterCommand : public CEditExCommand {
    public:
        CDeleteCharacterCommand(CEditEx* edit, int position, int length, bool backspace);
        void Undo() override;
        void Do() override;

    private:
        int m_position;
        QString m_character;
        bool m_backspace;
    };

    class CReplaceSelectionCommand : public CEditExCommand {
    public:
        CReplaceSelectionCommand(CEditEx* edit, int start, int end, const QString& text);
        void Undo() override;
        void Do() override;

    private:
        CDeleteSelectionCommand m_delete;
        CInsertTextCommand m_insert;
    };

    // Undo and redo both swap the text with the recorded one and select everything.
    class CSetTextCommand : public CEditExCommand {
    public:
        CSetTextCommand(CEditEx* edit, const QString& text);
        void Undo() override { swap(); }
        void Do() override { swap(); }

    private:
        void swap();
        QString m_text;
    };

    explicit CEditEx(QWidget* parent = nullptr);
    ~CEditEx() override;

    void RecordCommand(std::unique_ptr<CEditExCommand> command);
    // Records typing or pasting the text: an insert, or a replacement of the selection.
    void RecordInsertOrReplace(const QString& text);
    bool Undo();
    bool Redo();
    // Redo while Shift and Backspace are down, else undo.
    bool UndoOrRedo();
    void ReplaceSel(const QString& text, bool canUndo);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    void EmptyUndoBuffer() { m_undo.clear(); }
    void EmptyRedoBuffer() { m_redo.clear(); }

    // Sets the text from outside; recorded (undoable) while the control is visible.
    void SetWindowText(const QString& text);
    void Cut();
    void Paste();
    // Deletes the selection.
    void Clear();

    // The standard menu with the undo stacks' state and the shortcuts.
    QMenu* CreateContextMenu();

    // For the commands: the text, set without recording, and the caret.
    void SetTextFromCommand(const QString& text);
    void SetSelection(int start, int end);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    using CommandStack = std::deque<std::unique_ptr<CEditExCommand>>;

    static bool moveTop(CommandStack& from, CommandStack& to, void (CEditExCommand::*step)());
    bool onKeyDown(QKeyEvent* event);
    bool deleteBackward(Qt::KeyboardModifiers modifiers);
    bool deleteForward(Qt::KeyboardModifiers modifiers);
    void deleteRange(int start, int end, int caretRule);
    int previousWordStart(int from) const;
    int nextWordEnd(int from) const;
    int selectionStart() const;
    int selectionEnd() const;

    CommandStack m_undo;
    CommandStack m_redo;
    bool m_recorded = false;
};
