#include "quillmark_dlg.h"

#include "criteria_group_box.h"
#include "criteria_panels.h"
#include "dialog_zoom.h"
#include "main_status_bar.h"
#include "main_window_events.h"
#include "tree_list_area.h"

#include "app/core/desktop_services.h"
#include "app/core/dpi_scale.h"
#include "app/settings/preferences_startup.h"
#include "engine/preview/recompute_request.h"
#include "engine/rename/rename_run.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "platform/name_bytes.h"
#include "platform/profile_store.h"
#include "ui/window_message_event.h"
#include "ui/window_room.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace {

const QString kFirstRunSection = QStringLiteral("Settings");
const QString kFirstRunValue = QStringLiteral("firstrun");
// Application links of the HTML texts send commands as this window message.

// The eleven panels that the maximised list hides.
constexpr int kCriteriaBandBoxes[] = {kGroupRegex,      kGroupName,      kGroupReplace,  kGroupCase,
                                      kGroupRemove,     kGroupMoveCopy,  kGroupAdd,      kGroupAutoDate,
                                      kGroupFolderName, kGroupNumbering, kGroupExtension};

}  // namespace

void CQuillmarkDlg::PostCommand(int command)
{
    QCoreApplication::postEvent(this, new MainWindowCommandEvent(command));
}

bool CQuillmarkDlg::event(QEvent* event)
{
    if (event->type() == kRecomputeNamesEvent) {
        m_preview.OnRecomputeNames(0, 0);
        return true;
    }
    if (event->type() == MainWindowCommandEvent::kType) {
        OnCommand(static_cast<MainWindowCommandEvent*>(event)->command);
        return true;
    }
    if (event->type() == WindowMessageEvent::kType) {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        if (message->message == WindowMessageEvent::kCommand)
            OnCommand(int(message->wParam));
        return true;
    }
    if (event->type() == kResetStatusEvent) {
        OnResetStatusMessage();
        return true;
    }
    return QDialog::event(event);
}

void CQuillmarkDlg::OnResetStatusMessage()
{
    SetStatusMessage(QString());
    UpdateItemCounts();
}

void CQuillmarkDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape stops a listing and the custom column's digest reads; neither it nor Enter ever closes the window.
    if (event->key() == Qt::Key_Escape) {
        m_list->Model().CancelDigestReads();
        if (m_tree->IsFillPending())
            m_tree->GiveUpPendingFills();
        if (m_listing->IsFilling()) {
            m_listing->CancelFill();
            SetStatusMessage(QStringLiteral("Scan aborted - list may be incomplete"));
            // A drop that waited for the stopped listing goes on: it was asked for on its own.
            StartDropsAfterRun();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::ShiftModifier) {
        OnContextHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQuillmarkDlg::closeEvent(QCloseEvent* event)
{
    // A running rename or undo finishes its item first; it asks IsCloseRequested between items.
    if (m_renameRun->IsBusy()) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    event->ignore();
    OnCancel();
}

void CQuillmarkDlg::EndSession()
{
    if (m_sessionEnding)
        return;
    m_sessionEnding = true;
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Each question's loop returns once it is closed; the close follows them.
    QWidget* modal = QApplication::activeModalWidget();
    while (modal && modal != this) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QWidget* next = QApplication::activeModalWidget();
        if (next == modal)
            break;
        modal = next;
    }
    if (!m_closed)
        QTimer::singleShot(0, this, &CQuillmarkDlg::OnCancel);
}

int CQuillmarkDlg::exec()
{
    setWindowModality(Qt::WindowModal);
    return QDialog::exec();
}

void CQuillmarkDlg::OnCancel()
{
    if (m_closed)
        return;
    if (m_renameRun->IsBusy()) {
        m_closeRequested = true;
        return;
    }
    m_closed = true;
    SaveCriteria();
    // What needs the window is done here; the saves that follow need only what it held.
    CancelFolderListing();
    m_preferences.sortColumn = SortColumn();
    m_preferences.sortDir = SortAscending() ? 1 : 0;
    ClosingState state;
    // A favourites file yet to be chosen is asked for here, and saved as the Save As command saves it.
    if (m_preferences.autoSaveFavouriteOnExit && !m_favouriteUnread) {
        if (m_preferences.favouritePath.isEmpty()) {
            if (!m_sessionEnding)
                OnFavouriteSaveAs();
        } else
            state.favourite = CurrentSetup();
    }
    state.profilePath = m_profile.filePath();
    state.ini = m_ini;
    state.preferences = m_preferences;
    state.selectedFolder = SelectedFolderPath();
    state.sortColumn = m_preferences.sortColumn;
    state.sortAscending = m_preferences.sortDir == 1;
    state.placement = saveGeometry();
    state.columnLayout = m_list->TakeColumnLayoutSave();
    m_closingSaves.Start(std::move(state));
    QDialog::reject();
    // The hidden window leaves the screen before the wait, not after it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FinishClosingSaves();
}

void CQuillmarkDlg::FinishClosingSaves()
{
    const std::optional<std::vector<CClosingSaves::Failure>> failures =
        m_closingSaves.WaitAtMost(kClosingSavesAnswerMs);
    if (!failures) {
        for (const QString& file : m_closingSaves.UnsavedFiles())
            std::fprintf(stderr, "quillmark: %s could not be saved: its disk or share does not answer.\n",
                         NameBytes(file).constData());
    } else {
        for (const CClosingSaves::Failure& failure : *failures) {
            if (m_sessionEnding)
                std::fprintf(
                    stderr, "quillmark: %s\n",
                    qPrintable(failure.profile ? failure.path + QStringLiteral(": ") + failure.text : failure.text));
            else if (failure.profile)
                ProfileStore::tellWriteFailure(failure.path, failure.text);
            else
                ShowError(failure.text);
        }
    }
    TellAppendsGivenUpAtExit();
}

void CQuillmarkDlg::RestoreLayout()
{
    if (const auto placement = m_profile.readBinary(kMainWindowSection, kWindowPlacementValue))
        restoreGeometry(*placement);
    else
        resize(DpiScaleX(1280), DpiScaleY(860));
    m_treeListArea->Splitter().RestorePosition();
}

void CQuillmarkDlg::ApplyFirstRun()
{
    if (m_profile.integer(kFirstRunSection, kFirstRunValue, 1) == 0)
        return;
    m_profile.writeInteger(kFirstRunSection, kFirstRunValue, 0);
    ShowFirstRunHint();
    QRect area;
    if (!GetWorkAreaOfWindow(windowHandle(), area)) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    // The controls measure themselves first: three quarters of a small screen's height can be less than
    // they need, and the window is centred by the size it gets, not the size asked.
    if (layout())
        layout()->activate();
    const QSize needed = minimumSizeHint().expandedTo(minimumSize());
    resize(width(), std::max(needed.height(), area.height() - area.height() / 4));
    const QMargins frame = FrameOfWindow(this);
    QRect outer(QPoint(), size().grownBy(frame));
    outer.moveCenter(area.center());
    setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size()));
    // Narrower when the screen is, and never with its title bar off the screen.
    PlaceInWorkArea(this, needed, area);
}

