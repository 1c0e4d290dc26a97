// Constructed-language engine:
// - a ruleset of 30 sound changes with categories and environments applied to
//   a 10,000-word lexicon (deriveDaughterLanguage), next to the same rules as a
//   chain of QRegularExpression replacements (categories as alternations,
//   environments as look-arounds) over the same words; goal: within 2 times;
// - generateWords of 10,000 words from 30 phonemes and 4 templates (goal: under 0.2 s);
// - coinVocabulary of the 100 core meanings against a 10,000-word lexicon (goal: under 50 ms).
// Every phoneme is one letter, so both sides of the first pair cut words the same way.

#include "app/conlang/coining.h"
#include "app/conlang/phonologysync.h"
#include "app/conlang/soundchanges.h"
#include "app/conlang/wordgen.h"

#include <benchmark/benchmark.h>

#include <QtCore/QRegularExpression>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;

namespace {

// Twenty consonants and ten vowels, parted by single spaces because split would turn a double
// space into an empty phoneme. Category names are capitals too, so no phoneme may be called C, V,
// P, B, N or L.
const char *const benchConsonants = "p t k b d g m n s z f v l r h j w c x q";
const char *const benchVowels = "a e i o u y A E I O";

std::unique_ptr<Language> benchLanguage(int lexiconWords)
{
    auto owned = std::make_unique<Language>(ContentId::create(), QStringLiteral("Proto"));
    Language &language = *owned;
    // A working copy: the phonemes and templates reach the language only through setData below.
    LanguageData data = language.data();
    for (const QString &c : QString(benchConsonants).split(' '))
        data.inventory.phonemes.push_back({ c, QString(), PhonemeClass::consonant, QString(), c == "t" ? 3 : 1 });
    for (const QString &v : QString(benchVowels).split(' '))
        data.inventory.phonemes.push_back({ v, QString(), PhonemeClass::vowel, QString(), v == "a" ? 4 : 1 });
    // C and V cover the phonemes added above; the other four are subsets that the rules refer to
    // by letter. Without its entry here, such a letter would be taken by benchRegexChain for a
    // plain phoneme.
    data.phonotactics.categories
        = { { "C", QString(benchConsonants).split(' ') }, { "V", QString(benchVowels).split(' ') },
              { "P", { "p", "t", "k" } }, { "B", { "b", "d", "g" } }, { "N", { "m", "n" } }, { "L", { "l", "r" } } };
    data.phonotactics.templates = { { "CV", 4 }, { "CVC", 2 }, { "V", 1 }, { "CLVN", 1 } };
    data.phonotactics.dropoff = Dropoff::slow;
    data.minSyllables = 1;
    data.maxSyllables = 4;
    language.setData(data);
    // Made from the data that was just set, so the words follow the language's own phonology. A
    // count of 0 asks for no words, for the benchmark that needs only the phonology.
    EffectivePhonology phonology { data.inventory, data.phonotactics, data.minSyllables, data.maxSyllables };
    std::vector<LexiconEntry> lexicon;
    const QStringList words = generateWords(phonology, lexiconWords, 1);
    for (const QString &word : words) {
        LexiconEntry entry;
        entry.word = word;
        entry.gloss = QStringLiteral("gloss");
        lexicon.push_back(entry);
    }
    language.setLexicon(lexicon);
    return owned;
}

SoundChangeSet benchRules()
{
    SoundChangeSet set { QStringLiteral("Thirty"), {} };
    // Each row is target, replacement and environment: _ marks the target's place, # a word edge,
    // and an empty environment means anywhere. Order matters, as each rule works on what the
    // earlier ones left: in the regex chain "ax" becomes "ah" and stays so, because the rule that
    // drops a final h has already run.
    const char *const rules[][3]
        = { { "P", "b", "V_V" }, { "B", "v", "V_V" }, { "s", "h", "#_" }, { "h", "", "_#" }, { "N", "n", "_P" },
              { "e", "i", "_N" }, { "o", "u", "_#" }, { "k", "c", "_i" }, { "g", "j", "_e" }, { "L", "r", "V_V" },
              { "A", "a", "" }, { "E", "e", "" }, { "I", "i", "C_" }, { "O", "o", "_C" }, { "y", "i", "#_" },
              { "w", "v", "_V" }, { "x", "h", "" }, { "q", "k", "" }, { "z", "s", "_#" }, { "f", "p", "N_" },
              { "a", "e", "_i" }, { "d", "t", "_#" }, { "b", "p", "_#" }, { "t", "s", "_i" }, { "m", "n", "_t" },
              { "u", "o", "L_" }, { "c", "s", "V_" }, { "j", "i", "C_" }, { "v", "w", "#_" }, { "r", "l", "_r" } };
    for (const auto &rule : rules)
        set.rules.push_back({ rule[0], rule[1], rule[2] });
    return set;
}

// The same rules as regular expressions: a category becomes an alternation,
// "#" an anchor, and the environment look-behind and look-ahead.
std::vector<std::pair<QRegularExpression, QString>> benchRegexChain(
    const SoundChangeSet &set, const Phonotactics &tactics)
{
    const auto part = [&tactics](const QString &symbol) {
        if (symbol == "#")
            return QStringLiteral("#");
        // An empty member list means the symbol is no category and is matched as itself. P becomes
        // (?:p|t|k), grouped so that the alternation stays closed when look-arounds are joined to
        // it.
        const QStringList &members = tactics.categoryMembers(symbol);
        if (members.isEmpty())
            return QRegularExpression::escape(symbol);
        QStringList escaped;
        for (const QString &m : members)
            escaped.append(QRegularExpression::escape(m));
        return QString("(?:" + escaped.join(QLatin1Char('|')) + ")");
    };
    const auto side = [&part](const QString &text, bool before) {
        QString pattern;
        // Reads each character as one symbol, which holds only while phonemes and category names
        // in an environment are single letters.
        for (const QChar c : text) {
            if (c == '#')
                pattern += before ? QStringLiteral("^") : QStringLiteral("$");
            else
                pattern += part(QString(c));
        }
        return pattern;
    };
    std::vector<std::pair<QRegularExpression, QString>> chain;
    for (const SoundChangeRule &rule : set.rules) {
        QString pattern = part(rule.target);
        // Without an underscore, as in an empty environment, the bare target matches anywhere.
        // Neighbours go into look-arounds, which consume nothing, so one vowel can serve two
        // matches: the first rule alone turns "apata" into "ababa". For target s, "#_" gives
        // (?<=^)s.
        const qsizetype place = rule.environment.indexOf('_');
        if (place >= 0) {
            const QString before = rule.environment.left(place);
            const QString after = rule.environment.mid(place + 1);
            if (!before.isEmpty())
                pattern = "(?<=" + side(before, true) + ")" + pattern;
            if (!after.isEmpty())
                pattern += "(?=" + side(after, false) + ")";
        }
        QRegularExpression expression(pattern);
        // Compiles the pattern now, so that this cost falls outside the timed loop.
        expression.optimize();
        chain.emplace_back(expression, rule.replacement);
    }
    return chain;
}

void BM_DeriveDaughter_30Rules_10000Words_Ours(benchmark::State &state)
{
    // The language and the rules are made once, before the loop; only the derivation is timed.
    const auto ownedLanguage = benchLanguage(10'000);
    const Language &language = *ownedLanguage;
    const SoundChangeSet set = benchRules();
    for (auto _ : state) {
        DaughterLanguage daughter = deriveDaughterLanguage(language, set, QStringLiteral("Child"));
        benchmark::DoNotOptimize(daughter.changes.data());
    }
}

void BM_DeriveDaughter_30Rules_10000Words_RegexChainPeer(benchmark::State &state)
{
    const auto ownedLanguage = benchLanguage(10'000);
    const Language &language = *ownedLanguage;
    const auto chain = benchRegexChain(benchRules(), language.phonotactics());
    // Sanity: both sides agree on every word.
    const DaughterLanguage daughter = deriveDaughterLanguage(language, benchRules(), QStringLiteral("Child"));
    // Runs the chain over the words before the timing starts and counts the results that differ
    // from deriveDaughterLanguage. The two times compare equal work only while this counter is 0.
    int mismatches = 0;
    for (size_t i = 0; i < daughter.changes.size(); ++i) {
        QString word = daughter.changes[i].from;
        for (const auto &[expression, replacement] : chain)
            word.replace(expression, replacement);
        mismatches += word != daughter.changes[i].to ? 1 : 0;
    }
    state.counters["mismatches"] = mismatches;
    for (auto _ : state) {
        std::vector<QString> results;
        results.reserve(language.lexicon().size());
        for (const LexiconEntry &entry : language.lexicon()) {
            // A copy, as replace edits in place and the next iteration needs the lexicon
            // unchanged.
            QString word = entry.word;
            for (const auto &[expression, replacement] : chain)
                word.replace(expression, replacement);
            results.push_back(std::move(word));
        }
        benchmark::DoNotOptimize(results.data());
    }
}

void BM_GenerateWords_10000(benchmark::State &state)
{
    const auto ownedLanguage = benchLanguage(0);
    const Language &language = *ownedLanguage;
    const EffectivePhonology phonology = effectivePhonology(language);
    state.counters["phonemes"] = double(phonology.inventory.phonemes.size());
    state.counters["templates"] = double(phonology.phonotactics.templates.size());
    for (auto _ : state) {
        const QStringList words = generateWords(phonology, 10'000, 42);
        benchmark::DoNotOptimize(words.size());
    }
}

void BM_CoinCoreMeanings_10000WordLexicon(benchmark::State &state)
{
    const auto ownedLanguage = benchLanguage(10'000);
    const Language &language = *ownedLanguage;
    // Holds the last iteration's count for the counter below. The language is const here, so the
    // coined entries are not added to it and each iteration meets the same lexicon.
    size_t coined = 0;
    for (auto _ : state) {
        const auto entries = coinVocabulary(language, coreMeanings(), QStringLiteral("core"), 1'000'000);
        coined = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["coined"] = double(coined);
}

// Prints the usual table, then our figure over the peer's.
class ConlangRatioReporter : public benchmark::ConsoleReporter
{
public:
    // The library calls this as results come in, so the figures are kept until Finalize, which
    // runs after the last benchmark.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            m_nsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Both names must match the benchmark functions. If one is renamed or filtered out, find
        // fails and the ratio line is not printed; the test of the peer's time keeps the division
        // from zero.
        const auto ours = m_nsPerIteration.find("BM_DeriveDaughter_30Rules_10000Words_Ours");
        const auto peer = m_nsPerIteration.find("BM_DeriveDaughter_30Rules_10000Words_RegexChainPeer");
        if (ours != m_nsPerIteration.end() && peer != m_nsPerIteration.end() && peer->second > 0)
            std::printf(
                "\nTime ratio, ours / regular-expression chain (goal: at most 2): %.3f\n", ours->second / peer->second);
    }

private:
    // Keyed by benchmark name. The times come in the unit each benchmark was registered with, here
    // milliseconds, and the unit cancels in the ratio only while both sides share it.
    std::map<std::string, double> m_nsPerIteration;
};

} // namespace

BENCHMARK(BM_DeriveDaughter_30Rules_10000Words_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveDaughter_30Rules_10000Words_RegexChainPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateWords_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoinCoreMeanings_10000WordLexicon)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Takes the library's own flags out of argv, so whatever is left is unknown and ends the
    // program with 1 before a benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ConlangRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
