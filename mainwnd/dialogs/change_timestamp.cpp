/*
 * A dialog for changing the created, modified and accessed timestamps during a rename, with one
 * group of identical controls per timestamp. Each group has six mode radios, a date and time
 * picker for a fixed time, and day, hour, minute and second spin boxes with a negative checkbox
 * for an offset. set writes a Setting into its group's controls, and read turns the controls back
 * into a Setting. accept reads all three groups, so values are stored only when the dialog is
 * accepted. Editing a picker by hand switches its group to the fixed mode.
 */
#include "change_timestamp.h"

#include "engine/text/time_conversion.h"
#include "ui/extended_message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <algorithm>

namespace {

// Object names for one group's controls, plus the group title and the label of its third mode. The
// mode names follow the order of the Mode enum.
struct GroupIds {
    const char* title;
    const char* otherText;
    int modes[6];
    int date;
    int time;
    int delta[4];
    int spins[4];
    int negative;
};

constexpr GroupIds kGroups[3] = {
    {"创建时间",
     "修改",
     {1165, 1166, 1181, 1183, 1167, 1169},
     1219,
     1223,
     {1233, 1239, 1240, 1241},
     {1237, 1242, 1243, 1244},
     1230},
    {"修改时间",
     "已创建",
     {1177, 1178, 1180, 1184, 1179, 1182},
     1220,
     1222,
     {1234, 1245, 1247, 1249},
     {1236, 1246, 1248, 1250},
     1231},
    {"访问时间",
     "已创建",
     {1201, 1202, 1204, 1206, 1203, 1205},
     1221,
     1224,
     {1235, 1251, 1253, 1255},
     {1238, 1252, 1254, 1256},
     1232},
};

// The spin boxes' usual upper limits and the number of seconds each one stands for, in the order
// days, hours, minutes, seconds.
constexpr int kDeltaMaximum[4] = {99, 23, 59, 59};
constexpr qint64 kDeltaUnit[4] = {86400, 3600, 60, 1};

// Only the date parts of these two bounds are used here, to limit the date picker.
const QDateTime kFirstPickable(QDate(1971, 1, 1), QTime(0, 0, 1));
const QDateTime kLastPickable(QDate(2036, 12, 30), QTime(23, 59, 59));

}  // namespace

CChangeTimestamp::CChangeTimestamp(QWidget* parent)
    : COptionDialog({QStringLiteral("更改文件/文件夹时间戳"),
                     QStringLiteral("重新命名期间文件时间戳将改变。在主屏幕上<br>单击 <b>重命名</b> "
                                    "，根据上述条件修改所选文件的时间戳。"),
                     QStringLiteral("::/changingfiletimestamps.htm"), QStringLiteral("::/changingtimestamp.htm"), true},
                    parent)
{
    for (Which which : {kCreated, kModified, kAccessed})
        buildGroup(which);
    Body()->addWidget(new QLabel(QStringLiteral("NB 增量值用于日期，小时，分钟，秒"), this));
    for (Which which : {kCreated, kModified, kAccessed})
        set(which, Setting {});
}

CChangeTimestamp::~CChangeTimestamp() = default;

