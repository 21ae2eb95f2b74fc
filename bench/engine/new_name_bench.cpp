// ComputeNewName over 100,000 generated names with a typical criteria set: a v2 expression, a replace
// list and title case; and the later stages with placeholders and tags read from 100,000 list rows.
// Reports names per second as items_per_second.

#include "engine/new_name_pipeline.h"
#include "engine/tag_value_source.h"
#include "filelist/model/shell_list_model.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace {

constexpr int kNameCount = 100'000;

// Builds kNameCount names that mix ASCII, accented and CJK words, blanks, underscores and hyphens,
// and five extensions that differ in case.
QStringList GeneratedNames()
{
    static const char16_t* const kWords[] = {u"holiday", u"IMG",    u"beach_day",    u"école", u"family-photo",
                                             u"DSC",     u"summer", u"report final", u"年会",  u"draft"};
    static const char16_t* const kExtensions[] = {u".jpg", u".JPG", u".png", u".mp3", u".docx"};
    QStringList names;
    names.reserve(kNameCount);
    for (int i = 0; i < kNameCount; ++i) {
        // Word i % 10, "_", i * 7919 % 100,000, a blank, word (i / 10) % 10, extension i % 5: for
        // i = 13, 13 * 7919 = 102,947, which gives "école_2947 IMG.mp3". The product stays below
        // 2^31 for every i below 100,000.
        names << QString::fromUtf16(kWords[i % 10]) + u'_' + QString::number(i * 7919 % 100'000) + u' '
                     + QString::fromUtf16(kWords[(i / 10) % 10]) + QString::fromUtf16(kExtensions[i % 5]);
    }
    return names;
}

RenameCriteria TypicalCriteria()
{
    RenameCriteria criteria;
    criteria.regex.v2Mode = true;
    // Only words 1 and 5 ("IMG", "DSC") can match at the start, so one name in five goes through
    // the replacement.
    criteria.regex.match = QStringLiteral("^(IMG|DSC)_(\\d+)/gi");
    criteria.regex.replacement = QStringLiteral("Photo $2");
    // Search items and replacements are both separated by "|", three of each.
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
        // A new job on each iteration, so the counter and whatever PrepareNewNameJob sets up start
        // over on every pass.
        NewNameJob job;
        PrepareNewNameJob(criteria, job);
        QString newLocation;
        for (const QString& name : names) {
            job.name = name;
            // The counter goes up before each name, so the first name is computed with a counter
            // of 1.
            ++job.counter;
            benchmark::DoNotOptimize(ComputeNewName(criteria, job, newLocation));
        }
    }
    // Each iteration handles kNameCount names, so the rate is reported as names per second.
    state.SetItemsProcessed(state.iterations() * kNameCount);
}

// Values as a metadata cache would hand them back, without touching the disk.
class CachedTagValues : public ITagValueSource {
public:
    // Every read succeeds and returns the same fixed maps, whatever the path.
    bool ReadExifValues(const QString&, TagValueMap& values) override
    {
        values = m_exif;
        return true;
    }
    bool ReadFileProperties(const QString&, TagValueMap& byName, TagValueMap&) override
    {
        byName = m_properties;
        return true;
    }
    // Reports that no digest is available.
    bool ReadFileDigest(const QString&, const QString&, QString&) override { return false; }

private:
    TagValueMap m_exif {{QStringLiteral("exif:Make"), QStringLiteral("Canon")},
                        {QStringLiteral("exif:DateTimeOriginal"), QStringLiteral("2021:07:04 10:11:12")}};
    TagValueMap m_properties {{QStringLiteral("System.Size"), QStringLiteral("2,048 bytes")}};
};

// Row r of the list holds names[r], so the tag placeholders read the row that job.row points at.
void ComputeNewNamesWithTags(benchmark::State& state)
{
    const QStringList names = GeneratedNames();
    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (const QString& name : names) {
        auto row = std::make_unique<ListItemData>();
        row->SetName(name);
        row->size = 2048;
        row->Extras().cameraMake = QStringLiteral("Canon");
        rows.push_back(std::move(row));
    }
    // All rows are handed over in one call; after the move the vector is empty and the list owns
    // the rows.
    list.AppendRows(std::move(rows));
    CachedTagValues values;
    RenameCriteria criteria;
    // Takes two leading characters off the name, then builds a prefix and a suffix from
    // placeholders and tag fields that read the list row, the EXIF map and the file-property map.
    criteria.remove.firstCount = QStringLiteral("2");
    criteria.add.prefix = QStringLiteral("%ma %z <(#System.Size)> ");
    criteria.add.suffix = QStringLiteral("<_($exif:DateTimeOriginal)>_<removed>");
    criteria.autoDate.century = true;
    criteria.numbering.mode = RenameCriteria::Numbering::Suffix;
    criteria.numbering.separator = QStringLiteral("(:)");
    criteria.extension.mode = RenameCriteria::Extension::Lower;
    for (auto _ : state) {
        NewNameJob job;
        job.list = &list;
        job.tagValues = &values;
        job.extractExif = true;
        job.extractFileProperties = true;
        // The list and tag source are attached and extraction is switched on before
        // PrepareNewNameJob runs.
        PrepareNewNameJob(criteria, job);
        QString newLocation;
        for (int row = 0; row < kNameCount; ++row) {
            job.row = row;
            job.name = names[row];
            // The numbers are 1-based: row 0 is numbered "1".
            job.numberText = QString::number(row + 1);
            ++job.counter;
            benchmark::DoNotOptimize(ComputeNewName(criteria, job, newLocation));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNameCount);
}

}  // namespace

BENCHMARK(ComputeNewNames)->Unit(benchmark::kMillisecond);
BENCHMARK(ComputeNewNamesWithTags)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
