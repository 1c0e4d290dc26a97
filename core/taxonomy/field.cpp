#include "core/taxonomy/field.h"

#include <array>
#include <utility>

namespace iw::core::taxonomy {

namespace {

constexpr std::array<std::pair<FieldType, QStringView>, 7> kFieldTypeNames { {
    { FieldType::text, u"text" },
    { FieldType::number, u"number" },
    { FieldType::boolean, u"boolean" },
    { FieldType::date, u"date" },
    { FieldType::reference, u"reference" },
    { FieldType::choice, u"choice" },
    { FieldType::url, u"url" },
} };

} // namespace

QString fieldTypeName(FieldType type)
{
    for (const auto &[value, name] : kFieldTypeNames) {
        if (value == type)
            return name.toString();
    }
    return {};
}

std::optional<FieldType> fieldTypeFromName(QStringView name)
{
    for (const auto &[value, text] : kFieldTypeNames) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

Field::Field(QString key, QString label, FieldType type)
    : m_key(std::move(key)), m_label(std::move(label)), m_type(type)
{ }

void Field::setRequired(bool required)
{
    m_required = required;
    if (required)
        m_fixed = false;
}

void Field::setFixed(bool fixed)
{
    m_fixed = fixed;
    if (fixed)
        m_required = false;
}

} // namespace iw::core::taxonomy
