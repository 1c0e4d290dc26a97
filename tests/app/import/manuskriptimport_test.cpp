/*
 * Checks the import of Manuskript projects, from the small parsers up to whole folders. The first
 * test hands strings to the header, synopsis and title functions; the others write a project into
 * a temporary folder, run importManuskript and look at the documents it returns. A folder counts
 * as a project only with a MANUSKRIPT marker file, so the marker is written before an import that
 * should yield anything. The outline, the characters folder and world.opml each fill their own
 * part of one tree.
 */
#include "app/import/manuskriptimport.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::import;
using iw::test::ImportRow;
using iw::test::importRows;

TEST(ManuskriptImport, ParsesHeadersTitlesAndSynopses)
{
    struct HeaderCase
    {
        const char *name;
        QString text;
        QMap<QString, QString> values;
        QString body;
    };
    // A header starts on the first line and ends at a blank line, or at a line that is neither a
    // pair nor an indented continuation. In the last row `body line` has no colon and no indent,
    // so it opens the body without a blank line before it. Values and body lose their outer white
    // space.
    const HeaderCase cases[] = {
        { "header then body", u"title: One\nPOV: Ann\n\n  Body text \n"_qs,
            { { u"title"_qs, u"One"_qs }, { u"POV"_qs, u"Ann"_qs } }, u"Body text"_qs },
        { "no colon on the first line: all body", u"Just text\nmore: here"_qs, {}, u"Just text\nmore: here"_qs },
        { "key with a space", u"Chapter 1: Arrival\n\nx"_qs, { { u"Chapter 1"_qs, u"Arrival"_qs } }, u"x"_qs },
        { "leading blank line: no header", u"\nkey: v\n"_qs, {}, u"key: v"_qs },
        { "continued value", u"notes: first\n  second \n\tthird\n\nb"_qs,
            { { u"notes"_qs, u"first\nsecond\nthird"_qs } }, u"b"_qs },
        { "repeated key keeps the last", u"a: 1\na: 2\nbody line"_qs, { { u"a"_qs, u"2"_qs } }, u"body line"_qs },
    };
    for (const HeaderCase &row : cases) {
        SCOPED_TRACE(row.name);
        const MetadataHeader header = parseMetadataHeader(row.text);
        EXPECT_EQ(header.values, row.values);
        EXPECT_EQ(header.body, row.body);
    }

    MetadataHeader header;
    header.values = { { u"summarySentence"_qs, u"short"_qs }, { u"summaryFull"_qs, u"long"_qs } };
    EXPECT_EQ(synopsisFromHeader(header), u"long"_qs);
    // An empty full summary counts as missing, so the one-sentence summary takes over.
    header.values[u"summaryFull"_qs] = QString();
    EXPECT_EQ(synopsisFromHeader(header), u"short"_qs);
    // These two keys serve as a synopsis as well, and capitals do not stop the match.
    EXPECT_EQ(synopsisFromHeader({ { { u"SUMMARY"_qs, u"s"_qs } }, {} }), u"s"_qs);
    EXPECT_EQ(synopsisFromHeader({ { { u"Synopsis"_qs, u"y"_qs } }, {} }), u"y"_qs);
    EXPECT_EQ(titleFromHeader({ { { u"title"_qs, u"lower"_qs } }, {} }, u"f"_qs), u"lower"_qs);
    // QMap tells the two spellings apart and holds both; the capitalised one must win.
    EXPECT_EQ(
        titleFromHeader({ { { u"Title"_qs, u"Upper"_qs }, { u"title"_qs, u"lower"_qs } }, {} }, u"f"_qs), u"Upper"_qs);
    // An empty title falls back to the name handed in, as if the key were absent.
    EXPECT_EQ(titleFromHeader({ { { u"Title"_qs, {} } }, {} }, u"f"_qs), u"f"_qs);

    // Digits and a hyphen in front are an order prefix and are cut, as is `.md` in either case.
    // `1a-` and a lone hyphen are no such prefix, and `3-.md` stays whole because nothing would be
    // left of it.
    const std::pair<const char *, const char *> names[] = {
        { "0-Intro.md", "Intro" },
        { "12-Part One", "Part One" },
        { "1a-Scene.md", "1a-Scene" },
        { "-Scene.md", "-Scene" },
        { "0-Intro.txt", "Intro.txt" },
        { "3-.md", "3-.md" },
        { "Plain.MD", "Plain" },
    };
    for (const auto &[name, title] : names)
        EXPECT_EQ(titleFromFileName(QString::fromUtf8(name)), QString::fromUtf8(title)) << name;
}

