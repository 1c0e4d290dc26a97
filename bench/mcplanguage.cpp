// The constructed-language and writing-system tools in process on the
// storage benchmark's 20,000-object project, to which a language of 20,000
// lexicon entries with a drawn script of 400 glyphs is added. Each figure
// stands next to the yardstick it names:
//   get_language, get_writing_system   finding the language by name (one pass)
//   translate (1,000 words)            the engine's translation alone
//   render_text (500 characters)       the engine's layout and SVG alone
//   update_lexicon_word                the same change pushed directly, saved
//   add_lexicon_words (100 words)      the same entries appended directly, saved
// and last the heap the undo history holds after 1,000 edits of
// update_lexicon_word, next to what 1,000 whole-language steps would hold
// (two copies of the lexicon each). Every row is timed after one untimed
// call; get_language is timed again as the first call after a change (the
// name index rebuilt). Then the goals: reads p99 under 10 ms plus the
// pre-call check, a changing call under 1.1x (check + the same change saved).
//
//   build/bench/bench_mcplanguage [--calls=20] [--edits=1000]

#include "bench/precallcheck.h"
#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/conlang/translation.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/language/languagetoolparts.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/workspace.h"
#include "app/writingsystem/glyphlayout.h"
#include "app/writingsystem/glyphsvg.h"
#include "core/conlang/language.h"
#include "core/conlang/languagecommands.h"
#include "core/content/contentobject.h"
#include "core/project/objectcommands.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtGui/QGuiApplication>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace iw;
using bench::Percentiles;
using bench::printGoal;
using bench::timeCallsAfter;
using bench::timeWarmCalls;
using core::conlang::Glyph;
using core::conlang::Language;
using core::conlang::LexiconEntry;

