/*
 * Splits a script into identifier, number, string, regular-expression and punctuator tokens. Each
 * token holds its start and end offsets and whether a line end came before it, and the reader
 * gives nothing where it cannot be sure to read the text as the engine would. Reader walks the
 * text once: SkipBlanks consumes blanks and comments, ReadToken picks the token kind from its
 * first character, and Track follows parentheses. The hard case is a slash, which RegexMayFollow
 * settles from the previous token and the last closed parenthesis; where that token leaves it
 * open, the whole read fails.
 */
#include "script_tokens.h"

#include <algorithm>
#include <array>

namespace {

bool IsIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

bool IsIdentifierPart(QChar c)
{
    // Also takes Unicode digits and combining marks, and the zero-width non-joiner and joiner,
    // which ECMAScript allows inside names.
    return IsIdentifierStart(c) || c.isDigit() || c.isMark() || c == QChar(0x200C) || c == QChar(0x200D);
}

bool IsLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Longest first, so that the first match is the whole operator.
constexpr std::array<const char16_t*, 45> kPunctuators = {
    u">>>=", u"...", u"===", u"!==", u"**=", u"<<=", u">>=", u">>>", u"&&=", u"||=", u"?\?=", u"=>",
    u"==",   u"!=",  u"<=",  u">=",  u"&&",  u"||",  u"?\?", u"?.",  u"++",  u"--",  u"+=",   u"-=",
    u"*=",   u"/=",  u"%=",  u"&=",  u"|=",  u"^=",  u"**",  u"<<",  u">>",  u"{",   u"}",    u"(",
    u")",    u"[",   u"]",   u";",   u",",   u"<",   u">",   u"+",   u"-"};
// Any character outside these and the list, such as a backtick, '#' or a backslash, makes
// ReadPunctuator fail and with it the whole read.
constexpr QStringView kSingles = u"*/%&|^!~?:=.";

const std::array<QStringView, 11> kBeforeExpression = {u"return", u"typeof", u"instanceof", u"in", u"new", u"delete",
                                                       u"void",   u"throw",  u"case",       u"do", u"else"};
// Words that a script may use as names as well: a slash after them could start either.
const std::array<QStringView, 3> kNameOrKeyword = {u"of", u"yield", u"await"};
// A closing parenthesis of these heads is followed by a statement, so in if (x) /a/.test(y) the
// slash starts a regular expression.
const std::array<QStringView, 6> kControlHeads = {u"if", u"while", u"for", u"with", u"switch", u"catch"};

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) { }

    std::optional<std::vector<ScriptToken>> Read()
    {
        while (SkipBlanks()) {
            if (m_at >= m_text.size())
                return std::move(m_tokens);
            if (!ReadToken())
                return std::nullopt;
        }
        // Reached only when SkipBlanks meets an unterminated block comment.
        return std::nullopt;
    }

