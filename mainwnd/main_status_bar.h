#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

// The main window's status bar: item counts, the current favourites file and messages.
class CMainStatusBar : public QStatusBar {
    Q_OBJECT

public:
    enum Pane { CountsPane = 0, FavouritePane = 1, MessagePane = 2 };

    explicit CMainStatusBar(QWidget* parent = nullptr);

    // Shown on one line; the pane keeps the text as given.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;

private:
    QLabel* m_panes[3];
    QString m_texts[3];
};
