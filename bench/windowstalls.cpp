// The window's longest stalls on a large project: the generated project of
// 5,000 documents and 15,000 entities (20,000 objects, some of them linked
// by reference fields) opened in the real main window, shown with its
// default docks on the offscreen platform, and on it, one after another:
//   - a 100,000-word scene opened in the editor;
//   - a letter typed at the caret in that scene, and the pause after it (up
//     to a second: the word counts and previews that wait for a pause in
//     typing read the text then), and the typing taken into the project;
//   - a scene of one 50 MB line opened in the editor, shown in source mode,
//     and a letter typed at its caret with the pause after it;
//   - a Quick Open keystroke (the first search of a freshly opened palette,
//     then one more letter);
//   - File › Export Manuscript until its dialog is on screen;
//   - the whole DOCX and EPUB export, from the dialog's Export to the file
//     on disk;
//   - the Relationships tab brought forward until its picture is drawn.
// For each, the longest the event loop went without turning (a 1 ms timer
// records the gaps between its turns; goal: under 100 ms) and the time until
// the step was done. Each step starts from a turn of the event loop, as a
// writer's click does.
//
//   build/bench/bench_windowstalls [--no-giant-line]

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "bench/eventloopwatch.h"
#include "bench/generatedproject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/editormodule.h"
#include "desktop/project/exportmanuscriptdialog.h"
#include "desktop/shell/commandpalette.h"
#include "desktop/shell/mainwindow.h"

#include <DockWidget.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

using namespace iw;
using core::foundation::ContentId;

