#pragma once

#include "option_dialog.h"

#include "dialog_profile.h"

#include <QString>

class ProfileStore;
class QIcon;
class QLineEdit;
class QsciScintilla;

// The profile value of the script editor's sample name, and the name used while it is empty.
inline constexpr char kScriptTestNameSection[] = "Settings";
inline constexpr char kScriptTestNameValue[] = "javadlgtestfromfile";
inline constexpr char kDefaultScriptTestName[] = "/testfolder/test_file_name.ext";

// The editor of the renaming script, with a test run on a sample name.
class CJavaScriptDialog : public COptionDialog {
    Q_OBJECT

public:
    explicit CJavaScriptDialog(QWidget* parent = nullptr);
    // Stores the window placement.
    ~CJavaScriptDialog() override;

    // The profile that keeps the placement; without one the user's profile is opened.
    void SetProfileStore(ProfileStore* profile);
    // The picture at the caption's left, 32 pixels square.
    void SetCaptionIcon(const QIcon& icon);

    void SetScript(const QString& script);
    QString GetScript() const { return m_script; }
    void SetTestName(const QString& name);
    // Read back whatever closed the dialog.
    QString GetTestName() const;
    void SetNewLocation(const QString& path) { m_newLocation = path; }
    void SetIncludeSugar(bool on) { m_includeSugar = on; }
    void SetIncludeDate(bool on) { m_includeDate = on; }

    // Runs the editor's script on the test name and shows the result.
    void Test();
    QString GetTestResult() const;

    void accept() override;

protected:
    bool OnPaintBackground(QPainter& painter, const QRect& client) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpEditor();
    QString editorText() const;
    ProfileStore& profile() { return m_profile.Get(); }
    void restorePlacement();
    void savePlacement();

    QString m_script;
    QString m_newLocation;
    bool m_includeSugar = false;
    bool m_includeDate = false;
    QsciScintilla* m_editor = nullptr;
    QLineEdit* m_testName = nullptr;
    QLineEdit* m_result = nullptr;
    DialogProfile m_profile;
    bool m_placementRestored = false;
};
