/*
 * Builds the main window's menu bar from a static table of rows and routes every chosen item to
 * one handler as its command number. The constructor walks the rows in order: MenuOf turns each
 * row's '>'-joined path into nested menus, creating and caching any missing level, and AddCommand
 * adds the item, connects it to the handler and files it under its number. Icons are then set on
 * actions already made, and window keys become actions of the owner alone. FillRecentFiles later
 * rewrites the recent-favourites submenu, reusing the action that the table's placeholder row
 * made.
 */
#include "main_menu.h"

#include "list_command_ids.h"
#include "main_commands.h"
#include "main_window_icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// Menu paths for MenuOf: each level's title is joined by '>', and each submenu's path begins with
// its parent's full path, so it lands inside the menu with that prefix; a path spelled even
// slightly differently becomes a separate menu.
constexpr char16_t kFile[] = u"文件(&F)";
constexpr char16_t kFileRecent[] = u"文件(&F)>最近文件";
constexpr char16_t kFileFavourites[] = u"文件(&F)>收藏夹(&F)";
constexpr char16_t kActions[] = u"操作(&A)";
constexpr char16_t kActionsList[] = u"操作(&A)>列表(&L)";
constexpr char16_t kActionsReorder[] = u"操作(&A)>列表(&L)>重新定位(&R)";
constexpr char16_t kActionsPairs[] = u"操作(&A)>导入重命名-成双(&I)";
constexpr char16_t kDisplay[] = u"显示选项(&D)";
constexpr char16_t kDisplayList[] = u"显示选项(&D)>列表(&L)";
constexpr char16_t kDisplaySizes[] = u"显示选项(&D)>列表(&L)>显示文件大小为(&Z)...";
constexpr char16_t kDisplayColours[] = u"显示选项(&D)>着色(&C)";
constexpr char16_t kDisplayFont[] = u"显示选项(&D)>字体(&F)";
constexpr char16_t kDisplaySort[] = u"显示选项(&D)>排序(&S)";
constexpr char16_t kRename[] = u"重命名选项(&R)";
constexpr char16_t kRenameAdvanced[] = u"重命名选项(&R)>高级选项(&A)";
constexpr char16_t kRenameData[] = u"重命名选项(&R)>ID3 / Exif 数据/文件属性(&B)";
constexpr char16_t kRenameExtensions[] = u"重命名选项(&R)>文件/文件夹扩展名";
constexpr char16_t kSpecial[] = u"特殊(&S)";
constexpr char16_t kSpecialLibraries[] = u"特殊(&S)>Javascript 库(&J)...";
constexpr char16_t kHelp[] = u"帮助(&H)";

}  // namespace

