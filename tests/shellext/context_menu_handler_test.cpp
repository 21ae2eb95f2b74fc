/*
 * Drives CContextMenuHandler through the calls a shell makes: Initialize with a DropDataObject of
 * paths, QueryContextMenu into a ShellMenu, GetCommandString, and InvokeCommand. Starts are
 * observed through ShownMessages(): no program lies beside the tests, so every start attempt
 * records exactly one error message, and the message count equals the number of starts.
 * HandlerTest holds one reference to a fresh handler for each test and clears the shared message
 * list first.
 */
#include "message_box_recorder.h"

#include "shellext/context_menu_handler.h"
#include "shellext/host/drop_data_object.h"
#include "shellext/module_state.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// The program file the handler would start, in the folder of the module file.
QString programBesideTests()
{
    return QFileInfo(ModuleFilePath()).absolutePath() + QStringLiteral("/quillmark");
}

// The exact message a failed start records.
QString startAttempt()
{
    return QStringLiteral("QMKMenuHandler: Error 2 while starting ") + programBesideTests();
}

class HandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The tests start no real program: nothing named quillmark lies beside them, so a start
        // shows its error at once.
        ASSERT_FALSE(QFileInfo::exists(programBesideTests()));
        m_handler = new CContextMenuHandler;
        // The fixture's own reference; TearDown's Release is its matching release.
        m_handler->AddRef();
        // ShownMessages is shared across tests, so it is cleared to keep earlier tests' messages
        // out.
        ShownMessages().clear();
    }
    void TearDown() override { m_handler->Release(); }

    HRESULT select(const QStringList& paths)
    {
        auto* data = new DropDataObject(paths);
        const HRESULT result = m_handler->Initialize(nullptr, data, nullptr);
        // The data object is released right after Initialize, so later calls rely only on what
        // Initialize kept from it.
        data->Release();
        return result;
    }

    // Fills only size, mask and verb. The verb may also be a small command offset cast to a
    // pointer, as the cases at 384 use.
    HRESULT invokeAnsi(const char* verb, std::uint32_t mask = 0)
    {
        CMINVOKECOMMANDINFO info {};
        info.cbSize = sizeof info;
        info.fMask = mask;
        info.lpVerb = verb;
        return m_handler->InvokeCommand(&info);
    }

    CContextMenuHandler* m_handler = nullptr;
};

