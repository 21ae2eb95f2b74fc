#pragma once

#include <QByteArray>
#include <QString>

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
// The actions of the file other than Quillmark's, as Thunar reads them, in one SHA-256 (hex): the
// same after Thunar has rewritten the file in its own form, which orders an action's elements its
// own way, writes empty texts, gives actions without one an id and keeps only the names of the
// user's language.
QString ThunarActionsDigest(const QByteArray& file);
