/*
 * Runs the folder conversion command end to end on a temporary folder with two notes, with a
 * loopback chat server playing the model, and then tests its progress and review dialogs on their
 * own. The server picks its answer from the stage named by the instructions and from the note text
 * in the request, so the calls may come in any order. It also records what the progress dialog
 * shows at that moment. The two window tests differ in mode: one reviews and applies in several
 * undo steps, the other applies everything in one.
 */
#include "desktop/shell/mainwindow.h"

#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/ai/conversionprogressdialog.h"
#include "desktop/ai/conversionreviewdialog.h"
#include "support/aiwindow.h"
#include "support/chatreplies.h"
#include "support/loopbackhttp.h"
#include "support/mcpdocuments.h"
#include "support/modalanswers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

namespace {

using iw::desktop::ai::ConversionProgressDialog;
using iw::desktop::ai::ConversionReviewDialog;
using iw::desktop::shell::MainWindow;

void writeText(const QString &path, const QByteArray &bytes)
{
    // Creates the missing parent folders first, since QFile::open does not, and the notes include
    // a chapters subfolder. A failed ASSERT leaves only this helper.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The stage a request belongs to, by the opening of its instructions.
QString stageOf(const QString &system)
{
    const std::pair<const char *, const char *> openings[] = {
        { "You convert source notes and prose", "Entities" },
        { "You build a story timeline", "Timeline" },
        { "You finish converting source notes", "Long tail" },
    };
    // Only the opening words are compared, so the rest of the instructions may vary. With no match
    // the stage is empty, and stageReply then answers with an empty object.
    for (const auto &[opening, stage] : openings) {
        if (system.startsWith(QLatin1String(opening)))
            return QString::fromLatin1(stage);
    }
    return {};
}

QByteArray stageReply(const QString &stage, const QString &user)
{
    if (stage == u"Entities" && user.contains(u"came to Evermere"))
        return R"([{"name":"Mara Vell","category":"Characters","summary":"A smuggler."},
            {"name":"Gullwing Reef","category":"Locations","summary":"A river city."}])";
    if (stage == u"Timeline" && user.contains(u"came to Evermere"))
        return R"({"events":[{"title":"Mara arrives","when":"Year 1042","participants":["Mara Vell"]}]})";
    if (stage == u"Long tail" && user.contains(u"- [ ]"))
        return R"({"tasks":[{"title":"Draw the harbour map","done":false}]})";
    return stage == u"Entities" ? "[]" : "{}";
}

class FolderConversionTest : public iw::test::AiWindowTest
{
protected:
    void SetUp() override
    {
        AiWindowTest::SetUp();
        ASSERT_TRUE(notes.isValid());
        writeText(QDir(notes.path()).filePath(QStringLiteral("chapters/01 Arrival.md")),
            "# Arrival\n\nMara Vell came to Evermere in Year 1042.\n");
        writeText(QDir(notes.path()).filePath(QStringLiteral("todo.md")), "- [ ] Draw the harbour map\n");
        server.respond(iw::test::kAiChatPath, [this](const iw::test::HttpRequestRecord &request) {
            const QJsonArray messages = iw::test::sentMessages(request);
            const QString stage = stageOf(messages.at(0).toObject().value(QLatin1String("content")).toString());
            const QString user = messages.at(1).toObject().value(QLatin1String("content")).toString();
            // What the progress dialog says while this call runs.
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *progress = qobject_cast<ConversionProgressDialog *>(widget))
                    progressTexts.append(progress->statusLabel()->text());
            }
            return iw::test::chatAnswer(QString::fromUtf8(stageReply(stage, user)));
        });
        buildWindow();
        ASSERT_TRUE(window->openProjectPath(sampleFolder()).ok());
    }

    // Starts the command with the folder and the mode answered.
    void startConversion(const QString &mode)
    {
        // Both answers are armed before the trigger, because the command asks for the folder and
        // the mode through modal dialogs.
        iw::test::chooseInFileDialog(notes.path());
        iw::test::answerMessageBox(QMessageBox::NoButton, nullptr, mode);
        window->commandAction(QStringLiteral("import.convertFolder"))->trigger();
    }

    QTemporaryDir notes;
    QStringList progressTexts;
};

