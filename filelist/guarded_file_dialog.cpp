#include "filelist/guarded_file_dialog.h"

#include "filelist/cancellable_wait.h"
#include "filelist/dialog_row_removal.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "platform/app_paths.h"
#include "platform/name_bytes.h"
#include "platform/thread_state.h"

#include <QAction>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QSettings>
#include <QShortcut>
#include <QSocketNotifier>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

// Qt's dialog has no public way to change its folder model or to reach its folder reader's thread.
#include <QtCore/private/qthread_p.h>
#include <QtGui/private/qfilesystemmodel_p.h>
#include <QtWidgets/private/qfiledialog_p.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// How long the folder reader may go without reading anything of the folder shown, and without using
// the processor, before it counts as held by a share that does not answer. It hands over what it read
// at least once a second; on a slow share it may wait longer for its first rows, but every answer it
// gets wakes it.
constexpr int kReaderSilentMs = 2'000;

// Icons and type names from what the folder reader already knows of an entry: the provider runs on
// the window's thread, and the default one reads a file's first bytes when its name says too little.
class KnownFactsIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

// A row's new name is given to the folder model, which renames on the window's thread; the share may
// have stopped while the name was edited, and then the name is left as it was.
class AskingRenameDelegate : public QStyledItemDelegate {
public:
    AskingRenameDelegate(QObject* parent, std::function<bool(const QString&)> folderAnswers)
        : QStyledItemDelegate(parent), m_folderAnswers(std::move(folderAnswers))
    {
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(model);
        if (files && !m_folderAnswers(QDir::cleanPath(files->filePath(index.parent()))))
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<bool(const QString&)> m_folderAnswers;
};

// Deleting a file system model waits for its folder reader, which may wait on a share for ever. The
// model outlives its dialog until the reader has read an empty folder asked after everything else.
void ReleaseModel(QFileSystemModel* model)
{
    static const QTemporaryDir empty;
    model->setParent(nullptr);
    const QString last = QDir::cleanPath(empty.path());
    QObject::connect(model, &QFileSystemModel::directoryLoaded, model, [model, last](const QString& path) {
        if (QDir::cleanPath(path) == last)
            model->deleteLater();
    });
    QMetaObject::invokeMethod(
        model, [model, last] { model->setRootPath(last); }, Qt::QueuedConnection);
}

QLineEdit* NameEdit(const QFileDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QComboBox* LookInList(const QFileDialog& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
}

bool IsAncestor(const QString& folder, const QString& path)
{
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// The folder a file dialog of this program last showed read; Qt's dialog starts in it rather than in
// the one it visited last, which may be one whose reading held its reader.
QUrl& LastShownFolder()
{
    static QUrl folder;
    return folder;
}

void NoteShown(const QString& folder)
{
    LastShownFolder() = folder.isEmpty() ? QUrl(QStringLiteral("file:")) : QUrl::fromLocalFile(folder);
}

// The saved places and history entries left out of the dialog being built, by settings key.
using SavedFolders = QHash<QString, QStringList>;
SavedFolders& LeftOutSavedFolders()
{
    static SavedFolders leftOut;
    return leftOut;
}

// A name typed as the shell would take it in the home folder.
bool TypedPathInHome(const QString& text)
{
    return text == u'~' || text.startsWith(QStringLiteral("~/"));
}

// "My Computer", which is no path, always answers.
bool AnswersQuickly(const QString& path)
{
    return path.isEmpty() || ReadPathFacts(path, cancellable_wait::kQuickAnswerMs).has_value();
}

// Qt's dialog, while it is built, looks up the working folder on the window's thread: its folder model
// starts there, and the dialog does too without a folder of its own. A working folder that does not
// answer (a program started in a share that went away) is left for home, else "/". The program names
// every path in full, so it never needs the old one back, and going back would wait on the share.
void LeaveSilentWorkingFolder(const std::function<bool(const QUrl&)>& answers)
{
    if (answers(QUrl::fromLocalFile(QDir::currentPath())))
        return;
    const QString home = AppPaths::homeFolder();
    QDir::setCurrent(answers(QUrl::fromLocalFile(home)) ? home : QDir::rootPath());
}

// Qt's dialog, while it is built, goes to the folder a file dialog showed last and looks up its saved
// places and history on the window's thread. One of them that does not answer is left out first: the
// dialog starts in the working folder instead of such a folder. The left-out ones are put back once the
// dialog has saved its own state, so a share that answers again keeps its place.
QWidget* LeaveOutSilentSavedFolders(QWidget* parent)
{
    LeftOutSavedFolders().clear();
    QHash<QString, bool> answered;
    const auto answers = [&answered](const QUrl& url) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            return true;
        auto known = answered.constFind(path);
        if (known == answered.cend())
            known = answered.insert(path, AnswersQuickly(path));
        return *known;
    };
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    LeaveSilentWorkingFolder(answers);
    const QUrl last =
        LastShownFolder().isEmpty() ? settings.value(QStringLiteral("lastVisited")).toUrl() : LastShownFolder();
    // Without a folder, or with "My Computer" ("file:"), Qt's dialog starts in the working folder.
    QFileDialogPrivate::setLastVisitedDirectory(
        !last.toLocalFile().isEmpty() && answers(last) ? last : QUrl::fromLocalFile(QDir::currentPath()));
    for (const QString& key : {QStringLiteral("shortcuts"), QStringLiteral("history")}) {
        const QStringList saved = settings.value(key).toStringList();
        QStringList kept;
        for (const QString& url : saved)
            (answers(QUrl(url)) ? kept : LeftOutSavedFolders()[key]).append(url);
        if (kept.size() != saved.size())
            settings.setValue(key, kept);
    }
    return parent;
}

void PutBackSavedFolders(const SavedFolders& leftOut)
{
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    for (auto entries = leftOut.cbegin(); entries != leftOut.cend(); ++entries) {
        QStringList saved = settings.value(entries.key()).toStringList();
        for (const QString& url : *entries) {
            if (!saved.contains(url))
                saved.append(url);
        }
        settings.setValue(entries.key(), saved);
    }
}

}  // namespace

// Where a dialog asked to start at a path goes: the folder to show (empty: where it would start without the
// path) and the name to choose in it. Read on a helper: the path may be on a share that stopped answering.
struct DialogStartPlace {
    QString folder;
    QString name;
};

namespace {

DialogStartPlace ReadStartPlace(const QString& path)
{
    const auto isFolder = [](const QString& asked) -> std::optional<bool> {
        struct stat info { };
        if (::stat(NameBytes(asked).constData(), &info) != 0)
            return std::nullopt;
        return S_ISDIR(info.st_mode);
    };
    const std::optional<bool> folder = isFolder(path);
    if (folder && *folder)
        return {path, QString()};
    const QFileInfo file(path);
    if (!folder && isFolder(file.absolutePath()) != true)
        return {};
    return {file.absolutePath(), file.fileName()};
}

}  // namespace

GuardedFileDialog::GuardedFileDialog(QWidget* parent, const QString& caption)
    : QFileDialog(LeaveOutSilentSavedFolders(parent), caption), m_silentNote(new QLabel(this)),
      m_readerWatch(new QTimer(this))
{
    setOption(DontUseNativeDialog);
    // Emitted after Qt's dialog saved its places and history.
    if (!LeftOutSavedFolders().isEmpty())
        connect(this, &QObject::destroyed,
                [leftOut = std::exchange(LeftOutSavedFolders(), {})] { PutBackSavedFolders(leftOut); });
    static KnownFactsIconProvider icons;
    setIconProvider(&icons);
    m_readerWatch->setSingleShot(true);
    m_readerWatch->setInterval(kReaderSilentMs);
    connect(m_readerWatch, &QTimer::timeout, this, &GuardedFileDialog::OnReaderSilent);
    if (auto* model = findChild<QFileSystemModel*>()) {
        model->setOption(QFileSystemModel::DontWatchForChanges);
        WatchReader(model);
        // Asked of the reader before this dialog could watch it.
        OnRootPathChanged(model->rootPath());
    }
    // The dialog's own handlers of the name box and the sidebar look the path up on the window's thread.
    QLineEdit* name = NameEdit(*this);
    disconnect(name, SIGNAL(textChanged(QString)), this, nullptr);
    connect(name, &QLineEdit::textChanged, this, &GuardedFileDialog::OnNameEdited);
    if (auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"))) {
        disconnect(sidebar, SIGNAL(goToUrl(QUrl)), this, nullptr);
        connect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(OnPlaceChosen(QUrl)));
    }
    if (QComboBox* lookIn = LookInList(*this)) {
        disconnect(lookIn, SIGNAL(textActivated(QString)), this, nullptr);
        connect(lookIn, &QComboBox::textActivated, this, &GuardedFileDialog::OnLookInChosen);
        lookIn->installEventFilter(this);
    }
    // Qt goes up, back, forward and into an opened folder's row without asking the folder first.
    const auto reroute = [this](QObject* sender, const char* signal, const char* slot) {
        if (sender == nullptr)
            return;
        disconnect(sender, signal, this, nullptr);
        connect(sender, signal, this, slot);
    };
    reroute(findChild<QToolButton*>(QStringLiteral("toParentButton")), SIGNAL(clicked()), SLOT(OnUpChosen()));
    reroute(findChild<QToolButton*>(QStringLiteral("backButton")), SIGNAL(clicked()), SLOT(OnBackChosen()));
    reroute(findChild<QToolButton*>(QStringLiteral("forwardButton")), SIGNAL(clicked()), SLOT(OnForwardChosen()));
    reroute(findChild<QAction*>(QStringLiteral("qt_goto_parent_action")), SIGNAL(triggered()), SLOT(OnUpChosen()));
    for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
        auto* view = findChild<QAbstractItemView*>(name);
        reroute(view, SIGNAL(activated(QModelIndex)), SLOT(OnRowActivated(QModelIndex)));
        view->installEventFilter(this);
        // One each: a delegate shared by the views hands every edit to both.
        view->setItemDelegate(
            new AskingRenameDelegate(view, [this](const QString& folder) { return FolderAnswers(folder); }));
    }
    // Nor before it goes home, or makes, renames or deletes in the folder shown.
    for (QAction* action : actions()) {
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H))
            reroute(action, SIGNAL(triggered()), SLOT(OnHomeChosen()));
    }
    reroute(findChild<QToolButton*>(QStringLiteral("newFolderButton")), SIGNAL(clicked()), SLOT(OnNewFolderChosen()));
    reroute(findChild<QAction*>(QStringLiteral("qt_new_folder_action")), SIGNAL(triggered()),
            SLOT(OnNewFolderChosen()));
    reroute(findChild<QAction*>(QStringLiteral("qt_rename_action")), SIGNAL(triggered()), SLOT(OnRenameChosen()));
    reroute(findChild<QAction*>(QStringLiteral("qt_delete_action")), SIGNAL(triggered()), SLOT(OnDeleteChosen()));
    for (QShortcut* shortcut : findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(QKeySequence::Delete))
            reroute(shortcut, SIGNAL(activated()), SLOT(OnDeleteChosen()));
    }
    ShowUsersPlaces();
    m_silentNote->setObjectName(QStringLiteral("silentNote"));
    m_silentNote->setTextFormat(Qt::PlainText);
    m_silentNote->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_silentNote, grid->rowCount(), 0, 1, grid->columnCount());
}

