// Markdown to HTML of a generated manuscript in the dialect (headings,
// emphasis, lists, footnotes, styled spans, attribute lines), ours against
// cmark-gfm on the same text. Throughput is counted in bytes of the UTF-8
// text for both; ours renders from a QString built once beforehand.

#include "app/markup/markdownhtml.h"

#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdlib>
#include <random>

#ifdef IW_HAVE_CMARK_GFM
#include <cmark-gfm.h>
#endif

namespace {

// A threshold, not an exact length: it is tested before each chapter, scene and paragraph, so the
// last paragraph and its list run to their end. At most 149,999 + 129 + 9 = 150,137 words are
// counted.
constexpr int ManuscriptWords = 150'000;

// Plain lower-case ASCII words without any Markdown characters, so all the syntax in the text
// comes from the generator.
const char *const Vocabulary[] = {
    "the",
    "river",
    "stone",
    "lantern",
    "quietly",
    "she",
    "remembered",
    "harbour",
    "of",
    "and",
    "a",
    "winter",
    "crossed",
    "beneath",
    "tower",
    "whisper",
    "their",
    "ember",
    "north",
    "glass",
    "to",
    "over",
    "hollow",
    "ash",
    "silver",
    "waited",
    "through",
    "mist",
    "old",
    "keeper",
    "in",
    "bell",
    "rang",
    "was",
    "never",
    "again",
    "morning",
    "salt",
    "road",
    "wolves",
    "hands",
    "cold",
    "letter",
    "burned",
    "her",
    "brother",
    "said",
    "nothing",
    "while",
    "fire",
};

// A deterministic manuscript: chapters of scenes, each scene a run of
// paragraphs with the inline syntax a writer uses, now and then a list, a
// centred scene break and footnotes defined at the end of the chapter.
QString generateManuscript()
{
    std::mt19937 random(20240611);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto word = [&] { return QString::fromLatin1(Vocabulary[pick(int(std::size(Vocabulary)))]); };

    QString text;
    int words = 0;
    int chapter = 0;
    int footnote = 0;
    while (words < ManuscriptWords) {
        ++chapter;
        text += u"{.iw align=center pagebreak}\n# Chapter " + QString::number(chapter) + u"\n\n";
        QStringList definitions;
        for (int scene = 0; scene < 4 && words < ManuscriptWords; ++scene) {
            text += u"## Scene " + QString::number(scene + 1) + u"\n\n";
            for (int paragraph = 0; paragraph < 8 && words < ManuscriptWords; ++paragraph) {
                // 40 to 129 words.
                const int length = 40 + pick(90);
                QString line;
                for (int i = 0; i < length; ++i) {
                    if (i > 0)
                        line += u' ';
                    // Out of 100 rolls, 4 give emphasis, 2 bold, 1 a coloured span, 1 a span with
                    // font and size, and 92 a plain word. A bold run holds two words but adds one
                    // to the count.
                    const int roll = pick(100);
                    if (roll < 4)
                        line += u'*' + word() + u'*';
                    else if (roll < 6)
                        line += u"**" + word() + u' ' + word() + u"**";
                    else if (roll < 7)
                        line += u'[' + word() + u"]{.iw color=#8a1c1c}";
                    else if (roll < 8)
                        line += u'[' + word() + u"]{.iw font=\"Garamond\" size=12 u}";
                    else
                        line += word();
                    // Roll 50 lies in the plain range, so a footnote reference follows a plain
                    // word, never a styled one. The number runs on across chapters: if it
                    // restarted, ids such as fn1 would be defined more than once in the same text.
                    if (roll == 50) {
                        ++footnote;
                        const QString id = u"fn" + QString::number(footnote);
                        line += u"[^" + id + u']';
                        definitions.append(u"[^" + id + u"]: A note about *" + word() + u"* and " + word() + u'.');
                    }
                    ++words;
                }
                text += line + u".\n\n";
                if (pick(10) == 0) {
                    for (int item = 0; item < 3; ++item) {
                        // The two spaces before the middle item nest it under the first; the third
                        // returns to the outer level.
                        text += (item == 1 ? u"  - " : u"- ") + word() + u' ' + word() + u' ' + word() + u'\n';
                        words += 3;
                    }
                    // The blank line ends the list; without it a paragraph that follows would be
                    // read as a continuation of the last item.
                    text += u'\n';
                }
            }
            text += u"{.iw align=center}\n---\n\n";
        }
        for (const QString &definition : std::as_const(definitions))
            text += definition + u'\n';
        // Keeps the next chapter's attribute line from being read as a continuation of the last
        // footnote definition.
        text += u'\n';
    }
    return text;
}

// Generated once, on first use, and shared, so both renderers get the same text.
const QString &manuscript()
{
    static const QString text = generateManuscript();
    return text;
}

const QByteArray &manuscriptUtf8()
{
    static const QByteArray bytes = manuscript().toUtf8();
    return bytes;
}

void BM_MarkdownToHtml_Inkwarden(benchmark::State &state)
{
    // Fetched before the loop, so generating the text is not timed.
    const QString &text = manuscript();
    for (auto _ : state) {
        QString html = iw::app::markup::markdownToHtml(text);
        benchmark::DoNotOptimize(html);
    }
    // The text is all ASCII, so its UTF-8 size equals its length in characters. The conversion, if
    // not yet made, happens here, after the timed loop.
    state.SetBytesProcessed(int64_t(state.iterations()) * manuscriptUtf8().size());
    state.counters["words"] = ManuscriptWords;
}
BENCHMARK(BM_MarkdownToHtml_Inkwarden)->Unit(benchmark::kMillisecond);

#ifdef IW_HAVE_CMARK_GFM
void BM_MarkdownToHtml_CmarkGfm(benchmark::State &state)
{
    const QByteArray &bytes = manuscriptUtf8();
    for (auto _ : state) {
        // Without the footnotes option the references and definitions would be rendered as
        // ordinary text, which is less work than ours does.
        char *html = cmark_markdown_to_html(bytes.constData(), size_t(bytes.size()), CMARK_OPT_FOOTNOTES);
        benchmark::DoNotOptimize(html);
        // The caller owns the returned buffer. Freeing it inside the loop is timed too, just as
        // our loop includes destroying its QString.
        std::free(html);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["words"] = ManuscriptWords;
}
BENCHMARK(BM_MarkdownToHtml_CmarkGfm)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
