/*
 * Tests the shared area that CSharedData lays out in a folder and that CSharedMemory opens by
 * name. The tests check the area file's byte layout, the error code each failing call leaves,
 * values passing between two openers, a fresh layout after the writing opener has ended, and the
 * handling of damaged headers. Each test works in its own temporary folder, so no area carries
 * over from one test to the next.
 */
#include "app/instance/shared_data.h"
#include "app/instance/shared_memory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace {

class SharedMemoryTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path(); }
    // Reads the area's file straight from the folder. A file that cannot be opened yields an empty
    // array, so the size assertion fails instead of the offset reads running past the data.
    QByteArray AreaBytes() const
    {
        QFile file(folder() + "/" + QString::fromUtf16(kSharedAreaName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(SharedMemoryTest, ProgramAreaLayoutAndErrors)
{
    CSharedData shared(folder());
    ASSERT_TRUE(shared.IsValid());
    const QByteArray area = AreaBytes();
    // Layout checked below: a 4-byte count, a 4-byte total size, then for each value an 80-byte
    // UTF-16 name field, a 4-byte length and the data. main_hwnd's name starts at 8 and its length
    // sits at 88, so its 4 data bytes end at 96, where cmd_line begins. cmd_line's length sits at
    // 176 and its data ends at 180 + 65,536 = 65,716.
    ASSERT_EQ(area.size(), 66'564);
    EXPECT_EQ(qFromLittleEndian<quint32>(area.constData()), 2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(area.constData() + 4), 66'564u);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(area.constData() + 8)), "main_hwnd");
    EXPECT_EQ(qFromLittleEndian<quint32>(area.constData() + 88), 4u);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(area.constData() + 96)), "cmd_line");
    EXPECT_EQ(qFromLittleEndian<quint32>(area.constData() + 176), 65'536u);

    // A second opener of the same area sees the values and adds none.
    CSharedMemory memory(folder(), QString::fromUtf16(kSharedAreaName), kSharedAreaSize);
    // A second opener finds the area already there, so it reports that it did not create it.
    ASSERT_TRUE(memory.IsOpen());
    EXPECT_FALSE(memory.WasCreated());
    uchar small[4];
    quint32 size = sizeof small;
    // A 4-byte buffer is too small, so the call fails and writes the length it needs back into
    // size.
    EXPECT_FALSE(memory.GetValue("cmd_line", small, size));
    EXPECT_EQ(memory.GetLastErrorCode(), SharedMemoryError::kInsufficientBuffer);
    EXPECT_EQ(size, 65'536u);

    // 65,716 of 66,564 bytes are used: a value of 764 bytes is the largest that fits.
    EXPECT_FALSE(memory.AddValue("big", 765, nullptr));
    EXPECT_EQ(memory.GetLastErrorCode(), SharedMemoryError::kOutOfMemory);
    // The name field holds 40 UTF-16 units. A 40-unit name is refused and a 39-unit one is
    // accepted.
    EXPECT_FALSE(memory.AddValue(QString(40, u'n'), 4, nullptr));
    EXPECT_EQ(memory.GetLastErrorCode(), SharedMemoryError::kStringTooLong);
    EXPECT_TRUE(memory.AddValue(QString(39, u'n'), 764, nullptr));
    EXPECT_TRUE(memory.ValueExists(QString(39, u'n')));
    EXPECT_FALSE(memory.AddValue("main_hwnd", 4, nullptr));
    EXPECT_EQ(memory.GetLastErrorCode(), SharedMemoryError::kAlreadyExists);
    EXPECT_FALSE(memory.AddValue("zero", 0, nullptr));
    EXPECT_EQ(memory.GetLastErrorCode(), SharedMemoryError::kBadLength);
    // SetValue cannot grow a value: five bytes do not fit the four that main_hwnd was given.
    EXPECT_FALSE(memory.SetValue("main_hwnd", "12345", 5));
    EXPECT_EQ(memory.GetLastErrorCode(), SharedMemoryError::kNotEnoughMemory);
    EXPECT_FALSE(memory.SetValue("absent", "1", 1));
    EXPECT_EQ(memory.GetLastErrorCode(), SharedMemoryError::kFileNotFound);
    // Names match case-sensitively.
    EXPECT_FALSE(memory.ValueExists("Main_hwnd"));
}

TEST_F(SharedMemoryTest, CommandLineAndWindowTokenBetweenOpeners)
{
    CSharedData first(folder());
    CSharedData second(folder());
    EXPECT_EQ(second.GetMainWindow(), 0u);
    // Both openers reach the same area, so the token starts at 0 and, once set through one opener,
    // is read back through the other.
    ASSERT_TRUE(first.SetMainWindow(4242));
    EXPECT_EQ(second.GetMainWindow(), 4242u);

    ASSERT_TRUE(second.SetCommandLine("/here:/home/u/a much longer folder name|/home/u/b"));
    // A shorter line written after a longer one reads back alone, with no tail of the earlier
    // text.
    ASSERT_TRUE(second.SetCommandLine("/here:/tmp/短"));
    EXPECT_EQ(first.GetCommandLine(), "/here:/tmp/短");

    const QString huge(40'000, u'x');
    ASSERT_TRUE(second.SetCommandLine(huge));
    // The value holds 65,536 bytes. 32,767 UTF-16 units take 65,534 of them, so the 40,000-unit
    // text comes back cut to that length.
    EXPECT_EQ(first.GetCommandLine(), huge.left(32'767));
    ASSERT_TRUE(first.SetCommandLine(QString()));
    EXPECT_EQ(second.GetCommandLine(), QString());
}

TEST_F(SharedMemoryTest, AreaLeftByAnEndedInstanceIsLaidOutAfresh)
{
    {
        CSharedData ended(folder());
        ended.SetMainWindow(7);
        ended.SetCommandLine("left behind");
    }
    // The opener that wrote both values has ended, so this one lays the area out again and reads a
    // zero token and an empty line.
    CSharedData next(folder());
    EXPECT_EQ(next.GetMainWindow(), 0u);
    EXPECT_EQ(next.GetCommandLine(), QString());
}

TEST_F(SharedMemoryTest, DamagedAreaFailsWithoutReadingOutside)
{
    // A 256-byte area with one 16-byte value. By the layout above, that value's length field sits
    // at offset 88.
    CSharedMemory holder(folder(), "area", 256);
    ASSERT_TRUE(holder.AddValue("v", 16, "0123456789abcdef"));
    QFile file(folder() + "/area");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The damages add up: when the count is broken, the length at 88 is still broken from the
    // first round.
    const std::pair<qint64, quint32> damages[] = {
        {88, 0xFFFFFFF0u},  // data size of the first value
        {0, 0x7FFFFFFFu},  // value count
    };
    for (const auto& [offset, value] : damages) {
        uchar bytes[4];
        qToLittleEndian(value, bytes);
        file.seek(offset);
        file.write(reinterpret_cast<const char*>(bytes), 4);
        file.flush();
        // Each reader opens the damaged file afresh. A lookup must report kInvalidData, and adding
        // or setting must fail.
        CSharedMemory reader(folder(), "area", 256);
        ASSERT_TRUE(reader.IsOpen());
        std::vector<uchar> buffer(64);
        quint32 size = quint32(buffer.size());
        reader.GetValue("absent", buffer.data(), size);
        EXPECT_EQ(reader.GetLastErrorCode(), SharedMemoryError::kInvalidData) << offset;
        EXPECT_FALSE(reader.AddValue("w", 4, nullptr));
        EXPECT_FALSE(reader.SetValue("absent", "x", 1));
    }

    // A header claiming more than the file holds is cut to the file.
    uchar bytes[4];
    // The total size at offset 4 is set far beyond the file, and GetSize must still report the
    // file's 256 bytes.
    qToLittleEndian(quint32(1'000'000), bytes);
    file.seek(4);
    file.write(reinterpret_cast<const char*>(bytes), 4);
    file.flush();
    CSharedMemory reader(folder(), "area", 256);
    EXPECT_EQ(reader.GetSize(), 256u);
}

TEST_F(SharedMemoryTest, NoFolderMeansNotValid)
{
    // With no folder there is nothing to open: the getters return zero or empty and the setter
    // fails.
    CSharedData shared {QString()};
    EXPECT_FALSE(shared.IsValid());
    EXPECT_EQ(shared.GetMainWindow(), 0u);
    EXPECT_FALSE(shared.SetCommandLine("x"));
    EXPECT_EQ(shared.GetCommandLine(), QString());
}
