/*
 * Shows tips from a text file and remembers where reading stopped. The file is read whole into
 * memory and consumed through an in-memory device. Its read position is stored in the ini as
 * FilePos when the dialog is destroyed and sought to on the next build. The Next button reads
 * forward, wrapping to the start, and Close stores the start-up checkbox.
 */
#include "tip_dlg.h"

#include "engine/text/module_paths.h"
#include "platform/app_paths.h"
#include "platform/file_read.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Tip");
// Passed to readLine as the read limit, so very long lines are split across reads.
constexpr qint64 kLineLength = 1000;
// Far more tips than anyone writes; a larger file is not read.
constexpr qint64 kMaxTipsSize = 4 * 1024 * 1024;

bool IsTipLine(const QString& line)
{
    if (line.isEmpty())
        return false;
    const QChar first = line.front();
    // Blank lines and lines starting with a space, tab or semicolon are not tips and are skipped.
    return first != u' ' && first != u'\t' && first != u'\n' && first != u'\r' && first != u';';
}

}  // namespace

// This form binds m_ini to the dialog's own file object, pointing it at the given path or the
// preferences ini.
CTipDlg::CTipDlg(QWidget* parent, const QString& tipsPath, const QString& iniPath) : QDialog(parent), m_ini(m_ownIni)
{
    m_ini.SetPath(iniPath.isEmpty() ? AppPaths::preferencesIniPath() : iniPath);
    m_ini.SetOwnFile(true);
    Build(tipsPath);
}

// This form writes to the caller's ini, which must outlive the dialog.
CTipDlg::CTipDlg(QWidget* parent, const QString& tipsPath, CINIFile& ini) : QDialog(parent), m_ini(ini)
{
    Build(tipsPath);
}

void CTipDlg::Build(const QString& tipsPath)
{
    setWindowTitle(QStringLiteral("每日提示"));
    m_startUp = m_ini.GetInt(kSection, QStringLiteral("StartUp"), 1);
    qint64 position = qint64(m_ini.GetUInt64(kSection, QStringLiteral("FilePos"), 0));

    const FileReadResult tips =
        ReadRegularFile(tipsPath.isEmpty() ? GetModuleFolder() + QStringLiteral("Tips.txt") : tipsPath, kMaxTipsSize);
    // If the read fails the dialog still builds, showing a fixed text with Next disabled.
    m_file.setData(tips.bytes);
    if (!tips.ok() || !m_file.open(QIODevice::ReadOnly)) {
        m_tip = QStringLiteral("每日提示文件不在程序目录中");
    } else {
        m_hasFile = true;
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        if (m_ini.GetString(kSection, QStringLiteral("TimeStamp"), QString()) != now) {
            position = 0;
            m_ini.WriteString(kSection, QStringLiteral("TimeStamp"), now);
        }
        // A stored position outside the file, or a failed seek, is reported once the event loop
        // runs, and no tip is read then.
        if (position < 0 || position > m_file.size() || !m_file.seek(position))
            m_readErrorPending = true;
        else
            ReadNextTip();
    }

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral("你知道吗?..."), this);
    heading->setObjectName(QStringLiteral("1074"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);
    texts->addWidget(heading);
    m_tipLabel = new QLabel(m_tip, this);
    m_tipLabel->setObjectName(QStringLiteral("1075"));
    m_tipLabel->setTextFormat(Qt::PlainText);
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    texts->addWidget(m_tipLabel, 1);
    top->addLayout(texts, 1);
    layout->addLayout(top, 1);

    auto* bottom = new QHBoxLayout;
    m_startUpBox = new QCheckBox(QStringLiteral("启动时显示提示(&S)"), this);
    m_startUpBox->setObjectName(QStringLiteral("1106"));
    m_startUpBox->setChecked(m_startUp != 0);
    bottom->addWidget(m_startUpBox, 1);
    m_next = new QPushButton(QStringLiteral("下一个(&N)"), this);
    m_next->setObjectName(QStringLiteral("1077"));
    m_next->setEnabled(m_hasFile);
    connect(m_next, &QPushButton::clicked, this, [this] {
        ReadNextTip();
        m_tipLabel->setText(m_tip);
    });
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(m_next);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(440, 240);

    // Deferred with a zero timer so the box opens after construction, with the dialog as its
    // parent.
    if (m_readErrorPending)
        QTimer::singleShot(0, this, [this] { ShowReadError(); });
}

CTipDlg::~CTipDlg()
{
    // The position lies after the last tip line read, so the next build starts at the following
    // line.
    if (m_hasFile)
        m_ini.WriteUInt64(kSection, QStringLiteral("FilePos"), quint64(m_file.pos()));
}

void CTipDlg::ShowReadError()
{
    ShowSystemMessageBox(this, QStringLiteral("读取提示文件困难"), windowTitle(), kMbOk | kMbIconWarning);
}

bool CTipDlg::readLine(QString& line)
{
    if (m_file.atEnd())
        return false;
    const QByteArray bytes = m_file.readLine(kLineLength + 1);
    line = QString::fromUtf8(bytes);
    // Fails at the end of the buffer and on an empty read, both of which ReadNextTip treats as the
    // end of the file.
    return !bytes.isEmpty();
}

void CTipDlg::ReadNextTip()
{
    if (!m_hasFile)
        return;
    // One pass over the whole file at most: a file without tips ends with an empty tip.
    bool rewound = false;
    QString line;
    for (;;) {
        if (!readLine(line)) {
            if (rewound)
                break;
            rewound = true;
            if (!m_file.seek(0)) {
                ShowReadError();
                break;
            }
            continue;
        }
        if (IsTipLine(line)) {
            // Line endings are stripped, so a CRLF line keeps no carriage return.
            while (line.endsWith(u'\n') || line.endsWith(u'\r'))
                line.chop(1);
            m_tip = line;
            return;
        }
    }
    m_tip.clear();
}

void CTipDlg::accept()
{
    // Only Close saves the checkbox; Escape closes without storing it.
    m_startUp = m_startUpBox->isChecked() ? 1 : 0;
    m_ini.WriteInt(kSection, QStringLiteral("StartUp"), m_startUp);
    QDialog::accept();
}
