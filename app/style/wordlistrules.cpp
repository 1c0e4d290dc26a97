/*
 * Scans prose for fixed words and phrases and turns each match into a style issue with a position,
 * a message and possible fixes. The phrase tables become hashes from phrase to replacement, and
 * the keys of each hash feed a matcher, so the two hold the same phrases. A check runs the matcher
 * first, then looks the matched text up in the hash to build the fix. The filler-word rule needs
 * no lookup, because its fix is a deletion.
 */
#include "app/style/wordlistrules.h"

namespace iw::app::style {

namespace {

struct Row
{
    // Has to be in lower case: check looks it up by the lowercased match, so a key with a capital
    // would still be matched in the text but find no replacement.
    const char16_t *key;
    const char16_t *value;
};

const Row kWordyPhrases[] = {
    { u"in order to", u"to" },
    { u"due to the fact that", u"because" },
    { u"in spite of the fact that", u"although" },
    { u"in the event that", u"if" },
    { u"at this point in time", u"now" },
    { u"at the present time", u"now" },
    { u"for the purpose of", u"for" },
    { u"a large number of", u"many" },
    { u"the majority of", u"most" },
    { u"a majority of", u"most" },
    { u"with regard to", u"about" },
    { u"in reference to", u"about" },
    { u"in the near future", u"soon" },
    { u"on a regular basis", u"regularly" },
    { u"prior to", u"before" },
    { u"subsequent to", u"after" },
    { u"as a matter of fact", u"in fact" },
    { u"each and every", u"every" },
    { u"has the ability to", u"can" },
    { u"is able to", u"can" },
    { u"take into consideration", u"consider" },
    { u"in a timely manner", u"promptly" },
};

const Row kCliches[] = {
    { u"at the end of the day", u"ultimately" },
    { u"think outside the box", u"think creatively" },
    { u"the tip of the iceberg", u"only a small part of it" },
    { u"a needle in a haystack", u"" },
    { u"avoid like the plague", u"shun" },
    { u"in the nick of time", u"barely in time" },
    { u"the calm before the storm", u"" },
    { u"a diamond in the rough", u"" },
    { u"when all is said and done", u"ultimately" },
    { u"few and far between", u"rare" },
    { u"last but not least", u"finally" },
    { u"easier said than done", u"harder to do than to say" },
    { u"the writing on the wall", u"" },
    { u"leave no stone unturned", u"search everywhere" },
    { u"add insult to injury", u"make it worse" },
    { u"back to square one", u"back to the start" },
    { u"the best of both worlds", u"" },
    { u"burning the midnight oil", u"working late" },
    { u"cut to the chase", u"get to the point" },
    { u"raining cats and dogs", u"pouring" },
    { u"once in a blue moon", u"rarely" },
    { u"read between the lines", u"infer what is unsaid" },
    { u"beat around the bush", u"evade the question" },
    { u"bite the bullet", u"endure it" },
    { u"break the ice", u"ease the tension" },
    { u"the whole nine yards", u"everything" },
    { u"par for the course", u"typical" },
    { u"hit the nail on the head", u"was exactly right" },
    { u"a blessing in disguise", u"an unexpected benefit" },
    { u"better late than never", u"" },
    { u"actions speak louder than words", u"" },
    { u"the grass is always greener", u"" },
};

// N is deduced from the array, so a row can be added to a table without changing a count. If a key
// is listed twice the later row wins, because insert replaces the value already held.
template <size_t N> QHash<QString, QString> tableOf(const Row (&rows)[N])
{
    QHash<QString, QString> table;
    table.reserve(N);
    for (const Row &row : rows)
        table.insert(QString::fromUtf16(row.key), QString::fromUtf16(row.value));
    return table;
}

} // namespace

// An entry may span words: "kind of" is one literal with a single space, so it does not match
// across two spaces.
CrutchWordRule::CrutchWordRule()
    : m_matcher(QStringList { QStringLiteral("very"), QStringLiteral("really"), QStringLiteral("quite"),
        QStringLiteral("rather"), QStringLiteral("somewhat"), QStringLiteral("actually"), QStringLiteral("basically"),
        QStringLiteral("literally"), QStringLiteral("simply"), QStringLiteral("just"), QStringLiteral("totally"),
        QStringLiteral("definitely"), QStringLiteral("certainly"), QStringLiteral("essentially"),
        QStringLiteral("virtually"), QStringLiteral("honestly"), QStringLiteral("absolutely"),
        QStringLiteral("completely"), QStringLiteral("extremely"), QStringLiteral("entirely"),
        QStringLiteral("utterly"), QStringLiteral("kind of"), QStringLiteral("sort of") })
{ }

QString CrutchWordRule::id() const
{
    return QStringLiteral("crutch-word");
}
int CrutchWordRule::kind() const
{
    return CrutchWord;
}

// Equals the size of check's result, since check makes one issue for each match. A filter added to
// check has to be applied here too.
qsizetype CrutchWordRule::countIssues(QStringView text) const
{
    return m_matcher.countAll(text);
}

std::vector<StyleIssue> CrutchWordRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    for (const WordListMatch &m : m_matcher.findAll(text)) {
        issues.push_back({ m.start, m.length, CrutchWord, QStringLiteral("Filler word: ") + m.text,
            { makeDeleteFix(text, m.start, m.length) } });
    }
    return issues;
}

