/*
 * Checks the import of Notion exports: names, links, and the tree built from a whole folder. A
 * page's file name ends in an id of 32 hexadecimal digits, which is cut from the title but kept in
 * the key that links are matched by. A link is resolved by reducing its target to such a key,
 * looking up the document and putting the app's own object link in place of the target.
 */
#include "app/import/notionimport.h"
#include "core/content/objectlink.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::import;
using iw::test::ImportRow;
using iw::test::importRows;

TEST(NotionImport, CleansNamesAndKeys)
{
    const QString id = u"0123456789abcdef0123456789ABCDEF"_qs;
    // The id is cut only if it has exactly 32 digits, follows white space and leaves a name in
    // front. With one digit more nothing is cut, and where only blanks precede it the id itself
    // becomes the name.
    const std::pair<QString, QString> names[] = {
        { u"Ideas "_qs + id, u"Ideas"_qs },
        { id, id },
        { u"  "_qs + id, id },
        { u"Plans \t  "_qs + id, u"Plans"_qs },
        { u"Short abc123"_qs, u"Short abc123"_qs },
        { u"Ideas "_qs + id + u"0"_qs, u"Ideas "_qs + id + u"0"_qs },
    };
    for (const auto &[name, clean] : names)
        EXPECT_EQ(cleanNotionName(name), clean) << name.toStdString();
    // The key is the last part of the path without its suffix, percent-decoded: %20 becomes a
    // space and %25 a percent sign.
    EXPECT_EQ(notionPageKey(u"a/b/Page%20One%25.md"_qs), u"Page One%"_qs);
    EXPECT_EQ(notionPageKey(u"Top.MD"_qs), u"Top"_qs);
}

TEST(NotionImport, RewritesLinksToKnownPages)
{
    const auto page = iw::core::foundation::ContentId::create();
    const QString link = iw::core::content::objectLink(page);
    const QHash<QString, iw::core::foundation::ContentId> targets
        = { { u"Ideas 0123456789abcdef0123456789abcdef"_qs, page } };
    // In `%200123` only `%20` is the coded space; the next 0 already belongs to the id. Decoded
    // and without `.md`, this is the key in targets.
    const QString file = u"Ideas%200123456789abcdef0123456789abcdef.md"_qs;
    struct LinkCase
    {
        const char *name;
        QString markdown;
        QString expected;
    };
    // Folders before the file name do not matter, and an empty link text is filled with the
    // cleaned page name. The last row is joined with + because arg would fill the `%1` in its own
    // link text.
    const LinkCase cases[] = {
        { "plain link", u"[see](%1)"_qs.arg(file), u"[see](%1)"_qs.arg(link) },
        { "folders in front, empty text", u"[](Some%20Folder/x/%1)"_qs.arg(file), u"[Ideas](%1)"_qs.arg(link) },
        { "image keeps its mark", u"![pic](%1)"_qs.arg(file), u"![pic](%1)"_qs.arg(link) },
        { "title part: not matched", u"[t](%1 \"title\")"_qs.arg(file), u"[t](%1 \"title\")"_qs.arg(file) },
        { "anchor after .md stays", u"[t](%1#part)"_qs.arg(file), u"[t](%1#part)"_qs.arg(file) },
        { "unknown page stays", u"[t](Other.md)"_qs, u"[t](Other.md)"_qs },
        { "other file type stays", u"[t](pic.png)"_qs, u"[t](pic.png)"_qs },
        { "placeholder-like text is not refilled", u"[%2 %1]("_qs + file + u")"_qs, u"[%2 %1]("_qs + link + u")"_qs },
    };
    for (const LinkCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rewriteNotionLinks(row.markdown, targets), row.expected);
    }
}

TEST(NotionImport, ImportsAnExportWithSubpages)
{
    const QString id1 = u"11111111111111111111111111111111"_qs;
    const QString id2 = u"22222222222222222222222222222222"_qs;
    const QString id3 = u"33333333333333333333333333333333"_qs;
    QTemporaryDir dir;
    const QString root = dir.filePath(u"Export"_qs);
    // To arg, `%20` is a marker too, numbered 20. The lowest numbers are filled first, here 1 to
    // 3, so the coded spaces survive.
    iw::test::writeImportFile(root, u"World %1.md"_qs.arg(id1),
        u"# World\n\nSee [Town](World%20%1/Town%20%2.md) and [Home](Home%20%3.md)."_qs.arg(id1, id2, id3).toUtf8());
    iw::test::writeImportFile(root, u"World %1/Town %2.md"_qs.arg(id1, id2),
        u"A town. Back to [World](../World%20%1.md)."_qs.arg(id1).toUtf8());
    iw::test::writeImportFile(root, u"World %1/Empty Folder/Note.md"_qs.arg(id1), "note");
    // `Home 3333` is no page key, so the first link stays; the second has the full id and gets
    // both text and target.
    iw::test::writeImportFile(
        root, u"Home %1.md"_qs.arg(id3), QByteArray("Self: [me](Home%203333.md) [](Home%20") + id3.toUtf8() + ".md)");
    // The name on disk really contains `%25`; titles are decoded as links are, which gives `100%
    // Done`.
    iw::test::writeImportFile(root, u"100%25 Done.md"_qs, "percent");
    iw::test::writeImportFile(root, u"World %1/image.png"_qs.arg(id1), "png");

    const ImportedManuscript manuscript = importNotion(root);
    iw::test::expectWellFormed(manuscript);
    // Fatal on purpose: the lines below index up to 6 and would read past the end of a shorter
    // list.
    ASSERT_EQ(manuscript.documents.size(), 7u);
    const QString world = iw::core::content::objectLink(manuscript.documents[1]->id());
    const QString home = iw::core::content::objectLink(manuscript.documents[4]->id());
    const QString town = iw::core::content::objectLink(manuscript.documents[6]->id());
    // The World page and the folder of the same name become one document, which takes the page's
    // text. It is listed among the folders, so the remaining files are numbered 0 to 3 without it.
    const std::vector<ImportRow> expected = {
        { u"Export"_qs, {}, 0, {} },
        { u"World"_qs, u"Export"_qs, 0, u"# World\n\nSee [Town](%1) and [Home](%2)."_qs.arg(town, home) },
        { u"Empty Folder"_qs, u"World"_qs, 0, {} },
        { u"100% Done"_qs, u"Export"_qs, 0, u"percent"_qs },
        { u"Home"_qs, u"Export"_qs, 1, u"Self: [me](Home%203333.md) [Home](%1)"_qs.arg(home) },
        { u"Note"_qs, u"Empty Folder"_qs, 2, u"note"_qs },
        { u"Town"_qs, u"World"_qs, 3, u"A town. Back to [World](%1)."_qs.arg(world) },
    };
    EXPECT_EQ(importRows(manuscript), expected);
}

TEST(NotionImport, AnExportWithoutPagesGivesTheRootAlone)
{
    QTemporaryDir dir;
    iw::test::writeImportFile(dir.path(), u"file.csv"_qs, "a,b");
    EXPECT_EQ(importNotion(dir.path()).documents.size(), 1u);
    // A missing folder is handled like an empty export: the root document is still returned.
    EXPECT_EQ(importNotion(dir.filePath(u"missing"_qs)).documents.size(), 1u);
}
