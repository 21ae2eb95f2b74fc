#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class CQuillmarkDlg;
class CShellListCtrl;
class CShellTreeCtrl;
class QKeyEvent;
class QMouseEvent;

// The file list's and the folder tree's own keys and mouse actions in the main window: the key
// commands while either has the focus, the in-place edit of a name (also started by a second click
// on the one selected file's name), double clicks, the right click and the drag-move of one row.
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
    bool OnViewportMouse(QEvent& event);
    bool OnDragMouse(const QMouseEvent& mouse);
    void OnRenameClick(const QMouseEvent& mouse, int row);
    void StartRenameOfClickedRow();
    void BeginDrag(int row);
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

    int m_renameClickRow = -1;  // a click on the one selected file's name, until it starts the rename
    QTimer m_renameTimer;
};
