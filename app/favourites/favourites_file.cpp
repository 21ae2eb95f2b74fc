/*
 * Stores a FavouriteSetup as INI sections and keys and reads it back. Plain values go through
 * kBindings, a table that pairs each section and key with an accessor; the accessor's type decides
 * how WriteBinding and ReadBinding convert the value. The script is kept as base64 of its UTF-8
 * bytes, cut into numbered pieces, and translation pairs as numbered "source=target" keys. Both
 * public functions wrap all their work in one BeginUpdate/EndUpdate pair on a CINIFile. Reading
 * starts from a default-made set-up, so any key the file lacks keeps its default.
 */
#include "app/favourites/favourites_file.h"

#include "app/core/ini_file.h"
#include "app/favourites/base64.h"
#include "app/favourites/translation_pairs.h"
#include "engine/text/text_conversion.h"

#include <variant>

namespace {

using TextField = QString& (*)(FavouriteSetup&);
using IntField = int& (*)(FavouriteSetup&);
using CheckField = bool& (*)(FavouriteSetup&);
using TimeField = qint64& (*)(FavouriteSetup&);
using FlagsField = quint32& (*)(FavouriteSetup&);

// One stored value: its section and key as UTF-16 literals, and an accessor into the set-up. Which
// of the five accessor types the variant holds decides the INI call that is used and the
// conversion on the way in and out.
struct Binding {
    const char16_t* section;
    const char16_t* key;
    std::variant<TextField, IntField, CheckField, TimeField, FlagsField> field;
};

// The argument names a member, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QMK_FIELD(expression)                                                                                          \
    [](FavouriteSetup & s) -> auto&                                                                                    \
    {                                                                                                                  \
        return s.expression;                                                                                           \
    }
// NOLINTEND(bugprone-macro-parentheses)

// Every value in the order of writing; reading walks the same list.
const Binding kBindings[] = {
    {u"General", u"Path", TextField(QMK_FIELD(storedFolder))},
    {u"Regular Expressions", u"Match", TextField(QMK_FIELD(criteria.regex.match))},
    {u"Regular Expressions", u"Replace", TextField(QMK_FIELD(criteria.regex.replacement))},
    {u"Regular Expressions", u"Include Extension", CheckField(QMK_FIELD(criteria.regex.includeExtension))},
    {u"Regular Expressions", u"Simple", CheckField(QMK_FIELD(criteria.regex.simpleMode))},
    {u"Regular Expressions", u"v2", CheckField(QMK_FIELD(criteria.regex.v2Mode))},
    {u"Filename", u"Mode", IntField(QMK_FIELD(criteria.name.mode))},
    {u"Filename", u"Fixed", TextField(QMK_FIELD(criteria.name.fixedName))},
    {u"Replacements", u"Replace", TextField(QMK_FIELD(criteria.replace.search))},
    {u"Replacements", u"With", TextField(QMK_FIELD(criteria.replace.replacement))},
    {u"Replacements", u"Match Case", CheckField(QMK_FIELD(criteria.replace.matchCase))},
    {u"Replacements", u"First Only", CheckField(QMK_FIELD(criteria.replace.firstOnly))},
    {u"Case", u"Change", IntField(QMK_FIELD(criteria.caseChange.mode))},
    {u"Case", u"Exceptions", TextField(QMK_FIELD(criteria.caseChange.exceptions))},
    {u"Removals", u"First N", TextField(QMK_FIELD(criteria.remove.firstCount))},
    {u"Removals", u"Last N", TextField(QMK_FIELD(criteria.remove.lastCount))},
    {u"Removals", u"From", TextField(QMK_FIELD(criteria.remove.rangeFrom))},
    {u"Removals", u"To", TextField(QMK_FIELD(criteria.remove.rangeTo))},
    {u"Removals", u"Chars", TextField(QMK_FIELD(criteria.remove.characters))},
    {u"Removals", u"Words", TextField(QMK_FIELD(criteria.remove.words))},
    {u"Removals", u"All Digits", CheckField(QMK_FIELD(criteria.remove.digits))},
    {u"Removals", u"All Chars", CheckField(QMK_FIELD(criteria.remove.letters))},
    {u"Removals", u"All Symbols", CheckField(QMK_FIELD(criteria.remove.symbols))},
    {u"Removals", u"All High", CheckField(QMK_FIELD(criteria.remove.highChars))},
    {u"Removals", u"Trim", CheckField(QMK_FIELD(criteria.remove.trim))},
    {u"Removals", u"Double Space", CheckField(QMK_FIELD(criteria.remove.doubleBlanks))},
    {u"Removals", u"Accents", CheckField(QMK_FIELD(criteria.remove.accents))},
    {u"Removals", u"Crop Mode", IntField(QMK_FIELD(criteria.remove.cropMode))},
    {u"Removals", u"Crop Marker", TextField(QMK_FIELD(criteria.remove.cropMarker))},
    {u"Removals", u"Lead Dots", IntField(QMK_FIELD(criteria.remove.leadingDots))},
    {u"MoveCopy", u"Source", IntField(QMK_FIELD(criteria.moveCopy.mode))},
    {u"MoveCopy", u"Number", TextField(QMK_FIELD(criteria.moveCopy.count))},
    {u"MoveCopy", u"Target", IntField(QMK_FIELD(criteria.moveCopy.target))},
    {u"MoveCopy", u"Target Pos", TextField(QMK_FIELD(criteria.moveCopy.position))},
    {u"MoveCopy", u"Separator", TextField(QMK_FIELD(criteria.moveCopy.separator))},
    {u"Additions", u"Prefix", TextField(QMK_FIELD(criteria.add.prefix))},
    {u"Additions", u"Text", TextField(QMK_FIELD(criteria.add.insert))},
    {u"Additions", u"Text Pos", TextField(QMK_FIELD(criteria.add.insertPosition))},
    {u"Additions", u"Suffix", TextField(QMK_FIELD(criteria.add.suffix))},
    {u"Additions", u"WordSpace", CheckField(QMK_FIELD(criteria.add.wordSpace))},
    {u"Auto Date", u"Mode", IntField(QMK_FIELD(criteria.autoDate.mode))},
    {u"Auto Date", u"Type", IntField(QMK_FIELD(criteria.autoDate.source))},
    {u"Auto Date", u"Format", IntField(QMK_FIELD(criteria.autoDate.layout))},
    {u"Auto Date", u"Separator", TextField(QMK_FIELD(criteria.autoDate.nameSeparator))},
    {u"Auto Date", u"Segments", TextField(QMK_FIELD(criteria.autoDate.dateSeparator))},
    {u"Auto Date", u"Custom", TextField(QMK_FIELD(criteria.autoDate.customFormat))},
    {u"Auto Date", u"Century", CheckField(QMK_FIELD(criteria.autoDate.century))},
    {u"Auto Date", u"Offset", TextField(QMK_FIELD(criteria.autoDate.offsetHours))},
    {u"Folder Name", u"Mode", IntField(QMK_FIELD(criteria.folderName.mode))},
    {u"Folder Name", u"Separator", TextField(QMK_FIELD(criteria.folderName.separator))},
    {u"Folder Name", u"Levels", TextField(QMK_FIELD(criteria.folderName.levels))},
    {u"Auto-Number", u"Mode", IntField(QMK_FIELD(criteria.numbering.mode))},
    {u"Auto-Number", u"Start", TextField(QMK_FIELD(criteria.numbering.start))},
    {u"Auto-Number", u"Insert", TextField(QMK_FIELD(criteria.numbering.insertPosition))},
    {u"Auto-Number", u"Increment", TextField(QMK_FIELD(criteria.numbering.increment))},
    {u"Auto-Number", u"Pad", TextField(QMK_FIELD(criteria.numbering.padWidth))},
    {u"Auto-Number", u"Break", TextField(QMK_FIELD(criteria.numbering.breakLength))},
    {u"Auto-Number", u"Separator", TextField(QMK_FIELD(criteria.numbering.separator))},
    {u"Auto-Number", u"Type", IntField(QMK_FIELD(criteria.numbering.numberType))},
    {u"Auto-Number", u"Numerals", IntField(QMK_FIELD(criteria.numbering.romanNumerals))},
    {u"Auto-Number", u"Break Folder", CheckField(QMK_FIELD(criteria.numbering.restartPerFolder))},
    {u"Extension", u"Mode", IntField(QMK_FIELD(criteria.extension.mode))},
    {u"Extension", u"Fixed", TextField(QMK_FIELD(criteria.extension.text))},
    {u"Selections", u"Filter", TextField(QMK_FIELD(selections.filter))},
    {u"Selections", u"Filter Match Case", CheckField(QMK_FIELD(selections.filterMatchCase))},
    {u"Selections", u"Filter Use Regex", CheckField(QMK_FIELD(selections.filterUseRegex))},
    {u"Selections", u"Files", CheckField(QMK_FIELD(selections.files))},
    {u"Selections", u"Folders", CheckField(QMK_FIELD(selections.folders))},
    {u"Selections", u"Subfolders", CheckField(QMK_FIELD(selections.subfolders))},
    {u"Selections", u"Hidden", CheckField(QMK_FIELD(selections.hidden))},
    {u"Selections", u"Min Name Length", TextField(QMK_FIELD(selections.minNameLength))},
    {u"Selections", u"Min Path Length", TextField(QMK_FIELD(selections.minPathLength))},
    {u"Selections", u"Max Name Length", TextField(QMK_FIELD(selections.maxNameLength))},
    {u"Selections", u"Max Path Length", TextField(QMK_FIELD(selections.maxPathLength))},
    {u"Selections", u"Condition", TextField(QMK_FIELD(selections.condition))},
    {u"New Location", u"Path", TextField(QMK_FIELD(criteria.newLocation.folder))},
    {u"New Location", u"Copy Not Move", CheckField(QMK_FIELD(criteria.newLocation.copyNotMove))},
    {u"Criteria", u"RegEx", CheckField(QMK_FIELD(criteria.regex.enabled))},
    {u"Criteria", u"File", CheckField(QMK_FIELD(criteria.name.enabled))},
    {u"Criteria", u"Replace", CheckField(QMK_FIELD(criteria.replace.enabled))},
    {u"Criteria", u"Case", CheckField(QMK_FIELD(criteria.caseChange.enabled))},
    {u"Criteria", u"Removals", CheckField(QMK_FIELD(criteria.remove.enabled))},
    {u"Criteria", u"MoveCopy", CheckField(QMK_FIELD(criteria.moveCopy.enabled))},
    {u"Criteria", u"Additions", CheckField(QMK_FIELD(criteria.add.enabled))},
    {u"Criteria", u"AutoDate", CheckField(QMK_FIELD(criteria.autoDate.enabled))},
    {u"Criteria", u"Folder", CheckField(QMK_FIELD(criteria.folderName.enabled))},
    {u"Criteria", u"AutoNumber", CheckField(QMK_FIELD(criteria.numbering.enabled))},
    {u"Criteria", u"Extension", CheckField(QMK_FIELD(criteria.extension.enabled))},
    {u"Criteria", u"Change Timestamps", CheckField(QMK_FIELD(criteria.special.applyTimestamps))},
    {u"Preferences", u"Change Created Timestamp", IntField(QMK_FIELD(criteria.created.mode))},
    {u"Preferences", u"Change Modified Timestamp", IntField(QMK_FIELD(criteria.modified.mode))},
    {u"Preferences", u"Change Accessed Timestamp", IntField(QMK_FIELD(criteria.accessed.mode))},
    {u"Preferences", u"Created Timestamp", TimeField(QMK_FIELD(criteria.created.fixedTime))},
    {u"Preferences", u"Modified Timestamp", TimeField(QMK_FIELD(criteria.modified.fixedTime))},
    {u"Preferences", u"Accessed Timestamp", TimeField(QMK_FIELD(criteria.accessed.fixedTime))},
    {u"Preferences", u"Created Timestamp Delta", TimeField(QMK_FIELD(criteria.created.delta))},
    {u"Preferences", u"Modified Timestamp Delta", TimeField(QMK_FIELD(criteria.modified.delta))},
    {u"Preferences", u"Accessed Timestamp Delta", TimeField(QMK_FIELD(criteria.accessed.delta))},
    {u"Preferences", u"Created Timestamp Delta Negative", CheckField(QMK_FIELD(criteria.created.negative))},
    {u"Preferences", u"Modified Timestamp Delta Negative", CheckField(QMK_FIELD(criteria.modified.negative))},
    {u"Preferences", u"Accessed Timestamp Delta Negative", CheckField(QMK_FIELD(criteria.accessed.negative))},
    {u"Criteria", u"Change Attributes", CheckField(QMK_FIELD(criteria.special.applyAttributes))},
    {u"Preferences", u"更改属性", FlagsField(QMK_FIELD(criteria.attributeChanges))},
    {u"Criteria", u"Javascript Renaming", CheckField(QMK_FIELD(criteria.special.runScript))},
};

#undef QMK_FIELD

// At most 10,000 pieces of 900 characters each, so a script's base64 text may run to 9,000,000
// characters. 900 is a multiple of four, so every piece but the last holds whole groups and
// decodes on its own to 675 bytes.
constexpr int kMaxScriptPieces = 10'000;
constexpr qsizetype kScriptPieceLength = 900;
// Pair keys are cleared and read only from 1 up to this count, so a longer list could not be read
// back and is refused on writing.
constexpr int kMaxTranslationPairs = 500;

const QString kScriptSection = QStringLiteral("JavaScript");
const QString kCriteriaSection = QStringLiteral("Criteria");
// The same text names the on/off key in the Criteria section and the section that holds the pairs.
const QString kTranslationKey = QStringLiteral("Character Translation");
const QString kTranslationSection = QStringLiteral("Character Translation");

// Keys are "Code" followed by the piece number, starting at 1.
QString ScriptKey(int piece)
{
    return QStringLiteral("Code") + IntToString(piece);
}

// "Pair 1", "Pair 2" and so on.
QString PairKey(int number)
{
    return QStringLiteral("Pair %1").arg(number);
}

// Joins the lambdas into one callable, so std::visit picks the one whose parameter matches the
// accessor type the binding holds.
template <class... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The set-up is taken non-const because the accessors return non-const references, which is why
// WriteFavouritesFile passes a copy. Checks are stored as 1 or 0, and times as unsigned 64-bit
// numbers: a delta of -1 is written as 18446744073709551615, and the reverse cast in ReadBinding
// turns it back into -1. Flags pass through int.
void WriteBinding(CINIFile& ini, const Binding& binding, FavouriteSetup& setup)
{
    const QString section = QString::fromUtf16(binding.section);
    const QString key = QString::fromUtf16(binding.key);
    std::visit(Overloaded {
                   [&](TextField field) { ini.WriteString(section, key, field(setup)); },
                   [&](IntField field) { ini.WriteInt(section, key, field(setup)); },
                   [&](CheckField field) { ini.WriteInt(section, key, field(setup) ? 1 : 0); },
                   [&](TimeField field) { ini.WriteUInt64(section, key, quint64(field(setup))); },
                   [&](FlagsField field) { ini.WriteInt(section, key, int(field(setup))); },
               },
               binding.field);
}

// The value already in `setup` is the default for a missing key.
void ReadBinding(CINIFile& ini, const Binding& binding, FavouriteSetup& setup)
{
    const QString section = QString::fromUtf16(binding.section);
    const QString key = QString::fromUtf16(binding.key);
    // A check reads as on for any nonzero stored number, not only 1; flags come back as the bit
    // pattern of the int that was read.
    std::visit(Overloaded {
                   [&](TextField field) { field(setup) = ini.GetString(section, key, field(setup)); },
                   [&](IntField field) { field(setup) = ini.GetInt(section, key, field(setup)); },
                   [&](CheckField field) { field(setup) = ini.GetInt(section, key, field(setup) ? 1 : 0) != 0; },
                   [&](TimeField field) { field(setup) = qint64(ini.GetUInt64(section, key, quint64(field(setup)))); },
                   [&](FlagsField field) { field(setup) = quint32(ini.GetInt(section, key, int(field(setup)))); },
               },
               binding.field);
}

// Writes piece n from character (n-1)*900 onwards, then deletes the first key past the end, which
// is where ReadScript stops. A 1,900-character encoding gives Code1 and Code2 of 900 characters
// and Code3 of 100, and deletes Code4. An empty script deletes Code1 at once. If all 10,000 pieces
// are filled, the loop ends without deleting anything, and reading stops at the same count.
void WriteScript(CINIFile& ini, const QString& script)
{
    const QString encoded = Base64Encode(WideToUtf8(script));
    for (int piece = 1; piece <= kMaxScriptPieces; ++piece) {
        const qsizetype start = (piece - 1) * kScriptPieceLength;
        if (start >= encoded.size()) {
            ini.DeleteKey(kScriptSection, ScriptKey(piece));
            return;
        }
        ini.WriteString(kScriptSection, ScriptKey(piece), encoded.mid(start, kScriptPieceLength));
    }
}

QString ReadScript(CINIFile& ini)
{
    QByteArray bytes;
    for (int piece = 1; piece <= kMaxScriptPieces; ++piece) {
        const QString text = ini.GetStringOrEmpty(kScriptSection, ScriptKey(piece));
        // The first missing or empty piece ends the script. Pieces are decoded one by one and
        // joined as bytes before the UTF-8 conversion, which is sound only because each full piece
        // is whole base64 groups.
        if (text.isEmpty())
            break;
        bytes += Base64Decode(text);
    }
    return Utf8ToWide(bytes);
}

void WriteTranslations(CINIFile& ini, const RenameCriteria& criteria)
{
    // The on/off switch is written here rather than through kBindings, under the Criteria section.
    ini.WriteInt(kCriteriaSection, kTranslationKey, criteria.special.applyTranslations ? 1 : 0);
    // Every possible pair key is removed first, so a shorter list leaves none of an earlier save's
    // pairs behind.
    for (int number = 1; number <= kMaxTranslationPairs; ++number)
        ini.DeleteKey(kTranslationSection, PairKey(number));
    // Pairs are renumbered from 1 without gaps, whatever numbers they were read from.
    int number = 0;
    for (const TRANSLATIONPAIR& pair : criteria.translations)
        ini.WriteString(kTranslationSection, PairKey(++number), pair.sourceCodes + u'=' + pair.targetCodes);
}

void ReadTranslations(CINIFile& ini, RenameCriteria& criteria)
{
    criteria.special.applyTranslations = ini.GetInt(kCriteriaSection, kTranslationKey, 0) != 0;
    // The list is emptied first, so only pairs found in the file remain.
    criteria.translations.clear();
    // All 500 numbers are tried, so gaps are allowed. An empty value has no "=" and is skipped, as
    // is any other value without one.
    for (int number = 1; number <= kMaxTranslationPairs; ++number) {
        const QString value = ini.GetStringOrEmpty(kTranslationSection, PairKey(number));
        // Only the first "=" splits the value, so the target may hold "=" and the source cannot:
        // "x=y=z" gives source "x" and target "y=z".
        const qsizetype equals = value.indexOf(u'=');
        if (equals < 0)
            continue;
        TRANSLATIONPAIR pair;
        pair.sourceCodes = value.left(equals);
        pair.targetCodes = value.mid(equals + 1);
        criteria.translations.append(pair);
    }
    PrepareTranslationPairs(criteria.translations);
}

}  // namespace

