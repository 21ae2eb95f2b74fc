/*
 * Defines three single-field dialogs on the option-dialog frame: the custom column's expression, a
 * large editor for one criteria field, and a jump-to-folder path. Each keeps its value apart from
 * its editor: SetX fills both, and the editor is focused and fully selected on show. Only an
 * accept that passes its checks copies the editor back, so Cancel returns the value given in.
 */
#include "text_field_dialogs.h"

#include "dialog_help_texts.h"

#include "app/core/dpi_scale.h"
#include "filelist/guarded_file_dialog.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "platform/dialog_path.h"
#include "ui/extended_message_box.h"
#include "ui/help_text_popup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CCustomColumnContentDlg::CCustomColumnContentDlg(QWidget* parent)
    : COptionDialog({QStringLiteral("设置自定义列的内容"),
                     QStringLiteral("<b>输入自定义列的表达式。 </b>该表达式可以包含 Windows 文件属性标签和 EXIF "
                                    "属性标记，请参阅帮助文件的更多细节。"),
                     QStringLiteral("::/customcolumn.htm"), QString(), false},
                    parent)
{
    m_edit = NamedControl(new QLineEdit(this), 1350);
    Body()->addWidget(m_edit);
    Note()->setAutoFillBackground(true);
    // The note label exists because this Look has a note and no note band.
    Note()->setStyleSheet(
        QStringLiteral("background-color: #DBE6DE; color: black; padding-left: 6px; padding-right: 6px;"));
    resize(480, sizeHint().height());
}

CCustomColumnContentDlg::~CCustomColumnContentDlg() = default;

void CCustomColumnContentDlg::SetText(const QString& text)
{
    m_text = text;
    m_edit->setText(text);
}

void CCustomColumnContentDlg::showEvent(QShowEvent* event)
{
    COptionDialog::showEvent(event);
    m_edit->setFocus();
    m_edit->selectAll();
}

void CCustomColumnContentDlg::accept()
{
    // An empty expression takes the column away: only when the user says so.
    const QString text = m_edit->text();
    // Asks only when a non-blank expression is being blanked: old "x" and new spaces asks, while
    // old and new both blank closes quietly. The second button, No, is the default.
    if (text.trimmed().isEmpty() && !m_text.trimmed().isEmpty()
        && MessageBoxButton(ShowMessageBox(QStringLiteral("表达式为空。清除自定义列的内容吗？"),
                                           kMbYesNo | kMbIconQuestion | kMbDefaultButton2))
               != kIdYes) {
        // Any answer but Yes keeps the dialog open on the field.
        m_edit->setFocus();
        return;
    }
    m_text = text;
    COptionDialog::accept();
}

CZoom::CZoom(QWidget* parent) : COptionDialog({QStringLiteral("缩放"), {}, {}, {}, false}, parent)
{
    m_edit = NamedControl(new QPlainTextEdit(this), 1104);
    QFont large = font();
    // 16 points converted through PointsToPixels, so the text is large on any screen density.
    large.setPixelSize(PointsToPixels(16));
    m_edit->setFont(large);
    Body()->addWidget(m_edit, 1);
    m_edit->installEventFilter(this);
    resize(560, 240);
}

bool CZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and keypad Enter both close as OK; other keys reach the editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return COptionDialog::eventFilter(watched, event);
}

CZoom::~CZoom() = default;

void CZoom::SetText(const QString& text)
{
    m_text = text;
    m_edit->setPlainText(text);
}

void CZoom::showEvent(QShowEvent* event)
{
    COptionDialog::showEvent(event);
    m_edit->setFocus();
    m_edit->selectAll();
}

void CZoom::accept()
{
    m_text = m_edit->toPlainText();
    COptionDialog::accept();
}

CJumpToPath::CJumpToPath(QWidget* parent) : COptionDialog({QStringLiteral("直接跳转到路径"), {}, {}, {}, false}, parent)
{
    auto* line = new QHBoxLayout;
    m_edit = NamedControl(new QLineEdit(this), 2022);
    auto* browse = NamedControl(new QPushButton(QStringLiteral("..."), this), 1258);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CJumpToPath::browse);
    line->addWidget(m_edit, 1);
    line->addWidget(browse);
    Body()->addLayout(line);
    resize(480, sizeHint().height());
}

CJumpToPath::~CJumpToPath() = default;

void CJumpToPath::SetPath(const QString& path)
{
    m_path = path;
    m_edit->setText(path);
}

void CJumpToPath::showEvent(QShowEvent* event)
{
    COptionDialog::showEvent(event);
    m_edit->setFocus();
    m_edit->selectAll();
}

void CJumpToPath::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        CHelpTextPopup::ShowForFocus(this, DialogControlHelpText);
        return;
    }
    COptionDialog::keyPressEvent(event);
}

void CJumpToPath::browse()
{
    const QString folder =
        NameTextOfDialogPath(GuardedFileDialog::GetExistingDirectory(this, QStringLiteral("选择路径"), m_edit->text()));
    if (!folder.isEmpty())
        m_edit->setText(folder);
}

void CJumpToPath::accept()
{
    QString path = m_edit->text();
    if (path.size() <= 2) {
        ShowMessageBox(QStringLiteral("输入的路径必须超过 2 个字符。\n\n指定一个根路径为 <drive>:\\, 不仅是 <drive>:"),
                       kMbOk | kMbIconWarning);
        return;
    }
    // Every quote character goes, not just surrounding ones, and the cleaned path is shown back in
    // the field.
    path.remove(QLatin1Char('"'));
    m_edit->setText(path);
    // Asked off the window's thread: the path may be on a share that no longer answers, and Escape
    // during the wait gives the jump up.
    const std::optional<PathFacts> facts = ReadPathFacts(path);
    if (!facts) {
        // No answer from the check closes the dialog as Cancel.
        reject();
        return;
    }
    // A path that is not a folder gets the same warning as a missing one, and the dialog stays
    // open.
    if (!facts->folder) {
        ShowMessageBox(QStringLiteral("路径不存在。"), kMbOk | kMbIconWarning);
        return;
    }
    m_path = path;
    COptionDialog::accept();
}