TEST_F(HandlerTest, InitializeKeepsEveryReadablePathAndRefusesEmptyOrBrokenSelections)
{
    EXPECT_EQ(m_handler->Initialize(nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(select({}), E_FAIL);
    EXPECT_EQ(select({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b")}), S_OK);
    EXPECT_EQ(invokeAnsi("verb1"), S_OK);
    EXPECT_EQ(ShownMessages(), QStringList {startAttempt()});

    ShownMessages().clear();
    // An empty path fails the whole selection and also leaves none behind: the invoke that follows
    // starts nothing, even though the previous selection had succeeded.
    EXPECT_EQ(select({QStringLiteral("/data/a.txt"), QString(), QStringLiteral("/data/c")}), E_FAIL);
    EXPECT_EQ(invokeAnsi("verb1"), S_OK);
    EXPECT_TRUE(ShownMessages().isEmpty()) << "a selection with an unreadable path is dropped whole";
}

TEST_F(HandlerTest, QueryContextMenuInsertsOneItemAtTheIndexWithTheFirstId)
{
    ShellMenu menu;
    menu.items = {{1, QStringLiteral("Open")}, {2, QStringLiteral("Copy")}};
    // Inserted at index 1 (between "Open" and "Copy") with the first id, 100. The return value of
    // 1 is the number of ids used; the picture is 16 × 16 = 256 pixels.
    EXPECT_EQ(m_handler->QueryContextMenu(&menu, 1, 100, 200, 0), 1);
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[1].id, 100u);
    EXPECT_EQ(menu.items[1].text, QStringLiteral("Quillmark Here"));
    ASSERT_NE(menu.items[1].uncheckedBitmap, nullptr);
    EXPECT_EQ(menu.items[1].uncheckedBitmap->pixels.size(), 16u * 16u);
    EXPECT_EQ(menu.items[1].checkedBitmap, nullptr);
    EXPECT_EQ(menu.items[2].text, QStringLiteral("Copy"));

    // With CMF_DEFAULTONLY, or with a first id (201) above the last (200), nothing is added, 0 is
    // returned and the menu stays at three items.
    EXPECT_EQ(m_handler->QueryContextMenu(&menu, 0, 100, 200, CMF_DEFAULTONLY), 0);
    EXPECT_EQ(m_handler->QueryContextMenu(&menu, 0, 201, 200, 0), 0);
    EXPECT_EQ(menu.items.size(), 3u);
}

TEST_F(HandlerTest, GetCommandStringGivesVerbAndHelpInBothForms)
{
    struct Case {
        UINT type;
        const char16_t* expected;
    };
    for (const Case& c : {Case {GCS_VERBW, u"verb1"}, Case {GCS_HELPTEXTW, u"Launch Quillmark here"}}) {
        WCHAR buffer[64] = {};
        // Wide buffers are passed through the char* parameter, as the interface's signature
        // requires.
        EXPECT_EQ(m_handler->GetCommandString(0, c.type, nullptr, reinterpret_cast<char*>(buffer), 64), S_OK);
        EXPECT_EQ(QString::fromUtf16(buffer), QString::fromUtf16(c.expected)) << c.type;
    }
    char narrow[64] = {};
    EXPECT_EQ(m_handler->GetCommandString(0, GCS_HELPTEXTA, nullptr, narrow, 64), S_OK);
    EXPECT_STREQ(narrow, "Launch Quillmark here");
    // A 3-byte buffer holds two characters plus the terminator, so "verb1" comes back as "ve".
    EXPECT_EQ(m_handler->GetCommandString(0, GCS_VERBA, nullptr, narrow, 3), S_OK);
    EXPECT_STREQ(narrow, "ve") << "cut to the buffer, terminated";

    for (UINT validate : {GCS_VALIDATEA, GCS_VALIDATEW}) {
        // The validate forms answer S_OK and must leave the buffer as it was.
        char untouched[8] = "xxxxxxx";
        EXPECT_EQ(m_handler->GetCommandString(0, validate, nullptr, untouched, 8), S_OK);
        EXPECT_STREQ(untouched, "xxxxxxx");
    }
    // Only command offset 0 exists. Offset 1 gives S_FALSE, and a null buffer or a size of 0 gives
    // E_INVALIDARG.
    EXPECT_EQ(m_handler->GetCommandString(1, GCS_VERBW, nullptr, narrow, 64), S_FALSE);
    EXPECT_EQ(m_handler->GetCommandString(0, GCS_VERBW, nullptr, nullptr, 64), E_INVALIDARG);
    EXPECT_EQ(m_handler->GetCommandString(0, GCS_VERBW, nullptr, narrow, 0), E_INVALIDARG);
}

TEST_F(HandlerTest, InvokeCommandTakesItsVerbInAnyCaseOrOffsetZeroOnly)
{
    ASSERT_EQ(select({QStringLiteral("/data")}), S_OK);
    struct Case {
        const char* verb;
        HRESULT result;
    };
    // The verb must match "verb1" whole, in any case, so "verb" and "verb2" fail. Offset 0 is
    // accepted and offset 1 is refused. Each S_OK starts exactly one attempt and so records one
    // message.
    for (const Case& c :
         {Case {"verb1", S_OK}, Case {"VERB1", S_OK}, Case {"verb2", E_INVALIDARG}, Case {"verb", E_INVALIDARG},
          Case {reinterpret_cast<const char*>(0), S_OK}, Case {reinterpret_cast<const char*>(1), E_INVALIDARG}}) {
        ShownMessages().clear();
        EXPECT_EQ(invokeAnsi(c.verb), c.result);
        EXPECT_EQ(ShownMessages().size(), c.result == S_OK ? 1 : 0);
    }
}

TEST_F(HandlerTest, InvokeCommandReadsTheWideVerbOfAUnicodeRecordOnly)
{
    ASSERT_EQ(select({QStringLiteral("/data")}), S_OK);
    // The extended record carries both verbs; lpVerbW is read only when CMIC_MASK_UNICODE is set,
    // and "Verb1" matches regardless of case.
    CMINVOKECOMMANDINFOEX info {};
    info.cbSize = sizeof info;
    info.lpVerb = "other";
    info.lpVerbW = u"Verb1";
    EXPECT_EQ(m_handler->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)), E_INVALIDARG)
        << "without the Unicode flag the narrow verb counts";
    info.fMask = CMIC_MASK_UNICODE;
    EXPECT_EQ(m_handler->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)), S_OK);
    EXPECT_EQ(ShownMessages().size(), 1);
}

TEST_F(HandlerTest, InvokeCommandStartsNothingWithoutUiOrSelection)
{
    EXPECT_EQ(invokeAnsi("verb1"), S_OK);
    ASSERT_EQ(select({QStringLiteral("/data")}), S_OK);
    // With no selection, or with CMIC_MASK_FLAG_NO_UI, InvokeCommand still returns S_OK but no
    // message is shown.
    EXPECT_EQ(invokeAnsi("verb1", CMIC_MASK_FLAG_NO_UI), S_OK);
    EXPECT_TRUE(ShownMessages().isEmpty());
}

}  // namespace
