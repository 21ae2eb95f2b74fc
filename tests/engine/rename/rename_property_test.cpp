#include "tests/engine/rename/casefold_mount.h"
#include "tests/engine/rename/rename_property.h"
#include "tests/support/environment_number.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the seeded cases in folders made under `parent`: 300 from seed 1, or QMK_PROPERTY_CASES from
// QMK_PROPERTY_SEED for a long run.
void RunCases(const QString& parent, bool foldsCase)
{
    const uint64_t firstSeed = EnvironmentNumber("QMK_PROPERTY_SEED", 1);
    const int cases = int(EnvironmentNumber("QMK_PROPERTY_CASES", 300));
    int renamed = 0;
    for (uint64_t seed = firstSeed; seed < firstSeed + cases; ++seed) {
        QTemporaryDir folder(parent + QStringLiteral("/qmk-property-XXXXXX"));
        ASSERT_TRUE(folder.isValid());
        const RenamePropertyCase result = RunRenamePropertyCase(seed, QFile::encodeName(folder.path()), foldsCase);
        EXPECT_TRUE(result.failure.isEmpty()) << "seed " << seed << ": " << result.failure.toStdString();
        renamed += result.renamed;
    }
    // The plans must exercise the walk, not fail wholesale.
    EXPECT_GT(renamed, cases);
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
