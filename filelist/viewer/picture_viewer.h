#pragma once

#include "picture_file.h"

#include <QDialog>
#include <QPixmap>

class ProfileStore;
class QCloseEvent;

// The frame the picture is stretched into; it follows the window's size.
class PictureFrame : public QWidget {
public:
    explicit PictureFrame(QWidget* parent = nullptr);
    void SetImage(const QImage* image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* m_image = nullptr;
    QPixmap m_scaled;  // the picture at the frame's last size, made once per size
};

// A small always-on-top window that shows the picture file of the one selected list row. Its window
// appears on the first activation and then stays; closing it only switches it off.
class CPictureViewer : public QDialog {
    Q_OBJECT

public:
    explicit CPictureViewer(ProfileStore& profile);
    ~CPictureViewer() override;

    void SetActive(bool on);
    bool IsActive() const { return m_active; }
    // While inactive, only remembers the path for the next activation.
    void ShowFile(const QString& path);
    bool IsLoaded() const { return m_loaded; }
    QString CurrentPath() const { return m_currentPath; }

signals:
    // The person closed the window: the option that shows it goes off.
    void viewerClosed();
    // F1: the help page for this window ("::/PictureViewer.htm").
    void helpRequested(const QString& topic);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void CreateWindow();
    void SavePlacement();

    ProfileStore& m_profile;
    bool m_active = false;
    bool m_loaded = false;
    bool m_created = false;
    QString m_currentPath;
    CPictureFile m_picture;
    PictureFrame* m_frame;
};
