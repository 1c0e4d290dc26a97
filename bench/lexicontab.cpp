// The language editor's Lexicon tab on a language of 20,000 words: one
// keystroke in its search field (the rows filtered again, then the visible
// table painted) must stay under 16 ms at p99. Keystrokes cycle through a
// typed and erased search so that every run changes what is shown.

#include "app/workspace/workspace.h"
#include "bench/toolcalltiming.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/conlang/languagespanel.h"
#include "desktopbench.h"

#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using namespace iw;

constexpr int kWords = 20'000;

struct LexiconFixture
{
    std::unique_ptr<app::workspace::Workspace> workspace;
    desktop::conlang::LanguagesPanel panel;
    QLineEdit *search = nullptr;
    QImage image { 1280, 800, QImage::Format_ARGB32_Premultiplied };

    LexiconFixture()
    {
        auto project = std::make_unique<core::project::Project>();
        auto language
            = std::make_unique<core::conlang::Language>(core::foundation::ContentId::create(), QStringLiteral("Bench"));
        std::mt19937 rng(20000);
        const QString letters = QStringLiteral("ptkmnslraeiou");
        std::vector<core::conlang::LexiconEntry> lexicon;
        for (int i = 0; i < kWords; ++i) {
            core::conlang::LexiconEntry entry;
            for (int n = 4 + int(rng() % 5); n > 0; --n)
                entry.word.append(letters.at(int(rng() % letters.size())));
            entry.gloss = QStringLiteral("meaning %1").arg(i);
            entry.partOfSpeech = i % 2 ? QStringLiteral("noun") : QStringLiteral("verb");
            entry.notes = QStringLiteral("note %1").arg(i % 97);
            lexicon.push_back(entry);
        }
        language->setLexicon(std::move(lexicon));
        project->addObject(std::move(language));
        workspace = std::make_unique<app::workspace::Workspace>(std::move(project), QString());
        panel.resize(1280, 800);
        panel.setWorkspace(workspace.get());
        panel.editor()->tabs()->setCurrentIndex(2);
        panel.show();
        QCoreApplication::processEvents();
        search = panel.editor()->findChild<QLineEdit *>(QStringLiteral("search"));
        // The writer sees the tab before typing into it: the first painting
        // of the panel, with the font and glyph caches it fills (tens of
        // milliseconds, once per process), is not a keystroke's.
        panel.render(&image);
    }
};

// Made once and never destroyed: a widget must not outlive the application.
LexiconFixture &fixture()
{
    static auto *made = new LexiconFixture;
    return *made;
}

void filterKeystroke(benchmark::State &state)
{
    LexiconFixture &f = fixture();
    const QString typed = QStringLiteral("tako");
    std::vector<double> times;
    std::int64_t step = 0;
    for (auto _ : state) {
        // 0..4 characters typed, then erased again: "", "t", ..., "tako", "tak", ...
        const std::int64_t phase = step++ % 8;
        const qsizetype length = phase <= 4 ? phase : 8 - phase;
        times.push_back(bench::millisecondsOf([&f, &typed, length] {
            f.search->setText(typed.left(length));
            f.panel.render(&f.image);
        }));
    }
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}
BENCHMARK(filterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
