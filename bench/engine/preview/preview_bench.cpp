// The preview run over 100,000 selected rows with a v2 expression, a replace list, title case and
// numbering; and a burst of 20 recompute requests while those rows are selected, which must cost one run.

#include "engine/new_name_job.h"
#include "engine/preview/preview_host.h"
#include "engine/preview/preview_runner.h"
#include "engine/preview/recompute_request.h"
#include "engine/rename/key_state.h"
#include "engine/rename_criteria.h"
#include "filelist/model/shell_list_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kRowCount = 100'000;

// Never reports a cancel key, so a preview run is never cut short.
class NoKeys : public IKeyState {
public:
    bool IsKeyDown(CancelKey) override { return false; }
    bool TakeKeyPress(CancelKey) override { return false; }
    void WaitBriefly() override { }
};

// Also derives from QObject so that it can receive the posted recompute events; EventTarget
// returns this object.
class BenchHost : public QObject, public IPreviewHost {
public:
    BenchHost()
    {
        criteria.regex.v2Mode = true;
        criteria.regex.match = QStringLiteral("^(IMG|DSC)_(\\d+)/gi");
        criteria.regex.replacement = QStringLiteral("Photo $2");
        criteria.replace.search = QStringLiteral("_|-|  ");
        criteria.replace.replacement = QStringLiteral(" | | ");
        criteria.caseChange.mode = RenameCriteria::Case::Title;
        criteria.numbering.mode = RenameCriteria::Numbering::Suffix;
        criteria.numbering.separator = QStringLiteral(" ");
        // The pad width is given as text, like the other criteria fields.
        criteria.numbering.padWidth = QStringLiteral("6");

        static const char16_t* const kWords[] = {u"holiday", u"IMG",    u"beach_day",    u"école", u"family-photo",
                                                 u"DSC",     u"summer", u"report final", u"年会",  u"draft"};
        static const char16_t* const kExtensions[] = {u".jpg", u".JPG", u".png", u".mp3", u".docx"};
        std::vector<std::unique_ptr<ListItemData>> rows;
        rows.reserve(kRowCount);
        for (int i = 0; i < kRowCount; ++i) {
            auto record = std::make_unique<ListItemData>();
            const QString name = QString::fromUtf16(kWords[i % 10]) + u'_' + QString::number(i * 7919 % 100'000) + u' '
                                 + QString::fromUtf16(kWords[(i / 10) % 10]) + QString::fromUtf16(kExtensions[i % 5]);
            record->SetName(name);
            record->SetFolder({}, QStringLiteral("/data/photos"));
            record->attributes = record->newAttributes = 0x80;
            // Every row is selected, so a preview covers all kRowCount rows.
            record->selected = true;
            rows.push_back(std::move(record));
        }
        list.AppendRows(std::move(rows));
    }

    CShellListModel& List() override { return list; }
    bool IsListingInProgress() override { return false; }
    // Each call counts as one run: BurstOfEdits treats the number of calls as the number of
    // preview runs.
    const RenameCriteria& SaveCriteria() override
    {
        ++runs;
        return criteria;
    }
    bool IsSubfolderListingOn() override { return false; }
    void SetJobOptions(NewNameJob&) override { }
    void ShowColumn(int, bool) override { }
    void SetStatusMessage(const QString&) override { }
    void UpdateItemCounts() override { }
    void SetWaitCursor(bool) override { }
    void ShowExclamation(const QString&) override { }
    IKeyState& KeyState() override { return keys; }
    QObject* EventTarget() override { return this; }

    // Recompute events start the runner; every other event goes to QObject's default handling.
    bool event(QEvent* event) override
    {
        if (event->type() != kRecomputeNamesEvent)
            return QObject::event(event);
        runner.OnRecomputeNames(0, 0);
        return true;
    }

    CShellListModel list;
    RenameCriteria criteria;
    NoKeys keys;
    // The runner is declared after the members it reaches through the host, so those members are
    // constructed before it and destroyed after it.
    CPreviewRunner runner {*this};
    int runs = 0;
};

// One host is built on first use and shared by both benchmarks, so the 100,000 rows are created
// once. Because the first call comes from main, QCoreApplication already exists by then.
BenchHost& Host()
{
    static BenchHost host;
    return host;
}

void PreviewOfSelectedRows(benchmark::State& state)
{
    BenchHost& host = Host();
    for (auto _ : state)
        host.runner.RefreshPreview();
    state.SetItemsProcessed(state.iterations() * kRowCount);
}

// Each iteration resets the counter, posts 20 requests and then delivers them with
// sendPostedEvents. The benchmark stops with an error unless exactly one SaveCriteria call
// results.
void BurstOfEdits(benchmark::State& state)
{
    BenchHost& host = Host();
    for (auto _ : state) {
        host.runs = 0;
        for (int edit = 0; edit < 20; ++edit)
            PostRecomputeNames(&host);
        QCoreApplication::sendPostedEvents(&host);
        if (host.runs != 1)
            state.SkipWithError("a burst of requests did not collapse into one run");
    }
}

}  // namespace

BENCHMARK(PreviewOfSelectedRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BurstOfEdits)->Unit(benchmark::kMillisecond);

// A custom main is needed because posted events require a QCoreApplication, which must exist
// before the benchmarks call Host().
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
