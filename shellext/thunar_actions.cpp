/*
 * Edits the file manager's custom actions file as raw bytes. This program's action is found by its
 * unique-id element rather than by parsing the XML, so the rest of the file stays byte for byte.
 * ThunarAction builds the element, WithThunarAction replaces or appends it and WithoutThunarAction
 * cuts it out. ThunarActionsDigest hashes the remaining actions in a normalized form.
 */
#include "shellext/thunar_actions.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr char kUniqueId[] = "<unique-id>quillmark-here</unique-id>";

QByteArray XmlText(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Start and end (past "</action>") of the <action> element holding Quillmark's id; -1 when none.
std::pair<qsizetype, qsizetype> FindAction(const QByteArray& file)
{
    // Only the first occurrence of the id counts: the element is taken from the nearest "<action>"
    // before it to the first "</action>" after it.
    const qsizetype id = file.indexOf(kUniqueId);
    if (id < 0)
        return {-1, -1};
    const qsizetype start = file.lastIndexOf("<action>", id);
    const qsizetype end = file.indexOf("</action>", id);
    if (start < 0 || end < 0)
        return {-1, -1};
    // One newline after the end tag is included, so cutting the element leaves no blank line
    // behind.
    qsizetype after = end + qsizetype(sizeof "</action>" - 1);
    if (after < file.size() && file[after] == '\n')
        ++after;
    return {start, after};
}

QString XmlTextValue(const QString& text)
{
    // Decodes the five named entities plus decimal and hex character references; an "&" that
    // starts anything else is copied unchanged.
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos);"));
    static const QHash<QString, char32_t> named {
        {QStringLiteral("amp"), U'&'},  {QStringLiteral("lt"), U'<'},    {QStringLiteral("gt"), U'>'},
        {QStringLiteral("quot"), U'"'}, {QStringLiteral("apos"), U'\''},
    };
    QString result;
    qsizetype done = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(done, match.capturedStart() - done);
        const QString name = match.captured(1);
        if (name.startsWith(QStringLiteral("#x")))
            result += QString::fromUcs4(std::array {char32_t(name.mid(2).toUInt(nullptr, 16))}.data(), 1);
        else if (name.startsWith(u'#'))
            result += QString::fromUcs4(std::array {char32_t(name.mid(1).toUInt())}.data(), 1);
        else
            result += QString::fromUcs4(&named.find(name).value(), 1);
        // done moves past each match, so text between matches is copied once; e.g. "a&lt;b" yields
        // "a", then "<", then the tail "b".
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}

// One action as Thunar keeps it: its elements sorted, each "name=text", a flag ("<directories/>")
// by its name alone. The id, empty texts and the names in other languages are not kept.
QString ThunarActionForm(const QString& action)
{
    // Matches one element with optional attributes, either self-closing or holding text up to its
    // own end tag; group 3 tells which form it is, and group 4 holds the text.
    static const QRegularExpression element(QStringLiteral("<([A-Za-z-]+)(\\s[^>]*?)?\\s*(/>|>(.*?)</\\1\\s*>)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QStringList parts;
    for (auto it = element.globalMatch(action); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        if (name == QStringLiteral("unique-id") || match.captured(2).contains(QStringLiteral("xml:lang")))
            continue;
        if (match.captured(3) == QStringLiteral("/>")) {
            parts << name;
            continue;
        }
        const QString text = XmlTextValue(match.captured(4).trimmed());
        if (!text.isEmpty())
            parts << name + u'=' + text;
    }
    // Sorting removes element order from the form; e.g. "<name>x</name><command>y</command>"
    // becomes "command=y" then "name=x".
    std::sort(parts.begin(), parts.end());
    return parts.join(u'\n');
}

}  // namespace

QString ThunarActionsDigest(const QByteArray& file)
{
    static const QRegularExpression action(QStringLiteral("<action(?:\\s[^>]*)?>(.*?)</action\\s*>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // This program's action is cut out before hashing, so adding or updating it leaves the digest
    // unchanged.
    const QString text = QString::fromUtf8(WithoutThunarAction(file));
    QStringList forms;
    for (auto it = action.globalMatch(text); it.hasNext();)
        forms << ThunarActionForm(it.next().captured(1));
    // Actions are sorted as well and joined by blank lines, then hashed with SHA-256 into
    // lowercase hex.
    std::sort(forms.begin(), forms.end());
    return QString::fromLatin1(
        QCryptographicHash::hash(forms.join(QStringLiteral("\n\n")).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray ThunarAction(const QString& name, const QString& comment, const QString& command, const QString& icon)
{
    QByteArray action = "<action>\n";
    // The icon element is written only for a non-empty icon; every text is HTML-escaped before it
    // goes in.
    if (!icon.isEmpty())
        action += "\t<icon>" + XmlText(icon) + "</icon>\n";
    action += "\t<name>" + XmlText(name) + "</name>\n\t" + kUniqueId + "\n\t<command>" + XmlText(command)
              + "</command>\n\t<description>" + XmlText(comment) + "</description>\n\t<patterns>*</patterns>\n"
              + "\t<directories/>\n\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n"
              + "\t<video-files/>\n</action>\n";
    return action;
}

QByteArray WithThunarAction(const QByteArray& file, const QByteArray& action)
{
    // Replaced where it stands, so that registering again leaves the user's order alone.
    QByteArray text = file;
    if (const auto [start, end] = FindAction(text); start >= 0)
        return text.replace(start, end - start, action);
    // A new action goes just before the last closing list tag.
    const qsizetype end = text.lastIndexOf("</actions>");
    // Text without a closing list tag is refused with an empty result rather than overwritten; a
    // blank or whitespace-only file gets a fresh document instead.
    if (end < 0 && !text.trimmed().isEmpty())
        return {};
    if (end < 0)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + action + "</actions>\n";
    return text.insert(end, action);
}

QByteArray WithoutThunarAction(const QByteArray& file)
{
    QByteArray text = file;
    const auto [start, end] = FindAction(text);
    if (start >= 0)
        text.remove(start, end - start);
    return text;
}
