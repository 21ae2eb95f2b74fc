#include "main_window_fixture.h"

#include "app/core/ini_file.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/criteria_panels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

// Answers armed for a box that never came: they must not answer a later test's box.
QList<QPointer<QTimer>>& ArmedAnswers()
{
    static QList<QPointer<QTimer>> timers;
    return timers;
}

}  // namespace

QTimer* ArmAnswer(QTimer* timer)
{
    ArmedAnswers().append(timer);
    return timer;
}

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(m_settings.isValid());
    ASSERT_TRUE(m_files.isValid());
    m_iniPath = m_settings.filePath(QStringLiteral("Quillmark.ini"));
    m_profile = std::make_unique<ProfileStore>(m_settings.filePath(QStringLiteral("profile.conf")));
}

void MainWindowTest::TearDown()
{
    CloseWindow();
    for (const QPointer<QTimer>& timer : std::as_const(ArmedAnswers()))
        delete timer.data();
    ArmedAnswers().clear();
}

void MainWindowTest::WritePreference(const QString& key, int value)
{
    CINIFile ini;
    ini.SetPath(m_iniPath);
    ASSERT_TRUE(ini.WriteInt(QStringLiteral("Preferences"), key, value));
}

void MainWindowTest::CreateWindow()
{
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QString(), m_fontStep);
    m_window->show();
}

void MainWindowTest::CloseWindow()
{
    if (!m_window)
        return;
    m_window->OnCancel();
    m_window.reset();
}

void MainWindowTest::CreateFile(const QString& name)
{
    QFile file(m_files.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name.toUtf8());
}

void MainWindowTest::ListFiles()
{
    CShellTreeCtrl& tree = m_window->FolderTree();
    tree.SelectItem(tree.SelectPath(m_files.path()));
    ASSERT_EQ(tree.SelectedPath(), m_files.path());
    // The tree may have held the folder already; a refresh lists it in any case.
    m_window->RefreshFileList();
    WaitForListing();
}

void MainWindowTest::WaitForListing()
{
    ASSERT_TRUE(WaitUntil([this] { return !m_window->IsListingBusy(); }));
    QApplication::processEvents();
}

void MainWindowTest::SelectAllRows()
{
    m_window->ListCtrl().Model().SelectAllRows(true);
    QApplication::processEvents();
}

void MainWindowTest::CreateDigestFiles(qint64 bigSize)
{
    QFile big(FilePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(bigSize));
    big.close();
    QFile small(FilePath(QStringLiteral("abc.txt")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly) && small.write("abc") == 3);
}

void MainWindowTest::SetPrefixAndScript(const QString& prefix, const QString& script)
{
    FavouriteSetup setup = m_window->CurrentSetup();
    setup.criteria.special.runScript = !script.isEmpty();
    setup.criteria.scriptText = script;
    m_window->ApplySetup(setup);
    m_window->Panels().Edit(kEditPrefix)->setText(prefix);
}

QStringList MainWindowTest::RowNames() const
{
    QStringList names;
    const CShellListModel& model = m_window->ListCtrl().Model();
    for (int row = 0; row < model.GetRowCount(); ++row)
        names << model.GetItemName(row);
    names.sort();
    return names;
}

QStringList MainWindowTest::NewNames() const
{
    QStringList names;
    const CShellListModel& model = m_window->ListCtrl().Model();
    for (int row = 0; row < model.GetRowCount(); ++row)
        names << model.GetItemNewName(row);
    names.sort();
    return names;
}

QStringList MainWindowTest::NamesOnDisk(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

void ChooseFileIn(QFileDialog* dialog, const QString& path)
{
    dialog->selectFile(path);
    // selectFile leaves the name box alone while it has the focus, which depends on how soon the
    // dialog was served; the typed path is what the dialog's own accept checks.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name as its button does
}

void AnswerNextMessageBox(int buttonIndex)
{
    ArmAnswer(ServeNextModal([buttonIndex](QWidget& box) {
        const QList<QAbstractButton*> buttons = AnswerButtons(box);
        if (buttonIndex < buttons.size())
            buttons[buttonIndex]->click();
    }));
}

void PressInNextDialog(const QString& buttonName)
{
    ArmAnswer(ServeNextModal([buttonName](QWidget& dialog) {
        if (auto* button = dialog.findChild<QAbstractButton*>(buttonName))
            button->click();
    }));
}

ModalBoxWatcher::ModalBoxWatcher()
    : m_driver(
        ModalTimes::EveryTick,
        [this](QWidget& box) {
            QStringList texts = LabelTexts(box);
            texts.removeAll(QString());
            m_texts << texts.join(u' ');
            box.close();
        },
        10)
{
}

QColor MostPaintedColour(const QImage& picture, const QRect& area)
{
    // Shades a few levels apart are one paint: a face drawn as a gradient is many exact colours, none
    // of them as frequent as the one colour of the text drawn over it.
    const auto shadeOf = [](QRgb colour) { return colour & 0xF0F0F0u; };
    QHash<QRgb, int> counts;
    QHash<QRgb, int> shadeCounts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb colour = picture.pixel(x, y) | 0xFF000000u;
            ++counts[colour];
            ++shadeCounts[shadeOf(colour)];
        }
    }
    const auto most = [](const QHash<QRgb, int>& table, const auto& counted) {
        QRgb found = 0;
        int foundCount = -1;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (counted(it.key()) && it.value() > foundCount) {
                found = it.key();
                foundCount = it.value();
            }
        }
        return found;
    };
    const QRgb shade = most(shadeCounts, [](QRgb) { return true; });
    // The commonest exact colour of that shade, so that a plain fill reads as exactly its colour.
    return QColor::fromRgb(most(counts, [&](QRgb colour) { return shadeOf(colour) == shade; }));
}
