/*
 * A dialog for a JavaScript rename script: a QScintilla editor with JavaScript colouring, and a
 * test row that runs the script on one sample name. SetScript loads the editor and clears its undo
 * history; accept copies the editor's text back into m_script. Test builds a ScriptItemInfo from
 * the sample path, runs the script in its own ScriptBatch, and shows the new name and any new
 * location or an error box. The first show restores the window's placement from the profile, and
 * the destructor writes it back.
 */
#include "javascript_dialog.h"

#include "engine/text/path_parts.h"
#include "filelist/guarded_file_dialog.h"
#include "platform/dialog_path.h"
#include "platform/profile_store.h"
#include "script/script_batch.h"
#include "script/script_run.h"
#include "ui/extended_message_box.h"
#include "ui/gradient_static.h"
#include "ui/xhtml_static_qmk.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The profile section that holds this window's placement.
const QString kPlacementSection = QStringLiteral("Javascript Window");
// Also the smallest saved placement restorePlacement accepts.
constexpr int kMinimumWidth = 560;
constexpr int kMinimumHeight = 500;
// Size and margin of the caption icon SetCaptionIcon sets.
constexpr int kCaptionIconSize = 32;
constexpr int kCaptionIconMargin = 10;

// Keyword set 0 of the lexer; words are separated by spaces.
constexpr char kJavaScriptWords[] =
    "abstract arguments boolean break byte case catch char class const  continue debugger default delete do  double "
    "else enum eval export  extends false final finally float for function goto if implements import in instanceof "
    "int interface let long native new null package private protected public return short static super switch "
    "synchronized this throw throws transient true try typeof var void volatile while with yield ";
// The rename script's own names, set as keyword set 3.
constexpr char kScriptInterfaceNames[] =
    "name newName origName ext newExt origExt counter location newLocation subDir object exif fileProperty "
    "filePropertyDate filePropertyNum alert regEx setEnv getEnv clipboard include";

constexpr long kCFamilyLexer = 3;
constexpr long kUtf8CodePage = 65001;
constexpr long kLineNumberMargin = 1;
constexpr long kLineNumberMarginWidth = 40;

// One style number and the colour its text is drawn in on the white page.
struct StyleColour {
    int style;
    unsigned long colour;  // 0xBBGGRR
};

constexpr StyleColour kStyleColours[] = {
    {0, 0x000000}, {1, 0x008000},  {2, 0x008000}, {3, 0x008000}, {15, 0x008000}, {17, 0x008000}, {18, 0x008000},
    {5, 0xFF0000}, {19, 0x8A0170}, {6, 0x000099}, {7, 0x000099}, {9, 0x000080},  {10, 0x008080},
};

// Packs a QColor as 0xBBGGRR, red in the low byte: pure red (255, 0, 0) becomes 0x0000FF.
unsigned long ColourOf(const QColor& colour)
{
    return static_cast<unsigned long>(colour.red()) | (static_cast<unsigned long>(colour.green()) << 8)
           | (static_cast<unsigned long>(colour.blue()) << 16);
}

// The program's own markup on lines of text; the inner margin keeps 4 pixels above and below.
CXHTMLStaticQMK* HtmlLabel(QWidget* parent, int id, const QString& html, int lines = 1)
{
    auto* label = NamedControl(new CXHTMLStaticQMK(parent), id);
    label->SetHtmlText(html);
    // Two lines at a spacing of 17 pixels give 2 * 17 + 8 = 42.
    label->setFixedHeight(lines * label->fontMetrics().lineSpacing() + 8);
    return label;
}

}  // namespace

