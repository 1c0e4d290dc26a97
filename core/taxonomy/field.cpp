/*
 * Translates field types to and from their serialized names, and keeps a property definition from
 * being both required and fixed.
 */
#include "core/taxonomy/field.h"

#include "core/foundation/enumnames.h"

#include <utility>

namespace iw::core::taxonomy {

namespace {

// Both directions use this table, so a new FieldType needs a row here to be written and read back.
constexpr foundation::EnumName<FieldType> kFieldTypeNames[] = {
    { FieldType::text, u"text" },
    { FieldType::number, u"number" },
    { FieldType::boolean, u"boolean" },
    { FieldType::date, u"date" },
    { FieldType::reference, u"reference" },
    { FieldType::choice, u"choice" },
    { FieldType::url, u"url" },
};

} // namespace

QString fieldTypeName(FieldType type)
{
    return foundation::enumName(kFieldTypeNames, type);
}

std::optional<FieldType> fieldTypeFromName(QStringView name)
{
    return foundation::enumFromName(kFieldTypeNames, name);
}

Field::Field(QString key, QString label, FieldType type)
    : m_key(std::move(key)), m_label(std::move(label)), m_type(type)
{ }

void Field::setRequired(bool required)
{
    m_required = required;
    // Switching off leaves the other flag as it was.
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