void CChangeTimestamp::buildGroup(Which which)
{
    const GroupIds& ids = kGroups[which];
    Controls& controls = m_controls[which];
    auto* box = new QGroupBox(QString::fromUtf8(ids.title), this);
    auto* grid = new QGridLayout(box);
    const QString modeTexts[6] = {QStringLiteral("无更改"),         QStringLiteral("当前"),
                                  QString::fromUtf8(ids.otherText), QStringLiteral("拍摄(原始时间)"),
                                  QStringLiteral("固定"),           QStringLiteral("详情")};
    controls.modes = new QButtonGroup(this);
    for (int mode = 0; mode < 6; ++mode) {
        auto* radio = NamedControl(new QRadioButton(modeTexts[mode], box), ids.modes[mode]);
        controls.modes->addButton(radio, mode);
        // Modes 0 to 3 sit along row 0. Fixed and delta go down column 0 in rows 1 and 2, next to
        // the picker and the delta spins they belong to.
        grid->addWidget(radio, mode < 4 ? 0 : mode - 3, mode < 4 ? mode : 0);
    }
    controls.date = NamedControl(new QDateEdit(box), ids.date);
    // Month names in the interface's language, whatever the desktop's locale.
    controls.date->setLocale(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    controls.date->setCalendarPopup(true);
    controls.date->setDateRange(kFirstPickable.date(), kLastPickable.date());
    controls.time = NamedControl(new QTimeEdit(box), ids.time);
    controls.time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(controls.date, 1, 1);
    grid->addWidget(controls.time, 1, 2);
    // m_writing is set while set() fills the pickers, so only a user's edit switches the group to
    // the fixed mode.
    auto pickerChanged = [this, which] {
        if (!m_writing)
            m_controls[which].modes->button(kFixed)->setChecked(true);
    };
    connect(controls.date, &QDateEdit::dateChanged, this, pickerChanged);
    connect(controls.time, &QTimeEdit::timeChanged, this, pickerChanged);

    auto* deltaLine = new QHBoxLayout;
    for (int part = 0; part < 4; ++part) {
        controls.delta[part] = NamedControl(new QSpinBox(box), ids.delta[part]);
        controls.delta[part]->setRange(0, kDeltaMaximum[part]);
        deltaLine->addWidget(controls.delta[part]);
    }
    grid->addLayout(deltaLine, 2, 1, 1, 2);
    controls.negative = NamedControl(new QCheckBox(QStringLiteral("负片"), box), ids.negative);
    grid->addWidget(controls.negative, 2, 3);
    Body()->addWidget(box);
}

void CChangeTimestamp::SetCreated(int mode, qint64 fixedTime, qint64 delta, int negative)
{
    set(kCreated, {mode, fixedTime, delta, negative});
}

void CChangeTimestamp::SetModified(int mode, qint64 fixedTime, qint64 delta, int negative)
{
    set(kModified, {mode, fixedTime, delta, negative});
}

void CChangeTimestamp::SetAccessed(int mode, qint64 fixedTime, qint64 delta, int negative)
{
    set(kAccessed, {mode, fixedTime, delta, negative});
}

// A mode with no matching button falls back to no change. The delta is split greedily into units:
// for example, 90061 seconds gives 1 day, 1 hour, 1 minute and 1 second. A negative delta gives
// negative parts, so each range is widened to take them.
void CChangeTimestamp::set(Which which, const Setting& setting)
{
    m_settings[which] = setting;
    Controls& controls = m_controls[which];
    m_writing = true;
    QAbstractButton* mode = controls.modes->button(setting.mode);
    (mode ? mode : controls.modes->button(kNoChange))->setChecked(true);
    const QDateTime local = FileTimeToLocalSystemTime(setting.fixedTime);
    controls.date->setDate(local.date());
    controls.time->setTime(local.time());
    qint64 rest = setting.delta;
    for (int part = 0; part < 4; ++part) {
        const qint64 value = rest / kDeltaUnit[part];
        rest -= value * kDeltaUnit[part];
        // A stored delta beyond the arrows' range is still shown as it is.
        const int shown = int(std::clamp<qint64>(value, -999999999, 999999999));
        QSpinBox* spin = controls.delta[part];
        spin->setRange(std::min(0, shown), std::max(kDeltaMaximum[part], shown));
        spin->setValue(shown);
    }
    controls.negative->setChecked(setting.negative != 0);
    m_writing = false;
}

// checkedId() is -1 when no radio is checked, and that case becomes no change. The delta adds up
// the four spins, so an entry such as 30 hours is kept as 108000 seconds rather than rejected.
CChangeTimestamp::Setting CChangeTimestamp::read(Which which) const
{
    const Controls& controls = m_controls[which];
    Setting setting;
    setting.mode = std::max(0, controls.modes->checkedId());
    setting.fixedTime =
        LocalFileTimeToUnixTime(CombineDateAndTimeToUnixTime(controls.date->date(), controls.time->time()));
    for (int part = 0; part < 4; ++part)
        setting.delta += qint64(controls.delta[part]->value()) * kDeltaUnit[part];
    setting.negative = controls.negative->isChecked() ? 1 : 0;
    return setting;
}

// The warning applies when created is set from the modified time while the modified time changes
// too. Answering anything other than yes returns without accepting, which keeps the dialog open
// and leaves the stored settings untouched.
void CChangeTimestamp::accept()
{
    const Setting created = read(kCreated);
    const Setting modified = read(kModified);
    if (created.mode == kOther && modified.mode != kNoChange) {
        const quint32 answer =
            ShowMessageBox(QStringLiteral("警告：您已选择从修改后的时间戳设置创建时间戳，并且还更新修改的时间戳。\n\n"
                                          "在创建时间戳处理的修改时间戳之前，所以创建时间戳将反映旧的信息。 你确定吗?"),
                           kMbYesNo | kMbIconWarning);
        if (MessageBoxButton(answer) != kIdYes)
            return;
    }
    m_settings = {created, modified, read(kAccessed)};
    COptionDialog::accept();
}
