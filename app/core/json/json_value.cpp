/*
 * Implements JsonValue, a tagged node whose m_type says which field holds its value, while arrays
 * and objects own their children through unique_ptrs. The readers never fail. Asking for the wrong
 * type yields a default, and a missing element or member gives null. Copying a node duplicates its
 * whole subtree.
 */
#include "app/core/json/json_value.h"

#include <algorithm>

bool JsonNameLess::operator()(const QString& left, const QString& right) const
{
    // Compares raw UTF-16 code units, so "B" (0x42) sorts before "a" (0x61) whatever the locale.
    return std::lexicographical_compare(left.utf16(), left.utf16() + left.size(), right.utf16(),
                                        right.utf16() + right.size());
}

// A null pointer gives an empty string node, not a null node.
JsonValue::JsonValue(const wchar_t* text)
    : m_type(JsonType::String), m_string(text ? QString::fromWCharArray(text) : QString())
{
}

JsonValue::JsonValue(const QString& text) : m_type(JsonType::String), m_string(text)
{
}

JsonValue::JsonValue(bool value) : m_type(JsonType::Bool), m_bool(value)
{
}

JsonValue::JsonValue(double value) : m_type(JsonType::Number), m_number(value)
{
}

JsonValue::JsonValue(int value) : m_type(JsonType::Number), m_number(value)
{
}

JsonValue::JsonValue(JsonArray&& elements)
    : m_type(JsonType::Array), m_array(std::make_unique<JsonArray>(std::move(elements)))
{
}

JsonValue::JsonValue(JsonObject&& members)
    : m_type(JsonType::Object), m_object(std::make_unique<JsonObject>(std::move(members)))
{
}

// Scalars are copied whatever the type; the containers are rebuilt child by child, so the copy
// shares no node with the source, and a null child stays null.
JsonValue::JsonValue(const JsonValue& other)
    : m_type(other.m_type), m_string(other.m_string), m_bool(other.m_bool), m_number(other.m_number)
{
    if (other.m_array) {
        m_array = std::make_unique<JsonArray>();
        m_array->reserve(other.m_array->size());
        for (const auto& element : *other.m_array)
            m_array->push_back(element ? std::make_unique<JsonValue>(*element) : nullptr);
    }
    if (other.m_object) {
        m_object = std::make_unique<JsonObject>();
        for (const auto& [name, value] : *other.m_object)
            m_object->emplace(name, value ? std::make_unique<JsonValue>(*value) : nullptr);
    }
}

JsonValue::~JsonValue() = default;

const QString& JsonValue::AsString() const
{
    // Static empties let these return references that stay valid whichever node is asked.
    static const QString empty;
    return IsString() ? m_string : empty;
}

bool JsonValue::AsBool() const
{
    // A non-bool node gives false, so a number 1 or a string "true" does not count as true.
    return IsBool() && m_bool;
}

double JsonValue::AsNumber() const
{
    return IsNumber() ? m_number : 0.0;
}

const JsonArray& JsonValue::AsArray() const
{
    static const JsonArray empty;
    return IsArray() ? *m_array : empty;
}

const JsonObject& JsonValue::AsObject() const
{
    static const JsonObject empty;
    return IsObject() ? *m_object : empty;
}

int JsonValue::ChildCount() const
{
    if (IsArray())
        return int(m_array->size());
    if (IsObject())
        return int(m_object->size());
    return 0;
}

bool JsonValue::HasElement(qsizetype index) const
{
    // A negative index, an index at or past the end, or a node that is no array gives false.
    return IsArray() && index >= 0 && size_t(index) < m_array->size();
}

const JsonValue* JsonValue::ElementAt(qsizetype index) const
{
    return HasElement(index) ? (*m_array)[size_t(index)].get() : nullptr;
}

bool JsonValue::HasMember(const QString& name) const
{
    return IsObject() && m_object->count(name) != 0;
}

const JsonValue* JsonValue::Member(const QString& name) const
{
    if (!IsObject())
        return nullptr;
    const auto found = m_object->find(name);
    // A member stored with a null pointer also gives null here; only HasMember tells it apart from
    // a missing one.
    return found == m_object->end() ? nullptr : found->second.get();
}

QStringList JsonValue::MemberNames() const
{
    QStringList names;
    if (IsObject()) {
        // Names come in JsonNameLess order, not in the order they were written.
        for (const auto& member : *m_object)
            names.append(member.first);
    }
    return names;
}
