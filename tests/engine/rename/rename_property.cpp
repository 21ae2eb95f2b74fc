#include "tests/engine/rename/rename_property.h"

#include "engine/rename/rename_run.h"
#include "engine/rename/renamed_folders.h"
#include "engine/rename/undo_batch.h"
#include "engine/text/attributes.h"
#include "filelist/model/shell_list_model.h"
#include "platform/file_attributes.h"
#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/system_error_text.h"
#include "tests/engine/rename/fake_rename_host.h"
#include "tests/engine/rename/list_rows.h"
#include "tests/engine/rename/undo_script_run.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QString kUndoQuestion = QStringLiteral("你想扭转你的所有过去的修改吗?");
const QList<QByteArray> kNamePool = {"a",     "b",     "c",   "A",   "a.txt",   "A.TXT",
                                     "1.jpg", "3.jpg", "b_1", "a_1", "3_1.jpg", "x"};
const QList<QByteArray> kFolderPool = {"d", "e", "sub", "D"};

// What one entry of a tree holds, as far as a run and its undo may touch it.
struct Entry {
    bool folder = false;
    bool link = false;
    QByteArray content;
    mode_t mode = 0;
    uint32_t attributes = 0;
    struct timespec accessed { };
    struct timespec modified { };
};

using Snapshot = QMap<QByteArray, Entry>;  // by path relative to the root

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Reads without moving accessed times, so that the checks see what the run and undo left.
QByteArray ReadQuietly(const QByteArray& path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOATIME | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[65536];
    ssize_t size = 0;
    while ((size = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, size);
    ::close(fd);
    return content;
}

// A file's bytes, or a symbolic link's target marked as such; a link keeps the accessed time that
// reading it moves.
QByteArray ContentOf(const QByteArray& path)
{
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return ReadQuietly(path);
    char target[256];
    const ssize_t size = ::readlink(path.constData(), target, sizeof target);
    const struct timespec times[2] = {info.st_atim, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
    return "symbolic link to " + QByteArray(target, qMax<ssize_t>(size, 0));
}

QList<QByteArray> NamesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOATIME | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

void SnapshotInto(const QByteArray& root, const QByteArray& relative, Snapshot& snapshot)
{
    for (const QByteArray& name : NamesIn(relative.isEmpty() ? root : root + '/' + relative)) {
        const QByteArray inner = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray full = root + '/' + inner;
        struct stat info { };
        if (::lstat(full.constData(), &info) != 0)
            continue;
        Entry entry;
        entry.folder = S_ISDIR(info.st_mode);
        entry.link = S_ISLNK(info.st_mode);
        entry.mode = info.st_mode & 07777;
        entry.accessed = info.st_atim;
        entry.modified = info.st_mtim;
        readOwnFileAttributes(full, entry.attributes);
        if (!entry.folder)
            entry.content = ContentOf(full);
        snapshot.insert(inner, entry);
        if (entry.folder)
            SnapshotInto(root, inner, snapshot);
    }
}

Snapshot TakeSnapshot(const QByteArray& root)
{
    Snapshot snapshot;
    SnapshotInto(root, {}, snapshot);
    return snapshot;
}

QByteArray Folder(const QByteArray& relative)
{
    return relative.left(qMax<qsizetype>(0, relative.lastIndexOf('/')));
}

QByteArray Name(const QByteArray& relative)
{
    return relative.mid(relative.lastIndexOf('/') + 1);
}

// Every letter in the other case.
QByteArray OtherCase(const QByteArray& text)
{
    QByteArray other = text;
    for (char& c : other) {
        const auto byte = static_cast<unsigned char>(c);
        c = char(std::isupper(byte) ? std::tolower(byte) : std::toupper(byte));
    }
    return other;
}

// Answers every question with Yes except the run's own offer to undo, which the checks make later.
class PropertyHost : public FakeRenameHost {
public:
    bool AskYesNo(const QString& text, MessageIcon icon) override
    {
        FakeRenameHost::AskYesNo(text, icon);
        return !(text == kUndoQuestion && declineUndo);
    }
    ErrorPromptAnswer AskErrorPrompt(const QString& text) override
    {
        prompts.push_back(text);
        return cancelAtPrompt > 0 && prompts.size() == cancelAtPrompt ? ErrorPromptAnswer::Cancel
                                                                      : ErrorPromptAnswer::Ignore;
    }
    bool declineUndo = true;
    int cancelAtPrompt = 0;
};

struct PlannedRow {
    QByteArray folder;  // relative; empty for the root
    QByteArray name;
    QString newName;
    QByteArray ownLocation;  // relative; empty for none
    bool isItem = false;  // changed, so the run works on it
    bool ownEntry = false;  // the planned path reaches the item's own entry
    QByteArray content = {};  // of a file, before the run
};

class PropertyCase {
public:
    PropertyCase(uint64_t seed, const QByteArray& root, bool foldsCase)
        : m_random(seed), m_spellings(~seed), m_shapes(seed ^ 0x5eed5), m_seed(seed), m_root(root),
          m_foldsCase(foldsCase)
    {
    }
    RenamePropertyCase Run();

private:
    int Pick(int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(m_random)); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    QByteArray Full(const QByteArray& relative) const { return relative.isEmpty() ? m_root : m_root + '/' + relative; }
    // A path as the file system tells paths apart.
    QByteArray Key(const QByteArray& relative) const { return m_foldsCase ? relative.toLower() : relative; }

    void BuildTree();
    void BuildPlan();
    void AddLinks();
    void AddNestedFolder();
    void PlanLinkRows();
    void PlanNestedFolderRow();
    QString PlanNewName(const PlannedRow& row);
    void PlanOwnEntryElsewhere(PlannedRow& row);
    void RunPlan();
    QString CheckRun(const Snapshot& before, const Snapshot& after) const;
    QString CheckRows() const;
    QString CheckOwnEntries(const Snapshot& before, const Snapshot& after) const;
    bool InMovedFolder(const PlannedRow& row) const;
    QString CheckUndo(const Snapshot& before, const Snapshot& after, bool byScript) const;
    bool BlockedByCopies() const;
    QString UndoByScript();
    bool MayVanish(const QByteArray& relative) const;
    QString Describe(const Snapshot& before) const;

    std::mt19937_64 m_random;
    // Draws of their own, so that the plans earlier seeds made stay as they were.
    std::mt19937_64 m_spellings;
    std::mt19937_64 m_shapes;
    uint64_t m_seed;
    QByteArray m_root;
    bool m_foldsCase;
    QList<QByteArray> m_folders;  // relative, the root as ""
    QList<QByteArray> m_files;
    QByteArray m_nested;  // a folder holding a folder of its own name, relative; empty for none
    QList<QByteArray> m_links;  // symbolic links, kept apart so that the plans of links-free seeds stay as they were
    QList<PlannedRow> m_rows;
    QSet<QByteArray> m_plannedPaths;  // every planned new path, relative, as Key gives it
    QSet<QByteArray> m_itemContents;  // contents of the items of the run
    QSet<QByteArray> m_timedItems;  // items whose times the run changed
    QSet<QByteArray> m_copyNames;  // names of the copies the run made and of folders made for them, as Key gives them
    PropertyHost m_host;
    CShellListModel m_list;
    FileOpFaults m_faults;
    bool m_withFaults = false;
    RenamePropertyCase m_result;
};

void PropertyCase::BuildTree()
{
    m_folders = {QByteArray()};
    for (int k = Pick(4); k > 0; --k) {
        const QByteArray parent = m_folders[Pick(int(m_folders.size()))];
        const QByteArray folder = parent.isEmpty() ? kFolderPool[Pick(4)] : parent + '/' + kFolderPool[Pick(4)];
        if (!m_folders.contains(folder) && ::mkdir(Full(folder).constData(), 0755) == 0)
            m_folders.append(folder);
    }
    const int files = 3 + Pick(6);
    for (int k = 0; k < files; ++k) {
        const QByteArray folder = m_folders[Pick(int(m_folders.size()))];
        const QByteArray file =
            (folder.isEmpty() ? QByteArray() : folder + '/') + kNamePool[Pick(int(kNamePool.size()))];
        struct stat info { };
        if (::lstat(Full(file).constData(), &info) == 0)
            continue;
        QByteArray content = "seed " + QByteArray::number(m_seed) + " file " + QByteArray::number(k);
        if (Chance(0.1))
            content += QByteArray(70000 + Pick(1000), char('a' + k));
        QFile out(QFile::decodeName(Full(file)));
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            continue;
        out.close();
        m_files.append(file);
        if (Chance(0.2))
            ::lsetxattr(Full(file).constData(), "user.DOSATTRIB", Chance(0.5) ? "0x20" : "0x2", 4, 0);
        if (Chance(0.15))
            ::chmod(Full(file).constData(), 0444);
        if (Chance(0.2)) {  // a second name of the same file
            const QByteArray linkFolder = m_folders[Pick(int(m_folders.size()))];
            const QByteArray link =
                (linkFolder.isEmpty() ? QByteArray() : linkFolder + '/') + kNamePool[Pick(int(kNamePool.size()))];
            if (::link(Full(file).constData(), Full(link).constData()) == 0)
                m_files.append(link);
        }
    }
    // Times last, innermost first, so that making the tree moves none of them.
    QList<QByteArray> all = m_files + m_folders.mid(1);
    std::sort(all.begin(), all.end(),
              [](const QByteArray& a, const QByteArray& b) { return a.count('/') > b.count('/'); });
    for (const QByteArray& item : all) {
        const struct timespec stamps[2] = {{978307200 + Pick(100000000), long(Pick(1000000000))},
                                           {978307200 + Pick(100000000), long(Pick(1000000000))}};
        ::utimensat(AT_FDCWD, Full(item).constData(), stamps, AT_SYMLINK_NOFOLLOW);
    }
}

QString PropertyCase::PlanNewName(const PlannedRow& row)
{
    const int kind = Pick(12);
    const QList<QByteArray> siblings = [&] {
        QList<QByteArray> names;
        for (const QByteArray& file : m_files)
            if (Folder(file) == row.folder)
                names.append(Name(file));
        return names;
    }();
    switch (kind) {
    case 0:
    case 1:
    case 2:  // a sibling's name: swaps, cycles and chains
        return QFile::decodeName(siblings.isEmpty() ? row.name : siblings[Pick(int(siblings.size()))]);
    case 3:  // attributes and times only
        return QFile::decodeName(row.name);
    case 4:  // another row's name: many rows to one
        return m_rows.isEmpty() ? QFile::decodeName(row.name) : m_rows[Pick(int(m_rows.size()))].newName;
    case 5:  // a sub-path
        return QFile::decodeName(kFolderPool[Pick(4)] + '\\' + kNamePool[Pick(int(kNamePool.size()))]);
    case 6:  // another letter case
        return Chance(0.5) ? QFile::decodeName(row.name).toUpper() : QFile::decodeName(row.name).toLower();
    case 7:
    case 8: {  // any item's name in this folder, folders and rows of every kind among them, in any case
        QList<QByteArray> names;
        for (const QByteArray& item : m_files + m_folders.mid(1))
            if (Folder(item) == row.folder)
                names.append(Name(item));
        const QString name = QFile::decodeName(names.isEmpty() ? row.name : names[Pick(int(names.size()))]);
        return Chance(0.3) ? name : Chance(0.5) ? name.toUpper() : name.toLower();
    }
    default:
        return QFile::decodeName(kNamePool[Pick(int(kNamePool.size()))] + (Chance(0.5) ? "n" : ""));
    }
}

// The item's own entry reached through another spelling of its folder: as a New Location, or as a
// new name holding the folder under a New Location one level up.
void PropertyCase::PlanOwnEntryElsewhere(PlannedRow& row)
{
    const QByteArray name = std::bernoulli_distribution(0.5)(m_spellings) ? OtherCase(row.name) : row.name;
    if (m_host.settings.allowFolderCreation && std::bernoulli_distribution(0.5)(m_spellings)) {
        row.ownLocation = Folder(row.folder);
        row.newName = QFile::decodeName(OtherCase(Name(row.folder)) + '\\' + name);
    } else {
        row.ownLocation = OtherCase(row.folder);
        row.newName = QFile::decodeName(name);
    }
}

void PropertyCase::BuildPlan()
{
    RenameSettings& settings = m_host.settings;
    settings.displayWarningMessage = false;
    settings.displayConfirmationMessage = false;
    settings.anySelectedAffected = true;
    settings.overwriteTargetFiles = Chance(0.5);
    settings.preventDuplicates = Chance(0.5);
    settings.reverseOrder = Chance(0.3);
    settings.allowFolderCreation = Chance(0.5);
    settings.copyNotMove = Chance(0.3);
    m_list.SetAllowSubfolderNames(settings.allowFolderCreation);
    if (Chance(0.3)) {
        settings.applyAttributes = true;
        const quint32 changes[] = {kChangeSetArchive,  kChangeClearArchive,  kChangeSetHidden, kChangeClearHidden,
                                   kChangeSetReadOnly, kChangeClearReadOnly, kChangeSetSystem};
        for (int k = 1 + Pick(3); k > 0; --k)
            settings.attributeChanges |= changes[Pick(7)];
    }
    if (Chance(0.3)) {
        settings.applyTimestamps = true;
        if (Chance(0.7))
            settings.modified = {4, 1262304000 + Pick(1000000), 0, false};
        if (Chance(0.5) || settings.modified.mode == 0)
            settings.accessed = {5, 0, 3600 * (1 + Pick(48)), Chance(0.5)};
    }

    QList<QByteArray> items = m_files + m_folders.mid(1);
    std::shuffle(items.begin(), items.end(), m_random);
    for (const QByteArray& item : items) {
        if (!Chance(0.6))
            continue;
        PlannedRow row {Folder(item), Name(item), {}, {}};
        row.newName = PlanNewName(row);
        if (m_files.contains(item) && Chance(0.15)) {
            row.ownLocation = Chance(0.5) ? m_folders[Pick(int(m_folders.size()))] : QByteArray("out/deep");
        }
        if (m_files.contains(item) && !row.folder.isEmpty() && std::bernoulli_distribution(0.1)(m_spellings))
            PlanOwnEntryElsewhere(row);
        if (!settings.allowFolderCreation && row.newName.contains(u'\\'))
            row.newName.replace(u'\\', u'_');
        m_rows.append(row);
    }
    // A plain cycle among the files of one folder now and then.
    if (Chance(0.3) && m_files.size() >= 2) {
        const QByteArray folder = Folder(m_files[Pick(int(m_files.size()))]);
        QList<QByteArray> names;
        for (const QByteArray& file : m_files)
            if (Folder(file) == folder && !std::any_of(m_rows.begin(), m_rows.end(), [&](const PlannedRow& r) {
                    return r.folder == folder && r.name == Name(file);
                }))
                names.append(Name(file));
        for (int k = 0; k < names.size() && names.size() >= 2; ++k) {
            m_rows.append({folder, names[k], QFile::decodeName(names[(k + 1) % names.size()]), {}});
        }
    }
    if (Chance(0.15))
        m_host.keys.escapePressAtPoll = 1 + Pick(qMax(1, int(m_rows.size())));
    if (Chance(0.1))
        m_host.cancelAtPrompt = 1 + Pick(2);
    if (Chance(0.25)) {
        m_withFaults = true;
        m_faults.renameCrossesFileSystems = Chance(0.7);
        m_faults.renameFlagsUnsupported = Chance(0.5);
        m_faults.copyWithoutCopyFileRange = Chance(0.3);
        if (Chance(0.3)) {
            m_faults.copyFailsAfterBytes = Pick(100);
            m_faults.copyError = ENOSPC;
        }
        if (Chance(0.3))
            m_faults.sourceRemovalError = Chance(0.5) ? EPERM : EROFS;
    }
    PlanLinkRows();
    PlanNestedFolderRow();
}

// A folder holding a folder of its own name, so that a New Location of the outer one names the inner.
void PropertyCase::AddNestedFolder()
{
    if (m_folders.size() < 2 || !std::bernoulli_distribution(0.3)(m_shapes))
        return;
    const QByteArray folder = m_folders[std::uniform_int_distribution<qsizetype>(1, m_folders.size() - 1)(m_shapes)];
    const QByteArray inner = folder + '/' + Name(folder);
    struct stat info { };
    if (::mkdir(Full(inner).constData(), 0755) == 0
        || (::stat(Full(inner).constData(), &info) == 0 && S_ISDIR(info.st_mode)))
        m_nested = folder;
}

// The outer folder's row moved into itself under its own name, or another spelling of it, with
// attribute changes: the folder found there is no item of the run.
void PropertyCase::PlanNestedFolderRow()
{
    // A list holds one row an item.
    if (m_nested.isEmpty() || std::any_of(m_rows.begin(), m_rows.end(), [&](const PlannedRow& row) {
            return row.folder == Folder(m_nested) && row.name == Name(m_nested);
        }))
        return;
    const QByteArray name = std::bernoulli_distribution(0.5)(m_shapes) ? OtherCase(Name(m_nested)) : Name(m_nested);
    m_rows.append({Folder(m_nested), Name(m_nested), QFile::decodeName(name), m_nested});
    if (std::bernoulli_distribution(0.7)(m_shapes)) {
        m_host.settings.applyAttributes = true;
        m_host.settings.attributeChanges |=
            std::bernoulli_distribution(0.5)(m_shapes) ? kChangeSetArchive : kChangeSetReadOnly;
    }
}

// Symbolic links beside the files: to a file, to another link, to nothing.
void PropertyCase::AddLinks()
{
    const auto pick = [this](qsizetype count) {
        return int(std::uniform_int_distribution<qsizetype>(0, count - 1)(m_shapes));
    };
    if (!std::bernoulli_distribution(0.3)(m_shapes))
        return;
    for (const char* name : {"link0", "Link 1"}) {
        const QByteArray folder = m_folders[pick(m_folders.size())];
        QList<QByteArray> targets = {"missing"};
        for (const QByteArray& item : m_files + m_links)
            if (Folder(item) == folder)
                targets.append(Name(item));
        const QByteArray link = (folder.isEmpty() ? QByteArray() : folder + '/') + name;
        if (::symlink(targets[pick(targets.size())].constData(), Full(link).constData()) == 0)
            m_links.append(link);
    }
}

// Rows for the links, mostly copied or moved to a New Location.
void PropertyCase::PlanLinkRows()
{
    if (m_links.isEmpty())
        return;
    if (std::bernoulli_distribution(0.6)(m_shapes))
        m_host.settings.copyNotMove = true;
    for (const QByteArray& link : m_links) {
        PlannedRow row {Folder(link), Name(link), QFile::decodeName(Name(link)), {}};
        if (std::bernoulli_distribution(0.3)(m_shapes))
            row.newName = QFile::decodeName(kNamePool[std::uniform_int_distribution<int>(0, 11)(m_shapes)]);
        if (std::bernoulli_distribution(0.7)(m_shapes))
            row.ownLocation = std::bernoulli_distribution(0.5)(m_shapes) ? QByteArray("out/deep") : m_folders.last();
        m_rows.append(row);
    }
}

void PropertyCase::RunPlan()
{
    for (PlannedRow& row : m_rows) {
        const int index = AppendPlannedRow(m_list, Full(row.folder), row.name, row.newName);
        if (!row.ownLocation.isEmpty())
            m_list.SetItemNewLocation(index, QFile::decodeName(Full(row.ownLocation)) + '/');
        // What the preview would plan for the row besides its name.
        const RenameSettings& settings = m_host.settings;
        if (settings.applyAttributes)
            m_list.SetItemNewAttributes(
                index, CombineAttributeChanges(m_list.GetItemAttributes(index), settings.attributeChanges));
        if (settings.modified.mode == 4)
            m_list.SetItemNewModified(index, settings.modified.fixedTime);
        if (settings.accessed.mode == 5)
            m_list.SetItemNewAccessed(index, m_list.GetItemAccessed(index) + settings.accessed.delta);
        if (!m_list.IsItemChanged(index))
            continue;  // no item of the run
        ++m_host.settings.affectedCount;
        const QByteArray target = row.ownLocation.isEmpty() ? row.folder : row.ownLocation;
        const QByteArray planned = Key((target.isEmpty() ? QByteArray() : target + '/')
                                       + QFile::encodeName(QString(row.newName).replace(u'\\', u'/')));
        m_plannedPaths.insert(planned);
        const QByteArray item = (row.folder.isEmpty() ? QByteArray() : row.folder + '/') + row.name;
        row.isItem = true;
        row.ownEntry = planned == Key(item);
        if (!m_folders.contains(item)) {
            row.content = ContentOf(Full(item));
            m_itemContents.insert(row.content);
        }
    }
    std::vector<std::pair<int64_t, int64_t>> listedTimes;
    for (int row = 0; row < m_list.GetRowCount(); ++row)
        listedTimes.emplace_back(m_list.GetItemModified(row), m_list.GetItemAccessed(row));
    CRenameRun run(m_host, m_list);
    {
        const ScopedFileOpFaults faults(m_withFaults ? m_faults : FileOpFaults {});
        run.RunRename(false, false);
    }
    // The rows learn the times written; a folder's own times are compared only where its row set them,
    // not those of a folder the row made at its New Location.
    for (int row = 0; row < m_list.GetRowCount(); ++row)
        if (const QByteArray item =
                (m_rows[row].folder.isEmpty() ? QByteArray() : m_rows[row].folder + '/') + m_rows[row].name;
            (m_rows[row].ownLocation.isEmpty() || !m_folders.contains(item))
            && std::pair(m_list.GetItemModified(row), m_list.GetItemAccessed(row)) != listedTimes[size_t(row)])
            m_timedItems.insert(item);
    m_result.rows = int(m_rows.size());
    m_result.faults = m_withFaults;
    for (const RENAMEHISTORY& entry : m_host.undoList)
        m_result.renamed += entry.newPath.isEmpty() ? 0 : 1;
    for (int row = 0; row < m_list.GetRowCount(); ++row)
        m_result.errors += (m_list.GetItemStatus(row) & ItemStatusFailed) ? 1 : 0;
    m_result.cancelled = !m_host.messages.filter(QStringLiteral("重命名取消。")).isEmpty() || m_host.cancelAtPrompt > 0;
    const int64_t processed = run.GetProcessedCount();
    QString summary = m_result.renamed == processed
                          ? QStringLiteral("%1 个项目成功处理。").arg(m_result.renamed)
                          : QStringLiteral("%1 个项目已处理, %2 个项目已重命名。 %3 个项目无需更改名称。")
                                .arg(processed)
                                .arg(m_result.renamed)
                                .arg(processed - m_result.renamed);
    if (m_result.errors > 0)
        summary += QStringLiteral("\n\n%1 个错误。").arg(m_result.errors);
    if (m_host.LastStatus() != summary)
        m_result.failure = QStringLiteral("summary \"%1\", expected \"%2\"").arg(m_host.LastStatus(), summary);
}

// A file may go only where the plan explicitly replaces it: overwriting on, not an item of the
// run, and standing at a planned new path.
bool PropertyCase::MayVanish(const QByteArray& relative) const
{
    return m_host.settings.overwriteTargetFiles && m_plannedPaths.contains(Key(relative));
}

QString PropertyCase::CheckRun(const Snapshot& before, const Snapshot& after) const
{
    QSet<QByteArray> contents;
    for (auto entry = after.cbegin(); entry != after.cend(); ++entry) {
        if (Name(entry.key()).startsWith(".qmk-"))
            return QStringLiteral("temporary file left: ") + QFile::decodeName(entry.key());
        if (!entry->folder)
            contents.insert(entry->content);
    }
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
        if (entry->folder || contents.contains(entry->content))
            continue;
        if (m_itemContents.contains(entry->content) || !MayVanish(entry.key()))
            return QStringLiteral("content of %1 lost").arg(QFile::decodeName(entry.key()));
    }
    if (QString failure = CheckOwnEntries(before, after); !failure.isEmpty())
        return failure;
    return CheckRows();
}

// A folder row of the run holds the row's item: it may have moved the item away from the planned
// path first, and another item may have taken the folder's name meanwhile.
bool PropertyCase::InMovedFolder(const PlannedRow& row) const
{
    const QByteArray item = Key((row.folder.isEmpty() ? QByteArray() : row.folder + '/') + row.name);
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const PlannedRow& other) {
        const QByteArray folder = (other.folder.isEmpty() ? QByteArray() : other.folder + '/') + other.name;
        return other.isItem && m_folders.contains(folder) && item.startsWith(Key(folder) + '/');
    });
}

