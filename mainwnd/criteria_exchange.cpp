/*
 * Moves the rename criteria and filter selections between the panels' controls and their value
 * structs, in either direction. One Exchange object, fixed to saving or to loading, is passed
 * through ExchangeCriteria and ExchangeFilters. These list every field once with its control id,
 * so both directions cover the same fields. SaveSetup first tidies two fields in their controls
 * and then reads. LoadSetup writes copies of the values back. ResetGroupControls chains the two
 * around a reset of one group.
 */
#include "criteria_group_box.h"
#include "criteria_panels.h"

#include "ui/mask_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// One direction of the data exchange between the panels' controls and the criteria values.
class Exchange {
public:
    // With save true the controls are read into the values; with false the values are written into
    // the controls and left as they were.
    Exchange(const CCriteriaPanels& panels, bool save) : m_panels(panels), m_save(save) { }

    // Precondition: id names a registered line edit, as the result of Edit is used without a
    // check.
    void Text(CriteriaEditId id, QString& value) const
    {
        QLineEdit* edit = m_panels.Edit(id);
        // On load a masked edit goes through its own SetText; any other field is set only when its
        // text differs, so an unchanged field is not set again.
        if (m_save)
            value = edit->text();
        else if (auto* masked = qobject_cast<CMaskEdit*>(edit))
            masked->SetText(value);  // a value its mask refuses leaves the field as it was
        else if (edit->text() != value)
            edit->setText(value);
    }
    // Precondition: id names a registered check box.
    void Flag(CriteriaCheckId id, bool& value) const
    {
        QCheckBox* check = m_panels.Check(id);
        if (m_save)
            value = check->isChecked();
        else
            check->setChecked(value);
    }
    // On load a stored index outside the combo's entries selects entry 0: with five entries, both
    // 7 and -1 give 0.
    void Choice(CriteriaComboId id, int& value) const
    {
        QComboBox* combo = m_panels.Combo(id);
        if (m_save)
            value = combo->currentIndex();
        else
            combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : 0);
    }

private:
    const CCriteriaPanels& m_panels;
    bool m_save;
};

