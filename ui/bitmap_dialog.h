#pragma once

#include "app/core/colours.h"
#include "ui/background_snapshot.h"
#include "ui/ctl_color.h"
#include "ui/sizer.h"

#include <QDialog>
#include <QString>

// A dialog that paints its client area from the colour-scheme store, flat or as gradients, gives
// its labels the matching background, and keeps groups of controls anchored while it is resized.
//
// Derived dialogs add each group to a local CSizer, anchor it, append it to m_sizers and reset the
// local one; after the last group they set m_sizingEnabled.
class CBitmapDialog : public QDialog, public CtlColorSource {
    Q_OBJECT

public:
    explicit CBitmapDialog(QWidget* parent = nullptr);
    ~CBitmapDialog() override;

    void SetSkinSection(const QString& section, const QString& subsection);
    QString GetSkinSection() const { return m_section; }
    QString GetSkinSubsection() const { return m_subsection; }

    // Paints the background into the painter, then lets the dialog add to it.
    bool PaintBackground(QPainter& painter);
    // Copies the given part (client coordinates) of the painted background to the painter's origin.
    void CopyBackground(QPainter& destination, const QRect& rect) const;

    void OnCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours) override;

    // Reads the colours again when the skin or the section changed since the last read.
    virtual void ReloadSkin();

    COLORREF BackgroundColour1() const { return m_backgroundColour1; }
    COLORREF BackgroundColour2() const { return m_backgroundColour2; }
    COLORREF StaticBackgroundColour() const { return m_staticBackgroundColour; }
    bool IsGradient() const { return m_gradient; }

protected:
    // Called after every background paint; derived dialogs draw frames and the like.
    virtual bool OnPaintBackground(QPainter& painter, const QRect& client);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    CSizerArray m_sizers;
    bool m_sizingEnabled = false;

private:
    void flattenWhenUnsupported();
    void probeDisplay();
    void applyStaticColours();

    BackgroundSnapshot m_background;
    QString m_section;
    QString m_subsection;
    QString m_loadedName;
    COLORREF m_backgroundColour1 = 0;
    COLORREF m_staticBackgroundColour = 0;
    COLORREF m_backgroundColour2 = 0;
    COLORREF m_backgroundColour3 = 0;
    COLORREF m_backgroundColour4 = 0;
    COLORREF m_topLineColour = 0;
    int m_topLineSize = 0;
    int m_gradientBearing = 0;
    int m_split = 0;
    bool m_gradient = false;
};
