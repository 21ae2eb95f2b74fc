/*
 * Helpers that find a row of the file dialog's detail view by its shown name, then select that row
 * and delete it through the keyboard.
 */
#include "file_dialog_test_support.h"

#include "filelist/guarded_file_dialog.h"
#include "wait_until.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

QModelIndex ListedRow(const QTreeView& view, const QString& name)
{
    const QModelIndex first = view.model()->index(0, 0, view.rootIndex());
    // Searches from the root's first row for one exact display match; value(0) gives an invalid
    // index when nothing matches.
    return view.model()->match(first, Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
}

void PressDeleteOn(GuardedFileDialog& dialog, QTreeView& rows, const QString& name)
{
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualRect(ListedRow(rows, name)).center());
    dialog.activateWindow();
    EXPECT_TRUE(WaitUntil([&dialog] { return QApplication::activeWindow() == &dialog; }, 20'000));
    QTest::keyClick(&rows, Qt::Key_Delete);
}
