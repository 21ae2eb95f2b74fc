#include "quillmark_dlg.h"

#include "criteria_group_box.h"
#include "criteria_panels.h"
#include "main_script_data_provider.h"
#include "main_menu.h"
#include "main_status_bar.h"
#include "main_window_events.h"

#include "app/core/dpi_scale.h"
#include "app/instance/shared_data.h"
#include "app/settings/preferences_startup.h"
#include "engine/rename/rename_run.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "platform/app_paths.h"
#include "platform/profile_store.h"
#include "ui/gradient_static.h"
#include "ui/system_colours.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <unistd.h>

const QEvent::Type MainWindowCommandEvent::kType = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kResetStatusEvent = QEvent::Type(QEvent::registerEventType());

namespace {

const QString kMainWindowSection = QStringLiteral("Main Window");
const QString kExpandedValue = QStringLiteral("展开列表顶部");
const QString kMaximisedValue = QStringLiteral("最大化列表");

// Where the tree starts when neither the command line nor a favourites file chose a folder: the
// folder of the last session, else the documents folder.
QString StartFolder(const ProfileStore& profile)
{
    const QString last = profile.string(QStringLiteral("Settings"), QStringLiteral("last_path_selected"));
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : AppPaths::documentsFolder();
}

}  // namespace

CQuillmarkDlg::CQuillmarkDlg(ProfileStore& profile, const QString& preferencesPath, const QString& commandLine,
                             int fontStep, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_commandLine(commandLine), m_fontStep(fontStep)
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("Quillmark"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    m_ini.SetPath(preferencesPath);
    BuildControls();
    m_listing = std::make_unique<CShellListing>(m_list->Model(), this, this);
    m_renameRun = std::make_unique<CRenameRun>(*this, m_list->Model());
    m_scriptData = std::make_unique<CMainScriptDataProvider>(this);
    SetScriptDataProvider(m_scriptData.get());
    OnInitDialog();
}

CQuillmarkDlg::~CQuillmarkDlg()
{
    m_listing->CancelFill();
    SetScriptDataProvider(nullptr);
    m_list->SaveColumnLayout();
}

void CQuillmarkDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->setSpacing(6);
    layout->setMenuBar(BuildMenu());

    m_captionRow = new QWidget(this);
    auto* captionLayout = new QHBoxLayout(m_captionRow);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    m_caption = new CPLGradientStatic(m_captionRow);
    m_caption->setObjectName(QStringLiteral("1268"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setText(QStringLiteral("Quillmark"));
    m_caption->setMinimumHeight(DpiScaleY(26));
    m_caption->setMinimumWidth(DpiScaleX(200));
    m_pathBox = new QLineEdit(m_captionRow);
    m_pathBox->setObjectName(QStringLiteral("1288"));
    m_pathBox->setReadOnly(true);
    captionLayout->addWidget(m_caption, 0);
    captionLayout->addWidget(m_pathBox, 1);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("1014"));
    m_splitter->setChildrenCollapsible(false);
    m_leftPane = new QWidget(m_splitter);
    auto* leftLayout = new QVBoxLayout(m_leftPane);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);
    m_tree = new CShellTreeCtrl(m_leftPane);
    m_tree->setObjectName(QStringLiteral("1000"));
    leftLayout->addWidget(m_tree);
    m_list = new CShellListCtrl(m_splitter);
    m_list->setObjectName(QStringLiteral("1001"));
    m_splitter->addWidget(m_leftPane);
    m_splitter->addWidget(m_list);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({DpiScaleX(240), DpiScaleX(900)});

    m_panels = new CCriteriaPanels(this);

    m_resetButton = new QPushButton(QStringLiteral("重置"), this);
    m_resetButton->setObjectName(QStringLiteral("1059"));
    m_renameButton = new QPushButton(QStringLiteral("重命名"), this);
    m_renameButton->setObjectName(QStringLiteral("1060"));
    m_maximiseButton = new QPushButton(this);
    m_maximiseButton->setObjectName(QStringLiteral("1329"));
    m_maximiseButton->setText(QStringLiteral("↕"));
    m_maximiseButton->setFixedWidth(DpiScaleX(28));
    for (QPushButton* button : {m_resetButton, m_renameButton, m_maximiseButton})
        button->setAutoDefault(false);
    m_renameButton->setMinimumHeight(DpiScaleY(32));
    if (!UseSystemColors()) {
        m_renameButton->setStyleSheet(QStringLiteral("QPushButton#1060 { background: rgb(207,214,229); }"));
        m_resetButton->setStyleSheet(QStringLiteral("QPushButton#1059 { background: rgb(238,243,250); }"));
        m_tree->setStyleSheet(QStringLiteral("QTreeView#1000 { background: rgb(238,243,250); }"));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_maximiseButton);
    buttons->addWidget(m_resetButton);
    buttons->addWidget(m_renameButton);

    m_statusBar = new CMainStatusBar(this);

    layout->addWidget(m_captionRow);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_panels);
    layout->addLayout(buttons);
    layout->addWidget(m_statusBar);

    ConnectPanels();
    connect(m_tree, &CShellTreeCtrl::folderSelected, this, &CQuillmarkDlg::OnTreeFolderSelected);
    connect(&m_list->Model(), &CShellListModel::RowSelectionChanged, this, [this] {
        UpdateItemCounts();
        PostRecomputeNames();
    });
    connect(m_list, &CShellListCtrl::RecomputeNamesRequested, this, &CQuillmarkDlg::PostRecomputeNames);
    connect(m_renameButton, &QPushButton::clicked, this, [this] { RunRename(false, false); });
    connect(m_resetButton, &QPushButton::clicked, this, &CQuillmarkDlg::OnResetAllCriteria);
    connect(m_maximiseButton, &QPushButton::clicked, this, &CQuillmarkDlg::OnMaximiseList);
}

void CQuillmarkDlg::OnInitDialog()
{
    if (TheSharedData().IsValid())
        TheSharedData().SetMainWindow(quint32(getpid()));

    m_normalFont = font();
    m_boldGroupFont = m_normalFont;
    m_boldGroupFont.setWeight(QFont::Bold);
    m_statusBar->setFont(m_normalFont);

    LoadPreferences(*this, m_ini, m_profile, m_commandLine, m_preferences);
    if (!m_tree->GetSelectedItem().isValid())
        m_tree->SelectItem(m_tree->SelectPath(StartFolder(m_profile)));
    m_list->SetupColumns(&m_profile);
    RestoreLayout();

    m_notificationsEnabled = true;
    m_list->Model().SetOwner(this);
    RefreshFileList();
    if (m_preferences.autoSelectEntries)
        m_list->setFocus();

    for (CCriteriaGroupBox* box : m_panels->Boxes())
        box->SetTitleFont(m_boldGroupFont);
    RepaintCriteriaGroups();
    UpdateSpecialStatus(0);
    ApplyFirstRun();

    m_maximised = m_profile.integer(kMainWindowSection, kMaximisedValue, 0) != 0;
    if (m_profile.integer(kMainWindowSection, kExpandedValue, 0) != 0)
        SetListLayout(true);
    else
        m_maximised = false;
    SetUpCommands();
}