namespace {

// Prints one table row. The last column divides our p50 by the peer's p50, so p50 2.00 against
// 0.50 shows 4.0x. A peer p50 of zero prints 0.0 there instead of dividing by zero.
void row(const char *what, Percentiles ours, const char *peerName, Percentiles peer)
{
    std::printf("%-34s %9.2f %9.2f | %-40s %9.2f %9.2f | %7.1fx\n", what, ours.p50, ours.p99, peerName, peer.p50,
        peer.p99, peer.p50 > 0 ? ours.p50 / peer.p50 : 0.0);
    // Flushing after each row makes finished figures appear during a long run, even when stdout
    // goes to a pipe or a file.
    std::fflush(stdout);
}

// Ends the whole run on a failed call, because a tool that returns early with an error would
// otherwise be timed as a very fast one.
void mustSucceed(const app::mcp::McpToolResult &result)
{
    if (!result.ok)
        qFatal("the call failed: %s", qPrintable(result.text.left(300)));
}

// Bytes allocated in the whole process, not just by the undo stack, so only the difference between
// two readings means anything. glibc counts blocks it maps directly, such as a very large vector,
// in hblkhd and not in uordblks, which is why both are added.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// Distinct pronounceable words: the index written in base 15 with a
// consonant-vowel syllable per digit.
QString syllableWord(int index)
{
    // Each syllable has exactly two letters and no two are equal, so a word splits back into its
    // digits in one way and different indexes give different words.
    static const char *syllables[]
        = { "ka", "lo", "mi", "nu", "pe", "ra", "si", "to", "vu", "we", "ya", "zo", "ba", "de", "fi" };
    QString word;
    // The lowest digit comes first: 225 gives digits 0, 0, 1 and so "kakalo". The body runs at
    // least once, so index 0 still yields "ka" and not an empty word. The index must not be
    // negative, since the remainder picks the array element.
    do {
        word += QLatin1StringView(syllables[index % 15]);
        index /= 15;
    } while (index > 0);
    return word;
}

std::unique_ptr<Language> benchLanguage()
{
    core::conlang::LanguageData data;
    data.name = QStringLiteral("Eldar");
    data.consonants = QStringLiteral("k l m n p r s t v w y z b d f");
    data.vowels = QStringLiteral("a e i o u");
    data.lexicon.reserve(20000);
    // Starting at 225, the first index with three base-15 digits, gives every entry three or four
    // syllables: the last index is 20224, below 15^4 = 50625. No entry is then as short as the
    // one- and two-syllable graphemes of the first 225 glyphs.
    for (int i = 0; i < 20000; ++i) {
        LexiconEntry entry;
        entry.word = syllableWord(i + 225);
        entry.gloss = QStringLiteral("meaning%1").arg(i);
        entry.partOfSpeech = i % 3 == 0 ? QStringLiteral("noun") : QStringLiteral("verb");
        entry.notes = QStringLiteral("Attested in the northern songs, entry %1.").arg(i);
        entry.ipa = entry.word;
        data.lexicon.push_back(std::move(entry));
    }
    data.writingSystem.name = QStringLiteral("Tengwa");
    // Graphemes use indexes 0 to 399, so they are one to three syllables long. Those from 225 on
    // equal the first 175 lexicon words.
    for (int i = 0; i < 400; ++i) {
        Glyph glyph;
        glyph.name = QStringLiteral("g%1").arg(i);
        glyph.grapheme = syllableWord(i);
        // Three strokes of six points per glyph, 7,200 points in all. The first coordinate runs
        // from 0.1 to 0.85 and the second from 0.2 to 0.72, so everything stays within the unit
        // square. The offset depends on (i + p) % 5, so shapes repeat every five glyphs.
        for (int s = 0; s < 3; ++s) {
            core::conlang::Stroke stroke;
            for (int p = 0; p < 6; ++p)
                stroke.points.push_back({ 0.1 + 0.15 * p, 0.2 + 0.2 * s + 0.03 * ((i + p) % 5) });
            glyph.strokes.push_back(std::move(stroke));
        }
        data.writingSystem.glyphs.push_back(std::move(glyph));
    }
    // The name is read from data here, before the next statement moves data away; swapping the two
    // would read a moved-from string.
    auto language = std::make_unique<Language>(core::foundation::ContentId::create(), data.name);
    language->setData(std::move(data));
    return language;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    int calls = 20;
    int edits = 1000;
    // Both option prefixes are eight characters long, hence mid(8). Text that is not a number
    // converts to 0 and is raised to the minimum, so "--calls=x" runs 3 calls and "--edits=x" runs
    // 1 edit.
    for (const QString &argument : application.arguments()) {
        if (argument.startsWith(QStringLiteral("--calls=")))
            calls = std::max(3, argument.mid(8).toInt());
        if (argument.startsWith(QStringLiteral("--edits=")))
            edits = std::max(1, argument.mid(8).toInt());
    }
    // Declared before the workspace, so it is destroyed after it and the temporary folder still
    // exists while the workspace closes.
    QTemporaryDir home;
    bench::useDataHomeIn(home);

    // Progress goes to stderr, which leaves stdout with nothing but the results.
    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject project(20000);
    auto ws = bench::openWorkspace(project.folder);
    {
        auto language = benchLanguage();
        // The language enters the project through a command that takes ownership, and is saved at
        // once so that no later timed save has to write the 20,000 entries for the first time.
        // Clearing the stack then drops this set-up step from the history.
        ws->undoStack().push(std::make_unique<core::content::AddObjectCommand>(&ws->project(), std::move(language)));
        if (!ws->save().ok())
            qFatal("save failed");
        ws->undoStack().clear();
    }
    // The unique_ptr was moved into the command, so the object is found again through the project,
    // which keeps it. This raw pointer is used by all the peers below and is valid only while the
    // language stays in the project.
    Language *language = nullptr;
    for (const auto &[id, object] : ws->project().objects()) {
        if (auto *candidate = dynamic_cast<Language *>(object.get()))
            language = candidate;
    }
    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);
    // Measured before any tool has run or changed anything. The tool rows leave this check out, so
    // its figures are added back when the goals are worked out.
    const Percentiles check = bench::timePreCallCheck(*ws, calls);

    std::printf("Language tools on %d objects, a lexicon of %d entries and %d glyphs, %d calls each after one untimed "
                "call; ms, p50 and p99\n",
        project.objects + 1, int(language->lexicon().size()), int(language->writingSystem().glyphs.size()), calls);
    std::printf("pre-call check, nothing changed (what the goals add): %.2f %.2f\n", check.p50, check.p99);
    std::printf("%-34s %9s %9s | %-40s %9s %9s | %8s\n", "ours", "p50", "p99", "peer", "p50", "p99", "ours/peer");

    // The yardstick for the reads: a full pass without a break, so its cost does not depend on
    // where the language sits among the objects. Testing the result afterwards also keeps the
    // search from being optimised away.
    const auto findLanguage = [&] {
        const Language *found = nullptr;
        for (const auto &[id, object] : ws->project().objects()) {
            const auto *candidate = dynamic_cast<const Language *>(object.get());
            if (candidate && candidate->name().trimmed().toLower() == u"eldar")
                found = candidate;
        }
        if (!found)
            qFatal("no language");
    };
    const Percentiles lookup = timeWarmCalls(calls, findLanguage);
    // get_language takes the language under "name", while the other tools here take it under
    // "language", hence two argument objects.
    const QJsonObject named { { QStringLiteral("name"), QStringLiteral("Eldar") } };
    const QJsonObject eldar { { QStringLiteral("language"), QStringLiteral("Eldar") } };
    const auto getLanguage = [&] { mustSucceed(registry.callTool(QStringLiteral("get_language"), named)); };
    const Percentiles languageRead = timeWarmCalls(calls, getLanguage);
    row("get_language", languageRead, "finding the language by name", lookup);
    // Any change to any object makes the next lookup index the names again.
    const Percentiles languageReadCold = timeCallsAfter(
        calls, [] { core::content::ContentObject::advanceRevision(); }, getLanguage);
    // The revision was advanced without altering an object, so each cold call reads the same data
    // as the warm row and both can share one yardstick.
    row("get_language after a change", languageReadCold, "finding the language by name", lookup);
    const Percentiles scriptRead
        = timeWarmCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_writing_system"), eldar)); });
    row("get_writing_system", scriptRead, "finding the language by name", lookup);

