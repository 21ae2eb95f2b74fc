#pragma once

#include "main_window_fixture.h"

#include <QStringList>

#include <functional>

class QMenu;

// The files of ListCommandsTest's folder, in name order.
inline const QStringList kAll {"a.txt", "b.txt", "c.txt", "d.txt"};

// The main window over a folder of four files a.txt to d.txt, listed by name.
class ListCommandsTest : public MainWindowTest {
protected:
    void SetUp() override;

    CShellListCtrl& List() { return m_window->ListCtrl(); }
    // Row names in list order, and the names of the selected rows in list order.
    QStringList OrderedNames();
    QStringList SelectedNames();
    void SelectNames(const QStringList& names);
    QPoint RowCentre(int row);
    int RowOf(const QString& name);
    void MakeFolder(const QString& name);
};

// What a popup menu held when it opened: its items' texts, a submenu's items after its own text
// indented by two blanks; separators as "-".
QStringList MenuTexts(const QMenu& menu);

// Runs `inside` on the next popup menu that opens, then closes every open popup unless `inside` chose
// an item (it returns true then).
void OnNextPopup(std::function<bool(QMenu&)> inside);
// Chooses an item of a popup by its text, looking into submenus; false when there is none.
bool ChooseMenuItem(QMenu& menu, const QString& text);

// Serves the events that the last action posted.
void ServePostedEvents();

void SaveMainWindowScreenshot(const QPixmap& picture, const QString& name);
