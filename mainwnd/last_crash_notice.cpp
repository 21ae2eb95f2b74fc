#include "last_crash_notice.h"

#include "app/crash/crash_notice.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QTimer>
#include <QWidget>

QString LastCrashNoticeText(const QString& reportPath)
{
    return QStringLiteral("Quillmark 上次运行时发生未处理的异常，已被关闭。\n崩溃报告已保存到 \"%1\"。\n"
                          "请通过电子邮件发送此文件以提供支持，并说明程序崩溃的位置。")
        .arg(reportPath);
}

void ScheduleLastCrashNotice(QWidget& window)
{
    QTimer::singleShot(0, &window, [&window] {
        const QString report = TakeLastCrashReport();
        if (!report.isEmpty())
            ShowSystemMessageBox(&window, LastCrashNoticeText(report), QStringLiteral("Quillmark"),
                                 kMbOk | kMbIconWarning);
    });
}
