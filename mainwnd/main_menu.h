#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// One item of the main menu. `menu` names the item's menu and submenus from the menu bar down,
// separated by ">"; `id` 0 is a separator. A text's part after "\t" is the key shown at the right;
// `accelerator` makes that key a shortcut of the whole window as well.
struct MainMenuItem {
    int id;
    const char16_t* menu;
    const char16_t* text;
    bool accelerator = false;
};

// Every item of the main menu in its order. Commands without a handler yet are left out, so adding
// one later is one row.
const QList<MainMenuItem>& MainMenuItems();

// The items that carry a picture: command and icon number.
const QList<QPair<int, int>>& MainMenuIcons();

// Keys of the window that no menu item shows: command and key text.
struct WindowKey {
    int id;
    const char16_t* key;
};
const QList<WindowKey>& WindowKeys();

// The menu bar built from the table, each item's action kept under its command number. The actions
// of window keys live in the owner, so that their shortcuts work while the bar is hidden too.
class CMainMenu {
public:
    using CommandHandler = std::function<void(int)>;

    CMainMenu(QWidget* owner, CommandHandler onCommand);

    QMenuBar* Bar() const { return m_bar; }
    QAction* Action(int id) const { return m_actions.value(id); }
    const QHash<int, QAction*>& Actions() const { return m_actions; }
    // The items whose keys work anywhere in the window, for the program's other windows to share.
    const QList<QAction*>& Accelerators() const { return m_accelerators; }
    QList<QMenu*> Menus() const { return m_menus.values(); }
    QMenu* Menu(const QString& path) const { return m_menus.value(path); }
    static QString RecentFilesMenuPath();
    // The recent favourites as items (numbered, as the paths stand) or one disabled "空的".
    void FillRecentFiles(const QStringList& paths);

private:
    QMenu* MenuOf(const QString& path);
    QAction* AddCommand(QMenu* menu, int id, const QString& text, bool accelerator);

    QWidget* m_owner;
    CommandHandler m_onCommand;
    QMenuBar* m_bar;
    QHash<QString, QMenu*> m_menus;
    QHash<int, QAction*> m_actions;
    QList<QAction*> m_accelerators;
};
