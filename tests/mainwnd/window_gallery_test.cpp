#include "main_window_commands_fixture.h"

#include "mainwnd/criteria_panels.h"
#include "mainwnd/list_command_ids.h"
#include "mainwnd/qt_translations.h"
#include "mainwnd/window_control_ids.h"
#include "ui/colour_ref.h"
#include "ui/extended_message_box.h"
#include "ui/gradient_static.h"
#include "ui/system_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTranslator>

#include <cmath>

// Every window the program opens, in the colours it starts with: each text readable against what is
// painted behind it, the window within a small laptop screen, and a picture of it in the gallery.

namespace {

constexpr double kReadableContrast = 4.5;
constexpr QSize kSmallScreen(1366, 768);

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
    QString text;
    QRect area;  // in the window
    QColor colour;
};

QRect InWindow(const QWidget* widget, const QWidget* window, const QRect& rect)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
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
                texts.append(
                    {caption->text(), InWindow(caption, window, caption->rect()), ToQColor(caption->m_textColour)});
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().trimmed().isEmpty())
                texts.append({label->text(), InWindow(label, window, label->contentsRect()),
                              palette.color(label->foregroundRole())});
        } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
            auto* button = static_cast<QAbstractButton*>(widget);
            if (button->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
            const QRect contents = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            texts.append({button->text(), InWindow(button, window, contents), palette.color(button->foregroundRole())});
        } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
            if (!push->text().isEmpty())
                texts.append({push->text(), InWindow(push, window, push->rect().adjusted(3, 3, -3, -3)),
                              palette.color(QPalette::ButtonText)});
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->title().isEmpty() || group->isCheckable())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect label =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            texts.append({group->title(), InWindow(group, window, label), palette.color(QPalette::WindowText)});
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (!edit->text().isEmpty())
                texts.append({edit->text(), InWindow(edit, window, edit->rect().adjusted(3, 3, -3, -3)),
                              palette.color(QPalette::Text)});
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            if (!plain->toPlainText().isEmpty())
                texts.append({plain->toPlainText(), InWindow(plain->viewport(), window, plain->viewport()->rect()),
                              palette.color(QPalette::Text)});
        }
    }
    return texts;
}

// Checks the window as it shows now and saves its picture under the name.
void LookAt(QWidget* window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    window->repaint();
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    const QString folder = QStringLiteral(QMK_GALLERY_DIR);
    QDir().mkpath(folder);
    picture.save(folder + u'/' + name + QStringLiteral(".png"));

    EXPECT_LE(window->frameGeometry().width(), kSmallScreen.width());
    EXPECT_LE(window->frameGeometry().height(), kSmallScreen.height());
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
    const QList<Text> texts = VisibleTexts(window);
    EXPECT_FALSE(texts.isEmpty());
    for (const Text& text : texts) {
        const QColor behind = MostPaintedColour(picture, text.area);
        EXPECT_GE(Contrast(text.colour, behind), kReadableContrast)
            << text.text.left(40).toStdString() << ": " << text.colour.name().toStdString() << " on "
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

class WindowGalleryTest : public MainWindowCommandsTest {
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
};

}  // namespace

TEST_F(WindowGalleryTest, EveryWindowIsReadableAndFitsTheScreen)
{
    CreateFile(QStringLiteral("a.txt"));
    Open();
    ListFiles();
    LookAt(m_window.get(), QStringLiteral("main_window"));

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
    Look(QStringLiteral("font_larger_message"), kCommandFontLarger);
    Look(QStringLiteral("extract_exif_information"), kCommandExtractExif);
    ImportPairs();
    Look(QStringLiteral("rename_pairs"), kCommandViewRenamePairs);
    Look(QStringLiteral("clear_rename_pairs_question"), kCommandClearRenamePairs);

    // The last warning before a rename (cancelled there) and the preview of the planned names.
    SelectAllRows();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    Look(QStringLiteral("rename_warning"), m_window->findChild<QPushButton*>(ControlName(kControlRenameButton)));
    Look(QStringLiteral("preview"), m_window->PreviewButton());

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
