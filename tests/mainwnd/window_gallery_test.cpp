#include "main_window_commands_fixture.h"

#include "filelist/shell_list_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/criteria_group_box.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialog_zoom.h"
#include "mainwnd/dialogs/grid_dialog.h"
#include "mainwnd/list_command_ids.h"
#include "mainwnd/qt_translations.h"
#include "mainwnd/quillmark_app.h"
#include "mainwnd/window_control_ids.h"
#include "ui/colour_ref.h"
#include "ui/edit_browse.h"
#include "ui/extended_message_box.h"
#include "ui/gradient_static.h"
#include "ui/skin_pl.h"
#include "ui/system_colours.h"
#include "ui/system_message_box.h"

#include "tests/metadata/exif_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTranslator>

#include <cmath>
#include <tuple>

// Every window the program opens, in the colours it starts with and in a dark desktop's, at the smallest
// and the largest font step, on the screen the test runs with (CTest runs it on a small, a laptop and a
// large screen): each text readable against what is painted behind it, whole and clear of its
// neighbours, the window within the screen's work area, and a picture of it in the gallery.

namespace {

constexpr double kReadableContrast = 4.5;
// The colour-scheme keys that a start in the desktop's colours sets.
const char* const kDialogBackgroundKeys[] = {"aboutdlg.BackgroundColor1", "aboutdlg.BackgroundColor2",
                                             "aboutdlg.BackgroundColorStatic"};
// The file list shows at least this many rows, so that a person can see what is about to be renamed.
constexpr int kLeastListRows = 5;

QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The colours KDE's platform theme sets as the application palette under Breeze Dark.
QPalette BreezeDarkPalette()
{
    const QColor window(49, 54, 59), view(35, 38, 41), text(239, 240, 241), disabled(98, 108, 118);
    QPalette palette(text, window, window.lighter(130), window.darker(130), window.darker(110), text, text, view,
                     window);
    palette.setColor(QPalette::Base, view);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, QColor(41, 128, 185));
    palette.setColor(QPalette::LinkVisited, QColor(127, 140, 141));
    palette.setColor(QPalette::PlaceholderText, disabled);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

double Linear(int channel)
{
    const double value = channel / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.red()) + 0.7152 * Linear(colour.green()) + 0.0722 * Linear(colour.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Text {
    QWidget* widget;
    QString text;
    QRect area;  // in the window
    QColor colour;
    int room = -1;  // the width the text may take, when narrower than the area
    int neededWidth = 0;  // to show the text whole on one line; 0 when the widget wraps it
    int neededHeight = 0;
};

QRect InWindow(const QWidget* widget, const QWidget* window, const QRect& rect)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

QString WithoutMnemonic(QString text)
{
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    return text.remove(mnemonic);
}

int Advance(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().horizontalAdvance(WithoutMnemonic(text));
}

Text LabelText(QLabel* label, QWidget* window, const QColor& colour)
{
    Text text {label, label->text(), InWindow(label, window, label->contentsRect()), colour};
    if (label->wordWrap())
        text.neededHeight = label->heightForWidth(label->width());
    else
        text.neededWidth = label->sizeHint().width() - (label->width() - label->contentsRect().width());
    return text;
}

Text ButtonText(QAbstractButton* button, QWidget* window)
{
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QPalette& palette = button->palette();
    if (!check && !radio) {
        Text text {button, button->text(), InWindow(button, window, button->rect().adjusted(3, 3, -3, -3)),
                   palette.color(QPalette::ButtonText)};
        text.neededWidth = Advance(button, button->text()) + (button->icon().isNull() ? 0 : button->iconSize().width());
        return text;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect contents = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    Text text {button, button->text(), InWindow(button, window, contents), palette.color(button->foregroundRole())};
    text.neededWidth = Advance(button, button->text()) + (button->icon().isNull() ? 0 : button->iconSize().width());
    return text;
}

Text ComboText(QComboBox* combo, QWidget* window)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The colour behind is read from the whole face: a short text may cover most of its field.
    Text text {combo, combo->currentText(), InWindow(combo, window, combo->rect().adjusted(2, 2, -2, -2)),
               combo->palette().color(combo->isEditable() ? QPalette::Text : QPalette::ButtonText)};
    text.room = field.width();
    text.neededWidth = Advance(combo, combo->currentText());
    return text;
}

// The texts a person sees in the window, with the part of the window each is drawn in and its colour.
QList<Text> VisibleTexts(QWidget* window)
{
    QList<Text> texts;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || widget->window() != window)
            continue;
        const QPalette& palette = widget->palette();
        if (auto* caption = qobject_cast<CGradientStatic*>(widget)) {
            // Paints itself in colours of its own, not the palette's.
            if (!caption->text().isEmpty())
                texts.append({caption, caption->text(), InWindow(caption, window, caption->rect()),
                              ToQColor(caption->m_textColour)});
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().trimmed().isEmpty())
                texts.append(LabelText(label, window, palette.color(label->foregroundRole())));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->text().isEmpty()
                && (qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button)
                    || qobject_cast<QRadioButton*>(button)))
                texts.append(ButtonText(button, window));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (!combo->currentText().isEmpty())
                texts.append(ComboText(combo, window));
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->title().isEmpty() || group->isCheckable())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect label =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            Text text {group, group->title(), InWindow(group, window, label), palette.color(QPalette::WindowText)};
            text.neededWidth = Advance(group, group->title());
            text.area = text.area.intersected(InWindow(group, window, group->rect()));
            texts.append(text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (!edit->text().isEmpty())
                texts.append({edit, edit->text(), InWindow(edit, window, edit->rect().adjusted(3, 3, -3, -3)),
                              palette.color(QPalette::Text)});
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            if (!plain->toPlainText().isEmpty())
                texts.append({plain, plain->toPlainText(),
                              InWindow(plain->viewport(), window, plain->viewport()->rect()),
                              palette.color(QPalette::Text)});
        }
    }
    return texts;
}