// The models the dialog gave up stay its children until now: Qt's sidebar and look-in list keep the
// first one for their lookups.
GuardedFileDialog::~GuardedFileDialog()
{
    if (!m_leftOutHistory.isEmpty())
        connect(this, &QObject::destroyed, [leftOut = SavedFolders {{QStringLiteral("history"), m_leftOutHistory}}] {
            PutBackSavedFolders(leftOut);
        });
    for (QFileSystemModel* model : findChildren<QFileSystemModel*>(QString(), Qt::FindDirectChildrenOnly))
        ReleaseModel(model);
}

bool GuardedFileDialog::StartAt(const QString& path, int limitMs)
{
    if (path.isEmpty())
        return true;
    std::function<DialogStartPlace()> read = [path] { return ReadStartPlace(path); };
    if (limitMs < 0) {
        const std::optional<DialogStartPlace> place = WaitCancellable(std::move(read));
        if (place)
            GoToStartPlace(*place);
        return place.has_value();
    }
    const auto answer = cancellable_wait::Start(std::move(read));
    if (const std::optional<DialogStartPlace> place = cancellable_wait::TakeAtMost(answer, limitMs)) {
        GoToStartPlace(*place);
        return true;
    }
    MarkSilent(path);
    // The helper answers once, if ever.
    auto late = std::make_shared<QPointer<QSocketNotifier>>();
    *late = answer->wake.Watch(this, [this, answer, late, path, startedIn = ShownFolder()] {
        while (answer->wake.Take()) { }
        if (const std::optional<DialogStartPlace> place = answer->TakeWithin(0))
            OnLateStartPlace(path, startedIn, *place);
        if (*late)
            (*late)->deleteLater();
    });
    return true;
}

