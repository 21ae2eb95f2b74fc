/*
 * A dialog with one text area listing character translations as "source=target" lines, plus free
 * functions that convert between that text and translation pairs. The dialog takes and returns
 * text with "\r\n" line ends, while its edit works with "\n". A caller turns pairs into text, lets
 * the user edit it, parses the result back into pairs, and shows the warning message when there
 * are more pairs than can be saved.
 */
#include "character_translations.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CCharacterTranslations::CCharacterTranslations(QWidget* parent)
    : COptionDialog({QStringLiteral("字符转换"),
                     QStringLiteral("重命名过程中字符转换将应用。在主屏幕上单击 <b>重命名</b> "
                                    "，根据上述条件转换选择的文件字符。"),
                     QStringLiteral("::/charactertranslations.htm"), QStringLiteral("::/charactertranslations.htm"),
                     true},
                    parent)
{
    Body()->addWidget(new QLabel(QStringLiteral("每行输入一个条目，分隔按 ="), this));
    m_edit = NamedControl(new QPlainTextEdit(this), 1224);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    Body()->addWidget(m_edit, 1);
    // The list is what the dialog is for: it opens ready for typing, before the buttons of the header.
    m_edit->setFocus();
    resize(420, 400);
}

CCharacterTranslations::~CCharacterTranslations() = default;

// m_text keeps the text exactly as given, so GetText after a cancelled dialog returns it
// unchanged.
void CCharacterTranslations::SetText(const QString& text)
{
    m_text = text;
    // The edit keeps its own line ends; "\r\n" would show the "\r".
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(shown);
}

// Line ends go back to "\r\n" so the returned text uses the same convention TranslationPairsToText
// produces.
void CCharacterTranslations::accept()
{
    m_text = m_edit->toPlainText();
    m_text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    COptionDialog::accept();
}

QString TranslationPairsToText(const QList<TRANSLATIONPAIR>& pairs)
{
    QString text;
    for (const TRANSLATIONPAIR& pair : pairs)
        text += pair.sourceCodes + QLatin1Char('=') + pair.targetCodes + QStringLiteral("\r\n");
    return text;
}

// Only the first "=" splits a line: "ab=cd\r" gives "ab" and "cd", and "a=b=c" gives "a" and
// "b=c". The length check runs before the "\r" is removed, so "a\r" passes it and is then dropped
// for having no "=". A line "=x" yields an empty source.
QList<TRANSLATIONPAIR> TranslationPairsFromText(const QString& text)
{
    QList<TRANSLATIONPAIR> pairs;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.size() < 2)
            continue;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        TRANSLATIONPAIR pair;
        pair.sourceCodes = line.left(equals);
        pair.targetCodes = line.mid(equals + 1);
        pairs.append(pair);
    }
    return pairs;
}

QString TooManyTranslationPairsMessage()
{
    return QStringLiteral("注意：您已经定义了多个 %1 条目。\n多余的条目将在此会话期间工作，但是当你关闭程序，"
                          "他们将不会被保存。")
        .arg(kMaxSavedTranslationPairs);
}
