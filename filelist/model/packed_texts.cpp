#include "packed_texts.h"

#include <algorithm>

namespace {

// Characters in a block: small enough that one long-lived text keeps little else alive, large enough that
// its header costs nothing per text.
constexpr qsizetype kBlockCharacters = 8192;

}  // namespace

PackedTexts::~PackedTexts()
{
    ReleaseBlock();
}

QString PackedTexts::Pack(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (text.size() > kLongestPacked)
        return text.toString();
    // Each text keeps the terminating zero that QString promises after its characters.
    if (!m_block || m_capacity - m_used < text.size() + 1)
        StartBlock();
    char16_t* const start = m_data + m_used;
    std::copy(text.utf16(), text.utf16() + text.size(), start);
    start[text.size()] = u'\0';
    m_used += text.size() + 1;
    m_block->ref();
    return QString(QString::DataPointer(m_block, start, text.size()));
}

void PackedTexts::StartBlock()
{
    ReleaseBlock();
    auto [block, data] = QTypedArrayData<char16_t>::allocate(kBlockCharacters);
    Q_CHECK_PTR(block);
    m_block = block;
    m_data = data;
    m_used = 0;
    m_capacity = block->allocatedCapacity();
}

void PackedTexts::ReleaseBlock()
{
    if (m_block && !m_block->deref())
        QTypedArrayData<char16_t>::deallocate(m_block);
    m_block = nullptr;
}
