// Every worked example of the help pages, read out of the pages themselves and run through the real
// pipeline, script stage and metadata readers, so a page cannot teach what the program does not do.

#include "engine/tag_expansion.h"
#include "engine/text/character_codes.h"
#include "script/script_engine.h"
#include "tests/engine/pipeline/tag_test_support.h"
#include "tests/metadata/exif_fixtures.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One example block from a help page: the page it came from, its data-stage value, and the text of
// each code, pre or span element keyed by its class. Field returns an empty string for a class the
// example lacks, since QMap::value default-constructs.
struct HelpExample {
    QString page;
    QString stage;  // which panel the example fills
    // QMap::insert overwrites, so if two elements share a class the later one in the block wins.
    QMap<QString, QString> fields;  // class of an element of the example -> its text
    QString Field(const char* name) const { return fields.value(QString::fromLatin1(name)); }
};

QString HelpFolder()
{
    // The folder comes from the QMK_HELP_DIR macro, which the build must define or this file does
    // not compile.
    return QStringLiteral(QMK_HELP_DIR);
}

// "&amp;" is decoded last so that "&amp;lt;" becomes the literal "&lt;" and not "<". Decoding it
// first would turn a shown entity into a character.
QString PlainText(QString html)
{
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    return html.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString ReadPage(const QString& name)
{
    QFile file(HelpFolder() + u'/' + name);
    // An unreadable page gives an empty string, and so no examples. The required-pages check at
    // the end of the first test catches such a page.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QRegularExpression& ExamplePattern()
{
    // Lazy ".*?" with DotMatchesEverything lets a block span lines and end at the first closing
    // tag of the same name. The backreference \1 pairs <div> with </div> and <p> with </p>. The
    // pattern is shared so the second test strips exactly the blocks the first one checks.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(<(div|p) class="example" data-stage="([^"]+)">(.*?)</\1>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QList<HelpExample> ExamplesOfPage(const QString& page, const QString& html)
{
    // Class names are lowercase letters only, and element text is entity-decoded before use.
    static const QRegularExpression field(QStringLiteral(R"re(<(code|pre|span) class="([a-z]+)">(.*?)</\1>)re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QList<HelpExample> examples;
    for (const QRegularExpressionMatch& example : ExamplePattern().globalMatch(html)) {
        // Capture 2 is the data-stage value and capture 3 the block's inner HTML, which the field
        // pattern is run over.
        HelpExample found {page, example.captured(2), {}};
        for (const QRegularExpressionMatch& part : field.globalMatch(example.captured(3)))
            found.fields.insert(part.captured(2), PlainText(part.captured(3)));
        examples.append(found);
    }
    return examples;
}

QStringList HelpPages()
{
    return QDir(HelpFolder()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

// A JPEG that holds the camera model and the time taken the example names, or the example's content.
QByteArray FileContent(const HelpExample& example)
{
    // An example naming neither a model nor a taken time is written as its plain "content" text,
    // not as a JPEG.
    if (example.Field("model").isEmpty() && example.Field("taken").isEmpty())
        return example.Field("content").toUtf8();
    TiffBuilder tiff(false);
    const int ifd0 = tiff.AddDirectory();
    const int exif = tiff.AddDirectory();
    if (!example.Field("model").isEmpty())
        tiff.AddAscii(ifd0, 272, example.Field("model").toUtf8());
    // 34665 is the Exif IFD pointer, which links IFD0 to the second directory. The link is written
    // even when only a model is given.
    tiff.AddLink(ifd0, 34665, {exif});
    if (!example.Field("taken").isEmpty())
        tiff.AddAscii(exif, 36867, example.Field("taken").toUtf8());
    return JpegWithSections({ExifApp1(tiff.Build())});
}

void FillCriteria(const HelpExample& example, RenameCriteria& criteria)
{
    const QString& stage = example.stage;
    if (stage == QLatin1String("script")) {
        criteria.special.runScript = true;
        criteria.scriptText = example.Field("script");
    } else if (stage == QLatin1String("prefix")) {
        criteria.add.prefix = example.Field("text");
    } else if (stage == QLatin1String("suffix")) {
        criteria.add.suffix = example.Field("text");
    } else if (stage == QLatin1String("regex")) {
        criteria.regex.match = example.Field("pattern");
        criteria.regex.replacement = example.Field("replacement");
    } else if (stage == QLatin1String("movelast-start")) {
        criteria.moveCopy.mode = RenameCriteria::MoveCopy::MoveLast;
        criteria.moveCopy.target = RenameCriteria::MoveCopy::ToStart;
        criteria.moveCopy.count = example.Field("count");
        criteria.moveCopy.separator = example.Field("separator");
    } else if (stage == QLatin1String("title")) {
        criteria.caseChange.mode = RenameCriteria::Case::Title;
        criteria.caseChange.exceptions = example.Field("exceptions");
    } else if (stage == QLatin1String("translations")) {
        criteria.special.applyTranslations = true;
        // The text is split on "=" into source and target code lists. A missing right side reads
        // as an empty string through value(1). The pair is marked valid only when both sides
        // parse.
        const QStringList sides = example.Field("translations").split(u'=');
        TRANSLATIONPAIR pair;
        bool sourceValid = false;
        bool targetValid = false;
        pair.sourceText = ParseCharacterCodeList(sides.value(0), sourceValid);
        pair.targetText = ParseCharacterCodeList(sides.value(1), targetValid);
        pair.valid = sourceValid && targetValid;
        criteria.translations.append(pair);
    } else {
        ADD_FAILURE() << example.page.toStdString() << ": an example for an unknown panel " << stage.toStdString();
    }
}

class HelpExamples : public ::testing::Test {
protected:
    // Runs once before any test in the suite, so script examples find the script engine started.
    static void SetUpTestSuite() { StartScriptEngine(); }

    // What the example's item becomes, or what the custom column shows for it.
    QString Outcome(const HelpExample& example)
    {
        // Each call builds its own temporary folder, which is removed when the QTemporaryDir goes
        // out of scope, so examples cannot see each other's files. A write failure returns a
        // marker string, so the comparison fails showing that text.
        QTemporaryDir folder;
        const QString item = example.Field("item");
        QFile file(folder.path() + u'/' + item);
        if (!file.open(QIODevice::WriteOnly) || file.write(FileContent(example)) < 0)
            return QStringLiteral("<fixture not written>");
        file.close();
        CShellListModel list;
        AddTagRow(list, folder.path(), item);
        // Custom-column examples expand the template for row 0 and skip the rename pipeline
        // entirely.
        if (example.stage == QLatin1String("column")) {
            TagContext context;
            context.list = &list;
            context.extractExif = true;
            return ExpandItemTemplate(context, example.Field("text"), 0, false, true, false);
        }
        RenameCriteria criteria;
        FillCriteria(example, criteria);
        NewNameJob job;
        job.list = &list;
        job.extractExif = true;
        // The job is prepared first and the per-row fields are set after, in the same order
        // NewNameOf uses.
        PrepareNewNameJob(criteria, job);
        job.name = item;
        job.folder = folder.path();
        job.row = 0;
        job.counter = 1;
        QString newLocation;
        const QString newName = ComputeNewName(criteria, job, newLocation);
        // A script error is returned in place of the name, so a failing script example shows its
        // message instead of an unchanged name.
        return job.scriptError.isEmpty() ? newName : job.scriptError;
    }
};

TEST_F(HelpExamples, EveryExampleGivesWhatItsPageSays)
{
    QStringList pagesWithExamples;
    for (const QString& page : HelpPages()) {
        for (const HelpExample& example : ExamplesOfPage(page, ReadPage(page))) {
            SCOPED_TRACE((page + u' ' + example.Field("item")).toStdString());
            EXPECT_EQ(Outcome(example), example.Field("result"));
            pagesWithExamples.append(page);
        }
    }
    // These pages must yield at least one example. A page whose markup stops matching
    // ExamplePattern would otherwise pass with nothing checked.
    for (const char* page : {"javascriptrenaming.htm", "add.htm", "customcolumn.htm", "regex.htm", "movecopy.htm"})
        EXPECT_TRUE(pagesWithExamples.contains(QString::fromLatin1(page))) << page << " shows no example";
}

// A tag form shown outside an example would be a form nothing checks.
TEST_F(HelpExamples, TagGroupsAppearOnlyInExamples)
{
    for (const QString& page : HelpPages()) {
        // The raw, still-escaped HTML is searched after removing the example blocks. This is why
        // the test looks for "&lt;(" rather than "<(".
        const QString outsideExamples = ReadPage(page).remove(ExamplePattern());
        EXPECT_FALSE(outsideExamples.contains(QLatin1String("&lt;("))) << page.toStdString();
        EXPECT_FALSE(outsideExamples.contains(QLatin1String(":Exif:"))) << page.toStdString();
    }
}

}  // namespace
