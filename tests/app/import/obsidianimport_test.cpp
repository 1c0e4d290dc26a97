/*
 * Checks how a folder of Markdown notes with wiki links becomes a tree of note documents. Two text
 * steps, removing front matter and splitting a link into target, anchor and alias, are tested on
 * literal strings. Whole vaults are then written into a temporary folder, imported, and compared
 * row by row as title, parent title, number and body. Ids are made during the import, so the
 * expected link text is built from the result itself.
 */
#include "app/document/embeds.h"
#include "app/import/obsidianimport.h"
#include "core/content/objectlink.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::import;
using iw::test::ImportRow;
using iw::test::importRows;

TEST(ObsidianImport, StripsFrontMatterAndParsesLinks)
{
    // A closed block goes together with the blank lines after it, and the body is trimmed. When
    // the block never closes, or a line precedes the opening dashes, the text must come back
    // unchanged down to its trailing blank or line break.
    const std::pair<const char *, const char *> frontMatter[] = {
        { "---\ntags: [a]\nx: 1\n---\n\nBody\n", "Body" },
        { "  ---  \nk: v\n...\nBody", "Body" },
        { "---\nnever closed\nBody\n", "---\nnever closed\nBody\n" },
        { "\n---\nk: v\n---\nBody ", "\n---\nk: v\n---\nBody " },
    };
    for (const auto &[input, output] : frontMatter)
        EXPECT_EQ(stripFrontMatter(QString::fromUtf8(input)), QString::fromUtf8(output)) << input;

    struct LinkCase
    {
        QString inner;
        QString target, anchor, alias;
    };
    // Only the first bar separates the alias, so "Head|a|b" gives anchor "Head" and alias "a|b". A
    // block reference after ^ is dropped and leaves the anchor empty, and blanks around each part
    // are trimmed.
    const LinkCase links[] = {
        { u"Town"_qs, u"Town"_qs, {}, {} },
        { u" Places/Town.md # Market | the market "_qs, u"Places/Town.md"_qs, u"Market"_qs, u"the market"_qs },
        { u"Town^block1|see"_qs, u"Town"_qs, {}, u"see"_qs },
        { u"Town#Head|a|b"_qs, u"Town"_qs, u"Head"_qs, u"a|b"_qs },
    };
    for (const LinkCase &row : links) {
        const WikiLink link = parseWikiLink(row.inner, true);
        EXPECT_TRUE(link.embed);
        EXPECT_EQ(std::tie(link.target, link.anchor, link.alias), std::tie(row.target, row.anchor, row.alias))
            << row.inner.toStdString();
    }
}

TEST(ObsidianImport, ImportsAVaultWithItsFoldersAndLinks)
{
    QTemporaryDir dir;
    const QString vault = dir.filePath(u"My Vault"_qs);
    // Covers a link by name, by path and with an extension in other letter case, which all reach
    // Town, and one without a match, which stays as typed.
    iw::test::writeImportFile(vault, u"A.md"_qs,
        "---\ntags: [start]\n---\nSee [[Town|the town]], [[Places/Town#Market]], [[town.MD]], [[Nowhere]], "
        "![[Town#Market]], ![[map.png|Map]] and [[Twin]].");
    iw::test::writeImportFile(vault, u"Places/Town.md"_qs, "A town.");
    iw::test::writeImportFile(vault, u"Places/Inner/Deep/Cave.md"_qs, "Dark.");
    iw::test::writeImportFile(vault, u"Places/Inner/Deep/Twin.md"_qs, "first twin");
    iw::test::writeImportFile(vault, u"Z/Twin.md"_qs, "second twin");
    iw::test::writeImportFile(vault, u"Images/map.png"_qs, "png");
    // Neither file in the dotted folder may add a row, although one of them ends in .md.
    iw::test::writeImportFile(vault, u".obsidian/workspace.md"_qs, "settings");
    iw::test::writeImportFile(vault, u".obsidian/app.json"_qs, "{}");

    const ImportedManuscript manuscript = importObsidian(vault);
    iw::test::expectWellFormed(manuscript);
    const std::vector<ImportRow> rows = importRows(manuscript);
    // The root, four folders and five notes make 10.
    ASSERT_EQ(rows.size(), 10u); // the picture's folder holds no note
    // Folders come before notes in the list, so index 8 is Town and 9 is the Twin in Z. The link
    // [[Twin]] must reach that one, not the Twin listed earlier under Places/Inner/Deep. Adding a
    // file to the vault shifts these indexes.
    const QString town = iw::core::content::objectLink(manuscript.documents[8]->id());
    const QString twin = iw::core::content::objectLink(manuscript.documents[9]->id());
    const std::vector<ImportRow> expected = {
        { u"My Vault"_qs, {}, 0, {} },
        { u"Places"_qs, u"My Vault"_qs, 0, {} },
        { u"Inner"_qs, u"Places"_qs, 0, {} },
        { u"Deep"_qs, u"Inner"_qs, 0, {} },
        { u"Z"_qs, u"My Vault"_qs, 0, {} },
        { u"A"_qs, u"My Vault"_qs, 0,
            u"See [the town](%1), [Places/Town](%1), [town.MD](%1), [[Nowhere]], %2, ![Map](map.png) and [Twin](%3)."_qs
                .arg(town, iw::app::document::embedReference(u"Town"_qs, u"Market"_qs), twin) },
        { u"Cave"_qs, u"Deep"_qs, 1, u"Dark."_qs },
        { u"Twin"_qs, u"Deep"_qs, 2, u"first twin"_qs },
        { u"Town"_qs, u"Places"_qs, 3, u"A town."_qs },
        { u"Twin"_qs, u"Z"_qs, 4, u"second twin"_qs },
    };
    // Notes are numbered 0 to 4 across the whole vault, not afresh in each folder, while the
    // folders all carry 0.
    EXPECT_EQ(rows, expected);
    for (const auto &document : manuscript.documents)
        EXPECT_EQ(document->kind(), iw::core::document::DocumentKind::note);
}

TEST(ObsidianImport, AFolderWithoutNotesGivesTheRootAlone)
{
    QTemporaryDir dir;
    iw::test::writeImportFile(dir.path(), u"picture.png"_qs, "png");
    const ImportedManuscript manuscript = importObsidian(dir.path());
    ASSERT_EQ(manuscript.documents.size(), 1u);
    EXPECT_EQ(manuscript.documents.front()->title(), QDir(dir.path()).dirName());
    // A folder that does not exist still gives one document, the same count as a folder without
    // notes.
    EXPECT_EQ(importObsidian(dir.filePath(u"missing"_qs)).documents.size(), 1u);
}
