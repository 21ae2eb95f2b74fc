#pragma once

#include "option_dialog.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// The custom list column's expression.
class CCustomColumnContentDlg : public COptionDialog {
    Q_OBJECT

public:
    explicit CCustomColumnContentDlg(QWidget* parent = nullptr);
    ~CCustomColumnContentDlg() override;

    void SetText(const QString& text);
    QString GetText() const { return m_text; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_text;
    QLineEdit* m_edit = nullptr;
};

// One criteria field shown large, for long texts.
class CZoom : public COptionDialog {
    Q_OBJECT

public:
    explicit CZoom(QWidget* parent = nullptr);
    ~CZoom() override;

    void SetText(const QString& text);
    QString GetText() const { return m_text; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The fields it shows hold one line: Enter ends the window as OK does, never breaking the line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_text;
    QPlainTextEdit* m_edit = nullptr;
};

// A folder typed or browsed for, to be selected in the folder tree.
class CJumpToPath : public COptionDialog {
    Q_OBJECT

public:
    explicit CJumpToPath(QWidget* parent = nullptr);
    ~CJumpToPath() override;

    void SetPath(const QString& path);
    QString GetPath() const { return m_path; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void browse();

    QString m_path;
    QLineEdit* m_edit = nullptr;
};
