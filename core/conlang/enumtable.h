#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <utility>

namespace iw::core::conlang::detail {

// One row of a name table: a value and its serialized name.
template <typename E> struct EnumName
{
    E value;
    const char16_t *name;
};

// The name of a value; a value outside the table takes the first row's name,
// so tables list their fallback first.
template <typename E, std::size_t N> QString enumName(const EnumName<E> (&table)[N], E value)
{
    for (const EnumName<E> &row : table) {
        if (row.value == value)
            return QString::fromUtf16(row.name);
    }
    return QString::fromUtf16(table[0].name);
}

template <typename E, std::size_t N> std::optional<E> enumFromName(const EnumName<E> (&table)[N], QStringView name)
{
    for (const EnumName<E> &row : table) {
        if (name == QStringView(row.name))
            return row.value;
    }
    return std::nullopt;
}

} // namespace iw::core::conlang::detail
