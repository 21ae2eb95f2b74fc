/*
 * Builds a criteria panel's header, an enable box or title then a stretch and an optional reset
 * button, above a grid. It draws the active or plain frame through a style sheet keyed on the
 * panel's object name, which is the box id as a number. SetHighlight restyles only when something
 * changed, and the constructor's own call sets the first sheet.
 */
#include "criteria_group_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QString CssColour(COLORREF colour)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(ColourRed(colour)).arg(ColourGreen(colour)).arg(ColourBlue(colour));
}

}  // namespace

CCriteriaGroupBox::CCriteriaGroupBox(int boxId, const QString& title, int enableId, int resetId, QWidget* parent)
    : QGroupBox(parent), m_boxId(boxId)
{
    // The QGroupBox#id selectors of the style sheet depend on this name, so each box's rules reach
    // only that box.
    setObjectName(QString::number(boxId));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 6);
    outer->setSpacing(3);

    auto* header = m_header = new QHBoxLayout;
    header->setSpacing(4);
    if (enableId != 0) {
        m_enable = new QCheckBox(title, this);
        m_enable->setObjectName(QString::number(enableId));
        m_enable->setChecked(true);
        header->addWidget(m_enable);
    } else {
        m_title = new QLabel(title, this);
        m_title->setTextFormat(Qt::PlainText);
        header->addWidget(m_title);
    }
    header->addStretch(1);
    if (resetId != 0) {
        m_reset = new QToolButton(this);
        m_reset->setObjectName(QString::number(resetId));
        m_reset->setText(QStringLiteral("R"));
        m_reset->setAutoRaise(true);
        m_reset->setFixedSize(18, 18);
        header->addWidget(m_reset);
    }
    outer->addLayout(header);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(3);
    outer->addLayout(m_grid);
    outer->addStretch(1);
    // m_highlighted and m_colour already equal false and 0 here, but the empty style sheet stops
    // the early return, so the plain frame is applied.
    SetHighlight(false, 0);
}

void CCriteriaGroupBox::AddTitleWidget(QWidget* widget)
{
    // Index 0 holds the enable box or the title, so the widget goes right after it and before the
    // stretch.
    m_header->insertWidget(1, widget);
}

void CCriteriaGroupBox::SetTitleFont(const QFont& font)
{
    if (m_enable)
        m_enable->setFont(font);
    if (m_title)
        m_title->setFont(font);
}

void CCriteriaGroupBox::SetHighlight(bool active, COLORREF colour)
{
    if (active == m_highlighted && colour == m_colour && !styleSheet().isEmpty())
        return;
    m_highlighted = active;
    m_colour = colour;
    const QString name = objectName();
    QString css;
    if (active) {
        // White text when the highlight is too dark to read black on it.
        const QString text = ColourLuminance(colour) < 0.7 ? QStringLiteral("white") : QStringLiteral("black");
        // Only the panel's own switch or title is a heading; the check boxes inside stay plain.
        const QString heading =
            m_enable ? QStringLiteral("QCheckBox#") + m_enable->objectName() : QStringLiteral("QLabel#title");
        // The heading selector uses the enable box's object name as it is at this call. The frame
        // is the colour lightened by 0.25 and the heading background the colour itself.
        css = QStringLiteral("QGroupBox#%1 { border: 3px double %2; margin-top: 0px; }"
                             "QGroupBox#%1 > %5 { background: %3; color: %4; }")
                  .arg(name, CssColour(LightenColour(colour, 0.25)), CssColour(colour), text, heading);
    } else {
        // The padding makes up for the thinner frame, so that the controls stay put when the panel turns active.
        css = QStringLiteral("QGroupBox#%1 { border: 1px solid #c0c0c0; border-radius: 2px; padding: 2px; "
                             "margin-top: 0px; }")
                  .arg(name);
    }
    // The label's name must match the QLabel#title heading rule.
    if (m_title)
        m_title->setObjectName(QStringLiteral("title"));
    setStyleSheet(css);
}