// Supervised: progress for every stage's call, the review takes part of the
// proposal, each applied stage is one undo step and the report one more.
TEST_F(FolderConversionTest, SupervisedRunReviewsAndAppliesTheCheckedPartInStages)
{
    auto &stack = window->workspace().undoStack();
    const int steps = stack.undoCount();
    QStringList tabs;
    QString report;
    // The handler unticks one entity, arms the answer for the report and only then accepts. In
    // that order the report handler, which takes a plain QDialog, can't be used up by the review
    // or an earlier dialog, and it is ready when the report follows the applied stages.
    iw::test::whenModalOpens<ConversionReviewDialog>([&](ConversionReviewDialog *review) {
        for (int i = 0; i < review->tabs()->count(); ++i)
            tabs.append(review->tabs()->tabText(i));
        QListWidget *entities = review->sectionLists().front();
        for (int i = 0; i < entities->count(); ++i) {
            if (entities->item(i)->text().startsWith(QStringLiteral("Gullwing Reef (Locations)")))
                entities->item(i)->setCheckState(Qt::Unchecked);
        }
        iw::test::whenModalOpens<QDialog>([&report](QDialog *dialog) {
            if (auto *view = dialog->findChild<QTextBrowser *>())
                report = view->toPlainText();
            dialog->reject();
        });
        review->accept();
    });
    startConversion(QStringLiteral("Supervised (ask me)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report.isEmpty(); }, 30000));

    // The doubled ampersand is Qt's way to show a plain one; a single one would mark a shortcut
    // letter.
    EXPECT_EQ(tabs,
        (QStringList { QStringLiteral("Entities"), QStringLiteral("Documents"), QStringLiteral("Timeline"),
            QStringLiteral("Research && Planning") }));
    const QStringList stages { QStringLiteral("Entities"), QStringLiteral("Timeline"), QStringLiteral("Long tail") };
    for (const QString &stage : stages) {
        // Looks for the stage together with a percentage, as in "37% — Entities: a.md", among the
        // texts the server recorded during its calls.
        bool seen = false;
        for (const QString &text : progressTexts)
            seen = seen || (text.contains(QStringLiteral("% — ")) && text.contains(stage));
        EXPECT_TRUE(seen) << stage.toStdString() << " in " << progressTexts.join(u'|').toStdString();
    }
    const auto &project = window->workspace().project();
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Mara Vell")), 1);
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Gullwing Reef")), 0);
    // The reply proposed two entities and the review unticked Gullwing Reef, which leaves one.
    EXPECT_TRUE(report.contains(QStringLiteral("1 entities."))) << report.toStdString();
    // codex, documents, timeline, planning, then the report.
    EXPECT_EQ(stack.undoCount(), steps + 5);
    // Newest first, the order in which undo meets them: the report, then the four stages
    // backwards.
    const QStringList labels { u"New Note “Conversion report — %1”"_qs.arg(QDir(notes.path()).dirName()),
        QStringLiteral("Convert folder: planning"), QStringLiteral("Convert folder: timeline"),
        QStringLiteral("Convert folder: documents"), QStringLiteral("Convert folder: codex") };
    for (const QString &label : labels) {
        EXPECT_EQ(stack.undoText(), label);
        stack.undo();
    }
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Mara Vell")), 0);
    EXPECT_EQ(stack.undoCount(), steps);
}

// Autonomous: no review, the whole proposal as one undo step.
TEST_F(FolderConversionTest, AutonomousRunAppliesEverythingAsOneStep)
{
    auto &stack = window->workspace().undoStack();
    const int steps = stack.undoCount();
    // The report closes as soon as it shows; the progress dialog, also
    // modal, is left alone.
    bool reported = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&reported] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            if (dialog && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Conversion Report")) {
                reported = true;
                dialog->reject();
            }
        }
    });
    poll.start(10);
    startConversion(QStringLiteral("Autonomous (don't ask)"));
    // The step count and the report get separate waits, so the test doesn't depend on which comes
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack.undoCount() == steps + 1; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported; }, 5000));
    const auto &project = window->workspace().project();
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Gullwing Reef")), 1);
    const QString reportTitle = u"Conversion report — %1"_qs.arg(QDir(notes.path()).dirName());
    EXPECT_NE(iw::test::documentTitled(project, reportTitle), nullptr);
    // The conversion and its report are the one step.
    EXPECT_EQ(stack.undoText(), QStringLiteral("Convert folder with AI"));
    stack.undo();
    EXPECT_EQ(iw::test::documentTitled(project, reportTitle), nullptr);
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Gullwing Reef")), 0);
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Mara Vell")), 0);
}

