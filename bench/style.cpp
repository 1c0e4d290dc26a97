// Style checking and spelling on a generated 150,000-word manuscript:
// - the word-list matcher with 20,000 names, next to GNU grep -F -w -i -o -f
//   on the same files;
// - the default style rule set, per 300-word paragraph and over the whole text;
// - spell checking every word (word-list load included), next to hunspell -l
//   on the same file;
// - suggestions for long misspellings, next to hunspell -a on the same words
//   (hunspell's own start-up, dictionary load included, is measured apart).
// The peers run as subprocesses on files written once. Every side is timed in
// CPU time (user and system): ours as this process's, a peer's as that of its
// finished child process, so a busy machine skews neither.

#include "app/style/defaultrules.h"
#include "app/style/spellchecker.h"
#include "app/style/wordlistmatcher.h"
#include "generatedprose.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <random>

using namespace iw::app::style;
using namespace iw::bench;

namespace {

constexpr int kManuscriptWords = 150'000;
constexpr int kNames = 20'000;

struct Corpus
{
    QTemporaryDir dir;
    QStringList names;
    QString manuscript;
    QString paragraph; // the first 300 words
    QString manuscriptPath;
    QString namesPath;
};

const Corpus &corpus()
{
    static const Corpus *const built = [] {
        auto *c = new Corpus;
        std::mt19937 rng(150000);
        NameMaker maker(rng);
        while (c->names.size() < kNames)
            c->names.append(maker.next());
        c->manuscript = generateProse(rng, kStyleVocabulary, c->names, kManuscriptWords, &c->paragraph);
        c->manuscriptPath = c->dir.filePath(QStringLiteral("manuscript.txt"));
        c->namesPath = c->dir.filePath(QStringLiteral("names.txt"));
        writeAll(c->manuscriptPath, c->manuscript.toUtf8());
        writeAll(c->namesPath, c->names.join(u'\n').toUtf8() + '\n');
        return c;
    }();
    return *built;
}

QStringList manuscriptTokens(QStringView text)
{
    // Runs of letters with inner apostrophes, as the highlighter's tokenizer cuts them.
    QStringList tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text[i].isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size()
            && (text[end].isLetter() || (text[end] == u'\'' && end + 1 < text.size() && text[end + 1].isLetter())))
            ++end;
        tokens.append(text.mid(i, end - i).toString());
        i = end;
    }
    return tokens;
}

// --- Word-list matcher -----------------------------------------------------

void BM_WordListBuild_Ours(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state)
        timeOurs(state, [&] { benchmark::DoNotOptimize(buildWordListMatcher(c.names)); });
    state.SetLabel("20,000 names");
}

void BM_WordListScan_Ours(benchmark::State &state)
{
    const Corpus &c = corpus();
    const WordListMatcher matcher = buildWordListMatcher(c.names);
    size_t matches = 0;
    for (auto _ : state)
        timeOurs(state, [&] { matches = findWordListMatches(matcher, c.manuscript).size(); });
    state.counters["matches"] = static_cast<double>(matches);
}

// Both files read from disk, list built, text scanned: what the grep run does.
void BM_WordListWhole_Ours(benchmark::State &state)
{
    const Corpus &c = corpus();
    size_t matches = 0;
    for (auto _ : state)
        timeOurs(state, [&] {
            QFile namesFile(c.namesPath);
            QFile textFile(c.manuscriptPath);
            if (!namesFile.open(QIODevice::ReadOnly) || !textFile.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read the generated files");
                return;
            }
            const WordListMatcher matcher
                = buildWordListMatcher(QString::fromUtf8(namesFile.readAll()).split(u'\n', Qt::SkipEmptyParts));
            matches = findWordListMatches(matcher, QString::fromUtf8(textFile.readAll())).size();
        });
    state.counters["matches"] = static_cast<double>(matches);
}

void BM_WordListWhole_Grep(benchmark::State &state)
{
    const Corpus &c = corpus();
    benchmarkGrepWordList(state, c.namesPath, c.manuscriptPath, "matches");
}

// --- Default rule set ------------------------------------------------------

