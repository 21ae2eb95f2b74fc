#pragma once

#include <QByteArray>
#include <QString>

// A Linux name is bytes and need not be UTF-8. Its text is its UTF-8 reading, except that every
// byte of an invalid sequence becomes the private-use character U+EF00 + byte (U+EF80 to U+EFFF).
// So that the mapping is one-to-one, a valid sequence that reads as one of those characters is
// escaped byte by byte too. NameBytes(NameText(b)) == b for every byte string b; a text that came
// from elsewhere is encoded as UTF-8, the escape characters again as their single bytes.

QString NameText(const QByteArray& bytes);

// Whether two names or paths are one where names are found without regard to letter case.
bool DifferOnlyInCase(const QByteArray& a, const QByteArray& b);
QByteArray NameBytes(const QString& text);
// `folder` followed by NameBytes(name); one allocation for the usual ASCII name, as a walk makes one
// such path for every item.
QByteArray NamePath(const QByteArray& folder, const QString& name);

// The file URL of a path in name text, its bytes percent-encoded, so a name that is not UTF-8 keeps them.
QString FileUrlOf(const QString& path);
