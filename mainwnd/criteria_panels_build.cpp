/*
 * Builds the fourteen criteria panels and their controls. Each Build method calls AddBox with the
 * panel's number (1 to 14), its box id, title, enable check id and reset id. It then fills the
 * returned box's grid through AddEdit, AddSpin, AddCheck, AddCombo and AddLabel, which register
 * each control under its id for Edit, Check and Combo to find later. A control's defaults are set
 * only after its Add call, because the lookup depends on that registration. The Filters, New
 * Location and Special panels pass 0 where the others pass an enable check id, and also as the box
 * id of their controls.
 */
#include "app/core/dpi_scale.h"
#include "criteria_group_box.h"
#include "criteria_panels.h"
#include "engine/rename_criteria.h"
#include "spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

// Lists bases 2 to 36 in order, with four of them named, followed by the two letter styles: 35 + 2
// = 37 entries. For the first 35 entries the index is the base minus 2, so index 0 is base 2 and
// index 14 is base 16.
QStringList NumberTypeEntries()
{
    QStringList entries;
    for (int base = 2; base <= 36; ++base) {
        QString entry = QStringLiteral("基数 %1").arg(base);
        if (base == 2)
            entry += QStringLiteral(" (二进制)");
        else if (base == 8)
            entry += QStringLiteral(" (八进制)");
        else if (base == 10)
            entry += QStringLiteral(" (十进制)");
        else if (base == 16)
            entry += QStringLiteral(" (十六进制)");
        entries << entry;
    }
    // The letter styles follow every numeric base, so they sit at indexes 35 and 36.
    entries << QStringLiteral("A-Z") << QStringLiteral("a-z");
    return entries;
}

}  // namespace

void CCriteriaPanels::BuildRegex()
{
    const int box = kGroupRegex;
    // Panel 1. The box returned by AddBox takes its enable check and reset control from the ids
    // given here, and its grid receives every control below.
    QGridLayout* grid = AddBox(1, box, QStringLiteral("正则表达式"), kCheckRegexEnabled, kControlRegexReset)->Grid();
    grid->addWidget(AddLabel(QStringLiteral("匹配:")), 0, 0);
    // Spanning columns 1 to 3 lets the edit run above the three checks of row 2, one per column.
    grid->addWidget(AddEdit(kEditRegexMatch, box), 0, 1, 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("替换:")), 1, 0);
    grid->addWidget(AddEdit(kEditRegexReplacement, box), 1, 1, 1, 3);
    grid->addWidget(AddCheck(kCheckRegexIncludeExtension, QStringLiteral("Inc.Ext."), box), 2, 1);
    grid->addWidget(AddCheck(kCheckRegexSimple, QStringLiteral("简单"), box), 2, 2);
    grid->addWidget(AddCheck(kCheckRegexV2, QStringLiteral("v2"), box), 2, 3);
}

void CCriteriaPanels::BuildName()
{
    const int box = kGroupName;
    QGridLayout* grid = AddBox(2, box, QStringLiteral("名称"), kCheckNameEnabled, kControlNameReset)->Grid();
    // The mode combo keeps column 0. The stretch on column 1 gives all spare width to the fixed
    // name edit beside it.
    grid->addWidget(
        AddCombo(kComboNameMode,
                 {QStringLiteral("保持"), QStringLiteral("清除"), QStringLiteral("固定"), QStringLiteral("反向")}, box),
        0, 0);
    grid->addWidget(AddEdit(kEditFixedName, box), 0, 1);
    grid->setColumnStretch(1, 1);
}

