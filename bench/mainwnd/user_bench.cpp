// The program as a person meets it, through a real X server: build/bin/quillmark is started on a folder of
// N files, keys go in through XTest, the screen is read back with XGetImage, and a thread of its own pings
// the window (_NET_WM_PING) every 5 ms, so the longest unanswered ping is the longest time a person would
// have found the window frozen. Each figure is printed beside its reference from the same run:
//   - 100,000 and 1,000,000 files: start to the first rows shown in the list and to all rows listed
//     (the item count in the status bar has stopped changing), beside find(1) over the same folder; the
//     window's first paint (from its mapping to its first frame on the screen), on that folder and on an
//     empty one; the longest stall while rows arrive after that frame, and the longest around the
//     listing's end (its order, counts, selection and the preview's start); the program's resident memory
//     with the rows listed, beside the same program started on an empty folder; Ctrl+C of every row: the
//     longest stall until the program holds the clipboard, and the memory the copy adds;
//   - 100,000 files renamed with the Actions menu's Rename (a prefix from a favourites file, every row
//     selected on listing), with the real progress popup, beside a loop of rename(2) over the same names
//     in the same folder; then the menu's Undo, answered by a click on Yes, until the list shows the old
//     names again with their counts and new names, beside the loop that renames them back; the longest stall
//     of each, and the longest within 100 ms of the progress popup's first show and of its close. Three
//     rounds (or as many as a number after the files asks), each beside the median of three loops around
//     it, since the machine's load changes from second to second; the median and the worst ratio count.
// A run ends when the last name is on disk, no dialog of the program is shown, the status bar's message
// has stopped changing and the window answers; an undo is also timed until its list shows the names again.
//
// Not part of the test command. It needs a display of its own with a window manager, for example:
//   taskset -c 4-7 Xvfb :22 -screen 0 1600x1000x24 &
//   DISPLAY=:22 taskset -c 4-7 openbox &
//   DISPLAY=:22 QMK_BENCH_PROGRAM_CPUS=4-7 taskset -c 2-7 build/bench/mainwnd/user_bench build/bin/quillmark
//       [listing|rename [files [rounds]]]   (one command line)
// QMK_BENCH_PROGRAM_CPUS (a list such as "4-7" or "1,4-5") names the cores the program, find(1) and the
// rename(2) loops run on; the benchmark's own threads, the pinger and the one that reads the screen, keep
// to the other cores it was given, so that a busy program never delays a ping's sending or its reading.
// Without it everything shares the cores the benchmark was started on. Give the X server the program's
// cores, as above.
// "listing" or "rename" runs one part alone, and a number after it sets the files ("rename" then takes the
// rounds); the folders live in one folder in the system's temporary folder. Each step is told on standard
// error. The waits read the screen: a window that cannot be seen (another window over it, or none shown) ends
// the run after a step's time-out with a message that says so, rather than a wait for ever, and removes the
// folders it made.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start, Clock::time_point at = Clock::now())
{
    return std::chrono::duration<double, std::milli>(at - start).count();
}

// How long a step that waits on the window may go on; a listing of a million files on a busy machine takes
// a minute or two.
constexpr int kStepTimeoutSeconds = 300;

// The step under way, when it started, and the program to stop when it never ends.
std::atomic<const char*> g_step {nullptr};
std::atomic<bool> g_stepWatched {false};
std::atomic<Clock::rep> g_stepStarted {0};
std::atomic<qint64> g_programPid {0};
// Every folder the run makes lives in this one, which a run that gives up removes before it ends.
std::string g_scratchFolder;

// `watched`: the step waits on what the window shows and ends the run when it takes too long.
void Step(const char* what, bool watched = true)
{
    g_stepStarted = Clock::now().time_since_epoch().count();
    g_step = what;
    g_stepWatched = watched;
    std::fprintf(stderr, "user_bench: %s\n", what);
}

// Ends the run, the program and the folders it made with it.
[[noreturn]] void GiveUp()
{
    if (const qint64 pid = g_programPid)
        ::kill(pid_t(pid), SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(g_scratchFolder, ignored);
    std::_Exit(3);
}

void StartStepWatch()
{
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const Clock::time_point started {Clock::duration(g_stepStarted.load())};
            if (!g_stepWatched || MsSince(started) < kStepTimeoutSeconds * 1e3)
                continue;
            std::fprintf(stderr,
                         "user_bench: gave up after %d s %s: the program's window cannot be seen (another window "
                         "covers it, or it is not shown on this display), or the program hangs\n",
                         kStepTimeoutSeconds, g_step.load());
            GiveUp();
        }
    }).detach();
}