const QList<MainMenuItem>& MainMenuItems()
{
    // Built on the first call and kept for the program's life. Row order matters: MenuOf creates a
    // menu when a row first names it, so the first row of each path fixes where that menu stands
    // among its siblings, and items and separators appear in row order within it.
    static const QList<MainMenuItem> items = {
        {kCommandFavouriteNew, kFile, u"新建(&N)\tCtrl+N", true},
        {kCommandFavouriteOpen, kFile, u"打开(&O)...\tCtrl+O", true},
        {kCommandFavouriteSave, kFile, u"保存(&S)\tCtrl+S", true},
        {kCommandFavouriteSaveAs, kFile, u"另存为(&A)..."},
        {0, kFile, u""},
        {kCommandRecentFileFirst, kFileRecent, u"空的"},
        {0, kFile, u""},
        {kCommandAutoSaveFavourite, kFileFavourites, u"退出时保存(&X)"},
        {kCommandStoreFavouritePaths, kFileFavourites, u"存储路径名(&P)"},
        {0, kFile, u""},
        {kCommandExit, kFile, u"退出(&X)"},

        // Keys marked "list" in the text alone belong to the file list, which handles them itself.
        {kCommandSelectAll, kActions, u"全选(&A)\tCtrl+A"},
        {kCommandSelectNone, kActions, u"取消全选(&D)\tCtrl+D"},
        {kCommandInvertSelection, kActions, u"反选(&C)\tCtrl+I"},
        {kCommandSelectFromClipboard, kActions, u"从剪贴板选择(&B)"},
        {0, kActions, u""},
        {kCommandJumpToPath, kActions, u"跳转到路径(&J)...\tCtrl+J", true},
        {kCommandManualRename, kActions, u"手动重命名对象(&M)\tF2"},
        {0, kActions, u""},
        {kCommandRefreshFiles, kActions, u"刷新文件(&R)\tF5", true},
        {kCommandRefreshFolders, kActions, u"刷新目录(&T)\tCtrl+F5", true},
        {kCommandShowHideTree, kActions, u"显示/隐藏目录\tF11", true},
        {kCommandZoomField, kActions, u"缩放(&Z)...\tF8", true},
        {0, kActions, u""},
        {kCommandMoveUp, kActionsReorder, u"上移所选项目(&U)\tCtrl+Alt+Up"},
        {kCommandMoveDown, kActionsReorder, u"下移所选项目(&D)\tCtrl+Alt+Down"},
        {kCommandMoveToTop, kActionsReorder, u"移动所选项目到顶部(&T)\tCtrl+Alt+PgUp"},
        {kCommandMoveToBottom, kActionsReorder, u"移动所选项目到底部(&B)\tCtrl+Alt+PgDn"},
        {kCommandSwapPair, kActionsReorder, u"切换所选两个项目(&S)\tCtrl+Alt+S"},
        {kCommandRemoveSelected, kActionsList, u"从列表中删除所选项目(&R)\t Delete"},
        {kCommandRandomOrder, kActionsList, u"应用随机排序到当前列表(&O)\tCtrl+8", true},
        {kCommandShowOnlyAffected, kActionsList, u"仅显示受重命名条件影响的项目(&A)\tCtrl+9", true},
        {kCommandClearList, kActionsList, u"从当前列表中清除所有项目(&C)\tF7", true},
        {kCommandClearUnselected, kActionsList, u"从当前列表中清除所有未选择的项目\tCtrl+0", true},
        {0, kActionsList, u""},
        {kCommandAutoSelectEntries, kActionsList, u"列出文件夹后自动选择所有项目(&L)"},
        {kCommandImportRenamePairs, kActionsPairs, u"导入重命名-双(&I)..."},
        {kCommandViewRenamePairs, kActionsPairs, u"查看导入的重命名对(&V)..."},
        {kCommandClearRenamePairs, kActionsPairs, u"清除导入重命名-双(&P)"},
        {kCommandDebugNewName, kActions, u"调试新建名称(&N)"},
        {0, kActions, u""},
        {kCommandResetAllCriteria, kActions, u"重置所有重命名条件(&E)\tCtrl+T", true},
        {kCommandRevertFavourite, kActions, u"恢复所有条件到最后一次保存(&V)\tCtrl+E", true},
        {0, kActions, u""},
        {kCommandPreview, kActions, u"预览(&P)\tCtrl+P", true},
        {kCommandRename, kActions, u"重命名(&F)\tCtrl+R", true},
        {kCommandUndoRename, kActions, u"撤消重命名(&U)\tCtrl+Z"},
        {kCommandWriteUndoBatch, kActions, u"创建撤销批处理文件(&G)\tCtrl+B", true},

        {kCommandAlwaysOnTop, kDisplay, u"总在最前面(&T)"},
        {0, kDisplay, u""},
        {kCommandGridlines, kDisplayList, u"显示网格线(&G)"},
        {kCommandDisplayIcons, kDisplayList, u"显示图标(&I)"},
        {kCommandSizeBytes, kDisplaySizes, u"字节(&B)"},
        {kCommandSizeKilobytes, kDisplaySizes, u"千字节(&K)"},
        {kCommandSizeMegabytes, kDisplaySizes, u"兆字节(&M)"},
        {kCommandSizeGigabytes, kDisplaySizes, u"千兆字节(&G)"},
        {kCommandSizeMixed, kDisplaySizes, u"混合(&X)"},
        {kCommandPictureViewer, kDisplayList, u"显示图片查看器(&V)\tCtrl+W", true},
        {kCommandChooseColumns, kDisplayList, u"选择列(&C)..."},
        {kCommandAutosizeColumns, kDisplayList, u"自动调整所有列(&A)\tCtrl+Alt++"},
        {kCommandCustomColumn, kDisplayList, u"设置自定义列的内容..."},
        {kCommandExpandList, kDisplay, u"展开文件列表(&E)\tCtrl+F9", true},
        {kCommandMaximiseList, kDisplay, u"最大化文件列表(&M)\tF9", true},
        {0, kDisplay, u""},
        {kCommandColourValidName, kDisplayColours, u"有效新名称(&O)..."},
        {kCommandColourInvalidName, kDisplayColours, u"无效新名称(&I)..."},
        {kCommandColourActiveCriteria, kDisplayColours, u"当前标准(&A)..."},
        {kCommandHighlightActive, kDisplay, u"高亮显示当前标准(&H)"},
        {kCommandFontLarger, kDisplayFont, u"使用大字体(&L)"},
        {kCommandFontSmaller, kDisplayFont, u"使用小字体(&S)"},
        {kCommandFontReset, kDisplayFont, u"重置(&R)"},
        {kCommandLogicalSort, kDisplaySort, u"逻辑排序(&L)"},
        {kCommandGroupAffected, kDisplaySort, u"批量影响文件(&A)"},
        {kCommandSortFoldersWithFiles, kDisplaySort, u"排序文件和文件夹在一起(&T)"},

        {kCommandRetainAutonumber, kRename, u"保留自动编号(&N)"},
        {kCommandReverseOrder, kRename, u"反序重命名(&V)"},
        {kCommandPreventDuplicates, kRename, u"避免重复项(&D)"},
        {kCommandAllowFolderCreation, kRenameAdvanced, u"允许在重命名标准中使用'\\'来创建新文件夹"},
        {kCommandOverwriteTargets, kRenameAdvanced, u"如果需要，允许在重命名期间覆盖/删除现有文件(&W)"},
        {kCommandExtractId3, kRenameData, u"提取 ID3 数据 (MP3)(&3)"},
        {kCommandExtractExif, kRenameData, u"提取 Exif 数据 (图像)(&X)"},
        {kCommandExtractFileProperties, kRenameData, u"提取 Windows 文件属性(&P)"},
        {kCommandIgnoreFileExtensions, kRenameExtensions, u"文件扩展名重命名为文件名的一部分(&I)"},
        {kCommandIgnoreFolderExtensions, kRenameExtensions, u"文件夹扩展名重命名为文件夹名称的一部分(&L)"},
        {0, kRename, u""},
        {kCommandLogActivity, kRename, u"日志重命名活动记录到文件(&L)\tCtrl+L", true},
        {kCommandWarnBeforeRename, kRename, u"重命名之前显示警告信息(&W)"},
        {kCommandConfirmAfterRename, kRename, u"重命名之后显示确认信息(&C)"},

        {kCommandChangeAttributes, kSpecial, u"更改文件属性(&A)...\tCtrl+F3", true},
        {kCommandChangeTimestamps, kSpecial, u"更改文件时间戳(&T)...\tCtrl+F4", true},
        {kCommandCharacterTranslations, kSpecial, u"字符转换(&C)...\tCtrl+F6", true},
        {kCommandJavaScriptRenaming, kSpecial, u"Javascript 重命名(&B)...\tCtrl+F7", true},
        {0, kSpecial, u""},
        {kCommandIncludeSugarJs, kSpecialLibraries, u"包含 sugar.js"},
        {kCommandIncludeDateJs, kSpecialLibraries, u"包含 date.js"},

        {kCommandTipOfTheDay, kHelp, u"每日提示(&T)"},
        {kCommandOnlineForum, kHelp, u"在线论坛(&F)"},
        {0, kHelp, u""},
        {kCommandAbout, kHelp, u"关于版本(&A)"},
    };
    return items;
}

