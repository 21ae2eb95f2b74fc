/*
 * The criteria half of the main dialog wires the signals of the criteria panels to handlers that
 * read the controls back into m_criteria and m_filters through SaveCriteria, repaint the highlight
 * of each group box and post a recompute of the new names. m_notificationsEnabled gates the
 * handlers, so a reset can rewrite its controls silently and then announce the group once. The
 * Special group keeps each check box in step with whether the setting behind it holds anything,
 * opening the dialog that fills an empty one.
 */
#include "quillmark_dlg.h"

#include "criteria_group_box.h"
#include "criteria_panels.h"
#include "main_window_events.h"

#include "engine/preview/recompute_request.h"
#include "engine/text/text_conversion.h"
#include "filelist/guarded_file_dialog.h"
#include "platform/dialog_path.h"
#include "ui/extended_message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The four Special check boxes, in the order the loops below visit them.
constexpr CriteriaCheckId kSpecialChecks[] = {kCheckSpecialAttributes, kCheckSpecialTimestamps,
                                              kCheckSpecialTranslations, kCheckSpecialScript};

bool IsTimestampChangeSet(const RenameCriteria& criteria)
{
    // Any of the three dates with a nonzero mode counts as a timestamp change.
    return criteria.created.mode != 0 || criteria.modified.mode != 0 || criteria.accessed.mode != 0;
}

// Whether the setting behind a Special check box holds anything.
bool IsSpecialSettingSet(const RenameCriteria& criteria, int checkId)
{
    switch (checkId) {
    case kCheckSpecialAttributes:
        return criteria.attributeChanges != 0;
    case kCheckSpecialTimestamps:
        return IsTimestampChangeSet(criteria);
    case kCheckSpecialTranslations:
        return !criteria.translations.isEmpty();
    case kCheckSpecialScript:
        return !criteria.scriptText.isEmpty();
    default:
        return false;
    }
}

}  // namespace

void CQuillmarkDlg::ConnectPanels()
{
    connect(m_panels, &CCriteriaPanels::groupChanged, this, &CQuillmarkDlg::OnCriteriaGroupChanged);
    connect(m_panels, &CCriteriaPanels::enableChanged, this, [this](int n) { OnCriteriaEnableChanged(n, true); });
    connect(m_panels, &CCriteriaPanels::resetRequested, this, [this](int n) {
        // Group 12 resets with a relist of the files but no recompute; every other group
        // recomputes the names without a relist.
        if (n == 12)
            ResetCriteriaGroup(n, false, true);
        else
            ResetCriteriaGroup(n, true, false);
    });
    connect(m_panels, &CCriteriaPanels::filterChanged, this, &CQuillmarkDlg::OnFilterChanged);
    connect(m_panels, &CCriteriaPanels::filterEditFinished, this, &CQuillmarkDlg::OnFilterChanged);
    connect(m_panels, &CCriteriaPanels::removeRangeEdited, this, &CQuillmarkDlg::OnRemoveRangeEdited);
    connect(m_panels, &CCriteriaPanels::autoDateTypeChosen, this, &CQuillmarkDlg::OnAutoDateTypeChosen);
    connect(m_panels, &CCriteriaPanels::browseNewLocationRequested, this, &CQuillmarkDlg::OnBrowseNewLocation);
    connect(m_panels, &CCriteriaPanels::specialCheckClicked, this, &CQuillmarkDlg::OnSpecialCheckClicked);
    connect(m_panels, &CCriteriaPanels::refreshFilesRequested, this, [this] { PostCommand(kCommandRefreshFiles); });
}

void CQuillmarkDlg::OnCriteriaGroupChanged(int boxId)
{
    if (!m_notificationsEnabled)
        return;
    // Saving first compares the boxes with the settings as the controls now hold them; a box whose
    // setting is empty is unchecked, a set one is left as it is.
    if (boxId == kGroupSpecial) {
        SaveCriteria();
        for (CriteriaCheckId id : kSpecialChecks)
            if (!IsSpecialSettingSet(m_criteria, id))
                m_panels->Check(id)->setChecked(false);
    }
    RepaintCriteriaGroups();
    ::PostRecomputeNames(this);
}

void CQuillmarkDlg::OnCriteriaEnableChanged(int n, bool post)
{
    // Only groups 1 to 13 map to a box; with post set, a recompute is posted here as well as by
    // OnCriteriaGroupChanged.
    if (n >= 1 && n <= 13)
        OnCriteriaGroupChanged(CCriteriaPanels::BoxIdOfGroup(n));
    if (post)
        ::PostRecomputeNames(this);
}

bool CQuillmarkDlg::IsCriteriaGroupActive(int boxId)
{
    return ::IsCriteriaGroupActive(SaveCriteria(), boxId);
}

bool CQuillmarkDlg::IsFilterGroupChanged()
{
    SaveCriteria();
    const FavouriteSelections& f = m_filters;
    const QString zero = QStringLiteral("0");
    // Changed means any field differs from its default: mask "*", no case, regex, subfolders or
    // hidden, both folders and files listed, all four lengths "0" and no condition. Turning on
    // subfolders alone makes it true.
    return f.filter != QStringLiteral("*") || f.filterMatchCase || f.filterUseRegex || f.subfolders || f.hidden
           || !f.folders || !f.files || f.minNameLength != zero || f.minPathLength != zero || f.maxNameLength != zero
           || f.maxPathLength != zero || !f.condition.isEmpty();
}

void CQuillmarkDlg::RepaintCriteriaGroups()
{
    const bool highlight = m_preferences.highlightActiveCriteria != 0;
    const COLORREF colour = COLORREF(m_preferences.colourActiveCriteria);
    SaveCriteria();
    for (CCriteriaGroupBox* box : m_panels->Boxes()) {
        const int id = box->BoxId();
        // The filter box is judged by its own defaults, every other box by the shared rule on
        // m_criteria.
        const bool active = id == kGroupFilters ? IsFilterGroupChanged() : ::IsCriteriaGroupActive(m_criteria, id);
        box->SetHighlight(highlight && active, colour);
    }
}

