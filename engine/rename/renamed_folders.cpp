#include "engine/rename/renamed_folders.h"

void RenamedFolders::Add(const QByteArray& oldPath, const QByteArray& newPath)
{
    m_renames[oldPath].push_back({m_count++, newPath});
}

QByteArray RenamedFolders::Resolve(QByteArray folder, int since) const
{
    if (m_renames.isEmpty())
        return folder;
    // Each pass applies the earliest rename after the last one applied that matches a leading part
    // of the text; the text changes only by renames, so later passes see what a walk would have seen.
    int applied = since - 1;
    for (;;) {
        const Rename* next = nullptr;
        qsizetype prefixLength = 0;
        for (qsizetype slash = folder.indexOf('/', 1); slash >= 0; slash = folder.indexOf('/', slash + 1)) {
            const auto found = m_renames.constFind(folder.left(slash));
            if (found == m_renames.cend())
                continue;
            for (const Rename& rename : *found) {
                if (rename.sequence > applied && (!next || rename.sequence < next->sequence)) {
                    next = &rename;
                    prefixLength = slash;
                }
            }
        }
        if (!next)
            return folder;
        folder = next->newPath + folder.mid(prefixLength);
        applied = next->sequence;
    }
}
