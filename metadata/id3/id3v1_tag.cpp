/*
 * Reads the ID3v1 block from the last 128 bytes of a file into text fields and a track number. It
 * uses RegularFile for the read and LegacyFieldToText for each fixed-width field. Read clears
 * every field first, so a failed or tagless read leaves them empty.
 */
#include "metadata/id3/id3v1_tag.h"

#include "metadata/io/regular_file.h"
#include "metadata/text/legacy_text.h"
#include "platform/name_bytes.h"

#include <cstring>

namespace {

constexpr size_t kBlockSize = 128;

}  // namespace

void CID3v1Tag::Clear()
{
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_year.clear();
    m_comment.clear();
    m_track = 0;
}

bool CID3v1Tag::Read(const QString& path)
{
    return Read(NameBytes(path));
}

bool CID3v1Tag::Read(const QByteArray& nativePath)
{
    Clear();
    RegularFile file;
    if (file.Open(nativePath) != RegularFile::OpenResult::Opened)
        return false;
    // Set before the size check, so a file shorter than one block still reports its length.
    m_fileLength = static_cast<int64_t>(file.Size());
    if (file.Size() < kBlockSize)
        return false;

    char block[kBlockSize];
    // A short read or a block without the "TAG" marker is treated as a file with no tag, which
    // returns true with empty fields.
    if (!file.ReadExactAt(file.Size() - kBlockSize, block, kBlockSize) || std::memcmp(block, "TAG", 3) != 0)
        return true;
    // Fixed offsets in the block: title at 3, artist at 33, album at 63 (30 bytes each), year at
    // 93, comment from 97.
    m_title = LegacyFieldToText(block + 3, 30);
    m_artist = LegacyFieldToText(block + 33, 30);
    m_album = LegacyFieldToText(block + 63, 30);
    m_year = LegacyFieldToText(block + 93, 4);
    m_comment = LegacyFieldToText(block + 97, 28);
    // Byte 125 is zero only in ID3v1.1; in ID3v1.0 bytes 125 and 126 are the end of the comment.
    if (block[125] == 0)
        m_track = static_cast<int8_t>(block[126]);  // NOLINT(bugprone-signed-char-misuse): a signed byte by the format
    return true;
}
