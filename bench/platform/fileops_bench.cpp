// 10,000 renames in one folder through moveItem, beside the bare rename(2) loop over the same
// names in the same run.

#include "platform/fileops/file_operations.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Files renamed in each benchmark iteration; the items-processed figure multiplies the iteration
// count by it.
constexpr int kFileCount = 10000;

// A folder of kFileCount empty files that alternate between two sets of names.
class RenameFolder {
public:
    RenameFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer; after the
        // call, pattern holds the created folder's path, which becomes m_root.
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/qmk-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        for (int i = 0; i < kFileCount; ++i) {
            // For i = 42 this gives "00042", so the two names are IMG_00042.jpg and Holiday
            // 00042.jpg.
            const QByteArray number = QByteArray::number(i).rightJustified(5, '0');
            m_current.append(m_root + "/IMG_" + number + ".jpg");
            m_next.append(m_root + "/Holiday " + number + ".jpg");
            // O_EXCL makes the call fail if the name already exists; any failure aborts, because
            // the benchmark cannot run without its files.
            const int fd = ::open(m_current.last().constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
                std::abort();
            ::close(fd);
        }
    }

    ~RenameFolder()
    {
        // After any number of swaps, m_current holds the names the files carry on disk; rmdir
        // succeeds only once the folder is empty.
        for (const QByteArray& name : m_current)
            ::unlink(name.constData());
        ::rmdir(m_root.constData());
    }

    const QList<QByteArray>& current() const { return m_current; }
    const QList<QByteArray>& next() const { return m_next; }
    // After a full pass, every file carries its m_next name, so swapping the lists makes the next
    // iteration rename the files back.
    void swapNames() { m_current.swap(m_next); }

private:
    QByteArray m_root;
    QList<QByteArray> m_current;
    QList<QByteArray> m_next;
};

template <typename Rename> void renameAll(benchmark::State& state, Rename rename)
{
    RenameFolder folder;
    for (auto _ : state) {
        for (int i = 0; i < kFileCount; ++i) {
            if (!rename(folder.current()[i], folder.next()[i])) {
                state.SkipWithError("rename failed");
                return;
            }
        }
        folder.swapNames();
    }
    // For example, 5 iterations report 50,000 items.
    state.SetItemsProcessed(state.iterations() * kFileCount);
}

void BM_RenameSyscall(benchmark::State& state)
{
    renameAll(state, [](const QByteArray& from, const QByteArray& to) {
        return ::rename(from.constData(), to.constData()) == 0;
    });
}

void BM_MoveItem(benchmark::State& state)
{
    // The ExistingTarget registered through Arg below comes back as state.range(0) and is cast
    // back to the enum.
    const auto existing = static_cast<ExistingTarget>(state.range(0));
    renameAll(state,
              [existing](const QByteArray& from, const QByteArray& to) { return moveItem(from, to, existing).ok(); });
}

}  // namespace

BENCHMARK(BM_RenameSyscall)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// BM_MoveItem runs twice, once with Keep and once with Replace; the argument is labelled
// "replace".
BENCHMARK(BM_MoveItem)
    ->ArgName("replace")
    ->Arg(int(ExistingTarget::Keep))
    ->Arg(int(ExistingTarget::Replace))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
