/*
 * Exercises the clipboard layer against the test application's real clipboard. It covers a helper
 * that holds the clipboard open for writing when given an owner and for reading otherwise, and
 * free functions that copy, test and read text by numeric format. It also covers the builder and
 * parser for the HTML clipboard header, and the table that maps format names and MIME types to
 * numbers. SetUp starts the shared application before clearing the clipboard, because the
 * clipboard object exists only once the application does, so every fixture test begins with an
 * empty clipboard. The HTML and format tests run without the fixture and do not clear it first.
 */
#include "app/core/clipboard_formats.h"
#include "app/core/clipboard_helper.h"
#include "app/core/clipboard_text.h"
#include "app/core/html_clipboard_text.h"

#include "test_application.h"

#include <QClipboard>
#include <QMimeData>
#include <QThread>

#include <gtest/gtest.h>

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        QGuiApplication::clipboard()->clear();
    }
    // Owner handed to helpers that write; a helper built without one opens for reading only.
    QObject owner;
};

TEST_F(ClipboardTest, HelperWritesFormatsThatAddUp)
{
    {
        // The inner block ends the writer's life before the reads below, so what it put is on the
        // clipboard by then; the reads show that its two puts add up rather than the second
        // replacing the first.
        CClipboardHelper writer(&owner);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_TRUE(writer.PutText(QStringLiteral("plain 文本")));
        EXPECT_TRUE(writer.PutText(QStringLiteral("https://example.org/page"), ClipboardFormat::SourceUrl));
    }
    EXPECT_EQ(GetClipboardText(), QStringLiteral("plain 文本"));
    EXPECT_TRUE(IsClipboardTextPresent());
    EXPECT_TRUE(IsClipboardFormatPresent(ClipboardFormat::SourceUrl));
    // Only the two formats put are present, so nothing adds an HTML copy on its own.
    EXPECT_FALSE(IsClipboardFormatPresent(ClipboardFormat::Html));

    CClipboardHelper reader;
    QList<CLIPBOARDITEM> items;
    // Two items, one for each format the writer put.
    EXPECT_EQ(reader.GetAllTexts(items), 2);
    QString url;
    EXPECT_TRUE(reader.GetSourceUrl(url));
    EXPECT_EQ(url, QStringLiteral("https://example.org/page"));
    // This helper was made without an owner, so it opened for reading and PutText refuses.
    EXPECT_FALSE(reader.PutText(QStringLiteral("no owner, no writing")));
}

