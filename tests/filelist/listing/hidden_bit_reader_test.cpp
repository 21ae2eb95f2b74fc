#include "filelist/model/hidden_bit_reader.h"
#include "filelist/model/shell_pidl.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace {

// Slices come back in the order given, each with its answers, on the receiver's thread. A stop drops what the
// thread had not handed back, and the next slice starts a thread anew.
TEST(HiddenBitReader, SlicesComeBackInOrderAndAStopDropsTheRest)
{
    QTemporaryDir folder;
    for (const char* name : {"plain.txt", "stored.txt", ".dot"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    if (::setxattr(QFile::encodeName(folder.filePath(QStringLiteral("stored.txt"))).constData(), "user.DOSATTRIB",
                   "0x2", 4, 0)
        != 0)
        GTEST_SKIP() << "no user extended attributes here";
    const ListFolderRef listFolder(new ListFolder(PathToPidl(folder.path()), {}, folder.path(), {}));
    QObject receiver;
    HiddenBitReader reader;
    ASSERT_TRUE(reader.IsUsable());
    std::vector<std::pair<QByteArray, bool>> taken;
    reader.Watch(&receiver, [&] {
        while (std::optional<std::vector<HiddenBitItem>> answers = reader.TakeAnswers()) {
            for (const HiddenBitItem& item : *answers)
                taken.emplace_back(item.name, item.hidden);
        }
    });
    reader.Read({{listFolder, "plain.txt"}, {listFolder, "stored.txt"}});
    reader.Read({{listFolder, ".dot"}, {listFolder, "gone.txt"}});
    ASSERT_TRUE(WaitUntil([&] { return taken.size() == 4; }));
    const std::vector<std::pair<QByteArray, bool>> expected {
        {"plain.txt", false}, {"stored.txt", true}, {".dot", true}, {"gone.txt", false}};
    EXPECT_EQ(taken, expected);

    for (int slice = 0; slice < 50; ++slice)
        reader.Read({{listFolder, "stored.txt"}});
    reader.Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(taken.size(), 4u);
    reader.Read({{listFolder, "plain.txt"}});
    ASSERT_TRUE(WaitUntil([&] { return taken.size() == 5; }));
    EXPECT_EQ(taken.back(), std::make_pair(QByteArray("plain.txt"), false));
}

}  // namespace
