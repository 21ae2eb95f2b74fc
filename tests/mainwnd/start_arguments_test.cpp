/*
 * Tests how the start-up arguments become a StartRequest, whose kind says whether to run, print
 * help or version, or report an error, and whose commandLine carries what a run hands over.
 * ParseStartArguments gets the argument list, a legacy text and the folder that relative paths
 * resolve against. Several paths become a "/here:" list joined by '|', and a lone favourites file
 * becomes its quoted path. Other cases run the built program and read its streams, and one test
 * checks that Qt's own buttons are translated.
 */
#include "engine/text/command_line_arguments.h"
#include "mainwnd/qt_translations.h"
#include "mainwnd/start_arguments.h"
#include "platform/name_bytes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class StartArguments : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The folder name has non-ASCII letters and a space, so paths that need quoting or
        // encoding are resolved too.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("照片 1")));
        // The files are created empty; only their existence matters. The cases below show that the
        // upper-case extension of list.QMK still counts as a favourites file.
        for (const char* name : {"a.txt", "list.QMK"}) {
            QFile file(m_dir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    StartRequest Parse(const QStringList& arguments) const
    {
        // Relative arguments resolve against the temporary folder rather than the process's
        // working directory.
        return ParseStartArguments(arguments, QStringLiteral("legacy text"), m_dir.path());
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

TEST_F(StartArguments, PathsBecomeTheHandOverList)
{
    struct Case {
        QStringList arguments;
        QString commandLine;
    };
    // Example: "./照片 1/../a.txt" is resolved and normalised to Path("a.txt"), and the absolute
    // folder argument stays as it is, giving "/here:" + both paths joined by '|' in argument
    // order. Old-style "/here:" and "/reset" arguments give back the legacy text unchanged, and
    // "--" itself adds nothing to the list.
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("照片 1")}, QStringLiteral("/here:") + Path("照片 1")},
        {{QStringLiteral("./照片 1/../a.txt"), Path("照片 1")},
         QStringLiteral("/here:") + Path("a.txt") + u'|' + Path("照片 1")},
        {{QStringLiteral("list.QMK")}, u'"' + Path("list.QMK") + u'"'},
        {{QStringLiteral("list.QMK"), QStringLiteral("a.txt")},
         QStringLiteral("/here:") + Path("list.QMK") + u'|' + Path("a.txt")},
        {{QStringLiteral("/here:/srv|/tmp")}, QStringLiteral("legacy text")},
        {{QStringLiteral("/reset")}, QStringLiteral("legacy text")},
        {{QStringLiteral("--"), QStringLiteral("a.txt")}, QStringLiteral("/here:") + Path("a.txt")},
    };
    for (const Case& test : cases) {
        const StartRequest request = Parse(test.arguments);
        EXPECT_EQ(request.kind, StartRequest::Kind::Run) << test.arguments.join(u' ').toStdString();
        EXPECT_EQ(request.commandLine, test.commandLine) << test.arguments.join(u' ').toStdString();
    }
}

// Names that the hand-over list once dropped or split, and names that are not UTF-8.
TEST_F(StartArguments, AnyPathComesThroughWhole)
{
    const QByteArray folder = NameBytes(m_dir.path()) + '/';
    const QList<QByteArray> names = {"pipe|name.jpg", "dq\"double.jpg", "my \"best\" photos", "it's $HOME \\ `x`",
                                     "new\nline\r",   "caf\xe9.txt",    "100%7C.txt",         "-dash"};
    // The leading "--" ends option parsing, so "-dash" is taken as a path and not an option.
    QStringList arguments = {QStringLiteral("--")};
    for (const QByteArray& name : names) {
        // The files are made with the raw byte names through open, so names that are not UTF-8
        // reach the file system unchanged.
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
        arguments.append(NameText(name));
    }
    const StartRequest request = Parse(arguments);
    // The files are removed before any assertion, so a failing check cannot leave them behind.
    // Parsing has already checked that they exist.
    for (const QByteArray& name : names)
        ::unlink((folder + name).constData());
    ASSERT_EQ(request.kind, StartRequest::Kind::Run) << request.message.toStdString();
    // The hand-over list is quoted as a single argument and parsed back, then split. Each path
    // must match its bytes and its position exactly, including names that hold '|', quotes or line
    // breaks.
    const QStringList paths = SplitHerePaths(ParseHereArgument(u'"' + request.commandLine + u'"'));
    ASSERT_EQ(paths.size(), names.size()) << request.commandLine.toStdString();
    for (qsizetype index = 0; index < names.size(); ++index)
        EXPECT_EQ(NameBytes(paths[index]), folder + names[index]);
}

