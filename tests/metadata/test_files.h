#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder for fixtures that the tests build byte by byte.
class TestFolder {
public:
    QString Path(const QString& name) const;
    // Writes `bytes` to the named file and returns its path.
    QString Write(const QString& name, const QByteArray& bytes) const;
    // Makes a FIFO and returns its path.
    QString MakeFifo(const QString& name) const;

private:
    QTemporaryDir m_dir;
};
