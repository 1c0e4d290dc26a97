// Damaged input for every parser that reads text: a valid sample cut,
// doubled and sprinkled with markup characters at random must never crash,
// and each importer still returns its root (the yWriter import returns its
// root or, from a file it cannot read to its end, nothing at all).

#include "app/import/bibteximport.h"
#include "app/import/docximport.h"
#include "app/import/headingsplit.h"
#include "app/import/manuskriptimport.h"
#include "app/import/obsidianimport.h"
#include "app/import/scrivenerimport.h"
#include "app/import/textimport.h"
#include "app/import/ywriterimport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace iw::app::import;

namespace {

// Applies one to eight edits, each at a random place in the text as the earlier edits left it. The
// loop ends early once the text is empty, because the remainder by a size of 0 is undefined. The
// caller owns the generator, so successive calls continue one sequence and give different damage.
QString damaged(const QString &sample, std::mt19937 &random)
{
    static const QString noise = u"<>/&;#\"'{}()[]!|\\=:\n -*"_qs;
    QString text = sample;
    const int edits = 1 + int(random() % 8);
    for (int i = 0; i < edits && !text.isEmpty(); ++i) {
        const qsizetype at = qsizetype(random() % text.size());
        switch (random() % 4) {
        case 0:
            // A position of 0 empties the text, which makes empty input one of the tested cases.
            text.truncate(at);
            break;
        case 1:
            text.insert(at, noise.at(qsizetype(random() % noise.size())));
            break;
        case 2:
            // Takes out one to six characters; near the end QString removes just what is left.
            text.remove(at, 1 + qsizetype(random() % 6));
            break;
        default:
            // Repeats up to 12 characters in place, which can double a tag or a brace. The piece
            // is copied out before the insertion changes the text.
            text.insert(at, text.mid(at, 12));
            break;
        }
    }
    return text;
}

} // namespace

TEST(ImportRandomInput, DamagedSamplesNeverCrash)
{
    struct ParserCase
    {
        const char *name;
        QString sample;
        std::function<std::size_t(const QString &)> parse; // documents or entries made
        // The lowest count that passes, checked for the whole sample and for each damaged one. A
        // parser that may rightly find nothing adds 1 to its count, as the BibTeX case does: no
        // entries give 0 + 1 = 1.
        std::size_t atLeast;
    };
    const ParserCase cases[] = {
        { "Word paragraphs",
            u"<w:document xmlns:w=\"x\"><w:body><w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>A</w:t>"
            "<w:tab/></w:r></w:p><w:p><w:r><w:t>b</w:t><w:br/></w:r></w:p></w:body></w:document>"_qs,
            [](const QString &xml) { return buildDocxManuscript(u"T"_qs, parseDocxParagraphs(xml)).documents.size(); },
            1 },
        { "yWriter",
            u"<Y><PROJECT><Title>P</Title></PROJECT><SCENES><SCENE><ID>1</ID><Title>S</Title><SceneContent>"
            "<![CDATA[x]]></SceneContent></SCENE></SCENES><CHAPTERS><CHAPTER><Title>C</Title><ScID>1</ScID>"
            "</CHAPTER></CHAPTERS></Y>"_qs,
            [](const QString &xml) {
                const ImportedManuscript manuscript = importYWriter(xml);
                // The condition turns into 1 or 0, so an empty result and one that starts with a
                // parentless root both meet the minimum of 1.
                return std::size_t(manuscript.documents.empty() || manuscript.documents.front()->parentId().isNull());
            },
            1 },
        { "Scrivener binder",
            u"<ScrivenerProject><Binder><BinderItem UUID=\"a\" Type=\"Folder\"><Title>F</Title><Children>"
            "<BinderItem UUID=\"b\" Type=\"Text\"><Title>T</Title></BinderItem></Children></BinderItem>"
            "<BinderItem UUID=\"t\" Type=\"TrashFolder\"/></Binder></ScrivenerProject>"_qs,
            [](const QString &xml) {
                // The callback stands in for reading files: it hands the same short RTF to
                // whichever item asks, so only the binder text varies.
                return buildScrivenerManuscript(u"P"_qs, parseScrivenerBinder(xml), [](const QString &) {
                    return u"{\\rtf1 x\\par}"_qs;
                }).documents.size();
            },
            1 },
        { "Manuskript world",
            u"<opml><body><outline name=\"A\" description=\"d\"><outline text=\"B\"/></outline></body></opml>"_qs,
            [](const QString &opml) {
                ImportedManuscript manuscript;
                // The id is copied here, so it stays usable while the world import appends more
                // documents to the same manuscript.
                const auto root = appendImportedDocument(manuscript, iw::core::document::DocumentKind::note, {}).id();
                importManuskriptWorld(manuscript, root, opml);
                (void)parseMetadataHeader(opml);
                return manuscript.documents.size();
            },
            1 },
        { "Obsidian links", u"---\na: b\n---\n[[A|x]] ![[B#h]] [[C^d]] ![[e.png]] [[ ]]"_qs,
            [](const QString &text) {
                (void)rewriteWikiLinks(stripFrontMatter(text),
                    { { u"a"_qs, iw::core::foundation::ContentId::create() } }, { { u"a"_qs, u"A"_qs } });
                // The rewritten text has no count to check, so a constant is returned and the case
                // tests only that the calls come back.
                return std::size_t(1);
            },
            1 },
        { "text and headings", u"# A\ntext\n***\n## B\n- item\n1. one"_qs,
            [](const QString &text) {
                // One root from each of the two calls gives 1 + 1 - 1 = 1, which is just enough.
                return importTextDocuments(text, u"T"_qs, false).documents.size()
                    + splitAtHeadings(text, u"T"_qs, 0).documents.size() - 1;
            },
            1 },
        { "BibTeX", u"@string{m = \"M\"}@article{k, title = {A {B}}, journal = m # \" x\", year = 2000}"_qs,
            [](const QString &text) { return importBibTeX(text).size() + 1; }, 1 },
    };
    for (const ParserCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case starts its own generator from the same fixed seed, so a failure repeats on the
        // next run and adding a case does not change the damage done to the others.
        std::mt19937 random(1234);
        // The undamaged sample goes first, so a mistake in the sample itself shows apart from the
        // effects of damage.
        EXPECT_GE(row.parse(row.sample), row.atLeast);
        for (int round = 0; round < 1500; ++round)
            EXPECT_GE(row.parse(damaged(row.sample, random)), row.atLeast);
    }
}
