// The printers every test gets without including them: a failing comparison
// must show the values, not their bytes.

#include "core/foundation/id.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;

// The expected texts are the whole output, with the quotes and escapes that the printers add. A
// doubled backslash in a literal stands for one printed backslash, so the line break in the third
// row must come out as a backslash and an n.
TEST(TestPrinters, QtValuesPrintAsText)
{
    struct Case
    {
        const char *name;
        std::string printed;
        std::string expected;
    };
    // A fixed id instead of a created one, so that the printed form can be written out in the
    // rows.
    const QUuid uuid = QUuid::fromString(u"1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    // The byte array is given its length of 4 because a plain C string would end at the zero byte
    // and lose the "c" behind it.
    const Case cases[] = {
        { "text", testing::PrintToString(QStringLiteral("Mara")), "\"Mara\"" },
        { "text outside ASCII", testing::PrintToString(QStringLiteral("Ærø")), "\"Ærø\"" },
        { "quote, backslash and line break", testing::PrintToString(QStringLiteral("a\"b\\c\nd")),
            "\"a\\\"b\\\\c\\nd\"" },
        { "control character", testing::PrintToString(QString(QChar(0x01))), "\"\\x01\"" },
        { "bytes", testing::PrintToString(QByteArray("ab\0c", 4)), "\"ab\\x00c\"" },
        { "string list", testing::PrintToString(QStringList { QStringLiteral("a"), QStringLiteral("b") }),
            "[\n  \"a\",\n  \"b\"\n]" },
        { "empty string list", testing::PrintToString(QStringList()), "[]" },
        { "JSON object", testing::PrintToString(QJsonObject { { QStringLiteral("n"), 1 } }), "{\"n\":1}" },
        { "JSON array", testing::PrintToString(QJsonArray { true, QStringLiteral("x") }), "[true,\"x\"]" },
        { "JSON text value", testing::PrintToString(QJsonValue(QStringLiteral("x"))), "\"x\"" },
        { "JSON null", testing::PrintToString(QJsonValue()), "null" },
        { "JSON undefined", testing::PrintToString(QJsonValue(QJsonValue::Undefined)), "undefined" },
        { "content id", testing::PrintToString(ContentId(uuid)), "ContentId(1b4e28ba-2fa1-11d2-883f-0016d3cca427)" },
        { "category id", testing::PrintToString(CategoryId(uuid)), "CategoryId(1b4e28ba-2fa1-11d2-883f-0016d3cca427)" },
        { "null id", testing::PrintToString(ContentId()), "ContentId(null)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.printed, c.expected) << c.name;
}

// Values inside containers and optionals go through the same printers.
TEST(TestPrinters, ContainersUseThePrinters)
{
    // The braces here and the parentheses below come from GoogleTest's own printers for containers
    // and optionals. Only the quoted text inside shows that the QString printer was found for the
    // element.
    EXPECT_EQ(testing::PrintToString(std::vector<QString> { QStringLiteral("a") }), "{ \"a\" }");
    EXPECT_EQ(testing::PrintToString(std::optional<QString>(QStringLiteral("a"))), "(\"a\")");
}

} // namespace
