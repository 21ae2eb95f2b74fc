#pragma once

#include "ui/bitmap_dialog.h"

#include <QString>

class CPLGradientStatic;
class QIcon;

// The product's web site, opened by the about box's link.
inline constexpr char kProductWebSite[] = "https://www.korvath-software.example/quillmark/";

// The about box. The main window answers its two requests.
class CAboutDlg : public CBitmapDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // The product line: name, build, copyright, version and the update link.
    static QString ProductText();
    // The header picture of the about box, which the main window shows as its banner too: the program's
    // caption bar with its name and icon.
    static CPLGradientStatic* NewHeaderPicture(QWidget* parent, const QIcon& icon);

signals:
    void checkForUpdatesRequested();
    void licenceAgreementRequested();

protected:
    // Every control on white, whatever the skin gives.
    void OnCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours) override;
    void keyPressEvent(QKeyEvent* event) override;
};
