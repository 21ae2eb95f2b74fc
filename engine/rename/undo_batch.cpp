#include "engine/rename/undo_batch.h"

#include "engine/rename/rename_run.h"
#include "engine/rename/run_scopes.h"
#include "platform/file_write.h"
#include "platform/name_bytes.h"

#include <algorithm>

namespace {

QByteArray ShellQuoted(QByteArray text)
{
    return '\'' + text.replace('\'', "'\\''") + '\'';
}

// Whoever may read a new script may run it; the umask chooses the readers.
constexpr mode_t kScriptMode = 0777;

// A new name that differs from the former one only in letter case: where the file system finds names
// without regard to case, the former name counts as taken by the item itself.
bool CaseOnly(const RENAMEHISTORY& entry)
{
    return entry.newPath != entry.oldPath && DifferOnlyInCase(entry.newPath, entry.oldPath);
}

// Moves $1 to $3 by way of the free name $2; when $3 turns out taken, the item goes back to $1.
const char kThroughFunction[] = "through() {\n"
                                "    { [ -e \"$2\" ] || [ -L \"$2\" ]; } && return 1\n"
                                "    mv -n -- \"$1\" \"$2\" || return 1\n"
                                "    mv -n -- \"$2\" \"$3\"\n"
                                "    if [ -e \"$2\" ] || [ -L \"$2\" ]; then mv -n -- \"$2\" \"$1\"; fi\n"
                                "}\n";

void AppendRemovals(QByteArray& batch, const std::vector<QByteArray>& folders)
{
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        batch += "rmdir -- " + ShellQuoted(*folder) + " 2>/dev/null\n";
}

}  // namespace

QByteArray BuildUndoBatch(const RenameHistoryList& history)
{
    QByteArray batch = "#!/bin/sh\n" + QStringLiteral("# Quillmark- UNDO 批处理文件\n").toUtf8() + "#\n";
    if (std::any_of(history.begin(), history.end(), [](const RENAMEHISTORY& entry) {
            return entry.kind == RenameHistoryKind::Moved && CaseOnly(entry);
        }))
        batch += kThroughFunction;
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
        // Copies stay, as Undo leaves them; the folders made for them go when empty.
        if (entry->kind == RenameHistoryKind::Moved && !entry->newPath.isEmpty()) {
            if (CaseOnly(*entry))
                // A short name: the item's own may already be as long as names can be.
                batch += "through " + ShellQuoted(entry->newPath) + ' '
                         + ShellQuoted(entry->newPath.left(entry->newPath.lastIndexOf('/') + 1) + ".qmk-undo-"
                                       + QByteArray::number(qsizetype(history.rend() - entry)))
                         + ' ' + ShellQuoted(entry->oldPath) + '\n';
            else
                batch += "mv -n -- " + ShellQuoted(entry->newPath) + ' ' + ShellQuoted(entry->oldPath) + '\n';
        } else if (entry->kind == RenameHistoryKind::FolderCreated) {
            batch += "rmdir -- " + ShellQuoted(entry->newPath) + " 2>/dev/null\n";
        }
        AppendRemovals(batch, entry->DetailsOrNone().createdFolders);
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
