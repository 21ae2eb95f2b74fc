#include "shellext/menu_items.h"

#include "shellext/menu_picture.h"
#include "shellext/module_state.h"

#include <QStringList>

namespace {

constexpr char16_t kMenuItemResource[] = u"verb1|Quillmark Here|Launch Quillmark here";

}  // namespace

void LoadMenuItems()
{
    const QString text = QString::fromUtf16(kMenuItemResource);
    const QStringList parts = text.split(u'|');
    g_menuItems.verb = parts.value(0);
    // Only the first two bars separate: a third stays part of the help text.
    g_menuItems.menuText = parts.value(1);
    g_menuItems.helpText = parts.size() > 2 ? parts.mid(2).join(u'|') : QString();
    g_menuItems.bitmap = LoadMenuPicture();
}

void FreeMenuItems()
{
    DeleteObject(g_menuItems.bitmap);
    g_menuItems = {};
}
