/*
 * Works as an event filter on the list, its viewport, the tree, the path box and each in-place
 * name editor, turning their keys and mouse gestures into the window's commands. Keys are matched
 * against two tables: list-only bindings, which are idle while a listing runs, and bindings shared
 * by the list and the tree. Viewport mouse events pass first through the drag state (press row and
 * point, dragging, refused) and then through the double-click and right-click handling. A name
 * editor lives in m_labelEdit from EditLabel until EndLabelEdit, which clears that state before it
 * hands the text to the window.
 */
#include "list_tree_events.h"

#include "main_commands.h"
#include "quillmark_dlg.h"

#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <functional>

namespace {

using WindowCommand = std::function<void(CQuillmarkDlg&)>;

// A key, the exact modifier set it needs, and the window command it runs.
struct KeyBinding {
    int key;
    Qt::KeyboardModifiers modifiers;
    WindowCommand command;
};

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
// Where the cursor holds a dragged row's image.
constexpr QPoint kDragHotSpot(8, 8);
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrlAltShift = kCtrlAlt | Qt::ShiftModifier;

// Keys of the list alone; while a listing runs they do nothing.
const std::vector<KeyBinding>& ListKeys()
{
    // Built once on first use; FindBinding returns the first entry that matches.
    static const std::vector<KeyBinding> keys = {
        {Qt::Key_Up, kCtrlAlt, &CQuillmarkDlg::OnMoveSelectedUp},
        {Qt::Key_Down, kCtrlAlt, &CQuillmarkDlg::OnMoveSelectedDown},
        {Qt::Key_PageUp, kCtrlAlt, &CQuillmarkDlg::OnMoveSelectedToTop},
        {Qt::Key_PageDown, kCtrlAlt, &CQuillmarkDlg::OnMoveSelectedToBottom},
        {Qt::Key_S, kCtrlAlt, &CQuillmarkDlg::SwapSelectedPair},
        {Qt::Key_Delete, {}, &CQuillmarkDlg::RemoveSelectedRows},
        {Qt::Key_F2, {}, &CQuillmarkDlg::OnManualRename},
        {Qt::Key_A, kCtrl, &CQuillmarkDlg::OnSelectAll},
        {Qt::Key_D, kCtrl, &CQuillmarkDlg::OnSelectNone},
        {Qt::Key_I, kCtrl, &CQuillmarkDlg::OnInvertSelection},
        {Qt::Key_C, kCtrl, [](CQuillmarkDlg& window) { window.CopyRowsToClipboard(9); }},
        {Qt::Key_Z, kCtrl, [](CQuillmarkDlg& window) { window.OnCommand(kCommandUndoRename); }},
        // Ctrl+Alt++ as a layout types it: "+" alone, on the keypad, or Shift with "=" (a US keyboard,
        // which also takes Ctrl+Alt+= without Shift).
        {Qt::Key_Plus, kCtrlAlt, &CQuillmarkDlg::OnAutosizeColumns},
        {Qt::Key_Plus, kCtrlAltShift, &CQuillmarkDlg::OnAutosizeColumns},
        {Qt::Key_Equal, kCtrlAlt, &CQuillmarkDlg::OnAutosizeColumns},
    };
    return keys;
}

// Keys of the list and the tree that no menu item shows; the menu's own keys work everywhere.
const std::vector<KeyBinding>& WindowKeysBeforeMenu()
{
    static const std::vector<KeyBinding> keys = {
        {Qt::Key_U, kCtrl, &CQuillmarkDlg::OnUpOneFolder},
    };
    return keys;
}

const KeyBinding* FindBinding(const std::vector<KeyBinding>& keys, const QKeyEvent& event)
{
    // Modifiers outside these four, such as the keypad flag, are masked off, so the keypad "+"
    // with Ctrl+Alt still matches the Key_Plus entry.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    for (const KeyBinding& binding : keys) {
        // Equality rather than inclusion: Ctrl+Shift+A matches no Ctrl+A binding.
        if (binding.key == event.key() && binding.modifiers == modifiers)
            return &binding;
    }
    return nullptr;
}

