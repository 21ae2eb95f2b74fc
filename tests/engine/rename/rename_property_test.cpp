#include "tests/engine/rename/casefold_mount.h"
#include "tests/engine/rename/rename_property.h"
#include "tests/support/environment_number.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Runs each seed's case in a folder made under `parent`; the number of items the cases renamed.
int RunSeeds(const QString& parent, bool foldsCase, const std::vector<uint64_t>& seeds)
{
    int renamed = 0;
    for (const uint64_t seed : seeds) {
        QTemporaryDir folder(parent + QStringLiteral("/qmk-property-XXXXXX"));
        EXPECT_TRUE(folder.isValid());
        const RenamePropertyCase result = RunRenamePropertyCase(seed, QFile::encodeName(folder.path()), foldsCase);
        EXPECT_TRUE(result.failure.isEmpty()) << "seed " << seed << ": " << result.failure.toStdString();
        renamed += result.renamed;
    }
    return renamed;
}

// 300 cases from seed 1, or QMK_PROPERTY_CASES from QMK_PROPERTY_SEED for a long run.
void RunCases(const QString& parent, bool foldsCase)
{
    const uint64_t first = EnvironmentNumber("QMK_PROPERTY_SEED", 1);
    const uint64_t cases = EnvironmentNumber("QMK_PROPERTY_CASES", 300);
    std::vector<uint64_t> seeds(cases);
    std::iota(seeds.begin(), seeds.end(), first);
    // The plans must exercise the walk, not fail wholesale.
    EXPECT_GT(RunSeeds(parent, foldsCase, seeds), int(cases));
}

}  // namespace

// Seeded random trees and plans; a failing seed replays with the bench program rename_property_bench.
TEST(RenameProperty, RandomPlansKeepEveryFileAndUndoExactly)
{
    RunCases(QDir::tempPath(), false);
}

// The same plans where inode numbers cannot tell the run's items from others: two spellings of one
// file show two numbers, and names are found without regard to letter case.
TEST(RenameProperty, RandomPlansKeepEveryFileWhereInodeNumbersCannotTell)
{
    const CasefoldMount mount;
    if (!mount.IsMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    RunCases(QFile::decodeName(mount.Path()), true);
}

// Cases long runs found there: a renamed folder reached through another spelling of its old path
// (2067, 4192, 5055), a hard link replaced once a move had copied its other name away (1241, 3658,
// 4590), a case-only rename refused as a taken name (834), a folder noted under two spellings whose
// later, already changed time was put back (6792), a copy blocking undo under another spelling of
// the old name (15585), a replaced target put back under the spelling of the new name (17326), a
// folder an earlier move made holding a copy where undo would put a renamed folder back (29357).
TEST(RenameProperty, LongRunFindingsWhereInodeNumbersCannotTell)
{
    const CasefoldMount mount;
    if (!mount.IsMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    RunSeeds(QFile::decodeName(mount.Path()), true,
             {834, 1241, 2067, 3658, 4192, 4590, 5055, 6792, 15585, 17326, 29357});
}
