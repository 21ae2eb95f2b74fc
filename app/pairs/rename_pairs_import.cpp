#include "app/pairs/rename_pairs_import.h"

#include "app/pairs/rename_pairs_file.h"
#include "app/pairs/rename_pairs_window.h"
#include "app/settings/preference_set.h"
#include "engine/text/path_parts.h"

bool ReadRenamePairsFile(RenamePairsWindow& window, ImportedRenamePairs& pairs, const QString& path)
{
    pairs = ImportedRenamePairs();
    window.UpdatePairsImportedLabel();
    QString error;
    if (!ReadRenamePairsFile(path, pairs, error)) {
        // The new names the old pairs gave must go with them, or they would stay on screen with
        // nothing left to clear or view.
        window.RefreshPreview();
        window.ShowError(error);
        return false;
    }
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
    window.RefreshPreview();
    window.SetStatusText(
        QStringLiteral("导入 %1 Pair(s).  请根据导入的列表选择要重命名的项目。").arg(pairs.newNames.size()));
}

QString RenamePairsFileFilter()
{
    return QStringLiteral("文本文件 (*.txt)|*.txt|逗号分隔文件(*.csv)|*.csv|所有文件 (*.*)|*.*||");
}