// A planned path that reaches the item's own entry is no taken name: not refused, and not given a
// numbered name. Copies are left out: a file is never copied onto itself.
QString PropertyCase::CheckOwnEntries(const Snapshot& before, const Snapshot& after) const
{
    const QString taken = QStringLiteral("错误 ") + systemErrorText(EEXIST);
    for (int index = 0; index < m_rows.size(); ++index) {
        const PlannedRow& row = m_rows[index];
        if (!row.ownEntry || (m_host.settings.copyNotMove && !row.ownLocation.isEmpty()) || InMovedFolder(row))
            continue;
        if ((m_list.GetItemStatus(index) & ItemStatusFailed) != 0) {
            if (m_list.GetCellText(index, ColStatus) == taken)
                return QStringLiteral("row %1 was refused its own entry as a taken name").arg(index);
            continue;
        }
        // Where the run went through, the item's content, held by no other file, stands under the new name.
        if (m_result.cancelled || std::count_if(before.cbegin(), before.cend(), [&](const Entry& entry) {
                                      return !entry.folder && entry.content == row.content;
                                  }) != 1)
            continue;
        const QByteArray name = Name(QFile::encodeName(QString(row.newName).replace(u'\\', u'/')));
        const bool found = std::any_of(after.keyValueBegin(), after.keyValueEnd(), [&](const auto& entry) {
            return !entry.second.folder && entry.second.content == row.content && Name(entry.first) == name;
        });
        if (!found)
            return QStringLiteral("row %1 did not put its item under %2").arg(index).arg(QFile::decodeName(name));
    }
    return {};
}