// The keyboard's way to a context menu: the Menu key, or Shift+F10.
bool IsContextMenuKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    // Shift+F10 counts only with Shift alone; Ctrl+Shift+F10 is not a menu key.
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
           || (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

}  // namespace

ListTreeEvents::ListTreeEvents(CQuillmarkDlg& window, CShellListCtrl& list, CShellTreeCtrl& tree, QLineEdit& pathBox)
    : m_window(window), m_list(list), m_tree(tree), m_pathBox(pathBox)
{
    // The list gets the keys, while its viewport gets the mouse events, so both need the filter.
    m_list.installEventFilter(this);
    m_list.viewport()->installEventFilter(this);
    m_tree.installEventFilter(this);
    m_pathBox.installEventFilter(this);
}

ListTreeEvents::~ListTreeEvents()
{
    // Both are QPointers, null once their widget has been destroyed, so these deletes never reach
    // a destroyed widget.
    delete m_labelEdit;
    delete m_dragImage;
}

bool ListTreeEvents::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting a ShortcutOverride makes the key come back as a KeyPress to the widget instead of
    // firing a shortcut; actions run only on the KeyPress, so each key acts once.
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == m_labelEdit) {
        // Leaving the editor commits its text; the zero timer lets the focus change finish first,
        // and the queued call does nothing if the edit has ended meanwhile.
        if (event->type() == QEvent::FocusOut && !m_labelEnding)
            QTimer::singleShot(0, this, [this] { EndLabelEdit(false); });
        if (isKey) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Escape cancels while Return and Enter commit; both event types are consumed, so
            // neither key reaches the window's own handling.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    EndLabelEdit(key == Qt::Key_Escape);
                return true;
            }
        }
        return false;
    }
    if (watched == &m_pathBox) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter in the path box goes to the typed path and is consumed there.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_window.OnGoToTypedPath();
                return true;
            }
        }
        return false;
    }
    if (isKey && (watched == &m_list || watched == &m_tree)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsContextMenuKey(*key)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                OpenContextMenuAtFocus(watched == &m_list);
            return true;
        }
        // The shared table is checked for the list and the tree alike; the list table only for the
        // list.
        const bool ours =
            (watched == &m_list && FindBinding(ListKeys(), *key)) || FindBinding(WindowKeysBeforeMenu(), *key);
        if (!ours)
            return false;
        // Taken before the menu's shortcuts, so that the key reaches the list or the tree.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            return watched == &m_list ? OnListKey(*key) : OnWindowKey(*key);
        return true;
    }
    if (watched == m_list.viewport())
        return OnViewportMouse(*event);
    return false;
}

bool ListTreeEvents::OnListKey(const QKeyEvent& key)
{
    if (const KeyBinding* binding = FindBinding(ListKeys(), key)) {
        // While a listing runs the key is still consumed, so it does nothing anywhere else either.
        if (!m_window.IsListingBusy())
            binding->command(m_window);
        return true;
    }
    return OnWindowKey(key);
}

bool ListTreeEvents::OnWindowKey(const QKeyEvent& key)
{
    const KeyBinding* binding = FindBinding(WindowKeysBeforeMenu(), key);
    if (!binding)
        return false;
    binding->command(m_window);
    return true;
}

void ListTreeEvents::OpenContextMenuAtFocus(bool list)
{
    if (!list) {
        const QModelIndex item = m_tree.currentIndex();
        if (!item.isValid())
            return;
        m_tree.scrollTo(item);
        // The tree's menu point is in the tree's own coordinates, while the list's menu gets a
        // global point.
        const QPoint at = m_tree.visualRect(item).center();
        m_window.OnTreeContextMenu(at.x(), at.y());
        return;
    }
    const int row = m_list.currentIndex().row();
    // Row is -1 when the list has no current index.
    if (row < 0 || m_window.IsListingBusy())
        return;
    // As a right click: the focused row outside the selection becomes the selection.
    CShellListModel& model = m_list.Model();
    if (!model.IsRowSelected(row)) {
        model.SelectAllRows(false);
        model.SelectRow(row);
    }
    m_list.ScrollRowIntoView(row);
    // The menu opens at the centre of the row's first column.
    const QRect name = m_list.visualRect(model.index(row, 0));
    m_window.OnListContextMenu(m_list.viewport()->mapToGlobal(name.center()));
}

