#pragma once

#include <QString>

class QObject;

// Window-class tests on Qt objects. Each widget class answers to the name of the Windows
// control it stands in for ("Edit" for a line edit, "Button" for buttons and group boxes,
// "#32770" for a dialog, ...); a widget of no such kind answers to its Qt class name. A null
// object has the empty class name, and empty names never match. Names compare ignoring case.
// Only the Qt meta-object is consulted, so this works without linking the widgets library.

// The class name, lower-cased.
QString GetWindowClassName(const QObject* window);
bool IsWindowClass(const QObject* window, const QString& name);
bool ClassNamesEqual(const QString& a, const QString& b);

bool IsEditClass(const QString& name);
bool IsEditWindow(const QObject* window);
bool IsRichEditClass(const QString& name);
bool IsRichEditWindow(const QObject* window);
bool IsComboBoxClass(const QString& name);
bool IsComboBoxWindow(const QObject* window);
bool IsDialogWindow(const QObject* window);
// The button type of a "Button" (0 push, 1 default push, 3 check box, 6 three-state check box,
// 7 group box, 9 radio button); -1 for other classes.
int GetButtonStyle(const QObject* window);
// A widget inside another window rather than a window of its own.
bool IsChildStyle(const QObject* window);
bool IsStandardControlClass(const QString& name);
bool IsStandardControl(const QObject* window);

// The class name, or for a widget outside the standard controls the framework kind
// ("MfcView", "MfcFrameMDI", "MfcFrameMDIChild", "MfcFrameMiniDock", "MfcFrameMini",
// "MfcFrame", "MfcSplitter", "MfcDialogBar", "AfxControlBar"), lower-cased.
QString GetWindowClassNameEx(const QObject* window);
// The extended class name equals the name; a widget also answers to "MfcWnd" and its kind.
bool IsWindowOfClassEx(const QObject* window, const QString& name);
// a equals b, or b is "MfcFrame" and a is one of the other frame kinds.
bool ClassNameMatches(const QString& a, const QString& b);
// kind: 1 print, 2 page setup, 3 font, 4 colour, 5 find and replace, 6 file; 0 any of them.
bool IsCommonDialog(const QObject* window, int kind);
