/*
 * Turns a script into function bodies that return its last statement's value. FormBuilder walks
 * the tokens once, tracking open brackets and what each brace opens; it refuses constructs whose
 * meaning would change inside a function (eval, with, import, stack inspection, top-level let,
 * const, class, async) and rewrites the top level in a copy, blanking var keywords and turning
 * function declarations into empty statements. Build then wraps up to three candidate last
 * statements in "return (...)", and FunctionsOnlyCalled rejects them all when a declared function
 * is used other than by calling it.
 */
#include "script_function_form.h"

#include "script_tokens.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

using Kind = ScriptToken::Kind;

// What a bracket opens: a block or control head, an object literal, a function body or parameter
// list, an arrow body, or something not told apart.
enum class Brace { Block, Object, Function, Arrow, Unknown };

// One open bracket on the stack; the declaration is set only on the body brace of a top-level
// function declaration.
struct Opener {
    QChar bracket;
    Brace brace = Brace::Unknown;
    std::optional<size_t> declaration;  // the `function` token whose body this brace opens
};

template <size_t N> bool OneOf(QStringView text, const std::array<QStringView, N>& words)
{
    return std::find(words.begin(), words.end(), text) != words.end();
}

const std::array<QStringView, 38> kReserved = {
    u"break",  u"case",   u"catch", u"class",      u"const",   u"continue", u"debugger", u"default",
    u"delete", u"do",     u"else",  u"export",     u"extends", u"finally",  u"for",      u"function",
    u"if",     u"import", u"in",    u"instanceof", u"new",     u"return",   u"super",    u"switch",
    u"this",   u"throw",  u"try",   u"typeof",     u"var",     u"void",     u"while",    u"with",
    u"null",   u"true",   u"false", u"enum",       u"let",     u"async"};
// Words that end an expression as a name does.
const std::array<QStringView, 4> kValueWords = {u"this", u"null", u"true", u"false"};
// Words after which an operand follows.
const std::array<QStringView, 10> kOperandWords = {u"return", u"typeof", u"void",       u"delete", u"throw",
                                                   u"new",    u"in",     u"instanceof", u"yield",  u"await"};
const std::array<QStringView, 5> kBlockWords = {u"else", u"do", u"try", u"finally", u"catch"};
// Read through a member too: they reach stack traces and the functions of a call, which differ in a function.
const std::array<QStringView, 5> kTraceWords = {u"stack", u"callee", u"caller", u"captureStackTrace",
                                                u"prepareStackTrace"};

// Holds one pass's state: m_edited starts as a copy of the script and every rewrite keeps its
// length, so token offsets stay valid in both texts; Scan runs inside Build before any Form.
class FormBuilder {
public:
    FormBuilder(const QString& script, const std::vector<ScriptToken>& tokens)
        : m_script(script), m_tokens(tokens), m_edited(script), m_depth(tokens.size(), 0)
    {
    }

    std::vector<ScriptFunctionForm> Build()
    {
        std::vector<ScriptFunctionForm> forms;
        // No form at all when there are no tokens or the scan refused the script.
        if (m_tokens.empty() || !Scan())
            return forms;
        size_t last = m_tokens.size() - 1;
        // Trailing semicolons stay outside the wrapper: "a;" gives "return (a\n);".
        while (last > 0 && IsPunctuator(last, u";"))
            --last;
        // Walks back from the last token, so the latest start comes first; only starts outside
        // every bracket count, at most three are taken, and all run to the same end.
        for (size_t at = last + 1; at-- > 0 && forms.size() < 3;) {
            if (m_depth[at] == 0 && StartsLastStatement(at))
                forms.push_back(Form(at, m_tokens[last].end));
        }
        return forms;
    }

private:
    QStringView Text(size_t i) const
    {
        return QStringView(m_script).sliced(m_tokens[i].start, m_tokens[i].end - m_tokens[i].start);
    }
    bool IsPunctuator(size_t i, QStringView text) const
    {
        return m_tokens[i].kind == Kind::Punctuator && Text(i) == text;
    }
    bool IsWord(size_t i, QStringView text) const { return m_tokens[i].kind == Kind::Identifier && Text(i) == text; }
    bool AfterDot(size_t i) const { return i > 0 && (IsPunctuator(i - 1, u".") || IsPunctuator(i - 1, u"?.")); }
    // Blocks and object braces do not count: a var inside a top-level if is still at the top.
    bool AtTop() const { return m_openFunctions == 0 && m_openArrows == 0; }

