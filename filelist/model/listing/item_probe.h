#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// One folder entry on its way to a row: what the folder said of it, then what the disk says.
struct ItemProbe {
    QByteArray nameBytes;  // as found on disk; the full path in single-item mode
    QString name;
    unsigned char type = 0;  // a dirent type, DT_UNKNOWN when the folder does not tell
    bool needsFacts = false;  // passed the tests that need no look at the disk
    bool passedAsFile = false;  // a plain file by the folder's word that passed the filter as a file
    // Such a file leaves its size, times and attributes to the list, which reads them when a column, a sort
    // or a run asks, and its stored hidden bit after the rows show; or only its stored attribute bits, when the
    // listing needs the size and times for its sort.
    enum class Facts : unsigned char { All, Deferred, SizeAndTimes } facts = Facts::All;

    bool factsRead = false;
    bool isFolder = false;
    bool isLink = false;
    uint64_t size = 0;
    int64_t created = 0, modified = 0, accessed = 0;
    uint32_t attributes = 0;
};

// Reads the facts of a probe that needs them, relative to its open folder (or the current one for a full
// path), following a symbolic link; a link whose target is gone keeps the link's times and counts as a
// file of size 0. A plain file whose probe asks for its size and times alone gets the attributes its name
// implies. Safe on any thread.
void ReadItemFacts(int folderFd, ItemProbe& probe);
// What a plain file is known to be before any look at the disk: attributes as its name implies.
void SetDeferredFacts(ItemProbe& probe);
