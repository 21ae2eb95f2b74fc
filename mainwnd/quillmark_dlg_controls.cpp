#include "quillmark_dlg.h"

#include "dialog_zoom.h"

#include "criteria_panels.h"
#include "free_text_fields.h"
#include "main_commands.h"
#include "main_status_bar.h"
#include "main_window_icons.h"

#include "app/core/desktop_services.h"
#include "app/core/dpi_scale.h"
#include "filelist/guarded_file_dialog.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/dialogs/about_dlg.h"
#include "mainwnd/dialogs/help_topics.h"
#include "platform/dialog_path.h"
#include "ui/colour_ref.h"
#include "ui/edit_browse.h"
#include "ui/gradient_static.h"
#include "ui/help_tooltip.h"
#include "ui/system_colours.h"
#include "ui/window_message_event.h"
#include "ui/window_room.h"
#include "ui/xhtml_static_qmk.h"

#include <QBackingStore>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace {

const QString kAllOptionsTopic = QStringLiteral("::/allrenamingoptions.htm");
const QString kFirstRunHint = QStringLiteral("<b>单击 '?' 获取帮助 -></b>");

QPushButton* NewButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlName(id));
    button->setAutoDefault(false);
    return button;
}

QPushButton* NewImageButton(QWidget* parent, int id, int icon)
{
    QPushButton* button = NewButton(parent, id, QString());
    const int size = DpiScaleStep(16);
    button->setIcon(MainWindowIcon(icon));
    button->setIconSize(QSize(size, size));
    button->setFixedWidth(size + DpiScaleX(12));
    return button;
}

// A line of one colour, as the gradient static draws it with both ends alike.
CGradientStatic* NewLine(QWidget* parent, int id, COLORREF colour)
{
    auto* line = new CGradientStatic(parent);
    line->setObjectName(ControlName(id));
    line->m_colour1 = line->m_colour2 = colour;
    line->setFixedHeight(std::max(1, DpiScaleY(2)));
    return line;
}

void SetFace(QPushButton* button, COLORREF colour)
{
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: rgb(%2,%3,%4); }")
                              .arg(button->objectName())
                              .arg(ColourRed(colour))
                              .arg(ColourGreen(colour))
                              .arg(ColourBlue(colour)));
}

// The path box's browse button: the typed folder may be on a share that no longer answers.
class CPathBoxBrowse : public CQMKMainDlgEditBrowse {
public:
    using CQMKMainDlgEditBrowse::CQMKMainDlgEditBrowse;

protected:
    QString ChooseFolder(const QString& startFolder) override
    {
        return NameTextOfDialogPath(GuardedFileDialog::GetExistingDirectory(this, QString(), startFolder));
    }
};

}  // namespace

QWidget* CQuillmarkDlg::BuildCaptionRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caption = new CPLGradientStatic(row);
    m_caption->setObjectName(ControlName(kControlCaption));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setText(QStringLiteral("Quillmark"));
    m_caption->setMinimumHeight(DpiScaleY(26));
    m_caption->setMinimumWidth(DpiScaleX(200));
    m_pathBrowse = new CPathBoxBrowse(row);
    m_pathBrowse->setObjectName(ControlName(kControlPathBox));
    m_pathBox = m_pathBrowse->Edit();
    m_folderUpButton = NewImageButton(row, kControlFolderUp, kIconFolderUp);
    m_folderUpButton->setEnabled(false);
    ArrangeCaptionRow(row, false);
    return row;
}

// Across the top of the window the caption, path box and up button share one line; over the narrow
// tree of the expanded layout the path box takes a line of its own under the caption.
void CQuillmarkDlg::ArrangeCaptionRow(QWidget* row, bool stacked)
{
    auto* layout = static_cast<QGridLayout*>(row->layout());
    for (QWidget* widget : {static_cast<QWidget*>(m_caption), static_cast<QWidget*>(m_pathBrowse),
                            static_cast<QWidget*>(m_folderUpButton)})
        layout->removeWidget(widget);
    for (int column = 0; column < 3; ++column)
        layout->setColumnStretch(column, 0);
    if (stacked) {
        layout->addWidget(m_caption, 0, 0, 1, 2);
        layout->addWidget(m_pathBrowse, 1, 0);
        layout->addWidget(m_folderUpButton, 1, 1);
        layout->setColumnStretch(0, 1);
    } else {
        layout->addWidget(m_caption, 0, 0);
        layout->addWidget(m_pathBrowse, 0, 1);
        layout->addWidget(m_folderUpButton, 0, 2);
        layout->setColumnStretch(1, 1);
    }
}

