#pragma once

#include "hidden_bit_reader.h"
#include "list_column.h"
#include "list_host_interfaces.h"
#include "list_item_data.h"
#include "list_sort_keys.h"
#include "listing/item_type_names.h"
#include "listing/renamed_rows_check.h"
#include "metadata/digest/background_digests.h"
#include "packed_texts.h"
#include "platform/thread_mailbox.h"
#include "row_facts_reader.h"
#include "row_order_sorter.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

enum FileSizeUnit : int {
    SizeInBytes = 1,
    SizeInKilobytes = 2,
    SizeInMegabytes = 3,
    SizeInGigabytes = 4,
    SizeMixed = 5,
};

// The file list's rows: one record per row, read and changed by row index by every subsystem. Cell
// texts are computed when asked for, never stored. The class carries the list's row operations under
// the names the callers use (it is what the widget `CShellListCtrl` shows); the widget adds only what
// needs a view (scrolling, header arrows, column layout, drops).
class CShellListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        IsFolderRole = Qt::UserRole + 1,
        IsSelectedRole,
    };
    using RowPointer = std::unique_ptr<ListItemData>;

    explicit CShellListModel(QObject* parent = nullptr);
    ~CShellListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Rows in and out. A batch arrives with one insert notification. While the rows are frozen (a rename
    // walk writes them by index) nothing adds, removes or reorders rows: such calls do nothing, but a sort
    // asked for or finished meanwhile is done again once they are released.
    void FreezeRows(bool frozen);
    bool AreRowsFrozen() const { return m_rowsFrozen; }
    void AppendRows(std::vector<RowPointer> batch) { InsertRows(GetRowCount(), std::move(batch)); }
    // At `row` (clamped to the list): a listing's later runs land ahead of what its subfolders added. The
    // batch is left empty with its storage, which a listing gives back to its worker.
    void InsertRows(int row, std::vector<RowPointer>&& batch);
    void InsertRow(int row, RowPointer record);
    // Room for rows before the table of rows must grow.
    size_t GetRowCapacity() const { return m_rows.capacity(); }
    // Moves the rows into `table`, an empty one with more room, and frees the old table aside: a table
    // readied elsewhere spares the list's thread the allocator's growth of a large one.
    void MoveRowsToLargerTable(std::vector<RowPointer> table);
    void DeleteAllRows();
    bool DeleteRow(int row);
    int GetRowCount() const { return int(m_rows.size()); }
    bool IsValidRow(int row) const { return row >= 0 && row < GetRowCount(); }
    // The row's record with its size, times and attributes read.
    const ListItemData* GetRecord(int row) const;
    // Appends a copy of the row, which shares its texts, when its size, times and attributes are still unread;
    // for a read of them aside.
    bool CopyRowWithUnreadFacts(int row, std::vector<ListItemData>& copies) const;
    // Takes what a read aside found, unless the row has read its own meanwhile.
    void TakeItemFacts(int row, const ItemProbe& probe);

    // Reads aside the stored hidden bits a listing left unread and removes the rows found hidden; starts over
    // from the top when one runs. A run that must not meet such a row finishes the read at once, on the list's
    // thread with a few helpers. Clearing the list ends the read.
    void StartHiddenSweep();
    bool IsHiddenSweepPending() const;
    void FinishHiddenSweep();
    // The same at once, for a listing on the list's thread.
    void ReadHiddenBitsNow();

    // Collaborators and list settings.
    void SetOwner(ITemplateExpander* expander) { m_templateExpander = expander; }
    void SetWarningSink(IListWarningSink* sink) { m_warningSink = sink; }
    void SetItemDateSource(IItemDateSource* source) { m_itemDateSource = source; }
    void SetSizeDisplayMode(int mode) { m_sizeMode = mode; }
    int GetSizeDisplayMode() const { return m_sizeMode; }
    void SetChangedColour(const QColor& colour);
    void SetInvalidColour(const QColor& colour);
    QColor GetChangedColour() const { return m_changedColour; }
    QColor GetInvalidColour() const { return m_invalidColour; }
    void SetAllowSubfolderNames(bool allow) { m_allowSubPaths = allow; }
    void SetCustomTemplate(const QString& text);
    // Column 0 shows each row's type icon from the desktop's theme.
    void SetDisplayIcons(bool on);
    bool GetDisplayIcons() const { return m_displayIcons; }
    QString GetCustomTemplate() const { return m_customTemplate; }
    // The custom column's digests are read off the window's thread; its cells show a busy text meanwhile.
    bool IsReadingDigests() const { return m_digests && m_digests->IsBusy(); }
    // Stops the reads; the cells they leave stay empty until the folder is listed again.
    void CancelDigestReads();
    // The reads of digests off the window's thread, which the custom column and the preview share, so that a
    // file is read once for both.
    BackgroundDigests& DigestReads() const;
    void SetFolderPath(const QString& path) { m_folderPath = path; }
    QString GetFolderPath() const { return m_folderPath; }
    void SetSynchronousFill(bool synchronous) { m_synchronousFill = synchronous; }
    bool IsSynchronousFill() const { return m_synchronousFill; }
    // The listing filter's extraction switches that the cells depend on.
    void SetExtractionSwitches(bool fileProperties, bool exif);
    bool GetExtractFileProperties() const { return m_extractFileProperties; }
    bool GetExtractExif() const { return m_extractExif; }

    // Getters: empty text, 0 or false for a row without record.
    QString GetItemName(int row) const;
    QByteArray GetItemNameBytes(int row) const;
    // The row's name bytes after `folder`, in one allocation; empty for a row without record.
    QByteArray GetItemPathIn(int row, const QByteArray& folder) const;
    QString GetItemNewName(int row) const;
    QString GetItemType(int row) const;
    QString GetItemFolderName(int row) const;
    QString GetItemFolderPath(int row) const;
    QString GetItemSubfolder(int row) const;
    QString GetItemNewLocation(int row) const;
    QString GetItemSizeText(int row) const;
    uint64_t GetItemSize(int row) const;
    QString GetItemFullPath(int row) const;
    QByteArray GetItemNativePath(int row) const;
    // Null for a row without record and after a folder row's rename.
    CShellPidl GetItemPidl(int row) const;
    const CShellPidl* GetItemFolderPidl(int row) const;
    int64_t GetItemCreated(int row) const;
    int64_t GetItemModified(int row) const;
    int64_t GetItemAccessed(int row) const;
    int64_t GetItemExifOriginal(int row) const;
    int64_t GetItemExifDigitized(int row) const;
    int64_t GetItemExifDateTime(int row) const;
    int64_t GetItemTimeTaken(int row) const;
    int64_t GetItemOriginalDate(int row);
    QDateTime GetItemDate(int row);
    uint32_t GetItemAttributes(int row) const;
    QString GetItemAperture(int row) const;
    QString GetItemExposureTime(int row) const;
    QString GetItemExposureBias(int row) const;
    QString GetItemFocalLength(int row) const;
    QString GetItemExifComment(int row) const;
    QString GetItemCameraMake(int row) const;
    QString GetItemCameraModel(int row) const;
    QString GetItemId3Artist(int row) const;
    QString GetItemId3Album(int row) const;
    QString GetItemId3Title(int row) const;
    int GetItemTrack(int row) const;
    bool IsItemFolder(int row) const;
    bool HasItemNewLocation(int row) const;
    bool HasItemSubPath(int row) const;
    bool IsItemNameChanged(int row) const;
    bool IsItemAttributesChanged(int row) const;
    bool IsItemTimeChanged(int row) const;
    bool IsItemChanged(int row) const;
    bool IsItemNameInvalid(int row, bool& subPath) const;
    // Whether a selected row's new name is invalid; else sets subPath when one makes folders. Calls
    // betweenRows before each row, where a caller that holds the rows may serve the window's events.
    bool CheckSelectedNewNames(bool& subPath, const std::function<void()>& betweenRows) const;
    uint32_t GetItemStatus(int row) const;
    // The size, times and attributes could not be read from the disk.
    bool AreItemFactsUnknown(int row) const;

    // Setters: a row without record gets the warning and nothing changes.
    void SetItemNewName(int row, const QString& text);
    void SetItemNewCreated(int row, int64_t seconds);
    void SetItemNewModified(int row, int64_t seconds);
    void SetItemNewAccessed(int row, int64_t seconds);
    void SetItemNewAttributes(int row, uint32_t attributes);
    // Drops a planned attribute change without reading the attributes.
    void ClearItemNewAttributes(int row);
    void SetItemNewLocation(int row, const QString& text);
    void CommitItemCreated(int row, int64_t seconds);
    void CommitItemModified(int row, int64_t seconds);
    void CommitItemAccessed(int row, int64_t seconds);
    void CommitItemAttributes(int row, uint32_t attributes);
    void SetItemName(int row, const QString& name, const QByteArray& nameBytes = {});
    void SetItemStatus(int row, uint32_t flags, const QString& text);
    // A preview's error for the row in its status cell; an empty text takes back an earlier preview's
    // error and leaves a rename's status alone.
    void SetItemPreviewError(int row, const QString& text);
    void ResetItemChanges(int row);

    // Cell changes between these two calls reach the views as one notification over the rows and columns
    // they touched: a run that changes thousands of rows costs the views one repaint, not one per cell.
    // Calls nest; the outermost end notifies.
    void BeginCellUpdates();
    void EndCellUpdates();

    // Whether a row may carry a planned change, a preview's error or a name set since it was listed: false
    // from a clearing of the list until a setter says otherwise, so that a run planning nothing can tell
    // it has nothing to take back.
    bool MayRowsCarryChanges() const { return m_rowsMayCarryChanges; }

    // Cells as shown; the on-demand cells (Item Date, custom) are produced on first request.
    QString GetCellText(int row, int column) const;
    QColor GetCellTextColour(int row, int column) const;  // invalid = the view's own colour

    // Sorting.
    void SetSortState(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool GetSortAscending() const { return m_ascending; }
    void SetLogicalSort(bool on) { m_logicalSort = on; }
    bool GetLogicalSort() const { return m_logicalSort; }
    void SetGroupAffected(bool on) { m_groupAffected = on; }
    bool GetGroupAffected() const { return m_groupAffected; }
    void SetSortFoldersWithFiles(bool on) { m_foldersWithFiles = on; }
    bool GetSortFoldersWithFiles() const { return m_foldersWithFiles; }
    ListSortSettings GetSortSettings() const;
    // Sorts now, or, for many rows, on a thread of its own (after it has read the facts or Item Dates they lack):
    // the window goes on meanwhile, and the order lands in one layout change. A newer sort, a shuffle or a
    // clearing of the list meanwhile takes over; rows that came, went or moved meanwhile are sorted again.
    void SortItems();
    // A sort asked for has not reached the rows yet.
    bool IsSorting() const;
    void ShuffleRows();
    // Puts row order[i] at row i; nothing unless the order holds every row once.
    void ApplyRowOrder(const std::vector<int>& order);
    // Puts the rows in the order of these records, which a listing handed over: false, changing nothing, unless
    // they are as many as the rows and, as far as a pass over their addresses tells, the same. Costs the
    // window a pass over the row pointers, never over the records.
    bool PutRowsInOrder(const std::vector<ListItemData*>& records);
    // Counts the sorts, moves and removals of rows (not the insertions), so that an order computed elsewhere
    // can tell whether the rows it ordered are still where it saw them.
    int GetReorderCount() const { return m_reorderCount; }

    // Selection; walked in ascending row order.
    void SelectRow(int row, bool clamp = false);
    void DeselectRow(int row);
    bool IsRowSelected(int row) const;
    int GetSelectedCount() const { return m_selectedCount; }
    int GetSingleSelection() const;
    int GetNextSelectedRow(int after) const;  // -1 starts; -1 when none follows
    // How many selected rows lie above `row`. Counts from the row last asked about while neither the
    // selection nor the rows changed since, so that asking again near it costs little at any list size.
    int CountSelectedRowsBefore(int row) const;
    std::vector<int> GetSelectedRows() const;
    void SelectAllRows(bool select);
    void InvertSelection();
    // Rows selected by their cell-0 text, ignoring case; returns the smallest and largest found row
    // (-1, -1 when none).
    std::pair<int, int> SelectByNames(const QStringList& names, bool partial, bool allMatches);
    // The same in steps: where a selection by names stands between them.
    struct NameSelectionCursor {
        NameSelectionCursor(const QStringList& names, bool partialNames, bool all);
        bool partial;
        bool allMatches;
        QHash<QString, bool> found;  // folded name: a row matched it already
        QSet<uint64_t> hashes;  // of the folded names
        std::vector<qsizetype> lengths;  // of the folded names, ascending, each once
        size_t nextRow = 0;
        int smallest = -1;
        int largest = -1;
        QString folded;
    };
    // Looks at up to `rowBudget` more rows; true once every row has been looked at.
    bool SelectByNamesStep(NameSelectionCursor& cursor, int rowBudget);
    // Without announcing it: for the view's selection commands, which repaint on their own.
    void SetRowsSelected(int first, int last, bool selected);

    // Row operations.
    bool SwapRows(int a, int b);
    bool DuplicateRow(int source, int target);
    int RemoveSelectedRows();
    int RemoveUnselectedRows();
    int RemoveUnchangedRows();
    // The rows whose full path is one of `paths` or lies below one (items that no longer stand where
    // they were listed, with everything listed from inside them).
    int RemoveRowsOfGonePaths(const QStringList& paths);
    // Copies of the rows' names in row order, appended to `names` from the row after its last until the
    // deadline: Done once every row is in, Later to go on, Elsewhere when a row lies outside the folder at
    // `folderPath`.
    enum class RowNamesCopy { Done, Later, Elsewhere };
    RowNamesCopy CopyRowNamesIn(const QString& folderPath, std::vector<RowNameCopy>& names,
                                const QDeadlineTimer& deadline) const;
    // The rows as a listing of their folder would give them after files were renamed back: the rows in `renamed`
    // take their names (and types), and every row drops its status, its planned changes and the cells made on
    // demand, reads its size, times and attributes again when they are asked for, and is selected or not. Goes
    // on from `cursor` until the deadline; true once every row is done and the views are told. Rows named must
    // be there, and the rows must not be frozen, added, removed or moved between the slices.
    bool ListRowsAgainInPlace(const std::vector<RowNewName>& renamed, bool select, RowsAgainCursor& cursor,
                              const QDeadlineTimer& deadline);
    // Removes every row from `first` on for which `remove` holds, stopping early when `stop` says so.
    template <typename RemovePredicate, typename StopPredicate>
    int RemoveRowsWhere(RemovePredicate remove, StopPredicate stop);

    // The folder path of the row before, which rows of one folder share.
    struct FolderPathMemo {
        QByteArray folderPidl;
        QString path;
    };
    // Where a copy of the selected rows stands between the slices it is made in.
    struct RowsCopyCursor {
        explicit RowsCopyCursor(int copyMode) : mode(copyMode) { }
        int mode;
        int lastRow = -1;  // the last row taken
        int taken = 0;  // rows taken
        bool started = false;
        FolderPathMemo memo;
        QString line;
    };
    // The selected rows as the copy commands put them on the clipboard (modes 1 to 9), one line a row,
    // names as their bytes: appends the lines of up to `rowBudget` more rows, and for mode 2 their file
    // URLs to `uris` when given; true once every row is in. A field that holds a line break (or, where
    // tabs part the fields, a tab) is quoted, its quotes doubled, as spreadsheets read pasted rows.
    bool AppendRowsBytes(RowsCopyCursor& cursor, QByteArray& text, QByteArray* uris, int rowBudget) const;
    QByteArray GetRowsBytes(int mode) const;
    QString GetRowsText(int mode) const;

signals:
    // The selection of these rows changed; views repaint them.
    void RowSelectionChanged(int first, int last);
    // Rows that a listing left in before their hidden bits were read are gone.
    void HiddenRowsRemoved();

private:
    std::vector<int> SortedOrder();
    void SortAside(int request, size_t nextCustomRow);
    // Whether every custom text is made; else it makes them for a while and the sort goes on in the next turn.
    bool MakeCustomTexts(int request, size_t from);
    // Copies the rows' sort keys for a while, then the next turn goes on; the sorter orders them once all are in.
    void CopySortKeys(const std::shared_ptr<RowSortJob>& job);
    void TakeSortedOrders();
    void FinishSortAside(const RowSortJob& job);
    // Whether the sort waits for facts or Item Dates read aside (starting the read when none runs).
    bool ReadFactsAside();
    struct FactsRead;
    static bool IsUnread(const ListItemData& record, const FactsRead& read);
    // Whether a sort on the column reads the Item Dates aside (else only the facts, on their columns).
    bool WantsDatesRead() const;
    // Whether the read is still the one a sort waits for and its records the rows'; a read whose rows went is
    // given up and the rows sorted again.
    bool KeepFactsRead(const std::shared_ptr<FactsRead>& read);
    void GiveUpFactsRead();
    void CopyUnreadRows(const std::shared_ptr<FactsRead>& read);
    void ApplyFactsAnswers(const std::shared_ptr<FactsRead>& read);
    void TakeFactsAnswers();
    // The sort the read waited for, in the next turn of the event loop.
    void SortAfterRead(const std::shared_ptr<FactsRead>& read);
    ListItemData* FindRecord(int row);
    const ListItemData* FindRecord(int row) const;
    // For the size, times and attributes, which a listing may leave unread until asked.
    const ListItemData* FindRecordWithFacts(int row) const;
    ListItemData* RecordForSetter(int row);
    // The type a listing gives an item of this name.
    QString TypeNameOf(const QString& name);
    void NotifyCells(int row, int firstColumn, int lastColumn);
    void NotifyRow(int row);
    void SetSelected(ListItemData& record, bool selected);
    void PrefetchRecordAhead(size_t row) const;
    void ClearPlannedChanges(ListItemData& record) const;
    void LoadItemDate(ListItemData& record) const;
    const QString& LoadCustomText(int row) const;
    // False, with the busy or the empty text in the cell, while the row's digests are not ready.
    bool CustomDigestsReady(int row) const;
    bool CustomColumnAsksDigests() const;
    QString ExpandCustomTemplate(int row) const;
    void PollDigestReads();
    void RemoveRowsByFlags(const std::vector<char>& remove, int count);
    struct HiddenSweep;
    void ContinueHiddenSweep();
    void CopyHiddenSlice();
    void TakeHiddenBits();
    void ApplyHiddenBits();
    // `rows` are where the records were found; records that moved since are looked for.
    void RemoveHiddenRows(const std::vector<const ListItemData*>& hidden, const std::vector<size_t>& rows);
    void EndHiddenSweep();
    QString RowFullPath(const ListItemData& record, FolderPathMemo& memo) const;
    void AppendRowLine(QString& out, int row, int mode, FolderPathMemo& memo) const;

    std::vector<RowPointer> m_rows;
    int m_selectedCount = 0;
    int m_selectionChangeCount = 0;
    // The last answer of CountSelectedRowsBefore and what the rows were then.
    struct SelectionRankMemo {
        int selectionChangeCount = -1;
        int reorderCount = 0;
        size_t rowCount = 0;
        int row = 0;
        int rank = 0;
    };
    mutable SelectionRankMemo m_rankMemo;
    bool m_rowsFrozen = false;
    int m_reorderCount = 0;
    int m_removalCount = 0;  // records freed: those a read aside saw may be gone
    std::shared_ptr<FactsRead> m_factsRead;  // the read a sort waits for
    std::unique_ptr<HiddenSweep> m_hiddenSweep;  // null once every row's hidden bit is known
    QTimer m_hiddenSweepTurn;  // the sweep's next step, in a later turn of the event loop
    int m_sortRequest = 0;  // counts the sorts asked for and the clearings of the list
    int m_sortAsideRequest = 0;  // the request a thread sorts for, 0 = none
    bool m_sortOnRelease = false;  // a sort met frozen rows
    bool m_rowsMayCarryChanges = false;
    PackedTexts m_newNames;  // the rows' new names that differ from their names
    std::unique_ptr<ItemTypeNames> m_typeNames;  // made at the first rename that may change a type

    // Open cell-update batches and the cells they changed so far (first row above last row: none).
    int m_cellBatchDepth = 0;
    int m_batchFirstRow = 0;
    int m_batchLastRow = -1;
    int m_batchFirstColumn = 0;
    int m_batchLastColumn = -1;

    int m_sortColumn = -1;
    bool m_ascending = false;
    bool m_logicalSort = false;
    bool m_randomOrder = false;
    bool m_groupAffected = false;
    bool m_foldersWithFiles = false;

    int m_sizeMode = SizeMixed;
    QColor m_changedColour {0, 255, 0};
    QColor m_invalidColour {255, 0, 0};
    bool m_allowSubPaths = false;
    QString m_customTemplate;
    QString m_folderPath;
    bool m_synchronousFill = false;
    bool m_displayIcons = false;
    bool m_extractFileProperties = false;
    bool m_extractExif = false;

    // Made when a custom column first asks for digests; polled while it reads.
    mutable std::unique_ptr<BackgroundDigests> m_digests;
    mutable QTimer m_digestPoll;
    mutable std::uint64_t m_digestsSeen = 0;

    ITemplateExpander* m_templateExpander = nullptr;
    IListWarningSink* m_warningSink = nullptr;
    IItemDateSource* m_itemDateSource = nullptr;
    // The facts reader's answers, each applied on this thread when taken.
    std::shared_ptr<ThreadMailbox<std::function<void()>>> m_factsAnswers =
        std::make_shared<ThreadMailbox<std::function<void()>>>();
    // Last: a running read or sort ends before anything it answers to goes.
    RowFactsReader m_factsReader;
    RowOrderSorter m_sorter;
    // Waits for a read in progress as it goes: a thread left to end by itself would free its slice's texts.
    HiddenBitReader m_hiddenReader;
};

// Holds one batch of cell updates for its lifetime.
class CellUpdateBatch {
public:
    explicit CellUpdateBatch(CShellListModel& model) : m_model(model) { m_model.BeginCellUpdates(); }
    ~CellUpdateBatch() { m_model.EndCellUpdates(); }
    CellUpdateBatch(const CellUpdateBatch&) = delete;
    CellUpdateBatch& operator=(const CellUpdateBatch&) = delete;

private:
    CShellListModel& m_model;
};

template <typename RemovePredicate, typename StopPredicate>
int CShellListModel::RemoveRowsWhere(RemovePredicate remove, StopPredicate stop)
{
    if (m_rowsFrozen)
        return 0;
    std::vector<char> flags(m_rows.size(), 0);
    int count = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (stop())
            break;
        if (remove(*m_rows[row])) {
            flags[row] = 1;
            ++count;
        }
    }
    RemoveRowsByFlags(flags, count);
    return count;
}
