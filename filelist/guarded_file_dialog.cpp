#include "filelist/guarded_file_dialog.h"

#include "filelist/cancellable_wait.h"
#include "filelist/tree/shell_tree_ctrl.h"

#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace {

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

}  // namespace

GuardedFileDialog::GuardedFileDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption), m_silentNote(new QLabel(this))
{
    setOption(DontUseNativeDialog);
    static KnownFactsIconProvider icons;
    setIconProvider(&icons);
    if (auto* model = findChild<QFileSystemModel*>())
        model->setOption(QFileSystemModel::DontWatchForChanges);
    // The dialog's own handlers of the name box look the typed path up on the window's thread.
    QLineEdit* name = NameEdit(*this);
    disconnect(name, SIGNAL(textChanged(QString)), this, nullptr);
    connect(name, &QLineEdit::textChanged, this, &GuardedFileDialog::OnNameEdited);
    m_silentNote->setObjectName(QStringLiteral("silentNote"));
    m_silentNote->setTextFormat(Qt::PlainText);
    m_silentNote->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_silentNote, grid->rowCount(), 0, 1, grid->columnCount());
}

GuardedFileDialog::~GuardedFileDialog()
{
    if (auto* model = findChild<QFileSystemModel*>())
        ReleaseModel(model);
}

bool GuardedFileDialog::StartAt(const QString& path)
{
    if (path.isEmpty())
        return true;
    const std::optional<PathFacts> facts = ReadPathFacts(path);
    if (!facts)
        return false;
    if (facts->folder) {
        setDirectory(path);
        return true;
    }
    const QFileInfo file(path);
    if (!facts->exists) {
        const std::optional<PathFacts> folder = ReadPathFacts(file.absolutePath());
        if (!folder)
            return false;
        if (!folder->folder)
            return true;
    }
    setDirectory(file.absolutePath());
    selectFile(file.fileName());
    return true;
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
    if (!TypedPathAnswers(NameEdit(*this)->text(), -1))
        return;
    QFileDialog::accept();
}

void GuardedFileDialog::OnNameEdited(const QString& text)
{
    if (!TypedPathAnswers(text, cancellable_wait::kQuickAnswerMs))
        return;
    m_silentNote->hide();
    QMetaObject::invokeMethod(this, "_q_autoCompleteFileName", Q_ARG(QString, text));
    QMetaObject::invokeMethod(this, "_q_updateOkButton");
}

// Whether the path typed in the name box, if any, answers within `limitMs` (as ReadPathFacts takes it);
// one that does not is named as such.
bool GuardedFileDialog::TypedPathAnswers(const QString& text, int limitMs)
{
    const QString path = TypedPath(text);
    if (path.isEmpty() || (SilentPathOver(path).isEmpty() && ReadPathFacts(path, limitMs)))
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
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QDir::cleanPath(directory().absoluteFilePath(path));
}

// The path known not to answer that holds `path`; empty when none does.
QString GuardedFileDialog::SilentPathOver(const QString& path) const
{
    for (const QString& silent : m_silentPaths) {
        if (path == silent || path.startsWith(silent.endsWith(u'/') ? silent : silent + u'/'))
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
