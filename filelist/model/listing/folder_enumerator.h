#pragma once

#include "folder_scan.h"
#include "item_probe.h"
#include "item_type_names.h"
#include "list_filter.h"
#include "name_masks.h"
#include "parallel_items.h"

#include "filelist/model/list_item_data.h"
#include "filelist/model/packed_texts.h"

#include <QString>

#include <dirent.h>

#include <atomic>
#include <chrono>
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
    // Rows found, to be inserted from this row index on, before any later rows or report.
    virtual void OnRows(int position, std::vector<std::unique_ptr<ListItemData>> rows) = 0;
    // After every 500th row of a level, once its rows were handed over.
    virtual void OnRowMilestone() = 0;
    // A filter expression or a condition failed; shown once per listing.
    virtual void OnListingError(const QString& text) = 0;
};

// What a listing reads of the plain files that pass, beyond their names: nothing (the list reads what it needs
// later), their size and times for a sort on one of those, or all their facts.
enum class ListedFileFacts { None, SizeAndTimes, All };

// Walks a folder, or one named item of it, through the filter into rows. Symbolic links to folders are
// listed but never entered, every folder is entered once, and pseudo file systems never.
class CFolderEnumerator {
public:
    CFolderEnumerator(const std::atomic<bool>& cancel, IListingProgress& progress, const ListingCondition* condition);

    // How much of the plain files' facts to read rather than leave to the list; folders and the rows of a
    // condition script are always read whole.
    void SetFileFacts(ListedFileFacts facts) { m_fileFacts = facts; }
    // Lists the filter's folder, or its single item, handing the rows to the progress as they are found. May
    // run again with another filter; a failed filter is reported once for all.
    void List(LISTFILTER& filter);

private:
    void ListFilter(LISTFILTER& filter);
    bool EnumerateFolder(const CShellPidl& folder, LISTFILTER filter, int parentFd = -1, dev_t parentDevice = 0);
    // Whether the item is a folder to descend into; the item gets a row when it passes.
    bool ProcessItem(FOLDERSCAN& scan, bool& stop, bool single);
    // Reads the next entries of an open folder into probes that passed the tests needing no look at the
    // disk; false once the folder has no more.
    bool ReadEntries(DIR* dir, const FOLDERSCAN& scan, std::vector<ItemProbe>& probes) const;
    // A round of a folder's entries, those of them whose facts are still to be read, and the records that the
    // helpers made for those.
    struct ProbeRound {
        std::vector<ItemProbe> probes;
        std::vector<size_t> unread;
        std::vector<std::unique_ptr<ListItemData>> records;
    };
    // Has the helpers read the round's unread facts, and make their records, while this thread goes on; the
    // workers' Finish waits.
    void StartLook(const FOLDERSCAN& scan, ProbeRound& round);
    // Rows for the round's items, in order, each subfolder listed where it stands.
    void AdmitRound(FOLDERSCAN& scan, ProbeRound& round, bool& stop);

    // The tests that need no look at the disk; false when the item is out already.
    bool ScreenItem(const FOLDERSCAN& scan, ItemProbe& probe, bool single) const;
    // The rest, once the facts are read: the row, in the record made for it if any, and whether to descend.
    bool AdmitItem(FOLDERSCAN& scan, ItemProbe& probe, std::unique_ptr<ListItemData> made, bool& stop, bool single);
    // Rows wait in one run of neighbouring positions and go to the progress in runs, so that the list shows
    // them while the listing goes on without a hand-over per row.
    void AddRow(int position, std::unique_ptr<ListItemData> record);
    void HandOverRows();
    bool OpenFolder(FOLDERSCAN& scan, int parentFd, dev_t parentDevice);
    bool PassesFilter(const LISTFILTER& filter, const QString& name, int pathLength, bool isFolder) const;
    void Report(const QString& text);

    const std::atomic<bool>& m_cancel;
    IListingProgress& m_progress;
    const ListingCondition* m_condition;
    NameMasks m_masks;
    ItemTypeNames m_typeNames;
    ItemWorkers m_workers;
    // The rows' names side by side: a million names cost their characters rather than a heap block each.
    PackedTexts m_names;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    std::vector<std::unique_ptr<ListItemData>> m_waitingRows;
    int m_waitingPosition = 0;
    std::chrono::steady_clock::time_point m_lastHandOver;
    bool m_reported = false;
    ListedFileFacts m_fileFacts = ListedFileFacts::None;
};
