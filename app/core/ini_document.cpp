#include "app/core/ini_document.h"

#include "app/core/code_page.h"

#include <QStringDecoder>

namespace {

QString fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

std::optional<QString> sectionNameOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// Comment lines hold no key even when they hold "=".
std::optional<QString> keyNameOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u';'))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return trimmed.left(equals).trimmed();
}

QString valueOf(const QString& line)
{
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Taken unit by unit, so that even a broken file reads back unchanged when written.
QString decodeUtf16(const QByteArray& bytes, bool bigEndian)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar first = data[2 * i];
        const uchar second = data[2 * i + 1];
        text[i] = bigEndian ? QChar(second, first) : QChar(first, second);
    }
    return text;
}

QByteArray encodeUtf16(const QString& text, bool bigEndian)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        bytes[2 * i + (bigEndian ? 1 : 0)] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + (bigEndian ? 0 : 1)] = static_cast<char>(unit >> 8);
    }
    return bytes;
}

QString decodeUtf8(const QByteArray& bytes, bool& valid)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    valid = !decoder.hasError();
    return text;
}

}  // namespace

IniDocument::IniDocument()
{
    m_sections.emplace_back();
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument document;
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        document.m_encoding = Encoding::Utf16LE;
        text = decodeUtf16(bytes.mid(2), false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        document.m_encoding = Encoding::Utf16BE;
        text = decodeUtf16(bytes.mid(2), true);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        document.m_encoding = Encoding::Utf8Bom;
        bool valid = false;
        text = decodeUtf8(bytes.mid(3), valid);
    } else {
        bool valid = false;
        text = decodeUtf8(bytes, valid);
        // Not UTF-8: the Chinese page the program's files come from, else the Western one, else
        // Latin-1, which takes any bytes and gives them back unchanged on writing.
        for (unsigned codePage : {CodePage::SimplifiedChinese, 1252u, 28591u}) {
            if (valid)
                break;
            text = DecodeCodePage(bytes, codePage, &valid);
            document.m_encoding = Encoding::Legacy;
            document.m_legacyCodePage = codePage;
        }
    }
    text.replace(QChar(0), QChar(u' '));

    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak > 0 && text.at(firstBreak - 1) == u'\r')
        document.m_lineEnd = QStringLiteral("\r\n");
    document.m_endsWithLineEnd = text.isEmpty() || text.endsWith(u'\n');

    QStringList lines = text.split(u'\n');
    if (document.m_endsWithLineEnd)
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        document.appendLine(line);
    }
    for (Section& section : document.m_sections)
        indexSection(section);
    return document;
}

void IniDocument::appendLine(const QString& line)
{
    if (const std::optional<QString> name = sectionNameOf(line)) {
        if (!m_sectionIndex.contains(fold(*name)))
            m_sectionIndex.insert(fold(*name), static_cast<int>(m_sections.size()));
        m_sections.emplace_back();
    }
    m_sections.back().lines.append(line);
}

void IniDocument::indexSection(Section& section)
{
    section.keys.clear();
    const int first = section.lines.isEmpty() || !sectionNameOf(section.lines.first()) ? 0 : 1;
    for (int i = first; i < section.lines.size(); ++i) {
        if (const std::optional<QString> key = keyNameOf(section.lines.at(i)))
            section.keys.insert(fold(*key), section.keys.value(fold(*key), i));
    }
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const
{
    const auto found = m_sectionIndex.constFind(fold(name));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto line = found->keys.constFind(fold(key));
    if (line == found->keys.cend())
        return std::nullopt;
    return valueOf(found->lines.at(*line));
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    QString flat = value;
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');

    auto sectionAt = m_sectionIndex.constFind(fold(section));
    if (sectionAt == m_sectionIndex.cend()) {
        m_sectionIndex.insert(fold(section), static_cast<int>(m_sections.size()));
        Section added;
        added.lines.append(u'[' + section.trimmed() + u']');
        m_sections.push_back(std::move(added));
        sectionAt = m_sectionIndex.constFind(fold(section));
    }
    Section& target = m_sections[*sectionAt];

    if (const auto line = target.keys.constFind(fold(key)); line != target.keys.cend()) {
        const QString existing = target.lines.at(*line);
        const QString storedKey = existing.left(existing.indexOf(u'=')).trimmed();
        target.lines[*line] = storedKey + u'=' + flat;
        return;
    }
    // After the last line that is not blank, so blank lines keep separating the sections.
    int insertAt = static_cast<int>(target.lines.size());
    while (insertAt > 1 && target.lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    target.lines.insert(insertAt, key.trimmed() + u'=' + flat);
    target.keys.insert(fold(key), insertAt);
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    const auto sectionAt = m_sectionIndex.constFind(fold(section));
    if (sectionAt == m_sectionIndex.cend())
        return false;
    Section& target = m_sections[*sectionAt];
    const auto line = target.keys.constFind(fold(key));
    if (line == target.keys.cend())
        return false;
    target.lines.removeAt(*line);
    indexSection(target);
    return true;
}

QByteArray IniDocument::toBytes() const
{
    QStringList lines;
    for (const Section& section : m_sections)
        lines += section.lines;
    QString text = lines.join(m_lineEnd);
    if (m_endsWithLineEnd && !lines.isEmpty())
        text += m_lineEnd;

    switch (m_encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Encoding::Utf16BE:
        return "\xFE\xFF" + encodeUtf16(text, true);
    case Encoding::Utf16LE:
        break;
    case Encoding::Legacy: {
        bool ok = false;
        const QByteArray legacy = EncodeCodePage(text, m_legacyCodePage, &ok);
        if (ok)
            return legacy;
        break;
    }
    }
    return "\xFF\xFE" + encodeUtf16(text, false);
}
