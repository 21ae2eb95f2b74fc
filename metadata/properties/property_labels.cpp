/*
 * Holds the single table that pairs each canonical property name with its display label, and
 * answers lookups in either direction by a linear scan. The table order is the order in which
 * properties are listed. A name added here without a provider always has an empty value and is
 * skipped when listing.
 */
#include "metadata/properties/property_labels.h"

#include "metadata/properties/file_property_record.h"

namespace {

struct LabelEntry {
    const char* name;
    const char* label;
};

constexpr LabelEntry kLabels[] = {
    {"System.ItemNameDisplay", "名称"},
    {"System.FileName", "文件名"},
    {"System.FileExtension", "文件扩展名"},
    {"System.ItemFolderPathDisplay", "文件夹路径"},
    {"System.ItemPathDisplay", "路径"},
    {"System.ItemTypeText", "类型"},
    {"System.ContentType", "内容类型"},
    {"System.PerceivedType", "感知类型"},
    {"System.Size", "大小"},
    {"System.DateModified", "修改日期"},
    {"System.DateCreated", "创建日期"},
    {"System.DateAccessed", "访问日期"},
    {"System.ItemDate", "日期"},
    {"System.FileOwner", "所有者"},
    {"System.FileAttributes", "属性"},
    {"System.Title", "标题"},
    {"System.Author", "作者"},
    {"System.Comment", "备注"},
    {"System.Keywords", "标记"},
    {"System.Photo.DateTaken", "拍摄日期"},
    {"System.Photo.CameraManufacturer", "照相机制造商"},
    {"System.Photo.CameraModel", "照相机型号"},
    {"System.Photo.FNumber", "光圈值"},
    {"System.Photo.ExposureTime", "曝光时间"},
    {"System.Photo.FocalLength", "焦距"},
    {"System.Photo.ISOSpeed", "ISO 速度"},
    {"System.Image.Dimensions", "尺寸"},
    {"System.Music.Artist", "参与创作的艺术家"},
    {"System.Music.AlbumTitle", "唱片集"},
    {"System.Music.TrackNumber", "#"},
    {"System.Media.Year", "年"},
};

}  // namespace

int32_t GetPropertyDisplayLabel(const QString& canonicalName, QString& label)
{
    if (canonicalName.isEmpty())
        return kPropertyInvalidArgument;
    // An exact, case-sensitive match on the canonical name.
    for (const LabelEntry& entry : kLabels) {
        if (canonicalName == QLatin1StringView(entry.name)) {
            label = QString::fromUtf8(entry.label);
            return kPropertyOk;
        }
    }
    return kPropertyUnknownName;
}

QString GetPropertyCanonicalName(const QString& label)
{
    // The first entry with a matching label wins. No label in the table is empty, so an empty
    // label returns empty.
    for (const LabelEntry& entry : kLabels)
        if (label == QString::fromUtf8(entry.label))
            return QString::fromLatin1(entry.name);
    return QString();
}

const QStringList& KnownPropertyNames()
{
    // Built once, on the first call, in table order.
    static const QStringList names = [] {
        QStringList list;
        for (const LabelEntry& entry : kLabels)
            list.append(QString::fromLatin1(entry.name));
        return list;
    }();
    return names;
}
