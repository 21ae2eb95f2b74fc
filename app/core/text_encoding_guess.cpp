/*
 * Guesses the code page of a byte string. Pure ASCII is UTF-8 at once. Otherwise each of three
 * decodings is tried: UTF-8, the simplified Chinese code page and 1252. Each decoding that
 * succeeds is scored, the highest score wins, and 28591 is returned when none is valid. The UTF-8
 * and 1252 texts are scored per character by ScoreText, while the Chinese candidate is scored on
 * its raw bytes by ScoreGbk. Both give +3 for a likely character, +1 for a plausible one and
 * negative points for unlikely ones.
 */
#include "app/core/text_encoding_guess.h"

#include "app/core/code_page.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <bitset>
#include <optional>

namespace {

constexpr char16_t kFirstHanzi = 0x4E00;
constexpr char16_t kLastHanzi = 0x9FFF;

// The 3,755 characters of GB2312's first level, the ones Chinese text uses most.
const std::bitset<kLastHanzi - kFirstHanzi + 1>& CommonHanzi()
{
    // Built once, on first use, as a function-local static. Every code with lead 0xB0–0xD7 and
    // trail 0xA1–0xFE (0xF9 for lead 0xD7) is decoded, and each result inside the ideograph range
    // sets its bit.
    static const auto table = [] {
        std::bitset<kLastHanzi - kFirstHanzi + 1> bits;
        QByteArray level1;
        for (int lead = 0xB0; lead <= 0xD7; ++lead) {
            for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail)
                level1.append(char(lead)).append(char(trail));
        }
        for (QChar c : DecodeCodePage(level1, CodePage::SimplifiedChinese)) {
            if (c.unicode() >= kFirstHanzi && c.unicode() <= kLastHanzi)
                bits.set(c.unicode() - kFirstHanzi);
        }
        return bits;
    }();
    return table;
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int ScoreCharacter(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    const char16_t code = c.unicode();
    if (code < 0x80)
        return 0;
    // A common character scores 3, any other ideograph in the range 1.
    if (code >= kFirstHanzi && code <= kLastHanzi)
        return CommonHanzi().test(code - kFirstHanzi) ? 3 : 1;
    if ((code >= 0x3000 && code <= 0x303F) || (code >= 0xFF00 && code <= 0xFFEF))
        return 1;  // Chinese punctuation and full-width forms
    // Reached only for 0x80–0x9F, as ASCII returned above.
    if (code <= 0x9F)
        return -3;  // control characters of the C1 set
    if (!c.isLetter())
        return 0;
    const QChar previous = i > 0 ? text.at(i - 1) : QChar();
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    // Accented Latin letters stand beside plain ones ("Josée"); other scripts' letters beside their own.
    if (c.script() == QChar::Script_Latin)
        return IsAsciiLetter(previous) || IsAsciiLetter(next) ? 3 : -1;
    // A letter of another script scores 3 only beside a non-ASCII letter of the same script, so a
    // lone letter, typical of a wrong decoding, counts against.
    const auto sameScript = [&c](QChar n) { return n.unicode() >= 0x80 && n.isLetter() && n.script() == c.script(); };
    return sameScript(previous) || sameScript(next) ? 3 : -1;
}

int ScoreText(const QString& text)
{
    int score = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        score += ScoreCharacter(text, i);
    return score;
}

// Scored on the bytes, by the GB2312 area each double-byte character falls in.
int ScoreGbk(const QByteArray& bytes)
{
    int score = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = quint8(bytes[i]);
        if (lead < 0x80)
            continue;
        // 0x80 and 0xFF never lead a two-byte character, and a lead as the last byte has no trail;
        // each costs 3.
        if (lead == 0x80 || lead == 0xFF || i + 1 == bytes.size()) {
            score -= 3;
            continue;
        }
        // The trail is consumed even when it scores nothing, so the next lead is read two bytes
        // on.
        const auto trail = quint8(bytes[++i]);
        if (trail < 0xA1)
            continue;  // the GBK extension: rare characters
        if (lead >= 0xB0 && lead <= 0xD7)
            score += 3;  // first level: common characters
        else if ((lead >= 0xD8 && lead <= 0xF7) || (lead >= 0xA1 && lead <= 0xA9))
            score += 1;  // second level, and punctuation and symbols
        else
            score -= 3;  // areas for user-defined characters
    }
    return score;
}

}  // namespace

unsigned GuessTextCodePage(const QByteArray& bytes)
{
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return CodePage::Utf8;

    std::optional<std::pair<unsigned, int>> best;
    // Strictly greater, so on a tie the earlier candidate wins, in the order UTF-8, Chinese, 1252.
    const auto consider = [&best](unsigned codePage, int score) {
        if (!best || score > best->second)
            best = std::make_pair(codePage, score);
    };
    // Stateless, so hasError tells whether any byte sequence in this one decode was invalid.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        consider(CodePage::Utf8, ScoreText(asUtf8));
    bool valid = false;
    // Only validity matters here: the decoded text is discarded because ScoreGbk works on the
    // bytes.
    DecodeCodePage(bytes, CodePage::SimplifiedChinese, &valid);
    if (valid)
        consider(CodePage::SimplifiedChinese, ScoreGbk(bytes));
    const QString asWestern = DecodeCodePage(bytes, 1252, &valid);
    if (valid)
        consider(1252, ScoreText(asWestern));
    return best ? best->first : 28591;
}
