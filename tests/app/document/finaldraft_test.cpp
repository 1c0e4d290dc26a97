/*
 * Checks the conversion between screenplay elements and Final Draft XML in both directions. Fixed
 * XML texts go through parseFdx and are compared with element lists, while writeFdx output is
 * checked for its exact tags, read back through parseFdx and handed to xmllint as an outside
 * judge. The list from everyKind feeds both the round trip and the xmllint run, so an awkward text
 * added there is covered by both.
 */
#include "app/document/finaldraft.h"
#include "screenplayfixtures.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include "support/appfixture.h"

#include <gtest/gtest.h>

using namespace iw::app::document;
using namespace screenplayfixture;

namespace {

// Every kind, dual flags, and texts that need escaping in XML.
Elements everyKind()
{
    // The texts include an ampersand, quotes, a line feed followed by two spaces, and the sequence
    // ]]>, which XML forbids as plain character data. The emoji takes two UTF-16 units, so it
    // shows that a valid surrogate pair survives although lone halves are dropped.
    return { H("INT. BANK & TRUST - NIGHT"), A("She sees \"<it>\".\n  Then 'runs'."), C("JOHN (V.O.)"), P("(beat)"),
        D("A < B && C > D"), C("BRICK", true), D("]]> no CDATA end", true), T("CUT TO:"), Ctr("THE END"),
        S(1, "Act One"), Syn("Sets up"), PB(), A("Ünïcödé 🎬 text") };
}

} // namespace

TEST(FinalDraft, KindNames)
{
    const std::pair<ScreenplayElementKind, const char *> names[] = {
        { ScreenplayElementKind::SceneHeading, "Scene Heading" },
        { ScreenplayElementKind::Action, "Action" },
        { ScreenplayElementKind::Character, "Character" },
        { ScreenplayElementKind::Dialogue, "Dialogue" },
        { ScreenplayElementKind::Parenthetical, "Parenthetical" },
        { ScreenplayElementKind::Transition, "Transition" },
        { ScreenplayElementKind::Centered, "Centered" },
        { ScreenplayElementKind::SectionHeading, "Section Heading" },
        { ScreenplayElementKind::Synopsis, "Synopsis" },
        { ScreenplayElementKind::PageBreak, "Page Break" },
    };
    for (const auto &[kind, name] : names) {
        EXPECT_EQ(fdxTypeName(kind), QString::fromUtf8(name));
        EXPECT_EQ(screenplayElementKindFromFdx(QString::fromUtf8(name)), kind) << name;
    }
    EXPECT_EQ(fdxTypeName(static_cast<ScreenplayElementKind>(10)), QString());
    // The lookup is exact about case and spaces. General has no kind of its own either; turning it
    // into Action is left to parseFdx, as ReadCases shows.
    for (const char *other : { "scene heading", "SceneHeading", " Action", "General", "" })
        EXPECT_FALSE(screenplayElementKindFromFdx(QString::fromUtf8(other)).has_value()) << other;
}