TEST(ManuskriptImport, ImportsAProjectAsManuskriptWritesIt)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"novel"_qs);
    iw::test::writeImportFile(project, u"MANUSKRIPT"_qs, "0.13.0");
    iw::test::writeImportFile(project, u"infos.txt"_qs, "Title:              The Lighthouse\nAuthor: Me\n");
    // The folder.txt directly in the outline names no document; the root takes its title from
    // infos.txt instead.
    iw::test::writeImportFile(project, u"outline/folder.txt"_qs, "title: ignored\n\n");
    iw::test::writeImportFile(project, u"outline/0-Act One/folder.txt"_qs,
        "title:              Act One\nID:                 1\ntype:               folder\n"
        "summarySentence:    The setup\n\nAct notes.\n");
    iw::test::writeImportFile(project, u"outline/0-Act One/0-Arrival.md"_qs,
        "title:              Arrival\nID:                 2\ntype:               md\n\nShe came by boat.\n");
    // With no header the title comes from the file name, so `1-Storm.md` gives Storm and the whole
    // text becomes the body.
    iw::test::writeImportFile(project, u"outline/0-Act One/1-Storm.md"_qs, "No header here, just text.\n");
    iw::test::writeImportFile(project, u"outline/0-Act One/10-Calm.md"_qs, "title: Calm\n\nAfter.\n");
    // This folder has no folder.txt, so its title comes from the folder name.
    iw::test::writeImportFile(project, u"outline/1-Act Two/0-Dawn.md"_qs, "title: Dawn\n\nLight.\n");
    iw::test::writeImportFile(project, u"outline/2-Epilogue.md"_qs, "title: Epilogue\n\nEnd.\n");
    // With a capital F this is an ordinary item and not the description of its folder. It sorts
    // after the numbered entries because digits precede letters.
    iw::test::writeImportFile(project, u"outline/Folder.txt"_qs, "title: Odd Case\n\nan item\n");
    iw::test::writeImportFile(project, u"characters/1-Keeper.txt"_qs,
        "Name:               Keeper\nID:                 1\nNotes:              Old.\n   Tired.\n");
    // An empty name stays empty here: the character is not given its file name as a title.
    iw::test::writeImportFile(project, u"characters/0-Nameless.txt"_qs, "Name:\nID: 2\n\nA shadow.\n");
    iw::test::writeImportFile(project, u"characters/sub/2-Hidden.txt"_qs, "Name: Not read\n");
    // Both spellings of an entry are covered, name with description and text with _note. The last
    // entry has an empty name and comes out as `Item`.
    iw::test::writeImportFile(project, u"world.opml"_qs,
        "<?xml version=\"1.0\"?><opml version=\"1.0\"><body>"
        "<outline name=\"Places\" description=\"Where it happens\">"
        "<outline name=\"Lighthouse\" description=\"Tall\"/><outline text=\"Harbour\" _note=\"Busy\"/></outline>"
        "<outline name=\"\" ID=\"9\"/></body></opml>");

    const ImportedManuscript manuscript = importManuskript(project);
    iw::test::expectWellFormed(manuscript);
    // Folder documents come before the files and have position 0. The files are numbered through
    // the whole outline, not per folder: Arrival, Storm and Calm take 0 to 2, Dawn in the next
    // folder takes 3, and Epilogue 4. Characters and World each start again at 0.
    const std::vector<ImportRow> expected = {
        { u"The Lighthouse"_qs, {}, 0, {} },
        { u"Act One"_qs, u"The Lighthouse"_qs, 0, u"Act notes."_qs },
        { u"Act Two"_qs, u"The Lighthouse"_qs, 0, {} },
        { u"Arrival"_qs, u"Act One"_qs, 0, u"She came by boat."_qs },
        { u"Storm"_qs, u"Act One"_qs, 1, u"No header here, just text."_qs }, // "1-" sorts before "10-"
        { u"Calm"_qs, u"Act One"_qs, 2, u"After."_qs },
        { u"Dawn"_qs, u"Act Two"_qs, 3, u"Light."_qs },
        { u"Epilogue"_qs, u"The Lighthouse"_qs, 4, u"End."_qs },
        { u"Odd Case"_qs, u"The Lighthouse"_qs, 5, u"an item"_qs },
        { u"Characters"_qs, u"The Lighthouse"_qs, 0, {} },
        { QString(), u"Characters"_qs, 0, u"A shadow."_qs },
        { u"Keeper"_qs, u"Characters"_qs, 1, u"Old.\nTired."_qs },
        { u"World"_qs, u"The Lighthouse"_qs, 0, {} },
        { u"Places"_qs, u"World"_qs, 0, u"Where it happens"_qs },
        { u"Lighthouse"_qs, u"Places"_qs, 1, u"Tall"_qs },
        { u"Harbour"_qs, u"Places"_qs, 2, u"Busy"_qs },
        { u"Item"_qs, u"World"_qs, 3, {} },
    };
    EXPECT_EQ(importRows(manuscript), expected);
    // ImportRow has no synopsis, so it is checked apart; index 1 is Act One.
    EXPECT_EQ(manuscript.documents[1]->synopsis(), u"The setup"_qs);
    for (const auto &document : manuscript.documents)
        EXPECT_EQ(document->kind(), iw::core::document::DocumentKind::note);
}