// m_phrases is declared before m_matcher and so is built first, which lets the matcher take its
// keys. The hash gives them in no fixed order; that does not matter here, as matches are looked up
// by text and not by entry index.
WordinessRule::WordinessRule() : m_phrases(tableOf(kWordyPhrases)), m_matcher(m_phrases.keys())
{ }

QString WordinessRule::id() const
{
    return QStringLiteral("wordiness");
}
int WordinessRule::kind() const
{
    return Wordiness;
}

qsizetype WordinessRule::countIssues(QStringView text) const
{
    return m_matcher.countAll(text);
}

std::vector<StyleIssue> WordinessRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    for (const WordListMatch &m : m_matcher.findAll(text)) {
        // The match keeps the case of the scanned text while the keys are lower case: "In Order
        // To" is looked up as "in order to" and gives "to".
        StyleFix fix = makeReplaceFix(text, m.start, m.length, m_phrases.value(m.text.toLower()));
        // Reads the replacement out of the fix, so it has to come before the fix is moved into the
        // issue.
        QString message = QStringLiteral("Wordy: ") + m.text + QStringLiteral(" → ") + fix.replacement;
        issues.push_back({ m.start, m.length, Wordiness, std::move(message), { std::move(fix) } });
    }
    return issues;
}

// Depends on the member order as WordinessRule does: the table is complete before its keys go to
// the matcher.
ClicheRule::ClicheRule() : m_cliches(tableOf(kCliches)), m_matcher(m_cliches.keys())
{ }

QString ClicheRule::id() const
{
    return QStringLiteral("cliche");
}
int ClicheRule::kind() const
{
    return Cliche;
}

// Includes clichés that have no suggestion, because check reports those as well.
qsizetype ClicheRule::countIssues(QStringView text) const
{
    return m_matcher.countAll(text);
}

std::vector<StyleIssue> ClicheRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    for (const WordListMatch &m : m_matcher.findAll(text)) {
        StyleIssue issue { m.start, m.length, Cliche, QStringLiteral("Cliché: ") + m.text, {} };
        const QString suggestion = m_cliches.value(m.text.toLower());
        // Without a suggestion the cliché is still reported, with its list of fixes left empty.
        if (!suggestion.isEmpty())
            issue.fixes.push_back(makeReplaceFix(text, m.start, m.length, suggestion));
        issues.push_back(std::move(issue));
    }
    return issues;
}

} // namespace iw::app::style
