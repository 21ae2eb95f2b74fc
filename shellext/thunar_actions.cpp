#include "shellext/thunar_actions.h"

#include <QString>

#include <utility>

namespace {

constexpr char kUniqueId[] = "<unique-id>quillmark-here</unique-id>";

QByteArray XmlText(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Start and end (past "</action>") of the <action> element holding Quillmark's id; -1 when none.
std::pair<qsizetype, qsizetype> FindAction(const QByteArray& file)
{
    const qsizetype id = file.indexOf(kUniqueId);
    if (id < 0)
        return {-1, -1};
    const qsizetype start = file.lastIndexOf("<action>", id);
    const qsizetype end = file.indexOf("</action>", id);
    if (start < 0 || end < 0)
        return {-1, -1};
    qsizetype after = end + qsizetype(sizeof "</action>" - 1);
    if (after < file.size() && file[after] == '\n')
        ++after;
    return {start, after};
}

}  // namespace

QByteArray ThunarAction(const QString& name, const QString& comment, const QString& command, const QString& icon)
{
    QByteArray action = "<action>\n";
    if (!icon.isEmpty())
        action += "\t<icon>" + XmlText(icon) + "</icon>\n";
    action += "\t<name>" + XmlText(name) + "</name>\n\t" + kUniqueId + "\n\t<command>" + XmlText(command)
              + "</command>\n\t<description>" + XmlText(comment) + "</description>\n\t<patterns>*</patterns>\n"
              + "\t<directories/>\n\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n"
              + "\t<video-files/>\n</action>\n";
    return action;
}

QByteArray WithThunarAction(const QByteArray& file, const QByteArray& action)
{
    // Replaced where it stands, so that registering again leaves the user's order alone.
    QByteArray text = file;
    if (const auto [start, end] = FindAction(text); start >= 0)
        return text.replace(start, end - start, action);
    const qsizetype end = text.lastIndexOf("</actions>");
    if (end < 0 && !text.trimmed().isEmpty())
        return {};
    if (end < 0)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + action + "</actions>\n";
    return text.insert(end, action);
}

QByteArray WithoutThunarAction(const QByteArray& file)
{
    QByteArray text = file;
    const auto [start, end] = FindAction(text);
    if (start >= 0)
        text.remove(start, end - start);
    return text;
}