// Text binds a QString&, so counts, positions and lengths such as firstCount are held as text;
// Flag binds bools and Choice int indexes. The one list serves both directions, so a field added
// here is both saved and loaded.
void ExchangeCriteria(const Exchange& x, RenameCriteria& c)
{
    x.Flag(kCheckRegexEnabled, c.regex.enabled);
    x.Text(kEditRegexMatch, c.regex.match);
    x.Text(kEditRegexReplacement, c.regex.replacement);
    x.Flag(kCheckRegexIncludeExtension, c.regex.includeExtension);
    x.Flag(kCheckRegexSimple, c.regex.simpleMode);
    x.Flag(kCheckRegexV2, c.regex.v2Mode);

    x.Flag(kCheckNameEnabled, c.name.enabled);
    x.Choice(kComboNameMode, c.name.mode);
    x.Text(kEditFixedName, c.name.fixedName);

    x.Flag(kCheckReplaceEnabled, c.replace.enabled);
    x.Text(kEditReplaceSearch, c.replace.search);
    x.Text(kEditReplaceWith, c.replace.replacement);
    x.Flag(kCheckReplaceMatchCase, c.replace.matchCase);
    x.Flag(kCheckReplaceFirstOnly, c.replace.firstOnly);

    x.Flag(kCheckCaseEnabled, c.caseChange.enabled);
    x.Choice(kComboCaseMode, c.caseChange.mode);
    x.Text(kEditCaseExceptions, c.caseChange.exceptions);

    auto& r = c.remove;
    x.Flag(kCheckRemoveEnabled, r.enabled);
    x.Text(kEditRemoveFirst, r.firstCount);
    x.Text(kEditRemoveLast, r.lastCount);
    x.Text(kEditRemoveRangeFrom, r.rangeFrom);
    x.Text(kEditRemoveRangeTo, r.rangeTo);
    x.Text(kEditRemoveCharacters, r.characters);
    x.Text(kEditRemoveWords, r.words);
    x.Choice(kComboCropMode, r.cropMode);
    x.Text(kEditCropMarker, r.cropMarker);
    x.Flag(kCheckRemoveDigits, r.digits);
    x.Flag(kCheckRemoveHighChars, r.highChars);
    x.Flag(kCheckRemoveTrim, r.trim);
    x.Flag(kCheckRemoveDoubleBlanks, r.doubleBlanks);
    x.Flag(kCheckRemoveAccents, r.accents);
    x.Flag(kCheckRemoveLetters, r.letters);
    x.Flag(kCheckRemoveSymbols, r.symbols);
    x.Choice(kComboLeadingDots, r.leadingDots);

    x.Flag(kCheckMoveCopyEnabled, c.moveCopy.enabled);
    x.Choice(kComboMoveCopyMode, c.moveCopy.mode);
    x.Text(kEditMoveCopyCount, c.moveCopy.count);
    x.Choice(kComboMoveCopyTarget, c.moveCopy.target);
    x.Text(kEditMoveCopyPosition, c.moveCopy.position);
    x.Text(kEditMoveCopySeparator, c.moveCopy.separator);

    x.Flag(kCheckAddEnabled, c.add.enabled);
    x.Text(kEditPrefix, c.add.prefix);
    x.Text(kEditInsert, c.add.insert);
    x.Text(kEditInsertPosition, c.add.insertPosition);
    x.Text(kEditSuffix, c.add.suffix);
    x.Flag(kCheckAddWordSpace, c.add.wordSpace);

    auto& d = c.autoDate;
    x.Flag(kCheckAutoDateEnabled, d.enabled);
    x.Choice(kComboAutoDateMode, d.mode);
    x.Choice(kComboDateSource, d.source);
    x.Choice(kComboDateLayout, d.layout);
    x.Text(kEditDateNameSeparator, d.nameSeparator);
    x.Text(kEditDatePartSeparator, d.dateSeparator);
    x.Text(kEditDateCustomFormat, d.customFormat);
    x.Flag(kCheckDateCentury, d.century);
    x.Text(kEditDateOffsetHours, d.offsetHours);

    x.Flag(kCheckFolderNameEnabled, c.folderName.enabled);
    x.Choice(kComboFolderNameMode, c.folderName.mode);
    x.Text(kEditFolderNameSeparator, c.folderName.separator);
    x.Text(kEditFolderLevels, c.folderName.levels);

    auto& n = c.numbering;
    x.Flag(kCheckNumberingEnabled, n.enabled);
    x.Choice(kComboNumberMode, n.mode);
    x.Text(kEditNumberInsertPosition, n.insertPosition);
    x.Text(kEditNumberStart, n.start);
    x.Text(kEditNumberIncrement, n.increment);
    x.Text(kEditNumberPadWidth, n.padWidth);
    x.Text(kEditNumberSeparator, n.separator);
    x.Text(kEditNumberBreakLength, n.breakLength);
    x.Flag(kCheckNumberPerFolder, n.restartPerFolder);
    x.Choice(kComboNumberType, n.numberType);
    x.Choice(kComboRomanNumerals, n.romanNumerals);

    x.Flag(kCheckExtensionEnabled, c.extension.enabled);
    x.Choice(kComboExtensionMode, c.extension.mode);
    x.Text(kEditExtension, c.extension.text);

    x.Text(kEditNewLocation, c.newLocation.folder);
    x.Flag(kCheckCopyNotMove, c.newLocation.copyNotMove);

    x.Flag(kCheckSpecialAttributes, c.special.applyAttributes);
    x.Flag(kCheckSpecialTimestamps, c.special.applyTimestamps);
    x.Flag(kCheckSpecialTranslations, c.special.applyTranslations);
    x.Flag(kCheckSpecialScript, c.special.runScript);
}

// The Filters panel's values are kept apart from the rename criteria, in FavouriteSelections.
void ExchangeFilters(const Exchange& x, FavouriteSelections& f)
{
    x.Text(kEditFilterMask, f.filter);
    x.Flag(kCheckFilterMatchCase, f.filterMatchCase);
    x.Flag(kCheckFilterRegex, f.filterUseRegex);
    x.Flag(kCheckFilterFiles, f.files);
    x.Flag(kCheckFilterFolders, f.folders);
    x.Flag(kCheckFilterSubfolders, f.subfolders);
    x.Flag(kCheckFilterHidden, f.hidden);
    x.Text(kEditMinNameLength, f.minNameLength);
    x.Text(kEditMinPathLength, f.minPathLength);
    x.Text(kEditMaxNameLength, f.maxNameLength);
    x.Text(kEditMaxPathLength, f.maxPathLength);
    x.Text(kEditFilterCondition, f.condition);
}

}  // namespace

