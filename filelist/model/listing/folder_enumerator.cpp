#include "folder_enumerator.h"

#include "item_metadata.h"
#include "listing_condition.h"
#include "parallel_items.h"
#include "pseudo_file_systems.h"

#include "engine/text/case_mapping.h"
#include "engine/text/path_parts.h"
#include "platform/file_attributes.h"
#include "platform/name_bytes.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRowsPerProgress = 500;
// Entries read from a folder before their rows are made: the first rows of a huge folder show early.
constexpr size_t kEntriesPerRound = 4096;
// The longest rows wait before the list gets them.
constexpr std::chrono::milliseconds kLongestRowWait {20};

// Names a Windows volume keeps for itself; a disk shared with Windows still carries them.
bool IsSkippedName(const QString& name)
{
    static const QString volumeInformation = FoldCaseUnits(QStringLiteral("System Volume Information"));
    static const QString recycler = FoldCaseUnits(QStringLiteral("RECYCLER"));
    if (name.size() != volumeInformation.size() && name.size() != recycler.size())
        return false;
    const QString folded = FoldCaseUnits(name);
    return folded == volumeInformation || folded == recycler;
}

QByteArray JoinNativePath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

int PathLength(const FOLDERSCAN& scan, const ItemProbe& probe)
{
    if (scan.filter->singleItem)
        return int(scan.filter->singleItemPath.size());
    return int(scan.folderPath.size() + (scan.folderPath.endsWith(u'/') ? 0 : 1) + probe.name.size());
}

}  // namespace

CFolderEnumerator::CFolderEnumerator(const std::atomic<bool>& cancel, IListingProgress& progress,
                                     const ListingCondition* condition)
    : m_cancel(cancel), m_progress(progress), m_condition(condition), m_typeNames(cancel), m_workers(cancel)
{
}

void CFolderEnumerator::Report(const QString& text)
{
    if (m_reported)
        return;
    m_reported = true;
    m_progress.OnListingError(text);
}

void CFolderEnumerator::AddRow(int position, std::unique_ptr<ListItemData> record)
{
    if (!m_waitingRows.empty() && m_waitingPosition + int(m_waitingRows.size()) != position)
        HandOverRows();
    if (m_waitingRows.empty()) {
        m_waitingPosition = position;
        m_waitingRows.reserve(kRowsPerProgress);
    }
    m_waitingRows.push_back(std::move(record));
}

void CFolderEnumerator::HandOverRows()
{
    m_lastHandOver = std::chrono::steady_clock::now();
    if (m_waitingRows.empty())
        return;
    m_progress.OnRows(m_waitingPosition, std::move(m_waitingRows));
    m_waitingRows.clear();
}

void CFolderEnumerator::List(LISTFILTER& filter)
{
    // Each dropped item is a listing of its own: a folder dropped twice is listed twice.
    m_visited.clear();
    m_lastHandOver = std::chrono::steady_clock::now();
    ListFilter(filter);
    HandOverRows();
}

void CFolderEnumerator::ListFilter(LISTFILTER& filter)
{
    QString error;
    if (!m_masks.Prepare(filter, error)) {
        Report(QStringLiteral("The regular expression of the filter is invalid: ") + error);
        return;
    }
    if (filter.conditionActive && (!m_condition || !m_condition->IsCompiled())) {
        Report(ListingCondition::ReportText(QString(), filter.compileError));
        return;
    }
    EnumerateFolder(filter.folder, filter);
}

