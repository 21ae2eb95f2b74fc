#pragma once

#include <QString>
#include <QStringView>

// Short texts copied side by side into shared blocks: each text given out is an ordinary QString that holds a
// reference to its block, so copies, changes and the end of the store are safe, and a block is freed once no
// text of it is left. A million names cost their characters rather than a heap block each. Writing to a
// given-out text copies it first, as for any shared QString. Not thread-safe: one thread packs.
class PackedTexts {
public:
    PackedTexts() = default;
    ~PackedTexts();
    PackedTexts(const PackedTexts&) = delete;
    PackedTexts& operator=(const PackedTexts&) = delete;

    // The text as a QString, packed when it is short; the empty text is the shared empty string.
    QString Pack(QStringView text);

    // Texts longer than this get a block of their own.
    static constexpr qsizetype kLongestPacked = 255;

private:
    void StartBlock();
    void ReleaseBlock();

    QTypedArrayData<char16_t>* m_block = nullptr;
    char16_t* m_data = nullptr;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};