// Every change in the undo list stands where it says, as moved by the folder renames after it,
// and every item row that did not succeed still names its item, in its folder as renamed by the run.
QString PropertyCase::CheckRows() const
{
    RenamedFolders renamed;
    std::vector<int> renamesSoFar;
    for (const RENAMEHISTORY& entry : m_host.undoList) {
        if (entry.isFolder && entry.kind == RenameHistoryKind::Moved)
            renamed.Add(entry.oldPath, entry.newPath);
        renamesSoFar.push_back(renamed.Count());
    }
    for (size_t index = 0; index < m_host.undoList.size(); ++index) {
        const RENAMEHISTORY& entry = m_host.undoList[index];
        // A folder the run found at a New Location is another item, which a later row may rename.
        if (entry.newPath.isEmpty() || entry.kind == RenameHistoryKind::FolderExisting)
            continue;
        const qsizetype slash = entry.newPath.lastIndexOf('/');
        const QByteArray now =
            renamed.Resolve(entry.newPath.left(slash + 1), renamesSoFar[index]) + entry.newPath.mid(slash + 1);
        struct stat info { };
        if (::lstat(now.constData(), &info) != 0)
            return QStringLiteral("the change to %1 is not on the disk").arg(QFile::decodeName(now));
        if (!S_ISDIR(info.st_mode) && !m_itemContents.contains(ContentOf(now)))
            return QStringLiteral("%1 holds no item of the run").arg(QFile::decodeName(now));
    }
    for (int index = 0; index < m_rows.size(); ++index) {
        const PlannedRow& row = m_rows[index];
        // A row with a new location keeps its status, as moved and copied rows do.
        if (!row.isItem || !row.ownLocation.isEmpty() || (m_list.GetItemStatus(index) & ItemStatusDone) != 0)
            continue;
        const QByteArray now = renamed.Resolve(Full(row.folder) + '/') + row.name;
        struct stat info { };
        if (::lstat(now.constData(), &info) != 0 || (!S_ISDIR(info.st_mode) && ContentOf(now) != row.content))
            return QStringLiteral("row %1 did not succeed, yet %2 no longer holds its item")
                .arg(index)
                .arg(QFile::decodeName(now));
    }
    return {};
}

