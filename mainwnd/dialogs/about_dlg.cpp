/*
 * The about box: a header picture with the program's name and icon, the product line as rich text,
 * two link buttons and an OK button. The update link in the text and the licence link only emit
 * signals for the main window to answer, while the web site link is opened directly through the
 * shell. Skin colours are overridden to white unless system colours are in use, and F1 opens the
 * dialog's help topic instead of reaching the base dialog.
 */
#include "about_dlg.h"

#include "help_topics.h"

#include "app/core/desktop_services.h"
#include "app/core/dpi_scale.h"
#include "app/core/module_version.h"
#include "ui/gradient_static.h"
#include "ui/hlink_ctrl.h"
#include "ui/system_colours.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : CBitmapDialog(parent)
{
    SetSkinSection(QStringLiteral("aboutdlg"), QString());
    setWindowTitle(QStringLiteral("关于 Quillmark"));
    auto* layout = new QVBoxLayout(this);

    // The icon comes from the parent's top-level window, so an about box without a parent shows no
    // icon.
    CPLGradientStatic* header = NewHeaderPicture(this, parent ? parent->window()->windowIcon() : QIcon());
    header->setObjectName(QStringLiteral("185"));
    header->setMinimumHeight(DpiScaleY(44));
    layout->addWidget(header);

    auto* text = new QLabel(ProductText(), this);
    text->setObjectName(QStringLiteral("1276"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    // Black text matches the white background that OnCtlColor forces when system colours are off.
    if (!UseSystemColors())
        text->setStyleSheet(QStringLiteral("color: black;"));
    // Only the app: link in ProductText is acted on; any other link the label reports is ignored.
    connect(text, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QStringLiteral("app:CHECK_FOR_UPDATES"))
            emit checkForUpdatesRequested();
    });
    layout->addWidget(text, 1);

    auto* links = new QHBoxLayout;
    auto* licence = new CHLinkBtn(1273, this);
    licence->setObjectName(QStringLiteral("1273"));
    licence->setText(QStringLiteral("最终用户许可协议"));
    connect(licence, &CHLinkBtn::command, this, [this] { emit licenceAgreementRequested(); });
    auto* site = new CHLinkBtn(1274, this);
    site->setObjectName(QStringLiteral("1274"));
    site->setText(QStringLiteral("Quillmark 网站"));
    connect(site, &CHLinkBtn::command, this, [] { OpenWithShell(QString::fromLatin1(kProductWebSite)); });
    links->addWidget(licence);
    links->addWidget(site);
    links->addStretch(1);
    layout->addLayout(links);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // This is only a starting size; the layout can still grow the dialog to fit its contents.
    resize(440, 220);
}

CAboutDlg::~CAboutDlg() = default;

// Returns a new widget owned by parent. The icon size is scaled for the display's DPI, while the
// margin is a fixed 10 pixels.
CPLGradientStatic* CAboutDlg::NewHeaderPicture(QWidget* parent, const QIcon& icon)
{
    auto* header = new CPLGradientStatic(parent);
    header->setTextFormat(Qt::PlainText);
    header->setText(QStringLiteral("Quillmark"));
    header->m_icon = icon;
    header->m_iconSize = DpiScaleStepMax15(32);
    header->m_iconMargin = 10;
    return header;
}

// The base dialog fills in its colours first. Only when system colours are off are they replaced
// by an opaque white text background and brush.
void CAboutDlg::OnCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours)
{
    CBitmapDialog::OnCtlColor(control, kind, colours);
    if (UseSystemColors())
        return;
    colours.transparent = false;
    colours.textBackground = Qt::white;
    colours.brush = QBrush(Qt::white);
}

QString CAboutDlg::ProductText()
{
    CModuleVersion version;
    const bool loaded = version.LoadVersionInfo();
    auto value = [&](const char* key) { return loaded ? version.GetValue(QString::fromLatin1(key)) : QString(); };
    const QString build = QStringLiteral(" ") + QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("-bit")
                          + QStringLiteral(" (Unicode)");
    return QStringLiteral("<b>") + value("ProductName").toHtmlEscaped() + build + QStringLiteral(" </b><br>")
           + value("LegalCopyright").toHtmlEscaped() + QStringLiteral(" <br>Version: ")
           + value("ProductVersion").toHtmlEscaped()
           + QStringLiteral("  <u><font color=\"#000080\"><a href=\"app:CHECK_FOR_UPDATES\">检查更新 </a></font></u>");
}

// F1 is consumed here; every other key goes to the base dialog, which keeps its usual Escape and
// Enter handling.
void CAboutDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        OpenHelpTopic(QStringLiteral("::/AboutQuillmark.htm"));
        return;
    }
    CBitmapDialog::keyPressEvent(event);
}