    const Opener* InnermostBrace() const
    {
        for (auto opener = m_stack.rbegin(); opener != m_stack.rend(); ++opener) {
            if (opener->bracket == u'{')
                return &*opener;
        }
        return nullptr;
    }

    bool Scan()
    {
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            // Taken before the token is read, so an opening bracket gets the outer depth and its
            // closing bracket the inner one.
            m_depth[i] = m_stack.size();
            const bool read = m_tokens[i].kind == Kind::Identifier   ? Word(i)
                              : m_tokens[i].kind == Kind::Punctuator ? Bracket(i)
                                                                     : true;
            if (!read)
                return false;
        }
        return m_stack.empty();
    }

    bool Word(size_t i)
    {
        const QStringView text = Text(i);
        // Refused even after a dot, so "e.stack" or "f.caller" refuses the script.
        if (OneOf(text, kTraceWords))
            return false;
        if (AfterDot(i))
            return true;
        if (text == u"eval" || text == u"with" || text == u"import")
            return false;
        // Only inside a braced function body, where it names that function's arguments and not
        // those of the wrapping function.
        if (text == u"arguments")
            return m_openFunctions > 0;
        // Past the checks above, code inside a function or arrow body is left as it is.
        if (!AtTop())
            return true;
        if (text == u"let" || text == u"const" || text == u"class" || text == u"async")
            return false;
        if (text == u"var")
            return Variables(i);
        if (text == u"function")
            return FunctionWord(i);
        return true;
    }

    bool Bracket(size_t i)
    {
        const QStringView text = Text(i);
        if (text == u"(" || text == u"[") {
            // "(" after if, while, for, switch or catch opens a control head; its ")" later makes
            // the following "{" a block.
            const bool control = text == u"(" && i > 0 && m_tokens[i - 1].kind == Kind::Identifier && !AfterDot(i - 1)
                                 && (Text(i - 1) == u"if" || Text(i - 1) == u"while" || Text(i - 1) == u"for"
                                     || Text(i - 1) == u"switch" || Text(i - 1) == u"catch");
            // Parameter lists get Function; any other "(" or "[", such as a call or an index, is
            // Unknown.
            const Brace brace = control                                       ? Brace::Block
                                : text == u"(" && i > 0 && OpensParameters(i) ? Brace::Function
                                                                              : Brace::Unknown;
            m_stack.push_back({text.front(), brace, std::nullopt});
        } else if (text == u"{") {
            return OpenBrace(i);
        } else if (text == u")" || text == u"]" || text == u"}") {
            return Close(i);
        }
        return true;
    }

    bool OpenBrace(size_t i)
    {
        const std::optional<Brace> brace = BraceAt(i);
        if (!brace)
            return false;
        Opener opener {u'{', *brace, std::nullopt};
        if (*brace == Brace::Function) {
            ++m_openFunctions;
            // Only a body opened at the top level takes the pending declaration; Close then
            // replaces the whole declaration.
            if (m_pendingDeclaration && m_stack.empty())
                opener.declaration = std::exchange(m_pendingDeclaration, std::nullopt);
        }
        if (*brace == Brace::Arrow)
            ++m_openArrows;
        m_stack.push_back(opener);
        return true;
    }

    bool Close(size_t i)
    {
        const QChar open = Text(i) == u")" ? u'(' : Text(i) == u"]" ? u'[' : u'{';
        if (m_stack.empty() || m_stack.back().bracket != open)
            return false;
        const Opener opener = m_stack.back();
        m_stack.pop_back();
        // Remembered so that a "{" right after this ")" can tell a control statement's block from
        // a function or method body.
        if (open == u'(')
            m_lastParen = opener.brace;
        if (opener.brace == Brace::Function && open == u'{')
            --m_openFunctions;
        if (opener.brace == Brace::Arrow)
            --m_openArrows;
        // An empty statement keeps the statement before from running on into the next one.
        if (opener.declaration)
            Replace(m_tokens[*opener.declaration].start, m_tokens[i].end, u';');
        return true;
    }

    // What a brace opens, judged by the token before it; none when that is unclear in a way that matters.
    std::optional<Brace> BraceAt(size_t i) const
    {
        if (i == 0)
            return Brace::Block;
        const size_t before = i - 1;
        const QStringView text = Text(before);
        if (m_tokens[before].kind == Kind::Identifier) {
            if (OneOf(text, kBlockWords))
                return Brace::Block;
            return OneOf(text, kOperandWords) ? Brace::Object : Brace::Unknown;
        }
        if (m_tokens[before].kind != Kind::Punctuator)
            return Brace::Unknown;
        if (text == u")") {
            // After a call on the line before, a block or a method's body.
            if (m_lastParen == Brace::Unknown && m_tokens[i].newlineBefore)
                return std::nullopt;
            // After parameters the brace is a body; after a call on the same line, as in "m() {",
            // it is taken as a method's body too.
            return m_lastParen == Brace::Block ? Brace::Block : Brace::Function;
        }
        if (text == u"=>")
            return Brace::Arrow;
        if (text == u";" || text == u"{" || text == u"}")
            return Brace::Block;
        // After ":" inside an object literal the brace is a property's value; after a label, case
        // or conditional it stays Unknown.
        if (text == u":") {
            const Opener* inner = InnermostBrace();
            return inner && inner->brace == Brace::Object ? Brace::Object : Brace::Unknown;
        }
        // Other punctuators, such as "=", "(" or ",", expect an operand, so the brace there is an
        // object literal.
        return text == u"]" || text == u"++" || text == u"--" ? Brace::Unknown : Brace::Object;
    }

    // A function's parameters: after `function`, `function name` or `function* name`.
    bool OpensParameters(size_t i) const
    {
        // Steps back from "(" over a name and then a "*": "function* gen(" reaches "function"
        // three tokens back.
        size_t before = i - 1;
        if (m_tokens[before].kind == Kind::Identifier && Text(before) != u"function" && before > 0)
            --before;
        if (IsPunctuator(before, u"*") && before > 0)
            --before;
        return IsWord(before, u"function") && !AfterDot(before);
    }

    bool EndsExpression(size_t i) const
    {
        switch (m_tokens[i].kind) {
        case Kind::Number:
        case Kind::String:
        case Kind::Regex:
            return true;
        case Kind::Identifier:
            return !OneOf(Text(i), kReserved) || OneOf(Text(i), kValueWords);
        case Kind::Punctuator:
            break;
        }
        return IsPunctuator(i, u")") || IsPunctuator(i, u"]") || IsPunctuator(i, u"}");
    }

    // A token that, on a new line after an expression, cannot continue it: the engine ends the statement.
    bool StartsAfterNewline(size_t i) const
    {
        switch (m_tokens[i].kind) {
        case Kind::Number:
        case Kind::String:
        case Kind::Regex:
            return true;
        case Kind::Identifier:
            return Text(i) != u"in" && Text(i) != u"instanceof";
        case Kind::Punctuator:
            break;
        }
        // Of punctuators only "!", "~", "{", "++" and "--" qualify; "(", "[", "+" or "/" on a new
        // line would continue the expression.
        return IsPunctuator(i, u"!") || IsPunctuator(i, u"~") || IsPunctuator(i, u"{") || IsPunctuator(i, u"++")
               || IsPunctuator(i, u"--");
    }

    bool ExpectsOperand(size_t i) const
    {
        if (m_tokens[i].kind == Kind::Identifier)
            return OneOf(Text(i), kOperandWords) && !AfterDot(i);
        if (m_tokens[i].kind != Kind::Punctuator || EndsExpression(i) || IsPunctuator(i, u"++")
            || IsPunctuator(i, u"--") || IsPunctuator(i, u";") || IsPunctuator(i, u"{"))
            return false;
        // Other punctuators, such as "=", "(" or ",", expect one; ":" only where it separates a
        // property name from its value.
        if (!IsPunctuator(i, u":"))
            return true;
        const Opener* inner = InnermostBrace();
        return inner && inner->brace == Brace::Object;
    }

    bool FunctionWord(size_t i)
    {
        // A declaration statement stands outside all brackets, first, after ";" or "}", or after a
        // line break that ends the expression before.
        const bool statement = m_stack.empty()
                               && (i == 0 || IsPunctuator(i - 1, u";") || IsPunctuator(i - 1, u"}")
                                   || (m_tokens[i].newlineBefore && EndsExpression(i - 1)));
        // Elsewhere "function" must be an expression after a token expecting an operand, as in "x
        // = function () {}"; one right after "{", inside a top-level block, is refused.
        if (!statement)
            return i > 0 && ExpectsOperand(i - 1);
        size_t name = i + 1;
        if (name < m_tokens.size() && IsPunctuator(name, u"*"))
            ++name;
        if (name >= m_tokens.size() || m_tokens[name].kind != Kind::Identifier)
            return false;
        // The name is handed out with every form; the declaration's text is blanked once its body
        // brace closes.
        m_declaredFunctions << Text(name).toString();
        m_pendingDeclaration = i;
        return true;
    }

    // A top-level `var` statement: the keyword goes, and a name without a value becomes a 0 that reads nothing.
    bool Variables(size_t i)
    {
        const Opener* inner = InnermostBrace();
        // A var directly inside an object, parameter or Unknown brace is refused; blocks and the
        // top level pass.
        if (inner && inner->brace != Brace::Block)
            return false;
        size_t at = i + 1;
        for (;;) {
            // Each declarator must start with a plain name; destructuring such as "var {a} = o" or
            // a reserved word refuses the script.
            if (at >= m_tokens.size() || m_tokens[at].kind != Kind::Identifier || OneOf(Text(at), kReserved))
                return false;
            const size_t name = at++;
            m_variables << Text(name).toString();
            if (at < m_tokens.size() && IsPunctuator(at, u"=")) {
                // The initializer is kept as a plain assignment, and reading resumes at the token
                // that ends it.
                const std::optional<size_t> end = InitializerEnd(at + 1);
                if (!end)
                    return false;
                at = *end;
            } else if (at < m_tokens.size() && !m_tokens[at].newlineBefore
                       && (IsWord(at, u"in") || IsWord(at, u"of"))) {
                // A for-in or for-of head keeps its name as the loop target: "for (var k in o)"
                // becomes "for (    k in o)".
                break;
            } else if (at >= m_tokens.size() || IsPunctuator(at, u",") || IsPunctuator(at, u";")
                       || IsPunctuator(at, u")") || (m_tokens[at].newlineBefore && StartsAfterNewline(at))) {
                // Example: "var a = 1, b;" ends as "    a = 1, 0;".
                Replace(m_tokens[name].start, m_tokens[name].end, u'0');
            } else {
                return false;
            }
            if (at >= m_tokens.size() || !IsPunctuator(at, u","))
                break;
            ++at;
        }
        Blank(m_tokens[i].start, m_tokens[i].end);
        return true;
    }

    // The token after an initializer: a comma or semicolon of its statement, a bracket closing around it, the
    // end of the text, or the token on a new line where the engine ends the statement.
    std::optional<size_t> InitializerEnd(size_t from) const
    {
        int depth = 0;
        for (size_t at = from; at < m_tokens.size(); ++at) {
            if (at > from && depth == 0 && m_tokens[at].newlineBefore) {
                // A line break ends the initializer as the engine would insert a semicolon: in
                // "var a = b\nc()" it ends before "c".
                if (EndsExpression(at - 1) && StartsAfterNewline(at))
                    return at;
                // After "++" or "--" at a line break the end is left undecided and the script is
                // refused.
                if (IsPunctuator(at - 1, u"++") || IsPunctuator(at - 1, u"--"))
                    return std::nullopt;
            }
            if (m_tokens[at].kind != Kind::Punctuator)
                continue;
            // In "if (x) { var a = f(1, 2) }" the comma inside f's parentheses is passed over and
            // the "}" met at depth 0 ends the initializer.
            const QStringView text = Text(at);
            if (text == u"(" || text == u"[" || text == u"{")
                ++depth;
            else if ((text == u")" || text == u"]" || text == u"}") && depth-- == 0)
                return at;
            else if (depth == 0 && (text == u"," || text == u";"))
                return at;
        }
        return m_tokens.size();
    }

    bool StartsLastStatement(size_t at) const
    {
        // A block or a function declaration cannot stand inside "return (...)".
        if (IsPunctuator(at, u"{") || IsWord(at, u"function"))
            return false;
        if (at == 0 || IsPunctuator(at - 1, u";"))
            return true;
        // Otherwise a statement starts only where a line break ends the one before; "++" and "--"
        // are not taken as starts.
        return m_tokens[at].newlineBefore && StartsAfterNewline(at) && !IsPunctuator(at, u"++")
               && !IsPunctuator(at, u"--");
    }

    void Blank(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            // Line breaks survive blanking, so lines and columns of the edited text match the
            // script's.
            if (m_edited[i] != u'\n' && m_edited[i] != u'\r')
                m_edited[i] = u' ';
        }
    }

    // One character replaces the range's first position and the rest turn blank: a declaration
    // "function f(){}" becomes ";" followed by blanks.
    void Replace(qsizetype from, qsizetype to, QChar with)
    {
        Blank(from, to);
        m_edited[from] = with;
    }

    ScriptFunctionForm Form(size_t first, qsizetype end) const
    {
        const qsizetype start = m_tokens[first].start;
        ScriptFunctionForm form;
        // Only the candidate is wrapped: "x = 1\ny" gives "x = 1\nreturn (y\n)" for the start at
        // "y".
        form.body = m_edited.left(start) + QStringLiteral("return (") + m_edited.mid(start, end - start)
                    + QStringLiteral("\n)") + m_edited.mid(end);
        // These two come from the unedited script, so they still show var keywords and function
        // declarations.
        form.statementsBefore = m_script.left(start);
        form.lastExpression = m_script.mid(start, end - start);
        for (qsizetype i = 0; i < start; ++i) {
            const QChar c = m_script[i];
            // A break is "\n", or "\r" not followed by "\n", so "\r\n" counts once: in "a;\r\nb"
            // the "b" lies one line on, at column 0.
            if (c == u'\n' || (c == u'\r' && (i + 1 >= m_script.size() || m_script[i + 1] != u'\n'))) {
                ++form.lastLine;
                form.lastColumn = 0;
            } else {
                ++form.lastColumn;
            }
        }
        form.variables = m_variables;
        form.functions = m_declaredFunctions;
        return form;
    }

    const QString& m_script;
    const std::vector<ScriptToken>& m_tokens;
    QString m_edited;
    std::vector<size_t> m_depth;  // brackets open before each token
    std::vector<Opener> m_stack;
    int m_openFunctions = 0;  // function bodies open, arrows' not counted
    int m_openArrows = 0;
    Brace m_lastParen = Brace::Unknown;  // what the parenthesis closed last was: a head, parameters or else
    std::optional<size_t> m_pendingDeclaration;
    // Names of top-level var declarators in order; repeats are kept.
    QStringList m_variables;
    QStringList m_declaredFunctions;
};