// Undo leaves copies and the folders that hold them; one that took a name the run freed keeps that
// name's item away, and the items inside a folder kept away stay with it.
bool PropertyCase::BlockedByCopies() const
{
    const bool copies =
        m_host.settings.copyNotMove
        && std::any_of(m_rows.begin(), m_rows.end(), [](const PlannedRow& row) { return !row.ownLocation.isEmpty(); });
    return copies && std::any_of(m_host.undoList.begin(), m_host.undoList.end(), [&](const RENAMEHISTORY& entry) {
               return m_copyNames.contains(Key(Name(entry.oldPath)));
           });
}

// The undo script run by one of the shells; the script leaves attributes and times as they are.
QString PropertyCase::UndoByScript()
{
    const QByteArray shell = std::bernoulli_distribution(0.5)(m_shapes) ? "sh" : "dash";
    QByteArray output;
    const int code = RunUndoScript(shell, BuildUndoBatch(m_host.undoList), &output);
    if (code != 0 || output != "Operation complete!\n")
        return QStringLiteral("the undo script under %1 ended with %2: %3")
            .arg(QString::fromUtf8(shell))
            .arg(code)
            .arg(QString::fromUtf8(output));
    return {};
}

// `byScript`: taken back by the undo script rather than by Undo.
QString PropertyCase::CheckUndo(const Snapshot& before, const Snapshot& after, bool byScript) const
{
    if (byScript && BlockedByCopies())
        return {};
    if (!byScript && !m_host.undoList.empty()) {
        if (BlockedByCopies())
            return {};
        QStringList left;
        for (const RENAMEHISTORY& entry : m_host.undoList)
            left << QFile::decodeName(entry.newPath.mid(m_root.size() + 1)) + QStringLiteral(" -> ")
                        + QFile::decodeName(entry.oldPath.mid(m_root.size() + 1));
        return QStringLiteral("undo left %1 entries (%2): %3")
            .arg(m_host.undoList.size())
            .arg(left.join(QStringLiteral(", ")), m_host.LastStatus());
    }
    QSet<QByteArray> originalContents;
    for (const Entry& entry : before)
        originalContents.insert(entry.content);
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
        const QString name = QFile::decodeName(entry.key());
        const auto found = after.constFind(entry.key());
        if (found == after.cend() || found->content != entry->content || found->folder != entry->folder) {
            if (!entry->folder && MayVanish(entry.key()) && !m_itemContents.contains(entry->content))
                continue;
            return QStringLiteral("undo did not restore %1").arg(name);
        }
        if (byScript)
            continue;
        if (found->mode != entry->mode || found->attributes != entry->attributes)
            return QStringLiteral("undo did not restore the attributes of %1").arg(name);
        const bool timed = m_timedItems.contains(entry.key());
        // Every folder's too: undo puts back the times of those whose items the run moved.
        if (!SameTime(found->modified, entry->modified))
            return QStringLiteral("undo did not restore the modified time of %1").arg(name);
        // Every path through a link reads it, which moves the link's accessed time.
        if (!entry->link && (timed || !entry->folder) && !SameTime(found->accessed, entry->accessed))
            return QStringLiteral("undo did not restore the accessed time of %1").arg(name);
    }
    for (auto entry = after.cbegin(); entry != after.cend(); ++entry) {
        if (before.contains(entry.key()))
            continue;
        // Undo leaves copies, and the folders that hold them.
        const bool copy = !entry->folder && m_host.settings.copyNotMove && originalContents.contains(entry->content);
        const bool holdsCopies =
            entry->folder && std::any_of(after.keyBegin(), after.keyEnd(), [&](const QByteArray& key) {
                return key.startsWith(entry.key() + '/') && !after[key].folder;
            });
        if (!copy && !holdsCopies)
            return QStringLiteral("undo left %1").arg(QFile::decodeName(entry.key()));
    }
    return {};
}

