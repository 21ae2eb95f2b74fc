#include "platform/own_file_steps.h"

#include <mutex>
#include <utility>

namespace {

// Set on the window's thread; the closing saves' helper asks for it too.
std::mutex& RunnerMutex()
{
    static std::mutex mutex;
    return mutex;
}

OwnFileStepRunner& Runner()
{
    static OwnFileStepRunner runner;
    return runner;
}

}  // namespace

OwnFileStepRunner SetOwnFileStepRunner(OwnFileStepRunner runner)
{
    const std::lock_guard lock(RunnerMutex());
    return std::exchange(Runner(), std::move(runner));
}

bool RunOwnFileStep(const QString& path, OwnFileStepKind kind, OwnFileStep step)
{
    OwnFileStepRunner runner;
    {
        const std::lock_guard lock(RunnerMutex());
        runner = Runner();
    }
    if (runner)
        return runner(path, kind, std::move(step));
    step();
    return true;
}
