#include "quillmark_app.h"

#include "dialog_zoom.h"
#include "ending_signals.h"
#include "last_crash_notice.h"
#include "own_files_at_start.h"
#include "qt_translations.h"
#include "quillmark_dlg.h"
#include "start_arguments.h"
#include "start_screenshot.h"
#include "toolkit_folders_at_start.h"

#include "app/core/dpi_scale.h"
#include "app/core/key_state.h"
#include "app/instance/instance_message_server.h"
#include "app/instance/shared_data.h"
#include "app/instance/single_instance.h"
#include "platform/app_paths.h"
#include "platform/detached_process.h"
#include "platform/name_bytes.h"
#include "platform/profile_store.h"
#include "script/script_engine.h"
#include "ui/font_face.h"
#include "ui/system_colours.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

const QString kDialogFontSection = QStringLiteral("Settings");

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(NameText(argv[i]));
    return arguments;
}

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

DialogFontSettings ReadDialogFontSettings(const ProfileStore& profile, const QString& desktopFace, int desktopPointSize)
{
    DialogFontSettings settings;
    QString face = profile.string(kDialogFontSection, QStringLiteral("font_f"));
    if (!face.isEmpty() && !FontFaceExists(face))
        face.clear();
    settings.face = face.isEmpty() ? desktopFace : face;

    const qint64 size = profile.integer(kDialogFontSection, QStringLiteral("font_s"), 0);
    const int chosen = size > 5 ? int(std::min<qint64>(size, 0xFFFF)) : std::max(desktopPointSize, 0);
    settings.pointSize = chosen == 0 ? 0 : std::clamp(chosen, 5, 20);

    const qint64 zoom = profile.integer(kDialogFontSection, QStringLiteral("font_z"), 0);
    settings.zoom = zoom == 0 ? 0 : int(std::clamp<qint64>(zoom, -3, 5));
    return settings;
}

int CQuillmarkApp::Run(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    const StartRequest request =
        ParseStartArguments(ArgumentsOf(argc, argv), CommandLineText(argc, argv), AppPaths::currentFolder());
    switch (request.kind) {
    case StartRequest::Kind::Help:
    case StartRequest::Kind::Version:
        Print(stdout, request.message);
        return 0;
    case StartRequest::Kind::Error:
        Print(stderr, request.message);
        return 2;
    case StartRequest::Kind::Run:
        break;
    }
    // Before any part of the toolkit reads its own files there.
    if (!MoveSilentToolkitFolders())
        return 1;
    const QString& commandLine = request.commandLine;
    int exitCode = 0;
    // Before any window exists: a second start hands its command line over and ends.
    InstanceLock instanceLock;
    if (!CheckSingleInstance(commandLine, exitCode, instanceLock)) {
        if (exitCode != 0)
            Print(stderr, QStringLiteral("quillmark: Quillmark already runs on this desktop but did not take "
                                         "the command line over.\n"));
        return exitCode;
    }

    QApplication application(argc, argv);
    // Lets the desktop match the window with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.korvathsoftware.Quillmark"));
    InstallQtTranslations(application);
    InitDpiScale();
    KeyStateTracker::install();
    StartScriptEngine();

    // A move killed half-way leaves a temporary copy; the journal lets the next start name it. Set up meanwhile,
    // so a config and a data folder on a share that stopped cost the start one wait, not two.
    QElapsedTimer startClock;
    startClock.start();
    const QString dataFolder = AppPaths::dataFolder();
    const QByteArray tempJournal =
        dataFolder.isEmpty() ? QByteArray() : NameBytes(dataFolder + QStringLiteral("/journal"));
    // Where the journal goes when its own folder cannot take it: a stop is still named at the next start, as long as
    // the machine runs.
    const QString runtimeFolder = AppPaths::runtimeFolder();
    const QByteArray spareJournal =
        runtimeFolder.isEmpty() ? QByteArray() : NameBytes(runtimeFolder + QStringLiteral("/journal"));
    const JournalStart journal = StartJournalAtStart(tempJournal, spareJournal);

    std::unique_ptr<ProfileStore> profile = OpenProfileAtStart(AppPaths::userProfilePath());
    CCustomOccManager::Instance().Configure(
        ReadDialogFontSettings(*profile, QApplication::font().family(), QApplication::font().pointSize()),
        QApplication::font());
    CCustomOccManager::Instance().Install();
    InitUseSystemColors();

    InstanceMessageServer instanceServer;
    {
        const DialogFontSettings font = ReadDialogFontSettings(*profile, QString(), 0);
        CQuillmarkDlg window(*profile, AppPaths::preferencesIniPath(), commandLine, font.zoom);
        window.ServeHandOver(instanceServer);
        // A closed window would take paths it never shows: a start made from now on waits for the lock instead.
        QObject::connect(&window, &QDialog::finished, &instanceServer, &InstanceMessageServer::Close);
        ScheduleStartScreenshot(window);
        if (JournalAnswered(journal, tempJournal, int(std::max<qint64>(0, kOwnFileAnswerMs - startClock.elapsed())))) {
            ScheduleLastCrashNotice(window);
            ScheduleLeftTemporariesNotice(window, {tempJournal, spareJournal});
        }
        const EndingSignals endingSignals([&window] { window.EndSession(); });
        // Only once a signal to end closes the window as its close box does.
        instanceServer.Listen(InstanceSocketPath());
        window.exec();
        // The window's saves have ended: a later start reads them and runs while this process ends.
        instanceLock.Release();
        // Paths handed over while the window closed open in a start of their own, the first instance once this
        // one has gone.
        for (const QString& handedOver : window.HandedOverWhileClosing())
            StartDetachedProcess(QCoreApplication::applicationFilePath(), StartArgumentsFor(handedOver));
        // Nothing more is waited for: a helper thread that a share holds would hold the process at its
        // destructors or its end for as long as the share is silent.
        std::fflush(nullptr);
        ::_exit(0);
    }
}
