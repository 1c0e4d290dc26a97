/*
 * Checks the import of Scrivener project folders, from the binder XML to the finished document
 * tree. The binder parser is called alone first, and then whole projects are written to temporary
 * folders and imported, in the layout with UUID folders and in the older one with numbered files.
 * Other tests fix what is refused: a binder that cannot be read to its end gives no documents, and
 * content reached through a link out of the project stays unread. The last test compares imported
 * text with pandoc's reading and is skipped without that tool.
 */
#include "app/import/scrivenerimport.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::import;
using iw::test::ImportRow;
using iw::test::importRows;

namespace {

const char *const kUuidDraft = "5A2D1F11-0000-4000-8000-000000000001";
const char *const kUuidScene = "5A2D1F11-0000-4000-8000-000000000002";
const char *const kUuidSecond = "5A2D1F11-0000-4000-8000-000000000003";
const char *const kUuidFallback = "5A2D1F11-0000-4000-8000-000000000004";
const char *const kUuidTrash = "5A2D1F11-0000-4000-8000-000000000005";

// Builds one binder that holds many special cases: an item before the Binder element, an item with
// two titles, one with none, a trash folder with a child, a UUID written as a relative path, and a
// research folder. The parsing, import and damage tests all use it, so a change here alters the
// counts and rows they expect.
QByteArray scrivener3Binder()
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScrivenerProject Version=\"2.0\">"
                      "<BinderItem UUID=\"X\" Type=\"Text\"><Title>Outside</Title></BinderItem>"
                      "<Binder>"
                      "<BinderItem UUID=\"")
        + kUuidDraft + "\" Type=\"DraftFolder\"><Title>Manuscript</Title><Children>" + "<BinderItem UUID=\""
        + kUuidScene + "\" Type=\"Text\"><Title>Opening</Title><Title>Ignored</Title></BinderItem>"
        + "<BinderItem UUID=\"" + kUuidSecond + "\" Type=\"Text\"><MetaData/></BinderItem>" + "<BinderItem UUID=\""
        + kUuidFallback + "\" Type=\"Text\"><Title>Fallback</Title></BinderItem>" + "</Children></BinderItem>"
        + "<BinderItem UUID=\"" + kUuidTrash + "\" Type=\"TrashFolder\"><Title>Trash</Title><Children>"
        + "<BinderItem UUID=\"T1\" Type=\"Text\"><Title>Deleted</Title></BinderItem></Children></BinderItem>"
        + "<BinderItem UUID=\"../../etc\" Type=\"Text\"><Title>Escape</Title></BinderItem>"
        + "<BinderItem UUID=\"R\" Type=\"ResearchFolder\"><Title>Research</Title></BinderItem>"
        + "</Binder></ScrivenerProject>";
}

} // namespace

TEST(ScrivenerImport, ParsesTheBinder)
{
    const auto items = parseScrivenerBinder(QString::fromUtf8(scrivener3Binder()));
    // Draft, trash, the path-like item and research are the four top-level items. The item outside
    // the Binder element is not counted, and the trash is still present at this stage; it is the
    // import that leaves it out.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].title, u"Manuscript"_qs);
    ASSERT_EQ(items[0].children.size(), 3u);
    EXPECT_EQ(items[0].children[0].title, u"Opening"_qs);
    EXPECT_EQ(items[0].children[0].uuid, QString::fromLatin1(kUuidScene));
    EXPECT_EQ(items[1].type, u"TrashFolder"_qs);

    // Items finished before the XML error are kept and the broken one is dropped. The kept item
    // has only an ID attribute, which then fills the uuid field.
    const auto broken = parseScrivenerBinder(
        u"<Binder><BinderItem ID=\"7\" Type=\"Text\"><Title>Kept</Title></BinderItem><BinderItem><Title>x</Bad>"_qs);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].uuid, u"7"_qs);
    EXPECT_TRUE(parseScrivenerBinder(u"not xml"_qs).empty());
    // Starts as the opposite of the expected result, so the check fails if the parser never writes
    // to it. The second call relies on the false left by the first in the same way.
    bool complete = true;
    parseScrivenerBinder(u"<Binder><BinderItem><Title>x</Bad>"_qs, &complete);
    EXPECT_FALSE(complete);
    parseScrivenerBinder(QString::fromUtf8(scrivener3Binder()), &complete);
    EXPECT_TRUE(complete);
}

