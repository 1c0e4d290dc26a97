// Constructed-language text services over one generated language of 5,000
// lexicon entries and 20 paradigm rules, and one 10,000-word text that mixes
// the language's words (whole, inflected, compounded, written with the
// polarity marker) with meanings and unknown words:
// - interlinearGloss, which indexes the lexicon once per call, next to the
//   same glossing over a lexicon lookup that scans the lexicon for every
//   candidate and stage (the plain algorithm); both must give the same lines
//   (the "mismatches" counter); goal: ours under 0.5 s;
// - translateToConlang and translateFromConlang of the same text (goal: each under 0.2 s);
// - referenceGrammarMarkdown of the language (goal: under 0.2 s).

#include "app/conlang/interlineargloss.h"
#include "app/conlang/lexiconlookup.h"
#include "app/conlang/referencegrammar.h"
#include "app/conlang/translation.h"
#include "app/conlang/wordgen.h"
#include "app/conlang/wordspelling.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;

namespace {

// The phonemes are split at single spaces, so a doubled space would add an empty one. Both the
// inventory and the C and V categories are built from these two strings, which keeps them in
// agreement.
const char *const textConsonants = "p t k b d g m n s z f v l r h j w";
const char *const textVowels = "a e i o u";
// Set as the language's polarity marker and also used to mark words in the text. The two uses must
// stay the same character, or the marked words would no longer be written in the language's own
// way.
const QString textMarker = QString(QChar(0x0301));

struct TextFixture
{
    std::unique_ptr<Language> language;
    QString text;
};

// Built on the first call and then shared read-only. Each benchmark fetches it before its timing
// loop, so the cost of building it stays out of the figures, whichever benchmark runs first.
const TextFixture &textFixture()
{
    static const TextFixture fixture = [] {
        TextFixture made;
        made.language = std::make_unique<Language>(ContentId::create(), QStringLiteral("Benchish"));
        // A working copy: nothing set on it reaches the language until setData below.
        LanguageData data = made.language->data();
        for (const QString &c : QString(textConsonants).split(' '))
            data.inventory.phonemes.push_back({ c, QString(), PhonemeClass::consonant, QString(), 1 });
        for (const QString &v : QString(textVowels).split(' '))
            data.inventory.phonemes.push_back({ v, QString(), PhonemeClass::vowel, QString(), 1 });
        data.inventory.stressRule = QStringLiteral("first syllable");
        data.phonotactics.categories
            = { { "C", QString(textConsonants).split(' ') }, { "V", QString(textVowels).split(' ') } };
        data.phonotactics.templates = { { "CV", 4 }, { "CVC", 2 }, { "V", 1 } };
        data.minSyllables = 1;
        data.maxSyllables = 3;
        data.orthography.schemes = { { QStringLiteral("Latin"), { { "k", "c" }, { "j", "y" } } },
            { QStringLiteral("Old"), { { "w", "v" } } } };
        data.orthography.polarityMarker = textMarker;

        // 20 rules: 8 suffixes, 6 prefixes, 4 circumfixes and 2 root rules.
        const char *const suffixes[] = { "ta", "ke", "mi", "no", "su", "ra", "la", "ve" };
        const char *const prefixes[] = { "pa", "de", "gu", "zo", "fi", "ki" };
        const char *const circumfixes[] = { "ba|ti", "ho|ne", "wu|ka", "si|mo" };
        const char *const features[]
            = { "past", "plural", "dual", "future", "genitive", "locative", "dative", "ablative", "perfective" };
        Paradigm nouns { QStringLiteral("Nouns"), QStringLiteral("noun"), {} };
        // Runs on through all four rule groups, so the 20 rules share 9 feature names. The
        // suffixes take 0 to 7, the first prefix takes 8 ("perfective"), and the second wraps to 9
        // % 9 = 0, "past" again.
        int feature = 0;
        for (const char *suffix : suffixes)
            nouns.rules.push_back({ features[feature++ % 9], AffixType::suffix, suffix, QString(), -1, false });
        for (const char *prefix : prefixes)
            nouns.rules.push_back({ features[feature++ % 9], AffixType::prefix, prefix, QString(), -1, false });
        // Both halves of a circumfix sit in one string, joined by '|'.
        for (const char *circumfix : circumfixes)
            nouns.rules.push_back({ features[feature++ % 9], AffixType::circumfix, circumfix, QString(), -1, false });

        // Must follow the inventory, phonotactics and syllable settings above, since the words are
        // generated from these values.
        const EffectivePhonology phonology { data.inventory, data.phonotactics, data.minSyllables, data.maxSyllables };
        // The code below takes its ranges from words.size(), not from 5,000, but the root rules
        // read words[17], so at least 18 words are needed.
        const QStringList words = generateWords(phonology, 5'000, 7);
        const QStringList fields = { "body", "nature", "kin", "tools", "", "weather", "" };
        // The differing periods spread the optional parts over the lexicon in many combinations.
        // Entry 77, for example, is the noun "m77" in field "body" (77 % 7 = 0), with the opposite
        // "not m77" and the extra sense "slot m77" (77 % 11 = 0), but no components (77 % 13 =
        // 12).
        for (qsizetype i = 0; i < words.size(); ++i) {
            LexiconEntry entry;
            entry.word = words[i];
            // Every fifth meaning has two words, such as "big m10", so matching meanings one word
            // at a time is not enough.
            entry.gloss = i % 5 == 0 ? QStringLiteral("big m%1").arg(i) : QStringLiteral("m%1").arg(i);
            entry.partOfSpeech = i % 3 == 0 ? QStringLiteral("verb") : QStringLiteral("noun");
            entry.semanticField = fields[i % fields.size()];
            if (i % 7 == 0)
                entry.oppositeGloss = QStringLiteral("not m%1").arg(i);
            if (i % 11 == 0)
                entry.senses.push_back({ QStringLiteral("slot m%1").arg(i), 1, false, {} });
            if (i % 97 == 0 && i + 1 < words.size())
                entry.senses.push_back({ QStringLiteral("pair m%1").arg(i), -1, false,
                    { { words[i], false }, { QString(), false }, { words[i], false } } });
            // Entry 13 is made of words 14 and 15. The modulo keeps both indexes valid near the
            // end of the list, whatever its length.
            if (i % 13 == 0)
                entry.components = { words[(i + 1) % words.size()], words[(i + 2) % words.size()] };
            // One entry per word in the same order, so an index valid for words is valid for the
            // lexicon too. The text below relies on this.
            data.lexicon.push_back(entry);
        }
        // Added apart from the other rules because they need generated words: the first takes
        // words[0], the second words[17]. They must come before the paradigm is copied into the
        // grammar.
        for (int r = 0; r < 2; ++r)
            nouns.rules.push_back({ features[feature++ % 9], AffixType::root, QString(), words[r * 17], r, r == 1 });
        data.grammar.paradigms = { nouns };
        data.grammar.wordOrder = WordOrder::SOV;
        made.language->setData(data);

        // The text: whole, capitalised and punctuated words, inflected forms,
        // compounds, marked words, meanings and unknown words.
        std::mt19937_64 random(42);
        // Gives 0 to count - 1; count must not be 0. A plain modulo is used because the standard
        // distributions may give different numbers in different standard libraries.
        const auto pick
            = [&random](qsizetype count) { return static_cast<qsizetype>(random() % static_cast<quint64>(count)); };
        const char *const punctuation[] = { "", "", "", ",", ".", "!", ")" };
        QStringList text;
        for (int n = 0; n < 10'000; ++n) {
            const QString word = words[pick(words.size())];
            QString item;
            // Out of ten draws on average: three whole words, two suffixed, one compound, one
            // marked, two meanings and one unknown word.
            switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                item = word;
                break;
            case 3:
            case 4:
                item = word + suffixes[pick(8)];
                break;
            case 5:
                item = word + words[pick(words.size())];
                break;
            case 6:
                item = applyPolarityMarker(word, textMarker, data.inventory.phonemes);
                break;
            case 7:
            case 8:
                // A two-word meaning counts as one item here but adds two words to the text, so
                // the text can hold somewhat more than 10,000 words.
                item = data.lexicon[static_cast<size_t>(pick(words.size()))].gloss;
                break;
            default:
                // No phoneme is written x or q, so this can't be a word of the language. The
                // number makes each one different, so remembering an earlier failed lookup would
                // not help.
                item = QStringLiteral("xq%1").arg(n);
                break;
            }
            if (pick(8) == 0)
                item = matchInitialCapital(QStringLiteral("A"), item);
            text << item + punctuation[pick(7)];
        }
        made.text = text.join(' ');
        return made;
    }();
    return fixture;
}

void BM_InterlinearGloss_10000Words_5000Entries_Ours(benchmark::State &state)
{
    const TextFixture &fixture = textFixture();
    InterlinearGloss lines;
    for (auto _ : state) {
        lines = interlinearGloss(*fixture.language, fixture.text);
        benchmark::DoNotOptimize(lines.glossLine.data());
    }
    // Taken from the last pass. Spaces plus one, so an empty line would still count as 1.
    state.counters["words"] = double(lines.sourceLine.count(' ') + 1);
}

void BM_InterlinearGloss_10000Words_5000Entries_PlainScanPeer(benchmark::State &state)
{
    const TextFixture &fixture = textFixture();
    InterlinearGloss lines;
    for (auto _ : state) {
        // Passing a LexiconLookup instead of the language selects the scanning overload. The
        // lookup is made anew in each pass, as the index is on the other side.
        lines = interlinearGloss(LexiconLookup(*fixture.language), fixture.text);
        benchmark::DoNotOptimize(lines.glossLine.data());
    }
    // Both sides must give the same lines, item by item.
    const InterlinearGloss ours = interlinearGloss(*fixture.language, fixture.text);
    const QStringList a = ours.glossLine.split(' ');
    const QStringList b = lines.glossLine.split(' ');
    // Starts at 1 when the item counts or the free lines differ, because the loop below compares
    // only the items both sides have. With "a b" against "a b c" the loop finds nothing, yet the
    // result is 1.
    int mismatches = a.size() == b.size() && ours.freeLine == lines.freeLine ? 0 : 1;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        mismatches += a[i] != b[i] ? 1 : 0;
    // A counter in the table only: a mismatch doesn't stop the run or change the exit code.
    state.counters["mismatches"] = mismatches;
}

void BM_TranslateToConlang_10000Words(benchmark::State &state)
{
    const TextFixture &fixture = textFixture();
    TranslationResult result;
    for (auto _ : state) {
        result = translateToConlang(*fixture.language, fixture.text);
        benchmark::DoNotOptimize(result.text.data());
    }
    state.counters["untranslated"] = double(result.untranslated.size());
}

void BM_TranslateFromConlang_10000Words(benchmark::State &state)
{
    const TextFixture &fixture = textFixture();
    TranslationResult result;
    for (auto _ : state) {
        result = translateFromConlang(*fixture.language, fixture.text);
        benchmark::DoNotOptimize(result.text.data());
    }
    state.counters["untranslated"] = double(result.untranslated.size());
}

void BM_ReferenceGrammar_5000Entries(benchmark::State &state)
{
    const TextFixture &fixture = textFixture();
    QString document;
    for (auto _ : state) {
        document = referenceGrammarMarkdown(*fixture.language);
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["lines"] = double(document.count('\n'));
}

// Prints the usual table, then each figure against its goal and ours over the peer's.
class TextRatioReporter : public benchmark::ConsoleReporter
{
public:
    // The library may call this several times, so the times are gathered in the map until
    // Finalize. The conversion to seconds holds only while every benchmark is registered in
    // milliseconds: 120 becomes 0.12.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e-3; // reported in ms
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Gives -1 for a benchmark that did not run, for example one left out by a filter, so that
        // its line is skipped.
        const auto figure = [this](const char *name) {
            const auto found = m_seconds.find(name);
            return found == m_seconds.end() ? -1.0 : found->second;
        };
        const double ours = figure("BM_InterlinearGloss_10000Words_5000Entries_Ours");
        const double peer = figure("BM_InterlinearGloss_10000Words_5000Entries_PlainScanPeer");
        std::printf("\n");
        if (ours >= 0)
            std::printf("interlinearGloss, indexed lexicon: %.4f s (goal: under 0.5 s)\n", ours);
        if (peer >= 0)
            std::printf("interlinearGloss, plain lexicon scan: %.4f s\n", peer);
        // Stricter than the tests above, to rule out a division by zero.
        if (ours > 0 && peer > 0)
            std::printf("Time ratio, ours / plain scan: %.4f\n", ours / peer);
        // Each format must take exactly one double, the seconds. The names must match the
        // registered functions, or the line silently disappears.
        const std::pair<const char *, const char *> goals[] = {
            { "BM_TranslateToConlang_10000Words", "translateToConlang: %.4f s (goal: under 0.2 s)\n" },
            { "BM_TranslateFromConlang_10000Words", "translateFromConlang: %.4f s (goal: under 0.2 s)\n" },
            { "BM_ReferenceGrammar_5000Entries", "referenceGrammarMarkdown: %.4f s (goal: under 0.2 s)\n" },
        };
        for (const auto &[name, format] : goals) {
            if (figure(name) >= 0)
                std::printf(format, figure(name));
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

// Options that add to the reported name, such as a fixed iteration count, would make the lookups
// in Finalize miss.
BENCHMARK(BM_InterlinearGloss_10000Words_5000Entries_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterlinearGloss_10000Words_5000Entries_PlainScanPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateToConlang_10000Words)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateFromConlang_10000Words)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceGrammar_5000Entries)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Removes the flags it knows from argv, so it must run before the check for unrecognised ones.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TextRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