void CCriteriaPanels::SaveSetup(RenameCriteria& criteria, FavouriteSelections& filters)
{
    // The two fields that saving cleans are cleaned in place, so that the user sees what is used.
    QString folder = Edit(kEditNewLocation)->text().trimmed();
    // Example: "  D:/out " becomes "D:/out/", while an empty field stays empty rather than
    // becoming "/".
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    // Written back only on a difference, so a field that is already tidy is not set again.
    if (Edit(kEditNewLocation)->text() != folder)
        Edit(kEditNewLocation)->setText(folder);
    QString condition = Edit(kEditFilterCondition)->text().trimmed();
    // Every double quote turns single: name = "a" is saved as name = 'a'.
    condition.replace(u'"', u'\'');
    if (Edit(kEditFilterCondition)->text() != condition)
        Edit(kEditFilterCondition)->setText(condition);

    // The exchange runs after the tidying, so the saved values are the tidied texts.
    const Exchange save(*this, true);
    ExchangeCriteria(save, criteria);
    ExchangeFilters(save, filters);
}

void CCriteriaPanels::LoadSetup(const RenameCriteria& criteria, const FavouriteSelections& filters)
{
    // The shared exchange takes non-const references and loading only reads them, so copies keep
    // the caller's values const.
    RenameCriteria criteriaCopy = criteria;
    FavouriteSelections filtersCopy = filters;
    const Exchange load(*this, false);
    ExchangeCriteria(load, criteriaCopy);
    ExchangeFilters(load, filtersCopy);
}

// n counts the groups from 1 to 14 in the order of kGroupBoxIds. The current state is read through
// SaveSetup, which also tidies the location and condition fields. One group is put back to its
// defaults and everything is loaded again, so only that group's controls change.
void CCriteriaPanels::ResetGroupControls(int n)
{
    // Default-constructed criteria give the reset state of each group.
    RenameCriteria defaults;
    RenameCriteria current;
    FavouriteSelections filters;
    SaveSetup(current, filters);
    switch (n) {
    case 1:
        current.regex = defaults.regex;
        break;
    case 2:
        current.name = defaults.name;
        break;
    case 3:
        current.replace = defaults.replace;
        break;
    case 4:
        current.caseChange = defaults.caseChange;
        break;
    case 5: {
        // The crop and leading-dots choices survive a reset of the panel.
        const int cropMode = current.remove.cropMode;
        const int leadingDots = current.remove.leadingDots;
        current.remove = defaults.remove;
        current.remove.cropMode = cropMode;
        current.remove.leadingDots = leadingDots;
        break;
    }
    case 6:
        current.moveCopy = defaults.moveCopy;
        break;
    case 7:
        current.add = defaults.add;
        break;
    case 8:
        current.autoDate = defaults.autoDate;
        break;
    case 9:
        current.folderName = defaults.folderName;
        break;
    case 10:
        current.numbering = defaults.numbering;
        break;
    // The extension panel keeps its enable box as it was; the rest of the panel resets.
    case 11: {
        const bool enabled = current.extension.enabled;
        current.extension = defaults.extension;
        current.extension.enabled = enabled;
        break;
    }
    case 12:
        filters = FavouriteSelections();
        break;
    // New Location takes no defaults: its folder empties and copy-not-move is set to true.
    case 13:
        current.newLocation.folder.clear();
        current.newLocation.copyNotMove = true;
        break;
    case 14:
        current.special = defaults.special;
        break;
    // Any other n leaves the controls as they were, apart from the tidying SaveSetup already did.
    default:
        return;
    }
    LoadSetup(current, filters);
}

// Only the four special checks map to a label. Any other check gives key 0, whose lookup is null
// unless a control is registered under 0, and then nothing changes.
void CCriteriaPanels::SetStatusLabel(int checkId, bool ready, const QFont& readyFont, const QFont& normalFont)
{
    static const QHash<int, int> statusOfCheck = {{kCheckSpecialAttributes, kControlAttributesStatus},
                                                  {kCheckSpecialTimestamps, kControlTimestampsStatus},
                                                  {kCheckSpecialTranslations, kControlTranslationsStatus},
                                                  {kCheckSpecialScript, kControlScriptStatus}};
    auto* label = qobject_cast<QLabel*>(m_controls.value(statusOfCheck.value(checkId)));
    if (!label)
        return;
    label->setText(ready ? QStringLiteral("就绪") : QStringLiteral("未设置"));
    label->setFont(ready ? readyFont : normalFont);
}
