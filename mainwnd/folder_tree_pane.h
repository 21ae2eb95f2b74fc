#pragma once

#include <QTreeView>

class QFileSystemModel;

// The folder tree of the main window over the file system, "/" at its root. Kept behind this small
// class so that the shell folder tree can take its place.
class CFolderTreePane : public QTreeView {
    Q_OBJECT

public:
    explicit CFolderTreePane(QWidget* parent = nullptr);

    // Empty when nothing is selected.
    QString SelectedPath() const { return m_selectedPath; }
    // Selects the folder, or its nearest existing parent; false when none exists.
    bool SelectPath(const QString& path);

signals:
    void folderSelected(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFileSystemModel* m_model;
    QString m_selectedPath;
    bool m_restoring = false;
};