CJavaScriptDialog::CJavaScriptDialog(QWidget* parent)
    : COptionDialog({QStringLiteral("Javascript 重命名"),
                     QStringLiteral("重新命名时 JavaScript 重命名将被应用。 单击 <b>重命名</b> "
                                    "在主屏上按照上面的脚本重命名所选的文件。"),
                     QStringLiteral("::/javascriptrenaming.htm"), QString(), true, true},
                    parent)
{
    SetSkinSection(QStringLiteral("aboutdlg"), QString());
    Body()->addWidget(HtmlLabel(this, 1263, QStringLiteral("<b>Javascript 代码:</b>")));
    // Stretch 1 gives the editor whatever height the dialog gains.
    m_editor = NamedControl(new QsciScintilla(this), 1260);
    Body()->addWidget(m_editor, 1);
    setUpEditor();

    Body()->addWidget(HtmlLabel(this, 1264, QStringLiteral("<b>测试代码:</b>")));
    auto* test = new QGridLayout;
    CXHTMLStaticQMK* from = HtmlLabel(this, 1285, QStringLiteral("从 :"));
    test->addWidget(from, 0, 0);
    m_testName = NamedControl(new QLineEdit(this), 1261);
    // A folder icon inside the name field opens a file dialog; an empty result, such as a
    // cancelled dialog, leaves the field as it was.
    QAction* browse = m_testName->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, [this] {
        const QString file =
            NameTextOfDialogPath(GuardedFileDialog::GetOpenFileName(this, QString(), m_testName->text()));
        if (!file.isEmpty())
            m_testName->setText(file);
    });
    test->addWidget(m_testName, 0, 1);
    auto* run = NamedControl(new QPushButton(QStringLiteral("测试"), this), 1262);
    // Focusing this button does not make it the dialog's default, so Enter still goes to the
    // dialog's default button.
    run->setAutoDefault(false);
    connect(run, &QPushButton::clicked, this, &CJavaScriptDialog::Test);
    test->addWidget(run, 0, 2);
    CXHTMLStaticQMK* to = HtmlLabel(this, 1286, QStringLiteral("到 :<br>(之后执行代码)"), 2);
    // Both labels take the width of the longer second line plus 12 pixels, so the two fields start
    // at the same x.
    const int labelWidth = to->fontMetrics().horizontalAdvance(QStringLiteral("(之后执行代码)")) + 12;
    from->setFixedWidth(labelWidth);
    to->setFixedWidth(labelWidth);
    test->addWidget(to, 1, 0, Qt::AlignTop);
    m_result = NamedControl(new QLineEdit(this), 1265);
    m_result->setReadOnly(true);
    // The result spans columns 1 and 2, under both the name field and the test button.
    test->addWidget(m_result, 1, 1, 1, 2);
    Body()->addLayout(test);

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The starting size, used until restorePlacement finds a valid saved placement on the first
    // show.
    resize(kMinimumWidth + 100, kMinimumHeight + 60);
}

CJavaScriptDialog::~CJavaScriptDialog()
{
    // Written at every destruction, so the next dialog opens where this one was.
    savePlacement();
}

void CJavaScriptDialog::setUpEditor()
{
    QsciScintilla& editor = *m_editor;
    // Text is passed to the editor as UTF-8, so the Chinese and other non-ASCII text in scripts
    // survives.
    editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, kUtf8CodePage);
    editor.SendScintilla(QsciScintillaBase::SCI_SETLEXER, kCFamilyLexer);
    editor.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0ul, kJavaScriptWords);
    editor.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 3ul, kScriptInterfaceNames);
    editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1l);
    // The face the editor was designed with is seldom installed here: the desktop's fixed font stands in.
    const QByteArray face = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toUtf8();
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, QsciScintillaBase::STYLE_DEFAULT, face.constData());
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETSIZE, QsciScintillaBase::STYLE_DEFAULT, 10l);
    // The style colours are for a white page: the whole page is white, whatever the desktop's palette.
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT, 0l);
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT, 0xFFFFFFl);
    // STYLECLEARALL copies the default style into every style, so it must follow the default's
    // font and colours and precede the per-style colours below.
    editor.SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    editor.SendScintilla(QsciScintillaBase::SCI_SETCARETFORE, 0l);
    const QPalette palette = QApplication::palette();
    // The selection follows the desktop's highlight colours while the page stays white.
    editor.SendScintilla(QsciScintillaBase::SCI_SETSELFORE, 1ul, ColourOf(palette.color(QPalette::HighlightedText)));
    editor.SendScintilla(QsciScintillaBase::SCI_SETSELBACK, 1ul, ColourOf(palette.color(QPalette::Highlight)));
    // Margin 1 shows line numbers, 40 pixels wide.
    editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, kLineNumberMargin,
                         long(QsciScintillaBase::SC_MARGIN_NUMBER));
    editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, kLineNumberMargin, kLineNumberMarginWidth);
    editor.SendScintilla(QsciScintillaBase::SCI_SETCARETWIDTH, 1ul);
    for (const StyleColour& style : kStyleColours) {
        editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, (unsigned long)style.style, long(style.colour));
        editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, (unsigned long)style.style, 0xFFFFFFl);
    }
    // These two styles are drawn without bold.
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, 5ul, 0l);
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, 19ul, 0l);
}

void CJavaScriptDialog::SetCaptionIcon(const QIcon& icon)
{
    CPLGradientStatic* caption = Caption();
    caption->m_icon = icon;
    caption->m_iconSize = kCaptionIconSize;
    caption->m_iconMargin = kCaptionIconMargin;
    caption->setFixedHeight(std::max(caption->minimumHeight(), kCaptionIconSize + 8));
    caption->update();
}

void CJavaScriptDialog::SetProfileStore(ProfileStore* profile)
{
    m_profile.Set(profile);
}

void CJavaScriptDialog::SetScript(const QString& script)
{
    m_script = script;
    m_editor->setText(script);
    // The dialog opens with the caret at the start and nothing selected.
    m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0ul);
    // Emptied after setText, so undo cannot go back past the loaded script.
    m_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

