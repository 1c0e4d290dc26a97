// The document editor on a generated 100,000-word chapter: showing it, the
// latency from a key press to the repainted view (rich text with the
// proofreading highlighter, source mode with the Markdown highlighter) next
// to a bare QTextEdit holding the same text (goal: p99 at most twice the
// bare editor's and under 16 ms), the blocks re-highlighted per keystroke
// (goal: only the edited one), and writing the body back to Markdown on
// commit (goal: under 50 ms). The offscreen platform, as on a build machine.

#include "app/markup/markdownchunks.h"
#include "app/workspace/workspace.h"
#include "bench/generatedprose.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/markdownhighlighter.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktopbench.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace iw;

namespace {

constexpr int kWords = 100000;

const QString &chapter()
{
    static const QString text = [] {
        std::mt19937 rng(68);
        const QStringList names { QStringLiteral("Mira"), QStringLiteral("Arden"), QStringLiteral("Evermere") };
        return bench::generateProse(rng, bench::kStyleVocabulary, names, kWords);
    }();
    return text;
}

struct Fixture
{
    app::workspace::Workspace workspace;
    core::foundation::ContentId id;

    Fixture()
    {
        auto document = std::make_unique<core::document::Document>(
            core::foundation::ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Long"));
        document->setBody(chapter());
        id = document->id();
        workspace.project().addObject(std::move(document));
    }
};

// Puts the caret in the middle of the text and the view on it.
void caretToMiddle(QTextEdit &edit)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(edit.document()->characterCount() / 2);
    cursor.movePosition(QTextCursor::EndOfWord);
    edit.setTextCursor(cursor);
    edit.ensureCursorVisible();
}

// Types one letter and repaints the view at once; the time of both.
double typeAndRepaint(QTextEdit &edit, char16_t letter)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QChar(letter)));
    QCoreApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(QChar(letter)));
    QCoreApplication::sendEvent(&edit, &release);
    edit.viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

void reportLatency(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void editorShow(benchmark::State &state)
{
    Fixture fixture;
    desktop::editor::DocumentEditor editor;
    editor.resize(900, 700);
    editor.show();
    editor.setWorkspace(&fixture.workspace);
    for (auto _ : state) {
        editor.showDocument(fixture.id);
        state.PauseTiming();
        editor.showDocument({});
        state.ResumeTiming();
    }
    state.counters["blocks"] = double(editor.document()->blockCount());
}

// 0: bare QTextEdit, 1: the editor in rich text, 2: the editor in source mode.
void keystrokeToRepaint(benchmark::State &state)
{
    Fixture fixture;
    std::unique_ptr<QTextEdit> edit;
    desktop::editor::DocumentEditor *editor = nullptr;
    if (state.range(0) == 0) {
        edit = std::make_unique<QTextEdit>();
        edit->setPlainText(chapter());
    } else {
        auto owned = std::make_unique<desktop::editor::DocumentEditor>();
        editor = owned.get();
        edit = std::move(owned);
        editor->setWorkspace(&fixture.workspace);
        editor->setSourceMode(state.range(0) == 2);
        editor->showDocument(fixture.id);
    }
    edit->resize(900, 700);
    edit->show();
    QCoreApplication::processEvents();
    // A long chapter is proofread in slices after it is shown: the
    // keystrokes are measured once that is done.
    while (editor && editor->proofreadingHighlighter()->hasDue())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    caretToMiddle(*edit);
    edit->viewport()->repaint();
    const qint64 highlightedBefore = editor
        ? (editor->isSourceMode() ? editor->markdownHighlighter()->highlightedBlocks()
                                  : editor->proofreadingHighlighter()->highlightedBlocks())
        : 0;
    std::vector<double> samples;
    for (auto _ : state) {
        const double ms = typeAndRepaint(*edit, u'x');
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
    }
    reportLatency(state, samples);
    if (editor) {
        const qint64 highlighted = editor->isSourceMode() ? editor->markdownHighlighter()->highlightedBlocks()
                                                          : editor->proofreadingHighlighter()->highlightedBlocks();
        state.counters["blocks_rehighlighted_per_key"]
            = double(highlighted - highlightedBefore) / double(std::max<size_t>(samples.size(), 1));
        editor->setWorkspace(nullptr);
    }
}

// Writing the body back: each iteration types one letter at the end of the
// text (untimed) and times the commit that takes it into the project.
// Before that, the document is committed without an edit, which must leave
// its stored body as it was, byte for byte, with no undo step and the
// project unmodified (unchanged: 1 when so). only_the_edit is 1 when the
// body written back is the stored one with only its last paragraph, where
// the letters were typed, in the editor's form: the typed letters after
// what the editor writes for that paragraph, every other byte as stored.
void writeBackOnCommit(benchmark::State &state)
{
    Fixture fixture;
    desktop::editor::DocumentEditor editor;
    editor.setWorkspace(&fixture.workspace);
    editor.showDocument(fixture.id);
    QCoreApplication::processEvents();
    editor.commit();
    auto *document = fixture.workspace.project().objectAs<core::document::Document>(fixture.id);
    const bool unchanged
        = document->body() == chapter() && !fixture.workspace.undoStack().canUndo() && !fixture.workspace.isModified();
    QString typed;
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor end = editor.textCursor();
        end.movePosition(QTextCursor::End);
        editor.setTextCursor(end);
        editor.insertPlainText(QStringLiteral("x"));
        typed += u'x';
        state.ResumeTiming();
        editor.commit();
    }
    state.counters["unchanged"] = unchanged ? 1 : 0;
    const app::markup::MarkdownChunks stored = app::markup::splitMarkdownChunks(chapter());
    const QString lastParagraph = stored.chunks.constLast();
    const QString expected
        = chapter().first(chapter().size() - lastParagraph.size() - stored.separators.constLast().size())
        + desktop::editor::DocumentEditor::editorMarkdownOf(lastParagraph) + typed;
    state.counters["only_the_edit"] = document->body() == expected ? 1 : 0;
    editor.setWorkspace(nullptr);
}

} // namespace

BENCHMARK(editorShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(keystrokeToRepaint)
    ->ArgName("editor")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(writeBackOnCommit)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