// Each text whole in its place, and no two texts of one parent drawn over each other.
void ExpectWholeAndApart(const QList<Text>& texts)
{
    for (const Text& text : texts) {
        const std::string name = text.text.left(40).toStdString();
        EXPECT_LE(text.neededWidth, text.room >= 0 ? text.room : text.area.width()) << name << ": cut";
        EXPECT_LE(text.neededHeight, text.widget->height()) << name << ": cut";
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QWidget* a = texts[i].widget;
            const QWidget* b = texts[j].widget;
            if (a != b && a->parentWidget() == b->parentWidget()) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << texts[i].text.left(40).toStdString() << " over " << texts[j].text.left(40).toStdString();
            }
        }
    }
}

// Every item of the menu and its submenus shows its text and key whole, and the menu fits the screen.
void ExpectWholeMenu(QMenu* menu, const QString& folder, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    menu->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    EXPECT_LE(menu->height(), WorkArea().height());
    const QFontMetrics metrics = menu->fontMetrics();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QStringList parts = action->text().split(u'\t');
        int needed = metrics.horizontalAdvance(WithoutMnemonic(parts.value(0)));
        if (parts.size() > 1)
            needed += metrics.horizontalAdvance(parts.value(1).trimmed()) + metrics.horizontalAdvance(u' ');
        EXPECT_LE(needed, menu->actionGeometry(action).width()) << action->text().toStdString() << ": cut";
        EXPECT_GE(menu->actionGeometry(action).height(), metrics.height()) << action->text().toStdString();
    }
    menu->close();
    for (QAction* action : menu->actions()) {
        if (action->menu())
            ExpectWholeMenu(action->menu(), folder, name + u'_' + QString::number(menu->actions().indexOf(action)));
    }
}

// The gallery's folder for the font step being looked at.
QString& GalleryFolder()
{
    static QString folder;
    return folder;
}

// The colour the text is painted in: the pixel of its area that stands out most from what is behind it.
// A widget under a style sheet paints in colours its palette does not tell, so in the desktop's colours
// the picture is asked rather than the palette.
QColor InkColour(const QImage& picture, const QRect& area, const QColor& behind)
{
    QColor ink = behind;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (Contrast(pixel, behind) > Contrast(ink, behind))
                ink = pixel;
        }
    }
    return ink;
}

