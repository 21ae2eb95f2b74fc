#pragma once

#include "folder_scan.h"
#include "item_probe.h"
#include "item_type_names.h"
#include "list_filter.h"
#include "name_masks.h"
#include "parallel_items.h"

#include "filelist/model/list_item_data.h"

#include <QString>

#include <atomic>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class ListingCondition;

// What a listing reports while it runs.
class IListingProgress {
public:
    virtual ~IListingProgress() = default;
    // At the start of every folder level.
    virtual void OnFolderStarted(const QString& folderPath) = 0;
    // After every 500th row of a level.
    virtual void OnRowMilestone() = 0;
    // A filter expression or a condition failed; shown once per listing.
    virtual void OnListingError(const QString& text) = 0;
};

// The rows of one folder level as the list will hold them: the level's own rows first, then the rows
// of its subfolders, the subfolder entered last first (each level inserts at its own row count, so its
// later rows land ahead of what its subfolders added).
struct ListingBlock {
    std::vector<std::unique_ptr<ListItemData>> rows;
    std::vector<std::unique_ptr<ListingBlock>> subfolders;

    void MoveRowsInto(std::vector<std::unique_ptr<ListItemData>>& out);

private:
    size_t RowCount() const;
    void AppendRows(std::vector<std::unique_ptr<ListItemData>>& out);
};

// Walks a folder, or one named item of it, through the filter into rows. Symbolic links to folders are
// listed but never entered, every folder is entered once, and pseudo file systems never.
class CFolderEnumerator {
public:
    CFolderEnumerator(const std::atomic<bool>& cancel, IListingProgress& progress, const ListingCondition* condition);

    // Lists the filter's folder, or its single item, into `block`.
    void List(LISTFILTER& filter, ListingBlock& block);

    bool EnumerateFolder(const CShellPidl& folder, LISTFILTER filter, ListingBlock& block, int parentFd = -1,
                         dev_t parentDevice = 0);
    // Whether the item is a folder to descend into; a row goes to `block` when the item passes.
    bool ProcessItem(FOLDERSCAN& scan, bool& stop, bool single, ListingBlock& block);

private:
    // The tests that need no look at the disk; false when the item is out already.
    bool ScreenItem(const FOLDERSCAN& scan, ItemProbe& probe, bool single) const;
    // The rest, once the facts are read: the row, and whether to descend.
    bool AdmitItem(FOLDERSCAN& scan, ItemProbe& probe, bool& stop, bool single, ListingBlock& block);
    bool OpenFolder(FOLDERSCAN& scan, int parentFd, dev_t parentDevice);
    bool PassesFilter(const LISTFILTER& filter, const QString& name, int pathLength, bool isFolder) const;
    void Report(const QString& text);

    const std::atomic<bool>& m_cancel;
    IListingProgress& m_progress;
    const ListingCondition* m_condition;
    NameMasks m_masks;
    ItemTypeNames m_typeNames;
    ItemWorkers m_workers;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    bool m_reported = false;
};
