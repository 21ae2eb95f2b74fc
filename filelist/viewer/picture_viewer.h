#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QThreadPool>

#include <cstdint>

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
// appears on the first activation and then stays; closing it only switches it off. Pictures are read and
// decoded on a thread of their own, so a large photo never holds the window: the newest request wins, and
// a picture that arrives after a later request is dropped.
class CPictureViewer : public QDialog {
    Q_OBJECT

public:
    explicit CPictureViewer(ProfileStore& profile);
    ~CPictureViewer() override;

    void SetActive(bool on);
    bool IsActive() const { return m_active; }
    // While inactive, only remembers the path for the next activation.
    void ShowFile(const QString& path);
    // The picture of the current path is shown (false while it is still being read).
    bool IsLoaded() const { return m_loaded; }
    // The picture of the current path is still being read.
    bool IsReading() const { return m_reading; }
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
    void TakePicture(uint64_t request, const QImage& image);

    ProfileStore& m_profile;
    bool m_active = false;
    bool m_loaded = false;
    bool m_reading = false;
    bool m_created = false;
    QString m_currentPath;
    QImage m_image;
    PictureFrame* m_frame;
    uint64_t m_request = 0;  // the newest request; a picture read for an older one is dropped
    QThreadPool m_decoder;
};