private:
    // Past the end it gives a null QChar, which is neither digit nor slash, so look-ahead needs no
    // bound check.
    QChar At(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    // Blanks and comments; false on an unterminated comment.
    bool SkipBlanks()
    {
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (IsLineEnd(c)) {
                m_newline = true;
                ++m_at;
            } else if (c.isSpace() && c != QChar(0x2028) && c != QChar(0x2029)) {
                ++m_at;
            } else if (c == u'/' && At(m_at + 1) == u'/') {
                while (m_at < m_text.size() && !IsLineEnd(m_text[m_at]))
                    ++m_at;
            } else if (c == u'/' && At(m_at + 1) == u'*') {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_at + 2);
                if (end < 0)
                    return false;
                // A block comment that spans a line end counts as a line end, as the engine treats
                // it.
                for (qsizetype i = m_at; i < end; ++i)
                    m_newline = m_newline || IsLineEnd(m_text[i]);
                m_at = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool ReadToken()
    {
        const qsizetype start = m_at;
        const QChar c = m_text[m_at];
        ScriptToken::Kind kind = ScriptToken::Kind::Punctuator;
        bool read = true;
        if (IsIdentifierStart(c)) {
            kind = ScriptToken::Kind::Identifier;
            while (m_at < m_text.size() && IsIdentifierPart(m_text[m_at]))
                ++m_at;
        } else if (c.isDigit() || (c == u'.' && At(m_at + 1).isDigit())) {
            kind = ScriptToken::Kind::Number;
            ReadNumber();
        } else if (c == u'\'' || c == u'"') {
            kind = ScriptToken::Kind::String;
            read = ReadString(c);
        } else if (c == u'/' && RegexMayFollow(read)) {
            kind = ScriptToken::Kind::Regex;
            read = read && ReadRegex();
        } else {
            read = read && ReadPunctuator();
        }
        if (!read)
            return false;
        // The line-end flag belongs to the token it precedes and starts again for the next.
        m_tokens.push_back({kind, start, m_at, m_newline});
        m_newline = false;
        return Track(m_tokens.back());
    }

    void ReadNumber()
    {
        // After 0x, 0b or 0o an e is a digit, so 0x1e+2 stops before the plus while 1e-5 is one
        // token. Otherwise letters, digits, underscores and dots run on without their form being
        // checked.
        const bool radix = m_text[m_at] == u'0' && QStringLiteral("xXbBoO").contains(At(m_at + 1));
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c.isLetterOrNumber() || c == u'_' || c == u'.')
                ++m_at;
            else if ((c == u'+' || c == u'-') && !radix && (m_text[m_at - 1] == u'e' || m_text[m_at - 1] == u'E'))
                ++m_at;
            else
                break;
        }
    }

    bool ReadString(QChar quote)
    {
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text[m_at];
            if (c == quote) {
                ++m_at;
                return true;
            }
            // A backslash skips the next unit, so an escaped quote or a line continuation stays
            // inside the string; a bare line end fails.
            if (c == u'\\')
                ++m_at;
            else if (IsLineEnd(c))
                return false;
        }
        return false;
    }

    bool ReadRegex()
    {
        bool inClass = false;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text[m_at];
            if (IsLineEnd(c))
                return false;
            // A slash inside a class does not close the literal, so /[/]/g is one token, and its
            // flags are read as identifier parts.
            if (c == u'\\')
                ++m_at;
            else if (c == u'[')
                inClass = true;
            else if (c == u']')
                inClass = false;
            else if (c == u'/' && !inClass)
                break;
        }
        if (m_at >= m_text.size())
            return false;
        for (++m_at; m_at < m_text.size() && IsIdentifierPart(m_text[m_at]);)
            ++m_at;
        return true;
    }

    bool ReadPunctuator()
    {
        const QStringView rest = QStringView(m_text).sliced(m_at);
        for (const char16_t* punctuator : kPunctuators) {
            const QStringView text(punctuator);
            // "?." before a digit is a conditional and a number.
            if (rest.startsWith(text) && !(text == u"?." && At(m_at + 2).isDigit())) {
                m_at += text.size();
                return true;
            }
        }
        // rest is not empty, because SkipBlanks stopped on a character before ReadToken was
        // called.
        if (!kSingles.contains(rest.front()))
            return false;
        ++m_at;
        return true;
    }

    QStringView Text(const ScriptToken& token) const
    {
        return QStringView(m_text).sliced(token.start, token.end - token.start);
    }

    // Whether a slash here starts a regular expression; `known` turns false when the token before leaves it
    // open (a closing brace ends a block or an object; of, yield and await may be names).
    bool RegexMayFollow(bool& known) const
    {
        // At the start, a slash can only open a regular expression.
        if (m_tokens.empty())
            return true;
        const ScriptToken& before = m_tokens.back();
        const QStringView text = Text(before);
        switch (before.kind) {
        case ScriptToken::Kind::Identifier:
            if (std::find(kNameOrKeyword.begin(), kNameOrKeyword.end(), text) != kNameOrKeyword.end())
                known = false;
            // Only listed keywords let a regular expression follow, and not when used as a
            // property name: in a.return / 2 the slash divides.
            return std::find(kBeforeExpression.begin(), kBeforeExpression.end(), text) != kBeforeExpression.end()
                   && !AfterMemberDot(m_tokens.size() - 1);
        case ScriptToken::Kind::Number:
        case ScriptToken::Kind::String:
        case ScriptToken::Kind::Regex:
            return false;
        case ScriptToken::Kind::Punctuator:
            break;
        }
        if (text == u"}")
            known = false;
        if (text == u")")
            return m_lastClosedParenWasControl;
        // After ], ++ or -- a slash divides; after any other punctuator it opens a regular
        // expression.
        return text != u"]" && text != u"++" && text != u"--";
    }

    bool AfterMemberDot(size_t index) const
    {
        return index > 0 && (Text(m_tokens[index - 1]) == u"." || Text(m_tokens[index - 1]) == u"?.");
    }

    // Keeps the parentheses open, to know whether a closing one ends a control statement's head.
    bool Track(const ScriptToken& token)
    {
        if (token.kind != ScriptToken::Kind::Punctuator)
            return true;
        const QStringView text = Text(token);
        if (text == u"(") {
            const size_t at = m_tokens.size() - 1;
            const bool control =
                at > 0 && m_tokens[at - 1].kind == ScriptToken::Kind::Identifier
                && std::find(kControlHeads.begin(), kControlHeads.end(), Text(m_tokens[at - 1])) != kControlHeads.end()
                && !AfterMemberDot(at - 1);
            m_openParens.push_back(control);
        } else if (text == u")") {
            // A closing parenthesis without an opening one fails the read.
            if (m_openParens.empty())
                return false;
            // Only the latest close matters, because RegexMayFollow asks only when the previous
            // token is that parenthesis.
            m_lastClosedParenWasControl = m_openParens.back();
            m_openParens.pop_back();
        }
        return true;
    }

    const QString& m_text;
    qsizetype m_at = 0;
    bool m_newline = false;
    std::vector<ScriptToken> m_tokens;
    std::vector<bool> m_openParens;
    bool m_lastClosedParenWasControl = false;
};

}  // namespace

std::optional<std::vector<ScriptToken>> ReadScriptTokens(const QString& script)
{
    // Texts the reader would take otherwise than the engine: HTML-like comments, and the Unicode line
    // separators, which end a line comment but not a string.
    if (script.contains(QStringLiteral("<!--")) || script.contains(QStringLiteral("-->"))
        || script.contains(QChar(0x2028)) || script.contains(QChar(0x2029)))
        return std::nullopt;
    return Reader(script).Read();
}
