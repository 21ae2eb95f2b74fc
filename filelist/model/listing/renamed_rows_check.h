#pragma once

#include "platform/thread_mailbox.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A file renamed back within its folder: the path it had and the one it has again.
struct RenamedBack {
    QByteArray from;
    QByteArray to;
};

// A row's name as the list holds it: the text, and the bytes found on disk where the text does not encode to them.
struct RowNameCopy {
    QString name;
    QByteArray bytes;
};

// A row that takes another name: its text, its bytes and, where the name's ending changes, the number of the
// type it gives.
struct RowNewName {
    int row = 0;
    QString name;
    QByteArray bytes;
    uint32_t typeNumber = 0;
    bool typeChanged = false;
};

// Where the list stands between the slices in which its rows take an answer over.
struct RowsAgainCursor {
    size_t renamed = 0;
    size_t row = 0;
};

// Which of a folder's entries a listing gives a row.
struct ListedKinds {
    bool files = true;
    bool folders = true;
    bool hidden = false;
    bool operator==(const ListedKinds&) const = default;
};

struct RenamedRowsAnswer {
    int ticket = 0;
    // The rows, once those of the files renamed back take their old names, are every entry that a listing of
    // the folder would give a row, each once.
    bool matches = false;
    std::vector<RowNewName> renamed;
    // What the check was given, back to the list's thread to be freed there among its events.
    std::vector<RowNameCopy> spentRows;
    std::vector<RenamedBack> spentFiles;
};

// Whether the folder's rows, named `rows` in row order, once the files renamed back in `files` take their old
// names, are what a listing of the folder would show now; with the rows that take a name. An entry that only a
// look at the item could place (a link where files or folders stay out, a type the folder does not tell) counts
// as not matching, and so does one that a listing leaves out for a hidden bit stored with the item. The folder's
// names and the rows' are compared as two multisets through sums of seeded hashes, which two different ones pass
// for equal by a chance of about one in 2^64; the folder is read on a second thread beside the rows. The rows that
// take a name go into `room`, emptied first: memory touched before costs no faults here.
RenamedRowsAnswer CheckRenamedRows(const QByteArray& folder, ListedKinds kinds, const std::vector<RowNameCopy>& rows,
                                   const std::vector<RenamedBack>& files, const std::atomic<bool>& cancel,
                                   std::vector<RowNewName> room = {});

// Runs CheckRenamedRows on a thread of its own, so that showing files renamed back costs the list's thread no
// listing: it reads the folder's names, never the items. The answers come through a mailbox, in the list's
// thread's events; a check started again or cancelled gives none. Destroying it cancels the running check and
// waits for it.
class RenamedRowsCheck {
public:
    RenamedRowsCheck() = default;
    ~RenamedRowsCheck();
    RenamedRowsCheck(const RenamedRowsCheck&) = delete;
    RenamedRowsCheck& operator=(const RenamedRowsCheck&) = delete;

    // The ticket its answer will carry.
    int Start(QByteArray folder, ListedKinds kinds, std::vector<RowNameCopy> rows, std::vector<RenamedBack> files,
              std::vector<RowNewName> room = {});
    void Cancel();
    ThreadMailbox<RenamedRowsAnswer>& Answers() { return m_answers; }

private:
    ThreadMailbox<RenamedRowsAnswer> m_answers;
    std::shared_ptr<std::atomic<bool>> m_cancel;  // the running check's
    int m_ticket = 0;
    std::mutex m_mutex;
    std::condition_variable m_allEnded;
    int m_running = 0;
};