// Whether every use of each declared function is a call, so that an earlier run's function object does what a
// fresh one would: nothing reads it, stores it or changes it.
bool FunctionsOnlyCalled(const QString& script, const std::vector<ScriptToken>& tokens, const QStringList& names)
{
    // Each identifier matching a declared name must be its declaration or a call "f(" without
    // "new" before it; "f.call(x)", "g = f" or "new f()" refuse the whole script.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Identifier)
            continue;
        const QString text = script.mid(tokens[i].start, tokens[i].end - tokens[i].start);
        if (!names.contains(text))
            continue;
        const auto textAt = [&](size_t at) {
            return QStringView(script).sliced(tokens[at].start, tokens[at].end - tokens[at].start);
        };
        const bool declared =
            (i > 0 && textAt(i - 1) == u"function") || (i > 1 && textAt(i - 1) == u"*" && textAt(i - 2) == u"function");
        const bool called = i + 1 < tokens.size() && textAt(i + 1) == u"(" && !(i > 0 && textAt(i - 1) == u"new");
        if (!declared && !called)
            return false;
    }
    return true;
}

}  // namespace

std::vector<ScriptFunctionForm> MakeScriptFunctionForms(const QString& script)
{
    const std::optional<std::vector<ScriptToken>> tokens = ReadScriptTokens(script);
    if (!tokens)
        return {};
    std::vector<ScriptFunctionForm> forms = FormBuilder(script, *tokens).Build();
    // Every form carries the same function names, so checking the first covers all.
    if (!forms.empty() && !FunctionsOnlyCalled(script, *tokens, forms.front().functions))
        return {};
    return forms;
}