const QList<QPair<int, int>>& MainMenuIcons()
{
    // Every command here must also have a row in MainMenuItems: the constructor looks the action
    // up by number and calls setIcon on it, and a number with no action yields a null pointer.
    static const QList<QPair<int, int>> icons = {
        {kCommandFavouriteNew, kIconFavouriteNew},         {kCommandFavouriteSave, kIconFavouriteSave},
        {kCommandFavouriteOpen, kIconFavouriteOpen},       {kCommandChangeTimestamps, kIconChangeTimestamps},
        {kCommandChangeAttributes, kIconChangeAttributes}, {kCommandCharacterTranslations, kIconCharacterTranslations},
        {kCommandJavaScriptRenaming, kIconJavaScript},     {kCommandOnlineForum, kIconOnlineForum},
        {kCommandRefreshFiles, kIconRefreshFiles},         {kCommandShowHideTree, kIconShowHideTree},
    };
    return icons;
}

const QList<WindowKey>& WindowKeys()
{
    // F1 asks for the help of whatever has the focus.
    static const QList<WindowKey> keys = {{kCommandHelpTopic, u"F1"}};
    return keys;
}

CMainMenu::CMainMenu(QWidget* owner, CommandHandler onCommand)
    : m_owner(owner), m_onCommand(std::move(onCommand)), m_bar(new QMenuBar(owner))
{
    for (const MainMenuItem& item : MainMenuItems()) {
        QMenu* menu = MenuOf(QString::fromUtf16(item.menu));
        // A separator row needs only its path; its text is never read.
        if (item.id == 0)
            menu->addSeparator();
        else
            AddCommand(menu, item.id, QString::fromUtf16(item.text), item.accelerator);
    }
    for (const auto& [id, icon] : MainMenuIcons())
        m_actions.value(id)->setIcon(MainWindowIcon(icon));
    // Window keys get actions held by the owner with no menu, filed in m_actions like menu items
    // so Action(kCommandHelpTopic) finds them; a key whose number a menu row also used would
    // replace that row's action in the hash.
    for (const WindowKey& key : WindowKeys()) {
        auto* action = new QAction(owner);
        action->setShortcut(QKeySequence(QString::fromUtf16(key.key)));
        action->setShortcutContext(Qt::WindowShortcut);
        owner->addAction(action);
        // The owner is the connection's context, so the connection ends when the owner is
        // destroyed.
        QObject::connect(action, &QAction::triggered, owner, [this, id = key.id] { m_onCommand(id); });
        m_actions.insert(key.id, action);
    }
}

