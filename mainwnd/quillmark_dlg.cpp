#include "quillmark_dlg.h"

#include "criteria_group_box.h"
#include "criteria_panels.h"
#include "list_tree_events.h"
#include "main_menu.h"
#include "main_script_data_provider.h"
#include "main_status_bar.h"
#include "main_window_events.h"
#include "own_files_at_start.h"
#include "tree_list_area.h"

#include "app/core/dpi_scale.h"
#include "app/instance/shared_data.h"
#include "app/settings/preferences_startup.h"
#include "engine/rename/rename_run.h"
#include "filelist/list_row_commands.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/dialogs/tip_dlg.h"
#include "platform/app_paths.h"
#include "platform/profile_store.h"
#include "ui/edit_browse.h"
#include "ui/extended_message_box.h"
#include "ui/gradient_static.h"
#include "ui/system_colours.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

const QEvent::Type MainWindowCommandEvent::kType = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kResetStatusEvent = QEvent::Type(QEvent::registerEventType());

namespace {

// Where the tree starts when neither the command line nor a favourites file chose a folder: the
// folder of the last session, else the documents folder; none when that does not answer either.
std::optional<QString> StartFolder(const ProfileStore& profile)
{
    const QString last = profile.string(QStringLiteral("Settings"), QStringLiteral("last_path_selected"));
    // A share that no longer answers never holds the start up: the window is not shown yet, so a wait
    // there could not be given up with Escape.
    const std::optional<PathFacts> facts = ReadPathFacts(last, kStartFolderAnswerMs);
    if (facts && facts->folder)
        return last;
    const QString documents = AppPaths::documentsFolder();
    if (!ReadPathFacts(documents, kStartFolderAnswerMs))
        return std::nullopt;
    return documents;
}

}  // namespace

CQuillmarkDlg::CQuillmarkDlg(ProfileStore& profile, const QString& preferencesPath, const QString& commandLine,
                             int fontStep, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_profileReport(*this, profile), m_ownFiles([this](const QString& message) {
          // Told once the step that asked has returned: a box must not open in the middle of a dialog's close. A run
          // is not stopped for it either: it is told when the run has ended.
          QMetaObject::invokeMethod(
              this,
              [this, message] {
                  if (m_renameRun->IsBusy())
                      m_toldAfterRun.append(message);
                  else
                      ShowError(message);
              },
              Qt::QueuedConnection);
      }),
      m_commandLine(commandLine), m_fontStep(fontStep)
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("Quillmark"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    m_ini.SetPath(preferencesPath);
    ReadPreferencesFileAtStart(m_ini);
    m_ini.SetOwnFile(true);
    BuildControls();
    m_listing = std::make_unique<CShellListing>(m_list->Model(), this, this);
    m_renamedRowsWake = m_renamedRowsCheck.Answers().Watch(this, [this] { OnRenamedRowsChecked(); });
    m_renameRun = std::make_unique<CRenameRun>(*this, m_list->Model());
    m_scriptData = std::make_unique<CMainScriptDataProvider>(this);
    SetScriptDataProvider(m_scriptData.get());
    SetUpListAndTreeCommands();
    OnInitDialog();
}

CQuillmarkDlg::~CQuillmarkDlg()
{
    // Focus moves and events go on while the members and children are destroyed: none may reach them.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
    m_listing->CancelFill();
    m_listing->WaitForCancelledWorkers();
    delete m_renamedRowsWake;  // before the mailbox it watches
    SetScriptDataProvider(nullptr);
    m_list->SaveColumnLayout();
}

void CQuillmarkDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->setSpacing(6);
    layout->setMenuBar(BuildMenu());

    m_captionRow = BuildCaptionRow();
    connect(m_pathBrowse, &CQMKMainDlgEditBrowse::editBrowseChanged, this, &CQuillmarkDlg::OnGoToTypedPath);
    connect(m_folderUpButton, &QPushButton::clicked, this, &CQuillmarkDlg::OnFolderUpButton);
    m_folderUpButton->setEnabled(true);

    m_tree = new CShellTreeCtrl(this);
    m_tree->setObjectName(ControlName(kControlFolderTree));
    m_list = new CShellListCtrl(this);
    m_list->setObjectName(ControlName(kControlFileList));
    m_treeListArea = new CTreeListArea(m_tree, m_list, m_profile, this);

    m_panels = new CCriteriaPanels(this);

    if (!UseSystemColors())
        m_tree->setStyleSheet(QStringLiteral("QTreeView#%1 { background: rgb(238,243,250); }").arg(kControlFolderTree));

    layout->addWidget(m_captionRow);
    layout->addWidget(m_treeListArea, 1);
    layout->addWidget(m_panels);
    BuildBottomArea(layout);

    ConnectPanels();
    connect(m_tree, &CShellTreeCtrl::folderSelected, this, &CQuillmarkDlg::OnTreeFolderSelected);
    connect(&m_list->Model(), &CShellListModel::RowSelectionChanged, this, [this] {
        UpdateItemCounts();
        PostRecomputeNames();
    });
    // The numbering counts the rows left.
    connect(&m_list->Model(), &CShellListModel::HiddenRowsRemoved, this, [this] {
        UpdateItemCounts();
        PostRecomputeNames();
    });
    connect(m_list, &CShellListCtrl::RecomputeNamesRequested, this, &CQuillmarkDlg::PostRecomputeNames);
}

