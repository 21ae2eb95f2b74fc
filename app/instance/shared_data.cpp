/*
 * Lays out the shared area as two fixed values: a four-byte little-endian window token and a
 * 65,536-byte slot of zero-terminated little-endian UTF-16. The constructor adds both values only
 * when the token value is missing, so later openers find the layout already in place. Every
 * accessor gives an empty result when the area did not open.
 */
#include "app/instance/shared_data.h"

#include "platform/app_paths.h"

#include <QtEndian>

#include <vector>

namespace {

const QString kMainWindowValue = QStringLiteral("main_hwnd");
const QString kCommandLineValue = QStringLiteral("cmd_line");
constexpr quint32 kCommandLineBytes = 65'536;

}  // namespace

CSharedData::CSharedData() : CSharedData(AppPaths::runtimeFolder())
{
}

CSharedData::CSharedData(const QString& folder) : m_memory(folder, QString::fromUtf16(kSharedAreaName), kSharedAreaSize)
{
    if (m_memory.IsOpen() && !m_memory.ValueExists(kMainWindowValue)) {
        m_memory.AddValue(kMainWindowValue, 4, nullptr);
        m_memory.AddValue(kCommandLineValue, kCommandLineBytes, nullptr);
    }
    m_valid = m_memory.IsOpen();
}

quint32 CSharedData::GetMainWindow()
{
    if (!m_valid)
        return 0;
    uchar bytes[4] = {};
    quint32 size = sizeof bytes;
    if (!m_memory.GetValue(kMainWindowValue, bytes, size))
        return 0;
    return qFromLittleEndian<quint32>(bytes);
}

bool CSharedData::SetMainWindow(quint32 token)
{
    if (!m_valid)
        return false;
    uchar bytes[4];
    qToLittleEndian(token, bytes);
    return m_memory.SetValue(kMainWindowValue, bytes, sizeof bytes);
}

QString CSharedData::GetCommandLine()
{
    if (!m_valid)
        return QString();
    std::vector<uchar> bytes(kCommandLineBytes);
    quint32 size = kCommandLineBytes;
    if (!m_memory.GetValue(kCommandLineValue, bytes.data(), size))
        return QString();
    QString text;
    // Byte pairs are read until a zero unit or the end of the slot; a lone last byte of an odd
    // size is dropped.
    for (quint32 i = 0; i + 1 < size; i += 2) {
        const char16_t unit = qFromLittleEndian<quint16>(bytes.data() + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool CSharedData::SetCommandLine(const QString& text)
{
    if (!m_valid)
        return false;
    const QString cut = text.left(kMaxHandedCommandLine);
    // One extra zero unit ends the text, and SetValue zero-fills the rest of the slot, so no tail
    // of an older text remains. The cut gives at most (32,767 + 1) * 2 = 65,536 bytes, the size of
    // the slot.
    std::vector<uchar> bytes((cut.size() + 1) * 2, 0);
    for (qsizetype i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut.at(i).unicode(), bytes.data() + 2 * i);
    return m_memory.SetValue(kCommandLineValue, bytes.data(), quint32(bytes.size()));
}

CSharedData& TheSharedData()
{
    static CSharedData shared;
    return shared;
}
