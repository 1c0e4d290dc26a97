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

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <random>

#include <sys/resource.h>
#include <time.h>

using namespace iw::app::style;

namespace {

constexpr int kManuscriptWords = 150'000;
constexpr int kNames = 20'000;

const char *const kCommonWords[] = {
    "the",     "and",      "of",      "to",       "a",        "in",      "she",     "he",       "was",
    "that",    "it",       "her",     "his",      "with",     "as",      "had",     "on",       "at",
    "for",     "but",      "not",     "they",     "from",     "by",      "were",    "said",     "river",
    "kingdom", "whispered", "beneath", "silver",  "moon",     "ancient", "map",     "shadow",   "tower",
    "ran",     "towards",  "gate",    "while",    "storm",    "gathered", "over",   "hills",    "letter",
    "captain", "harbour",  "lantern", "quietly",  "remember", "never",   "again",   "before",   "morning",
    "council", "betrayal", "oath",    "sword",    "winter",   "across",  "sea",     "very",     "really",
    "just",    "opened",   "taken",   "slowly",   "in order to", "at the end of the day", "don't", "couldn't",
    "lighthouse", "keeper", "daughter", "promise", "children", "thousand", "carefully", "breakwater",
};

const char *const kSyllables[] = {"al", "bri", "cor", "dun", "el",  "fen", "gar", "hal", "is",  "jor",
                                  "ka", "lin", "mor", "nae", "or",  "pel", "qui", "ran", "sel", "tor",
                                  "ul", "vey", "wyn", "ath", "ber", "cyn", "dra", "eth", "fal", "gwe"};

struct Corpus
{
    QTemporaryDir dir;
    QStringList names;
    QString manuscript;
    QString paragraph; // the first 300 words
    QString manuscriptPath;
    QString namesPath;
};

void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        qFatal("could not write %s", qPrintable(path));
}

const Corpus &corpus()
{
    static const Corpus *const built = [] {
        auto *c = new Corpus;
        std::mt19937 rng(150000);
        auto name = [&] {
            QString n;
            const int parts = 2 + static_cast<int>(rng() % 3);
            for (int p = 0; p < parts; ++p)
                n += QLatin1String(kSyllables[rng() % std::size(kSyllables)]);
            n[0] = n[0].toUpper();
            return n;
        };
        QSet<QString> seen;
        while (c->names.size() < kNames) {
            QString n = name();
            if (rng() % 8 == 0)
                n += u' ' + name();
            if (!seen.contains(n.toLower())) {
                seen.insert(n.toLower());
                c->names.append(n);
            }
        }
        QString text;
        text.reserve(kManuscriptWords * 7);
        int words = 0;
        int sentence = 0;
        while (words < kManuscriptWords) {
            QString word = (rng() % 12 == 0) ? c->names[rng() % c->names.size()]
                                             : QLatin1String(kCommonWords[rng() % std::size(kCommonWords)]);
            if (sentence == 0)
                word[0] = word[0].toUpper();
            text += word;
            ++words;
            ++sentence;
            if (sentence > 8 && rng() % 10 == 0) {
                text += QStringLiteral(". ");
                sentence = 0;
                if (rng() % 8 == 0)
                    text += QStringLiteral("\n\n");
            } else {
                text += (rng() % 12 == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
            }
            if (words == 300)
                c->paragraph = text;
        }
        c->manuscript = text;
        c->manuscriptPath = c->dir.filePath(QStringLiteral("manuscript.txt"));
        c->namesPath = c->dir.filePath(QStringLiteral("names.txt"));
        writeAll(c->manuscriptPath, text.toUtf8());
        writeAll(c->namesPath, c->names.join(u'\n').toUtf8() + '\n');
        return c;
    }();
    return *built;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times one run of our code in CPU time.
template <typename F> void timeOurs(benchmark::State &state, F &&work)
{
    const double start = processCpuSeconds();
    work();
    state.SetIterationTime(processCpuSeconds() - start);
}

// Runs a peer to completion; its standard output is returned. Aborts the
// benchmark when the program is missing or fails.
// The child's CPU time is the iteration's time.
QByteArray runPeer(benchmark::State &state, const QString &program, const QStringList &arguments,
                   const QString &inputFile = QString(), const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(env);
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    const double start = childrenCpuSeconds();
    process.start(program, arguments);
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit) {
        state.SkipWithError(qPrintable(program + QStringLiteral(" did not finish")));
        return {};
    }
    QByteArray out = process.readAllStandardOutput();
    state.SetIterationTime(childrenCpuSeconds() - start);
    return out;
}

QString peer(benchmark::State &state, const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        state.SkipWithError((std::string(name) + " is not installed").c_str());
    return path;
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
    for (auto _ : state) timeOurs(state, [&] {
        QFile namesFile(c.namesPath);
        QFile textFile(c.manuscriptPath);
        if (!namesFile.open(QIODevice::ReadOnly) || !textFile.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the generated files");
            return;
        }
        const WordListMatcher matcher =
            buildWordListMatcher(QString::fromUtf8(namesFile.readAll()).split(u'\n', Qt::SkipEmptyParts));
        matches = findWordListMatches(matcher, QString::fromUtf8(textFile.readAll())).size();
    });
    state.counters["matches"] = static_cast<double>(matches);
}

void BM_WordListWhole_Grep(benchmark::State &state)
{
    const Corpus &c = corpus();
    const QString grep = peer(state, "grep");
    if (grep.isEmpty())
        return;
    qsizetype matches = 0;
    for (auto _ : state) {
        // The C locale: the generated files are ASCII, and grep -w -i is many
        // times slower in a UTF-8 locale.
        const QByteArray out = runPeer(state, grep,
                                       {QStringLiteral("-F"), QStringLiteral("-w"), QStringLiteral("-i"),
                                        QStringLiteral("-o"), QStringLiteral("-f"), c.namesPath, c.manuscriptPath},
                                       QString(), QStringLiteral("C"));
        matches = out.count('\n');
    }
    state.counters["matches"] = static_cast<double>(matches);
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
    for (auto _ : state) timeOurs(state, [&] {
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
        const QByteArray out =
            runPeer(state, hunspell, {QStringLiteral("-d"), QStringLiteral("en_US"), QStringLiteral("-l"), c.manuscriptPath});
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
    QString word = length == 10 ? source : longSource.repeated(2).left(length);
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
        out = runPeer(state, hunspell, {QStringLiteral("-d"), QStringLiteral("en_US"), QStringLiteral("-a")}, input);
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
BENCHMARK(BM_Suggestions_Ours)->Arg(10)->Arg(20)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Suggestions_Hunspell)->Arg(0)->Arg(10)->Arg(20)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
