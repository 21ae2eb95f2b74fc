/*
 * Takes files and folders dropped onto the list. dropEvent keeps the drag's local file URLs as
 * paths and passes them to ProcessDroppedPaths. That either hands the whole drop to the owner's
 * dropHandler, or checks each path with CheckDroppedPath. Each accepted path then goes to the
 * callback, or is inserted as a row at the top. The settings from SetDropSettings decide which
 * kinds pass and where they go.
 */
#include "file_drop_list.h"

#include "desktop_link_file.h"
#include "engine/text/case_mapping.h"
#include "engine/text/path_parts.h"
#include "platform/name_bytes.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Drops of more than 25 paths show the wait cursor while each path is checked with stat.
constexpr int kMostItemsWithoutWaitCursor = 25;

}  // namespace

CFileDropListCtrl::CFileDropListCtrl(QWidget* parent) : CListCtrl_Column_Picker(parent)
{
    setAcceptDrops(true);
    // An item view receives drops through its viewport, so both the view and its viewport must
    // accept them.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

bool CFileDropListCtrl::SetDropSettings(const DROPSETTINGS& settings)
{
    // Settings that ask for a callback without giving one are refused, and the previous settings
    // stay.
    if ((settings.flags & DropUseCallback) && !settings.callback)
        return false;
    m_dropSettings = settings;
    return true;
}

int CFileDropListCtrl::InsertDroppedPath(const QString& path)
{
    QAbstractItemModel* rows = model();
    if (!rows)
        return -1;
    // Duplicates are found by column 0's display text; MatchFixedString without MatchCaseSensitive
    // ignores case. A missing model, a duplicate or a failed insert gives -1.
    if (!(m_dropSettings.flags & DropAllowDuplicates) && rows->rowCount() > 0
        && !rows->match(rows->index(0, 0), Qt::DisplayRole, path, 1, Qt::MatchFixedString).isEmpty())
        return -1;
    // Rows go in at row 0, so the latest dropped path is listed first.
    if (!rows->insertRow(0) || !rows->setData(rows->index(0, 0), path))
        return -1;
    return 0;
}

int CheckDroppedPath(uint32_t flags, const QString& filterExtension, QString& path)
{
    const QString target = ResolveDesktopLink(path);
    if (!target.isEmpty())
        path = target;
    struct stat status;
    // A path stat cannot read, such as a dangling symbolic link, is refused.
    if (path.isEmpty() || stat(NameBytes(path).constData(), &status) != 0)
        return 0;
    if (S_ISDIR(status.st_mode))
        return (flags & DropAcceptFolders) ? DroppedFolder : 0;
    if (!(flags & DropAcceptFiles) || !S_ISREG(status.st_mode))
        return 0;
    // Both extensions are case-folded before comparing, so the letter case of the file name does
    // not matter.
    if ((flags & DropFilterExtension)
        && FoldCaseUnits(GetExtension(GetLastPathComponent(path))) != FoldCaseUnits(filterExtension))
        return 0;
    return DroppedFile;
}

void CFileDropListCtrl::ProcessDroppedPaths(const QStringList& paths, bool controlHeld)
{
    if (m_dropSettings.dropHandler) {
        m_dropSettings.dropHandler(paths, controlHeld);
        return;
    }
    const bool waitCursor = paths.size() > kMostItemsWithoutWaitCursor;
    if (waitCursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (int index = 0; index < paths.size(); ++index) {
        QString path = paths[index];
        int kind = CheckDroppedPath(m_dropSettings.flags, m_dropSettings.filterExtension, path);
        if (kind == 0)
            continue;
        // The callback may change the path and kind through the pointers; index counts every
        // dropped path, skipped ones included.
        if ((m_dropSettings.flags & DropUseCallback) && m_dropSettings.callback)
            m_dropSettings.callback(&path, &kind, m_dropSettings.userData, controlHeld, index);
        else
            InsertDroppedPath(path);
    }
    if (waitCursor)
        QGuiApplication::restoreOverrideCursor();
}

void CFileDropListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CFileDropListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CFileDropListCtrl::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are dropped without notice, and the drop is still accepted
        // even if no path remains.
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile());
    }
    event->acceptProposedAction();
    ProcessDroppedPaths(paths, (event->modifiers() & Qt::ControlModifier) != 0);
}
