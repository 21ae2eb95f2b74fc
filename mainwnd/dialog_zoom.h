#pragma once

#include "quillmark_app.h"

#include <QFont>
#include <QObject>
#include <QRect>

class QWidget;

// Sizes the window to at least what it needs and at most what the work area holds, and moves it, frame
// and all, into the work area: centred when its size changed, its title bar in sight whatever its size.
void PlaceInWorkArea(QWidget* window, const QSize& needed, const QRect& workArea);

// The font every dialog of the program gets: the configured face and size plus the zoom step.
// A dialog that would be taller than the work area is shown at a lower zoom, and the lowered
// zoom stays for every later dialog of the run.
class CCustomOccManager : public QObject {
    Q_OBJECT

public:
    static constexpr int kLowestZoom = -3;

    static CCustomOccManager& Instance();

    // Takes the settings over and makes the application font from them.
    void Configure(const DialogFontSettings& settings, const QFont& desktopFont);
    int Zoom() const { return m_zoom; }
    QString FaceInUse() const { return m_faceInUse; }
    int SizeInUse() const { return m_sizeInUse; }
    QFont DialogFont() const;
    // The size set by hand (0 when none is), and the desktop's.
    int ConfiguredSize() const { return m_configuredSize; }
    int DesktopSize() const { return m_baseFont.pointSize(); }

    // Steps the zoom went down from the configured one because a window did not fit.
    int LoweredBy() const { return m_configuredZoom - m_zoom; }

    // While the dialog's layout needs more height or width than the work area has, the zoom goes
    // down a step and the dialog is re-fonted: never below -3, unless a size set by hand is still
    // larger than the desktop's at -3. Then the dialog is placed within the work area.
    void PreCreateDialog(QWidget* dialog, const QRect& workArea);
    // From now on every dialog passes through PreCreateDialog before it is first shown.
    void Install();
    void Uninstall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CanLower() const;

    QFont m_baseFont;
    QString m_configuredFace;
    int m_configuredSize = 0;
    int m_zoom = 0;
    int m_configuredZoom = 0;
    QString m_faceInUse;
    int m_sizeInUse = 0;
    bool m_installed = false;
};
