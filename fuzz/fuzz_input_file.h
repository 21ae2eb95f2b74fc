#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// One in-memory file that the readers open by path like any regular file; each input replaces its bytes.
class FuzzInputFile {
public:
    FuzzInputFile();
    ~FuzzInputFile();
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    // Returns the path that names the file holding exactly these bytes.
    const QString& Hold(const uint8_t* data, size_t size);

private:
    int m_fd = -1;
    QString m_path;
};
