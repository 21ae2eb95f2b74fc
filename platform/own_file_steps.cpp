/*
 * Keeps three replaceable process-wide handlers, a runner, a starter and a failure teller, each in
 * a function-local static chosen by its std::function type and all guarded by one mutex. The Run,
 * Start and Tell functions copy the current handler under the lock and call it outside the lock.
 * When no runner or starter is set, the step runs in place.
 */
#include "platform/own_file_steps.h"

#include <QSet>

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

// Set on the window's thread; the closing saves' helper asks for them too.
std::mutex& StepHandlersMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The runner or the starter that is set, by its type.
template <typename Handler> Handler& StepHandler()
{
    // There is one slot per handler type; the three handler types differ in signature, so none
    // shares another's slot.
    static Handler handler;
    return handler;
}

template <typename Handler> Handler ReplaceStepHandler(Handler handler)
{
    const std::lock_guard lock(StepHandlersMutex());
    // Returns the handler it replaces, so a caller can restore it later.
    return std::exchange(StepHandler<Handler>(), std::move(handler));
}

// A copy, so that the handler runs without the lock.
template <typename Handler> Handler CurrentStepHandler()
{
    const std::lock_guard lock(StepHandlersMutex());
    return StepHandler<Handler>();
}

}  // namespace

OwnFileStepRunner SetOwnFileStepRunner(OwnFileStepRunner runner)
{
    return ReplaceStepHandler(std::move(runner));
}

bool RunOwnFileStep(const QString& path, OwnFileStepKind kind, OwnFileStep step)
{
    // An empty std::function tests false, so with no runner the step runs here and counts as ended
    // in time.
    if (const auto runner = CurrentStepHandler<OwnFileStepRunner>())
        return runner(path, kind, std::move(step));
    step();
    return true;
}

OwnFileStepStarter SetOwnFileStepStarter(OwnFileStepStarter starter)
{
    return ReplaceStepHandler(std::move(starter));
}

void StartOwnFileStep(const QString& path, OwnFileStepKind kind, OwnFileStep step)
{
    if (const auto starter = CurrentStepHandler<OwnFileStepStarter>())
        starter(path, kind, std::move(step));
    else
        step();
}

OwnFileFailureTeller SetOwnFileFailureTeller(OwnFileFailureTeller teller)
{
    return ReplaceStepHandler(std::move(teller));
}

void TellOwnFileFailure(const QString& path, const QString& reason)
{
    static std::mutex toldMutex;
    static QSet<QString> told;
    {
        const std::lock_guard lock(toldMutex);
        // The path and the reason, joined by a newline, form the key, so each pair is printed and
        // told once for the life of the process.
        if (told.contains(path + u'\n' + reason))
            return;
        told.insert(path + u'\n' + reason);
    }
    std::fprintf(stderr, "quillmark: %s: %s\n", path.toLocal8Bit().constData(), reason.toLocal8Bit().constData());
    // The teller is called after the lock on `told` has been released.
    if (const auto teller = CurrentStepHandler<OwnFileFailureTeller>())
        teller(path, reason);
}