TEST(FinalDraft, ReadCases)
{
    struct Case
    {
        const char *name;
        const char *xml;
        Elements expected;
    };
    // An unknown or absent type falls back to Action, and the dual flag needs Yes in that
    // spelling, so yes leaves JOHN plain. Inside a DualDialogue element the second character cue
    // starts the dual side: STEEL and its line are flagged, BRICK and its lines are not. The
    // paragraph wrapped around such a block gives no element when it has no text itself. Title
    // page paragraphs are not read. A paragraph counts once its end tag is reached, which is why
    // "three" is lost in the broken file.
    const Case cases[] = {
        { "empty text", "", {} },
        { "not XML", "INT. HOUSE - DAY\n\nJOHN\nHi.", {} },
        { "a file of another program",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<FinalDraft DocumentType="Script" Template="No" Version="5">
  <Content>
    <Paragraph Type="Scene Heading" Number="1"><SceneProperties Length="1/8"/><Text>INT. HOUSE - DAY</Text></Paragraph>
    <Paragraph Type="General"><Text>Plain.</Text></Paragraph>
    <Paragraph Type="Shot"><Text>CLOSE ON the key.</Text></Paragraph>
    <Paragraph><Text>No type.</Text></Paragraph>
    <Paragraph Type="Character" DualDialogue="yes"><Text>JOHN</Text></Paragraph>
    <Paragraph Type="Dialogue"><Text>Split </Text><Text Style="Bold">over</Text><Text> three.</Text></Paragraph>
    <Paragraph Type="Action">
      <DualDialogue>
        <Paragraph Type="Character"><Text>NESTED</Text></Paragraph>
        <Text>inner text</Text>
      </DualDialogue>
      <Text>Outer only.</Text>
    </Paragraph>
    <Paragraph Type="Character" DualDialogue="Yes"><Text>  MARY  </Text></Paragraph>
  </Content>
  <TitlePage><Content><Paragraph Type="Action"><Text>Title page line</Text></Paragraph></Content></TitlePage>
</FinalDraft>)",
            { H("INT. HOUSE - DAY"), A("Plain."), A("CLOSE ON the key."), A("No type."), C("JOHN"),
                D("Split over three."), C("NESTED"), A("Outer only."), C("  MARY  ", true) } },
        { "dual dialogue and a title page as Final Draft writes them",
            R"(<FinalDraft DocumentType="Script" Template="No" Version="4">
  <Content>
    <Paragraph Type="Action"><Text>They face each other.</Text></Paragraph>
    <Paragraph>
      <DualDialogue>
        <Paragraph Type="Character"><Text>BRICK</Text></Paragraph>
        <Paragraph Type="Parenthetical"><Text>(shouting)</Text></Paragraph>
        <Paragraph Type="Dialogue"><Text>Now!</Text></Paragraph>
        <Paragraph Type="Character"><Text>STEEL</Text></Paragraph>
        <Paragraph Type="Dialogue"><Text>Never!</Text></Paragraph>
      </DualDialogue>
    </Paragraph>
    <Paragraph Type="Action"><Text>Silence.</Text></Paragraph>
  </Content>
  <TitlePage>
    <Content>
      <Paragraph Alignment="Center" Type="Action"><Text>THE HEIST</Text></Paragraph>
      <Paragraph Alignment="Center" Type="Action"><Text>Written by</Text></Paragraph>
    </Content>
  </TitlePage>
</FinalDraft>)",
            { A("They face each other."), C("BRICK"), P("(shouting)"), D("Now!"), C("STEEL", true), D("Never!", true),
                A("Silence.") } },
        { "broken XML keeps what came before the error",
            R"(<FinalDraft><Content><Paragraph Type="Action"><Text>one</Text></Paragraph>
<Paragraph Type="Action"><Text>two</Text></Paragraph><Paragraph Type="Action"><Text>three</Oops></Paragraph>)",
            { A("one"), A("two") } },
        { "cut off in the middle",
            R"(<FinalDraft><Content><Paragraph Type="Dialogue"><Text>one</Text></Paragraph><Paragraph)", { D("one") } },
        { "entities and character references",
            R"(<Content><Paragraph Type="Action"><Text>a &amp; b &lt;c&gt; &#233;</Text></Paragraph></Content>)",
            { A("a & b <c> é") } },
        { "an undeclared entity is an error",
            R"(<Content><Paragraph><Text>one</Text></Paragraph><Paragraph><Text>&ext;</Text></Paragraph></Content>)",
            { A("one") } },
    };
    // parseFdx returns a plain list, so broken input shows up here only as a shorter or empty
    // result.
    for (const Case &c : cases)
        EXPECT_EQ(parseFdx(QString::fromUtf8(c.xml)), c.expected) << c.name;
}

