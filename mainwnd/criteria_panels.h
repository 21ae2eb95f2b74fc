#pragma once

#include "app/favourites/favourite_setup.h"
#include "window_control_ids.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

class QFocusEvent;

class CCriteriaGroupBox;
class CSpinEdit;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// The fourteen criteria panels of the main window with their controls, each control named by its id.
// The panels only report what the user does; what a change means is the window's business.
class CCriteriaPanels : public QWidget {
    Q_OBJECT

public:
    explicit CCriteriaPanels(QWidget* parent = nullptr);

    CCriteriaGroupBox* Box(int boxId) const;
    QLineEdit* Edit(CriteriaEditId id) const;
    QCheckBox* Check(CriteriaCheckId id) const;
    QComboBox* Combo(CriteriaComboId id) const;
    QList<CCriteriaGroupBox*> Boxes() const { return m_boxes; }
    // The expanded list hides New Location and Special; the Filters panel beside them keeps its own width.
    void ShowLocationAndSpecial(bool show);
    // Five columns of criteria in place of six: narrower, and taller.
    void SetNarrow(bool narrow);
    bool IsNarrow() const { return m_narrow; }

    // Data exchange. Saving trims the new location (adding the trailing "/") and the condition (double
    // quotes become apostrophes) and writes both back into their fields.
    void SaveSetup(RenameCriteria& criteria, FavouriteSelections& filters);
    void LoadSetup(const RenameCriteria& criteria, const FavouriteSelections& filters);

    // Defaults of panel n (1 to 14) in the controls; the Special panel's checks and the copy-not-move
    // check are included.
    void ResetGroupControls(int n);
    void SetStatusLabel(int checkId, bool ready, const QFont& readyFont, const QFont& normalFont);

    static int BoxIdOfGroup(int n);

signals:
    void groupChanged(int boxId);
    void enableChanged(int n);
    void resetRequested(int n);
    // A Filters switch changed, or a length limit once its typing paused or ended; the list follows.
    void filterChanged();
    // The mask or the condition lost the focus after an edit.
    void filterEditFinished();
    void removeRangeEdited(int id);
    void autoDateTypeChosen(int index);
    void browseNewLocationRequested();
    void specialCheckClicked(int id, bool checked);
    // A caption, icon or label of a Special setting was clicked: its dialog should open.
    void specialSettingRequested(int checkId);
    // A refresh button of the Filters; an edit of the mask or condition waiting to apply is taken with it.
    void refreshFilesRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kFiltersStretch = 3;

    CCriteriaGroupBox* AddBox(int n, int boxId, const QString& title, int enableId, int resetId);
    QLineEdit* AddEdit(CriteriaEditId id, int boxId);
    CSpinEdit* AddSpin(CriteriaEditId id, int boxId, int lowest, int highest, bool masked = false);
    QCheckBox* AddCheck(CriteriaCheckId id, const QString& text, int boxId);
    QComboBox* AddCombo(CriteriaComboId id, const QStringList& entries, int boxId);
    QLabel* AddLabel(const QString& text);
    void Register(int id, QWidget* widget);

    void ArrangeColumns();
    void BuildRegex();
    void BuildName();
    void BuildReplace();
    void BuildCase();
    void BuildRemove();
    void BuildMoveCopy();
    void BuildAdd();
    void BuildAutoDate();
    void BuildFolderName();
    void BuildNumbering();
    void BuildExtension();
    void BuildFilters();
    void BuildNewLocation();
    void BuildSpecial();
    void ConnectAutoSelections();
    void ConnectFilterEdits();
    // A length limit typed and not yet applied applies now; false when none waits.
    bool ApplyTypedLength();
    void OnFilterEditFocusOut(QObject* watched, const QFocusEvent& focus);
    void OnRefreshFilesClicked();

    QHash<int, QWidget*> m_controls;
    QList<CCriteriaGroupBox*> m_boxes;
    QHBoxLayout* m_columns = nullptr;
    bool m_narrow = false;
    QHBoxLayout* m_band = nullptr;  // Filters, New Location and Special
    bool m_filterEdited[2] = {false, false};  // mask, condition
    // A folder is listed again once the typing of a length limit pauses, not at every digit.
    QTimer* m_lengthTyping = nullptr;
};
