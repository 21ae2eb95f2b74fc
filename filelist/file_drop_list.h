#pragma once

#include "list_column_picker.h"

#include <QStringList>

#include <cstdint>
#include <functional>

enum DropFlags : uint32_t {
    DropAcceptFiles = 0x1,
    DropAcceptFolders = 0x2,
    DropAllowDuplicates = 0x4,
    DropFilterExtension = 0x10,
    DropUseCallback = 0x20,
};

enum DroppedItemKind : int {
    DroppedFolder = 64,
    DroppedFile = 128,
};

// How the list takes items dropped from a file manager.
struct DROPSETTINGS {
    using Callback = std::function<void(QString* path, int* kind, void* userData, bool controlHeld, int index)>;
    // Takes a drop whole, its paths not yet checked: for an owner that checks them (CheckDroppedPath) away
    // from the window's thread.
    using DropHandler = std::function<void(const QStringList& paths, bool controlHeld)>;
    uint32_t flags = DropAcceptFiles | DropAcceptFolders;
    QString filterExtension;  // with its dot, such as ".jpg"
    Callback callback;
    void* userData = nullptr;
    DropHandler dropHandler;
};

// A dropped path's kind (DroppedFile or DroppedFolder), or 0 when the settings refuse it; a desktop link
// file is replaced by its target first. Safe on any thread.
int CheckDroppedPath(uint32_t flags, const QString& filterExtension, QString& path);

// A column-picker list that accepts files and folders dropped from a file manager: it inserts their
// paths as rows or hands each one to a callback.
class CFileDropListCtrl : public CListCtrl_Column_Picker {
    Q_OBJECT

public:
    explicit CFileDropListCtrl(QWidget* parent = nullptr);

    bool SetDropSettings(const DROPSETTINGS& settings);
    const DROPSETTINGS& GetDropSettings() const { return m_dropSettings; }
    virtual int InsertDroppedPath(const QString& path);
    // Everything a drop does once its paths are known.
    void ProcessDroppedPaths(const QStringList& paths, bool controlHeld);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DROPSETTINGS m_dropSettings;
};
