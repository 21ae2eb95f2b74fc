// The shell host: file managers run it on their selection through the launcher entries that
// registration writes, and it drives the registered context-menu handler as the shell would.
//
//   quillmark-here --verb VERB [PATH...] run the menu item with that verb on the paths, or on the
//                                        current folder when started from a menu without any
//   quillmark-here --register            register the extension module beside this program
//   quillmark-here --unregister          remove that registration
//
// Exit code 0 when done, 1 when nothing ran or the extension reported a failure (a file it could
// not write among them), 2 for a command line of another form.

#include "platform/app_paths.h"
#include "platform/name_bytes.h"
#include "shellext/host/extension_module.h"
#include "shellext/host/shell_host.h"
#include "shellext/shell_registry.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

constexpr char16_t kModuleFileName[] = u"libqmk_shellext.so";

int g_argc = 0;
char** g_argv = nullptr;
// The extensions speak to the user only when something went wrong.
bool g_messageShown = false;

// Only a desktop session gets windows; everywhere else the error stream is all there is.
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

void report(const QString& text)
{
    std::fprintf(stderr, "quillmark-here: %s\n", text.toLocal8Bit().constData());
}

QString resultText(HRESULT result)
{
    return QStringLiteral("0x%1").arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
}

int usage()
{
    report(QStringLiteral("usage: quillmark-here --verb VERB [PATH...] | --register | --unregister"));
    return 2;
}

int registration(bool registering)
{
    ExtensionModule module(AppPaths::programFolder() + u'/' + QString::fromUtf16(kModuleFileName));
    if (!module.error().isEmpty()) {
        report(module.error());
        return 1;
    }
    const HRESULT result = registering ? module.registerServer() : module.unregisterServer();
    if (result != S_OK) {
        report(QStringLiteral("registration failed (%1)").arg(resultText(result)));
        return 1;
    }
    // A file the extension could not write has been told; the run did not do all it should.
    return g_messageShown ? 1 : 0;
}

int invoke(const QString& verb, const QStringList& arguments)
{
    QStringList paths;
    for (const QString& path : arguments)
        paths << (path.startsWith(u'/') ? path : AppPaths::currentFolder() + u'/' + path);
    ShellRegistry registry(ShellRegistry::userFolder());
    const QString reason = ShellHost(registry).invokeVerb(paths, verb);
    if (!reason.isEmpty())
        report(reason);
    return reason.isEmpty() && !g_messageShown ? 0 : 1;
}

}  // namespace

// The message box of the extensions this program loads: the text on the error stream and, in
// a desktop session, in a window.
extern "C" __attribute__((visibility("default"))) void QmkShowMessageBox(const char16_t* text, const char16_t* caption)
{
    g_messageShown = true;
    const QString message = QString::fromUtf16(text);
    const QString title = QString::fromUtf16(caption);
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), message.toLocal8Bit().constData());
    if (!hasDisplay())
        return;
    QApplication application(g_argc, g_argv);
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int main(int argc, char** argv)
{
    g_argc = argc;
    g_argv = argv;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << NameText(argv[i]);
    if (arguments == QStringList {QStringLiteral("--register")})
        return registration(true);
    if (arguments == QStringList {QStringLiteral("--unregister")})
        return registration(false);
    if (arguments.size() == 2 && arguments.first() == QStringLiteral("--verb"))
        return invoke(arguments.at(1), {AppPaths::currentFolder()});
    if (arguments.size() >= 3 && arguments.first() == QStringLiteral("--verb"))
        return invoke(arguments.at(1), arguments.mid(2));
    return usage();
}
