#pragma once

#include "desktop_applications.h"

#include "filelist/model/shell_folder_ref.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QWidget;

// The desktop's own menu for files and folders (open, open with each application the
// desktop associates with the type, copy the path, move to the trash) below the caller's items. The
// menu runs a chosen desktop command itself and hands any other choice back by its number.
class CShellContextMenu {
public:
    // Desktop commands are numbered 1 to 30000; the caller's items carry larger numbers as action data.
    static constexpr int kLastShellCommand = 30000;

    CShellContextMenu();
    virtual ~CShellContextMenu();
    CShellContextMenu(const CShellContextMenu&) = delete;
    CShellContextMenu& operator=(const CShellContextMenu&) = delete;

    // Each path is kept whole; the parent folder is the first path's. A path that does not exist is skipped.
    void SetObjects(const QStringList& paths);
    void SetObjects(const QString& path);
    // Rows of the file list as the list knows them: no file system is asked, so a share that stopped
    // answering after its rows were listed does not hold the menu. Each path is kept whole.
    struct ListedObject {
        QString path;
        bool isFolder = false;
    };
    void SetListedObjects(const std::vector<ListedObject>& objects);
    // The text of one desktop item to leave out, compared exactly.
    void SetRemoveText(const QString& text);
    // The popup, for the caller's own items; a submenu added with addMenu stays the caller's.
    QMenu* GetMenu();

    // Shows the menu at the screen point. 0 when nothing was chosen, when a desktop command was
    // chosen (it has run) or when there are no items; otherwise the chosen item's number.
    int ShowContextMenu(QWidget* window, int x, int y);

    int GetItemCount() const { return int(m_items.size()); }
    const ShellFolderRef& GetParentFolder() const { return m_parent; }
    QStringList GetPaths() const;
    // The paths the last showing moved to the trash: they are gone from their folders.
    const QStringList& GetTrashedPaths() const { return m_trashed; }

protected:
    // The modal wait for a choice; tests choose instead.
    virtual QAction* TrackPopupMenu(QMenu& menu, const QPoint& at);

private:
    void ClearObjects();
    std::vector<QAction*> AddShellItems(QMenu& menu);
    void RemoveItemByText(QMenu& menu);
    void RunShellCommand(int command);

    ShellFolderRef m_parent;
    std::vector<CShellPidl> m_items;  // absolute
    std::unique_ptr<QMenu> m_menu;
    QString m_removeText;
    QString m_mimeType;
    std::vector<DesktopApplication> m_applications;  // of the last showing
    QStringList m_trashed;
};
