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

OwnFileStepStarter& Starter()
{
    static OwnFileStepStarter starter;
    return starter;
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

OwnFileStepStarter SetOwnFileStepStarter(OwnFileStepStarter starter)
{
    const std::lock_guard lock(RunnerMutex());
    return std::exchange(Starter(), std::move(starter));
}

void StartOwnFileStep(const QString& path, OwnFileStepKind kind, OwnFileStep step)
{
    OwnFileStepStarter starter;
    {
        const std::lock_guard lock(RunnerMutex());
        starter = Starter();
    }
    if (starter)
        starter(path, kind, std::move(step));
    else
        step();
}