bool CFolderEnumerator::OpenFolder(FOLDERSCAN& scan, int parentFd, dev_t parentDevice)
{
    // A subfolder is opened through its parent without following links, so a folder swapped for a
    // link meanwhile is not entered.
    scan.folderFd =
        parentFd >= 0 ? ::openat(parentFd, scan.childName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                      : ::open(scan.folderNativePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan.folderFd < 0)
        return false;
    struct stat info { };
    if (::fstat(scan.folderFd, &info) != 0 || !m_visited.emplace(info.st_dev, info.st_ino).second)
        return false;
    scan.device = info.st_dev;
    // Only a mount point can change the file system.
    return !((parentFd < 0 || info.st_dev != parentDevice) && IsPseudoFileSystem(scan.folderFd, info.st_dev));
}

bool CFolderEnumerator::EnumerateFolder(const CShellPidl& folder, LISTFILTER filter, int parentFd, dev_t parentDevice)
{
    FOLDERSCAN scan;
    scan.folder = folder;
    scan.filter = &filter;
    scan.folderNativePath = folder.GetNativePath();
    if (scan.folderNativePath.isEmpty())
        return false;
    scan.childName = GetPidlItemName(GetLastPidlItem(folder.Get()));
    scan.folderPath = NameText(scan.folderNativePath);
    scan.folderName = GetFileNamePart(scan.folderPath);
    if (scan.folderPath.size() > filter.rootPathLength)
        scan.subfolder = scan.folderPath.mid(filter.rootPathLength);

    if (filter.singleItem) {
        scan.folderFd = AT_FDCWD;
        scan.childName = NameBytes(filter.singleItemPath);
        scan.childType = DT_UNKNOWN;
        bool stop = false;
        ProcessItem(scan, stop, true);
        return true;
    }

    const bool opened = OpenFolder(scan, parentFd, parentDevice);
    DIR* dir = opened ? ::fdopendir(scan.folderFd) : nullptr;
    if (!dir) {
        if (scan.folderFd >= 0)
            ::close(scan.folderFd);
        return false;
    }
    m_progress.OnFolderStarted(scan.folderPath);
    // The look at the disk is most of the cost of a listing; it runs on a few threads, the rest in order. The
    // helpers look at one round's items while this thread reads the next round's names and makes the rows of
    // the round before, so that neither waits for the other.
    ProbeRound current;
    ProbeRound next;
    bool more = ReadEntries(dir, scan, current.probes);
    StartLook(scan, current);
    bool stop = false;
    while (!current.probes.empty() && !stop && !m_cancel.load(std::memory_order_relaxed)) {
        next.probes.clear();
        if (more)
            more = ReadEntries(dir, scan, next.probes);
        m_workers.Finish();
        StartLook(scan, next);
        AdmitRound(scan, current, stop);
        std::swap(current, next);
    }
    // The helpers look through the folder's descriptor.
    m_workers.Finish();
    ::closedir(dir);
    return true;
}

void CFolderEnumerator::StartLook(const FOLDERSCAN& scan, ProbeRound& round)
{
    // Only the items that still need it are shared out, so a folder whose files wait for the list wakes no
    // helper. The helpers make those items' records too: the first touch of a new record's memory costs as much
    // as the look, and this thread's time is the listing's.
    round.unread.clear();
    for (size_t index = 0; index < round.probes.size(); ++index) {
        if (!round.probes[index].factsRead)
            round.unread.push_back(index);
    }
    round.records.clear();
    round.records.resize(round.probes.size());
    m_workers.Start(round.unread.size(), [folderFd = scan.folderFd, probes = round.probes.data(),
                                          unread = round.unread.data(), records = round.records.data()](size_t item) {
        ReadItemFacts(folderFd, probes[unread[item]]);
        records[unread[item]] = std::make_unique<ListItemData>();
    });
}

void CFolderEnumerator::AdmitRound(FOLDERSCAN& scan, ProbeRound& round, bool& stop)
{
    for (size_t index = 0; index < round.probes.size(); ++index) {
        if (m_cancel.load(std::memory_order_relaxed))
            break;
        ItemProbe& probe = round.probes[index];
        const bool descend = AdmitItem(scan, probe, std::move(round.records[index]), stop, false);
        if (stop)
            break;
        if (descend && scan.filter->subfolders) {
            // A subfolder's listing takes the helpers: the round they look at now ends first.
            m_workers.Finish();
            const CShellPidl child = AppendPathComponent(scan.folder.Get(), probe.nameBytes);
            EnumerateFolder(child, *scan.filter, scan.folderFd, scan.device);
        }
    }
}

bool CFolderEnumerator::ReadEntries(DIR* dir, const FOLDERSCAN& scan, std::vector<ItemProbe>& probes) const
{
    while (probes.size() < kEntriesPerRound) {
        if (m_cancel.load(std::memory_order_relaxed))
            return false;
        const dirent* entry = ::readdir(dir);  // NOLINT(concurrency-mt-unsafe): a stream of its own
        if (!entry)
            return false;
        if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
            continue;
        ItemProbe probe;
        probe.nameBytes = QByteArray(entry->d_name);
        probe.type = entry->d_type;
        if (ScreenItem(scan, probe, false))
            probes.push_back(std::move(probe));
    }
    return true;
}

bool CFolderEnumerator::PassesFilter(const LISTFILTER& filter, const QString& name, int pathLength, bool isFolder) const
{
    const int nameLength = int(name.size());
    if (nameLength < filter.minNameLength || pathLength < filter.minPathLength)
        return false;
    if ((filter.maxNameLength > 0 && nameLength > filter.maxNameLength)
        || (filter.maxPathLength > 0 && pathLength > filter.maxPathLength))
        return false;
    if (isFolder ? !filter.folders : !filter.files)
        return false;
    return m_masks.Passes(name);
}

bool CFolderEnumerator::ScreenItem(const FOLDERSCAN& scan, ItemProbe& probe, bool single) const
{
    const LISTFILTER& filter = *scan.filter;
    probe.name = NameText(single ? probe.nameBytes.mid(probe.nameBytes.lastIndexOf('/') + 1) : probe.nameBytes);
    if (probe.name.isEmpty() || IsSkippedName(probe.name))
        return false;
    if (!single && !filter.hidden && probe.name.startsWith(u'.'))
        return false;
    // A plain file that the name tests refuse needs no look at the disk.
    probe.passedAsFile = probe.type == DT_REG && PassesFilter(filter, probe.name, PathLength(scan, probe), false);
    probe.needsFacts = probe.type != DT_REG || probe.passedAsFile;
    // A condition script reads the row's facts; otherwise a file's wait for the list, its stored hidden bit
    // too: one look at each item's inode costs many times the folder's read of its name.
    if (probe.passedAsFile && !filter.conditionActive && m_fileFacts == ListedFileFacts::None) {
        probe.facts = ItemProbe::Facts::Deferred;
        SetDeferredFacts(probe);
    } else if (probe.passedAsFile && !filter.conditionActive && m_fileFacts == ListedFileFacts::SizeAndTimes) {
        probe.facts = ItemProbe::Facts::SizeAndTimes;
    }
    return probe.needsFacts;
}

bool CFolderEnumerator::ProcessItem(FOLDERSCAN& scan, bool& stop, bool single)
{
    ItemProbe probe;
    probe.nameBytes = scan.childName;
    probe.type = scan.childType;
    if (!ScreenItem(scan, probe, single))
        return false;
    if (!probe.factsRead)
        ReadItemFacts(scan.folderFd, probe);
    return AdmitItem(scan, probe, nullptr, stop, single);
}

bool CFolderEnumerator::AdmitItem(FOLDERSCAN& scan, ItemProbe& probe, std::unique_ptr<ListItemData> made, bool& stop,
                                  bool single)
{
    LISTFILTER& filter = *scan.filter;
    const bool factsUnknown = !probe.factsRead;
    if (factsUnknown) {
        // A named item that is not there is no row; an entry the folder listed and that went before its look
        // is, as it would be had it gone a moment later, with what its entry told.
        if (single)
            return false;
        probe.isFolder = probe.type == DT_DIR;
        probe.isLink = probe.type == DT_LNK;
        probe.attributes = probe.name.startsWith(u'.') ? FileAttribute::Hidden : FileAttribute::Normal;
    }
    if (!single && !filter.hidden && (probe.attributes & FileAttribute::Hidden))
        return false;
    const bool descend = probe.isFolder && !probe.isLink;
    const QString& name = probe.name;
    // The name tests of a file need not run twice.
    const bool passed =
        (probe.passedAsFile && !probe.isFolder) || PassesFilter(filter, name, PathLength(scan, probe), probe.isFolder);
    if (!passed)
        return descend;

    const QByteArray nameBytes = single ? probe.nameBytes.mid(probe.nameBytes.lastIndexOf('/') + 1) : probe.nameBytes;
    // Only the metadata readers need the full path of a row.
    const auto nativePath = [&] { return single ? probe.nameBytes : JoinNativePath(scan.folderNativePath, nameBytes); };
    std::unique_ptr<ListItemData> record = made ? std::move(made) : std::make_unique<ListItemData>();
    if (!scan.rowFolder)
        scan.rowFolder = ListFolderRef(new ListFolder(scan.folder, scan.folderName, scan.folderPath, scan.subfolder));
    record->folder = scan.rowFolder;
    record->SetName(m_names.Pack(name), nameBytes);
    record->SetType(probe.isFolder ? m_typeNames.FolderTypeName() : m_typeNames.TypeName(name));
    record->size = probe.size;
    record->created = probe.created;
    record->modified = probe.modified;
    record->accessed = probe.accessed;
    record->newNameLength = int(name.size());
    record->isFolder = probe.isFolder;
    if (!probe.isFolder && filter.extractExif)
        ReadItemExif(scan.readers, nativePath(), name, *record);
    if (!probe.isFolder && filter.extractId3)
        ReadItemId3(scan.readers, nativePath(), name, *record);
    record->attributes = probe.attributes;
    record->newAttributes = probe.attributes;
    record->factsPending = probe.facts == ItemProbe::Facts::Deferred && !factsUnknown;
    record->storedBitsPending = probe.facts == ItemProbe::Facts::SizeAndTimes && !factsUnknown;
    record->factsUnknown = factsUnknown;
    record->hiddenUnknown = !single && !filter.hidden && record->FactsPending(true);

    if (filter.conditionActive) {
        QString error;
        const QString fullPath = single ? filter.singleItemPath : JoinPath(scan.folderPath, name);
        const auto verdict = m_condition ? m_condition->Test(*record, fullPath, filter.rowCount, error)
                                         : ListingCondition::Verdict::Failed;
        if (verdict == ListingCondition::Verdict::Drop)
            return descend;
        if (verdict == ListingCondition::Verdict::Failed) {
            // A cancel stops a running condition; that is no fault of the script.
            if (!m_cancel.load())
                Report(ListingCondition::ReportText(name, error.isEmpty() ? filter.compileError : error));
            stop = true;
            return descend;
        }
    }

    AddRow(filter.rowCount, std::move(record));
    if (++filter.rowCount % kRowsPerProgress == 0) {
        HandOverRows();
        m_progress.OnRowMilestone();
    } else if (std::chrono::steady_clock::now() - m_lastHandOver >= kLongestRowWait) {
        HandOverRows();
    }
    return descend;
}
