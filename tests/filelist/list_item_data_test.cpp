#include "filelist/model/list_item_data.h"

#include <QFile>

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

}  // namespace