void CQuillmarkDlg::SetListLayout(bool expanded)
{
    if (expanded == m_expanded)
        return;
    setUpdatesEnabled(false);
    auto* mainLayout = static_cast<QVBoxLayout*>(layout());
    m_expanded = expanded;
    ArrangeCaptionRow(m_captionRow, expanded);
    if (expanded) {
        // The list takes the caption row; caption and path box ride above the tree instead.
        mainLayout->removeWidget(m_captionRow);
        m_treeListArea->SetHeader(m_captionRow);
    } else {
        m_treeListArea->SetHeader(nullptr);
        m_captionRow->setParent(this);
        mainLayout->insertWidget(0, m_captionRow);
    }
    // A new parent hides it; above a hidden tree it stays hidden.
    m_captionRow->setVisible(!expanded || IsTreeShown());
    m_panels->ShowLocationAndSpecial(!expanded);
    for (int id : kCriteriaBandBoxes)
        m_panels->Box(id)->setVisible(!(expanded && m_maximised));
    if (!expanded)
        m_maximised = false;
    setUpdatesEnabled(true);
    m_profile.writeInteger(kMainWindowSection, kExpandedValue, m_expanded ? 1 : 0);
    m_profile.writeInteger(kMainWindowSection, kMaximisedValue, m_maximised ? 1 : 0);
}

void CQuillmarkDlg::OnExpandList()
{
    if (m_expanded && m_maximised)
        SetListLayout(false);
    SetListLayout(!m_expanded);
}

void CQuillmarkDlg::OnMaximiseList()
{
    if (m_expanded && !m_maximised)
        SetListLayout(false);
    m_maximised = true;
    SetListLayout(!m_expanded);
}

void CQuillmarkDlg::SetStatusMessage(const QString& text)
{
    m_statusBar->SetPaneText(CMainStatusBar::MessagePane, text);
}

void CQuillmarkDlg::SetStatusFavouriteName(const QString& text)
{
    m_statusBar->SetPaneText(CMainStatusBar::FavouritePane, text);
}

QString CQuillmarkDlg::StatusText(int pane) const
{
    return m_statusBar->PaneText(pane);
}

void CQuillmarkDlg::UpdateItemCounts()
{
    const CShellListModel& model = m_list->Model();
    const int total = model.GetRowCount();
    const int selected = model.GetSelectedCount();
    m_statusBar->SetPaneText(CMainStatusBar::CountsPane,
                             QStringLiteral("%1 个对象 (%2 个选择)").arg(total).arg(selected));
    m_renameButton->setEnabled(selected > 0 && m_preview.State().anySelectedAffected);
}
