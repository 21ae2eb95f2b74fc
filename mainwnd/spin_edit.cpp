#include "spin_edit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

CSpinEdit::CSpinEdit(QWidget* parent) : QLineEdit(parent)
{
}

void CSpinEdit::SetRange(int lowest, int highest)
{
    m_lowest = lowest;
    m_highest = highest;
    m_hasRange = true;
}

void CSpinEdit::SetMask(const QString& characters)
{
    if (characters.isEmpty()) {
        setValidator(nullptr);
        return;
    }
    const QRegularExpression allowed(u'[' + QRegularExpression::escape(characters) + QStringLiteral("]*"));
    setValidator(new QRegularExpressionValidator(allowed, this));
}

void CSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_hasRange && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CSpinEdit::wheelEvent(QWheelEvent* event)
{
    if (!m_hasRange || !hasFocus()) {
        QLineEdit::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0)
        Step(delta > 0 ? 1 : -1);
    event->accept();
}

void CSpinEdit::Step(int delta)
{
    bool ok = false;
    const int current = text().trimmed().toInt(&ok);
    const int next = std::clamp(ok ? current + delta : m_lowest, m_lowest, m_highest);
    if (ok && next == current)
        return;
    setText(QString::number(next));
    emit textEdited(text());
}
