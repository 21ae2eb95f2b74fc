#include "app/core/ini_file.h"

#include <QFile>
#include <QSaveFile>

#include <limits>
#include <sys/stat.h>

namespace {

// Larger files are not ours: holding them would stall the program or exhaust its memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
constexpr qsizetype kMaxLineBreaks = 1'000'000;

// The decimal conversion of the runtime: blanks, a sign, digits; stops at the first other character.
template <typename Number>
Number parseLeadingNumber(const QString& text, Number clampHigh, Number clampLow)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    quint64 magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const quint64 digit = text.at(i).unicode() - u'0';
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if constexpr (std::is_signed_v<Number>) {
        const quint64 limit = negative ? quint64(clampHigh) + 1 : quint64(clampHigh);
        if (overflow || magnitude > limit)
            return negative ? clampLow : clampHigh;
        return negative ? Number(-qint64(magnitude)) : Number(magnitude);
    } else {
        if (overflow)
            return clampHigh;
        return negative ? Number(0 - magnitude) : Number(magnitude);
    }
}

}  // namespace

CINIFile::CINIFile() = default;

CINIFile::~CINIFile()
{
    if (m_updateDepth > 0) {
        m_updateDepth = 1;
        EndUpdate();
    }
}

void CINIFile::SetPath(const QString& path)
{
    m_path = path;
    m_loaded = false;
    m_stamp.reset();
}

int CINIFile::GetInt(const QString& section, const QString& key, int defaultValue)
{
    const std::optional<QString> value = ReadValue(section, key);
    if (!value)
        return defaultValue;
    return parseLeadingNumber<int>(*value, std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
}

QString CINIFile::GetString(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadValue(section, key).value_or(defaultValue);
}

QString CINIFile::GetStringOrEmpty(const QString& section, const QString& key)
{
    return GetString(section, key, QString());
}

quint64 CINIFile::GetUInt64(const QString& section, const QString& key, quint64 defaultValue)
{
    const std::optional<QString> value = ReadValue(section, key);
    if (!value)
        return defaultValue;
    return parseLeadingNumber<quint64>(*value, std::numeric_limits<quint64>::max(), 0);
}

bool CINIFile::WriteInt(const QString& section, const QString& key, int value)
{
    return WriteValue(section, key, QString::number(value));
}

bool CINIFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    return WriteValue(section, key, u'"' + value + u'"');
}

bool CINIFile::WriteUInt64(const QString& section, const QString& key, quint64 value)
{
    return WriteValue(section, key, QString::number(value));
}

bool CINIFile::DeleteKey(const QString& section, const QString& key)
{
    return WriteValue(section, key, std::nullopt);
}

void CINIFile::BeginUpdate()
{
    ++m_updateDepth;
}

bool CINIFile::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return true;
    bool ok = !m_pendingFailed;
    if (m_pendingSave)
        ok = Save() && ok;
    m_pendingSave = false;
    m_pendingFailed = false;
    return ok;
}

std::optional<QString> CINIFile::ReadValue(const QString& section, const QString& key)
{
    if (m_path.isEmpty() || !Load())
        return std::nullopt;
    return m_document.value(section, key);
}

bool CINIFile::WriteValue(const QString& section, const QString& key, const std::optional<QString>& value)
{
    if (m_path.isEmpty() || !Load()) {
        m_pendingFailed = m_updateDepth > 0;
        return false;
    }
    if (value)
        m_document.setValue(section, key, *value);
    else if (!m_document.removeKey(section, key))
        return true;
    if (m_updateDepth > 0) {
        m_pendingSave = true;
        return true;
    }
    return Save();
}

std::optional<CINIFile::FileStamp> CINIFile::StampOfFile() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool CINIFile::Load()
{
    if (m_updateDepth > 0 && m_loaded)
        return true;
    const std::optional<FileStamp> stamp = StampOfFile();
    if (m_loaded && stamp == m_stamp)
        return true;
    m_loaded = false;
    m_document = IniDocument();
    m_stamp = stamp;
    if (stamp) {
        if (stamp->size > kMaxFileSize)
            return false;
        // Unreadable is not empty: a write must not replace what could not be read.
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.read(kMaxFileSize + 1);
        if (bytes.size() > kMaxFileSize || bytes.count('\n') > kMaxLineBreaks)
            return false;
        m_document = IniDocument::fromBytes(bytes);
    }
    m_loaded = true;
    return true;
}

bool CINIFile::Save()
{
    QSaveFile file(m_path);
    const QByteArray bytes = m_document.toBytes();
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    m_stamp = StampOfFile();
    if (!saved)
        m_loaded = false;  // memory holds what the disk does not; read the disk again
    return saved;
}