// The command line of a favourites file, at the first start or handed over, names that file again.
TEST_F(StartArguments, FavouritesFileComesThroughWhole)
{
    const QByteArray folder = NameBytes(m_dir.path()) + '/';
    const QList<QByteArray> names = {"we\"ird.qmk",   "it's.qmk",      "two words.qmk",
                                     "pipe|name.qmk", "new\nline.qmk", "\"quoted\".qmk"};
    for (const QByteArray& name : names) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
        // Each file is parsed on its own. ParseHereArgument must find no "/here:" list, and
        // ParseFolderArgument must give back that same file byte for byte.
        const StartRequest request = Parse({NameText(name)});
        ::unlink((folder + name).constData());
        ASSERT_EQ(request.kind, StartRequest::Kind::Run) << name.constData();
        EXPECT_EQ(ParseHereArgument(request.commandLine), QString()) << name.constData();
        EXPECT_EQ(NameBytes(ParseFolderArgument(request.commandLine)), folder + name);
    }
}

TEST_F(StartArguments, HelpVersionAndErrors)
{
    struct Case {
        QStringList arguments;
        StartRequest::Kind kind;
        QString messageStart;
    };
    // Help wins even after a valid path. An unknown option is an error even after a path, and
    // after "--" the text "--help" is looked up as a path.
    const Case cases[] = {
        {{QStringLiteral("--help")}, StartRequest::Kind::Help, QStringLiteral("Usage: quillmark [PATH...]\n")},
        {{QStringLiteral("a.txt"), QStringLiteral("-h")}, StartRequest::Kind::Help, QStringLiteral("Usage:")},
        {{QStringLiteral("--version")}, StartRequest::Kind::Version, QStringLiteral("Quillmark " QMK_VERSION "\n")},
        {{QStringLiteral("missing")},
         StartRequest::Kind::Error,
         QStringLiteral("quillmark: no such file or folder: missing\n")},
        {{QStringLiteral("a.txt"), QStringLiteral("--bogus")},
         StartRequest::Kind::Error,
         QStringLiteral("quillmark: unknown option --bogus")},
        {{QStringLiteral("--"), QStringLiteral("--help")},
         StartRequest::Kind::Error,
         QStringLiteral("quillmark: no such file or folder: --help\n")},
    };
    for (const Case& test : cases) {
        const StartRequest request = Parse(test.arguments);
        EXPECT_EQ(request.kind, test.kind) << test.arguments.join(u' ').toStdString();
        EXPECT_TRUE(request.message.startsWith(test.messageStart)) << request.message.toStdString();
        // Only Run requests carry a command line.
        EXPECT_TRUE(request.commandLine.isEmpty());
    }
}

TEST_F(StartArguments, ProgramAnswersOnItsStandardStreams)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray out;
        QByteArray error;
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "Quillmark " QMK_VERSION "\n", ""},
        {{QStringLiteral("--help")}, 0, "Usage: quillmark [PATH...]\n", ""},
        {{QStringLiteral("no such folder")}, 2, "", "quillmark: no such file or folder: no such folder\n"},
    };
    for (const Case& test : cases) {
        QProcess program;
        // The program runs in the temporary folder, so the relative name in the error case is
        // looked up there.
        program.setWorkingDirectory(m_dir.path());
        program.start(QStringLiteral(QMK_PROGRAM_PATH), test.arguments);
        // The wait allows up to 30 seconds before the test fails.
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), test.exitCode);
        // Standard output only has to begin with the expected text, but standard error must match
        // it exactly, with nothing extra on either stream.
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(test.out));
        EXPECT_EQ(program.readAllStandardError(), test.error);
    }
}

TEST(QtTranslations, StandardButtonsSpeakChinese)
{
    QTranslator* translator = InstallQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QString yes = box.button(QMessageBox::Yes)->text();
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    // The translator is removed and deleted before the expectations, so the application is
    // restored before the button texts are compared.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(yes, QStringLiteral("是(&Y)"));
    EXPECT_EQ(cancel, QStringLiteral("取消"));
}

}  // namespace
