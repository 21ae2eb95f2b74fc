#pragma once

#include "mainwnd/quillmark_dlg.h"
#include "modal_driver.h"
#include "platform/profile_store.h"
#include "wait_until.h"

#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A main window over a profile and a preferences file of its own, and a folder of files to list.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Preferences written before the window reads them.
    void WritePreference(const QString& key, int value);
    void CreateWindow();
    void CloseWindow();
    void CreateFile(const QString& name);
    // A sparse "big.bin" of `bigSize` bytes and "abc.txt" holding "abc", for the digest tests.
    void CreateDigestFiles(qint64 bigSize);
    QString FilePath(const QString& name) const { return m_files.filePath(name); }
    // Selects the folder of files in the tree and waits until its listing has ended.
    void ListFiles();
    void WaitForListing();
    void SelectAllRows();
    // Sets the Add prefix, with the renaming script on when `script` is not empty.
    void SetPrefixAndScript(const QString& prefix, const QString& script);
    QStringList RowNames() const;
    QStringList NewNames() const;
    // The names in `folder` as the disk has them, sorted.
    static QStringList NamesOnDisk(const QString& folder);

    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    QString m_iniPath;
    int m_fontStep = 0;  // the step the next window starts with, as the profile's "font_z" would give it
    std::unique_ptr<ProfileStore> m_profile;
    std::unique_ptr<CQuillmarkDlg> m_window;
};

// An answer to the next modal window, from ServeNextModal, deleted at the test's end when no window
// came, so that it cannot answer a later test's.
QTimer* ArmAnswer(QTimer* timer);
// Chooses the file in an open file dialog as a person typing its path would.
void ChooseFileIn(QFileDialog* dialog, const QString& path);
// Presses the button at this position (left to right) of the next modal box that opens.
void AnswerNextMessageBox(int buttonIndex);
// Presses the button of this object name in the next modal dialog that opens.
void PressInNextDialog(const QString& buttonName);
// What most pixels of the area show: the paint behind a text, which covers only a few of them.
QColor MostPaintedColour(const QImage& picture, const QRect& area);

// Closes every modal box that opens while it lives and keeps the boxes' texts.
class ModalBoxWatcher {
public:
    ModalBoxWatcher();
    const QStringList& Texts() const { return m_texts; }

private:
    QStringList m_texts;
    ModalDriver<> m_driver;
};
