/*
 * Reads a dialog's colours from g_skin for its section, and from section.subsection when that
 * enables advanced settings, and decides whether the background is flat or a gradient. Each paint
 * rechecks the skin, paints the background into a BackgroundSnapshot rebuilt on resize and copies
 * it to the screen around the sizers' visible clip controls. OnCtlColor supplies label colours,
 * which applyStaticColours pushes into plain QLabels on reload and on show.
 */
#include "ui/bitmap_dialog.h"

#include "ui/colour_ref.h"
#include "ui/deferred_window_pos.h"
#include "ui/skin_pl.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>

namespace {

// Process-wide: whether the display was checked for gradient painting, and its verdict. A
// display that cannot show the gradients keeps every dialog of the process flat.
bool g_displayProbed = false;
bool g_gradientsSupported = false;

constexpr int kFullColourDepth = 32;

}  // namespace

CBitmapDialog::CBitmapDialog(QWidget* parent) : QDialog(parent)
{
    SetSkinSection(QStringLiteral("simpledlg"), QString());
}

CBitmapDialog::~CBitmapDialog() = default;

void CBitmapDialog::SetSkinSection(const QString& section, const QString& subsection)
{
    m_section = section;
    m_subsection = subsection;
    ReloadSkin();
}

void CBitmapDialog::ReloadSkin()
{
    const QString name = g_skin.GetCurrentSkin() + m_section;
    // The cache key joins the current skin name and the section, so an unchanged pair skips every
    // read below.
    if (name == m_loadedName && !m_loadedName.isNull())
        return;
    m_loadedName = name;

    m_backgroundColour1 = g_skin.GetValue(QStringLiteral("BackgroundColor1"), m_section);
    m_staticBackgroundColour = g_skin.GetValue(QStringLiteral("BackgroundColorStatic"), m_section);
    m_backgroundColour2 = g_skin.GetValue(QStringLiteral("BackgroundColor2"), m_section);
    m_gradientBearing = int(g_skin.GetValue(QStringLiteral("GradientBearing"), m_section));

    // Advanced values are reset first, so a missing or disabled subsection leaves no split, no
    // extra colours and no top line.
    m_split = 0;
    m_backgroundColour3 = kNoColour;
    m_backgroundColour4 = kNoColour;
    m_topLineColour = kNoColour;
    m_topLineSize = 0;

    if (!m_subsection.isEmpty()) {
        const QString advanced = m_section + u'.' + m_subsection;
        if (g_skin.GetValue(QStringLiteral("AdvancedColorSettings"), advanced) != 0) {
            m_split = int(g_skin.GetValue(QStringLiteral("Split"), advanced));
            m_backgroundColour2 = g_skin.GetValue(QStringLiteral("BackgroundColor2"), advanced);
            m_backgroundColour3 = g_skin.GetValue(QStringLiteral("BackgroundColor3"), advanced);
            m_backgroundColour4 = g_skin.GetValue(QStringLiteral("BackgroundColor4"), advanced);
            m_topLineColour = g_skin.GetValue(QStringLiteral("Topline_Color"), advanced);
            m_topLineSize = int(g_skin.GetValue(QStringLiteral("Topline_Size"), advanced));
        }
    }

    // Equal first and second colours, a zero split and no third colour give a flat dialog; any one
    // difference makes it a gradient.
    m_gradient = m_backgroundColour1 != m_backgroundColour2 || m_split != 0 || m_backgroundColour3 != kNoColour;
    flattenWhenUnsupported();
    applyStaticColours();
}

void CBitmapDialog::flattenWhenUnsupported()
{
    // Acts only once the display was probed and found lacking; until the first probe a gradient
    // stays as read.
    if (!m_gradient || !g_displayProbed || g_gradientsSupported)
        return;
    m_split = 0;
    m_backgroundColour3 = kNoColour;
    m_backgroundColour2 = m_backgroundColour1;
    m_gradient = false;
}

void CBitmapDialog::probeDisplay()
{
    if (!m_gradient || g_displayProbed)
        return;
    g_displayProbed = true;
    // The first gradient dialog to paint decides for the whole process by its colour depth, and
    // later dialogs reuse that verdict.
    g_gradientsSupported = depth() >= kFullColourDepth;
}

