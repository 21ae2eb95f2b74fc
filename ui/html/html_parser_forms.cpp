/*
 * Builds form controls. Each control is a framed text box sized from sample text, then announced
 * to the host through CHTMLProgress, and the handle the host returns is stored in childControl.
 * Form stores the host's form number in m_currentForm, or 0 when there is no host, and every later
 * control passes that number on. Select and TextArea consume their content up to the closing tag
 * and return the position past it.
 */
#include "ui/html/html_parser.h"

#include "ui/html/html_attributes.h"
#include "ui/html/html_entities.h"
#include "ui/html/html_tags.h"
#include "ui/html/html_text_measure.h"
#include "ui/html/html_url.h"

void HtmlParser::Form(const HtmlStringTable& attributes)
{
    const QString action = ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("action")), m_base);
    QString method = HtmlAttribute(attributes, QStringLiteral("method"));
    if (method.isEmpty())
        method = QStringLiteral("get");
    // With no host attached, the form number is 0.
    m_doc.m_currentForm = m_doc.m_progress ? m_doc.m_progress->OnFormStart(action, method) : 0;
}

// Callers treat the returned width and height as the size of the given text. Input passes a run of
// "0" characters and TextArea a single blank, which it then scales. The box also marks the line as
// holding content.
HtmlBox* HtmlParser::FormBox(const QString& text, const QString& face, int height, qint32 frameColour,
                             qint32 background)
{
    auto box = m_doc.NewTextBox(text, face, height, false, false);
    box->frameBits = kFrameAll;
    box->frameWidth = 2;
    box->frameColour = frameColour;
    box->backColour = background;
    box->textColour = m_state.colour;
    box->link = m_state.link;
    box->align = LineAlign();
    box->preformatted = m_pre;
    m_state.lineHasContent = true;
    return Append(std::move(box));
}

void HtmlParser::Input(const HtmlStringTable& attributes)
{
    const QString type = HtmlAttribute(attributes, QStringLiteral("type")).toLower();
    // size defaults to 10 characters and is held to 0..1000; maxlength is 0 when absent.
    const int size = qBound(0, HtmlNumberAttribute(attributes, "size", 10), 1000);
    const int maxLength = HtmlNumberAttribute(attributes, "maxlength");
    const QString value = HtmlAttribute(attributes, QStringLiteral("value"));
    const QString name = HtmlAttribute(attributes, QStringLiteral("name"));
    const int form = m_doc.m_currentForm;
    CHTMLProgress* host = m_doc.m_progress;
    HtmlBox* box = nullptr;
    std::intptr_t handle = 0;
    // A missing type is handled as text.
    if (type == u"text" || type == u"password" || type.isEmpty()) {
        // The width comes from size "0" characters plus frame margins. The real value then
        // replaces the sample text.
        box = FormBox(QString(size, u'0'), kFormFace, kFormFontHeight, kFrameSunken, 0xFFFFFF);
        box->width += 8;
        box->height += 4;
        box->text = value;
        if (host)
            handle = host->OnCreateEdit(size, maxLength, box->width, box->height, value, false, name, form,
                                        type == u"password");
    } else if (type == u"button" || type == u"submit") {
        // Buttons are sized to their value text on a grey raised frame.
        box = FormBox(value, kFormFace, kFormFontHeight, kFrameRaised, 0xC0C0C0);
        box->width += 8;
        box->height += 4;
        if (host)
            handle = host->OnCreateButton(box->width, box->height, value, name, form);
    } else if (type == u"radio" || type == u"checkbox") {
        box = FormBox(QStringLiteral("    "), m_state.face, m_state.height, kFrameSunken, 0xFFFFFF);
        // Radio buttons and check boxes always get a fixed 13 by 13 box, whatever the font.
        box->width = 13;
        box->height = 13;
        if (host)
            handle = type == u"radio" ? host->OnCreateRadio(13, 13, value, name, form)
                                      : host->OnCreateCheckBox(13, 13, value, name, form);
    } else if (type == u"hidden") {
        // Hidden inputs add a zero-size text box, yet still register a zero-size single-line edit
        // with the host.
        box = AddText(value);
        box->width = 0;
        box->height = 0;
        if (host)
            handle = host->OnCreateEdit(size, maxLength, 0, 0, value, false, name, form, false);
    } else if (type == u"image") {
        // An image input becomes a link whose target names the current form. AppendOnce reuses one
        // link index for every image input of the same form.
        const int link = m_doc.m_links.AppendOnce(QStringLiteral("Submit(%1)").arg(form));
        auto image = m_doc.NewImageBox(ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("src")), m_base),
                                       qMax(0, HtmlNumberAttribute(attributes, "width")),
                                       qMax(0, HtmlNumberAttribute(attributes, "height")));
        image->link = link;
        image->align = LineAlign();
        Append(std::move(image));
        m_state.lineHasContent = true;
        return;
    } else {
        // Any other type adds nothing.
        return;
    }
    // Only the branches that made a box reach this line; the handle stays 0 without a host.
    box->childControl = handle;
}

