#include "folder_tree_pane.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTimer>

CFolderTreePane::CFolderTreePane(QWidget* parent) : QTreeView(parent), m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setRootPath(QStringLiteral("/"));
    m_model->setReadOnly(true);
    setModel(m_model);
    setRootIndex(m_model->index(QStringLiteral("/")).parent());
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid() || m_restoring)
            return;
        m_selectedPath = m_model->filePath(current);
        emit folderSelected(m_selectedPath);
    });
    // The model fills its rows after the selection was made and may drop the current row meanwhile:
    // once the folders on the way have loaded, the selection is put back and shown.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        if (!m_selectedPath.startsWith(folder))
            return;
        const QModelIndex index = m_model->index(m_selectedPath);
        if (!index.isValid())
            return;
        if (index != currentIndex()) {
            QScopedValueRollback restoring(m_restoring, true);
            setCurrentIndex(index);
        }
        scrollTo(index, PositionAtCenter);
    });
}

void CFolderTreePane::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    // A selection made before the first show could not scroll a view that had no size yet.
    QTimer::singleShot(0, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex(), PositionAtCenter);
    });
}

bool CFolderTreePane::SelectPath(const QString& path)
{
    QString folder = QDir::cleanPath(path);
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return false;
        folder = parent;
    }
    if (folder.isEmpty())
        return false;
    const QModelIndex index = m_model->index(folder);
    if (!index.isValid())
        return false;
    if (index == currentIndex() && m_selectedPath == folder)
        return true;
    setCurrentIndex(index);
    m_selectedPath = folder;
    scrollTo(index, PositionAtCenter);
    expand(index);
    return true;
}
