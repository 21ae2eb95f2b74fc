#include "toolkit_folders_at_start.h"

#include "own_files_at_start.h"

#include "filelist/cancellable_wait.h"
#include "platform/app_paths.h"
#include "platform/file_system_probe.h"
#include "platform/name_bytes.h"
#include "platform/x_display.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

struct ToolkitFolder {
    const char* variable;
    // Its stand-in's name in the runtime folder; none for the runtime folder itself.
    const char* standIn;
};

// The runtime folder first: the others' stand-ins are made in it. XDG folders left unset follow HOME.
constexpr std::array<ToolkitFolder, 6> kToolkitFolders {{{"XDG_RUNTIME_DIR", nullptr},
                                                         {"HOME", "home"},
                                                         {"XDG_CONFIG_HOME", "config"},
                                                         {"XDG_DATA_HOME", "data"},
                                                         {"XDG_CACHE_HOME", "cache"},
                                                         {"XDG_STATE_HOME", "state"}}};

struct AskedFolder {
    const ToolkitFolder* folder;
    QByteArray path;
    std::shared_ptr<cancellable_wait::Answer<bool>> answer;
};

QString StandInFor(const ToolkitFolder& folder)
{
    // The system's temporary folder, as the runtime folder is when the session gives none.
    const QString standIn = folder.standIn == nullptr
                                ? QStringLiteral("/tmp/quillmark-%1").arg(::getuid())
                                : AppPaths::runtimeFolder() + QLatin1Char('/') + QLatin1String(folder.standIn);
    return AppPaths::makePrivateFolder(standIn) ? standIn : QString();
}

bool StartsOnX()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !qgetenv("DISPLAY").isEmpty() && qgetenv("WAYLAND_DISPLAY").isEmpty()
           && (platform.isEmpty() || platform.startsWith("xcb"));
}

}  // namespace

bool MoveSilentToolkitFolders()
{
    QElapsedTimer clock;
    clock.start();
    std::vector<AskedFolder> asked;
    for (const ToolkitFolder& folder : kToolkitFolders) {
        const QByteArray path = qgetenv(folder.variable);
        if (!path.startsWith('/'))
            continue;
        // A share's server is asked whatever its cached names and attributes: statfs always reaches it.
        asked.push_back({&folder, path, cancellable_wait::Start<bool>([path] {
                             FileSystemAnswers(path);
                             return true;
                         })});
    }
    bool homeMoved = false;
    for (const AskedFolder& ask : asked) {
        if (cancellable_wait::TakeAtMost(ask.answer, int(std::max<qint64>(0, kOwnFileAnswerMs - clock.elapsed()))))
            continue;
        const QString standIn = StandInFor(*ask.folder);
        if (standIn.isEmpty()) {
            TellUnanswered(ask.path, "no private folder could be made to stand in for it.");
            continue;
        }
        AppPaths::moveToolkitFolder(ask.folder->variable, NameBytes(standIn));
        homeMoved = homeMoved || std::strcmp(ask.folder->variable, "HOME") == 0;
        const QByteArray consequence = "the toolkit's own files are taken from " + NameBytes(standIn) + " instead.";
        TellUnanswered(ask.path, consequence.constData());
    }
    // X looks for its key in the home that moved; a display that asks for one cannot be reached.
    if (homeMoved && qgetenv("XAUTHORITY").isEmpty() && StartsOnX() && !XDisplayAdmitsUs()) {
        std::fprintf(stderr,
                     "quillmark: the X display %s cannot be reached without %s/.Xauthority, and that folder does "
                     "not answer (its disk or share stopped). Set XAUTHORITY to a copy of the file elsewhere.\n",
                     qgetenv("DISPLAY").constData(), AppPaths::userVariable("HOME").constData());
        return false;
    }
    return true;
}