// The case in words, to follow a failing seed.
QString PropertyCase::Describe(const Snapshot& before) const
{
    const RenameSettings& settings = m_host.settings;
    QStringList lines;
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry)
        lines << QStringLiteral("  %1 %2").arg(QFile::decodeName(entry.key()),
                                               entry->folder ? QStringLiteral("/")
                                                             : QString::fromUtf8(entry->content.left(20)));
    lines << QStringLiteral(
                 "overwrite %1, prevent duplicates %2, reverse %3, folders %4, copy %5, attributes %6, times %7")
                 .arg(settings.overwriteTargetFiles)
                 .arg(settings.preventDuplicates)
                 .arg(settings.reverseOrder)
                 .arg(settings.allowFolderCreation)
                 .arg(settings.copyNotMove)
                 .arg(settings.applyAttributes ? settings.attributeChanges : 0)
                 .arg(settings.applyTimestamps);
    if (m_withFaults)
        lines << QStringLiteral("faults: crossing %1, no flags %2, copy fails at %3, source removal %4")
                     .arg(m_faults.renameCrossesFileSystems)
                     .arg(m_faults.renameFlagsUnsupported)
                     .arg(m_faults.copyFailsAfterBytes)
                     .arg(m_faults.sourceRemovalError);
    for (const PlannedRow& row : m_rows)
        lines << QStringLiteral("  row %1 -> %2%3%4")
                     .arg(QFile::decodeName((row.folder.isEmpty() ? QByteArray() : row.folder + '/') + row.name),
                          row.newName,
                          row.ownLocation.isEmpty() ? QString()
                                                    : QStringLiteral(" in ") + QFile::decodeName(row.ownLocation),
                          row.isItem ? QString() : QStringLiteral(" (unchanged)"));
    for (const QString& prompt : m_host.prompts)
        lines << QStringLiteral("prompt: ") + QString(prompt).replace(u'\n', u' ');
    return lines.join(u'\n');
}

