/*
 * Builds the crash report in two stages. PrepareCrashReportHead formats the fixed heading with Qt
 * ahead of time into a plain char buffer. WriteCrashReport, run from a crash, copies that heading
 * to fd and then adds the time, the exception, the registers and the call stack through
 * SignalSafeText and direct writes. Each part is flushed before any step that writes to fd itself,
 * which keeps the report in order.
 */
#include "app/crash/crash_report_writer.h"

#include "app/core/module_version.h"
#include "app/core/system_info.h"
#include "app/crash/signal_safe_text.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int kMaxFrames = 128;
const char kRule[] = "//=====================================================\n";

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        // Any other signal gets an empty name after its hex code.
        return "";
    }
}

// UTC date and time from seconds since 1970, by the civil-calendar arithmetic, because
// gmtime may take locks.
void AppendUtcTime(SignalSafeText& text, std::time_t seconds)
{
    // This division rounds down, so times before 1970 still give a second of the day in range:
    // seconds -1 gives day -1 and second 86399 of that day.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t secondOfDay = seconds - days * 86400;
    // Traced for seconds 0: z is 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
    // monthIndex 10, day 1, month 1, and year 369+1600+1, giving 1970-01-01. Month indexes start
    // at March, so January and February add one to the year.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    text.AppendDecimal(std::uint64_t(year), 4).Append("-").AppendDecimal(std::uint64_t(month), 2);
    text.Append("-").AppendDecimal(std::uint64_t(day), 2).Append(" ");
    text.AppendDecimal(std::uint64_t(secondOfDay / 3600), 2).Append(":");
    text.AppendDecimal(std::uint64_t(secondOfDay / 60 % 60), 2).Append(":");
    text.AppendDecimal(std::uint64_t(secondOfDay % 60), 2).Append(" UTC");
}

void WriteRegisters(SignalSafeText& text, int fd, const void* context)
{
#if defined(__x86_64__)
    if (!context)
        return;
    // Only x86-64 general registers are read from the ucontext; on other targets no register part
    // is written.
    const greg_t* regs = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    const struct {
        const char* name;
        int index;
    } registers[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
                     {"RDI", REG_RDI}, {"RIP", REG_RIP}, {"RSP", REG_RSP}, {"RBP", REG_RBP}, {"Flags", REG_EFL}};
    text.Append("\nRegisters:\n");
    for (const auto& reg : registers)
        text.Append(reg.name).Append(":").AppendHex(std::uint64_t(regs[reg.index]), 16).Append("\n");
    text.Flush(fd);
#else
    (void)text;
    (void)fd;
    (void)context;
#endif
}

void CopyInto(CrashReportHead& head, const QByteArray& text)
{
    // The heading is cut to fit the buffer and always ends in a zero byte, which the strlen in
    // WriteCrashReport relies on.
    const std::size_t size = std::min<std::size_t>(std::size_t(text.size()), sizeof head.text - 1);
    std::memcpy(head.text, text.constData(), size);
    head.text[size] = 0;
}

}  // namespace

void PrepareCrashReportHead(CrashReportHead& head)
{
    CModuleVersion version;
    version.LoadVersionInfo();
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString text = QString::fromLatin1(kRule);
    text += QStringLiteral("Exception report created by Quillmark\n");
    text += QStringLiteral("Version details: %1 %2-bit\n")
                .arg(version.GetValue(QStringLiteral("FileVersion")))
                .arg(int(sizeof(void*) * 8));
    text += QStringLiteral("System details: %1\n").arg(SystemInfo().VersionText().simplified());
    text += QStringLiteral("Program: %1\n").arg(program);
    CopyInto(head, text.toUtf8());

    // The first call of backtrace loads the unwinder, which allocates; do it now.
    void* frames[2];
    backtrace(frames, 2);
}

void WriteCrashReport(int fd, const CrashReportHead& head, const CrashEvent& event)
{
    SignalSafeText text;
    // If even the prepared heading cannot be written, the rest of the report is not tried.
    if (::write(fd, head.text, std::strlen(head.text)) < 0)
        return;
    text.Append("Time: ");
    AppendUtcTime(text, std::time(nullptr));
    text.Append("\n").Append(kRule).Append("\n");

    // A signal of 0 stands for an end through std::terminate, which carries a reason text instead
    // of signal details.
    if (event.signal != 0) {
        text.Append("Exception code: ").AppendHex(std::uint64_t(event.signal), 8).Append(" ");
        text.Append(SignalName(event.signal)).Append("\n");
        // Only a fault found by the processor has an address; a sent signal carries a sender.
        if (event.info && event.info->si_code > 0 && event.signal != SIGABRT) {
            text.Append("Fault address:  ").AppendHex(reinterpret_cast<std::uintptr_t>(event.info->si_addr), 16);
            text.Append("\n");
        }
    } else {
        text.Append("Exception code: std::terminate ");
        text.Append(event.terminateReason ? event.terminateReason : "").Append("\n");
    }
    // The text is flushed here because WriteRegisters and backtrace_symbols_fd write to fd on
    // their own. Without this, buffered text would land after their output.
    text.Flush(fd);
    WriteRegisters(text, fd, event.context);

    text.Append("\nCall stack:\n");
    text.Flush(fd);
    void* frames[kMaxFrames];
    // At most kMaxFrames frames are taken. backtrace_symbols_fd writes one line per frame straight
    // to fd without allocating memory.
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    text.Append("\n").Flush(fd);
}
