/*
 * Tests the small message dialogs: the rename warning and completion boxes, the tip-of-the-day
 * dialog and the about box. The warning and completion boxes are checked for which button closes
 * them and what GetShowAgain and GetPreviewPressed report afterwards. Tip tests each get a
 * temporary folder with a tips file and a preferences file, and use QuietTipDlg, which counts read
 * errors instead of reporting them. Tip state (position, start-up choice, time stamp) is read back
 * from the preferences file after the dialog is destroyed.
 */
#include "dialog_test_support.h"
#include "hostile_files.h"

#include "mainwnd/dialogs/about_dlg.h"
#include "mainwnd/dialogs/rename_messages.h"
#include "mainwnd/dialogs/tip_dlg.h"

#include "app/core/ini_file.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(WarnRename, PreviewOfferedOrNot)
{
    CWarnRename plain;
    // The "<b>" must appear as literal text, which label 1083 ensures by using plain-text format.
    plain.SetMessage(QStringLiteral("将重命名 3 个文件 <b>"));
    plain.SetPreviewOffered(false);
    plain.open();
    EXPECT_FALSE(Control<QPushButton>(&plain, 5)->isVisible());
    EXPECT_EQ(Control<QLabel>(&plain, 1083)->text(), QStringLiteral("将重命名 3 个文件 <b>"));
    EXPECT_EQ(Control<QLabel>(&plain, 1083)->textFormat(), Qt::PlainText);
    plain.close();

    CWarnRename previewing;
    previewing.SetMessage(QStringLiteral("将重命名 3 个文件"));
    SaveDialogScreenshot(&previewing, QStringLiteral("warn_rename"));
    previewing.open();
    // Button 5 closes the dialog as rejected but records that a preview was asked for, unlike
    // Cancel below.
    ClickControl(&previewing, 5);
    EXPECT_EQ(previewing.result(), QDialog::Rejected);
    EXPECT_TRUE(previewing.GetPreviewPressed());

    CWarnRename cancelled;
    cancelled.open();
    ClickControl(&cancelled, 2);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.GetPreviewPressed());
}

TEST(WarnRename, ShowAgainComesBackOnlyWithOk)
{
    CWarnRename dialog;
    dialog.open();
    // Unchecking box 1080 and pressing OK reports 0 from GetShowAgain.
    Control<QCheckBox>(&dialog, 1080)->setChecked(false);
    ClickControl(&dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetShowAgain(), 0);
}

TEST(RenameComplete, ShowAgainAfterOkAndCancel)
{
    CRenameComplete ok;
    ok.SetMessage(QStringLiteral("已重命名 3 个文件"));
    SaveDialogScreenshot(&ok, QStringLiteral("rename_complete"));
    ok.open();
    Control<QCheckBox>(&ok, 2023)->setChecked(false);
    ClickControl(&ok, 1);
    EXPECT_EQ(ok.GetShowAgain(), 0);

    CRenameComplete cancelled;
    cancelled.open();
    Control<QCheckBox>(&cancelled, 2023)->setChecked(false);
    ClickControl(&cancelled, 2);
    // After Cancel the unchecked box is ignored.
    EXPECT_EQ(cancelled.GetShowAgain(), 1) << "Cancel keeps the value the dialog started with";
}