QByteArray FileName(const char* prefix, int k)
{
    char name[40];
    std::snprintf(name, sizeof name, "%sfile_%06d.txt", prefix, k);
    return name;
}

void CreateFiles(const QByteArray& folder, int count)
{
    for (int k = 0; k < count; ++k)
        ::close(::open((folder + FileName("", k)).constData(), O_WRONLY | O_CREAT, 0644));
}

// The cores QMK_BENCH_PROGRAM_CPUS names, empty when it is not set; the process ends on a list it cannot read.
std::optional<cpu_set_t> ProgramCpus()
{
    const QByteArray list = qgetenv("QMK_BENCH_PROGRAM_CPUS").trimmed();
    if (list.isEmpty())
        return std::nullopt;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    for (const QByteArray& range : list.split(',')) {
        const QList<QByteArray> ends = range.split('-');
        bool firstRead = false;
        bool lastRead = false;
        const int first = ends.constFirst().trimmed().toInt(&firstRead);
        const int last = ends.constLast().trimmed().toInt(&lastRead);
        if (ends.size() > 2 || !firstRead || !lastRead || first < 0 || last < first || last >= CPU_SETSIZE) {
            std::fprintf(stderr, "QMK_BENCH_PROGRAM_CPUS: \"%s\" is not a list of cores such as 4-7 or 1,4-5\n",
                         list.constData());
            std::exit(2);
        }
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &cpus);
    }
    return cpus;
}

// Keeps this process's threads, and those it starts, off the program's cores.
void KeepOffProgramCpus(const cpu_set_t& program)
{
    cpu_set_t own;
    if (::sched_getaffinity(0, sizeof own, &own) != 0) {
        std::perror("sched_getaffinity");
        std::exit(2);
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &program))
            CPU_CLR(cpu, &own);
    }
    if (CPU_COUNT(&own) == 0 || ::sched_setaffinity(0, sizeof own, &own) != 0) {
        std::fprintf(stderr, "QMK_BENCH_PROGRAM_CPUS leaves the benchmark none of the cores it may use\n");
        std::exit(2);
    }
}

// Starts the process on the program's cores, when they are named.
void RunOnProgramCpus(QProcess& process)
{
    static const std::optional<cpu_set_t> cpus = ProgramCpus();
    if (!cpus)
        return;
    process.setChildProcessModifier([] {
        if (::sched_setaffinity(0, sizeof *cpus, &*cpus) != 0)
            ::_exit(127);
    });
}

bool Exists(const QByteArray& path)
{
    struct stat info { };
    return ::lstat(path.constData(), &info) == 0;
}

// In list order, or from the last name to the first as the undo goes; the order decides which blocks
// of a large folder the file system finds in its cache. On the program's cores, beside its X server, as
// the program's own renames run.
double RenameLoopSeconds(const QByteArray& folder, int count, const char* from, const char* to, bool reverse = false)
{
    double seconds = 0;
    std::thread loop([&] {
        if (const std::optional<cpu_set_t> cpus = ProgramCpus())
            ::sched_setaffinity(0, sizeof *cpus, &*cpus);
        const Clock::time_point start = Clock::now();
        for (int step = 0; step < count; ++step) {
            const int k = reverse ? count - 1 - step : step;
            if (::rename((folder + FileName(from, k)).constData(), (folder + FileName(to, k)).constData()) != 0)
                std::perror("rename");
        }
        seconds = MsSince(start) / 1e3;
    });
    loop.join();
    return seconds;
}

double FindSeconds(const QByteArray& folder)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    RunOnProgramCpus(find);
    const Clock::time_point start = Clock::now();
    find.start(QStringLiteral("find"), {QFile::decodeName(folder)});
    find.waitForFinished(-1);
    return MsSince(start) / 1e3;
}