// Below the panels: the grey line across the window, the hint label and the product line on the
// left, the buttons under a gold line on the right, then the bottom bar and the status bar.
void CQuillmarkDlg::BuildBottomArea(QBoxLayout* layout)
{
    m_criteriaLine = NewLine(this, kControlCriteriaLine, 0xCECECE);
    m_buttonsLine = NewLine(this, kControlButtonsLine, 0x00D7FF);

    m_hintLabel = new CXHTMLStaticQMK(this);
    m_hintLabel->setObjectName(ControlName(kControlHintLabel));
    m_hintLabel->m_leftMargin = m_hintLabel->m_rightMargin = 0;
    m_hintLabel->hide();
    m_productLine = new CXHTMLStaticQMK(this);
    m_productLine->setObjectName(ControlName(kControlProductLine));
    m_productLine->m_leftMargin = m_productLine->m_rightMargin = 0;
    m_productLine->hide();

    m_helpButton = NewImageButton(this, kControlHelpButton, kIconHelp);
    m_maximiseButton = NewImageButton(this, kControlMaximiseButton, kIconMaximiseList);
    m_resetButton = NewButton(this, kControlResetButton, QStringLiteral("重置"));
    m_revertButton = NewButton(this, kControlRevertButton, QStringLiteral("恢复"));
    m_previewButton = NewButton(this, kControlPreviewButton, QStringLiteral("预览"));
    m_renameButton = NewButton(this, kControlRenameButton, QStringLiteral("重命名"));
    m_renameButton->setMinimumHeight(DpiScaleY(32));
    if (!UseSystemColors()) {
        SetFace(m_renameButton, 0xE5D6CF);
        for (QPushButton* button : {m_resetButton, m_revertButton, m_previewButton})
            SetFace(button, 0xFAF3EE);
    }

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {m_helpButton, m_maximiseButton, m_resetButton, m_revertButton, m_previewButton, m_renameButton})
        buttons->addWidget(button);
    // The banner beside the buttons, from the gold line down to a little below the Rename button.
    m_banner = CAboutDlg::NewHeaderPicture(this, QIcon());
    m_banner->setObjectName(ControlName(kControlBanner));
    m_banner->setFixedWidth(DpiScaleX(220));
    m_banner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_banner->hide();
    m_belowButtons = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* right = new QGridLayout;
    right->setVerticalSpacing(DpiScaleY(4));
    right->setHorizontalSpacing(DpiScaleX(10));
    right->addWidget(m_banner, 0, 0, 3, 1);
    right->addWidget(m_buttonsLine, 0, 1);
    right->addLayout(buttons, 1, 1);
    right->addItem(m_belowButtons, 2, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(m_hintLabel, 0, Qt::AlignVCenter);
    row->addSpacing(DpiScaleX(10));
    row->addWidget(m_productLine, 1);
    row->addStretch(0);
    row->addSpacing(DpiScaleX(25));
    row->addLayout(right);
    row->setAlignment(right, Qt::AlignBottom);

    m_bottomBar = new CXHTMLStaticQMKBottom(this);
    m_bottomBar->setObjectName(ControlName(kControlBottomBar));
    m_bottomBar->m_leftMargin = m_bottomBar->m_rightMargin = 6;

    m_statusBar = new CMainStatusBar(this);
    layout->addWidget(m_criteriaLine);
    layout->addLayout(row);
    layout->addWidget(m_bottomBar);
    layout->addWidget(m_statusBar);

    connect(m_renameButton, &QPushButton::clicked, this, [this] { RunRename(false, false); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { OnCommand(kCommandPreview); });
    connect(m_revertButton, &QPushButton::clicked, this, [this] { OnCommand(kCommandRevertFavourite); });
    connect(m_resetButton, &QPushButton::clicked, this, &CQuillmarkDlg::OnResetAllCriteria);
    connect(m_maximiseButton, &QPushButton::clicked, this, &CQuillmarkDlg::OnMaximiseList);
    connect(m_helpButton, &QPushButton::clicked, this, [] { OpenHelpTopic(kAllOptionsTopic); });
}

// The icons, colours, links and texts of the controls, once the preferences are known.
void CQuillmarkDlg::SetUpControls()
{
    setWindowIcon(MainWindowIcon(kIconProgram));
    m_caption->m_icon = MainWindowIcon(kIconProgram);
    m_caption->m_iconSize = DpiScaleStepMax15(32);
    m_caption->m_iconMargin = 10;
    m_banner->m_icon = MainWindowIcon(kIconProgram);
    if (auto* filterIcon = m_panels->findChild<QLabel*>(ControlName(kControlFilterIcon))) {
        const int size = DpiScaleStep(16);
        filterIcon->setPixmap(MainWindowIcon(kIconFilter).pixmap(size, size));
    }
    const int iconSize = DpiScaleStep(16);
    auto setToolIcon = [&](WindowControlId id, int icon) {
        if (auto* button = m_panels->findChild<QToolButton*>(ControlName(id))) {
            button->setIcon(MainWindowIcon(icon));
            button->setIconSize(QSize(iconSize, iconSize));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    };
    setToolIcon(kControlBrowseNewLocation, kIconBrowse);
    setToolIcon(kControlRefreshMask, kIconRefresh);
    setToolIcon(kControlRefreshCondition, kIconRefresh);
    m_pathBrowse->BrowseButton()->setIcon(MainWindowIcon(kIconBrowse));
    m_pathBrowse->BrowseButton()->setIconSize(QSize(16, 16));
    m_revertButton->setEnabled(false);
    for (QPushButton* button : {m_renameButton, m_resetButton, m_revertButton, m_previewButton})
        button->setFont(m_normalFont);

    m_bottomBar->SetAppCommands({{this, WindowMessageEvent::kCommand, kCommandAbout, QStringLiteral("ABOUT_BOX")}});
    m_bottomBar->SetHtmlText(QStringLiteral(
        "Quillmark &nbsp; <u><font color=\"0,0,128\"><a href=\"app:ABOUT_BOX\">关于 Quillmark</a></font></u>"));

    const COLORREF highlight = COLORREF(m_preferences.colourActiveCriteria);
    m_hintLabel->setFont(m_boldGroupFont);
    m_hintLabel->SetBkColor(highlight);
    if (ColourLuminance(highlight) < 0.7)
        m_hintLabel->SetTextColor(COLORREF(0xFFFFFF));

    m_productLine->SetAppCommands(
        {{this, WindowMessageEvent::kCommand, kCommandUpdateCheck, QStringLiteral("CHECK_FOR_UPDATES")}});
    m_productLine->SetBkColor(SysColourButtonFace());
    m_productLine->SetTextColor(SysColourButtonText());
    m_productLine->setFont(m_normalFont);
    m_productLine->SetHtmlText(CAboutDlg::ProductText());
    SizeToFont();
    UpdateProductLine();
}

void CQuillmarkDlg::SizeToFont()
{
    m_bottomBar->setFixedHeight(fontMetrics().height() + DpiScaleY(10));
    m_productLine->setFixedHeight(3 * m_productLine->fontMetrics().lineSpacing() + DpiScaleY(8));
    QString hint = m_hintLabel->HtmlText();
    if (!hint.isEmpty()) {
        hint.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
        const QFontMetrics metrics = m_hintLabel->fontMetrics();
        m_hintLabel->setFixedSize(metrics.horizontalAdvance(hint) + DpiScaleX(12), metrics.height() + DpiScaleY(8));
    }
}

void CQuillmarkDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The controls have their new font already; fitting the window to a small screen gives it one.
    if (event->type() == QEvent::FontChange && m_bottomBar)
        SizeToFont();
}

void CQuillmarkDlg::ShowFirstRunHint()
{
    ShowHintLabel(kFirstRunHint);
}

void CQuillmarkDlg::ShowHintLabel(const QString& html)
{
    m_hintLabel->SetHtmlText(html);
    SizeToFont();
    m_hintLabel->show();
}

// The product line shows only while the window is wide enough to leave the buttons their room, the banner
// only while it is wider still.
void CQuillmarkDlg::UpdateProductLine()
{
    if (!m_productLine)
        return;
    const bool wide = width() > DpiScaleX(FontStepInEffect() * 100 + 1180);
    if (wide != m_productLine->isVisible())
        m_productLine->setVisible(wide);
    const bool widest = width() > DpiScaleX(FontStepInEffect() * 100 + 1585);
    if (widest != m_banner->isVisible()) {
        m_belowButtons->changeSize(0, widest ? DpiScaleY(10) : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_banner->setVisible(widest);
    }
}

void CQuillmarkDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    UpdateProductLine();
}

// A size set by hand is told in points, a step as a step.
QString CQuillmarkDlg::FontStepNotice() const
{
    const CCustomOccManager& fonts = CCustomOccManager::Instance();
    if (fonts.ConfiguredSize() > 0 && fonts.ConfiguredSize() != fonts.DesktopSize())
        return QStringLiteral("字体大小 %1 超出此屏幕，使用 %2")
            .arg(fonts.ConfiguredSize() + m_fontStep)
            .arg(fonts.SizeInUse());
    return QStringLiteral("字体大小 %1 超出此屏幕，使用 %2").arg(m_fontStep).arg(FontStepInEffect());
}

int CQuillmarkDlg::FontStepInEffect() const
{
    return m_fontStep - CCustomOccManager::Instance().LoweredBy();
}

void CQuillmarkDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The window was fitted to the screen before it shows: a step it could not take is told, and the
    // width thresholds follow the step it took.
    if (FontStepInEffect() != m_fontStep) {
        // Over the path the first listing shows, which would otherwise replace it.
        if (StatusText(CMainStatusBar::MessagePane).isEmpty() || m_listingOwnsStatus) {
            SetStatusMessage(FontStepNotice());
            m_listingOwnsStatus = false;
        }
        // The product line that the lower step shows takes height: the window is fitted again.
        UpdateProductLine();
        QRect area;
        if (GetWorkAreaOfWindow(windowHandle(), area))
            CCustomOccManager::Instance().PreCreateDialog(this, area);
    }
    FitColumnsToScreen();
    QBackingStore* store = backingStore();
    if (!store)
        return;
    // The window paints once into its backing store before it is mapped. A control's first paint shapes and
    // rasterises its glyphs, fills the style's caches and decodes its icons, and the store's memory is touched
    // for the first time: done after the mapping, all of that kept the window blank on the screen. The paint
    // that follows the mapping finds it done.
    store->resize(size());
    store->beginPaint(rect());
    render(store->paintDevice());
    store->endPaint();
}

// A screen too narrow for the six columns of panels at the smallest font gets them in five.
void CQuillmarkDlg::FitColumnsToScreen()
{
    QRect area;
    if (m_panels->IsNarrow() || !GetWorkAreaOfWindow(windowHandle(), area))
        return;
    layout()->activate();
    if (minimumSizeHint().width() <= RoomForWindow(this, area).width())
        return;
    m_panels->SetNarrow(true);
    CCustomOccManager::Instance().PreCreateDialog(this, area);
}

void CQuillmarkDlg::AttachFieldTooltips()
{
    m_fieldTooltip = new CHelpTooltip(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        bool isNumber = false;
        const int id = edit->objectName().toInt(&isNumber);
        if (isNumber && IsFreeTextFieldId(id))
            m_fieldTooltip->AddFieldTool(edit, id);
    }
}

void CQuillmarkDlg::ApplyPictureViewerOption()
{
    const bool on = m_preferences.displayPictureViewer != 0;
    m_pictureViewer->SetActive(on);
    if (on) {
        OnListSelectionChanged();
        m_pictureViewer->show();
    } else if (m_pictureViewer->isVisible()) {
        m_pictureViewer->close();
    }
}
