#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

class QLabel;

// Shows the full text of input fields in a tip while the mouse rests on them after moving onto them, with the hint
// that F8 opens the zoom window. The tip stays until the mouse leaves; moving on to the next
// field within a quarter second shows its tip after 100 ms instead of a second.
class CHelpTooltip : public QObject {
    Q_OBJECT

public:
    explicit CHelpTooltip(QObject* parent = nullptr);
    ~CHelpTooltip() override;

    // The tip of the field shows its current text.
    void AddFieldTool(QWidget* edit, int controlId);

    // The wait before a tip shows, process-wide.
    static int InitialDelay();
    // The tip window, while a tip is shown.
    QWidget* TipWindow() const;

    // The hint that every field tip ends with.
    static QString ZoomHint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();
    void quickDelayExpired();

    QPointer<QWidget> m_hovered;
    bool m_dismissed = false;  // a click in the field ended its tip
    QTimer m_showTimer;
    QTimer m_quickDelayTimer;
    QFrame* m_tip;
    QLabel* m_fieldText;
    QFrame* m_rule;
    QLabel* m_hint;
};
