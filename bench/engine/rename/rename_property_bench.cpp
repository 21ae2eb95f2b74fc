// The long run of the rename property check: seeded random trees and plans, each run, checked and
// undone. Arguments: the first seed (default 1), the number of cases (default 5,000) and, to run
// them on a file system that finds names without regard to letter case (the tests' casefold_fs, say),
// a folder there.
#include "tests/engine/rename/rename_property.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("XDG_CONFIG_HOME", "/nonexistent-quillmark-bench-config");
    QCoreApplication application(argc, argv);
    const unsigned long long first = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const long long cases = argc > 2 ? std::strtoll(argv[2], nullptr, 10) : 5000;
    const bool foldsCase = argc > 3;
    const QString parent = foldsCase ? QFile::decodeName(argv[3]) : QDir::tempPath();
    long long failures = 0, rows = 0, renamed = 0, errors = 0, cancelled = 0, withFaults = 0;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned long long seed = first; seed < first + cases; ++seed) {
        QTemporaryDir folder(parent + QStringLiteral("/qmk-property-XXXXXX"));
        const RenamePropertyCase result = RunRenamePropertyCase(seed, QFile::encodeName(folder.path()), foldsCase);
        if (!result.failure.isEmpty()) {
            ++failures;
            std::printf("seed %llu: %s\n", seed, qPrintable(result.failure));
        }
        rows += result.rows;
        renamed += result.renamed;
        errors += result.errors;
        cancelled += result.cancelled ? 1 : 0;
        withFaults += result.faults ? 1 : 0;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seeds %llu..%llu: %lld cases, %lld rows, %lld renamed, %lld row errors, %lld cancelled, "
                "%lld with faults; %lld failed checks; %.1f s\n",
                first, first + cases - 1, cases, rows, renamed, errors, cancelled, withFaults, failures, seconds);
    return failures == 0 ? 0 : 1;
}
