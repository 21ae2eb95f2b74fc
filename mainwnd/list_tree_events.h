#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QPointer>

class CQuillmarkDlg;
class CShellListCtrl;
class CShellTreeCtrl;
class QKeyEvent;
class QMouseEvent;

// The file list's and the folder tree's own keys and mouse actions in the main window: the key
// commands while either has the focus, the in-place edit of a name (F2 and the manual-rename command
// alone start it: a click on a selected name is an everyday gesture, never a rename), double clicks,
// the right click and the drag-move of one row.
// Everything it decides runs through the window's commands.
class ListTreeEvents : public QObject {
    Q_OBJECT

public:
    ListTreeEvents(CQuillmarkDlg& window, CShellListCtrl& list, CShellTreeCtrl& tree, QLineEdit& pathBox);
    ~ListTreeEvents() override;

    // Opens the in-place edit of the row's name; false when one is open already or the row is invalid.
    bool EditLabel(int row);
    bool IsEditingLabel() const { return !m_labelEdit.isNull(); }
    QLineEdit* LabelEditor() const { return m_labelEdit; }
    bool IsDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key of the list or the tree; true when it was one of theirs (handled or refused while busy).
    bool OnListKey(const QKeyEvent& key);
    bool OnWindowKey(const QKeyEvent& key);
    // The Menu key or Shift+F10: the menu of the list's focused row, or of the tree's current item.
    void OpenContextMenuAtFocus(bool list);
    bool OnViewportMouse(QEvent& event);
    bool OnDragMouse(const QMouseEvent& mouse);
    void BeginDrag(int row);
    void ShowDragImage(int row);
    void MoveDragImage(const QPoint& globalAt);
    void EndDrag(const QPoint& at);
    void EndLabelEdit(bool cancelled);

    CQuillmarkDlg& m_window;
    CShellListCtrl& m_list;
    CShellTreeCtrl& m_tree;
    QLineEdit& m_pathBox;

    QPointer<QLineEdit> m_labelEdit;
    int m_labelRow = -1;
    bool m_labelEnding = false;

    int m_pressRow = -1;
    QPoint m_pressPoint;
    bool m_dragging = false;
    bool m_dragRefused = false;  // until the button that started it is released
    int m_dragSource = -1;
    QPointer<QWidget> m_dragImage;
};