// Checks the window as it shows now and saves its picture under the name.
void LookAt(QWidget* window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    window->repaint();
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    picture.save(GalleryFolder() + u'/' + name + QStringLiteral(".png"));

    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(WorkArea().contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << " off the work area";
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        if (box->icon() == QMessageBox::Information) {
            EXPECT_NE(box->windowTitle(), QStringLiteral("Error")) << "an information box tells of no failure";
        }
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            EXPECT_FALSE(button->text().contains(latin))
                << button->text().toStdString() << ": in the interface's language";
        // Room for the title beside the window manager's buttons, so it never reads "…".
        EXPECT_GE(window->width(), window->fontMetrics().horizontalAdvance(window->windowTitle()) + 100);
    }
    if (const auto* grid = qobject_cast<CGridDialog*>(window)) {
        const QTableView* table = grid->Grid();
        EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width()) << "every column in sight";
    }
    if (auto* main = qobject_cast<CQuillmarkDlg*>(window)) {
        const CShellListCtrl& list = main->ListCtrl();
        EXPECT_GE(list.viewport()->height() / list.verticalHeader()->defaultSectionSize(), kLeastListRows)
            << "rows the file list shows";
    }
    const QList<Text> texts = VisibleTexts(window);
    EXPECT_FALSE(texts.isEmpty());
    ExpectWholeAndApart(texts);
    for (const Text& text : texts) {
        const QColor behind = MostPaintedColour(picture, text.area);
        const QColor colour = UseSystemColors() ? InkColour(picture, text.area, behind) : text.colour;
        EXPECT_GE(Contrast(colour, behind), kReadableContrast)
            << text.text.left(40).toStdString() << ": " << colour.name().toStdString() << " on "
            << behind.name().toStdString();
    }
}

