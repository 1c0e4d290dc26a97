/*
 * Checks BibTeX import in two stages: parsing text into entries with a type, key and ordered
 * fields, then turning those entries into research sources. Tables of small inputs fix the
 * parser's reading of macros, nesting, malformed entries and TeX escapes, while a separate test
 * covers the mapping of types and field names. Further tests cover the size limit on values and
 * feed in random text. The last one compares keys and types with what the Python bibtexparser
 * package reads from the same files, and is skipped where that package is not installed.
 */
#include "app/import/bibteximport.h"
#include "importtesting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace iw::app::import;
using iw::core::research::SourceType;

namespace {

using FieldList = std::vector<std::pair<QString, QString>>;

// Flattens the fields to name and value pairs in entry order, so one comparison covers the names,
// values, order and any duplicates.
FieldList fieldsOf(const BibTeXEntry &entry)
{
    FieldList fields;
    for (const BibTeXField &field : entry.fields)
        fields.emplace_back(field.name, field.value);
    return fields;
}

} // namespace

TEST(BibTeXImport, ParsesEntriesMacrosAndValues)
{
    struct EntryCase
    {
        const char *name;
        QString text;
        // Macro, comment and preamble blocks do not count as entries, so 0 is the first real entry
        // even when such blocks come before it.
        int entry; // which parsed entry to check
        QString type;
        QString key;
        FieldList fields;
    };
    // Malformed input still gives an entry, and the rows fix what it holds. An undefined macro
    // keeps its name, as feb does. With pre = "Vol. ", the value pre # "One" gives "Vol.One"
    // because the macro was trimmed when stored, while in pre# the sign belongs to the word, so
    // the value is "pre#" and "Two" is dropped. Without a comma the key runs to the first closing
    // brace. An unknown command such as \TeX stays as written.
    const EntryCase cases[] = {
        { "types and names are case-insensitive, keys and values keep case",
            u"@ARTICLE{Smith2020, Title = {The {RNA} World}, Journal = \"Nature\"}"_qs, 0, u"article"_qs,
            u"Smith2020"_qs, { { u"title"_qs, u"The RNA World"_qs }, { u"journal"_qs, u"Nature"_qs } } },
        { "macros in any case; undefined month stays",
            u"@string{Jan = \"January\"}@misc{k, a = jan, b = JAN, c = feb, d = 2020}"_qs, 0, u"misc"_qs, u"k"_qs,
            { { u"a"_qs, u"January"_qs }, { u"b"_qs, u"January"_qs }, { u"c"_qs, u"feb"_qs },
                { u"d"_qs, u"2020"_qs } } },
        { "concatenation, and a word against # keeps it",
            u"@string{pre = \"Vol. \"}@misc{k, a = pre # \"One\", b = pre# \"Two\"}"_qs, 0, u"misc"_qs, u"k"_qs,
            { { u"a"_qs, u"Vol.One"_qs }, { u"b"_qs, u"pre#"_qs } } }, // macro values are trimmed
        { "multi-line values become one line", u"@book{k, title = {A\n   long\ttitle}}"_qs, 0, u"book"_qs, u"k"_qs,
            { { u"title"_qs, u"A long title"_qs } } },
        { "quote inside braces stays unless a comma follows",
            u"@misc{k, a = \"x {say \"hi\" now} y\", b = \"p {q\" , c = {z}}"_qs, 0, u"misc"_qs, u"k"_qs,
            { { u"a"_qs, u"x say \"hi\" now y"_qs }, { u"b"_qs, u"p q"_qs }, { u"c"_qs, u"z"_qs } } },
        { "parentheses delimit like braces", u"@book(k2, title = {T}, year = 1999)"_qs, 0, u"book"_qs, u"k2"_qs,
            { { u"title"_qs, u"T"_qs }, { u"year"_qs, u"1999"_qs } } },
        { "a parenthesised comment ends at its matching parenthesis",
            u"@comment(a note (with parens) but { unbalanced)@misc{after, a = 1}"_qs, 0, u"misc"_qs, u"after"_qs,
            { { u"a"_qs, u"1"_qs } } },
        { "a parenthesised preamble ends at its parenthesis",
            u"@preamble( \"\\newcommand{\\x}{y}\" )\n@misc{next, b = 2}"_qs, 0, u"misc"_qs, u"next"_qs,
            { { u"b"_qs, u"2"_qs } } },
        { "a braced comment counts braces", u"@comment{x {y} z}@misc{k}"_qs, 0, u"misc"_qs, u"k"_qs, {} },
        { "only the first definition of a string entry", u"@string{a = \"A\", b = \"B\"}@misc{k, x = a, y = b}"_qs, 0,
            u"misc"_qs, u"k"_qs, { { u"x"_qs, u"A"_qs }, { u"y"_qs, u"b"_qs } } },
        { "empty key and no fields", u"@misc{,}"_qs, 0, u"misc"_qs, {}, {} },
        { "a key without comma takes in the first field", u"@misc{key title = {x}}"_qs, 0, u"misc"_qs,
            u"key title = {x"_qs, {} },
        { "unclosed value runs to the end", u"@misc{k, note = {open"_qs, 0, u"misc"_qs, u"k"_qs,
            { { u"note"_qs, u"open"_qs } } },
        { "a field without = is skipped", u"@misc{k, junk, a = 1}"_qs, 0, u"misc"_qs, u"k"_qs,
            { { u"a"_qs, u"1"_qs } } },
        { "an at sign followed by space reads nothing", u"mail me @ home @misc{k}"_qs, 0, u"misc"_qs, u"k"_qs, {} },
        { "TeX accents become accented letters",
            u"@misc{k, author = {M\\\"uller and {\\\"O}zt{\\\"u}rk and Ca\\~{n}ada}, b = {\\'e\\`a\\^o \\c{c}\\v s "
            "na\\\"{\\i}ve \\H{o}}, c = {\\ss\\ae{} \\o\\AA}}"_qs,
            0, u"misc"_qs, u"k"_qs,
            { { u"author"_qs, u"M\u00FCller and \u00D6zt\u00FCrk and Ca\u00F1ada"_qs },
                { u"b"_qs, u"\u00E9\u00E0\u00F4 \u00E7\u0161 na\u00EFve \u0151"_qs },
                { u"c"_qs, u"\u00DF\u00E6 \u00F8\u00C5"_qs } } },
        { "\\url is unwrapped and escaped characters are plain",
            u"@misc{k, url = {\\url{https://example.org/a_b?x=1}}, publisher = {Simon \\& Schuster}, "
            "note = {100\\% of \\$5 \\TeX}}"_qs,
            0, u"misc"_qs, u"k"_qs,
            { { u"url"_qs, u"https://example.org/a_b?x=1"_qs }, { u"publisher"_qs, u"Simon & Schuster"_qs },
                { u"note"_qs, u"100% of $5 \\TeX"_qs } } },
    };
    for (const EntryCase &row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<BibTeXEntry> entries = parseBibTeX(row.text);
        // Guards the index below, as operator[] on a vector does no bounds check.
        ASSERT_GT(int(entries.size()), row.entry);
        const BibTeXEntry &entry = entries[row.entry];
        EXPECT_EQ(entry.type, row.type);
        EXPECT_EQ(entry.key, row.key);
        EXPECT_EQ(fieldsOf(entry), row.fields);
    }
    EXPECT_TRUE(parseBibTeX(u"no entries here"_qs).empty());
}