void CCriteriaPanels::BuildReplace()
{
    const int box = kGroupReplace;
    QGridLayout* grid = AddBox(3, box, QStringLiteral("替换"), kCheckReplaceEnabled, kControlReplaceReset)->Grid();
    grid->addWidget(AddLabel(QStringLiteral("替换:")), 0, 0);
    grid->addWidget(AddEdit(kEditReplaceSearch, box), 0, 1, 1, 2);
    grid->addWidget(AddLabel(QStringLiteral("使用:")), 1, 0);
    grid->addWidget(AddEdit(kEditReplaceWith, box), 1, 1, 1, 2);
    grid->addWidget(AddCheck(kCheckReplaceMatchCase, QStringLiteral("区分大小写"), box), 2, 1);
    grid->addWidget(AddCheck(kCheckReplaceFirstOnly, QStringLiteral("第一"), box), 2, 2);
}

void CCriteriaPanels::BuildCase()
{
    const int box = kGroupCase;
    QGridLayout* grid = AddBox(4, box, QStringLiteral("大小写"), kCheckCaseEnabled, kControlCaseReset)->Grid();
    grid->addWidget(AddCombo(kComboCaseMode,
                             {QStringLiteral("同一个"), QStringLiteral("减低"), QStringLiteral("大写"),
                              QStringLiteral("标题"), QStringLiteral("句子")},
                             box),
                    0, 0);
    // As in the Name panel, the combo takes column 0 and the edit takes the stretched column 1.
    grid->addWidget(AddEdit(kEditCaseExceptions, box), 0, 1);
    grid->setColumnStretch(1, 1);
}

void CCriteriaPanels::BuildRemove()
{
    const int box = kGroupRemove;
    QGridLayout* grid = AddBox(5, box, QStringLiteral("删除"), kCheckRemoveEnabled, kControlRemoveReset)->Grid();
    grid->addWidget(AddLabel(QStringLiteral("开始 n:")), 0, 0);
    // All four removal spins accept 0 to 255. The first and last counts sit on row 0, and the
    // range ends from and to on row 1, in the same two columns.
    grid->addWidget(AddSpin(kEditRemoveFirst, box, 0, 255), 0, 1);
    grid->addWidget(AddLabel(QStringLiteral("最后 n:")), 0, 2);
    grid->addWidget(AddSpin(kEditRemoveLast, box, 0, 255), 0, 3);
    grid->addWidget(AddLabel(QStringLiteral("从:")), 1, 0);
    grid->addWidget(AddSpin(kEditRemoveRangeFrom, box, 0, 255), 1, 1);
    grid->addWidget(AddLabel(QStringLiteral("到:")), 1, 2);
    grid->addWidget(AddSpin(kEditRemoveRangeTo, box, 0, 255), 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("字符:")), 2, 0);
    // The text edits span columns 1 to 3, so they are as wide as the two spin pairs above them.
    grid->addWidget(AddEdit(kEditRemoveCharacters, box), 2, 1, 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("单词:")), 3, 0);
    grid->addWidget(AddEdit(kEditRemoveWords, box), 3, 1, 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("裁剪:")), 4, 0);
    // The crop mode combo takes one column, and the marker edit beside it spans columns 2 and 3.
    grid->addWidget(
        AddCombo(kComboCropMode, {QStringLiteral("之前"), QStringLiteral("之后"), QStringLiteral("特殊")}, box), 4, 1);
    grid->addWidget(AddEdit(kEditCropMarker, box), 4, 2, 1, 2);
    grid->addWidget(AddCheck(kCheckRemoveDigits, QStringLiteral("数字"), box), 5, 0);
    grid->addWidget(AddCheck(kCheckRemoveHighChars, QStringLiteral("高"), box), 5, 1);
    grid->addWidget(AddCheck(kCheckRemoveTrim, QStringLiteral("修剪"), box), 5, 2);
    grid->addWidget(AddCheck(kCheckRemoveDoubleBlanks, QStringLiteral("D/S"), box), 5, 3);
    grid->addWidget(AddCheck(kCheckRemoveAccents, QStringLiteral("重音符"), box), 6, 0);
    grid->addWidget(AddCheck(kCheckRemoveLetters, QStringLiteral("字符"), box), 6, 1);
    grid->addWidget(AddCheck(kCheckRemoveSymbols, QStringLiteral("符号"), box), 6, 2);
    grid->addWidget(AddLabel(QStringLiteral("前导点:")), 7, 0);
    grid->addWidget(AddCombo(kComboLeadingDots,
                             {QStringLiteral("无"), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("二者")},
                             box),
                    7, 1, 1, 3);
    // Columns 1 and 3 hold the spins and edits and share the spare width equally. The label
    // columns 0 and 2 keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void CCriteriaPanels::BuildMoveCopy()
{
    const int box = kGroupMoveCopy;
    QGridLayout* grid =
        AddBox(6, box, QStringLiteral("移动/复制部件"), kCheckMoveCopyEnabled, kControlMoveCopyReset)->Grid();
    grid->addWidget(AddCombo(kComboMoveCopyMode,
                             {QStringLiteral("无"), QStringLiteral("复制开始 n"), QStringLiteral("复制最后 n"),
                              QStringLiteral("移动开始 n"), QStringLiteral("移动最后 n")},
                             box),
                    0, 0);
    // The count and position spins start at 1, unlike the removal spins, which accept 0.
    grid->addWidget(AddSpin(kEditMoveCopyCount, box, 1, 255), 0, 1);
    grid->addWidget(
        AddCombo(kComboMoveCopyTarget,
                 {QStringLiteral("无"), QStringLiteral("到开头"), QStringLiteral("到结尾"), QStringLiteral("到位置")},
                 box),
        1, 0);
    grid->addWidget(AddSpin(kEditMoveCopyPosition, box, 1, 255), 1, 1);
    grid->addWidget(AddLabel(QStringLiteral("分隔符:")), 2, 0);
    grid->addWidget(AddEdit(kEditMoveCopySeparator, box), 2, 1);
    // Here the combos sit in column 0, so that column stretches and the spins in column 1 keep
    // their size.
    grid->setColumnStretch(0, 1);
}

