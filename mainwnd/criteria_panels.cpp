/*
 * Builds the fourteen criteria panels and registers each control by id in m_controls. It arranges
 * the panels in columns above a band of Filters, New Location and Special, and turns control edits
 * into the widget's signals. Every Build call must run before ConnectAutoSelections, which looks
 * controls up by id. ArrangeColumns can be rerun to switch between six and five columns. A filter
 * check applies at once. A length applies after a typing pause, on Enter or on leaving the field.
 * The mask and the condition apply on Enter or on leaving the field, tracked by m_filterEdited.
 */
#include "criteria_panels.h"

#include "criteria_field_edit.h"

#include "criteria_group_box.h"
#include "engine/rename_criteria.h"
#include "spin_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Group n, from 1 to 14, is kGroupBoxIds[n - 1]; ResetGroupControls and BoxIdOfGroup count in this
// order.
constexpr int kGroupBoxIds[] = {kGroupRegex,     kGroupName,    kGroupReplace,     kGroupCase,       kGroupRemove,
                                kGroupMoveCopy,  kGroupAdd,     kGroupAutoDate,    kGroupFolderName, kGroupNumbering,
                                kGroupExtension, kGroupFilters, kGroupNewLocation, kGroupSpecial};

// The Filters controls that change the listing at once.
constexpr CriteriaCheckId kFilterSwitchIds[] = {kCheckFilterFiles,   kCheckFilterMatchCase, kCheckFilterRegex,
                                                kCheckFilterFolders, kCheckFilterHidden,    kCheckFilterSubfolders};
// The pause after the last key of a length field before the listing follows.
constexpr int kLengthTypingPauseMs = 500;
constexpr CriteriaEditId kFilterLengthIds[] = {kEditMinNameLength, kEditMinPathLength, kEditMaxNameLength,
                                               kEditMaxPathLength};

}  // namespace

void CCriteriaPanels::ShowLocationAndSpecial(bool show)
{
    Box(kGroupNewLocation)->setVisible(show);
    Box(kGroupSpecial)->setVisible(show);
    // Alone the panel grows no wider than its controls want: its fields would spread over the window.
    CCriteriaGroupBox* filters = Box(kGroupFilters);
    // Shown, Filters shares the band by kFiltersStretch against 2 and 2; hidden, stretch 0 and the
    // Maximum policy leave the spare room to the band's closing stretch.
    filters->setSizePolicy(show ? QSizePolicy::Preferred : QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_band->setStretchFactor(filters, show ? kFiltersStretch : 0);
}

int CCriteriaPanels::BoxIdOfGroup(int n)
{
    // Example: 1 gives kGroupRegex and 14 gives kGroupSpecial; any n outside 1 to 14 gives 0.
    return n >= 1 && n <= 14 ? kGroupBoxIds[n - 1] : 0;
}

CCriteriaPanels::CCriteriaPanels(QWidget* parent) : QWidget(parent)
{
    BuildRegex();
    BuildName();
    BuildReplace();
    BuildCase();
    BuildRemove();
    BuildMoveCopy();
    BuildAdd();
    BuildAutoDate();
    BuildFolderName();
    BuildNumbering();
    BuildExtension();
    BuildFilters();
    BuildNewLocation();
    BuildSpecial();
    // Runs after every Build call, as the lookups it makes find only controls already registered.
    ConnectAutoSelections();

    // Columns of criteria above one band of Filters, New Location and Special.
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(6);
    ArrangeColumns();
    auto* band = m_band = new QHBoxLayout;
    band->setSpacing(6);
    band->addWidget(Box(kGroupFilters), kFiltersStretch);
    band->addWidget(Box(kGroupNewLocation), 2);
    band->addWidget(Box(kGroupSpecial), 2);
    // Takes the room of the two panels while they are hidden.
    band->addStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(m_columns);
    layout->addLayout(band);
}

void CCriteriaPanels::SetNarrow(bool narrow)
{
    // The same width class needs no rebuild.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    ArrangeColumns();
    updateGeometry();
}

void CCriteriaPanels::ArrangeColumns()
{
    // Six columns; a screen too narrow for them, even at the smallest font, gets five: Add and Folder Name go
    // under the two panels that leave the most height below them.
    const QList<QList<int>> columnBoxes =
        m_narrow ? QList<QList<int>> {{kGroupRegex, kGroupReplace, kGroupFolderName},
                                      {kGroupName, kGroupCase, kGroupMoveCopy},
                                      {kGroupRemove},
                                      {kGroupAutoDate, kGroupExtension},
                                      {kGroupNumbering, kGroupAdd}}
                 : QList<QList<int>> {
                     {kGroupRegex, kGroupReplace},  {kGroupName, kGroupCase, kGroupMoveCopy}, {kGroupRemove},
                     {kGroupAdd, kGroupFolderName}, {kGroupAutoDate, kGroupExtension},        {kGroupNumbering},
                 };
    // Empties m_columns. Deleting a column's items frees only the layout items; the panels stay
    // children of this widget and are added again below.
    while (QLayoutItem* item = m_columns->takeAt(0)) {
        if (QLayout* column = item->layout()) {
            while (QLayoutItem* inner = column->takeAt(0))
                delete inner;
        }
        delete item;
    }
    for (const QList<int>& ids : columnBoxes) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        for (int id : ids)
            column->addWidget(Box(id));
        // The stretch under each column keeps its panels at the top at their preferred heights.
        column->addStretch(1);
        m_columns->addLayout(column, 1);
    }
}

