/*
 * Fills a Linux SystemInfo from uname and /etc/os-release. The version numbers come from the
 * kernel release, and the text names the distribution and the release. The shell version is the Qt
 * the program was built with. Family and edition stay 0; when uname fails, every field keeps its
 * default.
 */
#include "app/core/system_info.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <sys/utsname.h>

namespace {

QString distributionName()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Linux");
    // At most 64 KiB is read, split on newlines only.
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("PRETTY_NAME="))) {
            // 12 is the length of "PRETTY_NAME=". One pair of surrounding double quotes is
            // removed, so PRETTY_NAME="My Linux 1" gives My Linux 1.
            QString name = line.mid(12).trimmed();
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.mid(1, name.size() - 2);
            if (!name.isEmpty())
                return name;
        }
    }
    return QStringLiteral("Linux");
}

}  // namespace

SystemInfo::SystemInfo()
{
    struct utsname names { };
    if (::uname(&names) != 0)
        return;
    const QString release = QString::fromUtf8(names.release);
    // The part before the first dash is split on dots: "6.1.55-generic" gives 6, 1 and 55. A
    // missing or non-numeric part gives 0.
    const QStringList numbers = release.section(u'-', 0, 0).split(u'.');
    m_major = numbers.value(0).toInt();
    m_minor = numbers.value(1).toInt();
    m_build = numbers.value(2).toInt();
    m_versionText = QStringLiteral("%1 (Linux %2)\n").arg(distributionName(), release);
    // Built with Qt 6.5, this is ((6 << 16) | 5) << 32.
    m_shellVersion = quint64((QT_VERSION_MAJOR << 16) | QT_VERSION_MINOR) << 32;
}

SystemInfo::~SystemInfo() = default;

bool SystemInfo::IsShellVersionAbove471() const
{
    // 4.71 packed the same way, the major from bit 48 up, the minor in bits 32 to 47.
    return m_shellVersion > (quint64((4 << 16) | 71) << 32);
}

void SystemInfo::CopyVersionText(char16_t* buffer, int capacity) const
{
    if (!buffer || capacity <= 0)
        return;
    const int count = std::min<int>(capacity - 1, m_versionText.size());
    std::copy_n(m_versionText.utf16(), count, buffer);
    buffer[count] = 0;
}

bool IsWindowsNT()
{
    return false;
}