TEST(ConversionProgressDialogTest, ProgressQuestionsAndCancel)
{
    ConversionProgressDialog dialog;
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("Scanning the folder…"));
    // With minimum and maximum both 0 a QProgressBar shows a busy state, which fits a scan whose
    // total is unknown; a reported total of 0 keeps it so.
    EXPECT_EQ(dialog.progressBar()->maximum(), 0);
    dialog.setProgress(0, 0, QStringLiteral("Listing"));
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("Listing"));
    EXPECT_EQ(dialog.progressBar()->maximum(), 0);
    // 3 of 8 is 37.5 percent; the label drops the fraction and shows 37, while the bar works in
    // the raw counts.
    dialog.setProgress(3, 8, QStringLiteral("Entities: a.md"));
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("37% — Entities: a.md"));
    EXPECT_EQ(dialog.progressBar()->value(), 3);

    iw::app::conversion::ConversionQuestion question { QStringLiteral("map.png"), QStringLiteral("How?"),
        { QStringLiteral("Backdrop"), QStringLiteral("Gallery") }, 0, -1 };
    // A click answers; a second question replaces the first one's buttons.
    QTimer::singleShot(20, &dialog, [&dialog] {
        // Runs while askQuestion is waiting below, since that call blocks until a button or a
        // cancel answers it. Gallery is the second option, so the answer is index 1.
        const auto buttons = dialog.questionPanel()->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->text() == QStringLiteral("Gallery"))
                button->click();
        }
    });
    EXPECT_EQ(dialog.askQuestion(question), 1);
    QTimer::singleShot(20, &dialog, [&dialog] { dialog.reject(); });
    // There are only two options, so 5 can't come from a button: getting it back shows that
    // cancelling returns the default.
    question.defaultChoice = 5;
    EXPECT_EQ(dialog.askQuestion(question), 5);
    // Two and not four: the first question's buttons are gone rather than hidden.
    EXPECT_EQ(dialog.questionPanel()->findChildren<QPushButton *>().size(), 2);
    EXPECT_TRUE(dialog.isCancelled());
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("Cancelling…"));
    // reject() marks the run as cancelled but does not close the dialog, which stays up with its
    // cancelling message.
    EXPECT_TRUE(dialog.isVisible());
}

TEST(ConversionReviewDialogTest, SelectNoneOnOneTabAndElidedLines)
{
    iw::app::conversion::ConversionProposal proposal;
    // A summary of 200 characters with a line break inside: 100 times a, the break, 99 times b.
    // The row shows 90, which is 89 characters and the ellipsis.
    proposal.entities.push_back({ QStringLiteral("Mara"), QStringLiteral("Characters"),
        QString(100, QLatin1Char('a')) + QStringLiteral("\n") + QString(99, QLatin1Char('b')), {}, {} });
    proposal.documentFiles = { QStringLiteral("a.md"), QStringLiteral("b.md") };
    proposal.gmOnlyFiles.push_back({ QStringLiteral("a.md"), QStringLiteral("secret") });
    proposal.sources.push_back({ QStringLiteral("Tides"), QString(), QString(), QString() });
    proposal.report = { { QStringLiteral("Run"), QStringLiteral("Conversion complete.") } };
    ConversionReviewDialog dialog(proposal);
    // Three lists, not four: the proposal has no timeline, so index 2 is research and planning.
    // ASSERT stops the test before the indexing below.
    ASSERT_EQ(dialog.sectionLists().size(), 3u);
    const QString entityLine = dialog.sectionLists()[0]->item(0)->text();
    const QString summary = entityLine.mid(entityLine.indexOf(QStringLiteral(" — ")) + 3);
    EXPECT_EQ(summary.size(), 90);
    EXPECT_TRUE(summary.endsWith(QChar(0x2026)));
    EXPECT_EQ(dialog.sectionLists()[2]->item(0)->text(), QStringLiteral("Source: Tides "));
    // Select None on Documents: files and the restriction together.
    for (QPushButton *button : dialog.tabs()->widget(1)->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Select None"))
            button->click();
    }
    // Unticking and ticking again must put the entity back in the result: only the final tick
    // counts.
    dialog.sectionLists()[0]->item(0)->setCheckState(Qt::Unchecked);
    dialog.sectionLists()[0]->item(0)->setCheckState(Qt::Checked);
    // Select None acted on the Documents tab alone: both files and the restriction are gone, while
    // the entity, the source and the report pass through.
    const auto reviewed = dialog.reviewedProposal();
    EXPECT_EQ(reviewed.entities.size(), 1u);
    EXPECT_TRUE(reviewed.documentFiles.isEmpty());
    EXPECT_TRUE(reviewed.gmOnlyFiles.empty());
    EXPECT_EQ(reviewed.sources.size(), 1u);
    EXPECT_EQ(reviewed.report, proposal.report);
}

} // namespace
