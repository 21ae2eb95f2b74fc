#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/types.h>

// A fresh folder per test, with helpers that work on names inside it. Names are bytes and need
// not be UTF-8.
// Removes a file, or a folder with everything in it, whatever bytes their names hold.
void removePath(const QByteArray& path);

class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QByteArray path(const QByteArray& name) const;
    void writeFile(const QByteArray& name, const QByteArray& content, mode_t mode = 0644) const;
    void makeFolder(const QByteArray& name) const;
    std::optional<QByteArray> readFile(const QByteArray& name) const;
    bool exists(const QByteArray& name) const;
    // The names in a folder of the test folder ("" for itself), sorted.
    QList<QByteArray> entries(const QByteArray& folder = {}) const;
    void removeTree(const QByteArray& name) const;

    // Mounts at the folder `name` of the test folder (made when missing) for the rest of the test:
    // a bind mount of the folder `source`, or a fresh tmpfs with `options` when `source` is empty.
    // False, with the reason in `why`, where the test may not mount (no superuser).
    bool mountAt(const QByteArray& name, const QByteArray& source, const char* options, QString& why);
    void remountReadOnly(const QByteArray& name) const;

private:
    QByteArray m_root;
    QList<QByteArray> m_mounts;
};

// Runs `operation` in a child process without the superuser's rights and gives back the errno
// it returned; the test folder must be reachable by everyone.
int runUnprivileged(const std::function<int()>& operation);
