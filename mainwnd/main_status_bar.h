#pragma once

#include <QStatusBar>

class QLabel;

// The main window's status bar: item counts, the current favourites file and messages.
class CMainStatusBar : public QStatusBar {
    Q_OBJECT

public:
    enum Pane { CountsPane = 0, FavouritePane = 1, MessagePane = 2 };

    explicit CMainStatusBar(QWidget* parent = nullptr);

    // Shown at once, also in the middle of a long run.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;

private:
    QLabel* m_panes[3];
};
