/*
 * Builds the two modal messages around a rename: the last warning before it and the notice after
 * it. Both share small helpers that make the icon, the wrapped plain-text labels and id-named
 * buttons. Both keep a show-again value that the checkbox writes back only when the dialog is
 * accepted. The warning can also end through a Preview button, which rejects the dialog and
 * records that it was pressed.
 */
#include "rename_messages.h"

#include "dialog_help_texts.h"

#include "ui/help_text_popup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* IconLabel(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* label = new QLabel(parent);
    // A 32-pixel standard style icon, held at the top beside the text.
    label->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    label->setAlignment(Qt::AlignTop);
    return label;
}

QLabel* PlainLabel(QWidget* parent, int id, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    // Plain text, so a message holding < or & is shown as typed rather than as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* Button(QDialogButtonBox* box, int id, const QString& text, QDialogButtonBox::ButtonRole role)
{
    QPushButton* button = box->addButton(text, role);
    button->setObjectName(QString::number(id));
    return button;
}

// Wrapped labels need more height than the layout asks of the window: without it a long message
// runs over the lines below it.
void FitHeightToText(QDialog& dialog)
{
    QLayout* layout = dialog.layout();
    // Only grows the window: a short message keeps the height set in the constructor.
    if (layout && layout->hasHeightForWidth())
        dialog.resize(dialog.width(), std::max(dialog.height(), layout->totalHeightForWidth(dialog.width())));
}

}  // namespace

CWarnRename::CWarnRename(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("警告: 文件将被重新命名"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(IconLabel(this, QStyle::SP_MessageBoxWarning));
    auto* texts = new QVBoxLayout;
    m_message = PlainLabel(this, 1083);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    texts->addWidget(m_message);
    texts->addWidget(PlainLabel(this, 1081,
                                QStringLiteral("请再次仔细检查你选择的文件和文件夹是否正确，以及新的文件名是否与你的"
                                               "预期一样。\n\n这是你取消的最后机会！")));
    top->addLayout(texts, 1);
    layout->addLayout(top, 1);
    m_showAgainBox = new QCheckBox(QStringLiteral("下次显示此警告"), this);
    m_showAgainBox->setObjectName(QStringLiteral("1080"));
    layout->addWidget(m_showAgainBox);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = Button(buttons, 1, QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    m_preview = Button(buttons, 5, QStringLiteral("预览"), QDialogButtonBox::ActionRole);
    Button(buttons, 2, QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_preview, &QPushButton::clicked, this, [this] {
        // Recorded only while the button is offered; the caller sees a rejected dialog and must
        // read GetPreviewPressed to tell Preview from Cancel.
        m_previewPressed = m_previewOffered;
        reject();
    });
    layout->addWidget(buttons);
    // Starts checked; callers pass their stored value afterwards.
    SetShowAgain(1);
    resize(460, sizeHint().height());
}

CWarnRename::~CWarnRename() = default;

void CWarnRename::SetMessage(const QString& text)
{
    m_message->setText(text);
    FitHeightToText(*this);
}

void CWarnRename::SetShowAgain(int showAgain)
{
    m_showAgain = showAgain;
    m_showAgainBox->setChecked(showAgain != 0);
}

void CWarnRename::SetPreviewOffered(bool offered)
{
    m_previewOffered = offered;
    m_preview->setVisible(offered);
    m_preview->setEnabled(offered);
}

void CWarnRename::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set on each show, so Enter confirms through OK.
    m_ok->setDefault(true);
    m_ok->setFocus();
}

void CWarnRename::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // Shows the help text of the focused control instead of passing F1 on.
        CHelpTextPopup::ShowForFocus(this, DialogControlHelpText);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CWarnRename::accept()
{
    // Only OK writes the checkbox back; Cancel and Preview leave the value given to SetShowAgain.
    m_showAgain = m_showAgainBox->isChecked() ? 1 : 0;
    QDialog::accept();
}

// The same pattern as the warning, without Preview and without F1 help.
CRenameComplete::CRenameComplete(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("重命名操作完成！"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(IconLabel(this, QStyle::SP_MessageBoxInformation));
    m_message = PlainLabel(this, 1102);
    top->addWidget(m_message, 1);
    layout->addLayout(top, 1);
    m_showAgainBox = new QCheckBox(QStringLiteral("下次显示此消息"), this);
    m_showAgainBox->setObjectName(QStringLiteral("2023"));
    layout->addWidget(m_showAgainBox);
    auto* buttons = new QDialogButtonBox(this);
    Button(buttons, 1, QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    Button(buttons, 2, QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    SetShowAgain(1);
    resize(420, sizeHint().height());
}

CRenameComplete::~CRenameComplete() = default;

void CRenameComplete::SetMessage(const QString& text)
{
    m_message->setText(text);
    FitHeightToText(*this);
}

void CRenameComplete::SetShowAgain(int showAgain)
{
    m_showAgain = showAgain;
    m_showAgainBox->setChecked(showAgain != 0);
}

void CRenameComplete::accept()
{
    // As in the warning, a cancelled dialog keeps the value passed in: given 1, unticking the box
    // and pressing Cancel still returns 1.
    m_showAgain = m_showAgainBox->isChecked() ? 1 : 0;
    QDialog::accept();
}
