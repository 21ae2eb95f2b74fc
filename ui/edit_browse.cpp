/*
 * Combines a line edit and a tool button into one path field. The button opens a folder dialog
 * that starts from the current text, writes the chosen folder with native separators, and then
 * emits the change signal through OnAfterUpdate. ChooseFolder and OnAfterUpdate are the virtual
 * steps of Browse.
 */
#include "ui/edit_browse.h"

#include "platform/dialog_path.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

CQMKMainDlgEditBrowse::CQMKMainDlgEditBrowse(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setText(QStringLiteral("…"));
    // The button never takes focus, which leaves it with the edit; the edit also acts as focus
    // proxy for the whole widget.
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &CQMKMainDlgEditBrowse::Browse);
}

CQMKMainDlgEditBrowse::~CQMKMainDlgEditBrowse() = default;

QString CQMKMainDlgEditBrowse::Path() const
{
    return m_edit->text();
}

void CQMKMainDlgEditBrowse::Browse()
{
    const QString folder = ChooseFolder(m_edit->text());
    if (folder.isEmpty())
        return;
    m_edit->setText(QDir::toNativeSeparators(folder));
    OnAfterUpdate();
}

QString CQMKMainDlgEditBrowse::ChooseFolder(const QString& startFolder)
{
    return NameTextOfDialogPath(QFileDialog::getExistingDirectory(this, QString(), startFolder));
}

void CQMKMainDlgEditBrowse::OnAfterUpdate()
{
    emit editBrowseChanged();
}
