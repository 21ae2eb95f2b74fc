#pragma once

#include <QByteArray>

// Thunar keeps every custom action of the user in one XML file; these edit Quillmark's action in
// it and leave the others as they are.

// The file's text with Quillmark's action (an <action> element holding `action`) added or replaced;
// an empty file gets a new list. Empty when the file holds text but no list of actions, which is
// not to be overwritten.
QByteArray WithThunarAction(const QByteArray& file, const QByteArray& action);
// The file's text without Quillmark's action, byte for byte what it was before the action was added.
QByteArray WithoutThunarAction(const QByteArray& file);
// Quillmark's <action> element, marked with its own unique id.
QByteArray ThunarAction(const QString& name, const QString& comment, const QString& command, const QString& icon);
