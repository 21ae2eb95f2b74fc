#include "filelist/model/packed_texts.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Texts given out share blocks, yet each behaves as a QString of its own: its neighbours, the store's end and
// changes to a copy leave every other text as it was.
TEST(PackedTextsTest, EachTextStaysItsOwnThroughCopiesChangesAndTheStoresEnd)
{
    auto store = std::make_unique<PackedTexts>();
    QStringList expected;
    QStringList packed;
    // Enough texts to fill several blocks; one too long to pack among them.
    for (int k = 0; k < 5000; ++k) {
        expected << QStringLiteral("名字_%1.txt").arg(k);
        if (k == 2500)
            expected.back() += QString(PackedTexts::kLongestPacked, u'x');
        packed << store->Pack(expected.back());
    }
    EXPECT_TRUE(store->Pack(QString()).isEmpty());

    QString grown = packed[10];
    grown += QStringLiteral("-longer");
    grown.prepend(u'>');
    QString edited = packed[11];
    edited[0] = u'E';
    const QString later = store->Pack(QStringLiteral("after"));
    store.reset();
    QString lastOwner = later;  // the only text left in its block, changed in place
    lastOwner += QStringLiteral(" the store");

    EXPECT_EQ(packed, expected);
    for (const QString& text : packed)
        ASSERT_EQ(text.constData()[text.size()], u'\0') << qPrintable(text);
    EXPECT_EQ(grown, QStringLiteral(">") + expected[10] + QStringLiteral("-longer"));
    EXPECT_EQ(edited, QStringLiteral("E") + expected[11].mid(1));
    EXPECT_EQ(later, QStringLiteral("after"));
    EXPECT_EQ(lastOwner, QStringLiteral("after the store"));
}
