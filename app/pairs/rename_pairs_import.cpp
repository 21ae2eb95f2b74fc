#include "app/pairs/rename_pairs_import.h"

#include "app/pairs/rename_pairs_file.h"
#include "app/pairs/rename_pairs_window.h"
#include "app/settings/preference_set.h"
#include "app/settings/preferences_startup.h"
#include "engine/text/path_parts.h"

#include <memory>
#include <utility>

bool ReadRenamePairsFile(RenamePairsWindow& window, ImportedRenamePairs& pairs, const QString& path)
{
    window.DisposePairsAside(std::exchange(pairs, ImportedRenamePairs()));
    window.UpdatePairsImportedLabel();
    struct Read {
        bool ok = false;
        ImportedRenamePairs pairs;
        QString error;
    };
    // The helper may end after a wait given up: it fills only what it owns.
    auto read = std::make_shared<Read>();
    if (!window.WaitForPairsFile([read, path] { read->ok = ReadRenamePairsFile(path, read->pairs, read->error); }))
        read->error = FileNotOpenedMessage(path, kUnansweredReason);
    if (!read->ok) {
        // The new names the old pairs gave must go with them, or they would stay on screen with
        // nothing left to clear or view.
        window.PreviewInSteps(QString());
        window.ShowError(read->error);
        return false;
    }
    pairs = std::move(read->pairs);
    window.UpdatePairsImportedLabel();
    return true;
}

void ImportRenamePairs(RenamePairsWindow& window, PreferenceSet& preferences, ImportedRenamePairs& pairs)
{
    const std::optional<QString> chosen = window.ChooseRenamePairsFile(preferences.renamePairsPath);
    if (!chosen)
        return;
    preferences.renamePairsPath = *chosen;
    window.SetStatusText(QStringLiteral("导入成双从 ") + GetLastPathComponent(*chosen));
    if (!ReadRenamePairsFile(window, pairs, *chosen))
        return;
    const QString imported =
        QStringLiteral("导入 %1 Pair(s).  请根据导入的列表选择要重命名的项目。").arg(pairs.newNames.size());
    window.PreviewInSteps(imported);
    window.SetStatusText(imported);
}

QString RenamePairsFileFilter()
{
    return QStringLiteral("文本文件 (*.txt)|*.txt|逗号分隔文件(*.csv)|*.csv|所有文件 (*.*)|*.*||");
}