bool CBitmapDialog::PaintBackground(QPainter& painter)
{
    const QRect client = rect();
    const int clientBottom = client.y() + client.height();
    // A negative split counts from the bottom and a positive one from the top: for a client 400
    // high at y 0, -50 gives 350 and 50 gives 50, while zero passes 0.
    const int splitLine = m_split < 0 ? clientBottom + m_split : m_split > 0 ? client.y() + m_split : 0;
    g_skin.DrawGradient(this, painter, m_backgroundColour1, m_backgroundColour2, splitLine, m_backgroundColour3,
                        m_backgroundColour4, m_topLineSize, m_topLineColour, m_gradientBearing == 0 ? 0 : 1, &client);
    return OnPaintBackground(painter, client);
}

bool CBitmapDialog::OnPaintBackground(QPainter&, const QRect&)
{
    return true;
}

void CBitmapDialog::CopyBackground(QPainter& destination, const QRect& rect) const
{
    m_background.CopyTo(destination, rect);
}

void CBitmapDialog::OnCtlColor(QWidget*, CtlColorKind kind, CtlColor& colours)
{
    switch (kind) {
    case CtlColorKind::Static:
        if (m_gradient) {
            // Labels show the painted gradient through; Qt paints children over their parent.
            colours.transparent = true;
            colours.brush = Qt::NoBrush;
        } else {
            colours.textBackground = ToQColor(m_staticBackgroundColour);
            colours.brush = QBrush(colours.textBackground);
        }
        break;
    case CtlColorKind::Dialog:
        colours.textBackground = ToQColor(m_backgroundColour1);
        colours.brush = QBrush(colours.textBackground);
        break;
    case CtlColorKind::Other:
        break;
    }
}

void CBitmapDialog::applyStaticColours()
{
    for (QLabel* label : findChildren<QLabel*>()) {
        // Controls that paint themselves ask for their colours when they paint.
        if (label->metaObject() != &QLabel::staticMetaObject)
            continue;
        CtlColor colours;
        OnCtlColor(label, CtlColorKind::Static, colours);
        // Transparent colours or an empty brush leave the label unfilled, so the painted gradient
        // shows through it.
        const bool fill = !colours.transparent && colours.brush.style() != Qt::NoBrush;
        label->setAutoFillBackground(fill);
        if (fill) {
            QPalette palette = label->palette();
            palette.setBrush(QPalette::Window, colours.brush);
            label->setPalette(palette);
        }
    }
}

void CBitmapDialog::paintEvent(QPaintEvent*)
{
    ReloadSkin();
    m_background.CreateIfMissing(this);
    if (m_background.IsEmpty())
        return;

    // Probing comes before flattening, so a gradient dialog's first paint can already drop to
    // flat.
    probeDisplay();
    flattenWhenUnsupported();

    {
        QPainter buffer(&m_background.Image());
        PaintBackground(buffer);
    }

    QRegion erase(rect());
    QList<QWidget*> clipControls;
    for (const CSizer& sizer : std::as_const(m_sizers))
        sizer.CollectClipControls(clipControls);
    // Visible clip controls are cut out of the region, so the copy is not drawn underneath them.
    for (QWidget* control : std::as_const(clipControls)) {
        if (control->isVisible())
            erase -= control->geometry();
    }
    QPainter screen(this);
    screen.setClipRegion(erase);
    m_background.Blit(screen);
}

void CBitmapDialog::resizeEvent(QResizeEvent* event)
{
    m_background.Create(this);
    QDialog::resizeEvent(event);
    if (!m_sizingEnabled)
        return;
    DeferredWindowPos batch;
    // Sizers move their controls only after the derived dialog sets m_sizingEnabled, all in one
    // batch.
    batch.Begin(int(m_sizers.size()));
    for (const CSizer& sizer : std::as_const(m_sizers))
        sizer.Relayout(batch);
    batch.End();
    update();
}

void CBitmapDialog::showEvent(QShowEvent* event)
{
    // Labels created after construction get their colours here, since the constructor's reload ran
    // before they existed.
    applyStaticColours();
    QDialog::showEvent(event);
}