CCriteriaGroupBox* CCriteriaPanels::AddBox(int n, int boxId, const QString& title, int enableId, int resetId)
{
    auto* box = new CCriteriaGroupBox(boxId, title, enableId, resetId, this);
    m_boxes.push_back(box);
    // The enable box and the reset button are registered like any control and report the group
    // number n, not the box id.
    if (enableId != 0) {
        Register(enableId, box->EnableBox());
        connect(box->EnableBox(), &QCheckBox::clicked, this, [this, n] { emit enableChanged(n); });
    }
    if (resetId != 0) {
        Register(resetId, box->ResetButton());
        connect(box->ResetButton(), &QToolButton::clicked, this, [this, n] { emit resetRequested(n); });
    }
    return box;
}

void CCriteriaPanels::Register(int id, QWidget* widget)
{
    // The name comes from ControlName(id) and replaces any name the control had.
    widget->setObjectName(ControlName(id));
    m_controls.insert(id, widget);
}

QLineEdit* CCriteriaPanels::AddEdit(CriteriaEditId id, int boxId)
{
    auto* edit = new CCriteriaFieldEdit(this);
    Register(id, edit);
    // textChanged fires on programmatic changes too, so loading a setup also reports groupChanged
    // for each field it changes; boxId 0 connects nothing.
    if (boxId != 0)
        connect(edit, &QLineEdit::textChanged, this, [this, boxId] { emit groupChanged(boxId); });
    return edit;
}

CSpinEdit* CCriteriaPanels::AddSpin(CriteriaEditId id, int boxId, int lowest, int highest, bool masked)
{
    auto* edit = new CSpinEdit(this);
    Register(id, edit);
    edit->SetRange(lowest, highest);
    // A masked spin takes only digits and the minus sign.
    if (masked)
        edit->SetMask(QStringLiteral("0123456789-"), 0);
    // Never wider than it asks for, never narrower than its widest value.
    edit->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (boxId != 0)
        connect(edit, &QLineEdit::textChanged, this, [this, boxId] { emit groupChanged(boxId); });
    return edit;
}

QCheckBox* CCriteriaPanels::AddCheck(CriteriaCheckId id, const QString& text, int boxId)
{
    auto* check = new QCheckBox(text, this);
    Register(id, check);
    if (boxId != 0)
        connect(check, &QCheckBox::clicked, this, [this, boxId] { emit groupChanged(boxId); });
    return check;
}

QComboBox* CCriteriaPanels::AddCombo(CriteriaComboId id, const QStringList& entries, int boxId)
{
    auto* combo = new QComboBox(this);
    Register(id, combo);
    combo->addItems(entries);
    combo->setCurrentIndex(0);
    if (boxId != 0)
        connect(combo, &QComboBox::activated, this, [this, boxId] { emit groupChanged(boxId); });
    return combo;
}

QLabel* CCriteriaPanels::AddLabel(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    return label;
}

CCriteriaGroupBox* CCriteriaPanels::Box(int boxId) const
{
    // A linear search; null for an unknown box id.
    for (CCriteriaGroupBox* box : m_boxes)
        if (box->BoxId() == boxId)
            return box;
    return nullptr;
}

QLineEdit* CCriteriaPanels::Edit(CriteriaEditId id) const
{
    // Null when the id is not registered or its control is not a line edit.
    return qobject_cast<QLineEdit*>(m_controls.value(id));
}

QCheckBox* CCriteriaPanels::Check(CriteriaCheckId id) const
{
    return qobject_cast<QCheckBox*>(m_controls.value(id));
}

QComboBox* CCriteriaPanels::Combo(CriteriaComboId id) const
{
    return qobject_cast<QComboBox*>(m_controls.value(id));
}

void CCriteriaPanels::ConnectAutoSelections()
{
    // Typing into a field that only one combo entry uses selects that entry.
    connect(Edit(kEditFixedName), &QLineEdit::textEdited, this, [this] { Combo(kComboNameMode)->setCurrentIndex(2); });
    connect(Edit(kEditMoveCopyPosition), &QLineEdit::textEdited, this,
            [this] { Combo(kComboMoveCopyTarget)->setCurrentIndex(3); });
    connect(Edit(kEditDateCustomFormat), &QLineEdit::textEdited, this,
            [this] { Combo(kComboDateLayout)->setCurrentIndex(9); });
    connect(Edit(kEditNumberInsertPosition), &QLineEdit::textEdited, this,
            [this] { Combo(kComboNumberMode)->setCurrentIndex(4); });
    connect(Edit(kEditExtension), &QLineEdit::textEdited, this, [this] {
        // An entry at index 4 or above is kept.
        if (Combo(kComboExtensionMode)->currentIndex() < 4)
            Combo(kComboExtensionMode)->setCurrentIndex(4);
    });
    connect(Edit(kEditRemoveRangeFrom), &QLineEdit::textEdited, this,
            [this] { emit removeRangeEdited(kEditRemoveRangeFrom); });
    connect(Edit(kEditRemoveRangeTo), &QLineEdit::textEdited, this,
            [this] { emit removeRangeEdited(kEditRemoveRangeTo); });
    connect(Combo(kComboDateSource), &QComboBox::activated, this,
            [this](int index) { emit autoDateTypeChosen(index); });

    ConnectFilterEdits();
}

