#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class JsonValue;

// Names order by UTF-16 code units, so the written member order does not depend on a locale.
struct JsonNameLess {
    bool operator()(const QString& left, const QString& right) const;
};

using JsonArray = std::vector<std::unique_ptr<JsonValue>>;
using JsonObject = std::map<QString, std::unique_ptr<JsonValue>, JsonNameLess>;

enum class JsonType : qint32 { Null = 0, String = 1, Bool = 2, Number = 3, Array = 4, Object = 5 };

// One node of a JSON tree; it owns its children.
class JsonValue {
public:
    JsonValue() = default;
    explicit JsonValue(const wchar_t* text);
    explicit JsonValue(const QString& text);
    explicit JsonValue(bool value);
    explicit JsonValue(double value);
    explicit JsonValue(int value);
    // The children are adopted, not copied.
    explicit JsonValue(JsonArray&& elements);
    explicit JsonValue(JsonObject&& members);
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue&) = delete;
    ~JsonValue();

    JsonType Type() const { return m_type; }
    bool IsNull() const { return m_type == JsonType::Null; }
    bool IsString() const { return m_type == JsonType::String; }
    bool IsBool() const { return m_type == JsonType::Bool; }
    bool IsNumber() const { return m_type == JsonType::Number; }
    bool IsArray() const { return m_type == JsonType::Array; }
    bool IsObject() const { return m_type == JsonType::Object; }

    // Asked of a node of another type these give an empty string, false, 0 or an empty container.
    const QString& AsString() const;
    bool AsBool() const;
    double AsNumber() const;
    const JsonArray& AsArray() const;
    const JsonObject& AsObject() const;

    int ChildCount() const;
    bool HasElement(qsizetype index) const;
    const JsonValue* ElementAt(qsizetype index) const;
    bool HasMember(const QString& name) const;
    const JsonValue* Member(const QString& name) const;
    QStringList MemberNames() const;

    QString ToText(bool indented) const;
    // Depth 0 writes compact text; from 1 on, containers break lines and indent.
    void ToTextAtDepth(int depth, QString& out) const;

private:
    JsonType m_type = JsonType::Null;
    QString m_string;
    bool m_bool = false;
    double m_number = 0;
    std::unique_ptr<JsonArray> m_array;
    std::unique_ptr<JsonObject> m_object;
};

// Compact text of a node; an empty text for none.
QString JsonToText(const JsonValue* value);
