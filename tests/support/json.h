#pragma once

// JSON helpers shared by the tests of both layers.

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include <gtest/gtest.h>

namespace iw::test {

// The object a fixture's JSON text holds. Text that does not parse, or holds
// something other than an object, fails the calling test (and gives an empty
// object), so a typo in a fixture cannot pass for "the reader ignored it".
inline QJsonObject parseJsonObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << " in " << text.toStdString();
    EXPECT_TRUE(document.isObject()) << "not a JSON object: " << text.toStdString();
    return document.object();
}

// The object after a trip through its indented text form, as a save and a
// load would take it.
inline QJsonObject throughJsonText(const QJsonObject &object)
{
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Indented)).object();
}

// The indented text form, as files are written.
inline QByteArray indentedJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace iw::test
