#include "thread_mailbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace wake_counter {

int Open()
{
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void Close(int fd)
{
    if (fd >= 0)
        close(fd);
}

void Signal(int fd)
{
    if (fd < 0)
        return;
    // Fails only when the counter is full, and then the receiver is awake anyway.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

void Drain(int fd)
{
    if (fd < 0)
        return;
    // Fails only when the counter is already zero.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t drained = read(fd, &count, sizeof count);
}

}  // namespace wake_counter
