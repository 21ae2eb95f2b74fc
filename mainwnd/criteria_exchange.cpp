#include "criteria_group_box.h"
#include "criteria_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// One direction of the data exchange between the panels' controls and the criteria values.
class Exchange {
public:
    Exchange(const CCriteriaPanels& panels, bool save) : m_panels(panels), m_save(save) {}

    void Text(int id, QString& value) const
    {
        QLineEdit* edit = m_panels.Edit(id);
        if (m_save)
            value = edit->text();
        else if (edit->text() != value)
            edit->setText(value);
    }
    void Flag(int id, bool& value) const
    {
        QCheckBox* check = m_panels.Check(id);
        if (m_save)
            value = check->isChecked();
        else
            check->setChecked(value);
    }
    void Choice(int id, int& value) const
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

void ExchangeCriteria(const Exchange& x, RenameCriteria& c)
{
    x.Flag(1147, c.regex.enabled);
    x.Text(1010, c.regex.match);
    x.Text(1011, c.regex.replacement);
    x.Flag(1162, c.regex.includeExtension);
    x.Flag(1186, c.regex.simpleMode);
    x.Flag(1185, c.regex.v2Mode);

    x.Flag(1145, c.name.enabled);
    x.Choice(1015, c.name.mode);
    x.Text(1019, c.name.fixedName);

    x.Flag(1144, c.replace.enabled);
    x.Text(1029, c.replace.search);
    x.Text(1030, c.replace.replacement);
    x.Flag(1031, c.replace.matchCase);
    x.Flag(1187, c.replace.firstOnly);

    x.Flag(1146, c.caseChange.enabled);
    x.Choice(1023, c.caseChange.mode);
    x.Text(1163, c.caseChange.exceptions);

    auto& r = c.remove;
    x.Flag(1143, r.enabled);
    x.Text(1035, r.firstCount);
    x.Text(1036, r.lastCount);
    x.Text(1073, r.rangeFrom);
    x.Text(1072, r.rangeTo);
    x.Text(1064, r.characters);
    x.Text(1097, r.words);
    x.Choice(1156, r.cropMode);
    x.Text(1157, r.cropMarker);
    x.Flag(1034, r.digits);
    x.Flag(1086, r.highChars);
    x.Flag(1148, r.trim);
    x.Flag(1158, r.doubleBlanks);
    x.Flag(1174, r.accents);
    x.Flag(1082, r.letters);
    x.Flag(1083, r.symbols);
    x.Choice(1191, r.leadingDots);

    x.Flag(1167, c.moveCopy.enabled);
    x.Choice(1177, c.moveCopy.mode);
    x.Text(1061, c.moveCopy.count);
    x.Choice(1178, c.moveCopy.target);
    x.Text(1165, c.moveCopy.position);
    x.Text(1170, c.moveCopy.separator);

    x.Flag(1142, c.add.enabled);
    x.Text(1039, c.add.prefix);
    x.Text(1077, c.add.insert);
    x.Text(1079, c.add.insertPosition);
    x.Text(1040, c.add.suffix);
    x.Flag(1175, c.add.wordSpace);

    auto& d = c.autoDate;
    x.Flag(1141, d.enabled);
    x.Choice(1066, d.mode);
    x.Choice(1093, d.source);
    x.Choice(1068, d.layout);
    x.Text(1071, d.nameSeparator);
    x.Text(1085, d.dateSeparator);
    x.Text(1105, d.customFormat);
    x.Flag(1098, d.century);
    x.Text(1057, d.offsetHours);

    x.Flag(1140, c.folderName.enabled);
    x.Choice(1220, c.folderName.mode);
    x.Text(1221, c.folderName.separator);
    x.Text(1171, c.folderName.levels);

    auto& n = c.numbering;
    x.Flag(1138, n.enabled);
    x.Choice(1041, n.mode);
    x.Text(1102, n.insertPosition);
    x.Text(1047, n.start);
    x.Text(1048, n.increment);
    x.Text(1049, n.padWidth);
    x.Text(1050, n.separator);
    x.Text(1136, n.breakLength);
    x.Flag(1087, n.restartPerFolder);
    x.Choice(1222, n.numberType);
    x.Choice(1189, n.romanNumerals);

    x.Flag(1139, c.extension.enabled);
    x.Choice(1081, c.extension.mode);
    x.Text(1020, c.extension.text);

    x.Text(1058, c.newLocation.folder);
    x.Flag(1161, c.newLocation.copyNotMove);

    x.Flag(1294, c.special.applyAttributes);
    x.Flag(1295, c.special.applyTimestamps);
    x.Flag(1296, c.special.applyTranslations);
    x.Flag(1297, c.special.runScript);
}

void ExchangeFilters(const Exchange& x, FavouriteSelections& f)
{
    x.Text(1052, f.filter);
    x.Flag(1125, f.filterMatchCase);
    x.Flag(1179, f.filterUseRegex);
    x.Flag(1055, f.files);
    x.Flag(1054, f.folders);
    x.Flag(1159, f.subfolders);
    x.Flag(1062, f.hidden);
    x.Text(1127, f.minNameLength);
    x.Text(1134, f.minPathLength);
    x.Text(1149, f.maxNameLength);
    x.Text(1151, f.maxPathLength);
    x.Text(1180, f.condition);
}

}  // namespace