// Traced for a path "A>B>C" not yet made: the last '>' splits off the title "C" and the call
// recurses on "A>B", which recurses on "A"; there cut is -1, mid(0) is the whole "A", and it goes
// on the bar. Each level is cached under its full path, so later rows under "A>B" find it at once.
QMenu* CMainMenu::MenuOf(const QString& path)
{
    if (QMenu* menu = m_menus.value(path))
        return menu;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('>'));
    const QString title = path.mid(cut + 1);
    QMenu* menu = cut < 0 ? m_bar->addMenu(title) : MenuOf(path.left(cut))->addMenu(title);
    menu->setObjectName(path);
    m_menus.insert(path, menu);
    return menu;
}

QAction* CMainMenu::AddCommand(QMenu* menu, int id, const QString& text, bool accelerator)
{
    QAction* action = menu->addAction(text);
    // The number travels in the action's data, which FillRecentFiles reads to keep the first
    // recent item.
    action->setData(id);
    // Rows without the flag get no shortcut from this code; the key after their tab is text only.
    if (accelerator) {
        // The key is the text after the first tab, trimmed: for "X\tCtrl+Alt+PgUp" that is
        // "Ctrl+Alt+PgUp". A flagged row with no tab would give an empty sequence.
        action->setShortcut(QKeySequence(text.section(QLatin1Char('\t'), 1).trimmed()));
        action->setShortcutContext(Qt::WindowShortcut);
        // Held by the window as well, so the key works whether or not a menu is on screen.
        m_owner->addAction(action);
        m_accelerators.push_back(action);
    }
    QObject::connect(action, &QAction::triggered, m_owner, [this, id] { m_onCommand(id); });
    m_actions.insert(id, action);
    return action;
}

QString CMainMenu::RecentFilesMenuPath()
{
    return QString::fromUtf16(kFileRecent);
}

void CMainMenu::FillRecentFiles(const QStringList& paths)
{
    // Precondition: the table's kFileRecent row has already created this submenu in the
    // constructor.
    QMenu* menu = m_menus.value(RecentFilesMenuPath());
    // actions() returns its list by value, so removing items inside the loop leaves the loop's
    // list intact. Every item but the table's first one goes, including those added by an earlier
    // fill.
    for (QAction* action : menu->actions())
        if (action->data().toInt() != kCommandRecentFileFirst)
            menu->removeAction(action), action->deleteLater();
    // The first item is the table's own action, reused for path 0, so it keeps the connection
    // AddCommand made and its place in m_actions.
    QAction* first = m_actions.value(kCommandRecentFileFirst);
    first->setEnabled(!paths.isEmpty());
    // With no paths, the single item is disabled and shows the placeholder text again.
    if (paths.isEmpty()) {
        first->setText(QStringLiteral("空的"));
        return;
    }
    // Stops at kCommandRecentFileLast: with 20 paths, i runs from 0 to 15 and the numbers run from
    // First to First+15.
    for (int i = 0; i < paths.size() && kCommandRecentFileFirst + i <= kCommandRecentFileLast; ++i) {
        QString path = paths[i];
        // Items read "&1 path", "&2 path" and so on; an '&' in a path is doubled so it shows as
        // itself instead of marking a mnemonic, e.g. "a&b" becomes "a&&b". Only the copy in `path`
        // changes.
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace(u'&', QStringLiteral("&&")));
        if (i == 0) {
            first->setText(text);
            continue;
        }
        const int id = kCommandRecentFileFirst + i;
        // These items are not filed in m_actions, so Action() returns null for their numbers; they
        // reach the handler only through the connection made below.
        QAction* action = menu->addAction(text);
        action->setData(id);
        QObject::connect(action, &QAction::triggered, m_owner, [this, id] { m_onCommand(id); });
    }
}
