#pragma once

#include "app/core/ini_file.h"

#include <QBuffer>
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip of the day: one line of the tips file after another, the position kept in the
// preferences INI file.
class CTipDlg : public QDialog {
    Q_OBJECT

public:
    // Without paths: "Tips.txt" beside the program and the program's preferences file.
    explicit CTipDlg(QWidget* parent = nullptr, const QString& tipsPath = {}, const QString& iniPath = {});
    // Over the preferences file the caller has read already, so that it is not read again.
    CTipDlg(QWidget* parent, const QString& tipsPath, CINIFile& ini);
    // Stores the position of the next tip.
    ~CTipDlg() override;

    QString GetTip() const { return m_tip; }
    int GetStartUp() const { return m_startUp; }

    void ReadNextTip();

    void accept() override;

protected:
    // The reading trouble message; tests answer it without a window.
    virtual void ShowReadError();

private:
    void Build(const QString& tipsPath);
    bool readLine(QString& line);

    CINIFile m_ownIni;
    CINIFile& m_ini;
    // The tips file, read whole when the dialog is made: only a regular file of a sensible size.
    QBuffer m_file;
    bool m_hasFile = false;
    bool m_readErrorPending = false;
    int m_startUp = 1;
    QString m_tip;
    QLabel* m_tipLabel = nullptr;
    QCheckBox* m_startUpBox = nullptr;
    QPushButton* m_next = nullptr;
};