// Limits are checked before the file is touched, so a refused set-up leaves the file as it was.
bool WriteFavouritesFile(const QString& path, const FavouriteSetup& setup, QString* reason)
{
    QString refusal;
    // The script is measured exactly as WriteScript encodes it. With 9,000,001 base64 characters
    // it is refused, and with 9,000,000 it fits. A too-long script is reported ahead of too many
    // pairs.
    if (Base64Encode(WideToUtf8(setup.criteria.scriptText)).size() > kMaxScriptPieces * kScriptPieceLength)
        refusal = QStringLiteral("The JavaScript renaming script is too long to be stored.");
    else if (setup.criteria.translations.size() > kMaxTranslationPairs)
        refusal = QStringLiteral("More than %1 character translations cannot be stored.").arg(kMaxTranslationPairs);
    // On refusal, the text goes to reason only when a pointer was given; false is returned either
    // way.
    if (!refusal.isEmpty()) {
        if (reason)
            *reason = refusal;
        return false;
    }
    CINIFile ini;
    ini.SetPath(path);
    // WriteBinding needs a mutable set-up while this function holds a const one, so the bindings
    // run on a copy.
    FavouriteSetup values = setup;
    // All writes sit between BeginUpdate and EndUpdate, and EndUpdate's result alone decides
    // whether the save succeeded.
    ini.BeginUpdate();
    for (const Binding& binding : kBindings)
        WriteBinding(ini, binding, values);
    WriteScript(ini, setup.criteria.scriptText);
    WriteTranslations(ini, setup.criteria);
    const bool saved = ini.EndUpdate();
    // A successful save leaves reason as the caller gave it.
    if (!saved && reason)
        *reason = ini.ErrorText();
    return saved;
}

FavouriteSetup ReadFavouritesFile(const QString& path, QString* reason)
{
    // A default-made set-up, so every key the file lacks keeps its default; for example, "Copy Not
    // Move" stays on.
    FavouriteSetup setup;
    CINIFile ini;
    ini.SetPath(path);
    // An unreadable file returns the defaults untouched with the reason, and nothing is read from
    // it.
    if (!ini.IsReadable()) {
        if (reason)
            *reason = ini.ErrorText();
        return setup;
    }
    // One look at the file for all of its values.
    ini.BeginUpdate();
    for (const Binding& binding : kBindings)
        ReadBinding(ini, binding, setup);
    // The script text and the translations are not in kBindings, so they are read here after the
    // table.
    setup.criteria.scriptText = ReadScript(ini);
    ReadTranslations(ini, setup.criteria);
    // The result of EndUpdate is not used when reading.
    ini.EndUpdate();
    return setup;
}
