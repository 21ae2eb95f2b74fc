#include "engine/rename/undo_batch.h"

#include "engine/rename/run_scopes.h"
#include "engine/rename/rename_run.h"

#include <QSaveFile>

namespace {

bool CanQuote(const QByteArray& text)
{
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\0' || c == '"' || c == '*' || c == '?')
            return false;
    }
    return true;
}

QByteArray Quoted(QByteArray text)
{
    return '"' + text.replace("%", "%%") + '"';
}

}  // namespace

QByteArray BuildUndoBatch(const RenameHistoryList& history, int& leftOut)
{
    leftOut = 0;
    QByteArray batch = QStringLiteral("REM Quillmark- UNDO 批处理文件\r\n").toUtf8() + "REM\r\n";
    for (const RENAMEHISTORY& entry : history) {
        // Copies and created folders are not taken back, as Undo does not take them back either.
        if (entry.kind != RenameHistoryKind::Moved || entry.newPath.isEmpty())
            continue;
        const QByteArray formerName = entry.oldPath.mid(entry.oldPath.lastIndexOf('/') + 1);
        if (!CanQuote(entry.newPath) || !CanQuote(formerName)) {
            ++leftOut;
            continue;
        }
        batch += "REN " + Quoted(entry.newPath) + ' ' + Quoted(formerName) + "\r\n";
    }
    batch += "ECHO Operation complete!\r\n";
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
    int leftOut = 0;
    const QByteArray batch = BuildUndoBatch(m_host.UndoList(), leftOut);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(batch) != batch.size() || !file.commit()) {
        m_host.ShowMessage(file.errorString(), MessageIcon::Error);
        return;
    }
    QString status = QStringLiteral("批处理文件创建成功。");
    if (leftOut > 0)
        status += QStringLiteral(" %1 个名称含有批处理文件无法写入的字符，已省略。").arg(leftOut);
    m_host.SetStatusMessage(status);
}
