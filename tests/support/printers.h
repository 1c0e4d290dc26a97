#pragma once

// Teaches GoogleTest to print the Qt values and ids the tests compare, so a
// failing expectation shows "Mara" rather than "2-byte object <61-00>".
// Every test source gets this header ahead of its own includes (see
// iw_test_pch in cmake/Inkwarden.cmake); no test includes it by name.
//
// Each printer is found by argument-dependent lookup: the Qt ones sit in the
// global namespace beside the Qt types, the id printer beside the id.

#include "core/foundation/id.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <ostream>
#include <string_view>
#include <type_traits>

namespace iw::test {

// Quoted, with quotes, backslashes and control characters escaped so the
// difference between two texts shows even when it is invisible.
inline void printQuoted(std::string_view utf8, std::ostream *os)
{
    *os << '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            *os << "\\\"";
            break;
        case '\\':
            *os << "\\\\";
            break;
        case '\n':
            *os << "\\n";
            break;
        case '\r':
            *os << "\\r";
            break;
        case '\t':
            *os << "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char digits[] = "0123456789abcdef";
                *os << "\\x" << digits[(c >> 4) & 0xf] << digits[c & 0xf];
            } else {
                *os << c;
            }
        }
    }
    *os << '"';
}

inline void printJson(const QJsonValue &value, std::ostream *os)
{
    if (value.isUndefined()) {
        *os << "undefined";
        return;
    }
    // Wrapped in an array so any value, not only an object or array, goes
    // through the compact writer; the brackets are taken off again.
    const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    *os << std::string_view(text.constData() + 1, size_t(text.size() - 2));
}

template <typename Tag> constexpr const char *idFamilyName()
{
    if constexpr (std::is_same_v<Tag, core::foundation::ContentIdTag>)
        return "ContentId";
    else if constexpr (std::is_same_v<Tag, core::foundation::CategoryIdTag>)
        return "CategoryId";
    else
        return "Id";
}

} // namespace iw::test

inline void PrintTo(const QString &text, std::ostream *os)
{
    iw::test::printQuoted(text.toStdString(), os);
}

inline void PrintTo(QStringView text, std::ostream *os)
{
    iw::test::printQuoted(text.toString().toStdString(), os);
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    iw::test::printQuoted(std::string_view(bytes.constData(), size_t(bytes.size())), os);
}

// One entry per line: lists compared in tests are often lines of output.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ",\n  " : "\n  ");
        PrintTo(list[i], os);
    }
    *os << (list.isEmpty() ? "]" : "\n]");
}

inline void PrintTo(const QJsonValue &value, std::ostream *os)
{
    iw::test::printJson(value, os);
}

inline void PrintTo(const QJsonObject &object, std::ostream *os)
{
    iw::test::printJson(object, os);
}

inline void PrintTo(const QJsonArray &array, std::ostream *os)
{
    iw::test::printJson(array, os);
}

namespace iw::core::foundation {

template <typename Tag> void PrintTo(const Id<Tag> &id, std::ostream *os)
{
    *os << iw::test::idFamilyName<Tag>() << '(' << (id.isNull() ? std::string("null") : id.toString().toStdString())
        << ')';
}

} // namespace iw::core::foundation
