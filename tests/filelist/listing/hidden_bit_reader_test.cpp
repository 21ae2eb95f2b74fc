/*
 * Tests HiddenBitReader, which reads the stored hidden bit of named items of a folder on a thread
 * of its own and hands the answers back in slices. The test makes four files with raw calls, marks
 * two of them hidden through the user.DOSATTRIB extended attribute, and collects answers in the
 * callback given to Watch. That callback drains TakeAnswers until it returns nothing, so one
 * wake-up can take several slices.
 */
#include "filelist/model/hidden_bit_reader.h"
#include "filelist/model/shell_pidl.h"
#include "platform/name_bytes.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Slices come back in the order given, each with its answers, on the receiver's thread; a name that is not
// UTF-8 is found by its bytes, whether the row kept them or only its text. A stop drops what the thread had not
// handed back, and the next slice starts a thread anew.
TEST(HiddenBitReader, SlicesComeBackInOrderAndAStopDropsTheRest)
{
    QTemporaryDir folder;
    const QByteArray folderBytes = QFile::encodeName(folder.path()) + '/';
    // The literal is split so that 'd' is not read as part of the \xff escape.
    const QByteArray byteName("b\xff"
                              "d.txt");
    for (const QByteArray& name : {QByteArray("plain.txt"), QByteArray("stored.txt"), QByteArray(".dot"), byteName}) {
        // The file is created from raw bytes because its name is not valid UTF-8 and has no exact
        // text form.
        const int fd = ::open((folderBytes + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    }
    for (const QByteArray& name : {QByteArray("stored.txt"), byteName}) {
        // Filesystems without user extended attributes cannot store the bit, so the test is
        // skipped there.
        if (::setxattr((folderBytes + name).constData(), "user.DOSATTRIB", "0x2", 4, 0) != 0)
            GTEST_SKIP() << "no user extended attributes here";
    }
    const ListFolderRef listFolder(new ListFolder(PathToPidl(folder.path()), {}, folder.path(), {}));
    QObject receiver;
    HiddenBitReader reader;
    ASSERT_TRUE(reader.IsUsable());
    std::vector<std::pair<QString, bool>> taken;
    reader.Watch(&receiver, [&] {
        while (std::optional<std::vector<HiddenBitItem>> answers = reader.TakeAnswers()) {
            for (const HiddenBitItem& item : *answers)
                taken.emplace_back(item.name, item.hidden);
        }
    });
    const QString byteText = NameText(byteName);
    reader.Read({{listFolder, QStringLiteral("plain.txt")}, {listFolder, QStringLiteral("stored.txt")}});
    // gone.txt does not exist and reads as not hidden; .dot is hidden by its leading dot; the name
    // with invalid bytes is found both from its text alone and with its bytes given.
    reader.Read({{listFolder, QStringLiteral(".dot")},
                 {listFolder, QStringLiteral("gone.txt")},
                 {listFolder, byteText},
                 {listFolder, byteText, byteName}});
    // Answers arrive asynchronously, so the test waits until all six have come back.
    ASSERT_TRUE(WaitUntil([&] { return taken.size() == 6; }));
    const std::vector<std::pair<QString, bool>> expected {{QStringLiteral("plain.txt"), false},
                                                          {QStringLiteral("stored.txt"), true},
                                                          {QStringLiteral(".dot"), true},
                                                          {QStringLiteral("gone.txt"), false},
                                                          {byteText, true},
                                                          {byteText, true}};
    EXPECT_EQ(taken, expected);

    // Fifty queued slices followed by a Stop: processEvents delivers anything already posted, yet
    // the count stays at 6, so none of them got through.
    for (int slice = 0; slice < 50; ++slice)
        reader.Read({{listFolder, QStringLiteral("stored.txt")}});
    reader.Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(taken.size(), 6u);
    // A Read after Stop starts a new thread, and its answer arrives as usual.
    reader.Read({{listFolder, QStringLiteral("plain.txt")}});
    ASSERT_TRUE(WaitUntil([&] { return taken.size() == 7; }));
    EXPECT_EQ(taken.back(), std::make_pair(QStringLiteral("plain.txt"), false));
}

}  // namespace
