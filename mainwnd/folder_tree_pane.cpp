#include "folder_tree_pane.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>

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
        if (current.isValid())
            emit folderSelected(m_model->filePath(current));
    });
}

QString CFolderTreePane::SelectedPath() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->filePath(current) : QString();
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
    setCurrentIndex(index);
    scrollTo(index);
    expand(index);
    return true;
}