void CCriteriaPanels::ConnectFilterEdits()
{
    for (CriteriaCheckId id : kFilterSwitchIds)
        connect(Check(id), &QCheckBox::clicked, this, [this] { emit filterChanged(); });
    m_lengthTyping = new QTimer(this);
    m_lengthTyping->setSingleShot(true);
    m_lengthTyping->setInterval(kLengthTypingPauseMs);
    connect(m_lengthTyping, &QTimer::timeout, this, [this] { emit filterChanged(); });
    for (CriteriaEditId id : kFilterLengthIds) {
        // Each keystroke restarts the single-shot timer, so only a pause lists again.
        connect(Edit(id), &QLineEdit::textEdited, m_lengthTyping, qOverload<>(&QTimer::start));
        connect(Edit(id), &QLineEdit::returnPressed, this, &CCriteriaPanels::ApplyTypedLength);
        Edit(id)->installEventFilter(this);
    }
    connect(Edit(kEditFilterMask), &QLineEdit::textEdited, this, [this] { m_filterEdited[0] = true; });
    connect(Edit(kEditFilterCondition), &QLineEdit::textEdited, this, [this] { m_filterEdited[1] = true; });
    // Enter applies the mask or the condition at once.
    for (CriteriaEditId id : {kEditFilterMask, kEditFilterCondition}) {
        connect(Edit(id), &QLineEdit::returnPressed, this, [this, id] {
            // Enter applies the edit now, so the flag is cleared and the Filters box repainted.
            m_filterEdited[id == kEditFilterMask ? 0 : 1] = false;
            Box(kGroupFilters)->update();
            emit filterEditFinished();
        });
    }
    Edit(kEditFilterMask)->installEventFilter(this);
    Edit(kEditFilterCondition)->installEventFilter(this);
    Edit(kEditNewLocation)->installEventFilter(this);
}

bool CCriteriaPanels::ApplyTypedLength()
{
    // True only when a length was waiting; stopping the timer keeps it from being applied a second
    // time.
    if (!m_lengthTyping->isActive())
        return false;
    m_lengthTyping->stop();
    emit filterChanged();
    return true;
}

void CCriteriaPanels::OnRefreshFilesClicked()
{
    // The button's listing applies every edit that waits: none lists again after it.
    m_lengthTyping->stop();
    // Clearing the flags keeps a later focus-out from reporting the same edits again.
    m_filterEdited[0] = m_filterEdited[1] = false;
    Box(kGroupFilters)->update();
    emit refreshFilesRequested();
}

void CCriteriaPanels::OnFilterEditFocusOut(QObject* watched, const QFocusEvent& focus)
{
    if (watched == Edit(kEditNewLocation)) {
        emit groupChanged(kGroupNewLocation);
        return;
    }
    // A box that opens (an error of the listing among them) or another window takes the focus only for
    // a while; the edit applies when the person leaves the field, or through a refresh button, which
    // applies it itself.
    const QWidget* next = QApplication::focusWidget();
    // Example: a message box opening on a listing error takes the focus with
    // ActiveWindowFocusReason and nothing applies, while tabbing to another field applies the
    // edit.
    if (focus.reason() == Qt::ActiveWindowFocusReason || focus.reason() == Qt::PopupFocusReason
        || next == m_controls.value(kControlRefreshMask) || next == m_controls.value(kControlRefreshCondition))
        return;
    // A waiting length is applied here, and that ends the handling.
    if (ApplyTypedLength())
        return;
    if (watched != Edit(kEditFilterMask) && watched != Edit(kEditFilterCondition))
        return;
    bool& edited = m_filterEdited[watched == Edit(kEditFilterMask) ? 0 : 1];
    // Only an edit not yet applied by Enter or a refresh is reported.
    if (edited) {
        edited = false;
        Box(kGroupFilters)->update();
        emit filterEditFinished();
    }
}

bool CCriteriaPanels::eventFilter(QObject* watched, QEvent* event)
{
    // A release on a widget with a specialCheck property asks for that setting and is consumed, so
    // the widget itself never sees the release.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("specialCheck").isValid()) {
        emit specialSettingRequested(watched->property("specialCheck").toInt());
        return true;
    }
    // A focus-out is only observed, and the event goes on to the edit.
    if (event->type() == QEvent::FocusOut)
        OnFilterEditFocusOut(watched, static_cast<const QFocusEvent&>(*event));
    return QWidget::eventFilter(watched, event);
}