TEST(ScrivenerImport, ImportsAScrivener3Project)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"Novel.scriv"_qs);
    iw::test::writeImportFile(project, u"Novel.scrivx"_qs, scrivener3Binder());
    // A second binder file, with no items, lies beside the one named like the project; the rows
    // below must come from Novel.scrivx.
    iw::test::writeImportFile(project, u"Zeta.scrivx"_qs, "<Binder/>");
    iw::test::writeImportFile(project, u"Files/Data/%1/content.rtf"_qs.arg(QString::fromLatin1(kUuidScene)),
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 # Not a heading\\par\n- nor a list\\par\nIt was caf\\'e9.}");
    // An empty content file does not count as the item's text, so the import goes on to
    // Files/Docs, where the next file supplies the body.
    iw::test::writeImportFile(project, u"Files/Data/%1/content.rtf"_qs.arg(QString::fromLatin1(kUuidFallback)), "");
    iw::test::writeImportFile(
        project, u"Files/Docs/%1.rtf"_qs.arg(QString::fromLatin1(kUuidFallback)), "{\\rtf1 From the second place.}");
    // Gives the draft folder a text of its own, to show that its row still has an empty body.
    iw::test::writeImportFile(project, u"Files/Data/%1/content.rtf"_qs.arg(QString::fromLatin1(kUuidDraft)),
        "{\\rtf1 Folder text is never read.}");
    iw::test::writeImportFile(dir.path(), u"etc.rtf"_qs, "{\\rtf1 escaped}");

    const ImportedManuscript manuscript = importScrivener(project);
    iw::test::expectWellFormed(manuscript);
    // Numbers count the siblings that are kept: with the trash left out, Manuscript, Escape and
    // Research are 0, 1 and 2. The item without a title becomes Untitled, and of two titles the
    // first wins. Marks that Markdown would read as a heading or list are escaped.
    const std::vector<ImportRow> expected = {
        { u"Novel"_qs, {}, 0, {} },
        { u"Manuscript"_qs, u"Novel"_qs, 0, {} },
        // Each RTF paragraph is a paragraph of its own.
        { u"Opening"_qs, u"Manuscript"_qs, 0, u"\\# Not a heading\n\n\\- nor a list\n\nIt was caf\u00E9."_qs },
        { u"Untitled"_qs, u"Manuscript"_qs, 1, {} },
        { u"Fallback"_qs, u"Manuscript"_qs, 2, u"From the second place."_qs },
        { u"Escape"_qs, u"Novel"_qs, 1, {} },
        { u"Research"_qs, u"Novel"_qs, 2, {} },
    };
    EXPECT_EQ(importRows(manuscript), expected);
}

TEST(ScrivenerImport, ImportsAScrivener2ProjectByItemId)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"Old.scriv"_qs);
    // Items here carry a numeric ID and no UUID, and the text of item 12 is found at
    // Files/Docs/12.rtf.
    iw::test::writeImportFile(project, u"Old.scrivx"_qs,
        "<ScrivenerProject Version=\"1.0\"><Binder><BinderItem ID=\"0\" Type=\"DraftFolder\"><Title>Draft</Title>"
        "<Children><BinderItem ID=\"12\" Type=\"Text\"><Title>One</Title></BinderItem>"
        "<BinderItem ID=\"13\" Type=\"Text\"><Title>Two</Title></BinderItem></Children></BinderItem>"
        "</Binder></ScrivenerProject>");
    iw::test::writeImportFile(project, u"Files/Docs/12.rtf"_qs, "{\\rtf1 First body.}");
    iw::test::writeImportFile(project, u"Files/Docs/13.rtf"_qs, "{\\rtf1 Second body.}");
    // The parentheses around the vector are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(importRows(importScrivener(project)),
        (std::vector<ImportRow> { { u"Old"_qs, {}, 0, {} }, { u"Draft"_qs, u"Old"_qs, 0, {} },
            { u"One"_qs, u"Draft"_qs, 0, u"First body."_qs }, { u"Two"_qs, u"Draft"_qs, 1, u"Second body."_qs } }));
}