TEST(BibTeXImport, MakesSourcesWithMappedTypesAndFields)
{
    // The first entry repeats fields on purpose. The first title wins but the last year does, and
    // booktitle and journal both map to container-title, which ends up as J. The empty note gives
    // no field. The three entries follow each other with nothing in between, and the last two have
    // a key but no fields.
    const auto sources
        = importBibTeX(u"@InProceedings{conf1, title = {First}, title = {Second}, booktitle = {Proc}, journal = {J},"
                       " year = 2001, year = 2002, pages = {1--9}, address = {Paris}, doi = {10.1/x}, url = {http://u},"
                       " isbn = {123}, issn = {456}, number = 3, school = {MIT}, keywords = {a, b}, note = {}}"
                       "@phdthesis{t,}@unknown{u,}"_qs);
    // Has to stop the test on a wrong count, since elements 0 to 2 are used below.
    ASSERT_EQ(sources.size(), 3u);
    const auto &source = *sources[0];
    EXPECT_EQ(source.sourceType(), SourceType::paperConference);
    EXPECT_EQ(source.title(), u"First"_qs);
    EXPECT_EQ(source.citationKey(), u"conf1"_qs);
    // The whole map is compared, so a field too many fails as well: the title and citation key
    // must not appear here, nor the empty note. Names without a mapping, such as school and
    // keywords, are kept as they are.
    const std::map<QString, QString> expected = { { u"container-title"_qs, u"J"_qs }, { u"issued"_qs, u"2002"_qs },
        { u"page"_qs, u"1--9"_qs }, { u"publisher-place"_qs, u"Paris"_qs }, { u"DOI"_qs, u"10.1/x"_qs },
        { u"URL"_qs, u"http://u"_qs }, { u"ISBN"_qs, u"123"_qs }, { u"ISSN"_qs, u"456"_qs }, { u"issue"_qs, u"3"_qs },
        { u"school"_qs, u"MIT"_qs }, { u"keywords"_qs, u"a, b"_qs } };
    EXPECT_EQ(source.fields(), expected);
    EXPECT_EQ(sources[1]->sourceType(), SourceType::thesis);
    // An entry without a title still becomes a source, with an empty title.
    EXPECT_EQ(sources[1]->title(), QString());
    // A type the importer does not know falls back to other instead of dropping the entry.
    EXPECT_EQ(sources[2]->sourceType(), SourceType::other);

    // Several BibTeX types share one source type, so the original type cannot be told from the
    // source: booklet becomes a book, and conference maps like inproceedings above.
    const std::pair<const char *, SourceType> types[]
        = { { "article", SourceType::articleJournal }, { "booklet", SourceType::book },
              { "incollection", SourceType::chapter }, { "conference", SourceType::paperConference },
              { "mastersthesis", SourceType::thesis }, { "manual", SourceType::report }, { "www", SourceType::webpage },
              { "unpublished", SourceType::manuscript }, { "misc", SourceType::other } };
    for (const auto &[type, sourceType] : types)
        EXPECT_EQ(bibTeXTypeToSourceType(QString::fromLatin1(type)), sourceType) << type;
}

