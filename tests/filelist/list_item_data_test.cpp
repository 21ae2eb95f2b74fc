#include "filelist/model/list_item_data.h"

#include <QFile>

#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    QString text;
    QByteArray bytes;
    bool keepsBytes;
};

// A row keeps its bytes only when the text does not encode back to them: a mismatch of one unit, of the
// length or in a byte the decoding replaced must never be taken for the text's own encoding.
TEST(ListItemData, NameKeepsOnlyTheBytesItsTextDoesNotGive)
{
    const NameCase cases[] = {
        {QStringLiteral("IMG_0001.jpg"), "IMG_0001.jpg", false},
        {QStringLiteral("IMG_0001.jpg"), "IMG_0002.jpg", true},
        {QStringLiteral("a.jpg"), "a.jpg ", true},
        {QStringLiteral("caf\u00e9.jpg"), "caf\xc3\xa9.jpg", false},
        {QStringLiteral("caf\ufffd.jpg"), "caf\xe9.jpg", true},
        {QStringLiteral("x.jpg"), QByteArray(), false},
    };
    for (const NameCase& c : cases) {
        ListItemData row;
        row.SetName(c.text, c.bytes);
        EXPECT_EQ(row.name, c.text);
        EXPECT_EQ(row.NameBytes(), c.keepsBytes ? c.bytes : QFile::encodeName(c.text)) << c.bytes.toStdString();
    }
}

// Rows keep their type as a number: each text must come back as it went in, equal texts must meet under one
// number and different ones never, also when listings on several threads add them at once.
TEST(ListItemData, TypeTextsComeBackFromTheirNumbersAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kTexts = 300;
    std::vector<std::vector<uint32_t>> numbers(kThreads, std::vector<uint32_t>(kTexts));
    {
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&numbers, thread] {
                for (int text = 0; text < kTexts; ++text) {
                    ListItemData row;
                    // Each thread its own copies, in its own order: no text is found by its address alone.
                    const int which = (text + thread * kTexts / kThreads) % kTexts;
                    row.SetType(QStringLiteral("type %1 of several threads").arg(which));
                    numbers[size_t(thread)][size_t(which)] = row.typeNumber;
                    EXPECT_EQ(row.Type(), QStringLiteral("type %1 of several threads").arg(which));
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    for (int thread = 1; thread < kThreads; ++thread)
        EXPECT_EQ(numbers[size_t(thread)], numbers[0]) << "thread " << thread;
    std::vector<uint32_t> sorted = numbers[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "two texts under one number";

    ListItemData row;
    row.SetType(QStringLiteral("JPEG image"));
    const QString shared = row.Type();
    row.SetType(shared);
    EXPECT_EQ(row.Type(), QStringLiteral("JPEG image")) << "found again by its address";
    row.SetType(QString());
    EXPECT_TRUE(row.Type().isEmpty());
    ListItemData copy(row);
    copy.SetType(QStringLiteral("Folder"));
    EXPECT_EQ(ListItemData(copy).Type(), QStringLiteral("Folder"));
}

}  // namespace
