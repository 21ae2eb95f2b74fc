#include "app/core/ini_file.h"
#include "platform/name_bytes.h"

#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/fileops/system_error_text.h"
#include "platform/own_file_steps.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <limits>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

// Larger files are not ours: holding them would stall the program or exhaust its memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
constexpr qsizetype kMaxLineBreaks = 1'000'000;

// LF, CR LF and a CR alone each end a line.
qsizetype countLineBreaks(const QByteArray& bytes)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++count;
    }
    return count;
}

// Every file's encoding, once decided, for the whole process: another accessor of the same file
// and every later read of it keep to it.
class DecidedEncodings {
public:
    static std::optional<IniDocument::TextEncoding> find(const QString& path)
    {
        const std::lock_guard lock(mutex());
        const auto it = table().constFind(QFileInfo(path).absoluteFilePath());
        return it == table().cend() ? std::nullopt : std::optional(*it);
    }
    static void remember(const QString& path, const IniDocument::TextEncoding& encoding)
    {
        const std::lock_guard lock(mutex());
        table().insert(QFileInfo(path).absoluteFilePath(), encoding);
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static QHash<QString, IniDocument::TextEncoding>& table()
    {
        static QHash<QString, IniDocument::TextEncoding> instance;
        return instance;
    }
};

// The decimal conversion of the runtime: blanks, a sign, digits; stops at the first other character.
template <typename Number> Number parseLeadingNumber(const QString& text, Number clampHigh, Number clampLow)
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
    m_readOnce = false;
    m_givenUp = false;
}

void CINIFile::GiveUpReading(const QString& reason)
{
    m_givenUp = true;
    m_loaded = false;
    m_refused = true;
    m_readOnce = true;
    m_refusedAtFirstRead = true;
    m_document = IniDocument();
    m_error = reason;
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
    // An update starts from the file as it is now: one that changed since the last read is read again.
    if (m_updateDepth++ == 0)
        m_readInUpdate = false;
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

bool CINIFile::IsReadable()
{
    return m_path.isEmpty() || Load();
}

bool CINIFile::IsRefusedSinceFirstRead()
{
    return !IsReadable() && m_refusedAtFirstRead;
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
        if (m_path.isEmpty())
            m_error = systemErrorText(ENOENT);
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

std::optional<CINIFile::FileStamp> CINIFile::StampOf(const QString& path)
{
    struct stat info { };
    if (::stat(NameBytes(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp {info.st_dev, info.st_ino, info.st_size,
                      qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Runs a step on the file in place, or, for the program's own file, where its share cannot hold the window.
bool CINIFile::RunStep(OwnFileStepKind kind, std::function<void()> step) const
{
    if (m_ownFile)
        return RunOwnFileStep(m_path, kind, std::move(step));
    step();
    return true;
}

bool CINIFile::Load()
{
    if (m_givenUp)
        return false;
    if (m_updateDepth > 0 && m_loaded && m_readInUpdate)
        return true;
    struct Look {
        std::optional<FileStamp> stamp;
        std::optional<FileReadResult> read;
    };
    auto look = std::make_shared<Look>();
    const bool answered =
        RunStep(OwnFileStepKind::Read, [look, path = m_path, before = m_stamp, kept = m_loaded || m_refused] {
            look->stamp = StampOf(path);
            // A file refused once is not read again until it changes.
            if (look->stamp && !(kept && look->stamp == before))
                look->read = ReadRegularFile(path, kMaxFileSize);
        });
    if (!answered) {
        // What was read of it, and set since, stands in for a file whose share stopped.
        if (!m_loaded)
            m_error = kUnansweredReason;
        return m_loaded;
    }
    m_readInUpdate = m_updateDepth > 0;
    const std::optional<FileStamp> stamp = look->stamp;
    if (m_loaded && stamp == m_stamp)
        return true;
    if (!m_loaded && stamp && stamp == m_stamp && m_refused)
        return false;
    m_loaded = false;
    m_refused = false;
    m_refusedAtFirstRead = !m_readOnce;
    m_readOnce = true;
    m_document = IniDocument();
    m_stamp = stamp;
    if (stamp) {
        const FileReadResult& read = *look->read;
        // Unreadable is not empty: a write must not replace what could not be read.
        if (!read.ok() && read.status != FileReadResult::Status::Missing) {
            m_error = read.error;
            m_refused = true;
            return false;
        }
        if (countLineBreaks(read.bytes) > kMaxLineBreaks) {
            m_error = QStringLiteral("It has more than %1 lines.").arg(kMaxLineBreaks);
            m_refused = true;
            return false;
        }
        m_document = IniDocument::fromBytes(read.bytes, DecidedEncodings::find(m_path));
        DecidedEncodings::remember(m_path, m_document.textEncoding());
    }
    m_loaded = true;
    return true;
}

bool CINIFile::Save()
{
    struct Outcome {
        bool readOnly = false;
        PlatformStatus saved;
        std::optional<FileStamp> stamp;
    };
    auto outcome = std::make_shared<Outcome>();
    const bool answered = RunStep(OwnFileStepKind::Write, [outcome, path = m_path, bytes = m_document.toBytes()] {
        // Root may write anywhere: a file without write permission bits is refused for every user.
        struct stat info { };
        if (::stat(NameBytes(path).constData(), &info) == 0 && (info.st_mode & 0222) == 0) {
            outcome->readOnly = true;
            return;
        }
        outcome->saved = SaveFileWhole(path, bytes);
        outcome->stamp = StampOf(path);
    });
    // Memory keeps what the file should hold; the next save that reaches it writes it whole.
    if (!answered)
        return true;
    if (outcome->readOnly) {
        m_error = QStringLiteral("It is read-only.");
        m_loaded = false;
        return false;
    }
    m_stamp = outcome->stamp;
    if (!outcome->saved.ok()) {
        m_error = outcome->saved.text;
        m_loaded = false;  // memory holds what the disk does not; read the disk again
    } else {
        DecidedEncodings::remember(m_path, m_document.textEncoding());
    }
    return outcome->saved.ok();
}
