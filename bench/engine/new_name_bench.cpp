// ComputeNewName over 100,000 generated names with a typical criteria set: a v2 expression, a replace
// list and title case. Reports names per second as items_per_second.

#include "engine/new_name_pipeline.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

constexpr int kNameCount = 100'000;

QStringList GeneratedNames()
{
    static const char16_t* const kWords[] = {u"holiday", u"IMG", u"beach_day", u"école", u"family-photo",
                                             u"DSC", u"summer", u"report final", u"年会", u"draft"};
    static const char16_t* const kExtensions[] = {u".jpg", u".JPG", u".png", u".mp3", u".docx"};
    QStringList names;
    names.reserve(kNameCount);
    for (int i = 0; i < kNameCount; ++i) {
        names << QString::fromUtf16(kWords[i % 10]) + u'_' + QString::number(i * 7919 % 100'000) + u' '
                + QString::fromUtf16(kWords[(i / 10) % 10]) + QString::fromUtf16(kExtensions[i % 5]);
    }
    return names;
}

RenameCriteria TypicalCriteria()
{
    RenameCriteria criteria;
    criteria.regex.v2Mode = true;
    criteria.regex.match = QStringLiteral("^(IMG|DSC)_(\\d+)/gi");
    criteria.regex.replacement = QStringLiteral("Photo $2");
    criteria.replace.search = QStringLiteral("_|-|  ");
    criteria.replace.replacement = QStringLiteral(" | | ");
    criteria.caseChange.mode = RenameCriteria::Case::Title;
    return criteria;
}

void ComputeNewNames(benchmark::State& state)
{
    const QStringList names = GeneratedNames();
    const RenameCriteria criteria = TypicalCriteria();
    for (auto _ : state) {
        NewNameJob job;
        PrepareNewNameJob(criteria, job);
        QString newLocation;
        for (const QString& name : names) {
            job.name = name;
            ++job.counter;
            benchmark::DoNotOptimize(ComputeNewName(criteria, job, newLocation));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNameCount);
}

} // namespace

BENCHMARK(ComputeNewNames)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