TEST(ManuskriptImport, HandlesMissingPartsAndBadOutlines)
{
    QTemporaryDir dir;
    EXPECT_TRUE(importManuskript(dir.path()).documents.empty()); // no marker

    const QString bare = dir.filePath(u"bare"_qs);
    iw::test::writeImportFile(bare, u"MANUSKRIPT"_qs, "");
    // The second closing outline tag matches no opening one. Reading stops at that error but keeps
    // what came before it, so `A` arrives and `never` does not.
    iw::test::writeImportFile(bare, u"world.opml"_qs,
        "<opml><body><outline text=\"A\"></outline></outline><outline text=\"never\"/></body></opml>");
    iw::test::writeImportFile(bare, u"characters/notes.md"_qs, "not a character");
    // Without infos.txt the root is named after its folder. A characters folder with no .txt file
    // adds no Characters document.
    EXPECT_EQ(importRows(importManuskript(bare)),
        (std::vector<ImportRow> {
            { u"bare"_qs, {}, 0, {} }, { u"World"_qs, u"bare"_qs, 0, {} }, { u"A"_qs, u"World"_qs, 0, {} } }));

    const QString blank = dir.filePath(u"blank"_qs);
    iw::test::writeImportFile(blank, u"MANUSKRIPT"_qs, "");
    // White space alone holds no entries, so not even an empty World document is made.
    iw::test::writeImportFile(blank, u"world.opml"_qs, "  \n ");
    EXPECT_EQ(importRows(importManuskript(blank)), (std::vector<ImportRow> { { u"blank"_qs, {}, 0, {} } }));
}

TEST(ManuskriptImport, ReadsNoFileOutsideTheProject)
{
    QTemporaryDir outside;
    const QString secret = iw::test::writeImportFile(outside.path(), u"secret.md"_qs, "title: Secret\n\nprivate");
    const QString secretInfo = iw::test::writeImportFile(outside.path(), u"info.txt"_qs, "Title: Stolen\n");
    QTemporaryDir dir;
    iw::test::writeImportFile(dir.path(), u"MANUSKRIPT"_qs, "");
    iw::test::writeImportFile(dir.path(), u"outline/0-Real.md"_qs, "title: Real\n\ntext");
    ASSERT_TRUE(QFile::link(secret, dir.filePath(u"outline/1-Link.md"_qs)));
    ASSERT_TRUE(QFile::link(secretInfo, dir.filePath(u"infos.txt"_qs)));
    // The linked folder holds info.txt, whose suffix would make it a character file if the link
    // were followed.
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath(u"characters"_qs)));
    // The root title is included because a title read through the linked infos.txt would show up
    // there.
    const QString text = iw::test::importedText(importManuskript(dir.path()), true);
    EXPECT_FALSE(text.contains(u"Secret"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Stolen"_qs)) << text.toStdString();
    // An import that returned nothing would pass both checks above, so one real item must be
    // present.
    EXPECT_TRUE(text.contains(u"Real"_qs));
}
