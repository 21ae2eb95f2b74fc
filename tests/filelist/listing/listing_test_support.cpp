/*
 * Fixture helpers that build a folder tree under a temporary folder and list it through the
 * threaded listing. ListRoot passes the settings to SetFilter, resets the fake owner and starts an
 * asynchronous fill. It then pumps events until the owner counts one finish, collects the run, and
 * waits for the hidden-bit sweep. It returns the rows as sorted root-relative paths.
 */
#include "listing_test_support.h"

#include "script/script_engine.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>

#include <unistd.h>

namespace {

// Condition scripts run in the listing: the engine lives for the whole program.
class ScriptEngineEnvironment : public testing::Environment {
public:
    void SetUp() override { StartScriptEngine(); }
    void TearDown() override { StopScriptEngine(); }
};

// Registered during static initialisation; Google Test owns the environment and calls SetUp before
// any test runs.
const auto* const kScriptEngine = testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

}  // namespace

void FilterSettings::ApplyTo(CShellListing& listing) const
{
    // Options that FilterSettings does not hold are passed as false.
    listing.SetFilter(mask, matchCase, regularExpression, files, folders, subfolders, hidden, minName, minPath, maxName,
                      maxPath, condition, false, extractExif, extractId3, false, false, false);
}

void ListingTest::MakeFile(const QString& relative, const QByteArray& bytes)
{
    QFile file(PathOf(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
    file.write(bytes);
}

void ListingTest::MakeFolder(const QString& relative)
{
    ASSERT_TRUE(QDir().mkpath(PathOf(relative)));
}

void ListingTest::MakeLink(const QString& relative, const QString& target)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(PathOf(relative)).constData()), 0);
}

void ListingTest::WaitForFinish()
{
    // Only a guard against a hang; a listing of a few files ends long before it.
    const QDeadlineTimer deadline(60'000);
    // Lets queued events run, blocking up to 50 ms each turn, until a finish is counted or 60 s
    // pass.
    while (m_owner.finishedCount == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(m_owner.finishedCount, 1);
    // Collects the finished run; until then a further FillAsync is refused.
    EXPECT_TRUE(m_listing.CancelFill());
}

QStringList ListingTest::ListRoot(const FilterSettings& settings)
{
    settings.ApplyTo(m_listing);
    // A fresh owner, so a finish counted by an earlier listing cannot end this wait early.
    m_owner = FakeListingOwner();
    EXPECT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
    WaitForFinish();
    EXPECT_FALSE(m_listing.IsFilling());
    EXPECT_TRUE(WaitUntil([this] { return !m_list.IsHiddenSweepPending(); }));
    return RelativeRows();
}

QStringList ListingTest::RelativeRows() const
{
    QStringList rows;
    for (int row = 0; row < m_list.GetRowCount(); ++row) {
        // Drops the root and its slash, so "<root>/inner/x.txt" becomes "inner/x.txt".
        QString path = m_list.GetItemFullPath(row).mid(Root().size() + 1);
        if (m_list.IsItemFolder(row))
            path += u'/';
        rows.push_back(path);
    }
    rows.sort();
    return rows;
}
