#include "app/crash/crash_handler.h"

#include "app/crash/crash_notice.h"
#include "app/crash/crash_report_path.h"
#include "app/crash/crash_report_writer.h"
#include "app/instance/single_instance.h"
#include "platform/file_write.h"
#include "platform/name_bytes.h"
#include "platform/own_target.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = int(std::size(kFatalSignals));
constexpr std::size_t kPathCapacity = 4096;

struct ReportTarget {
    char path[kPathCapacity] = {};
    // Made when the report goes here; empty for the folder beside the program, which must exist.
    char folder[kPathCapacity] = {};
};

struct CrashHandlerState {
    bool installed = false;
    CrashReportHead head;
    ReportTarget beside;
    ReportTarget perUser;
    // The report is written under a fresh name first and renamed over the report, so an older
    // report is never half replaced and nothing planted under a fixed name is written through.
    char tempPath[kPathCapacity] = {};
    // The file a report's or notice's path leads to through the user's own links.
    char targetPath[kPathCapacity] = {};
    // The note that tells the next start where the report is, and its folder.
    char noticePath[kPathCapacity] = {};
    char noticeFolder[kPathCapacity] = {};
    struct sigaction previous[kSignalCount] = {};
    std::terminate_handler previousTerminate = nullptr;
    std::atomic<bool> firstTime {true};
    char terminateReason[512] = {};
};

CrashHandlerState g_crash;
// A stack overflow leaves no stack for the handler; it runs on this one.
alignas(16) char g_alternateStack[64 * 1024];

bool CopyPath(const QString& path, const char* suffix, char (&target)[kPathCapacity])
{
    const QByteArray bytes = NameBytes(path) + suffix;
    if (std::size_t(bytes.size()) >= kPathCapacity)
        return false;
    std::memcpy(target, bytes.constData(), std::size_t(bytes.size()) + 1);
    return true;
}

bool PrepareTarget(const QString& path, const QString& folder, ReportTarget& target)
{
    target = ReportTarget {};
    return CopyPath(path, "", target.path) && CopyPath(folder, "", target.folder);
}

void WriteAll(int fd, const char* text)
{
    std::size_t size = std::strlen(text);
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= std::size_t(written);
    }
}

// The path of the finished report, or null when neither folder took it.
const char* WriteReportFile(const CrashEvent& event)
{
    for (const ReportTarget* target : {&g_crash.beside, &g_crash.perUser}) {
        if (target->path[0] == 0 || (target->folder[0] != 0 && !CreatePrivateFolders(target->folder)))
            continue;
        if (ResolveOwnTarget(target->path, g_crash.targetPath, sizeof g_crash.targetPath) != 0)
            continue;
        // An older report keeps its mode, as every file the program replaces does.
        struct stat old { };
        const bool replacing = ::stat(g_crash.targetPath, &old) == 0 && S_ISREG(old.st_mode);
        const int fd = CreateExclusiveTemp(g_crash.targetPath, 0600, g_crash.tempPath, sizeof g_crash.tempPath);
        if (fd < 0)
            continue;
        if (replacing)
            (void)::fchmod(fd, old.st_mode & 07777);
        WriteCrashReport(fd, g_crash.head, event);
        if (PlaceExclusiveTemp(fd, g_crash.tempPath, g_crash.targetPath) == 0)
            return target->path;
    }
    return nullptr;
}

void TellUser(const char* reportPath)
{
    if (reportPath) {
        WriteAll(STDERR_FILENO, "Quillmark 实用程序中发生未处理的异常。 Quillmark 必须关闭。\n崩溃报告已保存到 \"");
        WriteAll(STDERR_FILENO, reportPath);
        WriteAll(STDERR_FILENO, "\"。\n");
    } else {
        WriteAll(STDERR_FILENO, "Quillmark 中发生未处理的异常。Quillmark 必须关闭。 无法保存崩溃报告。\n");
    }
}

