#pragma once

#include <QByteArray>

// Whether the file system holding `path` gives its figures (statfs, which reaches a share's server whatever
// names and attributes the kernel keeps). Blocks until it answers. The request is made by a child process of
// its own that holds no file of this one (instance lock, sockets, the display connection): a request that a
// share's server has taken and never answers can be neither interrupted nor killed, and it then holds that
// child alone. The calling thread waits on a pipe, which the end of the process always interrupts, so the
// program ends whenever it likes; the child goes once the server answers or goes away.
bool FileSystemAnswers(const QByteArray& path);
