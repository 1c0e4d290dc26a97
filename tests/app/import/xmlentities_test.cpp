/*
 * Checks the decoding of XML character references, both across a whole text and for a single name.
 * What cannot be decoded is left in the text exactly as written, while the function for one name
 * answers with an empty string.
 */
#include "app/import/xmlentities.h"

#include <gtest/gtest.h>

using iw::app::import::decodeXmlEntities;
using iw::app::import::decodeXmlEntity;

TEST(XmlEntities, DecodesReferencesInOnePass)
{
    struct XmlDecodeCase
    {
        const char *name;
        QString input;
        QString expected;
    };
    // Decoded output is not scanned again, so &amp;lt; ends as &lt; and not as a bare sign. The
    // value 0x100000041 would shrink to 0x41, the letter A, if kept in 32 bits, so the row guards
    // against overflow. Surrogates D800 to DFFF are not characters on their own, and the rows
    // beside them check both edges of that range.
    const XmlDecodeCase cases[] = {
        { "no ampersand", u"Arms and Armour"_qs, u"Arms and Armour"_qs },
        { "the five named entities", u"&amp;&lt;&gt;&quot;&apos;"_qs, u"&<>\"'"_qs },
        { "decoded ampersand is not decoded again", u"&amp;lt;"_qs, u"&lt;"_qs },
        { "decimal reference", u"caf&#233;"_qs, u"café"_qs },
        { "hexadecimal reference, either digit case", u"&#x41;&#x6a;&#x6A;"_qs, u"Ajj"_qs },
        { "code point above U+FFFF becomes a surrogate pair", u"&#128512;&#x1F600;"_qs,
            QString::fromUcs4(U"\U0001F600\U0001F600") },
        { "largest code point", u"&#x10FFFF;"_qs, QString::fromUcs4(U"\U0010FFFF") },
        { "code point 0 stays", u"a&#0;b"_qs, u"a&#0;b"_qs },
        { "above U+10FFFF stays", u"&#x110000;&#1114112;"_qs, u"&#x110000;&#1114112;"_qs },
        { "beyond 32 bits stays", u"&#99999999999;&#x100000041;"_qs, u"&#99999999999;&#x100000041;"_qs },
        { "upper-case X is not a reference", u"&#X41;"_qs, u"&#X41;"_qs },
        { "upper-case entity names stay", u"&AMP;&Lt;"_qs, u"&AMP;&Lt;"_qs },
        { "unknown entity stays", u"&nbsp;&copy;"_qs, u"&nbsp;&copy;"_qs },
        { "no semicolon, no reference", u"&amp &#65"_qs, u"&amp &#65"_qs },
        { "lone surrogates stay as written", u"&#xD800;&#55296;&#xDFFF;"_qs, u"&#xD800;&#55296;&#xDFFF;"_qs },
        { "neighbours of the surrogate range decode", u"&#xD7FF;&#xE000;"_qs, QString::fromUcs4(U"\uD7FF\uE000") },
        { "undecodable kept, later ones decoded", u"&#0;&amp;&#x110000;&gt;"_qs, u"&#0;&&#x110000;>"_qs },
        { "bare ampersand", u"Arms & Armour"_qs, u"Arms & Armour"_qs },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeXmlEntities(row.input), row.expected);
    }
}

TEST(XmlEntities, DecodesOneReferenceByItsName)
{
    // The argument is the part between the ampersand and the semicolon. Upper-case X is accepted
    // here, yet &#X41; in a whole text stays as written, so that stricter rule belongs to
    // decodeXmlEntities.
    EXPECT_EQ(decodeXmlEntity(u"quot"_qs), u"\""_qs);
    EXPECT_EQ(decodeXmlEntity(u"#X41"_qs), u"A"_qs); // a direct call accepts either x
    EXPECT_EQ(decodeXmlEntity(u"#65"_qs), u"A"_qs);
    // Only digits count: no sign, blank or radix prefix.
    for (const char *name : { "#", "#x", "#+65", "# 65", "#x0x41", "#-1", "#6 5", "lt;", "" })
        EXPECT_EQ(decodeXmlEntity(QString::fromLatin1(name)), QString()) << name;
}
