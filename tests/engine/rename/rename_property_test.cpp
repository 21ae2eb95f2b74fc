#include "tests/engine/rename/rename_property.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Seeded random trees and plans; a failing seed replays with the bench program rename_property_bench.
TEST(RenameProperty, RandomPlansKeepEveryFileAndUndoExactly)
{
    constexpr uint64_t kFirstSeed = 1;
    constexpr int kCases = 300;
    int renamed = 0;
    for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kCases; ++seed) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qmk-property-XXXXXX"));
        ASSERT_TRUE(folder.isValid());
        const RenamePropertyCase result = RunRenamePropertyCase(seed, QFile::encodeName(folder.path()));
        EXPECT_TRUE(result.failure.isEmpty()) << "seed " << seed << ": " << result.failure.toStdString();
        renamed += result.renamed;
    }
    // The plans must exercise the walk, not fail wholesale.
    EXPECT_GT(renamed, kCases);
}
