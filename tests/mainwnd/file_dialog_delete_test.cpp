#include "file_dialog_test_support.h"
#include "main_window_fixture.h"

#include "filelist/guarded_file_dialog.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ShowsTheWait()
{
    return QGuiApplication::overrideCursor() != nullptr && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

bool MakeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

// Items deleted through the real file dialog, opened as the program opens it, on the local disk.
class FileDialogDeleteTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_folder = FilePath(QStringLiteral("shown"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // Out of the folder shown, reached only through links.
        m_outside = FilePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(m_outside));
        ASSERT_TRUE(MakeFile(QFile::encodeName(m_outside + QStringLiteral("/keep.txt"))));
        CreateWindow();
    }

    QByteArray Shown(const QByteArray& name) const { return QFile::encodeName(m_folder) + '/' + name; }

    // Opens the dialog in the folder, deletes the row `row` with Yes to every question, and calls `onYes`
    // as a Yes is given. Returns once the dialog shows no wait and either has read its folder again
    // without the row or has said why it was not removed (the texts of such boxes in `m_failures`).
    void DeleteInDialog(const QString& row, const std::function<void(GuardedFileDialog&)>& onYes = nullptr)
    {
        m_failures.clear();
        bool rowGone = false;
        const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
            auto* rows = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!WaitUntil([&] { return ListedRow(*rows, row).isValid(); }, 20'000)) {
                ADD_FAILURE() << "the dialog never listed " << row.toStdString();
                dialog.reject();
                return;
            }
            const ModalDriver<QMessageBox> answer(ModalTimes::EveryTick, [&](QMessageBox& box) {
                if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {
                    QTest::mouseClick(yes, Qt::LeftButton);
                    if (onYes)
                        onYes(dialog);
                    return;
                }
                m_failures.append(LabelTexts(box).join(u'\n'));
                box.accept();
            });
            PressDeleteOn(dialog, *rows, row);
            EXPECT_TRUE(WaitUntil(
                [&] {
                    rowGone = !ListedRow(*rows, row).isValid();
                    return !ShowsTheWait() && (rowGone || !m_failures.isEmpty());
                },
                60'000));
            dialog.reject();
        });
        EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), m_folder).isEmpty());
        m_rowGone = rowGone;
    }

    QString m_folder;
    QString m_outside;
    QStringList m_failures;
    bool m_rowGone = false;
};

// 20,000 files in nested folders: keys typed into the dialog as Yes is given are taken while the busy
// cursor shows, the folder and its row are gone afterwards with a name in it that is not UTF-8, and a
// link in it to a folder elsewhere is removed as the link.
TEST_F(FileDialogDeleteTest, LargeFolderIsRemovedWhileTheDialogTakesKeys)
{
    const QByteArray big = Shown("big");
    ASSERT_EQ(::mkdir(big.constData(), 0755), 0);
    for (int outer = 0; outer < 20; ++outer) {
        const QByteArray level = big + "/d" + QByteArray::number(outer);
        ASSERT_EQ(::mkdir(level.constData(), 0755), 0);
        for (int inner = 0; inner < 10; ++inner) {
            const QByteArray folder = level + "/s" + QByteArray::number(inner);
            ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
            for (int file = 0; file < 100; ++file)
                ASSERT_TRUE(MakeFile(folder + "/f" + QByteArray::number(file)));
        }
    }
    ASSERT_EQ(::symlink(QFile::encodeName(m_outside).constData(), (big + "/d7/out").constData()), 0);
    // Qt's own folder reader does not list a name that is not UTF-8.
    ASSERT_TRUE(MakeFile(big + "/d3/s1/bad\xff"));

    QString typed;
    QList<bool> waitShownAtKeys;
    DeleteInDialog(QStringLiteral("big"), [&](GuardedFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QObject::connect(name, &QLineEdit::textChanged, name, [&](const QString& text) {
            typed = text;
            waitShownAtKeys.append(ShowsTheWait());
        });
        // Posted: taken by the dialog's event loop once the question has gone.
        for (const char key : {'a', 'b'}) {
            const int code = Qt::Key_A + (key - 'a');
            QCoreApplication::postEvent(
                name, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, QString(QLatin1Char(key))));
            QCoreApplication::postEvent(
                name, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, QString(QLatin1Char(key))));
        }
    });
    EXPECT_TRUE(m_rowGone);
    EXPECT_EQ(typed, QStringLiteral("ab"));
    EXPECT_EQ(waitShownAtKeys, QList<bool>({true, true}));
    EXPECT_TRUE(m_failures.isEmpty()) << m_failures.join(u'\n').toStdString();
    struct stat info { };
    EXPECT_NE(::lstat(big.constData(), &info), 0);
    EXPECT_TRUE(QFileInfo::exists(m_outside + QStringLiteral("/keep.txt")));
}

// A link to a folder: the link goes, the folder it leads to keeps everything in it.
TEST_F(FileDialogDeleteTest, LinkToAFolderIsRemovedAsTheLink)
{
    const QByteArray link = Shown("link");
    ASSERT_EQ(::symlink(QFile::encodeName(m_outside).constData(), link.constData()), 0);
    DeleteInDialog(QStringLiteral("link"));
    EXPECT_TRUE(m_rowGone);
    EXPECT_TRUE(m_failures.isEmpty()) << m_failures.join(u'\n').toStdString();
    struct stat info { };
    EXPECT_NE(::lstat(link.constData(), &info), 0);
    EXPECT_TRUE(QFileInfo::exists(m_outside + QStringLiteral("/keep.txt")));
}

// A row is removed byte for byte: a name whose text holds U+FFFD, or a private-use character that the
// program's own name texts give to a byte that is not UTF-8, goes, and the name of that invalid byte,
// which Qt's dialog does not list, stays.
TEST_F(FileDialogDeleteTest, RowIsRemovedByteForByteBesideANameThatIsNotUtf8)
{
    struct Case {
        const char* label;
        QByteArray listed;
        QString row;
    };
    const std::vector<Case> cases {
        {"replacement character", "x\xef\xbf\xbd", QStringLiteral("x\uFFFD")},
        {"private-use character", "x\xee\xbf\xbf", QStringLiteral("x\uEFFF")},
    };
    const QByteArray invalid = Shown("x\xff");
    ASSERT_TRUE(MakeFile(invalid));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        ASSERT_TRUE(MakeFile(Shown(test.listed)));
        DeleteInDialog(test.row);
        EXPECT_TRUE(m_rowGone);
        EXPECT_TRUE(m_failures.isEmpty()) << m_failures.join(u'\n').toStdString();
        struct stat info { };
        EXPECT_NE(::lstat(Shown(test.listed).constData(), &info), 0);
        EXPECT_EQ(::lstat(invalid.constData(), &info), 0);
    }
    // Qt's removal of the test's folder does not see it either.
    EXPECT_EQ(::unlink(invalid.constData()), 0);
}

}  // namespace