void CQuillmarkDlg::ResetCriteriaGroup(int n, bool recompute, bool relist)
{
    // Taken before the controls are reset, so the file list is refreshed only if the filters
    // differed from their defaults.
    const bool filtersChanged = IsFilterGroupChanged();
    const bool notifications = m_notificationsEnabled;
    // Rewriting the controls must not announce each field on its own.
    m_notificationsEnabled = false;
    m_panels->ResetGroupControls(n);
    m_notificationsEnabled = notifications;
    if (n == 13)
        m_criteria.newLocation.copyNotMove = true;
    SaveCriteria();
    OnCriteriaGroupChanged(CCriteriaPanels::BoxIdOfGroup(n));
    if (recompute)
        ::PostRecomputeNames(this);
    // m_notificationsEnabled is the caller's value again here, so a reset made while notifications
    // are off never relists.
    if (relist && filtersChanged && m_notificationsEnabled)
        RefreshFileList();
}

void CQuillmarkDlg::OnResetAllCriteria()
{
    // These resets neither recompute nor relist; group 12 comes last and alone carries the one
    // recompute and the possible relist.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 13})
        ResetCriteriaGroup(n, false, false);
    ResetCriteriaGroup(12, true, true);
}

void CQuillmarkDlg::UpdateSpecialStatus(int checkedBoxId)
{
    SaveCriteria();
    for (CriteriaCheckId id : kSpecialChecks) {
        // The status label turns bold when set; an empty setting unchecks its box, and a set one
        // is checked only when it is the box just clicked.
        const bool set = IsSpecialSettingSet(m_criteria, id);
        m_panels->SetStatusLabel(id, set, m_boldGroupFont, m_normalFont);
        if (!set)
            m_panels->Check(id)->setChecked(false);
        else if (id == checkedBoxId)
            m_panels->Check(id)->setChecked(true);
    }
    OnCriteriaGroupChanged(kGroupSpecial);
}

void CQuillmarkDlg::OnSpecialCheckClicked(int id, bool checked)
{
    // A box whose setting is empty opens the dialog that fills it; the two that only switch a
    // setting on open it when checked. A box still empty afterwards unchecks itself.
    const bool opens = !IsSpecialSettingSet(m_criteria, id)
                       && (checked || id == kCheckSpecialAttributes || id == kCheckSpecialTimestamps);
    // Unchecking an empty Translations box opens nothing, while clicking an empty Attributes box
    // opens its dialog either way; a setting that is already filled never reopens it.
    if (opens) {
        switch (id) {
        case kCheckSpecialAttributes:
            OnChangeAttributes();
            break;
        case kCheckSpecialTimestamps:
            OnChangeTimestamps();
            break;
        case kCheckSpecialTranslations:
            OnCharacterTranslations();
            break;
        case kCheckSpecialScript:
            OnJavaScriptRenaming();
            break;
        default:
            break;
        }
    }
    OnCriteriaGroupChanged(kGroupSpecial);
}

void CQuillmarkDlg::OnRemoveRangeEdited(int id)
{
    if (!m_notificationsEnabled)
        return;
    QLineEdit* from = m_panels->Edit(kEditRemoveRangeFrom);
    QLineEdit* to = m_panels->Edit(kEditRemoveRangeTo);
    const int fromValue = TextToInt(from->text());
    const int toValue = TextToInt(to->text());
    // An ordered range is left alone; otherwise the other end takes the edited value. With from 2
    // and to 3, typing 5 into from copies 5 into to.
    if (toValue >= fromValue)
        return;
    if (id == kEditRemoveRangeFrom)
        to->setText(from->text());
    else
        from->setText(to->text());
}

void CQuillmarkDlg::OnAutoDateTypeChosen(int index)
{
    // Entries 6 to 9 and 11 of the date list rely on extracted data; the notice only informs, and
    // the choice stays.
    if (index >= 6 && index <= 9 && !m_preferences.extractExifData)
        MessageBoxFor(QStringLiteral("要使用文件“获取”日期，请启用菜单中的“提取 Exif 数据”选项。"),
                      kMbOk | kMbIconInformation);
    else if (index == 11 && !m_preferences.extractWindowsFileProperties)
        MessageBoxFor(QStringLiteral("要使用文件“项目日期”，请从菜单中启用选项“提取 Windows 文件属性”。"),
                      kMbOk | kMbIconInformation);
}

void CQuillmarkDlg::OnBrowseNewLocation()
{
    const QString folder = NameTextOfDialogPath(GuardedFileDialog::GetExistingDirectory(
        this, QStringLiteral("选择重命名的文件新位置"), m_panels->Edit(kEditNewLocation)->text()));
    // A cancelled dialog gives an empty name, and the box keeps its text.
    if (folder.isEmpty())
        return;
    m_panels->Edit(kEditNewLocation)->setText(folder);
    SaveCriteria();
    OnCriteriaGroupChanged(kGroupNewLocation);
}

void CQuillmarkDlg::OnFilterChanged()
{
    RepaintCriteriaGroups();
    // The highlights follow every edit, but the list is refreshed only while notifications are on,
    // so a silent reset does not relist field by field.
    if (m_notificationsEnabled)
        RefreshFileList();
}

const RenameCriteria& CQuillmarkDlg::SaveCriteria()
{
    // Both structures are refilled from the controls on each call; the reference returned is to
    // the member m_criteria.
    m_panels->SaveSetup(m_criteria, m_filters);
    return m_criteria;
}
