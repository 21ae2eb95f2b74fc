/*
 * Maps a QObject to a Windows-style class name by walking fixed tables of Qt class names with
 * QObject::inherits, where the first entry the object inherits wins. GetWindowClassName is the
 * base that the object tests go through. The Is*Class tests work on a name alone, while the
 * Is*Window tests first take the object's name. GetWindowClassNameEx adds a second table of
 * framework kinds for widgets whose name is not a standard control.
 */
#include "app/core/window_class.h"

#include <QObject>
#include <QSet>
#include <QVariant>

#include <utility>

namespace {

// Most derived first: the first class the object inherits names it.
constexpr std::pair<const char*, const char*> kControlClasses[] = {
    {"QsciScintilla", "Scintilla"},
    {"QTextEdit", "RichEdit20W"},
    {"QPlainTextEdit", "Edit"},
    {"QLineEdit", "Edit"},
    {"QFontComboBox", "ComboBox"},
    {"QComboBox", "ComboBox"},
    {"QGroupBox", "Button"},
    {"QAbstractButton", "Button"},
    {"QLabel", "Static"},
    {"QListWidget", "ListBox"},
    {"QTreeView", "SysTreeView32"},
    {"QHeaderView", "SysHeader32"},
    {"QAbstractItemView", "SysListView32"},
    {"QScrollBar", "ScrollBar"},
    {"QDateTimeEdit", "SysDateTimePick32"},
    {"QAbstractSpinBox", "msctls_updown32"},
    {"QProgressBar", "msctls_progress32"},
    {"QSlider", "msctls_trackbar32"},
    {"QKeySequenceEdit", "msctls_hotkey32"},
    {"QStatusBar", "msctls_statusbar32"},
    {"QCalendarWidget", "SysMonthCal32"},
    {"QToolBar", "ToolbarWindow32"},
    {"QTipLabel", "tooltips_class32"},
    {"QTabBar", "SysTabControl32"},
    {"QDialog", "#32770"},
};

// Framework kinds of widgets outside the standard controls, in the order they are tested.
constexpr std::pair<const char*, const char*> kFrameworkKinds[] = {
    {"QAbstractScrollArea", "MfcView"},   {"QMdiArea", "MfcFrameMDI"},   {"QMdiSubWindow", "MfcFrameMDIChild"},
    {"QDockWidget", "MfcFrameMiniDock"},  {"QMainWindow", "MfcFrame"},   {"QSplitter", "MfcSplitter"},
    {"QDialogButtonBox", "MfcDialogBar"}, {"QToolBar", "AfxControlBar"},
};

// These are compared lower-cased through standardControlTable, so their spelling here does not
// matter: "toolbarwindow32" still matches the "ToolbarWindow32" a QToolBar gets.
constexpr const char* kStandardControls[] = {
    "Button",
    "Static",
    "Edit",
    "ComboBox",
    "ComboLBox",
    "ListBox",
    "ComboBoxEx32",
    "ScrollBar",
    "toolbarwindow32",
    "msctls_updown32",
    "msctls_progress32",
    "msctls_trackbar32",
    "msctls_hotkey32",
    "SHELLDLL_DefView",
    "msctls_statusbar32",
    "SysAnimate32",
    "Richedit",
    "RichEdit20W",
    "RichEdit50W",
    "SysDateTimePick32",
    "SysMonthCal32",
    "ReBarWindow32",
    "tooltips_class32",
    "ThumbnailVwExtWnd32",
    "Internet Explorer_Server",
    "Shell DocObject View",
    "Shell Embedding",
};

const QSet<QString>& standardControlTable()
{
    static const QSet<QString> table = [] {
        QSet<QString> names;
        for (const char* name : kStandardControls)
            names.insert(QString::fromLatin1(name).toLower());
        return names;
    }();
    return table;
}

QString frameworkKind(const QObject* window)
{
    // Non-widgets have no framework kind, so GetWindowClassNameEx gives them back their plain
    // name.
    if (!window || !window->isWidgetType())
        return {};
    // The first match in table order decides, so a widget that inherits two listed classes gets
    // the kind of the earlier one.
    for (const auto& [qtClass, kind] : kFrameworkKinds) {
        if (window->inherits(qtClass))
            return QString::fromLatin1(kind);
    }
    return {};
}

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    // A null object has an empty name, so it never passes any of the Is*Class tests built on this.
    if (name.isEmpty())
        return false;
    for (const char* candidate : names) {
        if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

QString GetWindowClassName(const QObject* window)
{
    if (!window)
        return {};
    for (const auto& [qtClass, windowsClass] : kControlClasses) {
        if (window->inherits(qtClass))
            return QString::fromLatin1(windowsClass).toLower();
    }
    // A class outside the table answers to its own meta-object class name, cut to 128 characters;
    // a QMainWindow, for example, gives "qmainwindow".
    return QString::fromLatin1(window->metaObject()->className()).left(128).toLower();
}

bool ClassNamesEqual(const QString& a, const QString& b)
{
    // Both sides must be non-empty, so two null objects never count as the same class.
    return !a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsWindowClass(const QObject* window, const QString& name)
{
    return ClassNamesEqual(GetWindowClassName(window), name);
}

bool IsRichEditClass(const QString& name)
{
    return isOneOf(name, {"Richedit", "RichEdit20W", "RichEdit50W"});
}

bool IsRichEditWindow(const QObject* window)
{
    return IsRichEditClass(GetWindowClassName(window));
}

bool IsEditClass(const QString& name)
{
    return isOneOf(name, {"Edit"}) || IsRichEditClass(name);
}

bool IsEditWindow(const QObject* window)
{
    return IsEditClass(GetWindowClassName(window));
}

bool IsComboBoxClass(const QString& name)
{
    return isOneOf(name, {"ComboBox", "ComboBoxEx32"});
}

bool IsComboBoxWindow(const QObject* window)
{
    return IsComboBoxClass(GetWindowClassName(window));
}

bool IsDialogWindow(const QObject* window)
{
    return IsWindowClass(window, QStringLiteral("#32770"));
}

int GetButtonStyle(const QObject* window)
{
    // This also rules out a null window, whose empty name never equals "Button", so the inherits
    // calls below always have an object.
    if (!IsWindowClass(window, QStringLiteral("Button")))
        return -1;
    if (window->inherits("QGroupBox"))
        return 7;
    if (window->inherits("QRadioButton"))
        return 9;
    if (window->inherits("QCheckBox"))
        return window->property("tristate").toBool() ? 6 : 3;
    // Other buttons read the "default" property. A button class without that property yields an
    // invalid QVariant, which converts to false, so a tool button gives 0.
    return window->property("default").toBool() ? 1 : 0;
}

bool IsChildStyle(const QObject* window)
{
    // A parentless widget is a window of its own. Dialogs, main windows, menus and tooltips stay
    // windows even when they have a parent.
    if (!window || !window->isWidgetType() || !window->parent())
        return false;
    return !window->inherits("QDialog") && !window->inherits("QMainWindow") && !window->inherits("QMenu")
           && !window->inherits("QTipLabel");
}

bool IsStandardControlClass(const QString& name)
{
    return !name.isEmpty() && standardControlTable().contains(name.toLower());
}

bool IsStandardControl(const QObject* window)
{
    return IsStandardControlClass(GetWindowClassName(window));
}

QString GetWindowClassNameEx(const QObject* window)
{
    QString name = GetWindowClassName(window);
    // Standard controls keep their control name even when a framework kind would also match; a
    // QToolBar stays "toolbarwindow32" here.
    if (name.isEmpty() || IsStandardControlClass(name))
        return name;
    const QString kind = frameworkKind(window);
    // A QMainWindow is no standard control and matches "MfcFrame", so it gives "mfcframe".
    return kind.isEmpty() ? name : kind.toLower();
}

bool IsWindowOfClassEx(const QObject* window, const QString& name)
{
    if (ClassNamesEqual(GetWindowClassNameEx(window), name))
        return true;
    // Besides its extended name, a widget also answers to "MfcWnd" and to its framework kind. This
    // is how a QToolBar matches "AfxControlBar" even though its extended name is
    // "toolbarwindow32".
    if (!window || !window->isWidgetType())
        return false;
    return ClassNamesEqual(name, QStringLiteral("MfcWnd")) || ClassNamesEqual(name, frameworkKind(window));
}

bool ClassNameMatches(const QString& a, const QString& b)
{
    if (ClassNamesEqual(a, b))
        return true;
    // The match works in one direction only: a="MfcFrameMDI" with b="MfcFrame" matches, but the
    // swapped pair does not.
    return ClassNamesEqual(b, QStringLiteral("MfcFrame"))
           && isOneOf(a, {"MfcFrameMDI", "MfcFrameMDIChild", "MfcFrameMiniDock", "MfcFrameMini"});
}

bool IsCommonDialog(const QObject* window, int kind)
{
    if (!IsDialogWindow(window))
        return false;
    constexpr std::pair<int, const char*> kDialogs[] = {
        {1, "QPrintDialog"}, {2, "QPageSetupDialog"}, {3, "QFontDialog"}, {4, "QColorDialog"}, {6, "QFileDialog"},
    };
    for (const auto& [dialogKind, qtClass] : kDialogs) {
        // Kind 0 accepts any class in kDialogs; any other kind accepts only its own entry.
        if ((kind == 0 || kind == dialogKind) && window->inherits(qtClass))
            return true;
    }
    return false;
}
