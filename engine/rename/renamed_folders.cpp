#include "engine/rename/renamed_folders.h"

#include "platform/fileops/rename_primitives.h"
#include "platform/name_bytes.h"

namespace {

QString Folded(const QByteArray& path)
{
    return NameText(path).toCaseFolded();
}

}  // namespace

void RenamedFolders::Add(const QByteArray& oldPath, const QByteArray& newPath)
{
    // Asked of the new path: the old one is gone.
    if (foldsLetterCase(newPath))
        m_foldedRenames[Folded(oldPath)].push_back({m_count++, newPath});
    else
        m_renames[oldPath].push_back({m_count++, newPath});
}

QByteArray RenamedFolders::Resolve(QByteArray folder, int since) const
{
    if (m_renames.isEmpty() && m_foldedRenames.isEmpty())
        return folder;
    // Each pass applies the earliest rename after the last one applied that matches a leading part
    // of the text; the text changes only by renames, so later passes see what a walk would have seen.
    int applied = since - 1;
    for (;;) {
        const Rename* next = nullptr;
        qsizetype prefixLength = 0;
        const auto consider = [&](const std::vector<Rename>& renames, qsizetype slash) {
            for (const Rename& rename : renames) {
                if (rename.sequence > applied && (!next || rename.sequence < next->sequence)) {
                    next = &rename;
                    prefixLength = slash;
                }
            }
        };
        for (qsizetype slash = folder.indexOf('/', 1); slash >= 0; slash = folder.indexOf('/', slash + 1)) {
            if (const auto found = m_renames.constFind(folder.left(slash)); found != m_renames.cend())
                consider(*found, slash);
            if (m_foldedRenames.isEmpty())
                continue;
            if (const auto found = m_foldedRenames.constFind(Folded(folder.left(slash)));
                found != m_foldedRenames.cend())
                consider(*found, slash);
        }
        if (!next)
            return folder;
        folder = next->newPath + folder.mid(prefixLength);
        applied = next->sequence;
    }
}
