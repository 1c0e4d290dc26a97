/*
 * Pins the exact text of in-text citations and bibliography entries in APA, MLA and Chicago style,
 * along with the helpers that parse names, find years, build initials and join parts. The tests
 * build Source objects through citedSource, pass them to the formatters and compare whole strings,
 * so a changed comma or space fails a row. Later tests move from single entries to author lists of
 * growing length and then to a sorted bibliography. No state is shared between tests beyond the
 * two field-key constants.
 */
#include "app/publishing/bibliography.h"
#include "app/publishing/citations.h"
#include "core/research/source.h"
#include "support/appfixture.h"
#include "support/orderedid.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace iw::app::publishing;
using iw::core::research::Source;
using iw::core::research::SourceType;
using iw::test::orderedId;

namespace {

// Every source gets the same id, orderedId(1). That is enough because the tests compare text, and
// it means the ids cannot decide the order in the sorting test.
std::unique_ptr<Source> citedSource(SourceType type, const QString &title, const std::map<QString, QString> &fields)
{
    auto source = std::make_unique<Source>(orderedId(1), type, title);
    source->setFields(fields);
    return source;
}

const QString kAuthor = QStringLiteral("author");
const QString kIssued = QStringLiteral("issued");

// The author text mixes both accepted name orders, "Smith, John" and "Jane Doe", joined by " and
// ". Not every field shows in every style: the edition appears only in the APA entry and the place
// only in the Chicago one.
std::unique_ptr<Source> worldBook()
{
    return citedSource(SourceType::book, QStringLiteral("The Winter Road"),
        { { kAuthor, QStringLiteral("Smith, John and Jane Doe") }, { kIssued, QStringLiteral("2020-03-01") },
            { QStringLiteral("publisher"), QStringLiteral("North Press") },
            { QStringLiteral("publisher-place"), QStringLiteral("Boston") },
            { QStringLiteral("edition"), QStringLiteral("2") } });
}

std::unique_ptr<Source> tidesArticle()
{
    return citedSource(SourceType::articleJournal, QStringLiteral("Tides of the North Sea"),
        { { kAuthor, QStringLiteral("Lee, Ann") }, { kIssued, QStringLiteral("2019") },
            { QStringLiteral("container-title"), QStringLiteral("Journal of Coastal Studies") },
            { QStringLiteral("volume"), QStringLiteral("12") }, { QStringLiteral("issue"), QStringLiteral("3") },
            { QStringLiteral("page"), QStringLiteral("45-67") } });
}

TEST(InTextCitation, WorkedTableOfStylesAndLocators)
{
    const auto book = worldBook();
    struct Case
    {
        CitationStyle style;
        const char *none;
        const char *page42;
    };
    // MLA cites without a year and sets the locator after a plain space, while APA adds "p." and
    // Chicago a comma. The full date 2020-03-01 is cut to its year.
    const Case cases[] = {
        { CitationStyle::Apa, "(Smith & Doe, 2020)", "(Smith & Doe, 2020, p. 42)" },
        { CitationStyle::Mla, "(Smith and Doe)", "(Smith and Doe 42)" },
        { CitationStyle::Chicago, "(Smith and Doe 2020)", "(Smith and Doe 2020, 42)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(citationStyleName(c.style).toStdString());
        EXPECT_EQ(formatInTextCitation(*book, c.style, QString()), QString::fromUtf8(c.none));
        // The locator is trimmed before use, so " 42 " reads as 42, and one made only of spaces
        // counts as no locator at all.
        EXPECT_EQ(formatInTextCitation(*book, c.style, QStringLiteral(" 42 ")), QString::fromUtf8(c.page42));
        EXPECT_EQ(formatInTextCitation(*book, c.style, QStringLiteral("   ")), QString::fromUtf8(c.none));
    }
}

TEST(InTextCitation, MissingFieldsAndAuthorCounts)
{
    struct Case
    {
        const char *name;
        const char *title;
        // A null author or issued pointer means the field is left off the source, not stored as
        // empty text.
        const char *author;
        const char *issued;
        const char *apa;
        const char *mla;
        const char *chicago;
    };
    // APA and MLA shorten to "et al." from three authors on, Chicago only from four. When no year
    // is found, APA and Chicago write "n.d.", while MLA leaves nothing. In the last row "AND" does
    // not separate names, so "Smith AND Jones" is one person whose last word, Jones, becomes the
    // family name, and "1850s" yields 1850.
    const Case cases[] = {
        { "no author cites the title", "The Winter Road", nullptr, "2020", "(The Winter Road, 2020)",
            "(The Winter Road)", "(The Winter Road 2020)" },
        { "no four digits", "T", "Smith", "c. 99", "(Smith, n.d.)", "(Smith)", "(Smith n.d.)" },
        { "nothing at all", "", nullptr, nullptr, "(n.d.)", "()", "(n.d.)" },
        { "three authors", "T", "Lee, Ann and Kim, Bo and Park, Cy", "2019", "(Lee et al., 2019)", "(Lee et al.)",
            "(Lee, Kim, and Park 2019)" },
        { "four authors", "T", "Lee, Ann and Kim, Bo and Park, Cy and Ode, Di", "2019", "(Lee et al., 2019)",
            "(Lee et al.)", "(Lee et al. 2019)" },
        { "separator is case-sensitive", "T", "Smith AND Jones", "1850s", "(Jones, 1850)", "(Jones)", "(Jones 1850)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<QString, QString> fields;
        // The null test keeps the key out of the map; without it fromUtf8 would turn the null
        // pointer into a null string stored under the key.
        if (c.author)
            fields[kAuthor] = QString::fromUtf8(c.author);
        if (c.issued)
            fields[kIssued] = QString::fromUtf8(c.issued);
        const auto source = citedSource(SourceType::book, QString::fromUtf8(c.title), fields);
        EXPECT_EQ(formatInTextCitation(*source, CitationStyle::Apa, QString()), QString::fromUtf8(c.apa));
        EXPECT_EQ(formatInTextCitation(*source, CitationStyle::Mla, QString()), QString::fromUtf8(c.mla));
        EXPECT_EQ(formatInTextCitation(*source, CitationStyle::Chicago, QString()), QString::fromUtf8(c.chicago));
    }
    // A value that is none of the tested styles gives empty text, even for a complete source, and
    // does not fall back to some default style.
    EXPECT_EQ(citationStyleName(static_cast<CitationStyle>(3)), QString());
    EXPECT_EQ(formatInTextCitation(*worldBook(), static_cast<CitationStyle>(3), QString()), QString());
}

TEST(InTextCitation, NamesYearsAndInitials)
{
    struct NameCase
    {
        const char *text;
        const char *family;
        const char *given;
    };
    // With a comma, the text splits at the first one, so "Doe, Jane, Jr." keeps "Jane, Jr." as the
    // given part. Without a comma it splits at the last space, which is why "Anna de Vries" gives
    // "Vries" and only "de Vries, Anna" keeps the particle with the family name. A tab does not
    // split, and a single word becomes the family name.
    const NameCase names[] = {
        { "de Vries, Anna", "de Vries", "Anna" },
        { "Anna de Vries", "Vries", "Anna de" },
        { "Anonymous", "Anonymous", "" },
        { "Smith,", "Smith", "" },
        { ", John", "", "John" },
        { "Doe, Jane, Jr.", "Doe", "Jane, Jr." },
        { "Tab\tName", "Tab\tName", "" },
    };
    for (const NameCase &c : names) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsePersonName(QString::fromUtf8(c.text)),
            (PersonName { QString::fromUtf8(c.family), QString::fromUtf8(c.given) }));
    }
    const auto commaOnly = citedSource(SourceType::book, QString(), { { kAuthor, QStringLiteral(", John and Lee") } });
    ASSERT_EQ(parseSourceAuthors(*commaOnly).size(), 2u) << "a name with only a given part stays in the list";

    // The year is the first run of four digits wherever it stands: "c. 1850s" gives 1850, and
    // "12345" gives 1234 since a longer number is cut, not rejected. Fewer than four digits give
    // an empty year.
    const std::pair<const char *, const char *> years[]
        = { { "2020-03-01", "2020" }, { "c. 1850s", "1850" }, { "12345", "1234" }, { "99", "" } };
    for (const auto &[issued, year] : years) {
        const auto source = citedSource(SourceType::book, QString(), { { kIssued, QString::fromUtf8(issued) } });
        EXPECT_EQ(sourceYear(*source), QString::fromUtf8(year)) << issued;
    }

    // Periods and spaces both start a new initial, so "J.R.R." becomes "J. R. R.", but a hyphen
    // does not, and "Jean-Paul" gives one. Letters are raised to upper case, and a double space
    // adds no empty initial.
    const std::pair<const char *, const char *> initials[] = { { "John Ronald", "J. R." }, { "J.R.R.", "J. R. R." },
        { "Jean-Paul", "J." }, { "", "" }, { "anna  b", "A. B." } };
    for (const auto &[given, expected] : initials)
        EXPECT_EQ(nameInitials(QString::fromUtf8(given)), QString::fromUtf8(expected)) << given;

    // A closing "?" or "!" already ends the sentence, so no period follows it. Empty text stays
    // empty, which keeps an absent part from turning into a lone period.
    EXPECT_EQ(withTerminalPeriod(QStringLiteral("Why Tides?")), QStringLiteral("Why Tides?"));
    EXPECT_EQ(withTerminalPeriod(QStringLiteral("Stop!")), QStringLiteral("Stop!"));
    EXPECT_EQ(withTerminalPeriod(QStringLiteral("Road")), QStringLiteral("Road."));
    EXPECT_EQ(withTerminalPeriod(QString()), QString());
    // Parts are trimmed first and blank ones dropped, so the separator never doubles up around an
    // empty part.
    EXPECT_EQ(joinNonEmpty({ QStringLiteral(" a "), QStringLiteral("  "), QStringLiteral("b") }, QStringLiteral(", ")),
        QStringLiteral("a, b"));
}

TEST(BibliographyEntry, WorkedTableOfStylesForBookAndArticle)
{
    struct Case
    {
        CitationStyle style;
        const char *book;
        const char *article;
    };
    // The year's place tells the styles apart: APA puts it in parentheses after the authors,
    // Chicago bare after the authors, MLA near the end. MLA and Chicago invert only the first
    // author, "Smith, John, and Jane Doe", while APA inverts each one and cuts given names to
    // initials.
    const Case cases[] = {
        { CitationStyle::Apa, "Smith, J., & Doe, J. (2020). The Winter Road (2 ed.). North Press.",
            "Lee, A. (2019). Tides of the North Sea. Journal of Coastal Studies, 12(3), 45-67." },
        { CitationStyle::Mla, "Smith, John, and Jane Doe. The Winter Road. North Press, 2020.",
            "Lee, Ann. \u201CTides of the North Sea.\u201D Journal of Coastal Studies, vol. 12, no. 3, 2019, pp. 45-67." },
        { CitationStyle::Chicago, "Smith, John, and Jane Doe. 2020. The Winter Road. Boston: North Press.",
            "Lee, Ann. 2019. \u201CTides of the North Sea.\u201D Journal of Coastal Studies 12 (3): 45-67." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(citationStyleName(c.style).toStdString());
        EXPECT_EQ(formatBibliographyEntry(*worldBook(), c.style), QString::fromUtf8(c.book));
        EXPECT_EQ(formatBibliographyEntry(*tidesArticle(), c.style), QString::fromUtf8(c.article));
    }
    EXPECT_EQ(formatBibliographyEntry(*worldBook(), static_cast<CitationStyle>(7)), QString());
}

TEST(BibliographyEntry, EdgeCases)
{
    // Each variant starts from a complete source and changes one field, so a differing entry can
    // be traced to that field. Setting a field to a null QString makes the formatters treat it as
    // absent.
    auto article = tidesArticle();
    article->setField(QStringLiteral("URL"), QStringLiteral("https://example.org/tides"));
    auto noVolume = tidesArticle();
    noVolume->setField(QStringLiteral("volume"), QString());
    auto noContainer = tidesArticle();
    noContainer->setField(QStringLiteral("container-title"), QString());
    auto untitledArticle = tidesArticle();
    untitledArticle->setTitle(QString());
    auto anonymousBook = worldBook();
    anonymousBook->setField(kAuthor, QString());
    // Here the issued key is never set, instead of being blanked as in the variants above.
    auto undatedBook = citedSource(SourceType::book, QStringLiteral("The Winter Road"),
        { { kAuthor, QStringLiteral("Smith, John") }, { QStringLiteral("publisher"), QStringLiteral("North Press") } });
    const auto question = citedSource(SourceType::book, QStringLiteral("Why Tides?"),
        { { kAuthor, QStringLiteral("Smith, John") }, { kIssued, QStringLiteral("2020") },
            { QStringLiteral("publisher"), QStringLiteral("North Press") } });
    const auto web = citedSource(SourceType::webpage, QStringLiteral("Harbour Lights"),
        { { kAuthor, QStringLiteral("Lee, Ann") }, { kIssued, QStringLiteral("2021") },
            { QStringLiteral("container-title"), QStringLiteral("Coast Wiki") },
            { QStringLiteral("URL"), QStringLiteral("https://example.org/h") } });
    struct Case
    {
        const char *name;
        // The table holds plain pointers, so the unique_ptrs above must stay alive until the loop
        // has finished.
        const Source *source;
        CitationStyle style;
        const char *expected;
    };
    // A part can depend on its neighbour differently by style. Without a volume, APA drops the
    // issue and goes straight to the pages, while Chicago still prints "(3)". APA prints a URL for
    // the web page but not for the journal article. With no author, APA moves the title and
    // edition ahead of the year.
    const Case cases[] = {
        { "question mark kept", question.get(), CitationStyle::Apa, "Smith, J. (2020). Why Tides? North Press." },
        { "APA hides the URL of an article", article.get(), CitationStyle::Apa,
            "Lee, A. (2019). Tides of the North Sea. Journal of Coastal Studies, 12(3), 45-67." },
        { "MLA ends with the URL", article.get(), CitationStyle::Mla,
            "Lee, Ann. \u201CTides of the North Sea.\u201D Journal of Coastal Studies, vol. 12, no. 3, 2019, pp. "
            "45-67. https://example.org/tides" },
        { "Chicago ends with the URL", article.get(), CitationStyle::Chicago,
            "Lee, Ann. 2019. \u201CTides of the North Sea.\u201D Journal of Coastal Studies 12 (3): 45-67. "
            "https://example.org/tides" },
        { "APA issue needs a volume", noVolume.get(), CitationStyle::Apa,
            "Lee, A. (2019). Tides of the North Sea. Journal of Coastal Studies, 45-67." },
        { "Chicago issue without volume", noVolume.get(), CitationStyle::Chicago,
            "Lee, Ann. 2019. \u201CTides of the North Sea.\u201D Journal of Coastal Studies (3): 45-67." },
        { "APA volume without container", noContainer.get(), CitationStyle::Apa,
            "Lee, A. (2019). Tides of the North Sea. , 12(3), 45-67." },
        { "MLA untitled article keeps the quotes", untitledArticle.get(), CitationStyle::Mla,
            "Lee, Ann. \u201C\u201D Journal of Coastal Studies, vol. 12, no. 3, 2019, pp. 45-67." },
        { "APA without authors starts with the title", anonymousBook.get(), CitationStyle::Apa,
            "The Winter Road (2 ed.). (2020). North Press." },
        { "Chicago without year", undatedBook.get(), CitationStyle::Chicago,
            "Smith, John. n.d. The Winter Road. North Press." },
        { "MLA without year never writes n.d.", undatedBook.get(), CitationStyle::Mla,
            "Smith, John. The Winter Road. North Press." },
        { "APA web page", web.get(), CitationStyle::Apa,
            "Lee, A. (2021). Harbour Lights. Coast Wiki. https://example.org/h" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatBibliographyEntry(*c.source, c.style), QString::fromUtf8(c.expected)) << c.name;
}

TEST(BibliographyEntry, AuthorCountBoundaries)
{
    // Names are numbered from F1, so the expected text shows which authors were kept and which
    // left out. The shared given name Gil becomes the initial "G." in APA.
    auto authors = [](int count) {
        std::vector<PersonName> names;
        for (int i = 1; i <= count; ++i)
            names.push_back({ QStringLiteral("F%1").arg(i), QStringLiteral("Gil") });
        return names;
    };
    // Both ends are included: apaRun(1, 2) gives "F1, G., F2, G.". The run carries no closing "&",
    // which the table adds itself.
    auto apaRun = [](int from, int to) {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names << QStringLiteral("F%1, G.").arg(i);
        return names.join(QStringLiteral(", "));
    };
    // Writes names given-first, as MLA and Chicago do after the first author. That is why Chicago
    // rows spell out F1 and start the run at 2.
    auto naturalRun = [](int from, int to) {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names << QStringLiteral("Gil F%1").arg(i);
        return names.join(QStringLiteral(", "));
    };
    struct Case
    {
        int count;
        QString apa;
        QString mla;
        QString chicago;
    };
    // The counts sit on both sides of each limit. APA lists up to 20 authors; at 21 it keeps the
    // first 19, an ellipsis and the last, so F20 disappears. MLA names two at most and uses "et
    // al." from three. Chicago lists up to 10, then from 11 on keeps the first seven and "et al.".
    const Case cases[] = {
        { 1, QStringLiteral("F1, G."), QStringLiteral("F1, Gil"), QStringLiteral("F1, Gil") },
        { 2, QStringLiteral("F1, G., & F2, G."), QStringLiteral("F1, Gil, and Gil F2"),
            QStringLiteral("F1, Gil, and Gil F2") },
        { 3, apaRun(1, 2) + QStringLiteral(", & F3, G."), QStringLiteral("F1, Gil, et al."),
            QStringLiteral("F1, Gil, Gil F2, and Gil F3") },
        { 10, apaRun(1, 9) + QStringLiteral(", & F10, G."), QStringLiteral("F1, Gil, et al."),
            QStringLiteral("F1, Gil, ") + naturalRun(2, 9) + QStringLiteral(", and Gil F10") },
        { 11, apaRun(1, 10) + QStringLiteral(", & F11, G."), QStringLiteral("F1, Gil, et al."),
            QStringLiteral("F1, Gil, ") + naturalRun(2, 7) + QStringLiteral(", et al.") },
        { 20, apaRun(1, 19) + QStringLiteral(", & F20, G."), QStringLiteral("F1, Gil, et al."),
            QStringLiteral("F1, Gil, ") + naturalRun(2, 7) + QStringLiteral(", et al.") },
        { 21, apaRun(1, 19) + QStringLiteral(", \u2026 F21, G."), QStringLiteral("F1, Gil, et al."),
            QStringLiteral("F1, Gil, ") + naturalRun(2, 7) + QStringLiteral(", et al.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<PersonName> names = authors(c.count);
        EXPECT_EQ(apaAuthorList(names), c.apa);
        EXPECT_EQ(mlaAuthorList(names), c.mla);
        EXPECT_EQ(chicagoAuthorList(names), c.chicago);
    }
    EXPECT_EQ(apaAuthorList({}), QString());
}

TEST(Bibliography, SortsByFirstFamilyNameOrTitleThenYear)
{
    // Names are compared by the locale's rules, so this object is created before any sorting and
    // lives to the end of the test.
    const iw::test::DefaultLocale english;
    const auto zeta
        = citedSource(SourceType::book, QStringLiteral("Zeta"), { { kAuthor, QStringLiteral("Young, Al") } });
    // With no author the title takes the place of the family name, so Monsoon sorts among the
    // names, between Émile and Smith.
    const auto untitledAuthorless = citedSource(SourceType::book, QStringLiteral("Monsoon"), {});
    const auto accented = citedSource(SourceType::book, QStringLiteral("Accent"),
        { { kAuthor, QStringLiteral("\u00C9mile, Z\u00E9") }, { kIssued, QStringLiteral("2001") } });
    const auto smithLate = citedSource(SourceType::book, QStringLiteral("Late"),
        { { kAuthor, QStringLiteral("Smith, Bo") }, { kIssued, QStringLiteral("2010") } });
    // Shares the family name Smith with the 2010 source, and having no year sorts it first.
    const auto smithUndated
        = citedSource(SourceType::book, QStringLiteral("Undated"), { { kAuthor, QStringLiteral("Smith, Al") } });
    const auto lowerCase
        = citedSource(SourceType::book, QStringLiteral("Lower"), { { kAuthor, QStringLiteral("bell, Cy") } });
    // The null pointer is skipped without leaving a blank line: seven pointers go in and six lines
    // come out.
    const std::vector<const Source *> shuffled = { zeta.get(), nullptr, smithLate.get(), untitledAuthorless.get(),
        lowerCase.get(), smithUndated.get(), accented.get() };
    // Entries are separated by a single newline with none at the end; a trailing one would add an
    // empty seventh item to the split.
    const QStringList lines = formatBibliography(shuffled, CitationStyle::Mla).split(QLatin1Char('\n'));
    // A code-unit order would put "bell" after "Young" and "Émile" last.
    const QStringList expected = {
        QStringLiteral("bell, Cy. Lower."),
        QStringLiteral("\u00C9mile, Z\u00E9. Accent. 2001."),
        QStringLiteral("Monsoon."),
        QStringLiteral("Smith, Al. Undated."),
        QStringLiteral("Smith, Bo. Late. 2010."),
        QStringLiteral("Young, Al. Zeta."),
    };
    EXPECT_EQ(lines, expected);
    // Checked both ways round, because a sort needs a strict order in which two sources cannot
    // each come before the other.
    EXPECT_TRUE(bibliographyLess(*smithUndated, *smithLate));
    EXPECT_FALSE(bibliographyLess(*smithLate, *smithUndated));
    EXPECT_EQ(formatBibliography({}, CitationStyle::Apa), QString());
    EXPECT_EQ(formatBibliography({ nullptr, nullptr }, CitationStyle::Apa), QString());
}

} // namespace