qsizetype HtmlParser::Select(qsizetype pos, qsizetype end)
{
    const QString name = HtmlAttribute(Attributes(pos, end), QStringLiteral("name"));
    const qsizetype close = HtmlFind(m_text, end, u"</select");
    HtmlStringTable options;
    int selected = 0;
    int widest = 0;
    // Each option runs to the next option tag or to the closing select tag. Its trimmed,
    // entity-decoded text and its value attribute form one row of the table handed to the host.
    for (qsizetype option = HtmlFind(m_text, end, u"<option"); option < close;) {
        const qsizetype optionEnd = HtmlTagEnd(m_text, option);
        const qsizetype next = qMin(close, HtmlFind(m_text, optionEnd, u"<option"));
        const HtmlStringTable attributes = Attributes(option, optionEnd);
        QString text = m_text.mid(optionEnd, next - optionEnd).toString().trimmed();
        HtmlStringRow row;
        row.Append(DecodeHtmlEntities(text));
        row.Append(HtmlAttribute(attributes, QStringLiteral("value")));
        if (HasHtmlAttribute(attributes, QStringLiteral("selected")))
            selected = int(options.size());
        // The width is measured on the trimmed text before entity decoding.
        widest = qMax(widest, MeasureHtmlText(kFormFace, kFormFontHeight, false, false, text).width());
        options.push_back(std::move(row));
        option = next;
    }
    // The box shows the first option's text, and stays empty when there are no options.
    const QString first = options.empty() ? QString() : options.front().Element(0);
    HtmlBox* box = FormBox(first, kFormFace, kFormFontHeight, kFrameSunken, 0xFFFFFF);
    // Example: a widest option of 60 gives 60 + 16 + 8 = 84.
    box->width = widest + kScrollBarWidth + 8;
    box->height += 4;
    if (m_doc.m_progress)
        box->childControl =
            m_doc.m_progress->OnCreateList(box->width, box->height, options, selected, name, m_doc.m_currentForm);
    else
        box->childControl = 0;
    return HtmlTagEnd(m_text, close);
}

qsizetype HtmlParser::TextArea(qsizetype pos, qsizetype end)
{
    const HtmlStringTable attributes = Attributes(pos, end);
    // cols and rows default to 15 and 3 and are held to 1..1000.
    const int columns = qBound(1, HtmlNumberAttribute(attributes, "cols", 15), 1000);
    const int rows = qBound(1, HtmlNumberAttribute(attributes, "rows", 3), 1000);
    const qsizetype close = HtmlFind(m_text, end, u"</textarea");
    // The content is taken raw, with no entity decoding.
    const QString content = m_text.mid(end, close - end).toString();
    HtmlBox* box = FormBox(QStringLiteral(" "), kFixedFace, kFormFontHeight, kFrameSunken, 0xFFFFFF);
    // Example: a blank 7 wide with cols 15 gives 7 * 15 + 4 = 109.
    box->width = box->width * columns + 4;
    box->height = box->height * rows + 4;
    box->text = content;
    box->childControl = m_doc.m_progress
                            ? m_doc.m_progress->OnCreateEdit(columns, 0, box->width, box->height, content, true,
                                                             HtmlAttribute(attributes, QStringLiteral("name")),
                                                             m_doc.m_currentForm, false)
                            : 0;
    return HtmlTagEnd(m_text, close);
}