TEST_F(ClipboardTest, OpenRefusesMismatchedRequests)
{
    CClipboardHelper helper;
    // Open refuses an owner with a read request and a write request with no owner; only an owner
    // with writing succeeds.
    EXPECT_FALSE(helper.Open(&owner, false));
    EXPECT_FALSE(helper.Open(nullptr, true));
    EXPECT_TRUE(helper.OpenForWriting(&owner));
    helper.Close();
    EXPECT_FALSE(helper.IsOpen());
    QString text = QStringLiteral("x");
    // Once the helper is closed, GetText fails and also empties its out argument, which is why the
    // x is gone.
    EXPECT_FALSE(helper.GetText(text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(ClipboardTest, SourceUrlFromUrlAndHtmlFormats)
{
    // The URL format text holds a title line and then the address; the expected result is the part
    // after the newline with the blanks around it trimmed.
    CopyTextToClipboard(QStringLiteral("Title\n https://a.example/x "), ClipboardFormat::UrlW, true);
    CClipboardHelper reader;
    QString url;
    EXPECT_TRUE(reader.GetSourceUrl(url));
    EXPECT_EQ(url, QStringLiteral("https://a.example/x"));

    QString html = QStringLiteral("<b>bold</b>");
    // BuildHtmlClipboardText rewrites html in place, wrapping it in a header that carries the
    // source address, and GetSourceUrl reads the address back from that header.
    BuildHtmlClipboardText(html, QStringLiteral("https://b.example/"));
    CopyTextToClipboard(html, ClipboardFormat::Html, true);
    EXPECT_TRUE(reader.GetSourceUrl(url));
    EXPECT_EQ(url, QStringLiteral("https://b.example/"));
}

TEST_F(ClipboardTest, OtherThreadsSeeNoClipboard)
{
    CopyTextToClipboard(QStringLiteral("ui only"), 0, true);
    QString seen = QStringLiteral("unset");
    bool wrote = true;
    // seen and wrote start at values different from the expected results, so a call that did
    // nothing would show up as a failure.
    QThread* worker = QThread::create([&] {
        seen = GetClipboardText();
        wrote = CopyTextToClipboard(QStringLiteral("from worker"), 0, true);
    });
    worker->start();
    worker->wait();
    delete worker;
    // Off the GUI thread, reading gives an empty string and writing reports failure, and the text
    // put from the main thread stays.
    EXPECT_EQ(seen, QString());
    EXPECT_FALSE(wrote);
    EXPECT_EQ(GetClipboardText(), QStringLiteral("ui only"));
}

TEST(HtmlClipboardText, HeaderOffsetsPointAtTheirMarks)
{
    QString text = QStringLiteral("line1\r\nline2 \r\n\t ");
    BuildHtmlClipboardText(text, QStringLiteral("https://src.example/"));
    // The lambda reads the ten characters after a key as a number, so it assumes each offset is
    // written in ten digits.
    auto offset = [&text](const QString& key) {
        const qsizetype at = text.indexOf(key) + key.size();
        return text.mid(at, 10).toInt();
    };
    EXPECT_TRUE(text.startsWith(QStringLiteral("Version:0.9\nStartHTML:")));
    EXPECT_EQ(text.mid(offset(QStringLiteral("StartHTML:")), 6), QStringLiteral("<html>"));
    // EndHTML equals the length of the whole rebuilt text, so offsets count characters of this
    // QString.
    EXPECT_EQ(offset(QStringLiteral("EndHTML:")), text.size());
    // The fragment begins with the text itself, with its CRLF turned into a bare LF.
    EXPECT_EQ(text.mid(offset(QStringLiteral("StartFragment:")), 11), QStringLiteral("line1\nline2"));
    EXPECT_EQ(text.mid(offset(QStringLiteral("EndFragment:")), 18), QStringLiteral("<!--EndFragment-->"));

    QString url;
    QString parsed = text;
    // Parsing strips the header back off in place and hands out the source address.
    ParseHtmlClipboardText(parsed, url);
    EXPECT_EQ(url, QStringLiteral("https://src.example/"));
    EXPECT_TRUE(parsed.startsWith(QStringLiteral("<html>")));
    EXPECT_TRUE(parsed.endsWith(QStringLiteral("</html>")));
}

TEST(HtmlClipboardText, HostileOffsetsLeaveTheTextWhole)
{
    // The cases are a start past the end, an offset too long for any integer, an end past the
    // text, and keys in reverse order whose range lies inside the header; each must leave the text
    // unchanged.
    const QString cases[] = {
        QStringLiteral("StartHTML:0000000500\nEndHTML:0000000010\nx"),
        QStringLiteral("StartHTML:99999999999999999999\nEndHTML:5\n"),
        QStringLiteral("StartHTML:0000000002\nEndHTML:9999999999\n"),
        QStringLiteral("EndHTML:0000000001\nStartHTML:0000000000\n"),
    };
    for (const QString& original : cases) {
        QString text = original;
        QString url;
        ParseHtmlClipboardText(text, url);
        EXPECT_EQ(text, original);
    }
}

TEST(ClipboardFormats, NamesNumbersAndTypes)
{
    EXPECT_EQ(GetClipboardFormatNameText(ClipboardFormat::Html), QStringLiteral("HTML Format"));
    // Name lookup ignores case: the lower-case name gets the same number as the built-in HTML
    // format.
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("html format")), ClipboardFormat::Html);
    // Predefined formats such as Unicode text have no name.
    EXPECT_EQ(GetClipboardFormatNameText(ClipboardFormat::UnicodeText), QString());
    const unsigned custom = RegisterClipboardFormat(QStringLiteral("Quillmark Test Format"));
    // A new name gets a number at least eight past the first registered one, and registering it
    // again returns that same number.
    EXPECT_GE(custom, ClipboardFormat::FirstRegistered + 8);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("Quillmark Test Format")), custom);
    EXPECT_EQ(ClipboardFormatOfMimeType(QStringLiteral("text/html")), ClipboardFormat::Html);
    // A MIME parameter after the semicolon does not stop the match.
    EXPECT_EQ(ClipboardFormatOfMimeType(QStringLiteral("text/plain;charset=utf-8")), ClipboardFormat::UnicodeText);
    EXPECT_EQ(DefaultTextFormat(0), 13u);

    QMimeData data;
    data.setText(QStringLiteral("t"));
    data.setHtml(QStringLiteral("<i>h</i>"));
    QList<unsigned> formats;
    QStringList names;
    // setText and setHtml give two MIME types, reported as two formats along with their names.
    EXPECT_EQ(GetDataObjectFormatNames(&data, formats, names), 2);
    EXPECT_TRUE(formats.contains(ClipboardFormat::Html));
    EXPECT_TRUE(names.contains(QStringLiteral("HTML Format")));
    EXPECT_EQ(GetDataObjectText(&data, ClipboardFormat::Html), QStringLiteral("<i>h</i>"));
}