namespace {

struct Figure
{
    double longestGap = 0;
    double done = 0;
};

// Starts `step` from a turn of the event loop and turns it until `done`
// holds (checked every turn), then a little longer for what the step left
// queued.
Figure measure(const std::function<void()> &step, const std::function<bool()> &done, int limitMs = 1800000)
{
    bench::GapMeter meter;
    QElapsedTimer clock;
    bool started = false;
    QTimer::singleShot(0, [&] {
        started = true;
        clock.start();
        step();
    });
    meter.start();
    while (!started || !done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (started && clock.elapsed() > limitMs)
            qFatal("a step did not finish within %d ms", limitMs);
    }
    Figure figure;
    figure.done = double(clock.nsecsElapsed()) / 1e6;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    figure.longestGap = meter.stop();
    return figure;
}

void print(const char *name, const Figure &figure)
{
    std::printf("%-36s longest gap %8.1f ms   done in %8.1f ms\n", name, figure.longestGap, figure.done);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden Bench"));
    // --no-giant-line leaves the 50 MB line out (it takes minutes where
    // its opening blocks).
    const bool giantLine = !QCoreApplication::arguments().contains(QStringLiteral("--no-giant-line"));

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Large"));
    ContentId longScene;
    ContentId oneLine;
    {
        bench::GeneratedProject generated = bench::generateProject(5000, 15000, 300);
        core::project::Project &project = *generated.project;
        // Every tenth entity refers to another: a codex with relationships.
        std::vector<core::entity::Entity *> entities;
        for (const auto &[id, object] : project.objects()) {
            if (auto *entity = dynamic_cast<core::entity::Entity *>(object.get()))
                entities.push_back(entity);
        }
        for (std::size_t i = 0; i + 7 < entities.size(); i += 10)
            entities[i]->setValue(QStringLiteral("ally"), entities[i + 7]->id().toString());
        QString body;
        for (int w = 0; w < 100000; ++w) {
            body += QLatin1String(bench::kProjectWords[(w * 7) % std::size(bench::kProjectWords)]);
            body += (w + 1) % 120 == 0 ? QStringLiteral(".\n\n") : QStringLiteral(" ");
        }
        auto scene = std::make_unique<core::document::Document>(
            ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("The Long Scene"));
        scene->setBody(body);
        longScene = scene->id();
        project.addObject(std::move(scene));
        QString line;
        line.reserve(50 * 1024 * 1024);
        for (int w = 0; line.size() < 50 * 1024 * 1024; ++w) {
            line += QLatin1String(bench::kProjectWords[(w * 11) % std::size(bench::kProjectWords)]);
            line += u' ';
        }
        auto giant = std::make_unique<core::document::Document>(
            ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("One Line"));
        giant->setBody(line);
        oneLine = giant->id();
        project.addObject(std::move(giant));
        app::persistence::SaveOptions options;
        options.syncEachFile = false;
        if (!app::persistence::saveProject(project, folder, options).ok())
            qFatal("could not write the generated project");
    }

    desktop::shell::MainWindow window;
    window.show();
    if (!window.openProjectPath(folder).ok())
        qFatal("the project did not open");
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    desktop::editor::DocumentEditor *editor = window.module<desktop::editor::EditorModule>()->editor();
    const auto holds = [editor](qsizetype length) {
        return [editor, length] { return editor->document()->characterCount() >= length; };
    };
    const qsizetype longLength
        = window.workspace().project().objectAs<core::document::Document>(longScene)->body().size();
    print("open a 100,000-word scene", measure([&] { window.navigateToObject(longScene); }, holds(longLength / 2)));
    const auto typeThenPause = [editor] {
        auto typed = std::make_shared<QElapsedTimer>();
        return std::pair { std::function<void()>([editor, typed] {
                              // At the caret, where the showing left it: a
                              // cursor moved to the end of a long text lays
                              // out all of it first.
                              QTextCursor cursor = editor->textCursor();
                              cursor.insertText(QStringLiteral("x"));
                              editor->setTextCursor(cursor);
                              typed->start();
                          }),
            std::function<bool()>([typed] { return typed->isValid() && typed->elapsed() >= 1000; }) };
    };
    {
        const auto [type, paused] = typeThenPause();
        print("type in the long scene, then pause", measure(type, paused));
        // As a save or a change of document takes it in.
        print("commit the typing in the long scene", measure([editor] { editor->commit(); }, [] { return true; }));
    }
    if (giantLine) {
        print("open a scene of one 50 MB line",
            measure([&] { window.navigateToObject(oneLine); }, holds(40 * 1024 * 1024)));
        print("source mode on the 50 MB line",
            measure([&] { editor->setSourceMode(true); },
                [&] { return editor->isSourceMode() && holds(40 * 1024 * 1024)(); }));
        const auto [type, paused] = typeThenPause();
        print("type in the 50 MB line, then pause", measure(type, paused));
    }
    // Back to a small scene, so that the next steps do not measure the
    // editor's work on the giant one.
    for (const auto &[id, object] : window.workspace().project().objects()) {
        if (auto *document = dynamic_cast<core::document::Document *>(object.get());
            document && document->title() == QStringLiteral("Scene 1")) {
            measure([&] { window.navigateToObject(id); }, [] { return true; });
            editor->setSourceMode(false);
            break;
        }
    }

    // Quick Open: the palette opens, then two letters are typed into it.
    {
        bool answered = false;
        Figure first;
        Figure second;
        bench::whenShown<desktop::shell::CommandPalette>([&](desktop::shell::CommandPalette *palette) {
            QListView *list = palette->resultsList();
            first = measure([&] { palette->searchField()->setText(QStringLiteral("s")); },
                [list] { return list->model()->rowCount() > 0; });
            second = measure([&] { palette->searchField()->setText(QStringLiteral("si")); },
                [list] { return list->model()->rowCount() > 0; });
            palette->reject();
            answered = true;
        });
        window.commands().run(QStringLiteral("file.quickOpen"));
        if (!answered)
            qFatal("Quick Open did not open");
        print("Quick Open, the first letter", first);
        print("Quick Open, the next letter", second);
    }

    // The export dialog, until it is on screen.
    {
        bool shown = false;
        print("Export Manuscript until shown",
            measure(
                [&] {
                    bench::whenShown<desktop::project::ExportManuscriptDialog>(
                        [&](desktop::project::ExportManuscriptDialog *dialog) {
                            shown = true;
                            dialog->reject();
                        });
                    window.commands().run(QStringLiteral("export.manuscript"));
                },
                [&] { return shown; }));
    }

    // The whole export: the dialog answered at once, the file chosen, the
    // file written.
    for (const auto &[name, format, file] :
        { std::tuple { "export DOCX", desktop::project::ExportManuscriptDialog::ExportFormat::Docx, "book.docx" },
            std::tuple { "export EPUB", desktop::project::ExportManuscriptDialog::ExportFormat::Epub, "book.epub" } }) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        bool finished = false;
        print(name,
            measure(
                [&] {
                    bench::whenShown<desktop::project::ExportManuscriptDialog>(
                        [&, format = format](desktop::project::ExportManuscriptDialog *dialog) {
                            dialog->formatBox()->setCurrentIndex(int(format));
                            bench::whenShown<QFileDialog>([path](QFileDialog *chooser) {
                                if (auto *edit = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                                    edit->setText(path);
                                else
                                    chooser->selectFile(path);
                                static_cast<QDialog *>(chooser)->accept();
                            });
                            dialog->accept();
                        });
                    window.commands().run(QStringLiteral("export.manuscript"));
                    finished = true;
                },
                [&] { return finished && QFileInfo::exists(path); }));
    }

    // The Relationships tab brought forward.
    {
        ads::CDockWidget *graph = window.dock(QStringLiteral("Relationships"));
        if (!graph)
            qFatal("no Relationships dock");
        auto *panel
            = qobject_cast<desktop::codex::RelationshipGraphPanel *>(window.panel(QStringLiteral("Relationships")));
        print("show the Relationships tab",
            measure(
                [&] {
                    graph->toggleView(true);
                    graph->setAsCurrentTab();
                    graph->raise();
                },
                [&] { return !panel->nodeItems().empty() && !panel->isArranging(); }));
    }
    return 0;
}