// True for the one crash of the process that gets a report.
bool TakeFirstTime()
{
    return g_crash.firstTime.exchange(false);
}

void LeaveNotice(const char* reportPath)
{
    if (!reportPath || g_crash.noticePath[0] == 0)
        return;
    if (!CreatePrivateFolders(g_crash.noticeFolder)
        || ResolveOwnTarget(g_crash.noticePath, g_crash.targetPath, sizeof g_crash.targetPath) != 0)
        return;
    const int fd = CreateExclusiveTemp(g_crash.targetPath, 0600, g_crash.tempPath, sizeof g_crash.tempPath);
    if (fd < 0)
        return;
    WriteAll(fd, reportPath);
    WriteAll(fd, "\n");
    PlaceExclusiveTemp(fd, g_crash.tempPath, g_crash.targetPath);
}

void HandleCrash(const CrashEvent& event)
{
    const char* report = WriteReportFile(event);
    TellUser(report);
    LeaveNotice(report);
}

int SignalSlot(int signal)
{
    for (int i = 0; i < kSignalCount; ++i) {
        if (kFatalSignals[i] == signal)
            return i;
    }
    return -1;
}

void CrashExceptionFilter(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // First: the end of the process may wait without end on a thread that a share holds, and a report on such a
    // share may never be written, while a new start waits for this desktop's instance.
    GiveUpInstance();
    if (TakeFirstTime())
        HandleCrash(CrashEvent {signal, info, context, nullptr});

    const int slot = SignalSlot(signal);
    struct sigaction previous = {};
    if (slot >= 0)
        previous = g_crash.previous[slot];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(signal);
    } else {
        // The default action ends the process once this handler returns and unblocks it.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    errno = savedErrno;
}

const char* DescribeCurrentException()
{
    char* reason = g_crash.terminateReason;
    const std::size_t capacity = sizeof g_crash.terminateReason;
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "(no exception)";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        std::snprintf(reason, capacity, "%s", error.what());
    } catch (...) {
        std::snprintf(reason, capacity, "(unknown exception)");
    }
    return reason;
}

[[noreturn]] void CrashTerminateHandler()
{
    if (TakeFirstTime())
        HandleCrash(CrashEvent {0, nullptr, nullptr, DescribeCurrentException()});
    if (g_crash.previousTerminate)
        g_crash.previousTerminate();
    std::abort();
}

}  // namespace

bool InstallCrashHandler()
{
    if (g_crash.installed)
        return true;
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty())
        return false;
    SetCrashReportPath(CrashReportPathFor(program));
    if (IsInstalledProgram(program))
        g_crash.beside = ReportTarget {};
    const QString notice = CrashNoticePath();
    if (notice.isEmpty() || !CopyPath(notice, "", g_crash.noticePath)
        || !CopyPath(notice.left(notice.lastIndexOf(u'/')), "", g_crash.noticeFolder))
        g_crash.noticePath[0] = 0;
    PrepareCrashReportHead(g_crash.head);
    g_crash.firstTime = true;

    stack_t alternate = {};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = CrashExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &action, &g_crash.previous[i]);
    g_crash.previousTerminate = std::set_terminate(CrashTerminateHandler);
    g_crash.installed = true;
    return true;
}

void RestoreCrashHandler()
{
    if (!g_crash.installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &g_crash.previous[i], nullptr);
    std::set_terminate(g_crash.previousTerminate);
    g_crash.installed = false;
}

void SetCrashReportPath(const QString& path)
{
    if (!PrepareTarget(path, QString(), g_crash.beside))
        g_crash.beside = ReportTarget {};
    const QString perUser = CrashReportUserPath(path);
    if (perUser.isEmpty() || !PrepareTarget(perUser, perUser.left(perUser.lastIndexOf(u'/')), g_crash.perUser))
        g_crash.perUser = ReportTarget {};
}
