/*
 * Measures and creates the message body for HTML mode. measureMessage sizes plain text with the
 * wrapping label, and HTML by the text left once tags are stripped, then applies the HTML size
 * parameters. createHtmlBody parses the style JSON once and passes its colours and border to one
 * of two viewer kinds.
 */
#include "ui/xdialog_template.h"

#include "app/core/display_paths.h"
#include "app/core/dpi_scale.h"
#include "app/core/json/json_reader.h"
#include "app/core/json/json_value.h"
#include "ui/colour_ref.h"
#include "ui/html_wnd.h"
#include "ui/wrapped_text_label.h"
#include "ui/xhtml_static.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace {

// Reads a string member of the style object with its double quotes removed; a missing style or
// member, or a value that isn't a string, gives an empty string.
QString StyleText(const JsonValue* style, const char* name)
{
    const JsonValue* value = style ? style->Member(QString::fromLatin1(name)) : nullptr;
    return value && value->IsString() ? QString(value->AsString()).remove(u'"') : QString();
}

}  // namespace

QSize CXDialogTemplate::measureMessage(const QString& message, int widthLimit) const
{
    QString shown = message;
    if (m_params.htmlMode) {
        // Each <br>, in any case, becomes a newline before tags are stripped, so line breaks still
        // count toward the height.
        static const QRegularExpression lineBreak(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
        shown = StripHtmlTags(QString(message).replace(lineBreak, QStringLiteral("\n")));
    }
    if (!m_params.htmlMode)
        return CWrappedTextLabel::Measure(shown, font(), widthLimit);
    QSize size =
        QFontMetrics(font()).boundingRect(QRect(0, 0, qMax(widthLimit, 1), 100000), Qt::TextWordWrap, shown).size();
    // With htmlSizeAdded, the parameters enlarge the measured size: 300×40 text with htmlWidth 50
    // becomes 350×40 if DpiScaleX(50) is 50. Otherwise each positive value replaces its side
    // outright.
    if (m_params.htmlSizeAdded) {
        size += QSize(DpiScaleX(m_params.htmlWidth), DpiScaleY(m_params.htmlHeight));
    } else {
        if (m_params.htmlWidth > 0)
            size.setWidth(DpiScaleX(m_params.htmlWidth));
        if (m_params.htmlHeight > 0)
            size.setHeight(DpiScaleY(m_params.htmlHeight));
    }
    return size.expandedTo(QSize(1, 1));
}

void CXDialogTemplate::createHtmlBody(const QString& message, const QRect& rect)
{
    // A style that is not a JSON object styles nothing.
    const std::unique_ptr<JsonValue> parsed = JsonParse(m_params.htmlStyle);
    const JsonValue* style = parsed && parsed->IsObject() ? parsed.get() : nullptr;
    // The button-face colour is the default page background, and a background-color in the style
    // overrides it.
    const COLORREF face = ToColorRef(palette().color(QPalette::Button));
    const QString background = StyleText(style, "background-color");

    if (m_params.htmlViewerKind == kHtmlViewerStatic) {
        auto* body = new CXHTMLStatic(this);
        body->setObjectName(QStringLiteral("htmlBody"));
        body->setGeometry(rect);
        body->SetBkColor(face);
        if (!background.isEmpty())
            body->SetBkColor(background);
        if (const JsonValue* size = style ? style->Member(QStringLiteral("border-size")) : nullptr;
            size && size->IsNumber())
            body->SetBorderSize(int(size->AsNumber()));
        if (const QString border = StyleText(style, "border-color"); !border.isEmpty())
            body->SetBorderColor(border);
        body->SetHtmlText(message);
        return;
    }
    auto* body = new CHTMLWnd(this);
    body->setObjectName(QStringLiteral("htmlBody"));
    body->setGeometry(rect);
    body->SetHtml(message);
    body->SetPageColour(face);
    body->SetPageColourName(background);
}
