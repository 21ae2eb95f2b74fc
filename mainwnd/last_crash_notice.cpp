/*
 * Builds the start-up notices about a crashed or interrupted earlier run and defers each one to a
 * zero-delay timer on the window, so it shows once the event loop runs rather than during
 * start-up. The crash report and the left temporaries are taken from their stores as they are
 * shown. All temporaries from every journal folder go into one box, and a journal problem follows
 * in a box of its own.
 */
#include "last_crash_notice.h"

#include "app/crash/crash_notice.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QStringList>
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
    // The timer has the window as its context, so it does not fire once the window is gone; on
    // that basis the lambda holds the window by reference.
    QTimer::singleShot(0, &window, [&window] {
        const QString report = TakeLastCrashReport();
        if (!report.isEmpty())
            ShowSystemMessageBox(&window, LastCrashNoticeText(report), QStringLiteral("Quillmark"),
                                 kMbOk | kMbIconWarning);
    });
}

QString LeftTemporariesNoticeText(const std::vector<QByteArray>& paths)
{
    QStringList names;
    for (const QByteArray& path : paths)
        names << NameText(path);
    return QStringLiteral("Quillmark 上次运行时在移动或撤销中被中断，留下了以下临时文件（隐藏文件，名称以 \".qmk-\" "
                          "开头）。它们是未完成移动的项目的副本或被替换的旧文件，请检查其内容后保留或删除；"
                          "只改大小写的重命名被中断而原名已被占用时，它就是项目本身，请给它改回一个名称：\n\n%1")
        .arg(names.join(u'\n'));
}

void ScheduleLeftTemporariesNotice(QWidget& window, const QByteArrayList& journalFolders)
{
    // The folder list is copied into the lambda because the caller's list may be gone by the time
    // the timer fires.
    QTimer::singleShot(0, &window, [&window, journalFolders] {
        std::vector<QByteArray> left;
        for (const QByteArray& folder : journalFolders) {
            // An empty folder entry is skipped rather than passed on to the journal lookup.
            if (folder.isEmpty())
                continue;
            const std::vector<QByteArray> found = takeLeftTemporaries(folder);
            left.insert(left.end(), found.begin(), found.end());
        }
        if (!left.empty())
            ExtendedMessageBox(&window, LeftTemporariesNoticeText(left), QStringLiteral("Quillmark"),
                               kMbOk | kMbIconWarning);
        // Checked even when no temporaries were found, and shown apart from their box.
        if (const QString problem = tempJournalProblem(); !problem.isEmpty())
            ExtendedMessageBox(&window, problem, QStringLiteral("Quillmark"), kMbOk | kMbIconWarning);
    });
}
