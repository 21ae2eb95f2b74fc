/*
 * Builds the shared frame of the small settings dialogs from a Look. The frame has an optional
 * caption bar and a body that subclasses fill through Body(). Below it sits a bottom row with the
 * note or a stretch, an optional help button, and OK and Cancel, and an optional note band can go
 * under everything. Every control gets its numeric id as object name through NamedControl, and the
 * Look is kept so the help button and F1 can open their topics later.
 */
#include "option_dialog.h"

#include "help_topics.h"

#include "app/core/dpi_scale.h"

#include "ui/extended_message_box.h"
#include "ui/gradient_static.h"
#include "ui/help_icon.h"
#include "ui/system_message_box.h"
#include "ui/xhtml_static_qmk.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRuleHeight = 9;
constexpr int kBandMargin = 6;

}  // namespace

COptionDialog::COptionDialog(const Look& look, QWidget* parent) : CBitmapDialog(parent), m_look(look)
{
    // The section every dialog of the program paints from; the base's own has no colours of the
    // built-in scheme, which would paint the dialog black.
    SetSkinSection(QStringLiteral("aboutdlg"), QString());
    setWindowTitle(look.title);
    auto* layout = new QVBoxLayout(this);
    if (look.captionBar) {
        m_caption = NamedControl(new CPLGradientStatic(this), 1267);
        m_caption->setText(look.title);
        const QFontMetrics metrics(m_caption->m_font ? *m_caption->m_font : m_caption->font());
        // One line of the caption's font plus ten pixels; the caption's own font pointer is used
        // when set, else the widget font.
        m_caption->setFixedHeight(metrics.height() + 10);
        layout->addWidget(m_caption);
    }
    m_body = new QVBoxLayout;
    // Stretch 1 gives the body all extra height, so the caption and bottom row keep their sizes.
    layout->addLayout(m_body, 1);

    auto* bottom = new QHBoxLayout;
    // The label and the band exclude each other: with noteBand set, Note() stays null even when a
    // note is given.
    if (!look.note.isEmpty() && !look.noteBand) {
        m_note = NamedControl(new QLabel(look.note, this), 1272);
        m_note->setTextFormat(Qt::RichText);
        m_note->setWordWrap(true);
        bottom->addWidget(m_note, 1);
    } else {
        bottom->addStretch(1);
    }
    if (!look.helpTopic.isEmpty()) {
        auto* help = NamedControl(new QPushButton(this), 1316);
        const int size = DpiScaleStep(16);
        help->setIcon(HelpIcon());
        help->setIconSize(QSize(size, size));
        // Not an auto-default button, so Enter in the dialog still reaches OK.
        help->setAutoDefault(false);
        connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(m_look.helpTopic); });
        bottom->addWidget(help, 0, Qt::AlignBottom);
    }
    auto* buttons = new QDialogButtonBox(this);
    NamedControl(buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole), 1);
    NamedControl(buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    if (look.noteBand && !look.note.isEmpty())
        AddNoteBand(layout, look.note);
}

void COptionDialog::AddNoteBand(QVBoxLayout* layout, const QString& note)
{
    auto* rule = NamedControl(new CXHTMLStaticQMK(this), 1266);
    rule->SetHtmlText(QStringLiteral("<FONT color=\"#D0D6E5\"><hr SIZE=1></FONT>"));
    rule->setFixedHeight(kRuleHeight);
    auto* band = NamedControl(new CXHTMLStaticQMKBottom(this), 1272);
    // The margins also enter the band's height below: with a line spacing of 16 pixels it is 2 ×
    // 16 + 2 × 6 = 44 pixels.
    band->m_leftMargin = band->m_rightMargin = kBandMargin;
    band->SetHtmlText(note);
    // Room for the note wrapped onto two lines.
    band->setFixedHeight(2 * fontMetrics().lineSpacing() + 2 * kBandMargin);
    layout->addWidget(rule);
    layout->addWidget(band);
}

COptionDialog::~COptionDialog() = default;

quint32 COptionDialog::ShowMessageBox(const QString& text, quint32 type)
{
    // The window title serves as the box caption.
    return ShowSystemMessageBox(this, text, windowTitle(), type);
}

void COptionDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 without an f1Topic falls through to the base class like any other key.
    if (event->key() == Qt::Key_F1 && !m_look.f1Topic.isEmpty()) {
        OpenHelpTopic(m_look.f1Topic);
        return;
    }
    CBitmapDialog::keyPressEvent(event);
}