// A string macro joined to itself doubles with each definition: thirty lines
// would grow past 2 GB.
TEST(BibTeXImport, MacroExpansionIsBounded)
{
    // a0 holds 2 characters and each later macro twice as many as the one before, so a15 would
    // have 65536 and a16, with 131072, is the first longer than 100000. Unbounded, a29 would reach
    // 2^30 characters at two bytes each.
    QString text = u"@string{a0 = \"xx\"}\n"_qs;
    for (int i = 1; i <= 29; ++i)
        text += u"@string{a%1 = a%2 # a%2}\n"_qs.arg(i).arg(i - 1);
    text += u"@misc{k, title = a29}\n"_qs;
    QString error;
    // Going over the limit fails the whole import: the result is empty and the reason is in the
    // error text, which names the limit.
    EXPECT_TRUE(importBibTeX(text, &error).empty());
    EXPECT_TRUE(error.contains(u"100000 characters"_qs)) << error.toStdString();
    // One long value is as much an error as a grown one.
    error.clear();
    // No macro is involved here: a single literal of 150000 characters goes over the limit by
    // itself.
    EXPECT_TRUE(parseBibTeX(u"@misc{k, abstract = {"_qs + QString(150'000, u'w') + u"}}"_qs, &error).empty());
    EXPECT_FALSE(error.isEmpty());
    // Below the bounds nothing changes.
    error.clear();
    // Doubling by itself is allowed: b becomes "xx" and the title "xxxx", far below the limit, so
    // the entry arrives and the error stays empty.
    EXPECT_EQ(importBibTeX(u"@string{a = \"x\"}@string{b = a # a}@misc{k, title = b # b}"_qs, &error).size(), 1u);
    EXPECT_TRUE(error.isEmpty());
}

TEST(BibTeXImport, RandomInputNeverCrashes)
{
    // A fixed seed gives the same texts on every run, so a crash can be reproduced.
    std::mt19937 random(11);
    // Mostly delimiters, plus the letters of string and comment, so that short random texts often
    // open, nest and break off entries.
    const QString alphabet = u"@{}()\"#=, \nabstringcomment"_qs;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // From 0 to 119 characters, so empty text is tried too. The result is ignored: the test
        // passes by getting through every round.
        const int length = int(random() % 120);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(int(random() % alphabet.size()));
        (void)importBibTeX(text);
    }
}

namespace {

// Entry count, keys and types as python3-bibtexparser reads the file.
QJsonArray bibtexparserEntries(const QString &path)
{
    // common_strings=False keeps the package from predefining month names, and
    // ignore_nonstandard_types=False keeps it from dropping entries whose type it does not know.
    // Either default could make its reading differ for reasons unrelated to our parser. It prints
    // one [key, type] pair for each entry.
    const QString script = u"import json, sys, bibtexparser\n"
                           "from bibtexparser.bparser import BibTexParser\n"
                           "parser = BibTexParser(common_strings=False, ignore_nonstandard_types=False)\n"
                           "with open(sys.argv[1], encoding='utf-8') as f:\n"
                           "    db = bibtexparser.load(f, parser)\n"
                           "print(json.dumps([[e['ID'], e['ENTRYTYPE']] for e in db.entries]))\n"_qs;
    // With -c, Python puts the next argument in sys.argv[1], which is where the script looks for
    // the path.
    const iw::test::ToolRun run = iw::test::runTool(u"/usr/bin/python3"_qs, { u"-c"_qs, script, path });
    // An EXPECT, because googletest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Output that is not valid JSON gives a null document and so an empty array, which the caller
    // reports as a failure.
    return QJsonDocument::fromJson(run.out).array();
}

// Each pair has the key first and then the type, the order the script prints, so the two arrays
// can be compared directly.
QJsonArray ourEntries(const QString &path)
{
    QJsonArray entries;
    for (const BibTeXEntry &entry : parseBibTeX(QString::fromUtf8(iw::test::readImportFixture(path))))
        entries.append(QJsonArray { entry.key, entry.type });
    return entries;
}

} // namespace

TEST(BibTeXImport, ReadsFilesAsBibtexparserDoes)
{
    if (!iw::test::systemPythonHas(u"bibtexparser"_qs))
        GTEST_SKIP() << "python3-bibtexparser is not installed";
    QTemporaryDir dir;
    QStringList files;
    // Puts the less common forms in one file: a comment with braces and one with parentheses, a
    // preamble with nested braces, a macro joined to a string, and an entry in parentheses. Three
    // entries should remain: knuth84, lamport86 and conf99.
    files.append(iw::test::writeImportFile(dir.path(), u"hand.bib"_qs,
        "@comment{ written by hand }\n"
        "@preamble{ \"\\newcommand{\\noop}[1]{}\" }\n"
        "@string{ acm = \"Association for Computing Machinery\" }\n"
        "@Book{knuth84,\n  author = {Donald E. Knuth},\n  title = {The {\\TeX}book},\n"
        "  publisher = acm # \" Press\",\n  year = 1984\n}\n"
        "@article(lamport86,\n  author = \"Leslie Lamport\",\n  title = \"{LaTeX}: a document preparation system\",\n"
        "  journal = acm,\n  year = {1986}\n)\n"
        "@comment(about the next one)\n"
        "@inproceedings{conf99, title={Proceedings paper}, booktitle={Conf}, year=1999}\n"));
    // pandoc is optional: without it, only the handwritten file is compared.
    if (const auto pandoc = iw::test::findTool(u"pandoc"_qs)) {
        const QString csl = iw::test::writeImportFile(dir.path(), u"refs.json"_qs, R"([
  {"id": "doe2019", "type": "article-journal", "title": "Rivers of the north", "author": [{"family": "Doe", "given": "Jane"}],
   "container-title": "Journal of Places", "volume": "3", "issue": "2", "page": "10-20", "issued": {"date-parts": [[2019]]}},
  {"id": "roe2010", "type": "book", "title": "Maps & Legends", "author": [{"family": "Roe", "given": "Rick"}],
   "publisher": "Atlas", "publisher-place": "London", "issued": {"date-parts": [[2010, 5]]}},
  {"id": "web1", "type": "webpage", "title": "A page", "URL": "http://example.org", "accessed": {"date-parts": [[2020, 1, 2]]}},
  {"id": "ch7", "type": "chapter", "title": "Seventh", "container-title": "Collected", "editor": [{"family": "Ed", "given": "A"}]}
])");
        // The two dialects differ in some entry types and field names, so the same references are
        // written out in both.
        for (const QString &format : { u"bibtex"_qs, u"biblatex"_qs }) {
            const QString out = dir.filePath(u"pandoc-"_qs + format + u".bib"_qs);
            iw::test::runToolText(*pandoc, { u"-f"_qs, u"csljson"_qs, u"-t"_qs, format, csl, u"-o"_qs, out });
            // Added without checking the conversion here; if no file was written, the script
            // cannot open it and its exit code fails the test.
            files.append(out);
        }
    }
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const QJsonArray theirs = bibtexparserEntries(path);
        // Without this, two empty lists would count as agreement.
        EXPECT_FALSE(theirs.isEmpty());
        // bibtexparser lower-cases types as we do.
        EXPECT_EQ(ourEntries(path), theirs);
    }
}
