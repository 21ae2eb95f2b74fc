/*
 * Reads each row's stored hidden attribute bit, either in a plain loop or shared out over item
 * workers, and runs such reads on a thread of the reader's own. The owning thread queues slices
 * with Read, which the thread takes one at a time from a deque under the Shared mutex, and
 * collects them back through the mailbox with TakeAnswers. Each thread gets a fresh Shared block
 * and a new number; answers tagged with an older number are dropped, so a thread left to finish a
 * read by itself cannot deliver into a later listing.
 */
#include "hidden_bit_reader.h"

#include "listing/parallel_items.h"
#include "platform/file_attributes.h"
#include "platform/name_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>

HiddenBitItem HiddenBitItem::Of(const ListItemData& record)
{
    return {record.folder, record.name, record.extras ? record.extras->nameBytes : QByteArray()};
}

void ReadHiddenBits(std::vector<HiddenBitItem>& items, const std::atomic<bool>& cancel, bool shareOut)
{
    // The items of one folder come together: each run of them shares one open folder.
    std::vector<int> folderFds;
    std::vector<size_t> fdOfItem(items.size());
    const ListFolder* folder = nullptr;
    for (size_t item = 0; item < items.size(); ++item) {
        // A folder is opened again each time the folder changes from the item before: folders A A
        // B A open three descriptors. The empty check makes the first item open one even when its
        // folder is null.
        if (items[item].folder.data() != folder || folderFds.empty()) {
            folder = items[item].folder.data();
            const QByteArray path = folder ? folder->pidl.GetNativePath() : QByteArray();
            // A null folder or an empty path gives -1, and every item of that run reads as not
            // hidden. O_CLOEXEC keeps the descriptor out of child processes.
            folderFds.push_back(path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        fdOfItem[item] = folderFds.size() - 1;
    }
    const auto read = [&](size_t item) {
        const int fd = folderFds[fdOfItem[item]];
        // The row's own bytes are read, never copied: their count is the list's thread's to change.
        HiddenBitItem& answer = items[item];
        // Without stored bytes the name is encoded into this local copy; with them, the reference
        // binds straight to the row's bytes.
        const QByteArray encoded = answer.nameBytes.isNull() ? NameBytes(answer.name) : QByteArray();
        const QByteArray& name = answer.nameBytes.isNull() ? encoded : answer.nameBytes;
        uint32_t attributes = 0;
        // A failed read or a folder that did not open leaves the item not hidden.
        answer.hidden = fd >= 0 && readFileAttributesAt(fd, name, S_IFREG | S_IWUSR, attributes).ok()
                        && (attributes & FileAttribute::Hidden) != 0;
    };
    if (shareOut) {
        ItemWorkers workers(cancel);
        workers.ForEach(items.size(), read);
    } else {
        // Cancel is checked before each item; items not reached keep the hidden value they came
        // with.
        for (size_t item = 0; item < items.size() && !cancel.load(std::memory_order_relaxed); ++item)
            read(item);
    }
    // The descriptors are closed only after all reads, since each read uses its run's one
    // descriptor.
    for (const int fd : folderFds) {
        if (fd >= 0)
            ::close(fd);
    }
}

// What one thread shares with the reader; a thread left to end by itself keeps it.
struct HiddenBitReader::Shared {
    Shared(std::shared_ptr<ThreadMailbox<Answers>> mailbox, unsigned number)
        : answers(std::move(mailbox)), thread(number)
    {
    }
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::vector<HiddenBitItem>> slices;
    bool reading = false;
    bool quit = false;
    std::atomic<bool> cancel {false};
    const std::shared_ptr<ThreadMailbox<Answers>> answers;
    const unsigned thread;
};

HiddenBitReader::HiddenBitReader() : m_answers(std::make_shared<ThreadMailbox<Answers>>())
{
}

HiddenBitReader::~HiddenBitReader()
{
    EndThread(true);
    delete m_wake;
}

void HiddenBitReader::Watch(QObject* receiver, std::function<void()> deliver)
{
    m_wake = m_answers->Watch(receiver, std::move(deliver));
}

void HiddenBitReader::Read(std::vector<HiddenBitItem> items)
{
    if (!m_thread.joinable()) {
        // A new Shared for each thread: an earlier thread left to end by itself still holds its
        // own.
        m_shared = std::make_shared<Shared>(m_answers, ++m_threadCount);
        m_thread = std::thread(&HiddenBitReader::Serve, m_shared);
    }
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->slices.push_back(std::move(items));
    }
    m_shared->wake.notify_one();
}

std::optional<std::vector<HiddenBitItem>> HiddenBitReader::TakeAnswers()
{
    // Answers of an earlier thread, or any answers when no thread runs, are freed here as the loop
    // moves on to the next.
    while (std::optional<Answers> answers = m_answers->Take()) {
        // A thread stopped in a read hands its slice back late, to be freed here.
        if (m_thread.joinable() && answers->thread == m_threadCount)
            return std::move(answers->items);
    }
    return std::nullopt;
}

void HiddenBitReader::Stop()
{
    EndThread(false);
}

void HiddenBitReader::EndThread(bool waitForRead)
{
    if (!m_thread.joinable())
        return;
    bool reading = false;
    std::deque<std::vector<HiddenBitItem>> unread;
    {
        const std::lock_guard lock(m_shared->mutex);
        // quit ends Serve at its next wake or right after its current read, and cancel stops that
        // read between items. The unread slices are swapped out so they are freed here, on this
        // thread.
        m_shared->quit = true;
        m_shared->cancel = true;
        reading = m_shared->reading;
        unread.swap(m_shared->slices);
    }
    m_shared->wake.notify_one();
    // A thread between reads ends at once; one in a read may wait on the disk for as long as it takes.
    if (reading && !waitForRead)
        m_thread.detach();
    else
        m_thread.join();
    // This drops only this side's reference; a detached thread keeps the block alive through its
    // own.
    m_shared.reset();
    // With no joinable thread, every answer already posted is taken and dropped.
    while (TakeAnswers()) { }
}

void HiddenBitReader::Serve(const std::shared_ptr<Shared>& shared)
{
    for (;;) {
        std::vector<HiddenBitItem> items;
        {
            std::unique_lock lock(shared->mutex);
            // The predicate covers both spurious wakes and a notify sent before the thread began
            // to wait.
            shared->wake.wait(lock, [&shared] { return shared->quit || !shared->slices.empty(); });
            // quit is checked before the slices, so a stop leaves any queued slices unread.
            if (shared->quit)
                return;
            items = std::move(shared->slices.front());
            shared->slices.pop_front();
            // EndThread reads this flag to choose between joining and detaching.
            shared->reading = true;
        }
        ReadHiddenBits(items, shared->cancel, false);
        // The slice is posted even when cancelled, so that it always returns to the giving thread
        // to be freed.
        shared->answers->Post({shared->thread, std::move(items)});
        const std::lock_guard lock(shared->mutex);
        shared->reading = false;
        if (shared->quit)
            return;
    }
}
