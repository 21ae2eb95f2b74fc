#pragma once

#include "quillmark_app.h"

#include <QFont>
#include <QObject>
#include <QRect>

class QWidget;

// The font every dialog of the program gets: the configured face and size plus the zoom step.
// A dialog that would be taller than the work area is shown at a lower zoom, and the lowered
// zoom stays for every later dialog of the run.
class CCustomOccManager : public QObject {
    Q_OBJECT

public:
    static constexpr int kLowestZoom = -3;
    static constexpr int kMaxPasses = 4;  // the first pass only measures

    static CCustomOccManager& Instance();

    // Takes the settings over and makes the application font from them.
    void Configure(const DialogFontSettings& settings, const QFont& desktopFont);
    int Zoom() const { return m_zoom; }
    QString FaceInUse() const { return m_faceInUse; }
    int SizeInUse() const { return m_sizeInUse; }
    QFont DialogFont() const;

    // While the dialog's layout needs more height than the work area has, the zoom goes down a
    // step and the dialog is re-fonted: at most three steps, never below -3. A dialog that fits
    // is left as it is.
    void PreCreateDialog(QWidget* dialog, const QRect& workArea);
    // From now on every dialog passes through PreCreateDialog before it is first shown.
    void Install();
    void Uninstall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont m_baseFont;
    QString m_configuredFace;
    int m_configuredSize = 0;
    int m_zoom = 0;
    QString m_faceInUse;
    int m_sizeInUse = 0;
    bool m_installed = false;
};
