#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class ProfileStore;
class QRubberBand;
class QWidget;

// Turns a control of a dialog into a vertical splitter bar: dragging it moves the bar sideways,
// the panes on its left end just before it and those on its right begin just after it, the bar's
// position is kept in the profile ("Main Window" / "Splitter Left") and splitterMoved tells the
// dialog. Escape and the right button end a drag like releasing the left button does.
class CxSplitterWnd : public QObject {
    Q_OBJECT

public:
    explicit CxSplitterWnd(QObject* parent = nullptr);
    ~CxSplitterWnd() override;

    // False when the dialog has no control of that id.
    bool BindWithControl(QWidget* dialog, int controlId);
    bool AttachAsLeftPane(int id);
    bool AttachAsRightPane(int id);
    // False when the id is not a left pane.
    bool DetachLeftPane(int id);
    void DetachAllPanes();
    // Drops the panes and gives the control back its ordinary behaviour.
    void Detach();
    void SetMinWidths(int left, int right);

    void RecalcLayout();
    // Moves the bar to the dialog's left edge.
    void CollapseLeft();
    // Moves the bar to the position kept in the profile, when there is one.
    void RestorePosition();

    // The profile the position is kept in; the user's profile when none is set.
    void SetProfileStore(ProfileStore* store);
    QWidget* Bar() const { return m_bar; }

signals:
    // After a drag: the distance dragged; after CollapseLeft: 0; after RestorePosition: the
    // restored position. barId is the bar's control id.
    void splitterMoved(int value, int barId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool beginDrag(int globalX);
    void dragTo(int globalX);
    void endDrag();
    bool filterDragKey(QEvent* event);
    void moveBarTo(int x);
    int readPosition() const;
    void writePosition(int x);

    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_bar;
    QList<int> m_leftPanes;
    QList<int> m_rightPanes;
    int m_minLeftWidth = 0;
    int m_minRightWidth = 0;
    ProfileStore* m_profile = nullptr;

    bool m_dragging = false;
    int m_dragStartX = 0;
    int m_dragDistance = 0;
    int m_lowestLeft = 0;
    int m_highestLeft = 0;
    QRubberBand* m_dragBand = nullptr;
};
