#include "main_status_bar.h"

#include "app/core/dpi_scale.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

// A bar pane holds one line: the breaks of a message written for a message box become spaces, so
// the bar never grows and pushes the panels above it.
QString OneLine(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    QString line = text;
    line.replace(breaks, QStringLiteral(" "));
    return line.trimmed();
}

}  // namespace

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("59393"));
    setSizeGripEnabled(true);
    const QString initial[3] = {QStringLiteral("统计"), QStringLiteral("收藏"), QStringLiteral("Quillmark")};
    const int widths[2] = {DpiScaleX(250), DpiScaleX(200)};
    for (int pane = 0; pane < 3; ++pane) {
        auto* label = new QLabel(initial[pane], this);
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (pane < 2) {
            label->setFixedWidth(widths[pane]);
            addWidget(label);
        } else {
            label->setMinimumWidth(1);
            addWidget(label, 1);
        }
        m_panes[pane] = label;
        m_texts[pane] = initial[pane];
    }
}

void CMainStatusBar::SetPaneText(int pane, const QString& text)
{
    if (pane < 0 || pane > 2)
        return;
    // Painted with the next pass of events: long runs serve events between their steps, and a repaint
    // here for every progress text would cost more than the work it reports.
    m_texts[pane] = text;
    m_panes[pane]->setText(OneLine(text));
}

QString CMainStatusBar::PaneText(int pane) const
{
    return pane >= 0 && pane <= 2 ? m_texts[pane] : QString();
}