namespace {

class TipFiles : public testing::Test {
protected:
    QString Write(const QByteArray& text)
    {
        // The QFile closes when Write returns, so the text is on disk before a dialog reads it.
        QFile file(m_folder.filePath(QStringLiteral("Tips.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    QString Ini() const { return m_folder.filePath(QStringLiteral("Quillmark.ini")); }

    QTemporaryDir m_folder;
};

class QuietTipDlg : public CTipDlg {
public:
    using CTipDlg::CTipDlg;
    int errors = 0;

protected:
    // Counts read errors instead of reporting them, so tests can assert that none happened.
    void ShowReadError() override { ++errors; }
};

}  // namespace

TEST_F(TipFiles, CommentsAreSkippedAndTheLastTipWraps)
{
    // Lines starting with ';', empty lines and lines starting with a space or a tab are skipped,
    // and both LF and CRLF endings are accepted. That leaves two tips, and ";end" after the last
    // one means the next tip wraps back to the first.
    const QString tips = Write("; comment\n\n  indented\n\tindented\r\n第一条提示\r\nsecond tip\n;end\n");
    QuietTipDlg dialog(nullptr, tips, Ini());
    EXPECT_EQ(dialog.GetTip(), QStringLiteral("第一条提示"));
    SaveDialogScreenshot(&dialog, QStringLiteral("tip"));
    ClickControl(&dialog, 1077);
    EXPECT_EQ(Control<QLabel>(&dialog, 1075)->text(), QStringLiteral("second tip"));
    ClickControl(&dialog, 1077);
    EXPECT_EQ(dialog.GetTip(), QStringLiteral("第一条提示"));
    EXPECT_EQ(dialog.errors, 0);
}

TEST_F(TipFiles, TipsFileThatIsNoRegularFileIsNotWaitedOn)
{
    // Each planted file must end in the same state as a missing one: the no-tips-file message and
    // a disabled next button. The constructor returning at all is part of the check.
    for (const HostileFileCase& c : kHostileFiles) {
        const QString tips = m_folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(PlantHostileFile(c.kind, tips)) << c;
        QuietTipDlg dialog(nullptr, tips, Ini());
        EXPECT_EQ(dialog.GetTip(), QStringLiteral("每日提示文件不在程序目录中")) << c;
        EXPECT_FALSE(Control<QPushButton>(&dialog, 1077)->isEnabled()) << c;
    }
}

// The main window hands over the preferences file it has read; what the dialog stores goes there.
TEST_F(TipFiles, SharedPreferencesFileKeepsThePosition)
{
    const QString tips = Write("one\ntwo\n");
    CINIFile ini;
    ini.SetPath(Ini());
    {
        // Passing the CINIFile object itself, not a path, means the position is written into that
        // object.
        QuietTipDlg dialog(nullptr, tips, ini);
        EXPECT_EQ(dialog.GetTip(), QStringLiteral("one"));
    }
    // "one\n" is 4 bytes, so after the first tip the stored position is 4, the offset of "two".
    EXPECT_EQ(ini.GetInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), -1), 4);
}

TEST_F(TipFiles, CloseWritesStartUpAndTheCloseBoxDoesNot)
{
    const QString tips = Write("tip\n");
    {
        QuietTipDlg dialog(nullptr, tips, Ini());
        dialog.open();
        Control<QCheckBox>(&dialog, 1106)->setChecked(false);
        // Closing through reject does not store the unchecked start-up box, so the default 7 comes
        // back; the time stamp and the position are still written.
        dialog.reject();
    }
    CINIFile ini;
    ini.SetPath(Ini());
    EXPECT_EQ(ini.GetInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 7), 7);
    EXPECT_FALSE(ini.GetString(QStringLiteral("Tip"), QStringLiteral("TimeStamp"), QString()).isEmpty());
    EXPECT_EQ(ini.GetInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), -1), 4);
    {
        QuietTipDlg dialog(nullptr, tips, Ini());
        dialog.open();
        Control<QCheckBox>(&dialog, 1106)->setChecked(false);
        // OK stores the unchecked box as StartUp 0.
        ClickControl(&dialog, 1);
    }
    CINIFile again;
    again.SetPath(Ini());
    EXPECT_EQ(again.GetInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 7), 0);
}

TEST_F(TipFiles, FileWithoutTipsOrWithoutFile)
{
    // A file with only a comment and a blank line gives an empty tip, and next stays empty rather
    // than failing.
    QuietTipDlg empty(nullptr, Write("; only\n\n"), Ini());
    EXPECT_TRUE(empty.GetTip().isEmpty());
    ClickControl(&empty, 1077);
    EXPECT_TRUE(empty.GetTip().isEmpty());

    QuietTipDlg missing(nullptr, m_folder.filePath(QStringLiteral("none.txt")), Ini());
    EXPECT_EQ(missing.GetTip(), QStringLiteral("每日提示文件不在程序目录中"));
    EXPECT_FALSE(Control<QPushButton>(&missing, 1077)->isEnabled());
}

TEST(AboutBox, ProductLineAndLinks)
{
    CAboutDlg dialog;
    // The product text must contain the update link that the label handles.
    EXPECT_TRUE(CAboutDlg::ProductText().contains(QStringLiteral("app:CHECK_FOR_UPDATES")));
    EXPECT_TRUE(CAboutDlg::ProductText().startsWith(QStringLiteral("<b>Quillmark ")));
    bool updates = false;
    QObject::connect(&dialog, &CAboutDlg::checkForUpdatesRequested, [&] { updates = true; });
    // Emitting linkActivated directly stands for a click on the link and must raise
    // checkForUpdatesRequested.
    emit Control<QLabel>(&dialog, 1276)->linkActivated(QStringLiteral("app:CHECK_FOR_UPDATES"));
    EXPECT_TRUE(updates);
    SaveDialogScreenshot(&dialog, QStringLiteral("about"));
}
