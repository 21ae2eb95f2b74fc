/*
 * Expands the tags in Add texts and item templates for one list row. ExpandGroups walks the
 * "<...>" groups, and ExpandGroup replaces each "(key)" inside a group with a value from
 * RowTagValues. RowTagValues reads EXIF values and file properties on first need, at most once per
 * expanded text. In Add texts, the text around groups and keys goes through ExpandPlaceholders,
 * which handles "%" codes backed by the list model and the "<clip>" and "<removed>" tags. Item
 * templates keep that text as written. A group that lacks any key value expands to nothing.
 */
#include "engine/tag_expansion.h"

#include "engine/tag_value_forms.h"
#include "engine/tag_value_source.h"
#include "filelist/model/shell_list_model.h"

#include <algorithm>
#include <optional>

namespace {

const QString kExifPrefix = QStringLiteral("exif:");
const QString kHashPrefix = QStringLiteral("hash:");

enum class Extraction { Exif, Id3, None };

// Pairs a code with the extraction that must be switched on and the list-model getter that yields
// its text.
struct Placeholder {
    QStringView code;
    Extraction needs;
    QString (*value)(const CShellListModel& list, int row);
};

// In the order the codes were always replaced; no code is the start of another.
const Placeholder kPlaceholders[] = {
    {u"%a", Extraction::Exif, [](const CShellListModel& l, int r) { return l.GetItemAperture(r); }},
    {u"%c", Extraction::Exif, [](const CShellListModel& l, int r) { return l.GetItemExifComment(r); }},
    {u"%e", Extraction::Exif, [](const CShellListModel& l, int r) { return l.GetItemExposureTime(r); }},
    {u"%f", Extraction::Exif, [](const CShellListModel& l, int r) { return l.GetItemFocalLength(r); }},
    {u"%xb", Extraction::Exif, [](const CShellListModel& l, int r) { return l.GetItemExposureBias(r); }},
    {u"%ma", Extraction::Exif, [](const CShellListModel& l, int r) { return l.GetItemCameraMake(r); }},
    {u"%mo", Extraction::Exif, [](const CShellListModel& l, int r) { return l.GetItemCameraModel(r); }},
    {u"%r", Extraction::Id3, [](const CShellListModel& l, int r) { return l.GetItemId3Artist(r); }},
    {u"%l", Extraction::Id3, [](const CShellListModel& l, int r) { return l.GetItemId3Album(r); }},
    {u"%t", Extraction::Id3, [](const CShellListModel& l, int r) { return l.GetItemId3Title(r); }},
    {u"%k", Extraction::Id3,
     [](const CShellListModel& l, int r) { return QString::asprintf("%02d", l.GetItemTrack(r)); }},
    {u"%z", Extraction::None, [](const CShellListModel& l, int r) { return l.GetItemSizeText(r); }},
};

// The values one expanded text reads: EXIF values and properties at most once, on the first key that
// needs them, whether or not that read succeeds.
class RowTagValues {
public:
    // When fileProperties or exif is off, that read never happens and its keys are never found.
    RowTagValues(const TagContext& context, int row, bool fileProperties, bool exif)
        : m_context(context), m_row(row), m_fileProperties(fileProperties), m_exif(exif),
          m_source(context.values ? *context.values : MetadataTagValues())
    {
    }

    std::optional<QString> Find(const QString& key)
    {
        // The key is rebuilt with the lowercase prefix, so "EXIF:Model" looks up "exif:Model"; the
        // rest keeps its case.
        if (key.startsWith(kExifPrefix, Qt::CaseInsensitive))
            return FindExif(kExifPrefix + key.mid(kExifPrefix.size()));
        // The whole key is lowercased, and the digest is read on every lookup rather than cached;
        // a failed read gives no value.
        if (key.startsWith(kHashPrefix, Qt::CaseInsensitive)) {
            QString digest;
            if (m_source.ReadFileDigest(Path(), key.toLower(), digest))
                return digest;
            return std::nullopt;
        }
        return FindProperty(key);
    }

private:
    const QString& Path()
    {
        // The path is fetched once; without a list it stays empty.
        if (!m_pathKnown) {
            m_pathKnown = true;
            if (m_context.list)
                m_path = m_context.list->GetItemFullPath(m_row);
        }
        return m_path;
    }