double ResidentMegabytes(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

Atom Intern(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

std::vector<unsigned long> WindowProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

// Pings the window every 5 ms on a connection of its own and keeps each ping's answer time.
class Pinger {
public:
    Pinger() = default;
    ~Pinger() { Stop(); }
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    // Times are kept in ms since `origin`.
    void Start(Window window, Clock::time_point origin)
    {
        m_window = window;
        m_origin = origin;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The longest wait for an answer of a ping sent between the two times (ms since the origin); a ping
    // still unanswered counts until now.
    double LongestStall(double fromMs, double toMs)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        double longest = 0;
        for (const Ping& ping : m_pings) {
            if (ping.sentMs >= fromMs - 5 && ping.sentMs <= toMs)
                longest = std::max(longest, ping.answeredMs - ping.sentMs);
        }
        if (m_outstandingMs >= 0 && m_outstandingMs <= toMs)
            longest = std::max(longest, MsSince(m_origin) - m_outstandingMs);
        return longest;
    }
    // The longest wait for an answer of a ping answered at or after `answeredFromMs` and sent by `sentToMs`:
    // the stalls that lasted until that moment or began after it.
    double LongestStallThrough(double answeredFromMs, double sentToMs)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        double longest = 0;
        for (const Ping& ping : m_pings) {
            if (ping.answeredMs >= answeredFromMs && ping.sentMs <= sentToMs)
                longest = std::max(longest, ping.answeredMs - ping.sentMs);
        }
        if (m_outstandingMs >= 0 && m_outstandingMs <= sentToMs)
            longest = std::max(longest, MsSince(m_origin) - m_outstandingMs);
        return longest;
    }
    // The longest time without an answer after `fromMs`, of the pings sent by `toMs`: a ping sent before
    // that moment counts from it, so that what came before is left to a figure of its own.
    double LongestStallAfter(double fromMs, double toMs)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        double longest = 0;
        for (const Ping& ping : m_pings) {
            if (ping.answeredMs >= fromMs && ping.sentMs <= toMs)
                longest = std::max(longest, ping.answeredMs - std::max(ping.sentMs, fromMs));
        }
        if (m_outstandingMs >= 0 && m_outstandingMs <= toMs)
            longest = std::max(longest, MsSince(m_origin) - std::max(m_outstandingMs, fromMs));
        return longest;
    }
    // When the first ping sent at or after the time was answered; empty until then.
    std::optional<double> AnsweredAfter(double sentMs)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto ping = m_pings.rbegin(); ping != m_pings.rend() && ping->sentMs >= sentMs; ++ping) {
            if (std::next(ping) == m_pings.rend() || std::next(ping)->sentMs < sentMs)
                return ping->answeredMs;
        }
        return std::nullopt;
    }

private:
    struct Ping {
        double sentMs;
        double answeredMs;
    };

    // On a connection of its own through xcb, which needs no lock shared with the main thread's Xlib.
    void Run()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Qt answers on the root window with the structure-notify mask, other clients with the substructure one.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
        const xcb_atom_t ping = InternAtom(connection, "_NET_WM_PING");
        for (uint32_t serial = 1; !m_stop; ++serial) {
            xcb_client_message_event_t event {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = xcb_window_t(m_window);
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = serial;
            event.data.data32[2] = xcb_window_t(m_window);
            const double sent = MsSince(m_origin);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_outstandingMs = sent;
            }
            xcb_send_event(connection, 0, xcb_window_t(m_window), XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&event));
            xcb_flush(connection);
            if (!AwaitAnswer(connection, ping, serial))
                break;
            const double answered = MsSince(m_origin);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_pings.push_back({sent, answered});
                m_outstandingMs = -1;
            }
            const double next = sent + 5;
            if (const double now = MsSince(m_origin); now < next)
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(next - now));
        }
        xcb_disconnect(connection);
    }

    static xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    bool AwaitAnswer(xcb_connection_t* connection, xcb_atom_t ping, uint32_t serial)
    {
        while (!m_stop) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                const bool answer = (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE
                                    && message->data.data32[0] == ping && message->data.data32[1] == serial;
                std::free(event);
                if (answer)
                    return true;
            }
            if (xcb_connection_has_error(connection))
                return false;
            pollfd descriptor {xcb_get_file_descriptor(connection), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
        }
        return false;
    }

    Clock::time_point m_origin;
    Window m_window = None;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::mutex m_mutex;
    std::vector<Ping> m_pings;
    double m_outstandingMs = -1;
};

// A part of the main window, in fractions of its size.
struct Area {
    double left, top, right, bottom;
};
// The first rows of the Name column, and the item count at the left of the status bar.
constexpr Area kNameCells {0.20, 0.10, 0.38, 0.24};
// The first rows from the Name column to the Status column: names, new names and statuses.
constexpr Area kFirstRows {0.20, 0.10, 0.85, 0.24};
constexpr Area kCountPane {0.01, 0.965, 0.19, 0.99};
// The status bar's message, which tells that a folder is being scanned until the listing ends.
constexpr Area kMessagePane {0.38, 0.965, 0.95, 0.99};
// The menu bar, light once the window has drawn its first frame and black before.
constexpr Area kMenuBar {0.0, 0.0, 1.0, 0.02};

struct AreaLook {
    size_t hash = 0;
    int darkPixels = 0;
    int pixels = 0;
    // Text on a light ground, not the black of a window not painted yet.
    bool HasText() const { return darkPixels > 20 && darkPixels < pixels / 2; }
    bool Painted() const { return pixels > 0 && darkPixels < pixels / 2; }
};

