#pragma once

#include <QString>
#include <QStringList>

class ShellRegistry;

// Plays the file manager's part for registered context-menu extensions: finds the handlers
// registered for the selection, loads each one's module, hands it the selection, lets it fill a
// menu and invokes the item with the asked verb, in the order the shell calls them.
class ShellHost {
public:
    explicit ShellHost(const ShellRegistry& registry);

    // "Drive" for a mount point, "Directory" for another folder, "*" for anything else; the
    // first path decides, as the focused item does in a file manager.
    static QString SelectionKind(const QStringList& paths);

    // Empty when a handler took the verb, else why nothing was run.
    QString invokeVerb(const QStringList& paths, const QString& verb);

private:
    // The handler's module path, or empty when the class is not registered in process.
    QString modulePathOf(const QString& classText) const;
    // Empty when the handler took the verb.
    QString invokeHandler(const QString& classText, const QStringList& paths, const QString& verb);

    const ShellRegistry& m_registry;
};
