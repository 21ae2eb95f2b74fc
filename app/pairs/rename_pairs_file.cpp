/*
 * Parses a rename-pairs file into a map of old-name keys to new names. CUTF16File supplies the
 * decoded lines, and the first non-empty line fixes the separator for the whole file. Each later
 * line's first two fields, once cleaned, become a pair, and lines that do not give two names are
 * skipped.
 */
#include "app/pairs/rename_pairs_file.h"

#include "app/pairs/utf16_line_reader.h"

namespace {

// The opener's error text is cut to this many characters before it joins the message.
constexpr qsizetype kMaxCauseLength = 1023;

QChar ChooseSeparator(const QString& firstLine)
{
    if (firstLine.contains(u'|'))
        return u'|';
    if (firstLine.contains(u','))
        return u',';
    return u'|';
}

// Every double quote is dropped wherever it sits, and trimming comes after, so ` " a b " ` gives
// `a b`.
QString CleanField(QString field)
{
    field.remove(u'"');
    return field.trimmed();
}

}  // namespace

bool ReadRenamePairsFile(const QString& path, ImportedRenamePairs& pairs, QString& errorMessage)
{
    pairs = ImportedRenamePairs();
    CUTF16File file;
    if (!file.Open(path)) {
        errorMessage = QStringLiteral("File ") + path + QStringLiteral(" could not be opened. ")
                       + file.ErrorText().left(kMaxCauseLength);
        return false;
    }

    bool first = true;
    QChar separator = u'|';
    QString line;
    while (file.ReadString(line)) {
        if (line.isEmpty())
            continue;
        if (first) {
            // Only 8-bit text can still carry a leading U+FEFF. A first line holding nothing but
            // that mark becomes empty, which still fixes the separator as "|" before the line is
            // skipped.
            if (!file.IsUtf16() && line.startsWith(QChar(0xFEFF)))
                line.remove(0, 1);
            separator = ChooseSeparator(line);
            first = false;
        }
        // Fields past the second are ignored. A line without the separator has no second field, so
        // value(1) gives an empty name and the line is skipped.
        const QStringList fields = line.split(separator);
        const QString oldName = CleanField(fields.value(0));
        const QString newName = CleanField(fields.value(1));
        if (oldName.isEmpty() || newName.isEmpty())
            continue;
        const QString key = ImportedRenamePairs::MakeKey(oldName);
        pairs.newNames.insert(key, newName);
        // "\" keeps full-path files written on Windows meaningful; "/" is the native separator.
        if (key.contains(u'\\') || key.contains(u'/'))
            pairs.fullPath = true;
    }

    if (pairs.newNames.isEmpty()) {
        errorMessage = QStringLiteral("File ") + path + QStringLiteral(" does not contain valid lines.");
        return false;
    }
    return true;
}