RenamePropertyCase PropertyCase::Run()
{
    BuildTree();
    AddLinks();
    AddNestedFolder();
    BuildPlan();
    if (m_rows.isEmpty())
        return m_result;
    const Snapshot before = TakeSnapshot(m_root);
    RunPlan();
    if (!m_result.failure.isEmpty()) {
        m_result.failure += u'\n' + Describe(before);
        return m_result;
    }
    m_result.failure = CheckRun(before, TakeSnapshot(m_root));
    if (m_result.failure.isEmpty()) {
        for (const RENAMEHISTORY& entry : m_host.undoList)
            if (entry.kind == RenameHistoryKind::Copied) {
                // The copy and every folder that holds it, made for it or by an earlier change.
                for (QByteArray path = entry.newPath.mid(m_root.size() + 1); !path.isEmpty(); path = Folder(path))
                    m_copyNames.insert(Key(Name(path)));
            }
        if (std::bernoulli_distribution(0.3)(m_shapes)) {
            m_result.failure = UndoByScript();
            if (m_result.failure.isEmpty())
                m_result.failure = CheckUndo(before, TakeSnapshot(m_root), true);
            if (!m_result.failure.isEmpty())
                m_result.failure += QStringLiteral("\n(undo script)\n") + Describe(before);
            return m_result;
        }
        m_host.declineUndo = false;
        m_host.keys.escapePressAtPoll = -1;  // an Escape meant for the walk never reaches the undo
        CRenameRun(m_host, m_list).UndoRenames();
        m_result.failure = CheckUndo(before, TakeSnapshot(m_root), false);
    }
    if (!m_result.failure.isEmpty())
        m_result.failure += u'\n' + Describe(before);
    return m_result;
}

}  // namespace

RenamePropertyCase RunRenamePropertyCase(uint64_t seed, const QByteArray& root, bool foldsCase)
{
    return PropertyCase(seed, root, foldsCase).Run();
}
