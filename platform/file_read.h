#pragma once

#include <QByteArray>
#include <QString>

// Reading files that other programs or people may have put in place of ours. Only regular files
// are read: a FIFO, a device or a socket under the expected name is refused at once instead of
// being waited on or read without end, and no file is read past a size limit. Links are followed,
// so a link to a regular file reads it and a link to /dev/zero is refused.
struct FileReadResult {
    enum class Status { Read, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    QByteArray bytes;
    // Why the file was not read, one sentence for an error prompt; empty when it was.
    QString error;

    bool ok() const { return status == Status::Read; }
};

// The whole file when it is a regular file of at most `maxBytes` bytes, also when it grew or
// shrank while being read.
FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes);

// The same checks without reading, for a file that another library reads itself: a default result
// with status Read when the file can be handed over.
FileReadResult CheckRegularFile(const QString& path, qint64 maxBytes);

// Whether the path names a regular file, a link followed; nothing is opened.
bool IsRegularFile(const QString& path);

// A regular file opened for appending, created (mode 0600) when missing, by the rule of OpenOwnFile
// (own_target.h); -1 with `error` set otherwise. The caller closes the descriptor.
int OpenRegularFileForAppend(const QString& path, QString* error);
