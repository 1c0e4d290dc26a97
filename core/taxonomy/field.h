#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>

namespace iw::core::taxonomy {

using foundation::CategoryId;

// The value type of a property. Values and names reach category files: never
// renumber or rename.
enum class FieldType : std::uint32_t {
    text = 0,
    number = 1,
    boolean = 2,
    date = 3,
    reference = 4,
    choice = 5,
    url = 6,
};

// The serialized name; empty for a value outside the enumeration.
QString fieldTypeName(FieldType type);
// Exact, case-sensitive match against the serialized names.
std::optional<FieldType> fieldTypeFromName(QStringView name);

// One property definition. Entities store their values under `key`; values
// are text whatever the type. `required` and `fixed` are never both set:
// switching one on switches the other off. The model does not enforce
// `required`.
class Field
{
public:
    Field(QString key, QString label, FieldType type);

    const QString &key() const { return m_key; }
    const QString &label() const { return m_label; }
    FieldType type() const { return m_type; }

    bool isRequired() const { return m_required; }
    void setRequired(bool required);

    // A fixed field shows `fixedValue` for every entity that has it, whatever
    // the entity stores, and is not replaced by definitions further down.
    bool isFixed() const { return m_fixed; }
    void setFixed(bool fixed);

    const QString &fixedValue() const { return m_fixedValue; }
    void setFixedValue(QString value) { m_fixedValue = std::move(value); }

    // The choices of a choice field, in order.
    const QStringList &options() const { return m_options; }
    void setOptions(QStringList options) { m_options = std::move(options); }

    // For a reference field: the category whose entities it refers to; null
    // when none is set.
    CategoryId referenceCategory() const { return m_referenceCategory; }
    void setReferenceCategory(CategoryId category) { m_referenceCategory = category; }

    const QString &description() const { return m_description; }
    void setDescription(QString description) { m_description = std::move(description); }

    friend bool operator==(const Field &, const Field &) = default;

private:
    QString m_key;
    QString m_label;
    FieldType m_type;
    bool m_required = false;
    bool m_fixed = false;
    QString m_fixedValue;
    QStringList m_options;
    CategoryId m_referenceCategory;
    QString m_description;
};

} // namespace iw::core::taxonomy