bool ListTreeEvents::OnViewportMouse(QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::ContextMenu:
        // The menu opens at the right button's release, as the list's own notification comes.
        return true;
    default:
        return false;
    }
    auto& mouse = static_cast<QMouseEvent&>(event);
    const QPoint at = mouse.position().toPoint();
    // rowAt gives -1 below the last row.
    const int row = m_list.rowAt(at.y());
    // The drag state sees every event first; when it consumes one, nothing else does.
    if (OnDragMouse(mouse))
        return true;
    if (event.type() == QEvent::MouseButtonDblClick && mouse.button() == Qt::LeftButton) {
        if (row >= 0 && !m_window.IsListingBusy())
            m_window.OnListDoubleClick(row);
        // A double click is consumed even on empty space or while busy, so the list never acts on
        // it.
        return true;
    }
    // Left-button events the drag did not take fall through to the list's own selection handling.
    if (mouse.button() != Qt::RightButton)
        return false;
    // A right press on an unselected row or on empty space goes on to the list's own handling.
    if (event.type() == QEvent::MouseButtonPress) {
        // A right click on a selected row keeps the selection it belongs to.
        return row >= 0 && m_list.Model().IsRowSelected(row);
    }
    if (event.type() == QEvent::MouseButtonRelease && !m_window.IsListingBusy())
        m_window.OnListContextMenu(m_list.viewport()->mapToGlobal(at));
    // The release is consumed even while busy, when no menu opens.
    return event.type() == QEvent::MouseButtonRelease;
}