void CJavaScriptDialog::showEvent(QShowEvent* event)
{
    // Restored only on the first show; later shows keep the current geometry.
    if (!m_placementRestored) {
        m_placementRestored = true;
        restorePlacement();
    }
    COptionDialog::showEvent(event);
}

void CJavaScriptDialog::SetTestName(const QString& name)
{
    m_testName->setText(name);
}

QString CJavaScriptDialog::GetTestName() const
{
    return m_testName->text();
}

QString CJavaScriptDialog::GetTestResult() const
{
    return m_result->text();
}

QString CJavaScriptDialog::editorText() const
{
    return m_editor->text();
}

void CJavaScriptDialog::Test()
{
    // The trimmed text is both checked and run; accept keeps it untrimmed.
    const QString script = editorText().trimmed();
    if (script.isEmpty()) {
        ShowMessageBox(QStringLiteral("输入 JavaScript 代码。"), kMbOk);
        return;
    }
    const QString testName = m_testName->text().trimmed();
    if (testName.isEmpty()) {
        ShowMessageBox(QStringLiteral("输入“从名称”来测试代码。"), kMbOk);
        return;
    }
    // Set only after both checks have returned, and restored once after the block, so it is
    // balanced on every path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString name, extension, location, error;
    bool ran = false;
    {
        // A fresh isolate for every test, so a test never sees what the last one left behind.
        ScriptBatch batch(ScriptBatch::AtEnd::KeepIsolate);
        if (!batch.IsReady()) {
            error = batch.ErrorText();
        } else {
            ScriptItemInfo item;
            // The sample path is split into folder, name and extension; the name and extension
            // also serve as the item's original values.
            const QString filePart = GetLastPathComponent(testName);
            item.name = item.originalName = GetNameWithoutExtension(filePart);
            item.extension = item.originalExtension = GetExtension(filePart);
            item.folder = GetFolderPart(testName);
            item.location = m_newLocation;
            item.counter = 1;
            // A sample with no name part is run as a folder.
            item.isFolder = item.name.isEmpty() ? 1 : 0;
            item.includeSugar = m_includeSugar ? 1 : 0;
            item.includeDate = m_includeDate ? 1 : 0;
            ran = RunRenameScript(script, item, name, extension, location, error);
            if (ran) {
                // The result is the sample's folder, the script's new name and extension, and any
                // new location the script set.
                QString result = item.folder.isEmpty() ? QString() : item.folder + QLatin1Char('/');
                result += name + extension;
                if (!location.isEmpty())
                    result += QStringLiteral("  ---> [新位置: ") + location + QLatin1Char(']');
                m_result->setText(result);
            }
        }
    }
    QApplication::restoreOverrideCursor();
    // Reached both when the batch could not start and when the script failed; error holds the text
    // in each case.
    if (!ran)
        ShowMessageBox(QStringLiteral("Javascript 错误:\r\n\r\n") + error, kMbOk);
}

void CJavaScriptDialog::accept()
{
    // The editor's text as it stands, untrimmed.
    m_script = editorText();
    COptionDialog::accept();
}

bool CJavaScriptDialog::OnPaintBackground(QPainter& painter, const QRect& client)
{
    COptionDialog::OnPaintBackground(painter, client);
    const QRect editor = m_editor->geometry();
    painter.setPen(palette().color(QPalette::Mid));
    // A frame in the palette's mid colour just outside the editor, 2 pixels left, 3 above and 1
    // right and below.
    painter.drawRect(editor.adjusted(-2, -3, 1, 1));
    return true;
}

void CJavaScriptDialog::restorePlacement()
{
    // The value is written by savePlacement as "left,top,right,bottom,show,0", with right and
    // bottom one past the edge. "100,50,760,610,1,0" gives a 660 x 560 rectangle at (100, 50).
    const QStringList numbers = profile().string(kPlacementSection, kWindowPlacementValue).split(QLatin1Char(','));
    // A different count or a part that is not a number leaves the starting size.
    if (numbers.size() != 6)
        return;
    int values[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        values[i] = numbers[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    const QRect normal(QPoint(values[0], values[1]), QPoint(values[2] - 1, values[3] - 1));
    // A saved rectangle smaller than the minimum size is ignored.
    if (normal.width() < kMinimumWidth || normal.height() < kMinimumHeight)
        return;
    setGeometry(normal);
    // 3 is what savePlacement writes for a maximized window.
    if (values[4] == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CJavaScriptDialog::savePlacement()
{
    // When maximized, the unmaximized geometry is saved, so a restore has a normal rectangle to
    // maximize from.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    const int show = isMaximized() ? 3 : 1;
    profile().writeString(kPlacementSection, kWindowPlacementValue,
                          QStringLiteral("%1,%2,%3,%4,%5,%6")
                              .arg(normal.left())
                              .arg(normal.top())
                              .arg(normal.right() + 1)
                              .arg(normal.bottom() + 1)
                              .arg(show)
                              .arg(0));
}
