#include "main_window_fixture.h"

#include "mainwnd/criteria_panels.h"
#include "script/script_engine.h"

#include <QLineEdit>

namespace {

// A property that a file has no value for, or that does not exist, reads as an empty text in the
// window's scripts, tags and listing conditions; only the number and date forms are undefined.
class AbsentPropertyThroughWindow : public MainWindowTest {
protected:
    static void SetUpTestSuite() { StartScriptEngine(); }
};

TEST_F(AbsentPropertyThroughWindow, IsAnEmptyTextInScriptsTagsAndConditions)
{
    CreateFile(QStringLiteral("photo1.jpg"));
    CreateFile(QStringLiteral("notes.txt"));
    const ModalBoxWatcher boxes;
    CreateWindow();
    m_window->Panels()
        .Edit(kEditFilterCondition)
        ->setText(QStringLiteral("fileProperty('System.Title') === '' && fileProperty('Nothing') === ''"));
    ListFiles();
    ASSERT_EQ(RowNames(), (QStringList {QStringLiteral("notes.txt"), QStringLiteral("photo1.jpg")}))
        << boxes.Texts().join(u'|').toStdString();
    SelectAllRows();

    struct Case {
        const char* prefix;
        const char* script;
        QStringList newNames;
    };
    // Each case changes the names the one before it gave, so that waiting for them waits for its preview.
    const Case cases[] = {
        {"",
         "newName = name + '-' + fileProperty('System.Title') + fileProperty('标题');",
         {"notes-.txt", "photo1-.jpg"}},
        {"",
         "newName = typeof filePropertyNum('System.Title') + typeof filePropertyDate('System.Title');",
         {"undefinedundefined.jpg", "undefinedundefined.txt"}},
        {"", "newName = name + '-' + fileProperty('System.NoSuchThing');", {"notes-.txt", "photo1-.jpg"}},
        {"<System.Title>x-", "", {"x-notes.txt", "x-photo1.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SetPrefixAndScript(QString::fromUtf8(c.prefix), QString::fromUtf8(c.script));
        EXPECT_TRUE(WaitUntil([&] { return NewNames() == c.newNames; })) << NewNames().join(u' ').toStdString();
    }
    EXPECT_EQ(boxes.Texts(), QStringList());
}

}  // namespace