    std::optional<QString> FindExif(const QString& key)
    {
        // The flag is set before the read, so a failed read is not tried again; a failure also
        // drops any partial results.
        if (!m_exifAsked) {
            m_exifAsked = true;
            if (m_exif && !m_source.ReadExifValues(Path(), m_exifValues))
                m_exifValues.clear();
        }
        const auto found = m_exifValues.constFind(key);
        return found == m_exifValues.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    std::optional<QString> FindProperty(const QString& key)
    {
        if (!m_propertiesAsked) {
            m_propertiesAsked = true;
            if (m_fileProperties && !m_source.ReadFileProperties(Path(), m_byName, m_byLabel)) {
                m_byName.clear();
                m_byLabel.clear();
            }
        }
        // A match by name wins over a match by label.
        auto found = m_byName.constFind(key);
        if (found != m_byName.cend())
            return *found;
        found = m_byLabel.constFind(key);
        return found == m_byLabel.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    const TagContext& m_context;
    int m_row;
    bool m_fileProperties;
    bool m_exif;
    ITagValueSource& m_source;
    bool m_pathKnown = false;
    QString m_path;
    bool m_exifAsked = false;
    TagValueMap m_exifValues;
    bool m_propertiesAsked = false;
    TagValueMap m_byName;
    TagValueMap m_byLabel;
};

// One group's text with every "(key)" replaced by its value; nothing when the group has no item or an
// item has no value. The text around the items goes through `literal`.
template <typename Literal>
std::optional<QString> ExpandGroup(QStringView group, RowTagValues& values, const TagContext& context,
                                   bool invalidCharacters, Literal literal)
{
    QString expanded;
    qsizetype position = 0;
    bool anyItem = false;
    for (;;) {
        // A "(" without a later ")" ends the scan, and the rest of the group becomes literal text.
        const qsizetype open = group.indexOf(u'(', position);
        const qsizetype close = open < 0 ? -1 : group.indexOf(u')', open + 1);
        if (close < 0)
            break;
        QString key = group.mid(open + 1, close - open - 1).toString();
        // A leading "#" asks for the number form and "$" for the date form; the sign is stripped
        // before the lookup.
        const QChar form = key.isEmpty() ? QChar() : key.front();
        if (form == u'#' || form == u'$')
            key.remove(0, 1);
        // "()", "(#)" or "($)" ends the scan and leaves the rest as literal text.
        if (key.isEmpty())
            break;
        std::optional<QString> value = values.Find(key);
        // One missing value drops the whole group; "<(Artist) - (Album)>" with no album gives "".
        if (!value)
            return std::nullopt;
        if (form == u'#')
            *value = TagNumberForm(*value);
        else if (form == u'$')
            *value = TagDateForm(*value, key.startsWith(kExifPrefix, Qt::CaseInsensitive), context.autoDate);
        // Only values are cleaned of invalid characters, never the literal text around them.
        if (invalidCharacters)
            *value = ReplaceInvalidNameCharacters(*value);
        expanded += literal(group.mid(position, open - position));
        expanded += *value;
        anyItem = true;
        position = close + 1;
    }
    // A group with no key, such as "<abc>", expands to nothing rather than to its text.
    if (!anyItem)
        return std::nullopt;
    expanded += literal(group.mid(position));
    return expanded;
}

// Walks the groups "<...>" of the text from the left. An empty group "<>" or a "<" without ">" ends the
// walk: the rest of the text stays as written.
template <typename Literal, typename Group> QString ExpandGroups(const QString& text, Literal literal, Group group)
{
    QString result;
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'<', position);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
        if (close < 0 || close == open + 1)
            break;
        result += literal(QStringView(text).mid(position, open - position));
        result += group(QStringView(text).mid(open + 1, close - open - 1));
        position = close + 1;
    }
    // Text after the last group, including a "<" that has no ">", goes through literal.
    result += literal(QStringView(text).mid(position));
    return result;
}

// Placeholders, and the "<clip>" and "<removed>" tags where no group walk reaches them.
QString ExpandPlaceholders(const TagContext& context, QStringView text, int row, const QString& removed)
{
    QString result;
    qsizetype position = 0;
    while (position < text.size()) {
        const QStringView rest = text.mid(position);
        // Only "%" and "<" can start a tag; every other character is copied one at a time.
        if (rest.front() == u'%') {
            const auto placeholder = std::find_if(std::begin(kPlaceholders), std::end(kPlaceholders),
                                                  [rest](const Placeholder& p) { return rest.startsWith(p.code); });
            // An unknown "%" code falls through and its "%" is copied as written.
            if (placeholder != std::end(kPlaceholders)) {
                // A placeholder whose extraction is off, or with no list, still consumes its code
                // and yields nothing.
                const bool wanted =
                    placeholder->needs == Extraction::None
                    || (placeholder->needs == Extraction::Exif ? context.extractExif : context.extractId3);
                if (wanted && context.list)
                    result += ReplaceInvalidNameCharacters(placeholder->value(*context.list, row));
                position += placeholder->code.size();
                continue;
            }
        } else if (rest.front() == u'<') {
            if (rest.startsWith(u"<clip>")) {
                result += context.clipboardText;
                position += 6;
                continue;
            }
            // "<removed>" is replaced only when something was removed; otherwise it is copied as
            // written.
            if (!removed.isEmpty() && rest.startsWith(u"<removed>")) {
                result += removed;
                position += 9;
                continue;
            }
        }
        result += rest.front();
        ++position;
    }
    return result;
}

}  // namespace

QString ExpandAddText(const TagContext& context, const QString& text, int row, const QString& removed)
{
    // Empty text is returned as is, without building the value reader.
    if (text.isEmpty())
        return text;
    // One reader serves the whole text, so all groups share the EXIF and property reads.
    RowTagValues values(context, row, context.extractFileProperties, context.extractExif);
    const auto literal = [&](QStringView part) { return ExpandPlaceholders(context, part, row, removed); };
    return ExpandGroups(text, literal, [&](QStringView group) {
        // The names are compared exactly, so only lowercase "<clip>" and "<removed>" groups skip
        // the key lookup.
        if (group == u"clip")
            return context.clipboardText;
        if (group == u"removed")
            return removed;
        // Add texts always have invalid characters replaced in their values.
        return ExpandGroup(group, values, context, true, literal).value_or(QString());
    });
}

QString ExpandItemTemplate(const TagContext& context, const QString& itemTemplate, int row, bool fileProperties,
                           bool exif, bool invalidCharacters)
{
    // The caller chooses which reads are allowed and whether values are cleaned of invalid
    // characters.
    RowTagValues values(context, row, fileProperties, exif);
    // Templates keep their literal text unchanged, so "%" codes and bare tags are not expanded.
    const auto literal = [](QStringView part) { return part.toString(); };
    return ExpandGroups(itemTemplate, literal, [&](QStringView group) {
        return ExpandGroup(group, values, context, invalidCharacters, literal).value_or(QString());
    });
}