TEST(FinalDraft, WriteShape)
{
    const QString empty = writeFdx({});
    EXPECT_TRUE(empty.startsWith(QStringLiteral("<?xml version=\"1.0\""))) << empty.toStdString();
    EXPECT_TRUE(empty.contains(QStringLiteral(R"(<FinalDraft DocumentType="Script" Template="No" Version="1">)")))
        << empty.toStdString();
    EXPECT_TRUE(empty.contains(QStringLiteral("<Content/>"))) << empty.toStdString();
    EXPECT_TRUE(parseFdx(empty).empty());

    const QString two = writeFdx({ C("BRICK", true), D("Hi") });
    // The dual flag is written only when set. The check on the Dialogue tag includes the bracket
    // right after the type, so it fails if another attribute follows.
    EXPECT_TRUE(two.contains(QStringLiteral(R"(<Paragraph Type="Character" DualDialogue="Yes">)")))
        << two.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral(R"(<Paragraph Type="Dialogue">)"))) << two.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("DualDialogue=\"No\""))) << two.toStdString();
}

TEST(FinalDraft, WriteReadsBack)
{
    const Elements elements = everyKind();
    const Elements read = parseFdx(writeFdx(elements));
    // The sizes must match before the loop, which indexes both lists with the same position.
    ASSERT_EQ(read.size(), elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(read[i].kind, elements[i].kind) << i;
        EXPECT_EQ(read[i].text, elements[i].text) << i;
        EXPECT_EQ(read[i].dualDialogue, elements[i].dualDialogue) << i;
        // The depth is compared with the constant 1 because the file does not store it; the reader
        // fills in the same value for each kind.
        EXPECT_EQ(read[i].sectionDepth, 1) << i;
    }
    // A body with Windows line ends comes back as it was read.
    const Elements crlf = parseFountain(QStringLiteral("She runs.\r\nHe stops.\r\n\r\nJOHN\r\nHi.\r\n"));
    // An XML reader turns a raw carriage return and line feed into one line feed, so this fails if
    // a carriage return stays in the text and is written unescaped.
    EXPECT_EQ(parseFdx(writeFdx(crlf)), crlf);
    EXPECT_EQ(parseFountain(writeFountain(parseFdx(writeFdx(crlf)))), crlf);
    // The section depth is not part of the format.
    EXPECT_EQ(parseFdx(writeFdx({ S(3, "Deep") })), Elements { S(1, "Deep") });
}

// Characters XML cannot hold are left out rather than making the file unreadable.
TEST(FinalDraft, WriteLeavesOutCharactersXmlCannotHold)
{
    // Below the space character XML 1.0 allows only tab, line feed and carriage return, so the tab
    // stays while U+0001 and the form feed go. U+FFFE and half of a surrogate pair are not XML
    // characters either, which leaves abcd, a tab and e.
    const QString text = QStringLiteral("a\u0001b\u000Cc") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("d\te");
    const Elements read
        = parseFdx(writeFdx({ ScreenplayElement { ScreenplayElementKind::Action, text, false, 1 }, A("after") }));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(read, (Elements { A("abcd\te"), A("after") }));
}

// An outside XML parser accepts what we write.
TEST(FinalDraft, XmllintAcceptsOutput)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Elements elements = everyKind();
    // Adds characters that must be dropped, this time with a lone low surrogate; one of them left
    // in the output would make xmllint reject the file.
    elements.push_back(ScreenplayElement {
        ScreenplayElementKind::Action, QStringLiteral("bad \u0002 char") + QChar(0xDC00), false, 1 });
    const QString path = dir.filePath(QStringLiteral("script.fdx"));
    iw::test::writeFile(path, writeFdx(elements).toUtf8());
    QProcess process;
    // With --noout xmllint parses the file without printing it, so the exit code tells whether it
    // is well formed.
    process.start(xmllint, { QStringLiteral("--noout"), path });
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}