TEST(ScrivenerImport, FoldersWithoutAWholeBinderImportNothing)
{
    QTemporaryDir dir;
    // Builds nested entities: a is "lol", and each of b to j is ten times the one before it. The
    // single reference &j; in the title would thus expand to 10 to the 9th power copies, about 3
    // billion characters, so the import must give up instead of expanding it.
    QString laughs = u"<?xml version=\"1.0\"?><!DOCTYPE S [<!ENTITY a \"lol\">"_qs;
    for (int level = 1; level <= 9; ++level) {
        laughs += u"<!ENTITY %1 \"%2\">"_qs.arg(
            QChar(u'a' + level), QString(u"&%1;"_qs.arg(QChar(u'a' + level - 1))).repeated(10));
    }
    laughs += u"]><ScrivenerProject><Binder><BinderItem UUID=\"A\" Type=\"Text\"><Title>&j;</Title></BinderItem>"
              "</Binder></ScrivenerProject>"_qs;
    const QByteArray whole = scrivener3Binder();
    struct BadCase
    {
        const char *name;
        QByteArray binder; // no binder file at all when null
    };
    const BadCase cases[] = {
        { "no binder file", QByteArray() },
        { "binder cut off", whole.left(whole.size() / 2) },
        { "binder with entities that multiply", laughs.toUtf8() },
        { "binder that is no XML", "not xml" },
    };
    int n = 0;
    for (const BadCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets a numbered folder of its own, so a binder file from an earlier case
        // cannot be found by a later one.
        const QString project = dir.filePath(u"P%1.scriv"_qs.arg(n++));
        // This also creates the project folder itself, which the case without a binder file would
        // otherwise lack.
        QDir().mkpath(project + u"/Sub.scrivx"_qs); // a folder, not a binder file
        if (!row.binder.isNull())
            iw::test::writeImportFile(project, u"P.scrivx"_qs, row.binder);
        // Not even a root is made, which lets a caller tell a refused project from an empty one.
        EXPECT_TRUE(importScrivener(project).documents.empty());
    }
}

TEST(ScrivenerImport, ReadsNoContentOutsideTheProject)
{
    QTemporaryDir outside;
    const QString secret = iw::test::writeImportFile(outside.path(), u"secret.rtf"_qs, "{\\rtf1 private words}");
    QTemporaryDir dir;
    iw::test::writeImportFile(dir.path(), u"P.scrivx"_qs,
        "<Binder><BinderItem UUID=\"A\" Type=\"Text\"><Title>A</Title></BinderItem></Binder>");
    // QFile::link does not create missing folders, so the path to the link has to exist first.
    QDir().mkpath(dir.filePath(u"Files/Data/A"_qs));
    // If the link could not be made, the body would be empty for the wrong reason, so the test
    // stops here.
    ASSERT_TRUE(QFile::link(secret, dir.filePath(u"Files/Data/A/content.rtf"_qs)));
    const auto manuscript = importScrivener(dir.path());
    // The item keeps its document beside the root; only its text is left out.
    ASSERT_EQ(manuscript.documents.size(), 2u);
    EXPECT_EQ(manuscript.documents[1]->body(), QString());
}

TEST(ScrivenerImport, PandocRtfContentReadsAsPandocReadsIt)
{
    const auto pandoc = iw::test::findTool(u"pandoc"_qs);
    if (!pandoc)
        GTEST_SKIP() << "pandoc is not installed";
    QTemporaryDir dir;
    const QString source = iw::test::writeImportFile(dir.path(), u"scene.md"_qs,
        "The *tide* turned -- slowly.\n\nShe did not wait; \"enough,\" she said.\n\n1. first\n2. second\n");
    const QString project = dir.filePath(u"Tide.scriv"_qs);
    iw::test::writeImportFile(project, u"Tide.scrivx"_qs,
        "<ScrivenerProject><Binder><BinderItem UUID=\"U1\" Type=\"Text\"><Title>Scene</Title></BinderItem>"
        "</Binder></ScrivenerProject>");
    // Pandoc does not create the folder of its output file.
    QDir().mkpath(project + u"/Files/Data/U1"_qs);
    const QString rtf = project + u"/Files/Data/U1/content.rtf"_qs;
    iw::test::runToolText(
        *pandoc, { u"-s"_qs, u"-f"_qs, u"markdown-smart"_qs, u"-t"_qs, u"rtf"_qs, source, u"-o"_qs, rtf });
    const auto manuscript = importScrivener(project);
    // Guards the index 1 below, the one item after the root.
    ASSERT_EQ(manuscript.documents.size(), 2u);
    // The body is stored as Markdown and the reference is wrapped plain text, so the two are
    // compared through readerWords.
    EXPECT_EQ(iw::test::readerWords(manuscript.documents[1]->body()),
        iw::test::readerWords(iw::test::runToolText(*pandoc, { u"-f"_qs, u"rtf"_qs, u"-t"_qs, u"plain"_qs, rtf })));
}