void BM_StyleRules_Paragraph300(benchmark::State &state)
{
    const Corpus &c = corpus();
    const StyleRuleSet rules = defaultStyleRules();
    for (auto _ : state)
        timeOurs(state, [&] { benchmark::DoNotOptimize(runStyleRules(rules, c.paragraph)); });
}

void BM_StyleRules_Manuscript(benchmark::State &state)
{
    const Corpus &c = corpus();
    const StyleRuleSet rules = defaultStyleRules();
    size_t issues = 0;
    for (auto _ : state)
        timeOurs(state, [&] { issues = runStyleRules(rules, c.manuscript).size(); });
    state.counters["issues"] = static_cast<double>(issues);
}

// --- Spell check -------------------------------------------------------------

void BM_SpellCheckManuscript_Ours(benchmark::State &state)
{
    const Corpus &c = corpus();
    int rejected = 0;
    for (auto _ : state)
        timeOurs(state, [&] {
            WordSetSpellChecker checker;
            checker.setWords(embeddedEnglishWords());
            rejected = 0;
            for (const QString &token : manuscriptTokens(c.manuscript))
                rejected += checker.isCorrect(token) ? 0 : 1;
        });
    state.counters["rejected"] = rejected;
}

void BM_SpellCheckManuscript_Hunspell(benchmark::State &state)
{
    const Corpus &c = corpus();
    const QString hunspell = peer(state, "hunspell");
    if (hunspell.isEmpty())
        return;
    qsizetype rejected = 0;
    for (auto _ : state) {
        const QByteArray out = runPeer(
            state, hunspell, { QStringLiteral("-d"), QStringLiteral("en_US"), QStringLiteral("-l"), c.manuscriptPath });
        rejected = out.count('\n');
    }
    state.counters["rejected"] = static_cast<double>(rejected);
}

// --- Suggestions -------------------------------------------------------------

// Misspellings of the given length: two letters swapped and one replaced in
// a made-up but word-like string, so neither checker knows it.
QString misspelling(int length)
{
    // Real words for 10 and 20 letters; longer ones are made-up compounds.
    static const QString source = QStringLiteral("lighthouse");
    static const QString longSource = QStringLiteral("internationalizationlighthouse");
    QString word = length == 10 ? source : longSource.repeated(4).left(length);
    std::swap(word[length / 3], word[length / 3 + 1]);
    word[2 * length / 3] = u'q';
    return word;
}

void BM_Suggestions_Ours(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    static const WordSetSpellChecker checker = [] {
        WordSetSpellChecker ch;
        ch.setWords(embeddedEnglishWords());
        return ch;
    }();
    const QString word = misspelling(length);
    QStringList found;
    for (auto _ : state)
        timeOurs(state, [&] { found = checker.suggestions(word, 7); });
    state.SetLabel(QString(word + QStringLiteral(" -> ") + found.join(u',')).toStdString());
}

void BM_Suggestions_Hunspell(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    const QString hunspell = peer(state, "hunspell");
    if (hunspell.isEmpty())
        return;
    const Corpus &c = corpus();
    const QString input = c.dir.filePath(QStringLiteral("word%1.txt").arg(length));
    // Length 0 stands for an empty input: hunspell's start-up and dictionary load.
    writeAll(input, length == 0 ? QByteArray() : misspelling(length).toUtf8() + '\n');
    QByteArray out;
    for (auto _ : state)
        out = runPeer(state, hunspell, { QStringLiteral("-d"), QStringLiteral("en_US"), QStringLiteral("-a") }, input);
    const QList<QByteArray> lines = out.split('\n');
    state.SetLabel(lines.size() > 1 ? lines[1].left(160).toStdString() : std::string("start-up only"));
}

} // namespace

BENCHMARK(BM_WordListBuild_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WordListScan_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WordListWhole_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WordListWhole_Grep)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StyleRules_Paragraph300)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StyleRules_Manuscript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SpellCheckManuscript_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SpellCheckManuscript_Hunspell)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Suggestions_Ours)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(60)
    ->Arg(80) // longer than every listed word: no suggestion is sought
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_Suggestions_Hunspell)
    ->Arg(0)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_MAIN();
