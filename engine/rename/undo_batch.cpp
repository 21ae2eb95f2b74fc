#include "engine/rename/undo_batch.h"

#include "engine/rename/rename_run.h"
#include "engine/rename/run_scopes.h"
#include "platform/file_write.h"

namespace {

QByteArray ShellQuoted(QByteArray text)
{
    return '\'' + text.replace('\'', "'\\''") + '\'';
}

// Whoever may read a new script may run it; the umask chooses the readers.
constexpr mode_t kScriptMode = 0777;

}  // namespace

QByteArray BuildUndoBatch(const RenameHistoryList& history)
{
    QByteArray batch = "#!/bin/sh\n" + QStringLiteral("# Quillmark- UNDO 批处理文件\n").toUtf8() + "#\n";
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
        // Copies and created folders are not taken back, as Undo does not take them back either.
        if (entry->kind != RenameHistoryKind::Moved || entry->newPath.isEmpty())
            continue;
        const QByteArray formerName = entry->oldPath.mid(entry->oldPath.lastIndexOf('/') + 1);
        const QByteArray formerPath = entry->newPath.left(entry->newPath.lastIndexOf('/') + 1) + formerName;
        batch += "mv -n -- " + ShellQuoted(entry->newPath) + ' ' + ShellQuoted(formerPath) + '\n';
    }
    batch += "echo 'Operation complete!'\n";
    return batch;
}

void CRenameRun::WriteUndoBatch()
{
    if (m_busy)
        return;
    BusyScope busy(m_busy);
    const QString path = m_host.AskUndoBatchPath();
    if (path.isEmpty()) {
        m_host.SetStatusMessage(QStringLiteral("批处理文件创建被取消"));
        return;
    }
    const QByteArray batch = BuildUndoBatch(m_host.UndoList());
    const PlatformStatus saved = SaveFileWhole(path, batch, kScriptMode);
    if (!saved.ok()) {
        m_host.ShowMessage(saved.text, MessageIcon::Error);
        return;
    }
    m_host.SetStatusMessage(QStringLiteral("批处理文件创建成功。"));
}