void GuardedFileDialog::GoToStartPlace(const DialogStartPlace& place)
{
    if (place.folder.isEmpty())
        return;
    setDirectory(place.folder);
    if (!place.name.isEmpty())
        selectFile(place.name);
}

void GuardedFileDialog::OnLateStartPlace(const QString& path, const QString& startedIn, const DialogStartPlace& place)
{
    m_silentPaths.removeAll(path);
    if (m_silentNote->text() == path + kSilentNote)
        m_silentNote->hide();
    if (ShownFolder() == startedIn && NameEdit(*this)->text().isEmpty())
        GoToStartPlace(place);
}

QString GuardedFileDialog::GetExistingDirectory(QWidget* parent, const QString& caption, const QString& startFolder)
{
    GuardedFileDialog dialog(parent, caption);
    dialog.setFileMode(Directory);
    dialog.setOption(ShowDirsOnly);
    const std::optional<QString> start = DialogStartFolder(startFolder);
    if (!start)
        return QString();
    if (!start->isEmpty())
        dialog.setDirectory(*start);
    if (dialog.exec() != Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString GuardedFileDialog::GetOpenFileName(QWidget* parent, const QString& caption, const QString& startFile,
                                           const QString& filter)
{
    GuardedFileDialog dialog(parent, caption);
    dialog.setFileMode(ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!dialog.StartAt(startFile) || dialog.exec() != Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void GuardedFileDialog::accept()
{
    QLineEdit* name = NameEdit(*this);
    if (!TypedPathAnswers(name->text(), -1))
        return;
    // Qt reads "~" as the toolkit's home, which may be a stand-in for the user's.
    if (const QString typed = name->text(); TypedPathInHome(typed) && QDir::homePath() != AppPaths::homeFolder())
        name->setText(TypedPath(typed));
    QFileDialog::accept();
}

// Every press and key on the look-in list is asked first: one may open it, and a folder left out stays out.
// The folder views' own keys for going up and back are taken here.
bool GuardedFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LookInList(*this)
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::KeyPress))
        LeaveOutSilentHistory();
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace) {
            OnUpChosen();
            return true;
        }
        if (key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)) {
            OnBackChosen();
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

// Qt names home by the toolkit's HOME, which may be a stand-in under the runtime folder (gone at logout):
// each place in a stand-in becomes the user's own folder, or is left out while that one does not answer,
// and put back into the saved places once the dialog saved its own.
void GuardedFileDialog::ShowUsersPlaces()
{
    const QList<QUrl> places = sidebarUrls();
    QList<QUrl> shown;
    QStringList leftOut;
    for (const QUrl& place : places) {
        const QString path = QDir::cleanPath(place.toLocalFile());
        const QString users = AppPaths::userPathFor(path);
        if (users == path)
            shown.append(place);
        else if (AnswersQuickly(users))
            shown.append(QUrl::fromLocalFile(users));
        else
            leftOut.append(QUrl::fromLocalFile(users).toString());
    }
    if (shown == places)
        return;
    setSidebarUrls(shown);
    if (!leftOut.isEmpty())
        connect(this, &QObject::destroyed,
                [leftOut = SavedFolders {{QStringLiteral("shortcuts"), leftOut}}] { PutBackSavedFolders(leftOut); });
}

// The look-in list, as it opens, looks up on the window's thread each history folder that its first
// folder model has not met.
void GuardedFileDialog::LeaveOutSilentHistory()
{
    const QStringList history = static_cast<QFileDialogComboBox*>(LookInList(*this))->history();
    QStringList kept;
    for (const QString& folder : history) {
        if (SilentPathOver(folder).isEmpty() && AnswersQuickly(folder))
            kept.append(folder);
        else
            m_leftOutHistory.append(QUrl::fromLocalFile(folder).toString());
    }
    if (kept.size() != history.size())
        setHistory(kept);
}

void GuardedFileDialog::OnNameEdited(const QString& text)
{
    if (!TypedPathAnswers(text, cancellable_wait::kQuickAnswerMs))
        return;
    m_silentNote->hide();
    QMetaObject::invokeMethod(this, "_q_autoCompleteFileName", Q_ARG(QString, text));
    QMetaObject::invokeMethod(this, "_q_updateOkButton");
}

void GuardedFileDialog::OnPlaceChosen(const QUrl& place)
{
    if (ClearedToEnter(QDir::cleanPath(place.toLocalFile())))
        QMetaObject::invokeMethod(this, "_q_goToUrl", Q_ARG(QUrl, place));
}

// The list holds the folder shown and those above it ("My Computer" last) and the history; its first row
// is the folder shown.
void GuardedFileDialog::OnLookInChosen(const QString& text)
{
    QComboBox* lookIn = LookInList(*this);
    const QString path = lookIn->currentData(UrlRole).toUrl().toLocalFile();
    if (!ClearedToEnter(QDir::cleanPath(path))) {
        lookIn->setCurrentIndex(0);
        return;
    }
    // Qt checks that "My Computer" exists as the working folder.
    if (path.isEmpty())
        LeaveSilentWorkingFolder([](const QUrl& url) { return AnswersQuickly(url.toLocalFile()); });
    QMetaObject::invokeMethod(this, "_q_goToDirectory", Q_ARG(QString, text));
}

// Qt's folder above "/" is "My Computer", and above "My Computer" the one above the working folder.
void GuardedFileDialog::OnUpChosen()
{
    const QString shown = static_cast<QFileDialogPrivate*>(d_ptr.data())->model->rootPath();
    const QString folder = QDir(shown.isEmpty() ? QDir::currentPath() : shown).absolutePath();
    const bool aboveIsAFolder = shown.isEmpty() || folder != QDir::rootPath();
    if (ClearedToEnter(aboveIsAFolder ? QDir::cleanPath(folder + QStringLiteral("/..")) : QString()))
        QMetaObject::invokeMethod(this, "_q_navigateToParent");
}

void GuardedFileDialog::OnBackChosen()
{
    GoToHistoryStep(-1, "_q_navigateBackward");
}

void GuardedFileDialog::OnForwardChosen()
{
    GoToHistoryStep(1, "_q_navigateForward");
}

void GuardedFileDialog::GoToHistoryStep(int step, const char* navigate)
{
    auto* d = static_cast<QFileDialogPrivate*>(d_ptr.data());
    const int location = d->currentHistoryLocation + step;
    if (location < 0 || location >= d->currentHistory.size())
        return;
    if (ClearedToEnter(QDir::fromNativeSeparators(d->currentHistory.at(location).path)))
        QMetaObject::invokeMethod(this, navigate);
}

// A file's row is accepted, and accept asks it.
void GuardedFileDialog::OnRowActivated(const QModelIndex& row)
{
    const auto* model = qobject_cast<const QFileSystemModel*>(row.model());
    if (ClearedToEnter(model && model->isDir(row) ? model->filePath(row) : QString()))
        QMetaObject::invokeMethod(this, "_q_enterDirectory", Q_ARG(QModelIndex, row));
}

// Qt's own step goes to the toolkit's home.
void GuardedFileDialog::OnHomeChosen()
{
    const QString home = AppPaths::homeFolder();
    if (ClearedToEnter(home))
        setDirectory(home);
}

void GuardedFileDialog::OnNewFolderChosen()
{
    ChangeShownFolder("_q_createDirectory");
}

// Qt renames once the edited name is taken, and the row's delegate asks the folder again then.
void GuardedFileDialog::OnRenameChosen()
{
    ChangeShownFolder("_q_renameCurrent");
}

// Qt would remove each confirmed row on the window's thread, a folder with everything in it. One removal
// runs at a time: the rows of the one under way are still listed.
void GuardedFileDialog::OnDeleteChosen()
{
    if (m_removal != nullptr || !ClearedToEnter(ShownFolder()))
        return;
    const QStringList rows = ConfirmedRows();
    if (rows.isEmpty())
        return;
    const QString folder = ShownFolder();
    m_removal = new DialogRowRemoval(
        this, rows, kReaderSilentMs,
        [this, folder](const RowRemovalOutcome& outcome) { OnRemovalEnded(folder, outcome); },
        [this, folder] {
            m_removal->deleteLater();
            m_removal = nullptr;
            MarkSilent(folder);
        });
}

// The selected rows asked about as Qt's dialog asks, last first, until one is refused.
QStringList GuardedFileDialog::ConfirmedRows()
{
    auto* d = static_cast<QFileDialogPrivate*>(d_ptr.data());
    QStringList confirmed;
    if (d->model->isReadOnly())
        return confirmed;
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    const auto ask = [this](const QString& question) {
        return QMessageBox::warning(this, QFileDialog::tr("Delete"), question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No)
               == QMessageBox::Yes;
    };
    for (auto row = selected.crbegin(); row != selected.crend(); ++row) {
        if (*row == list->rootIndex())
            continue;
        const QPersistentModelIndex item = d->mapToSource(row->sibling(row->row(), 0));
        if (!item.isValid())
            continue;
        const QString name = item.data(QFileSystemModel::FileNameRole).toString();
        const QFile::Permissions folder(item.parent().data(QFileSystemModel::FilePermissions).toInt());
        if (!folder.testFlag(QFile::WriteUser)
            && !ask(QFileDialog::tr("'%1' is write protected.\nDo you want to delete it anyway?").arg(name)))
            break;
        if (!ask(QFileDialog::tr("Are you sure you want to delete '%1'?").arg(name)))
            break;
        // The question's event loop may have let the model drop the row.
        if (!item.isValid())
            break;
        confirmed.append(item.data(QFileSystemModel::FilePathRole).toString());
    }
    return confirmed;
}

// The folder is read again on the folder reader's thread, which drops the rows removed.
void GuardedFileDialog::OnRemovalEnded(const QString& folder, const RowRemovalOutcome& outcome)
{
    m_removal->deleteLater();
    m_removal = nullptr;
    QFileSystemModel* model = static_cast<QFileDialogPrivate*>(d_ptr.data())->model;
    static_cast<QFileSystemModelPrivate*>(QObjectPrivate::get(model))->fileInfoGatherer.list(folder);
    if (!outcome.status.ok())
        QMessageBox::warning(this, QFileDialog::tr("Delete"),
                             outcome.failedPath + QStringLiteral("\n\n") + outcome.status.text);
}

QString GuardedFileDialog::ShownFolder() const
{
    return QDir::cleanPath(static_cast<QFileDialogPrivate*>(d_ptr.data())->model->rootPath());
}

// Qt makes and renames in the folder shown on the window's thread.
void GuardedFileDialog::ChangeShownFolder(const char* change)
{
    if (ClearedToEnter(ShownFolder()))
        QMetaObject::invokeMethod(this, change);
}

// "My Computer" is no folder and always answers.
bool GuardedFileDialog::FolderAnswers(const QString& folder)
{
    return folder.isEmpty() || PathAnswers(folder, cancellable_wait::kQuickAnswerMs);
}

// Qt's next step looks `folder` up on the window's thread: it goes ahead only once the folder answered here.
bool GuardedFileDialog::ClearedToEnter(const QString& folder)
{
    if (!FolderAnswers(folder))
        return false;
    m_silentNote->hide();
    return true;
}

bool GuardedFileDialog::TypedPathAnswers(const QString& text, int limitMs)
{
    const QString path = TypedPath(text);
    return path.isEmpty() || PathAnswers(path, limitMs);
}

// Whether `path` answers within `limitMs` (as ReadPathFacts takes it); one that does not is named as such.
bool GuardedFileDialog::PathAnswers(const QString& path, int limitMs)
{
    if (SilentPathOver(path).isEmpty() && ReadPathFacts(path, limitMs))
        return true;
    MarkSilent(path);
    return false;
}

// The one path that the name box names; empty for none or for a list of quoted names.
QString GuardedFileDialog::TypedPath(const QString& text) const
{
    if (text.isEmpty() || text.contains(u'"'))
        return QString();
    QString path = text;
    if (TypedPathInHome(path))
        path = AppPaths::homeFolder() + path.mid(1);
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QDir::cleanPath(directory().absoluteFilePath(path));
}

// The path known not to answer that holds `path`; empty when none does.
QString GuardedFileDialog::SilentPathOver(const QString& path) const
{
    for (const QString& silent : m_silentPaths) {
        if (path == silent || IsAncestor(silent, path))
            return silent;
    }
    return QString();
}

void GuardedFileDialog::MarkSilent(const QString& path)
{
    QString silent = SilentPathOver(path);
    if (silent.isEmpty()) {
        silent = path;
        m_silentPaths.append(path);
    }
    m_silentNote->setText(silent + kSilentNote);
    m_silentNote->show();
}

void GuardedFileDialog::WatchReader(QFileSystemModel* model)
{
    m_readFolders.clear();
    connect(model, &QFileSystemModel::rootPathChanged, this, &GuardedFileDialog::OnRootPathChanged);
    connect(model, &QFileSystemModel::directoryLoaded, this, &GuardedFileDialog::OnFolderLoaded);
    // Rows arriving show a reader that still reads, however long a big folder takes.
    const auto reading = [this] {
        if (m_readerWatch->isActive())
            StartReaderWatch();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, reading);
    connect(model, &QAbstractItemModel::dataChanged, this, reading);
}

void GuardedFileDialog::OnRootPathChanged(const QString& path)
{
    const QString folder = QDir::cleanPath(path);
    if (folder.isEmpty() || m_readFolders.contains(folder))
        NoteShown(folder);
    // A folder read before is not read again; "My Computer" only lists "/"; a model not yet given a
    // folder reads none.
    if (!QDir::isAbsolutePath(folder) || m_readFolders.contains(folder)) {
        m_awaitedFolder.clear();
        m_readerWatch->stop();
        return;
    }
    m_awaitedFolder = folder;
    StartReaderWatch();
}

void GuardedFileDialog::StartReaderWatch()
{
    m_readerTime = ReaderProcessorTime();
    m_readerWatch->start();
}

std::optional<std::int64_t> GuardedFileDialog::ReaderProcessorTime() const
{
    auto* model = static_cast<QFileDialogPrivate*>(d_ptr.data())->model;
    QThread* reader = &static_cast<QFileSystemModelPrivate*>(QObjectPrivate::get(model))->fileInfoGatherer;
    const Qt::HANDLE thread = QThreadData::get2(reader)->threadId.loadAcquire();
    if (thread == nullptr)
        return std::nullopt;
    return ThreadProcessorTime(reinterpret_cast<pthread_t>(thread));
}

void GuardedFileDialog::OnFolderLoaded(const QString& path)
{
    const QString folder = QDir::cleanPath(path);
    m_readFolders.append(folder);
    if (folder != m_awaitedFolder)
        return;
    NoteShown(folder);
    m_awaitedFolder.clear();
    m_readerWatch->stop();
    m_shownFolders.removeAll(folder);
    m_shownFolders.append(folder);
}

void GuardedFileDialog::OnReaderSilent()
{
    // A reader that got an answer meanwhile woke for it: the share is slow, not gone.
    const std::optional<std::int64_t> used = ReaderProcessorTime();
    if (used && used != m_readerTime) {
        m_readerTime = used;
        m_readerWatch->start();
        return;
    }
    MarkSilent(m_awaitedFolder);
    m_awaitedFolder.clear();
    ReplaceModel();
    setDirectory(FolderAfterSilence());
}

// Gives the views, the name box's completer and the dialog's own handlers a fresh model with the
// settings of the held one, as the dialog sets a proxy model.
void GuardedFileDialog::ReplaceModel()
{
    auto* d = static_cast<QFileDialogPrivate*>(d_ptr.data());
    QFileSystemModel* held = d->model;
    auto* fresh = new QFileSystemModel(this);
    fresh->setObjectName(held->objectName());
    fresh->setOptions(held->options());
    fresh->setIconProvider(held->iconProvider());
    fresh->setFilter(held->filter());
    fresh->setNameFilterDisables(held->nameFilterDisables());
    fresh->setNameFilters(held->nameFilters());
    fresh->setReadOnly(held->isReadOnly());
    static_cast<QFileSystemModelPrivate*>(QObjectPrivate::get(fresh))->disableRecursiveSort = true;

    auto* list = findChild<QListView*>(QStringLiteral("listView"));
    auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
    disconnect(held, nullptr, this, nullptr);
    disconnect(list->selectionModel(), nullptr, this, nullptr);
    connect(fresh, SIGNAL(fileRenamed(QString, QString, QString)), this,
            SLOT(_q_fileRenamed(QString, QString, QString)));
    connect(fresh, SIGNAL(rootPathChanged(QString)), this, SLOT(_q_pathChanged(QString)));
    connect(fresh, SIGNAL(rowsInserted(QModelIndex, int, int)), this, SLOT(_q_rowsInserted(QModelIndex)));
    d->model = fresh;
    d->completer->sourceModel = fresh;
    d->completer->setModel(fresh);
    // The history's selections are rows of the held model.
    for (QFileDialogPrivate::HistoryItem& item : d->currentHistory)
        item.selection.clear();

    const QByteArray columns = tree->header()->saveState();
    list->setModel(fresh);
    tree->setModel(fresh);
    const std::unique_ptr<QItemSelectionModel> unshared(tree->selectionModel());
    tree->setSelectionModel(list->selectionModel());
    tree->header()->restoreState(columns);
    connect(list->selectionModel(), SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
            SLOT(_q_selectionChanged()));
    connect(list->selectionModel(), SIGNAL(currentChanged(QModelIndex, QModelIndex)), this,
            SLOT(_q_currentChanged(QModelIndex)));
    WatchReader(fresh);
}

// The latest folder shown that was read and neither holds nor lies in a folder that does not answer,
// else home, else "My Computer".
QString GuardedFileDialog::FolderAfterSilence() const
{
    const auto clear = [this](const QString& folder) {
        return SilentPathOver(folder).isEmpty()
               && std::none_of(m_silentPaths.cbegin(), m_silentPaths.cend(),
                               [&folder](const QString& silent) { return IsAncestor(folder, silent); });
    };
    for (auto folder = m_shownFolders.crbegin(); folder != m_shownFolders.crend(); ++folder) {
        if (clear(*folder))
            return *folder;
    }
    const QString home = AppPaths::homeFolder();
    return clear(home) && AnswersQuickly(home) ? home : QString();
}
