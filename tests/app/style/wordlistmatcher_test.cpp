#include "app/style/wordlistmatcher.h"

#include "styletestsupport.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace iw::app::style;

namespace {

QStringList render(const std::vector<WordListMatch> &matches)
{
    QStringList out;
    for (const WordListMatch &m : matches)
        out.append(QStringLiteral("%1:%2").arg(m.start).arg(m.text));
    return out;
}

// The whole-word alternation the matcher stands in for, built over one piece
// of the list: longest alternatives first, then "(?<!\w)(...)(?!\w)",
// case-insensitive with Unicode properties. Small pieces compile where one
// alternation over a long list is refused by PCRE2.
QRegularExpression alternationOf(const QStringList &words)
{
    QStringList alternatives;
    for (const QString &word : words) {
        if (!word.trimmed().isEmpty())
            alternatives.append(QRegularExpression::escape(word));
    }
    if (alternatives.isEmpty())
        return QRegularExpression(QStringLiteral("(?!)"));
    std::sort(alternatives.begin(), alternatives.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return QRegularExpression(QStringLiteral("(?<!\\w)(") + alternatives.join(u'|') + QStringLiteral(")(?!\\w)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Reference scan over a list split into pieces. Each piece's alternation,
// searched again from one past each match start, gives the longest entry of
// that piece at every position where one fits; across pieces the longest
// wins, and the scan takes the leftmost position and goes on at the match end.
std::vector<WordListMatch> referenceMatches(const QStringList &words, QStringView text, qsizetype pieceSize)
{
    std::map<qsizetype, qsizetype> longestAt;
    for (qsizetype i = 0; i < words.size(); i += pieceSize) {
        const QRegularExpression piece = alternationOf(words.mid(i, pieceSize));
        EXPECT_TRUE(piece.isValid()) << piece.errorString().toStdString();
        for (qsizetype offset = 0; offset <= text.size();) {
            const QRegularExpressionMatch m = piece.match(text, offset);
            if (!m.hasMatch())
                break;
            qsizetype &longest = longestAt[m.capturedStart()];
            longest = std::max(longest, m.capturedLength());
            offset = m.capturedStart() + 1;
        }
    }
    std::vector<WordListMatch> matches;
    qsizetype pos = 0;
    for (auto it = longestAt.lower_bound(pos); it != longestAt.end(); it = longestAt.lower_bound(pos)) {
        matches.push_back({ it->first, it->second, text.mid(it->first, it->second).toString() });
        pos = it->first + it->second;
    }
    return matches;
}

} // namespace

TEST(WordListMatcher, Cases)
{
    struct Case
    {
        const char *name;
        QStringList words;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        { "blank entries never match", { QString(), QStringLiteral("  "), QStringLiteral("\t") },
            QStringLiteral("any  text \t here"), {} },
        { "empty list", {}, QStringLiteral("text"), {} },
        { "phrase in any case", { QStringLiteral("kind of") }, QStringLiteral("Kind of KIND OF kind of,"),
            { QStringLiteral("0:Kind of"), QStringLiteral("8:KIND OF"), QStringLiteral("16:kind of") } },
        { "phrase must end at a word boundary", { QStringLiteral("kind of") }, QStringLiteral("kind ofthing"), {} },
        { "phrase must start at a word boundary", { QStringLiteral("kind of") }, QStringLiteral("mankind of"), {} },
        { "longest entry first", { QStringLiteral("very"), QStringLiteral("very much") },
            QStringLiteral("very much so"), { QStringLiteral("0:very much") } },
        { "falls back to a shorter entry", { QStringLiteral("very much"), QStringLiteral("very") },
            QStringLiteral("very muchness"), { QStringLiteral("0:very") } },
        { "fall-back over several lengths", { QStringLiteral("a"), QStringLiteral("a b"), QStringLiteral("a b c") },
            QStringLiteral("a b cd, a b c."), { QStringLiteral("0:a b"), QStringLiteral("8:a b c") } },
        { "no overlap: scan resumes after a match", { QStringLiteral("new york"), QStringLiteral("york city") },
            QStringLiteral("new york city"), { QStringLiteral("0:new york") } },
        { "spaces around an entry are kept", { QStringLiteral(" very ") }, QStringLiteral("very; very ;a very b"),
            { QStringLiteral("5: very ") } },
        { "apostrophe is no word character", { QStringLiteral("very") }, QStringLiteral("very's"),
            { QStringLiteral("0:very") } },
        { "digits and underscore are word characters", { QStringLiteral("bob") }, QStringLiteral("bob_1 bob2 2bob bob"),
            { QStringLiteral("16:bob") } },
        { "accented names match whole and in any case",
            { QStringLiteral("Anaïs"), QStringLiteral("Ærin"), QStringLiteral("Ñandú") },
            QStringLiteral("Anaïs met ærin, ÑANDÚ and Anaïsa."),
            { QStringLiteral("0:Anaïs"), QStringLiteral("10:ærin"), QStringLiteral("16:ÑANDÚ") } },
        { "no match inside words with non-ASCII letters",
            { QStringLiteral("ana"), QStringLiteral("rin"), QStringLiteral("and") }, QStringLiteral("Anaïs Ærin Ñandú"),
            {} },
        { "non-ASCII neighbour outside the BMP", { QStringLiteral("bob") },
            QStringLiteral("\U0001D400bob bob\U0001D400 bob"), { QStringLiteral("12:bob") } },
        { "Greek final sigma folds", { QStringLiteral("ΟΔΟΣ") }, QStringLiteral("η οδος."),
            { QStringLiteral("2:οδος") } },
        { "punctuation-only neighbours", { QStringLiteral("Mr. Grey") }, QStringLiteral("(Mr. Grey)"),
            { QStringLiteral("1:Mr. Grey") } },
    };
    for (const Case &c : cases) {
        const WordListMatcher matcher = buildWordListMatcher(c.words);
        const std::vector<WordListMatch> found = findWordListMatches(matcher, c.text);
        EXPECT_EQ(render(found), c.expected) << c.name;
        EXPECT_EQ(render(found), render(referenceMatches(c.words, c.text, 1000)))
            << c.name << " (against the alternation)";
        for (const WordListMatch &m : found)
            EXPECT_EQ(m.length, m.text.size()) << c.name;
    }
}

// A long list (an entity index of a big codex) must find exactly what the
// same list finds piece by piece, longest entry winning across pieces.
TEST(WordListMatcher, LongListFindsWhatItsPiecesFind)
{
    std::mt19937 rng(20251213);
    const QStringList syllables = { QStringLiteral("al"), QStringLiteral("bri"), QStringLiteral("cor"),
        QStringLiteral("dun"), QStringLiteral("el"), QStringLiteral("fen"), QStringLiteral("gar"),
        QStringLiteral("hal"), QStringLiteral("is"), QStringLiteral("jor"), QStringLiteral("ka"), QStringLiteral("lin"),
        QStringLiteral("mor"), QStringLiteral("nae"), QStringLiteral("or"), QStringLiteral("pel"),
        QStringLiteral("qui"), QStringLiteral("ran"), QStringLiteral("sel"), QStringLiteral("tor"),
        QStringLiteral("ul"), QStringLiteral("vey"), QStringLiteral("wyn"), QStringLiteral("ïs"), QStringLiteral("Æ"),
        QStringLiteral("ña"), QStringLiteral("dú") };
    auto name = [&] {
        QString n;
        const int parts = 1 + static_cast<int>(rng() % 4);
        for (int p = 0; p < parts; ++p)
            n += syllables[rng() % syllables.size()];
        n[0] = n[0].toUpper();
        return n;
    };
    QStringList words;
    QSet<QString> seen;
    while (words.size() < 20000) {
        QString entry = name();
        const unsigned shape = rng() % 10;
        if (shape == 0)
            entry += u' ' + name(); // two-word names, whose first word may be an entry of its own
        else if (shape == 1)
            entry = QStringLiteral("Lady ") + entry;
        if (!seen.contains(entry.toLower())) {
            seen.insert(entry.toLower());
            words.append(entry);
        }
    }
    std::shuffle(words.begin(), words.end(), rng);

    const QStringList filler = { QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("rode"),
        QStringLiteral("lady"), QStringLiteral("with"), QStringLiteral("to") };
    QString text;
    for (int i = 0; i < 1500; ++i) {
        const unsigned pick = rng() % 10;
        if (pick < 4)
            text += words[rng() % words.size()];
        else if (pick < 6)
            text += name(); // may or may not be listed
        else if (pick == 6)
            text += words[rng() % words.size()] + syllables[rng() % syllables.size()]; // runs on into a word
        else
            text += filler[rng() % filler.size()];
        text
            += (rng() % 7 == 0) ? QStringLiteral(", ") : (rng() % 11 == 0 ? QStringLiteral(". ") : QStringLiteral(" "));
    }

    const WordListMatcher matcher = buildWordListMatcher(words);
    const std::vector<WordListMatch> found = findWordListMatches(matcher, text);
    const std::vector<WordListMatch> expected = referenceMatches(words, text, 100);
    EXPECT_GT(found.size(), 500u);
    EXPECT_EQ(render(found), render(expected));

    // The hits are the same matches, each naming an entry that is the text.
    const std::vector<WordListHit> hits = matcher.findHits(text);
    ASSERT_EQ(hits.size(), found.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].start, found[i].start);
        EXPECT_EQ(hits[i].length, found[i].length);
        EXPECT_EQ(words.at(hits[i].entry).toCaseFolded(), found[i].text.toCaseFolded()) << i;
    }
}

TEST(WordListMatcher, HitsNameTheFirstEntryThatFoldsToTheMatch)
{
    const QStringList words = { QStringLiteral(" "), QStringLiteral("Anna Maria"), QStringLiteral("ANNA"),
        QStringLiteral("anna"), QStringLiteral("Ann"), QStringLiteral("ærin"), QStringLiteral("ÆRIN") };
    const WordListMatcher matcher(words);
    const QString text = QStringLiteral("anna maria, Anna, ann; Ærin and Annabel");
    QStringList described;
    for (const WordListHit &hit : matcher.findHits(text))
        described << QStringLiteral("%1+%2=%3").arg(hit.start).arg(hit.length).arg(hit.entry);
    EXPECT_EQ(described,
        (QStringList {
            QStringLiteral("0+10=1"), QStringLiteral("12+4=2"), QStringLiteral("18+3=4"), QStringLiteral("23+4=5") }));
    EXPECT_TRUE(WordListMatcher(QStringList { QStringLiteral(" "), QString() }).findHits(text).empty());
}

// A matcher changed in place, entry by entry, from nothing: after each
// insert or remove it finds what a matcher built from the entries then held
// finds, and its hits name an entry that folds to the match. Entries share
// folds, nest in phrases and run beyond ASCII; the changes wear it.
TEST(WordListMatcher, ChangedInPlaceFindsWhatAFreshBuildFinds)
{
    std::mt19937 rng(1107);
    const QStringList pool = { QStringLiteral("Anna"), QStringLiteral("ANNA"), QStringLiteral("an"),
        QStringLiteral("Old"), QStringLiteral("Old Town"), QStringLiteral("old town hall"), QStringLiteral("Ærin"),
        QStringLiteral("ærin"), QStringLiteral("\u212Aeep"), QStringLiteral("keep"), QStringLiteral("\U0001D49Cx"),
        QStringLiteral("  "), QStringLiteral("zoë") };
    QString text;
    for (const QString &word : pool)
        text += word + QStringLiteral(", ") + word.toUpper() + QStringLiteral(" and ") + word + QStringLiteral("s ");
    text += QStringLiteral("Old Town hall, old town Hall; Anna Old keep.");

    WordListMatcher matcher;
    std::vector<std::pair<QString, std::int32_t>> held; // word, entry given
    std::int32_t next = 0;
    bool worn = false;
    for (int step = 0; step < 400; ++step) {
        if (held.empty() || rng() % 2 == 0) {
            const QString word = pool[rng() % pool.size()];
            const std::int32_t entry = matcher.insert(word, next);
            if (word.trimmed().isEmpty()) {
                EXPECT_EQ(entry, -1);
            } else {
                held.emplace_back(word, next);
                EXPECT_EQ(entry, matcher.entryOf(word));
            }
            ++next;
        } else {
            const auto gone = held.begin() + static_cast<std::ptrdiff_t>(rng() % held.size());
            matcher.remove(gone->first);
            held.erase(gone);
        }
        worn = worn || matcher.isWorn();
        QStringList words;
        for (const auto &[word, entry] : held)
            words.append(word);
        const WordListMatcher fresh(words);
        ASSERT_EQ(render(matcher.findAll(text)), render(fresh.findAll(text))) << "step " << step;
        for (const WordListHit &hit : matcher.findHits(text)) {
            const auto named = std::find_if(
                held.begin(), held.end(), [&hit](const auto &entry) { return entry.second == hit.entry; });
            // The entry a fold was given stays while the fold is held, even
            // after that word was taken back: it names a word of the fold.
            const QString folded = text.mid(hit.start, hit.length).toCaseFolded();
            ASSERT_TRUE(named == held.end() || named->first.toCaseFolded() == folded) << "step " << step;
        }
    }
    EXPECT_TRUE(worn);
    // A word never held and one taken back more often than held are ignored.
    matcher.remove(QStringLiteral("never held"));
    for (int i = 0; i < 3; ++i)
        matcher.remove(QStringLiteral("zoë"));
    QStringList words;
    for (const auto &[word, entry] : held) {
        if (word != QStringLiteral("zoë"))
            words.append(word);
    }
    EXPECT_EQ(render(matcher.findAll(text)), render(WordListMatcher(words).findAll(text)));
}

// What a run of in-place changes leaves behind decides when the owner builds
// afresh. Counted as it stands: a path used again is not worn, so a rename
// taken back and redone any number of times never calls for a build, while
// names dropped for good, or many new names each taken back, do. Whatever
// the changes, the matcher finds what one built from the final list finds.
TEST(WordListMatcher, WearCountsWhatChangesLeaveBehind)
{
    QStringList start;
    for (int i = 0; i < 60; ++i)
        start.append(QStringLiteral("Entity %1").arg(i));
    start.append(QStringLiteral("Old Town"));
    struct Step
    {
        bool insert;
        QString word;
    };
    const auto renameAndBack = [](const QString &from, const QString &to) {
        return std::vector<Step> { { false, from }, { true, to }, { false, to }, { true, from } };
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        bool worn;
    };
    std::vector<Case> cases;
    {
        Case undoRedo { "one rename taken back and redone 2000 times", {}, false };
        for (int i = 0; i < 2000; ++i) {
            for (const Step &step : renameAndBack(QStringLiteral("Entity 7"), QStringLiteral("Renamed Someone")))
                undoRedo.steps.push_back(step);
        }
        cases.push_back(std::move(undoRedo));
    }
    {
        Case fresh { "a new name each time, each taken back", {}, true };
        for (int i = 0; i < 2000; ++i) {
            for (const Step &step : renameAndBack(QStringLiteral("Entity 7"), QStringLiteral("Renamed %1").arg(i)))
                fresh.steps.push_back(step);
        }
        cases.push_back(std::move(fresh));
    }
    {
        Case dropped { "most names taken out for good", {}, true };
        for (int i = 0; i < 50; ++i)
            dropped.steps.push_back({ false, QStringLiteral("entity %1").arg(i) });
        cases.push_back(std::move(dropped));
    }
    {
        Case ignored { "names never held, or taken back more often than held", {}, false };
        for (int i = 0; i < 500; ++i) {
            ignored.steps.push_back({ false, QStringLiteral("Entity 600") });
            ignored.steps.push_back({ false, QStringLiteral("Old Town Hall") });
            ignored.steps.push_back({ false, QStringLiteral("OLD TOWN") });
            ignored.steps.push_back({ false, QStringLiteral("Old Town") });
            ignored.steps.push_back({ true, QStringLiteral("old town") });
        }
        cases.push_back(std::move(ignored));
    }
    {
        Case shared { "a fold held twice keeps its path while one is held", {}, false };
        for (int i = 0; i < 1000; ++i) {
            shared.steps.push_back({ true, QStringLiteral("ENTITY 3") });
            shared.steps.push_back({ false, QStringLiteral("Entity 3") });
            shared.steps.push_back({ true, QStringLiteral("Entity 30 North") });
            shared.steps.push_back({ false, QStringLiteral("entity 30 north") });
        }
        cases.push_back(std::move(shared));
    }

    QString text;
    for (int i = 0; i < 70; ++i)
        text += QStringLiteral("Entity %1 met renamed %1, ").arg(i);
    text += QStringLiteral("Renamed Someone in Old Town, entity 30 north of ENTITY 3.");
    for (const Case &c : cases) {
        WordListMatcher matcher(start);
        QStringList held = start;
        std::int32_t next = static_cast<std::int32_t>(start.size());
        for (const Step &step : c.steps) {
            if (step.insert) {
                matcher.insert(step.word, next++);
                held.append(step.word);
                continue;
            }
            matcher.remove(step.word);
            const auto same = std::find_if(held.begin(), held.end(),
                [&step](const QString &word) { return word.toCaseFolded() == step.word.toCaseFolded(); });
            if (same != held.end())
                held.erase(same);
        }
        EXPECT_EQ(matcher.isWorn(), c.worn) << c.name;
        EXPECT_EQ(render(matcher.findAll(text)), render(WordListMatcher(held).findAll(text))) << c.name;
        EXPECT_FALSE(WordListMatcher(held).isWorn()) << c.name;
    }
}