    QStringList meanings;
    // 7919 shares no factor with 20000, so the 1,000 glosses are all different and spread over the
    // lexicon: 0, 7919, 15838, 3757 and so on. Each is a gloss that exists, as the rows that
    // change the lexicon come later.
    for (int i = 0; i < 1000; ++i)
        meanings << QStringLiteral("meaning%1").arg((i * 7919) % 20000);
    QJsonObject translation = eldar;
    translation.insert(QStringLiteral("text"), meanings.join(u' '));
    const Percentiles translate
        = timeWarmCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("translate"), translation)); });
    row("translate (1,000 words)", translate, "the engine's translation alone", timeWarmCalls(calls, [&] {
        (void)app::conlang::translateToConlang(*language, translation[u"text"].toString());
    }));

    QString passage;
    // Strings together existing graphemes with a space after every fourth. 37 shares no factor
    // with 400, so none repeats within 400 steps. The last piece may overshoot 500 characters, so
    // the passage is cut to exactly that length afterwards.
    for (int i = 0; passage.size() < 500; ++i)
        passage += syllableWord((i * 37) % 400) + (i % 4 == 3 ? QStringLiteral(" ") : QString());
    passage.truncate(500);
    QJsonObject render = eldar;
    render.insert(QStringLiteral("text"), passage);
    render.insert(QStringLiteral("max_width"), 2000);
    // The 2000.0 repeats the max_width passed to the tool. Change both together, or the tool and
    // its peer no longer do the same work.
    const app::writingsystem::TextLayoutOptions layout { 64.0, 0.0, 0.5, 1.25, 2000.0 };
    const Percentiles rendering
        = timeWarmCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("render_text"), render)); });
    row("render_text (500 characters)", rendering, "the engine's layout and SVG alone", timeWarmCalls(calls, [&] {
        const auto placed = app::writingsystem::layoutText(language->writingSystem(), passage, layout);
        (void)app::writingsystem::layoutToSvg(language->writingSystem(), placed);
    }));

    // Shared by the tool and its peer, and never reset. With 20 timed calls and one untimed, the
    // tool uses rounds 0 to 20 and the peer starts at 21, on entry 273. Every call therefore
    // revises a fresh entry with new text, until 20,000 rounds have passed.
    int round = 0;
    const Percentiles wordUpdate = timeWarmCalls(calls, [&] {
        QJsonObject arguments = eldar;
        // Must come before the line that increments round, so that the entry is picked with the
        // old value, as the peer does.
        arguments.insert(QStringLiteral("word"), language->lexicon()[size_t(round * 13 % 20000)].word);
        arguments.insert(QStringLiteral("notes"), QStringLiteral("Revised, pass %1.").arg(++round));
        mustSucceed(registry.callTool(QStringLiteral("update_lexicon_word"), arguments));
    });
    const Percentiles wordUpdatePeer = timeWarmCalls(calls, [&] {
        const size_t index = size_t(round * 13 % 20000);
        // The command replaces a whole entry, so the current one is copied and only its notes are
        // changed; the other fields would be lost if a new entry were built.
        LexiconEntry entry = language->lexicon()[index];
        entry.notes = QStringLiteral("Revised, pass %1.").arg(++round);
        ws->undoStack().push(
            std::make_unique<core::conlang::SetLexiconEntryCommand>(language, index, std::move(entry)));
        if (!ws->save().ok())
            qFatal("save failed");
    });
    row("update_lexicon_word", wordUpdate, "the same change pushed directly, saved", wordUpdatePeer);

    // Also shared by the tool and its peer, so no batch is added twice: batch 3 covers word
    // indexes 100300 to 100399.
    int batch = 0;
    const auto hundredWords = [&](int from) {
        std::vector<LexiconEntry> entries;
        for (int i = 0; i < 100; ++i) {
            LexiconEntry entry;
            // Indexes from 100000 up give words of at least five syllables, which cannot clash
            // with the three- and four-syllable words already in the lexicon.
            entry.word = syllableWord(100000 + from + i);
            entry.gloss = QStringLiteral("new meaning %1").arg(from + i);
            entries.push_back(std::move(entry));
        }
        return entries;
    };
    // Building the entries is part of the timed work on both sides; the tool's side also pays for
    // turning them into JSON.
    const Percentiles wordsAdded = timeWarmCalls(calls, [&] {
        QJsonArray words;
        for (const LexiconEntry &entry : hundredWords(batch++ * 100))
            words.append(
                QJsonObject { { QStringLiteral("word"), entry.word }, { QStringLiteral("gloss"), entry.gloss } });
        QJsonObject arguments = eldar;
        arguments.insert(QStringLiteral("words"), words);
        mustSucceed(registry.callTool(QStringLiteral("add_lexicon_words"), arguments));
    });
    const Percentiles wordsAddedPeer = timeWarmCalls(calls, [&] {
        ws->undoStack().push(
            std::make_unique<core::conlang::AppendLexiconEntriesCommand>(language, hundredWords(batch++ * 100)));
        if (!ws->save().ok())
            qFatal("save failed");
    });
    row("add_lexicon_words (100 words)", wordsAdded, "the same entries appended directly, saved", wordsAddedPeer);

    // The undo history after many single-word edits: the tool's handler
    // pushes exactly what a call pushes; the saves, which hold nothing
    // afterwards, are left out so that a thousand edits take seconds.
    ws->undoStack().clear();
    malloc_trim(0);
    // The baseline is read after the history is cleared. Otherwise steps from the timed rows would
    // count as already held, and freeing them later would distort the difference.
    const qint64 before = heapInUse();
    for (int i = 0; i < edits; ++i) {
        QJsonObject arguments = eldar;
        // The index stays below 20000, so it addresses the original entries even though the add
        // rows have appended more behind them.
        arguments.insert(QStringLiteral("word"), language->lexicon()[size_t(i * 17 % 20000)].word);
        arguments.insert(QStringLiteral("gloss"), QStringLiteral("edited meaning %1").arg(i));
        mustSucceed(app::mcp::updateLexiconWord(*ws, arguments));
    }
    malloc_trim(0);
    // Counts everything the edits left allocated, including any growth of the lexicon's own
    // strings, not only the undo steps.
    const qint64 held = heapInUse() - before;
    const qint64 copyBefore = heapInUse();
    // Measures what one whole-language copy costs. QString shares its characters between copies,
    // so this covers the entries themselves and not a second set of their texts, as a copy kept in
    // an undo step would.
    const std::vector<LexiconEntry> copy = language->lexicon();
    const qint64 oneCopy = heapInUse() - copyBefore;
    std::printf("undo history after %d update_lexicon_word calls (%d steps): %.2f MB held | whole-language steps "
                "would hold 2 lexicon copies each: %.2f MB (one copy %.2f MB) | %7.4fx\n",
        edits, ws->undoStack().undoCount(), double(held) / 1e6, 2.0 * edits * double(oneCopy) / 1e6,
        double(oneCopy) / 1e6, oneCopy > 0 ? double(held) / (2.0 * edits * double(oneCopy)) : 0.0);

    std::printf("\n");
    // For reads the limit moves with the check: with a check p99 of 3 ms, the call alone may take
    // 13 ms.
    printGoal("get_language p99", languageRead.p99, "10 ms + pre-call check p99", 10.0 + check.p99);
    printGoal("get_language after a change p99", languageReadCold.p99, "10 ms + pre-call check p99", 10.0 + check.p99);
    printGoal("get_writing_system p99", scriptRead.p99, "10 ms + pre-call check p99", 10.0 + check.p99);
    printGoal("translate (1,000 words) p99", translate.p99, "10 ms + pre-call check p99", 10.0 + check.p99);
    printGoal("render_text (500 characters) p99", rendering.p99, "10 ms + pre-call check p99", 10.0 + check.p99);
    // The check counts on both sides. With a check of 2 ms and a peer of 10 ms the limit is 1.1 x
    // 12 = 13.2 ms, which leaves the tool itself 11.2 ms.
    printGoal("update_lexicon_word p50", wordUpdate.p50 + check.p50, "1.1x (pre-call check + change, saved) p50",
        1.1 * (check.p50 + wordUpdatePeer.p50));
    printGoal("add_lexicon_words p50", wordsAdded.p50 + check.p50, "1.1x (pre-call check + change, saved) p50",
        1.1 * (check.p50 + wordsAddedPeer.p50));
    std::printf("ours/peer: p50 over p50. Wall time, warm cache (one untimed call before each row), in process without "
                "the pre-call check (the goals add it).\n");
    // Reading the copy here keeps it in use to the end, so its allocation cannot be optimised
    // away. The exit code does not reflect the goals.
    return copy.empty() ? 1 : 0;
}
