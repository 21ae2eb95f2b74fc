#pragma once

#include "main_window_fixture.h"
#include "modal_driver.h"
#include "opened_urls.h"

#include "app/core/ini_file.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_menu.h"
#include "script/script_engine.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>

// Serves every modal window that opens: the next queued answer, else the window is closed unanswered.
// The class names of the windows it saw are kept in order.
class ModalAnswers {
public:
    using Answer = std::function<void(QWidget*)>;

    void Queue(Answer answer) { m_answers.push_back(std::move(answer)); }
    QStringList seen;
    QStringList texts;  // the longest label text of each window, a message box's message

private:
    void Serve(QWidget& modal)
    {
        if (&modal == m_served)
            return;
        m_served = &modal;
        seen << QString::fromLatin1(modal.metaObject()->className());

        QString text;  // a message box's text: its longest label
        for (const QString& label : LabelTexts(modal))
            if (label.size() > text.size())
                text = label;
        texts << text;
        if (!m_answers.empty()) {
            Answer answer = std::move(m_answers.front());
            m_answers.pop_front();
            answer(&modal);
        } else {
            CloseUnanswered(&modal);
        }
    }

    // A message box's OK, No or Cancel (named by their answers), else the window's own rejection.
    static void CloseUnanswered(QWidget* modal)
    {
        for (const char* id : {"1", "7", "2"}) {
            if (auto* button = modal->findChild<QAbstractButton*>(QString::fromLatin1(id))) {
                button->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    QPointer<QWidget> m_served;
    std::deque<Answer> m_answers;
    ModalDriver<> m_driver {ModalTimes::EveryTick, [this](QWidget& modal) { Serve(modal); }, 10};
};

// The Yes button of a message box, named by its answer.
inline void PressYes(QWidget* modal)
{
    auto* yes = modal->findChild<QAbstractButton*>(QStringLiteral("6"));
    ASSERT_TRUE(yes);
    yes->click();
}

// Chooses a file in the file dialog that asked.
inline ModalAnswers::Answer ChooseFile(const QString& path)
{
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        ChooseFileIn(dialog, path);
    };
}

class MainWindowCommandsTest : public MainWindowTest {
protected:
    // The program starts the engine before its window; it is never stopped, as it cannot start twice.
    static void SetUpTestSuite() { StartScriptEngine(); }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_opened, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        MainWindowTest::TearDown();
    }

    void Open()
    {
        CreateWindow();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    QAction* Action(int command) { return m_window->MainMenu().Action(command); }
    // What a click on the item does.
    void Trigger(int command)
    {
        QAction* action = Action(command);
        ASSERT_TRUE(action) << command;
        m_window->UpdateCommandStates();
        action->trigger();
        QApplication::processEvents();
    }
    // Back to the main window after a dialog closed, as the window manager would.
    void Activate()
    {
        if (!m_window->isActiveWindow()) {
            m_window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        }
    }
    // A key typed into whatever has the focus in the main window, as a person would.
    void Press(const QString& keys)
    {
        Activate();
        const QKeyCombination key = QKeySequence(keys)[0];
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == m_window.get() ? focus : m_window.get();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        QApplication::processEvents();
    }
    int Preference(const QString& key)
    {
        CINIFile ini;
        ini.SetPath(m_iniPath);
        return ini.GetInt(QStringLiteral("Preferences"), key, -1);
    }

    // Pairs read from a small file through the import command.
    void ImportPairs(const QByteArray& pairs = "old.txt|new.txt\n")
    {
        const QString path = m_files.filePath(QStringLiteral("pairs.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pairs);
        file.close();
        m_modals.Queue(ChooseFile(path));
        Trigger(kCommandImportRenamePairs);
        ASSERT_FALSE(m_window->RenamePairs().newNames.isEmpty());
    }

    ModalAnswers m_modals;
    OpenedUrls m_opened;
};