// Looks at the modal window once it shows, then closes it as Cancel, No or OK would.
ModalAnswers::Answer LookThenClose(const QString& name)
{
    return [name](QWidget* modal) {
        LookAt(modal, name);
        for (const char* id : {"2", "7", "1"}) {
            if (auto* button = modal->findChild<QAbstractButton*>(QString::fromLatin1(id))) {
                if (button->isVisible()) {
                    button->click();
                    return;
                }
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

// The font step, and whether the desktop's palette is dark.
using GalleryCase = std::tuple<int, bool>;

class WindowGalleryTest : public MainWindowCommandsTest, public testing::WithParamInterface<GalleryCase> {
protected:
    // The program speaks Chinese in Qt's own buttons too.
    static void SetUpTestSuite()
    {
        MainWindowCommandsTest::SetUpTestSuite();
        s_translator = InstallQtTranslations(*QCoreApplication::instance());
    }
    static void TearDownTestSuite()
    {
        QCoreApplication::removeTranslator(s_translator);
        delete s_translator;
        s_translator = nullptr;
    }
    // The font of the step, as the program's start makes it from the profile.
    void SetUp() override
    {
        MainWindowCommandsTest::SetUp();
        m_desktopFont = QApplication::font();
        m_desktopPalette = QApplication::palette();
        for (const char* key : kDialogBackgroundKeys)
            m_dialogBackgrounds.append(g_skin.GetValue(QString::fromLatin1(key), QString()));
        m_fontStep = std::get<0>(GetParam());
        m_dark = std::get<1>(GetParam());
        // As the program starts on such a desktop: the palette is the application's before the switch is set.
        if (m_dark)
            QApplication::setPalette(BreezeDarkPalette());
        InitUseSystemColors();
        CCustomOccManager::Instance().Configure({QString(), 0, m_fontStep}, m_desktopFont);
        // Each window is fitted to the screen as the program fits it.
        CCustomOccManager::Instance().Install();
        GalleryFolder() = QStringLiteral(QMK_GALLERY_DIR "/%1x%2/font_step_%3%4")
                              .arg(WorkArea().width())
                              .arg(WorkArea().height())
                              .arg(m_fontStep)
                              .arg(m_dark ? QStringLiteral("_dark") : QString());
        QDir().mkpath(GalleryFolder());
    }
    void TearDown() override
    {
        MainWindowCommandsTest::TearDown();
        CCustomOccManager::Instance().Uninstall();
        CCustomOccManager::Instance().Configure({}, m_desktopFont);
        QApplication::setFont(m_desktopFont);
        QApplication::setPalette(m_desktopPalette);
        SetUseSystemColors(false);
        // The dark start gave the dialogs' backgrounds the desktop's face: the next case starts as the program would.
        for (qsizetype i = 0; i < m_dialogBackgrounds.size(); ++i)
            g_skin.SetValue(QString(), QString::fromLatin1(kDialogBackgroundKeys[i]), m_dialogBackgrounds[i]);
    }

    // Opens the window with the keys (or the command when there are none) and looks at it.
    void Look(const QString& name, int command, const QString& keys = {})
    {
        LookAfter(name, [this, command, keys] {
            if (keys.isEmpty())
                Trigger(command);
            else
                Press(keys);
        });
    }
    // Opens the window with a click on the main window's button and looks at it.
    void Look(const QString& name, QAbstractButton* button)
    {
        ASSERT_TRUE(button) << name.toStdString();
        LookAfter(name, [button] { button->click(); });
    }
    void LookAfter(const QString& name, const std::function<void()>& open)
    {
        SCOPED_TRACE(name.toStdString());
        Activate();
        m_modals.seen.clear();
        m_modals.Queue(LookThenClose(name));
        open();
        ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
    }

    static inline QTranslator* s_translator = nullptr;
    QFont m_desktopFont;
    QPalette m_desktopPalette;
    QList<quint32> m_dialogBackgrounds;
    bool m_dark = false;
};

}  // namespace

TEST_P(WindowGalleryTest, EveryWindowIsReadableAndFitsTheScreen)
{
    CreateFile(QStringLiteral("a.txt"));
    // A kind the viewer reads by its extension, in one colour that the shot must show.
    const QColor pictureColour(90, 140, 200);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(pictureColour);
    ASSERT_TRUE(picture.save(FilePath(QStringLiteral("picture.bmp"))));
    TiffBuilder tiff(true);
    tiff.AddAscii(tiff.AddDirectory(), 0x0110, "QuillCam");
    QFile photo(FilePath(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(JpegWithSections({ExifApp1(tiff.Build())}));
    photo.close();
    Open();
    ListFiles();
    LookAt(m_window.get(), QStringLiteral("main_window"));
    for (int menu = 0; menu < m_window->MainMenu().Bar()->actions().size(); ++menu)
        ExpectWholeMenu(m_window->MainMenu().Bar()->actions().at(menu)->menu(), GalleryFolder(),
                        QStringLiteral("menu_%1").arg(menu));
    // The popups leave the window system's activation with the last of them.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    Press(QStringLiteral("Ctrl+F9"));
    ASSERT_TRUE(m_window->IsListExpanded());
    LookAt(m_window.get(), QStringLiteral("main_window_expanded"));
    Trigger(kCommandMaximiseList);
    ASSERT_TRUE(m_window->IsListMaximised());
    LookAt(m_window.get(), QStringLiteral("main_window_maximised"));
    Trigger(kCommandMaximiseList);
    ASSERT_FALSE(m_window->IsListExpanded());
    m_window->PathBox().setFocus();

    Look(QStringLiteral("change_attributes"), kCommandChangeAttributes, QStringLiteral("Ctrl+F3"));
    Look(QStringLiteral("change_timestamps"), kCommandChangeTimestamps, QStringLiteral("Ctrl+F4"));
    Look(QStringLiteral("character_translations"), kCommandCharacterTranslations, QStringLiteral("Ctrl+F6"));
    Look(QStringLiteral("custom_column"), kCommandCustomColumn);
    Activate();
    m_window->Panels().Edit(kEditPrefix)->setFocus();
    ASSERT_TRUE(WaitUntil([this] { return QApplication::focusWidget() == m_window->Panels().Edit(kEditPrefix); }));
    Look(QStringLiteral("zoom"), kCommandZoomField, QStringLiteral("F8"));
    Look(QStringLiteral("jump_to_path"), kCommandJumpToPath);
    Look(QStringLiteral("javascript"), kCommandJavaScriptRenaming, QStringLiteral("Ctrl+F7"));
    Look(QStringLiteral("tip_of_the_day"), kCommandTipOfTheDay);
    Look(QStringLiteral("about"), kCommandAbout);
    // At the largest step only a smaller font can be chosen; the message is the same.
    Look(QStringLiteral("font_step_message"), m_window->FontStep() < 3 ? kCommandFontLarger : kCommandFontSmaller);
    Look(QStringLiteral("extract_exif_information"), kCommandExtractExif);
    ImportPairs();
    Look(QStringLiteral("rename_pairs"), kCommandViewRenamePairs);
    Look(QStringLiteral("clear_rename_pairs_question"), kCommandClearRenamePairs);

    // The grids of one file's EXIF tags and properties, and the picture viewer beside the window.
    CShellListModel& rows = m_window->ListCtrl().Model();
    const auto selectOnly = [&rows](const QString& name) {
        rows.SelectAllRows(false);
        for (int row = 0; row < rows.GetRowCount(); ++row)
            if (rows.GetItemName(row) == name)
                rows.SelectRow(row);
        QApplication::processEvents();
    };
    selectOnly(QStringLiteral("photo.jpg"));
    for (const auto& [name, command] : {std::pair {"exif_information", kCommandExifInformation},
                                        std::pair {"file_properties", kCommandFileProperties}})
        LookAfter(QString::fromLatin1(name), [this, command = command] { m_window->OnCommand(command); });
    selectOnly(QStringLiteral("picture.bmp"));
    Trigger(kCommandPictureViewer);
    CPictureViewer* viewer = m_window->PictureViewer();
    // The picture is read on a thread of its own: the shot waits until it has arrived.
    ASSERT_TRUE(WaitUntil([viewer] { return viewer->isVisible() && viewer->IsLoaded(); }));
    EXPECT_EQ(viewer->windowTitle(), FilePath(QStringLiteral("picture.bmp")));
    // A picture and no text: its place on the screen is looked at, and that it fills the window.
    const QImage viewerShot = viewer->grab().toImage();
    viewerShot.save(GalleryFolder() + QStringLiteral("/picture_viewer.png"));
    EXPECT_EQ(MostPaintedColour(viewerShot, viewerShot.rect()), pictureColour);
    EXPECT_TRUE(WorkArea().contains(viewer->frameGeometry()));
    Trigger(kCommandPictureViewer);

    // The last warning before a rename (cancelled there), the preview of the planned names and the
    // message after a rename.
    SelectAllRows();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    Look(QStringLiteral("rename_warning"), m_window->findChild<QPushButton*>(ControlName(kControlRenameButton)));
    Look(QStringLiteral("preview"), m_window->PreviewButton());
    LookAfter(QStringLiteral("rename_complete"), [this] {
        bool showAgain = true;
        m_window->ShowRenameComplete(QStringLiteral("已重命名 3 个项目。\n\n0 个错误。"), showAgain);
    });

    // The rename run's error prompt for a path longer than the longest Windows path, and a script's
    // alert, whose box is no narrower than its title.
    const QString longPath = QStringLiteral("/") + QString(263, u'x');
    m_modals.Queue(LookThenClose(QStringLiteral("rename_error_long_path")));
    ExtendedMessageBox(nullptr, QStringLiteral("无法重命名 ") + longPath, QString(),
                       kMbIgnoreIgnoreAllCancel | kMbIconError);
    m_modals.Queue(LookThenClose(QStringLiteral("script_alert")));
    ShowSystemMessageBox(m_window.get(), QStringLiteral("1"), QStringLiteral("Alert"), kMbOk);
    EXPECT_EQ(m_modals.seen.value(m_modals.seen.size() - 1), QStringLiteral("QMessageBox"));
}

// The person picks a larger font and starts the program again. The window takes the new step, or, too tall
// for the screen at it, the step that fits: every control of the panels is in the window's font, the
// panels' titles stay bold, the list its rows' height, and nothing is cut or drawn over its neighbour.
TEST_P(WindowGalleryTest, ANewFontStepReachesEveryPanel)
{
    CCustomOccManager::Instance().Configure({QString(), 0, m_fontStep - 1}, m_desktopFont);
    m_fontStep -= 1;
    Open();
    m_modals.Queue([](QWidget* box) { static_cast<QDialog*>(box)->accept(); });
    Trigger(kCommandFontLarger);
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
    CloseWindow();

    const DialogFontSettings settings =
        ReadDialogFontSettings(*m_profile, m_desktopFont.family(), m_desktopFont.pointSize());
    ASSERT_EQ(settings.zoom, std::get<0>(GetParam()));
    CCustomOccManager::Instance().Configure(settings, m_desktopFont);
    m_fontStep = settings.zoom;
    Open();
    QApplication::processEvents();

    const int size = m_window->font().pointSize();
    EXPECT_EQ(size, CCustomOccManager::Instance().SizeInUse());
    EXPECT_EQ(size, m_desktopFont.pointSize() + CCustomOccManager::Instance().Zoom());
    EXPECT_EQ(m_window->FontStep() - CCustomOccManager::Instance().LoweredBy(), CCustomOccManager::Instance().Zoom());
    for (const QWidget* control : m_window->Panels().findChildren<QWidget*>()) {
        if (control->window() == m_window.get()) {
            EXPECT_EQ(control->font().pointSize(), size)
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    }
    for (const CCriteriaGroupBox* box : m_window->Panels().Boxes()) {
        const QWidget* title = box->EnableBox() ? static_cast<const QWidget*>(box->EnableBox())
                                                : box->findChild<QLabel*>(QStringLiteral("title"));
        ASSERT_TRUE(title) << box->objectName().toStdString();
        EXPECT_EQ(title->font().weight(), QFont::Bold) << box->objectName().toStdString();
    }
    const CShellListCtrl& list = m_window->ListCtrl();
    EXPECT_EQ(list.verticalHeader()->defaultSectionSize(), list.fontMetrics().height() + 4);
    EXPECT_TRUE(WorkArea().contains(m_window->frameGeometry()))
        << m_window->frameGeometry().height() << " high, least " << m_window->minimumSizeHint().height() << " at step "
        << CCustomOccManager::Instance().Zoom();
    ExpectWholeAndApart(VisibleTexts(m_window.get()));
}

// The main window on a dark desktop, in its three layouts: every text of its controls readable.
using DarkWindowGalleryTest = WindowGalleryTest;

TEST_P(DarkWindowGalleryTest, TheMainWindowReadsInTheDesktopsColours)
{
    CreateFile(QStringLiteral("a.txt"));
    Open();
    ListFiles();
    ASSERT_TRUE(UseSystemColors());
    LookAt(m_window.get(), QStringLiteral("main_window"));
    Press(QStringLiteral("Ctrl+F9"));
    ASSERT_TRUE(m_window->IsListExpanded());
    LookAt(m_window.get(), QStringLiteral("main_window_expanded"));
    Trigger(kCommandMaximiseList);
    ASSERT_TRUE(m_window->IsListMaximised());
    LookAt(m_window.get(), QStringLiteral("main_window_maximised"));
}

// The smallest step, and the largest that the font commands reach.
INSTANTIATE_TEST_SUITE_P(SmallestFontStep, WindowGalleryTest,
                         testing::Combine(testing::Values(0), testing::Values(false)));
INSTANTIATE_TEST_SUITE_P(LargestFontStep, WindowGalleryTest,
                         testing::Combine(testing::Values(3), testing::Values(false)));
// Every window and dialog in a dark desktop's colours.
INSTANTIATE_TEST_SUITE_P(DarkPalette, WindowGalleryTest, testing::Combine(testing::Values(0), testing::Values(true)));
INSTANTIATE_TEST_SUITE_P(DarkPalette, DarkWindowGalleryTest,
                         testing::Combine(testing::Values(0, 3), testing::Values(true)));