void CCriteriaPanels::SaveSetup(RenameCriteria& criteria, FavouriteSelections& filters)
{
    // The two fields that saving cleans are cleaned in place, so that the user sees what is used.
    QString folder = Edit(1058)->text().trimmed();
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    if (Edit(1058)->text() != folder)
        Edit(1058)->setText(folder);
    QString condition = Edit(1180)->text().trimmed();
    condition.replace(u'"', u'\'');
    if (Edit(1180)->text() != condition)
        Edit(1180)->setText(condition);

    const Exchange save(*this, true);
    ExchangeCriteria(save, criteria);
    ExchangeFilters(save, filters);
}

void CCriteriaPanels::LoadSetup(const RenameCriteria& criteria, const FavouriteSelections& filters)
{
    RenameCriteria criteriaCopy = criteria;
    FavouriteSelections filtersCopy = filters;
    const Exchange load(*this, false);
    ExchangeCriteria(load, criteriaCopy);
    ExchangeFilters(load, filtersCopy);
}

void CCriteriaPanels::ResetGroupControls(int n)
{
    RenameCriteria defaults;
    RenameCriteria current;
    FavouriteSelections filters;
    SaveSetup(current, filters);
    switch (n) {
    case 1: current.regex = defaults.regex; break;
    case 2: current.name = defaults.name; break;
    case 3: current.replace = defaults.replace; break;
    case 4: current.caseChange = defaults.caseChange; break;
    case 5: {
        // The crop and leading-dots choices survive a reset of the panel.
        const int cropMode = current.remove.cropMode;
        const int leadingDots = current.remove.leadingDots;
        current.remove = defaults.remove;
        current.remove.cropMode = cropMode;
        current.remove.leadingDots = leadingDots;
        break;
    }
    case 6: current.moveCopy = defaults.moveCopy; break;
    case 7: current.add = defaults.add; break;
    case 8: current.autoDate = defaults.autoDate; break;
    case 9: current.folderName = defaults.folderName; break;
    case 10: current.numbering = defaults.numbering; break;
    case 11: {
        const bool enabled = current.extension.enabled;
        current.extension = defaults.extension;
        current.extension.enabled = enabled;
        break;
    }
    case 12: filters = FavouriteSelections(); break;
    case 13:
        current.newLocation.folder.clear();
        current.newLocation.copyNotMove = true;
        break;
    case 14: current.special = defaults.special; break;
    default: return;
    }
    LoadSetup(current, filters);
}

void CCriteriaPanels::SetStatusLabel(int checkId, bool ready, const QFont& readyFont, const QFont& normalFont)
{
    static const QHash<int, int> statusOfCheck = {{1294, 1324}, {1295, 1322}, {1296, 1325}, {1297, 1314}};
    auto* label = qobject_cast<QLabel*>(m_controls.value(statusOfCheck.value(checkId)));
    if (!label)
        return;
    label->setText(ready ? QStringLiteral("就绪") : QStringLiteral("未设置"));
    label->setFont(ready ? readyFont : normalFont);
}
