/*
 * Keeps an edit box to a character set along every path text takes into it: typing, input-method
 * commits, Ctrl+V, the context menu's paste and SetText. Typed and committed text is filtered
 * character by character through IsCharValid. Pasted and set text is refused whole when
 * IsTextValid fails on any character.
 */
#include "ui/mask_edit.h"

#include "app/core/clipboard_helper.h"
#include "app/core/general_text_edits.h"
#include "app/core/locale_texts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

CMaskEdit::CMaskEdit(const QString& characterSet, int flags, QWidget* parent) : QLineEdit(parent)
{
    // Dropped text would bypass the mask.
    setAcceptDrops(false);
    SetMask(characterSet, flags);
}

CMaskEdit::~CMaskEdit() = default;

void CMaskEdit::SetMask(const QString& characterSet, int flags)
{
    m_characterSet = characterSet;
    m_flags = flags;
    // Only a numeric mask whose set already holds "." gains the locale's separator. With "," as
    // the separator, "0123456789." becomes "0123456789.,", so both characters pass.
    if (!(flags & kNumeric) || !characterSet.contains(u'.'))
        return;
    const QString separator = GetDecimalSeparator();
    if (!separator.isEmpty() && separator != QLatin1String("."))
        m_characterSet += separator.at(0);
}

bool CMaskEdit::IsCharValid(QChar character) const
{
    // An empty set lets every character through, whether or not kForbidden is set.
    if (m_characterSet.isEmpty())
        return true;
    const bool listed = m_characterSet.contains(character);
    return (m_flags & kForbidden) ? !listed : listed;
}

bool CMaskEdit::IsTextValid(const QString& text) const
{
    if (m_characterSet.isEmpty())
        return true;
    // An empty text passes, because all_of over no elements is true.
    return std::all_of(text.begin(), text.end(), [this](QChar c) { return IsCharValid(c); });
}

bool CMaskEdit::SetText(const QString& text)
{
    if (!IsTextValid(text))
        return false;
    setText(text);
    return true;
}

bool CMaskEdit::Paste()
{
    if (!m_characterSet.isEmpty()) {
        QString text;
        // When the clipboard yields no text, the check is skipped and paste() still runs.
        if (CClipboardHelper().GetText(text)) {
            TrimChars(text);
            if (!IsTextValid(text))
                return false;
        }
    }
    paste();
    return true;
}

void CMaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Paste) {
        Paste();
        event->accept();
        return;
    }
    QString typed = event->text();
    const bool printable =
        !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Keys with no printable text, such as arrows and Backspace, go to QLineEdit untouched, and so
    // does any Ctrl or Meta chord.
    if (!printable || shortcut) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (m_flags & kNumeric) {
        const QString separator = GetDecimalSeparator();
        // In a numeric mask, "." becomes the first character of the locale separator before the
        // filter below judges it.
        if (!separator.isEmpty())
            typed.replace(u'.', separator.at(0));
    }
    const QString valid = validCharacters(typed);
    if (!valid.isEmpty())
        insert(valid);
    // The event is accepted even when nothing passed, so QLineEdit never inserts the refused
    // characters on its own.
    event->accept();
}

QString CMaskEdit::validCharacters(const QString& text) const
{
    QString valid;
    for (const QChar c : text) {
        if (IsCharValid(c))
            valid += c;
    }
    return valid;
}

void CMaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the commit string is filtered. The pre-edit text and its attributes are passed on as
    // they are.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(validCharacters(event->commitString()), event->replacementStart(),
                             event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

void CMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's paste goes through the same check as Ctrl+V.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &CMaskEdit::Paste);
    }
    // popup does not block, so the menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
