#include "own_files_at_start.h"

#include "app/core/ini_file.h"
#include "app/settings/preferences_startup.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"
#include "platform/profile_store.h"

#include <cstdio>
#include <functional>
#include <utility>

void TellUnanswered(const QByteArray& path, const char* consequence)
{
    std::fprintf(stderr, "quillmark: %s does not answer (its disk or share stopped): %s\n", path.constData(),
                 consequence);
}

std::unique_ptr<ProfileStore> OpenProfileAtStart(const QString& path)
{
    std::function<std::unique_ptr<ProfileStore>()> read = [path] { return std::make_unique<ProfileStore>(path); };
    if (std::optional<std::unique_ptr<ProfileStore>> profile = WaitAtMost(std::move(read), kOwnFileAnswerMs))
        return std::move(*profile);
    TellUnanswered(NameBytes(path), "the defaults are used and the file is left as it is.");
    return ProfileStore::leftUnread(path, kUnansweredReason);
}

void ReadPreferencesFileAtStart(CINIFile& ini)
{
    const QString path = ini.GetPath();
    if (path.isEmpty())
        return;
    auto read = std::make_shared<CINIFile>();
    read->SetPath(path);
    std::function<std::shared_ptr<CINIFile>()> work = [read] {
        read->IsReadable();
        return read;
    };
    if (const std::optional<std::shared_ptr<CINIFile>> answered = WaitAtMost(std::move(work), kOwnFileAnswerMs)) {
        ini = **answered;
        return;
    }
    TellUnanswered(NameBytes(path), "the defaults are used and the file is left as it is.");
    ini.GiveUpReading(kUnansweredReason);
}

JournalStart StartJournalAtStart(const QByteArray& folder)
{
    return cancellable_wait::Start<bool>([folder] {
        if (!folder.isEmpty())
            startTempJournal(folder);
        return true;
    });
}

bool JournalAnswered(const JournalStart& start, const QByteArray& folder, int limitMs)
{
    if (cancellable_wait::TakeAtMost(start, limitMs))
        return true;
    TellUnanswered(folder, "temporaries that a killed run may have left are not looked for.");
    return false;
}
