#pragma once

#include <QLineEdit>

// An edit box that takes only the characters of a set (or refuses those of a set), whether they
// are typed, pasted or set as its text.
class CMaskEdit : public QLineEdit {
    Q_OBJECT

public:
    enum Flags : int {
        kForbidden = 1,  // the set lists the characters refused
        kNumeric = 2,  // the locale's decimal separator belongs to the set; "." types it
    };

    explicit CMaskEdit(const QString& characterSet = QString(), int flags = 0, QWidget* parent = nullptr);
    ~CMaskEdit() override;

    void SetMask(const QString& characterSet, int flags);
    bool IsCharValid(QChar character) const;
    bool IsTextValid(const QString& text) const;
    // Sets the text only when it is valid.
    bool SetText(const QString& text);
    // Pastes the clipboard's text as it is when its trimmed form is valid; false when refused.
    bool Paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString validCharacters(const QString& text) const;

    QString m_characterSet;
    int m_flags = 0;
};
