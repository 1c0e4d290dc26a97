#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstddef>
#include <optional>

// Name tables for enumerations that reach files: one row a value, looked up
// both ways. A table is a plain array of rows; a row is EnumName or any struct
// with `value` and `name` members, so a table may carry further columns (a
// label, a phrase) beside the stored name.
namespace iw::core::foundation {

template <typename E> struct EnumName
{
    E value;
    QStringView name;
};

// The row holding a value, or null when the table lacks it.
template <typename Row, std::size_t N> constexpr const Row *enumRow(const Row (&table)[N], decltype(Row::value) value)
{
    for (const Row &row : table) {
        if (row.value == value)
            return &row;
    }
    return nullptr;
}

// The stored name of a value; empty for a value outside the table.
template <typename Row, std::size_t N> QString enumName(const Row (&table)[N], decltype(Row::value) value)
{
    const Row *row = enumRow(table, value);
    return row ? QStringView(row->name).toString() : QString();
}

// The stored name of a value; a value outside the table takes the first row's
// name, so such tables list their fallback first.
template <typename Row, std::size_t N> QString enumNameOrFirst(const Row (&table)[N], decltype(Row::value) value)
{
    const Row *row = enumRow(table, value);
    return QStringView((row ? *row : table[0]).name).toString();
}

// Exact, case-sensitive match against the stored names; no trimming.
template <typename Row, std::size_t N>
std::optional<decltype(Row::value)> enumFromName(const Row (&table)[N], QStringView name)
{
    for (const Row &row : table) {
        if (name == QStringView(row.name))
            return row.value;
    }
    return std::nullopt;
}

} // namespace iw::core::foundation
