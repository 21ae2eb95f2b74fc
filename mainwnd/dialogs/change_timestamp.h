/*
 * Declares the timestamp dialog: its three timestamp slots, the six modes and the Setting that
 * holds the choice for one slot. Callers fill the slots with the Set methods before showing the
 * dialog and read them back with the getters after it is accepted.
 */
#pragma once

#include "option_dialog.h"

#include <QtGlobal>

#include <array>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QSpinBox;
class QTimeEdit;

// The timestamp changes of a rename, for the created, modified and accessed times in this order.
class CChangeTimestamp : public COptionDialog {
    Q_OBJECT

public:
    // Indexes the per-slot arrays and the table of control names in the source file.
    enum Which { kCreated = 0, kModified = 1, kAccessed = 2 };
    // The values are also the button ids of each mode group, so a stored mode maps directly to its
    // radio button.
    enum Mode { kNoChange = 0, kNow = 1, kOther = 2, kExifTaken = 3, kFixed = 4, kDelta = 5 };

    // negative is treated as a flag: any non-zero value checks the box, and read() stores 1 or 0.
    struct Setting {
        int mode = kNoChange;
        qint64 fixedTime = 0;  // Unix seconds
        qint64 delta = 0;  // seconds
        int negative = 0;
    };

    explicit CChangeTimestamp(QWidget* parent = nullptr);
    ~CChangeTimestamp() override;

    void SetCreated(int mode, qint64 fixedTime, qint64 delta, int negative);
    void SetModified(int mode, qint64 fixedTime, qint64 delta, int negative);
    void SetAccessed(int mode, qint64 fixedTime, qint64 delta, int negative);
    // The getters return what the last Set call or accept stored; a cancelled dialog still reports
    // the values passed in.
    const Setting& Get(Which which) const { return m_settings[which]; }
    int GetMode(Which which) const { return m_settings[which].mode; }
    qint64 GetFixedTime(Which which) const { return m_settings[which].fixedTime; }
    qint64 GetDelta(Which which) const { return m_settings[which].delta; }
    int GetNegative(Which which) const { return m_settings[which].negative; }

    void accept() override;

private:
    struct Controls {
        QButtonGroup* modes = nullptr;
        QDateEdit* date = nullptr;
        QTimeEdit* time = nullptr;
        std::array<QSpinBox*, 4> delta {};  // days, hours, minutes, seconds
        QCheckBox* negative = nullptr;
    };

    void buildGroup(Which which);
    void set(Which which, const Setting& setting);
    Setting read(Which which) const;

    std::array<Setting, 3> m_settings;
    std::array<Controls, 3> m_controls;
    // Set while set() fills the controls, so the picker signals do not overwrite the mode that is
    // being shown.
    bool m_writing = false;
};
