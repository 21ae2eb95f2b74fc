#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

// Saves a picture of the dialog for people to look at; tests never compare it.
void SaveDialogScreenshot(QWidget* dialog, const QString& name);

// The dialog's control of that id, at any depth.
template <typename Widget = QWidget> Widget* Control(const QWidget* dialog, int id)
{
    return dialog->findChild<Widget*>(QString::number(id));
}

inline void ClickControl(const QWidget* dialog, int id)
{
    if (auto* button = Control<QAbstractButton>(dialog, id))
        button->click();
}