void CCriteriaPanels::BuildAdd()
{
    const int box = kGroupAdd;
    QGridLayout* grid = AddBox(7, box, QStringLiteral("添加"), kCheckAddEnabled, kControlAddReset)->Grid();
    grid->addWidget(AddLabel(QStringLiteral("前缀:")), 0, 0);
    grid->addWidget(AddEdit(kEditPrefix, box), 0, 1, 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("插入:")), 1, 0);
    grid->addWidget(AddEdit(kEditInsert, box), 1, 1);
    grid->addWidget(AddLabel(QStringLiteral("位置:")), 1, 2);
    // The insert position runs from -255 to 255. The masked flag is passed only to spins whose
    // range reaches below zero: here, the date offset, the number position and the increment.
    grid->addWidget(AddSpin(kEditInsertPosition, box, -255, 255, true), 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("后缀:")), 2, 0);
    grid->addWidget(AddEdit(kEditSuffix, box), 2, 1, 1, 3);
    // Spanning columns 1 to 3 places the check under the edits rather than under the labels.
    grid->addWidget(AddCheck(kCheckAddWordSpace, QStringLiteral("字词间隔"), box), 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
}

void CCriteriaPanels::BuildAutoDate()
{
    const int box = kGroupAutoDate;
    QGridLayout* grid =
        AddBox(8, box, QStringLiteral("自动日期"), kCheckAutoDateEnabled, kControlAutoDateReset)->Grid();
    grid->addWidget(AddLabel(QStringLiteral("模式:")), 0, 0);
    grid->addWidget(
        AddCombo(kComboAutoDateMode, {QStringLiteral("无"), QStringLiteral("前缀"), QStringLiteral("后缀")}, box), 0, 1,
        1, 3);
    grid->addWidget(AddLabel(QStringLiteral("类型:")), 1, 0);
    // The twelve date sources keep this order, so a chosen source is known by its index in the
    // list.
    grid->addWidget(
        AddCombo(kComboDateSource,
                 {QStringLiteral("创建时间(当前)"), QStringLiteral("创建时间(新建)"), QStringLiteral("修改时间(当前)"),
                  QStringLiteral("修改时间(新建)"), QStringLiteral("访问时间(当前)"), QStringLiteral("访问时间(新建)"),
                  QStringLiteral("拍摄(原始时间)"), QStringLiteral("拍摄(数字时间)"), QStringLiteral("拍摄(修改时间)"),
                  QStringLiteral("拍摄(最近时间)"), QStringLiteral("当前"), QStringLiteral("项目日期")},
                 box),
        1, 1, 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("格式:")), 2, 0);
    // Nine fixed layouts are followed by the custom one at index 9, which belongs with the custom
    // format edit on row 4.
    grid->addWidget(AddCombo(kComboDateLayout,
                             {QStringLiteral("日月年"), QStringLiteral("日月年 时分"), QStringLiteral("日月年 时分秒"),
                              QStringLiteral("月日年"), QStringLiteral("月日年 时分"), QStringLiteral("月日年 时分秒"),
                              QStringLiteral("年月日"), QStringLiteral("年月日 时分"), QStringLiteral("年月日 时分秒"),
                              QStringLiteral("自定义")},
                             box),
                    2, 1, 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("分隔:")), 3, 0);
    grid->addWidget(AddEdit(kEditDateNameSeparator, box), 3, 1);
    grid->addWidget(AddLabel(QStringLiteral("段:")), 3, 2);
    grid->addWidget(AddEdit(kEditDatePartSeparator, box), 3, 3);
    grid->addWidget(AddLabel(QStringLiteral("自定义:")), 4, 0);
    grid->addWidget(AddEdit(kEditDateCustomFormat, box), 4, 1, 1, 3);
    grid->addWidget(AddCheck(kCheckDateCentury, QStringLiteral("中心"), box), 5, 1);
    grid->addWidget(AddLabel(QStringLiteral("偏移:")), 5, 2);
    // The hour offset runs from -999 to 999 and, like the other spins with negative ranges, is
    // masked.
    grid->addWidget(AddSpin(kEditDateOffsetHours, box, -999, 999, true), 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void CCriteriaPanels::BuildFolderName()
{
    const int box = kGroupFolderName;
    QGridLayout* grid =
        AddBox(9, box, QStringLiteral("附加文件夹名"), kCheckFolderNameEnabled, kControlFolderNameReset)->Grid();
    // The mode combo spans both columns, above the separator and level rows.
    grid->addWidget(
        AddCombo(kComboFolderNameMode, {QStringLiteral("无"), QStringLiteral("前缀"), QStringLiteral("后缀")}, box), 0,
        0, 1, 2);
    grid->addWidget(AddLabel(QStringLiteral("分隔符:")), 1, 0);
    grid->addWidget(AddEdit(kEditFolderNameSeparator, box), 1, 1);
    grid->addWidget(AddLabel(QStringLiteral("级别:")), 2, 0);
    // The folder level count runs from 1 to 50, so at least one level is always given.
    grid->addWidget(AddSpin(kEditFolderLevels, box, 1, 50), 2, 1);
    grid->setColumnStretch(1, 1);
}

void CCriteriaPanels::BuildNumbering()
{
    const int box = kGroupNumbering;
    QGridLayout* grid = AddBox(10, box, QStringLiteral("编号"), kCheckNumberingEnabled, kControlNumberingReset)->Grid();
    grid->addWidget(AddLabel(QStringLiteral("模式:")), 0, 0);
    grid->addWidget(AddCombo(kComboNumberMode,
                             {QStringLiteral("无"), QStringLiteral("前缀"), QStringLiteral("后缀"),
                              QStringLiteral("前缀+后缀"), QStringLiteral("插入")},
                             box),
                    0, 1);
    grid->addWidget(AddLabel(QStringLiteral("位置:")), 0, 2);
    grid->addWidget(AddSpin(kEditNumberInsertPosition, box, -255, 255, true), 0, 3);
    grid->addWidget(AddLabel(QStringLiteral("开始:")), 1, 0);
    // The start number runs from 0 to 30000. The increment, one column over, runs from -9999 to
    // 9999 and may therefore count down.
    grid->addWidget(AddSpin(kEditNumberStart, box, 0, 30000), 1, 1);
    grid->addWidget(AddLabel(QStringLiteral("增量:")), 1, 2);
    grid->addWidget(AddSpin(kEditNumberIncrement, box, -9999, 9999, true), 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("填充:")), 2, 0);
    grid->addWidget(AddSpin(kEditNumberPadWidth, box, 0, 50), 2, 1);
    grid->addWidget(AddLabel(QStringLiteral("分隔:")), 2, 2);
    grid->addWidget(AddEdit(kEditNumberSeparator, box), 2, 3);
    grid->addWidget(AddLabel(QStringLiteral("断开:")), 3, 0);
    grid->addWidget(AddSpin(kEditNumberBreakLength, box, 0, 100), 3, 1);
    // The per-folder check spans columns 2 and 3 and takes the place of a label and field pair on
    // that row.
    grid->addWidget(AddCheck(kCheckNumberPerFolder, QStringLiteral("文件夹"), box), 3, 2, 1, 2);
    grid->addWidget(AddLabel(QStringLiteral("类型:")), 4, 0);
    // This combo receives the 37 entries of NumberTypeEntries, so its indexes follow that list.
    grid->addWidget(AddCombo(kComboNumberType, NumberTypeEntries(), box), 4, 1, 1, 3);
    grid->addWidget(AddLabel(QStringLiteral("罗马:")), 5, 0);
    grid->addWidget(
        AddCombo(kComboRomanNumerals, {QStringLiteral("无"), QStringLiteral("减低"), QStringLiteral("大写")}, box), 5,
        1, 1, 3);
    // Index 8 is base 10 (8 + 2), the default selection. It is set here because Combo finds the
    // control only after AddCombo has registered it.
    Combo(kComboNumberType)->setCurrentIndex(8);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void CCriteriaPanels::BuildExtension()
{
    const int box = kGroupExtension;
    QGridLayout* grid =
        AddBox(11, box, QStringLiteral("扩展名"), kCheckExtensionEnabled, kControlExtensionReset)->Grid();
    grid->addWidget(
        AddCombo(kComboExtensionMode,
                 {QStringLiteral("同一个"), QStringLiteral("减低"), QStringLiteral("大写"), QStringLiteral("标题"),
                  QStringLiteral("固定"), QStringLiteral("特殊"), QStringLiteral("清除")},
                 box),
        0, 0);
    grid->addWidget(AddEdit(kEditExtension, box), 0, 1);
    grid->setColumnStretch(1, 1);
}

void CCriteriaPanels::BuildFilters()
{
    // The Filters panel has no enable check (id 0), only a reset control. An icon is added to its
    // title row.
    CCriteriaGroupBox* box = AddBox(12, kGroupFilters, QStringLiteral("过滤器"), 0, kControlFiltersReset);
    auto* filterIcon = new QLabel(this);
    Register(kControlFilterIcon, filterIcon);
    // The icon label is fixed to a square of DpiScaleStep(16) on each side.
    filterIcon->setFixedSize(DpiScaleStep(16), DpiScaleStep(16));
    box->AddTitleWidget(filterIcon);
    QGridLayout* grid = box->Grid();
    grid->addWidget(AddLabel(QStringLiteral("掩码:")), 0, 0);
    // The filter controls pass 0 as their box id, as do those of New Location and Special.
    QLineEdit* mask = AddEdit(kEditFilterMask, 0);
    // The mask starts as "*" and not empty.
    mask->setText(QStringLiteral("*"));
    grid->addWidget(mask, 0, 1, 1, 6);
    auto* refreshMask = new QToolButton(this);
    Register(kControlRefreshMask, refreshMask);
    refreshMask->setText(QStringLiteral("↻"));
    // Both refresh buttons reach OnRefreshFilesClicked. The condition's button below is connected
    // the same way, so either click takes a waiting mask or condition edit with it.
    connect(refreshMask, &QToolButton::clicked, this, &CCriteriaPanels::OnRefreshFilesClicked);
    grid->addWidget(refreshMask, 0, 7);

    // Row 1 holds the four match switches, and row 2 holds hidden and subfolders. Columns 5 to 7
    // of both rows are left free for the length limits.
    grid->addWidget(AddCheck(kCheckFilterMatchCase, QStringLiteral("区分大小写"), 0), 1, 0, 1, 2);
    grid->addWidget(AddCheck(kCheckFilterRegex, QStringLiteral("正则表达式"), 0), 1, 2);
    grid->addWidget(AddCheck(kCheckFilterFolders, QStringLiteral("文件夹"), 0), 1, 3);
    grid->addWidget(AddCheck(kCheckFilterFiles, QStringLiteral("文件"), 0), 1, 4);
    grid->addWidget(AddCheck(kCheckFilterHidden, QStringLiteral("隐藏"), 0), 2, 0, 1, 2);
    grid->addWidget(AddCheck(kCheckFilterSubfolders, QStringLiteral("子文件夹"), 0), 2, 2);
    // Only Folders and Files start checked. The other four switches start cleared.
    Check(kCheckFilterFolders)->setChecked(true);
    Check(kCheckFilterFiles)->setChecked(true);

    grid->addWidget(AddLabel(QStringLiteral("名称长度:")), 1, 5);
    // Each length limit is a pair on one row: the minimum in column 6 and the maximum in column 7,
    // both from 0 to 255.
    grid->addWidget(AddSpin(kEditMinNameLength, 0, 0, 255), 1, 6);
    grid->addWidget(AddSpin(kEditMaxNameLength, 0, 0, 255), 1, 7);
    grid->addWidget(AddLabel(QStringLiteral("路径长度:")), 2, 5);
    grid->addWidget(AddSpin(kEditMinPathLength, 0, 0, 255), 2, 6);
    grid->addWidget(AddSpin(kEditMaxPathLength, 0, 0, 255), 2, 7);
    // Each of the four limits starts with the text "0", set through its edit.
    for (CriteriaEditId id : {kEditMinNameLength, kEditMaxNameLength, kEditMinPathLength, kEditMaxPathLength})
        Edit(id)->setText(QStringLiteral("0"));

    QLabel* conditionLabel = AddLabel(QStringLiteral("条件:"));
    // The condition label is found by its object name and is not registered among the controls.
    conditionLabel->setObjectName(ControlName(kControlConditionLabel));
    grid->addWidget(conditionLabel, 3, 0);
    // The condition edit spans columns 1 to 6, as the mask edit does, so both end next to their
    // refresh buttons in column 7.
    grid->addWidget(AddEdit(kEditFilterCondition, 0), 3, 1, 1, 6);
    auto* refreshCondition = new QToolButton(this);
    Register(kControlRefreshCondition, refreshCondition);
    refreshCondition->setText(QStringLiteral("↻"));
    connect(refreshCondition, &QToolButton::clicked, this, &CCriteriaPanels::OnRefreshFilesClicked);
    grid->addWidget(refreshCondition, 3, 7);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void CCriteriaPanels::BuildNewLocation()
{
    QGridLayout* grid =
        AddBox(13, kGroupNewLocation, QStringLiteral("复制/移动到另一个位置"), 0, kControlNewLocationReset)->Grid();
    // The location edit takes column 0, which stretches below, so the browse button keeps its
    // size.
    grid->addWidget(AddEdit(kEditNewLocation, 0), 0, 0);
    auto* browse = new QToolButton(this);
    Register(kControlBrowseNewLocation, browse);
    browse->setText(QStringLiteral("..."));
    // The browse click is forwarded unchanged as a signal, and no folder is chosen here.
    connect(browse, &QToolButton::clicked, this, &CCriteriaPanels::browseNewLocationRequested);
    grid->addWidget(browse, 0, 1);
    // The copy-not-move check spans both columns beneath the edit and the button.
    grid->addWidget(AddCheck(kCheckCopyNotMove, QStringLiteral("复制不移动"), 0), 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
}

void CCriteriaPanels::BuildSpecial()
{
    // Special passes 0 as both its enable id and its reset id.
    QGridLayout* grid = AddBox(14, kGroupSpecial, QStringLiteral("特殊"), 0, 0)->Grid();
    // One Setting describes each row of the panel: its check, its four label ids, its caption text
    // and the standard pixmap for its icon.
    struct Setting {
        CriteriaCheckId check;
        WindowControlId caption;
        WindowControlId icon;
        WindowControlId stateLabel;
        WindowControlId status;
        const char16_t* text;
        QStyle::StandardPixmap picture;
    };
    const Setting settings[] = {
        {kCheckSpecialAttributes, kControlAttributesCaption, kControlAttributesIcon, kControlAttributesState,
         kControlAttributesStatus, u"更改文件属性", QStyle::SP_FileDialogInfoView},
        {kCheckSpecialTimestamps, kControlTimestampsCaption, kControlTimestampsIcon, kControlTimestampsState,
         kControlTimestampsStatus, u"更改文件时间戳", QStyle::SP_BrowserReload},
        {kCheckSpecialTranslations, kControlTranslationsCaption, kControlTranslationsIcon, kControlTranslationsState,
         kControlTranslationsStatus, u"字符转换", QStyle::SP_FileDialogDetailedView},
        {kCheckSpecialScript, kControlScriptCaption, kControlScriptIcon, kControlScriptState, kControlScriptStatus,
         u"Javascript 重命名", QStyle::SP_FileDialogContentsView},
    };
    int row = 0;
    // The icon size comes from the style's small icon metric, so every pixmap matches the other
    // small icons.
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    for (const Setting& setting : settings) {
        // The check has no text of its own. Its caption is the separate label in column 2.
        QCheckBox* check = AddCheck(setting.check, QString(), 0);
        const int id = setting.check;
        // The lambda copies id, because setting is a reference that is only valid for the current
        // pass of the loop.
        connect(check, &QCheckBox::clicked, this, [this, id](bool checked) { emit specialCheckClicked(id, checked); });
        grid->addWidget(check, row, 0);
        QLabel* icon = AddLabel(QString());
        icon->setPixmap(style()->standardIcon(setting.picture).pixmap(iconSize, iconSize));
        QLabel* caption = AddLabel(QString::fromUtf16(setting.text));
        QLabel* state = AddLabel(QStringLiteral("状态:"));
        QLabel* status = AddLabel(QStringLiteral("未设置"));
        // Only the status label is registered, as SetStatusLabel changes it later. The icon,
        // caption and state labels are only given object names.
        icon->setObjectName(ControlName(setting.icon));
        caption->setObjectName(ControlName(setting.caption));
        state->setObjectName(ControlName(setting.stateLabel));
        Register(setting.status, status);
        // Any of the four opens the setting's dialog, as the box beside them would.
        for (QLabel* label : {icon, caption, state, status}) {
            // The property carries the row's check id, so the eventFilter can tell which setting a
            // clicked label belongs to.
            label->setProperty("specialCheck", id);
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
        }
        grid->addWidget(icon, row, 1);
        grid->addWidget(caption, row, 2);
        grid->addWidget(state, row, 3);
        grid->addWidget(status, row, 4);
        // The row grows by one per setting, so the four settings fill rows 0 to 3.
        ++row;
    }
    // The caption column stretches, so the status labels move right as the panel widens.
    grid->setColumnStretch(2, 1);
}