// When a run's progress popup was first seen shown and then seen gone, in ms since the program's start.
struct PopupTimes {
    double shownMs = -1;
    double goneMs = -1;
};

// One started program on a folder, with a profile of its own: no question before or after a rename,
// every row selected once listed, and a favourites file that puts "g" before every name.
class Program {
public:
    Program(Display* display, const QString& program, const QTemporaryDir& home, const QByteArray& folder)
        : m_display(display), m_origin(Clock::now())
    {
        const QString config = home.filePath(QStringLiteral("config"));
        QDir().mkpath(config + QStringLiteral("/Quillmark"));
        QFile favourites(home.filePath(QStringLiteral("g.qmk")));
        favourites.open(QIODevice::WriteOnly);
        favourites.write("[Additions]\nPrefix=g\n[Criteria]\nAdditions=1\n");
        favourites.close();
        QFile ini(config + QStringLiteral("/Quillmark/Quillmark.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Preferences]\nDisplay Warning Message=0\nDisplay Confirmation Message=0\nAuto Select Entries=1\n"
                  "Favourite Path="
                  + QFile::encodeName(favourites.fileName()) + "\n");
        ini.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QMK_CONFIG_DIR"), config);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("xcb"));  // on this display, whatever the tests use
        for (const char* name : {"QMK_DATA_DIR", "QMK_DOCUMENTS_DIR", "QMK_RUNTIME_DIR"}) {
            const QString path = home.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QString::fromLatin1(name), path);
        }
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        RunOnProgramCpus(m_process);
        m_origin = Clock::now();
        m_process.start(program, {QFile::decodeName(folder)});
        m_process.waitForStarted(-1);
        g_programPid = m_process.processId();
        Step("waiting for the main window");
        while ((m_main = FindWindow(false)) == None)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_mappedMs = Now();
        m_pinger.Start(m_main, m_origin);
        Step("waiting for the first frame");
        while (!Look(kMenuBar).Painted())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_firstFrameMs = Now();
    }
    ~Program()
    {
        m_pinger.Stop();
        g_programPid = 0;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(-1);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    double Now() const { return MsSince(m_origin); }
    double MappedMs() const { return m_mappedMs; }
    double FirstFrameMs() const { return m_firstFrameMs; }
    double FirstPaintMs() const { return m_firstFrameMs - m_mappedMs; }
    qint64 Pid() const { return m_process.processId(); }
    Pinger& Pings() { return m_pinger; }

    // A shown top-level window of the program: its main window, or one of its dialogs other than `except`.
    Window FindWindow(bool dialog, Window except = None)
    {
        const Window root = DefaultRootWindow(m_display);
        const Atom pidAtom = Intern(m_display, "_NET_WM_PID");
        for (const unsigned long client :
             WindowProperty(m_display, root, Intern(m_display, "_NET_CLIENT_LIST"), XA_WINDOW)) {
            const std::vector<unsigned long> pid = WindowProperty(m_display, client, pidAtom, XA_CARDINAL);
            if (pid.empty() || qint64(pid.front()) != Pid() || client == except)
                continue;
            Window owner = None;
            XGetTransientForHint(m_display, client, &owner);
            XWindowAttributes attributes {};
            if (XGetWindowAttributes(m_display, client, &attributes) && attributes.map_state == IsViewable
                && (owner != None) == dialog)
                return client;
        }
        return None;
    }

    AreaLook Look(const Area& area)
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes(m_display, m_main, &attributes);
        const int x = int(area.left * attributes.width);
        const int y = int(area.top * attributes.height);
        const int width = int((area.right - area.left) * attributes.width);
        const int height = int((area.bottom - area.top) * attributes.height);
        AreaLook look;
        look.pixels = width * height;
        XImage* image = XGetImage(m_display, m_main, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image)
            return look;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                look.hash = look.hash * 1000003u ^ pixel;
                const unsigned long luminance = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
                look.darkPixels += luminance < 3 * 110 ? 1 : 0;
            }
        }
        XDestroyImage(image);
        return look;
    }

    // Raised, focused, the pointer out of the way of tooltips.
    void Focus()
    {
        XRaiseWindow(m_display, m_main);
        XSetInputFocus(m_display, m_main, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(m_display, -1, 1, 1, CurrentTime);
        XSync(m_display, False);
    }

    void Key(KeySym symbol, KeySym modifier = NoSymbol)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        const KeyCode held = modifier == NoSymbol ? 0 : XKeysymToKeycode(m_display, modifier);
        if (held)
            XTestFakeKeyEvent(m_display, held, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (held)
            XTestFakeKeyEvent(m_display, held, False, CurrentTime);
        XSync(m_display, False);
    }

    // Where a person clicks to give the dialog's default answer, in the root window: the middle of the button
    // the style outlines in its highlight colour, the only colour of that kind in a box without an icon.
    std::optional<std::pair<int, int>> DefaultButtonCentre(Window dialog)
    {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(m_display, dialog, &attributes))
            return std::nullopt;
        XImage* image = XGetImage(m_display, dialog, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        int left = attributes.width;
        int top = attributes.height;
        int right = -1;
        int bottom = -1;
        for (int row = 0; row < attributes.height; ++row) {
            for (int column = 0; column < attributes.width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                const int red = int((pixel >> 16) & 0xFF);
                const int blue = int(pixel & 0xFF);
                if (blue < 120 || blue < red + 80)
                    continue;
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        XDestroyImage(image);
        if (right < 0)
            return std::nullopt;
        int x = 0;
        int y = 0;
        Window child = None;
        XTranslateCoordinates(m_display, dialog, DefaultRootWindow(m_display), (left + right) / 2, (top + bottom) / 2,
                              &x, &y, &child);
        return std::pair {x, y};
    }

    // A click as a hand makes it, the button held a moment, then the pointer out of the way, so that no tooltip
    // shows over the rows being watched. The time of the button's release, which is when a button answers.
    double Click(int x, int y)
    {
        constexpr auto kHeld = std::chrono::milliseconds(50);
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(kHeld);
        XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(kHeld);
        const double releasedMs = Now();
        XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
        XSync(m_display, False);
        XTestFakeMotionEvent(m_display, -1, 1, 1, CurrentTime);
        XSync(m_display, False);
        return releasedMs;
    }

    // Until the area has not changed for `quietMs`; the time of its last change.
    double UntilStill(const Area& area, double quietMs, double limitMs = 600'000)
    {
        AreaLook last = Look(area);
        double changedMs = Now();
        while (Now() - changedMs < quietMs && Now() < limitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const AreaLook look = Look(area);
            if (look.hash != last.hash) {
                last = look;
                changedMs = Now();
            }
        }
        return changedMs;
    }

    // Until none of the areas has changed for `quietMs`; the time of the last change of any, or `lastChangeMs`,
    // a change known before the watch, when none came since.
    double UntilAllStill(const std::vector<Area>& areas, double quietMs, double lastChangeMs)
    {
        std::vector<size_t> last;
        for (const Area& area : areas)
            last.push_back(Look(area).hash);
        double changedMs = lastChangeMs;
        const double watchedFrom = Now();
        while (Now() - std::max(changedMs, watchedFrom) < quietMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (size_t area = 0; area < areas.size(); ++area) {
                const size_t hash = Look(areas[area]).hash;
                if (hash != last[area]) {
                    last[area] = hash;
                    changedMs = Now();
                }
            }
        }
        return changedMs;
    }

    // Until the condition holds, no dialog is shown and a ping sent after that is answered: the time of
    // that answer. A dialog other than `asked` (the question that started the run) is the run's progress
    // popup: when it was first seen, and when it was seen gone, go into `popup`.
    double UntilDone(const std::function<bool()>& done, PopupTimes& popup, Window asked)
    {
        constexpr double kPopupLookMs = 5;
        double lookedMs = 0;
        for (;;) {
            while (!done()) {
                if (popup.shownMs < 0 && Now() - lookedMs >= kPopupLookMs) {
                    lookedMs = Now();
                    if (FindWindow(true, asked) != None)
                        popup.shownMs = lookedMs;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (FindWindow(true, asked) != None) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const double seenMs = Now();
            if (popup.shownMs >= 0 && popup.goneMs < 0)
                popup.goneMs = seenMs;
            for (;;) {
                if (const std::optional<double> answered = m_pinger.AnsweredAfter(seenMs))
                    return *answered;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    Window UntilDialog()
    {
        Window dialog = None;
        while ((dialog = FindWindow(true)) == None)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return dialog;
    }

private:
    Display* m_display;
    Clock::time_point m_origin;
    Pinger m_pinger;
    QProcess m_process;
    Window m_main = None;
    double m_mappedMs = 0;
    double m_firstFrameMs = 0;
};

struct Listed {
    double firstRowsMs = 0;
    double allRowsMs = 0;
    double stallMs = 0;
    double endStallMs = 0;
};

Listed WaitForListing(Program& program)
{
    Listed listed;
    Step("waiting for the first rows");
    while (!program.Look(kNameCells).HasText())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    listed.firstRowsMs = program.Now();
    Step("waiting for the last rows");
    // The scanning message goes for good when the listing ends (it may blink while rows arrive); one too
    // short to be seen leaves the count still.
    const double seenBy = program.Now() + 1000;
    bool scanning = false;
    while (!scanning && program.Now() < seenBy) {
        scanning = program.Look(kMessagePane).HasText();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double emptySince = -1;
    while (scanning && (emptySince < 0 || program.Now() - emptySince < 500)) {
        if (program.Look(kMessagePane).HasText())
            emptySince = -1;
        else if (emptySince < 0)
            emptySince = program.Now();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    listed.allRowsMs = scanning ? emptySince : program.UntilStill(kCountPane, 1000);
    listed.stallMs = program.Pings().LongestStallAfter(program.FirstFrameMs(), listed.allRowsMs);
    program.UntilStill(kCountPane, 1000);  // every row selected
    // The end of the listing: the rows' order, the counts, the selection and the preview's start come just
    // before the last rows show, and the screen lags the window by a frame.
    listed.endStallMs = program.Pings().LongestStallThrough(listed.allRowsMs - 50, program.Now());
    return listed;
}

// Ctrl+C with every row selected: the longest stall from the key until the program takes the clipboard
// (plus 100 ms), and what the copy leaves in memory.
void CopyFigures(Display* display, Program& program, int count, double listedMb)
{
    Step("copying every row with Ctrl+C");
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window before = XGetSelectionOwner(display, clipboard);
    program.Focus();
    const double pressedMs = program.Now();
    program.Key(XK_c, XK_Control_L);
    double ownedMs = -1;
    while (ownedMs < 0 && program.Now() - pressedMs < 120'000) {
        if (XGetSelectionOwner(display, clipboard) != before)
            ownedMs = program.Now();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ownedMs < 0) {
        std::printf("  Ctrl+C           no copy seen within 120 s\n");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const double stallMs = program.Pings().LongestStall(pressedMs, ownedMs + 100);
    std::printf("  Ctrl+C           %8.1f ms  reference %.1f ms   longest stall; on the clipboard after %.3f s, "
                "memory %+.0f MB\n",
                stallMs, count > 100'000 ? 100.0 : 50.0, (ownedMs - pressedMs) / 1e3,
                ResidentMegabytes(program.Pid()) - listedMb);
}

void ListingFigures(Display* display, const QString& quillmark, int count)
{
    QTemporaryDir files;
    const QByteArray folder = QFile::encodeName(files.path()) + '/';
    Step("making the files", false);
    CreateFiles(folder, count);
    Step("find(1) over the folder", false);
    double findSeconds = 1e9;
    for (int round = 0; round < 2; ++round)  // neither side meets the folder cold
        findSeconds = std::min(findSeconds, FindSeconds(folder));
    double emptyMb = 0;
    double emptyPaintMs = 0;
    {
        QTemporaryDir home;
        QTemporaryDir empty;
        Program program(display, quillmark, home, QFile::encodeName(empty.path()));
        program.UntilStill(kCountPane, 1000);
        emptyMb = ResidentMegabytes(program.Pid());
        emptyPaintMs = program.FirstPaintMs();
    }
    QTemporaryDir home;
    Program program(display, quillmark, home, folder);
    const Listed listed = WaitForListing(program);
    const double listedMb = ResidentMegabytes(program.Pid());
    std::printf("%d files, the program started on their folder (window shown after %.0f ms)\n", count,
                program.MappedMs());
    std::printf("  first rows shown %8.3f s\n", listed.firstRowsMs / 1e3);
    std::printf("  all rows listed  %8.3f s   find %7.3f s: %.2fx\n", listed.allRowsMs / 1e3, findSeconds,
                listed.allRowsMs / 1e3 / findSeconds);
    std::printf("  first paint      %8.1f ms  reference 50.0 ms   empty folder %.1f ms\n", program.FirstPaintMs(),
                emptyPaintMs);
    std::printf("  longest stall    %8.1f ms  reference 50.0 ms   while rows arrive, after the first paint\n",
                listed.stallMs);
    std::printf("  at the end       %8.1f ms  reference %.1f ms\n", listed.endStallMs, count > 100'000 ? 100.0 : 50.0);
    std::printf("  memory           %8.0f MB  empty folder %.0f MB: %.0f bytes a row\n", listedMb, emptyMb,
                (listedMb - emptyMb) * 1024 * 1024 / count);
    CopyFigures(display, program, count, listedMb);
}

// A rename(2) loop over the program's own names in its own folder, forward and back: the reference
// of a round. The machine's load changes from one second to the next, and a loop of 100,000 renames
// swings by half its time between seconds, so each round times three loops of each way: before the
// rename, between the rename and the undo (back, then forward again, as the undo finds the files), and
// after the undo; the median of the three is the reference.
struct LoopTimes {
    double forward = 0;
    double back = 0;
};

LoopTimes RenameLoops(const QByteArray& folder, int count)
{
    LoopTimes loops;
    loops.forward = RenameLoopSeconds(folder, count, "", "g");
    loops.back = RenameLoopSeconds(folder, count, "g", "", true);
    return loops;
}

// The files renamed by the program are taken back and renamed again, as the program left them.
LoopTimes RenameLoopsBack(const QByteArray& folder, int count)
{
    LoopTimes loops;
    loops.back = RenameLoopSeconds(folder, count, "g", "", true);
    loops.forward = RenameLoopSeconds(folder, count, "", "g");
    return loops;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct RoundFigures {
    double rename = 0;
    double undo = 0;
    // The undo until its list shows the old names again, counted and their new names previewed: what a person
    // waits for, and the figure beside the loop.
    double relisted = 0;
    double renameLoop = 0;
    double undoLoop = 0;
    // The undo's three loops in the order timed: a round slower than all three is the program's.
    double undoLoops[3] = {0, 0, 0};
    double renameStall = 0;
    double undoStall = 0;
    double relistStall = 0;  // after the undo until its names show again and their new names are previewed
    // Around the progress popup's first show and its close, of the rename and of the undo.
    double popupShowStall = 0;
    double popupCloseStall = 0;
};

// From the key that starts a run to the moment the window shows its end: the last name is on disk,
// no dialog is shown, the status bar's message (the run's summary) has stopped changing and the
// window answers.
// The longest stalls within 100 ms of the popup's first show and of its close go into the figures.
double RunSeconds(Program& program, double startMs, const std::function<bool()>& done, RoundFigures& figures,
                  Window asked = None)
{
    PopupTimes popup;
    const double answeredMs = program.UntilDone(done, popup, asked);
    const double shownMs = program.UntilStill(kMessagePane, 300);
    constexpr double kAroundMs = 100;
    if (popup.shownMs < 0) {
        std::printf("  (a run ended before its progress popup showed)\n");
    } else {
        Pinger& pings = program.Pings();
        figures.popupShowStall =
            std::max(figures.popupShowStall, pings.LongestStall(popup.shownMs - kAroundMs, popup.shownMs + kAroundMs));
        figures.popupCloseStall =
            std::max(figures.popupCloseStall, pings.LongestStall(popup.goneMs - kAroundMs, popup.goneMs + kAroundMs));
    }
    return (std::max(answeredMs, shownMs) - startMs) / 1e3;
}

RoundFigures RenameRound(Program& program, const QByteArray& folder, int count)
{
    RoundFigures figures;
    const QByteArray lastRenamed = folder + FileName("g", count - 1);
    const QByteArray lastUndone = folder + FileName("", 0);
    program.UntilStill(kNameCells, 1000);  // the preview has given every row its new name
    const LoopTimes before = RenameLoops(folder, count);
    program.Focus();
    program.Key(XK_a, XK_Alt_L);  // the Actions menu
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double start = program.Now();
    program.Key(XK_f);  // Rename
    Step("renaming");
    figures.rename = RunSeconds(
        program, start, [&] { return Exists(lastRenamed); }, figures);
    figures.renameStall = program.Pings().LongestStall(start, start + figures.rename * 1e3);
    const LoopTimes between = RenameLoopsBack(folder, count);

    program.Focus();
    program.Key(XK_a, XK_Alt_L);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Key(XK_u);  // Undo, which asks first
    Step("waiting for the question");
    const Window question = program.UntilDialog();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Answered as a person does, by a click on Yes: its shortcut key would have the box show the button held
    // down for 100 ms before it answers, which would be timed as the undo's.
    const std::optional<std::pair<int, int>> yes = program.DefaultButtonCentre(question);
    if (!yes) {
        std::fprintf(stderr, "user_bench: no default button seen on the undo's question\n");
        GiveUp();
    }
    start = program.Click(yes->first, yes->second);
    Step("undoing");
    figures.undo = RunSeconds(
        program, start, [&] { return Exists(lastUndone) && !Exists(lastRenamed); }, figures, question);
    figures.relisted =
        (program.UntilAllStill({kFirstRows, kCountPane}, 3000, start + figures.undo * 1e3) - start) / 1e3;
    figures.undoStall = program.Pings().LongestStall(start, start + figures.undo * 1e3);
    figures.relistStall = program.Pings().LongestStall(start + figures.undo * 1e3, start + figures.relisted * 1e3);

    const LoopTimes after = RenameLoops(folder, count);
    figures.renameLoop = Median({before.forward, between.forward, after.forward});
    figures.undoLoop = Median({before.back, between.back, after.back});
    figures.undoLoops[0] = before.back;
    figures.undoLoops[1] = between.back;
    figures.undoLoops[2] = after.back;
    return figures;
}

void RenameFigures(Display* display, const QString& quillmark, int count, int rounds)
{
    QTemporaryDir files;
    const QByteArray folder = QFile::encodeName(files.path()) + '/';
    Step("making the files", false);
    CreateFiles(folder, count);
    RenameLoops(folder, count);  // neither side meets the names cold
    QTemporaryDir home;
    Program program(display, quillmark, home, folder);
    WaitForListing(program);

    std::vector<double> renameRatios;
    std::vector<double> undoRatios;
    double stalls[5] = {0, 0, 0, 0, 0};
    std::printf("%d files renamed through the menu, each round beside the median of three rename(2) loops around "
                "it\n",
                count);
    for (int round = 0; round < rounds; ++round) {
        const RoundFigures f = RenameRound(program, folder, count);
        renameRatios.push_back(f.rename / f.renameLoop);
        undoRatios.push_back(f.relisted / f.undoLoop);
        stalls[0] = std::max(stalls[0], f.renameStall);
        stalls[1] = std::max(stalls[1], f.undoStall);
        stalls[2] = std::max(stalls[2], f.relistStall);
        stalls[3] = std::max(stalls[3], f.popupShowStall);
        stalls[4] = std::max(stalls[4], f.popupCloseStall);
        std::printf("  round %d: rename %6.3f s loop %6.3f s %.2fx, stall %5.1f ms; undo %6.3f s, names shown again "
                    "%6.3f s, loop %6.3f s (of %.3f %.3f %.3f) %.2fx, stall %5.1f ms, after it %5.1f ms; popup shown "
                    "stall %5.1f ms, closed stall %5.1f ms\n",
                    round + 1, f.rename, f.renameLoop, renameRatios.back(), f.renameStall, f.undo, f.relisted,
                    f.undoLoop, f.undoLoops[0], f.undoLoops[1], f.undoLoops[2], undoRatios.back(), f.undoStall,
                    f.relistStall, f.popupShowStall, f.popupCloseStall);
    }
    std::printf("  rename: median %.2fx, worst %.2fx the loop (reference 1.3x)   longest stall %6.1f ms (reference "
                "50.0 ms)\n",
                Median(renameRatios), *std::max_element(renameRatios.begin(), renameRatios.end()), stalls[0]);
    std::printf("  undo until its names show again: median %.2fx, worst %.2fx the loop (reference 1.3x)   longest "
                "stall %6.1f ms (reference 50.0 ms)\n",
                Median(undoRatios), *std::max_element(undoRatios.begin(), undoRatios.end()), stalls[1]);
    std::printf("  showing the names after the undo: longest stall %6.1f ms (reference 50.0 ms)\n", stalls[2]);
    std::printf("  progress popup: longest stall at its first show %6.1f ms, at its close %6.1f ms (reference 50.0 "
                "ms)\n",
                stalls[3], stalls[4]);
    if (!Exists(folder + FileName("", 0)))
        std::printf("error: the files are not back under their names\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/quillmark [listing|rename]\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (const std::optional<cpu_set_t> cpus = ProgramCpus())
        KeepOffProgramCpus(*cpus);
    XInitThreads();
    // A dialog of the program may go between finding it and asking about it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: set DISPLAY to a virtual display with a window manager\n");
        return 2;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks the XTest extension\n");
        return 2;
    }
    // The temporary folders made from here on, the program's too, are made in the scratch folder.
    const QTemporaryDir scratch;
    g_scratchFolder = QFile::encodeName(scratch.path()).toStdString();
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    StartStepWatch();
    const QString quillmark = QFile::decodeName(argv[1]);
    const QByteArray part = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const int count = argc > 3 ? std::atoi(argv[3]) : 0;
    if (part.isEmpty() || part == "listing") {
        for (const int listed : count > 0 ? std::vector<int> {count} : std::vector<int> {100'000, 1'000'000})
            ListingFigures(display, quillmark, listed);
    }
    if (part.isEmpty() || part == "rename")
        RenameFigures(display, quillmark, count > 0 ? count : 100'000, argc > 4 ? std::max(1, std::atoi(argv[4])) : 3);
    XCloseDisplay(display);
    return 0;
}