bool ListTreeEvents::OnDragMouse(const QMouseEvent& mouse)
{
    const QPoint at = mouse.position().toPoint();
    switch (mouse.type()) {
    case QEvent::MouseButtonPress:
        // Only a left press can start a drag; any other press records -1.
        m_pressRow = mouse.button() == Qt::LeftButton ? m_list.rowAt(at.y()) : -1;
        m_pressPoint = at;
        // A new press ends any refusal left by the previous gesture.
        m_dragRefused = false;
        return false;
    case QEvent::MouseMove:
        // After a refused drag the rest of the gesture is no selection by dragging either.
        // The release may have gone to the message box.
        if (m_dragRefused && (mouse.buttons() & Qt::LeftButton))
            return true;
        m_dragRefused = false;
        if (m_dragging) {
            MoveDragImage(m_list.viewport()->mapToGlobal(at));
            const int row = m_list.rowAt(at.y());
            const int top = m_list.rowAt(0);
            // Rows at the top and bottom pixel of the viewport, -1 where no row is.
            const int bottom = m_list.rowAt(m_list.viewport()->height() - 1);
            // Near either edge the list scrolls on by one row.
            if (row >= 0 && row == top && row > 0)
                m_list.ScrollRowIntoView(row - 1);
            else if (row >= 0 && row == bottom && row + 1 < m_list.Model().GetRowCount())
                m_list.ScrollRowIntoView(row + 1);
            return true;
        }
        // Manhattan distance: a move 3 pixels right and 4 down counts as 7 against the start
        // distance.
        if (m_pressRow >= 0 && (mouse.buttons() & Qt::LeftButton) && !m_window.IsListingBusy()
            && (at - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            const int row = m_pressRow;
            // Cleared so that one press starts at most one drag.
            m_pressRow = -1;
            BeginDrag(row);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        // The release that ends a refused gesture is consumed, so the list does not act on it.
        if (m_dragRefused && mouse.button() == Qt::LeftButton) {
            m_dragRefused = false;
            return true;
        }
        if (!m_dragging || mouse.button() != Qt::LeftButton)
            return false;
        EndDrag(at);
        return true;
    default:
        return false;
    }
}

void ListTreeEvents::BeginDrag(int row)
{
    // More than one selected row refuses the drag. The message box is modal and may take the
    // release, so m_dragRefused swallows the moves while the left button stays down.
    if (m_list.Model().GetSelectedCount() > 1) {
        m_dragRefused = true;
        ShowSystemMessageBox(&m_window, QStringLiteral("抱歉，您只能拖/放单个项目。"), QStringLiteral("Quillmark"),
                             kMbOk);
        return;
    }
    m_dragSource = row;
    m_dragging = true;
    m_list.viewport()->setCursor(Qt::DragMoveCursor);
    ShowDragImage(row);
}

void ListTreeEvents::ShowDragImage(int row)
{
    // The row as it shows, taken along under the cursor.
    const QRect band = m_list.visualRect(m_list.Model().index(row, 0))
                           .united(m_list.visualRect(m_list.Model().index(row, m_list.Model().columnCount() - 1)));
    // No parent: a top-level tooltip window that can follow the cursor beyond the list, deleted in
    // EndDrag or the destructor.
    auto* image = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    image->setObjectName(QStringLiteral("dragImage"));
    // Transparent to the mouse so the image under the cursor never takes the moves and the
    // release.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setAttribute(Qt::WA_ShowWithoutActivating);
    // Only the part of the row inside the viewport is grabbed.
    image->setPixmap(m_list.viewport()->grab(band.intersected(m_list.viewport()->rect())));
    image->setWindowOpacity(0.7);
    image->adjustSize();
    m_dragImage = image;
    MoveDragImage(QCursor::pos());
    image->show();
}

void ListTreeEvents::MoveDragImage(const QPoint& globalAt)
{
    if (m_dragImage)
        m_dragImage->move(globalAt - kDragHotSpot);
}

void ListTreeEvents::EndDrag(const QPoint& at)
{
    m_dragging = false;
    // The QPointer turns null after this, so MoveDragImage and the destructor skip it.
    delete m_dragImage;
    m_list.viewport()->unsetCursor();
    // A drop outside the viewport cancels the move.
    if (!m_list.viewport()->rect().contains(at))
        return;
    // The target row is -1 when the drop lands below the last row; it is passed on as is.
    m_window.FinishDragMove(m_dragSource, m_list.rowAt(at.y()));
}

bool ListTreeEvents::EditLabel(int row)
{
    if (m_labelEdit || !m_list.Model().IsValidRow(row))
        return false;
    m_list.ScrollRowIntoView(row);
    auto* editor = new QLineEdit(m_list.viewport());
    editor->setObjectName(QStringLiteral("labelEdit"));
    editor->setText(m_list.Model().GetItemName(row));
    // The editor covers the cell of the row's first column.
    editor->setGeometry(m_list.visualRect(m_list.Model().index(row, 0)));
    editor->selectAll();
    // With the filter on the editor, its focus and keys go through the m_labelEdit branch of
    // eventFilter.
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus();
    m_labelEdit = editor;
    m_labelRow = row;
    return true;
}

void ListTreeEvents::EndLabelEdit(bool cancelled)
{
    if (!m_labelEdit || m_labelEnding)
        return;
    // Guards against a second end while the state is torn down, since the focus change below can
    // send the editor events.
    m_labelEnding = true;
    const QString text = m_labelEdit->text();
    const int row = m_labelRow;
    m_labelEdit->hide();
    // deleteLater rather than delete, because this can run from inside the editor's own key event.
    m_labelEdit->deleteLater();
    // Cleared before the focus moves and the window is called, so the window sees no open edit and
    // may start a new one.
    m_labelEdit = nullptr;
    m_labelRow = -1;
    m_list.setFocus();
    m_labelEnding = false;
    // Called last, with the row and text saved before the editor was cleared.
    m_window.OnEndLabelEdit(row, text, cancelled);
}
