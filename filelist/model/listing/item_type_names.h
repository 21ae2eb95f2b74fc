#pragma once

#include <QHash>
#include <QMimeDatabase>
#include <QString>

// The type texts of the listed items, by name only as CShellPidl::GetTypeName gives them, for one
// listing. Asking the MIME database costs microseconds a name; but unless a name is one of the few
// that a whole-name or wildcard pattern matches, its type follows from the text after its first dot
// alone, so each such ending is asked once.
class ItemTypeNames {
public:
    QString TypeName(const QString& name);

private:
    QString LookUp(const QString& name) const;

    QMimeDatabase m_mimeTypes;
    QHash<QString, QString> m_byEnding;
};