void CQuillmarkDlg::OnInitDialog()
{
    if (TheSharedData().IsValid())
        TheSharedData().SetMainWindow(quint32(getpid()));

    // Only the weights are set: face and size stay the window's, through every font it is given.
    m_normalFont.setWeight(QFont::Normal);
    m_boldGroupFont.setWeight(QFont::Bold);
    m_statusBar->setFont(m_normalFont);

    LoadPreferences(*this, m_ini, m_profile, m_commandLine, m_preferences);
    const QString startFolder = ParseStartPathList(m_commandLine);
    const std::optional<PathFacts> start = ReadPathFacts(startFolder, kStartFolderAnswerMs);
    if (!startFolder.isEmpty() && (!start || !start->folder)) {
        // Listing another folder in its place would let the person rename the wrong files.
        m_tree->setCurrentIndex(QModelIndex());
        QMetaObject::invokeMethod(
            this,
            [this, startFolder] {
                MessageBoxFor(QStringLiteral("找不到文件夹: ") + startFolder, kMbOk | kMbIconWarning);
            },
            Qt::QueuedConnection);
    } else if (!m_tree->GetSelectedItem().isValid()) {
        if (const std::optional<QString> folder = StartFolder(m_profile))
            m_tree->SelectItem(m_tree->SelectPath(*folder));
    }
    m_list->SetupColumns(&m_profile);
    RestoreLayout();

    m_notificationsEnabled = true;
    m_list->Model().SetOwner(this);
    RefreshFileList();
    // Made and dropped unseen: reading the next tip moves the tips file's position on. What it
    // writes to the preferences file is saved in one go.
    m_ini.BeginUpdate();
    {
        const CTipDlg tip(nullptr, QString(), m_ini);
    }
    m_ini.EndUpdate();
    if (m_preferences.autoSelectEntries)
        m_list->setFocus();
    ApplyPictureViewerOption();

    for (CCriteriaGroupBox* box : m_panels->Boxes())
        box->SetTitleFont(m_boldGroupFont);
    RepaintCriteriaGroups();
    UpdateSpecialStatus(0);
    SetUpControls();
    ApplyFirstRun();

    m_maximised = m_profile.integer(kMainWindowSection, kMaximisedValue, 0) != 0;
    if (m_profile.integer(kMainWindowSection, kExpandedValue, 0) != 0)
        SetListLayout(true);
    else
        m_maximised = false;
    AttachFieldTooltips();
    SetUpCommands();
}
