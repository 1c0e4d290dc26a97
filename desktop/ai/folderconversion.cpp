/*
 * Turns a folder picked by the writer into project content by way of an AI run and a proposal.
 * Control goes from start() to run(), which launches the work on a pool thread and returns; a
 * posted callback later brings the proposal to finish() on the GUI thread. From there a cancelled
 * run only has its report shown, an autonomous one is applied in one call, and a supervised one
 * passes through the review and applyStages(). The report gathers lines along the way, so the
 * summary has to be appended before the report is saved or shown.
 */
#include "desktop/ai/folderconversion.h"

#include "app/ai/aisettings.h"
#include "app/ai/httpaiprovider.h"
#include "app/conversion/conversionapply.h"
#include "app/conversion/conversionoperations.h"
#include "app/conversion/conversionproposal.h"
#include "app/conversion/conversionrun.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/ai/airequestrunner.h"
#include "desktop/ai/conversionprogressdialog.h"
#include "desktop/ai/conversionreviewdialog.h"
#include "desktop/ai/conversionworker.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

using app::conversion::ConversionApplyReport;
using app::conversion::ConversionMode;
using app::conversion::ConversionProposal;

namespace {

// Adds one stage's counts to the running totals, so that a staged run ends in one summary. If one
// stage reports 3 entities and a later one 2, the total reads 5; messages are appended in the
// order in which the stages ran. A counter added to the report struct needs a line here too, or
// staged runs will leave it out.
void addApplyTotals(ConversionApplyReport &total, const ConversionApplyReport &part)
{
    total.categories += part.categories;
    total.entities += part.entities;
    total.documents += part.documents;
    total.gmRestricted += part.gmRestricted;
    total.timelines += part.timelines;
    total.events += part.events;
    total.eras += part.eras;
    total.spreadsheets += part.spreadsheets;
    total.sources += part.sources;
    total.tasks += part.tasks;
    total.plotThreads += part.plotThreads;
    total.languages += part.languages;
    total.statBlocks += part.statBlocks;
    total.rollTables += part.rollTables;
    total.maps += part.maps;
    total.media += part.media;
    total.messages += part.messages;
}

// The note a conversion's report is kept in.
QString conversionReportTitle(const QString &folder)
{
    // dirName() keeps only the last part of the path: a folder "/home/writer/Harbor" gives
    // "Conversion report — Harbor".
    return FolderConversion::tr("Conversion report — %1").arg(QDir(folder).dirName());
}

// Serves both ways of running: the autonomous path passes the stats of its single application, the
// staged path the sums of all applied stages.
void appendConversionSummary(app::conversion::ConversionReport &report, const ConversionApplyReport &stats)
{
    const QString section = FolderConversion::tr("Applied");
    // The counts become strings first because the arg() overload that takes several values at once
    // accepts strings only.
    const auto n = [](quint32 value) { return QString::number(value); };
    app::conversion::appendReportLine(report, section,
        FolderConversion::tr("Codex: %1 categories, %2 entities.").arg(n(stats.categories), n(stats.entities)));
    app::conversion::appendReportLine(report, section,
        FolderConversion::tr("Writing: %1 documents (%2 GM-restricted), %3 events, %4 eras, %5 spreadsheets.")
            .arg(n(stats.documents), n(stats.gmRestricted), n(stats.events), n(stats.eras), n(stats.spreadsheets)));
    app::conversion::appendReportLine(report, section,
        FolderConversion::tr("World: %1 sources, %2 tasks, %3 plot threads, %4 languages, %5 stat blocks, %6 roll "
                             "tables, %7 maps, %8 media.")
            .arg(n(stats.sources), n(stats.tasks), n(stats.plotThreads), n(stats.languages), n(stats.statBlocks),
                n(stats.rollTables), n(stats.maps), n(stats.media)));
    // Notes from the application follow the three count lines, each as a line of its own in the
    // same section.
    for (const QString &note : stats.messages)
        app::conversion::appendReportLine(report, section, note);
}

} // namespace

// Only references are kept, so the context and the runner must outlive this object. The completion
// callback in run() uses this object as well, so it has to live as long as a progress dialog that
// can still receive a result.
FolderConversion::FolderConversion(frame::ModuleContext &context, AiRequestRunner &runner)
    : m_context(context), m_runner(runner)
{ }

void FolderConversion::start()
{
    if (!m_context.workspace())
        return;
    if (!m_runner.configuredOrAsk(m_runner.settings()))
        return;
    QWidget *parent = m_context.dialogParent();
    const QString folder = QFileDialog::getExistingDirectory(
        parent, tr("Convert a Folder with AI"), QString(), QFileDialog::ShowDirsOnly);
    // The dialog returns an empty string when the writer cancels it.
    if (folder.isEmpty())
        return;
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(tr("Convert a Folder with AI"));
    box.setText(tr("How should the conversion run?\n\nSupervised asks you about each ambiguous file (a PDF, a map "
                   "image) before deciding, and lets you review everything before it is applied.\nAutonomous "
                   "decides everything itself and reports what it did."));
    // Both buttons have the accept role, so the role cannot tell the choices apart; the button
    // pointers are kept and compared with clickedButton() after exec().
    QPushButton *supervised = box.addButton(tr("Supervised (ask me)"), QMessageBox::AcceptRole);
    QPushButton *autonomous = box.addButton(tr("Autonomous (don't ask)"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(supervised);
    box.exec();
    // Cancel, or closing the box, matches neither pointer, and then no run starts.
    if (box.clickedButton() == supervised)
        run(QDir(folder).absolutePath(), ConversionMode::Supervised);
    else if (box.clickedButton() == autonomous)
        run(QDir(folder).absolutePath(), ConversionMode::Autonomous);
}

// Collects on the GUI thread everything the worker will need, since the worker must not touch the
// project: the settings, the names already in use and the folder path are all handed over as
// copies.
void FolderConversion::run(const QString &folder, ConversionMode mode)
{
    const app::ai::AiSettings settings = m_runner.settings();
    const app::conversion::ExistingNames names
        = app::conversion::collectExistingNames(m_context.workspace()->project());
    auto *dialog = new ConversionProgressDialog(m_context.dialogParent());
    // What the run finds is for the project it started in.
    if (app::workspace::ProjectSession *session = m_context.session()) {
        // Closing the project asks the run to cancel. With the dialog as receiver, Qt drops the
        // connection by itself once the dialog is destroyed.
        QObject::connect(
            session, &app::workspace::ProjectSession::aboutToClose, dialog, &ConversionProgressDialog::requestCancel);
    }
    // show() returns at once, unlike exec(), so the run can be started below while the dialog is
    // already visible.
    dialog->show();
    // The run reaches the dialog only through posted and asked calls that
    // are dropped once it is gone, and reads its own copy of the cancel
    // flag: it may outlive the dialog and the window.
    app::conversion::ConversionOptions options = conversionCallbacks(dialog, mode, dialog->cancelFlag());
    m_context.showStatus(tr("Converting '%1' with AI…").arg(QDir(folder).dirName()), 0);
    // Remembered now and compared in the callback: a different value by then means that the
    // project the names came from is no longer the one in place.
    const quint64 binding = m_runner.projectBinding();
    // No copy of the provider pointer is kept here, which leaves the run as its sole owner and
    // lets it be released on the run's thread.
    startFolderConversion(dialog, folder, names, std::make_shared<app::ai::HttpAiProvider>(settings),
        std::move(options), [this, dialog, folder, mode, binding](ConversionProposal proposal) {
            // A run that finished after its project went applies nothing.
            if (binding != m_runner.projectBinding())
                proposal.cancelled = true;
            // deleteLater() takes effect only when control is back in the event loop, and finish()
            // may first open modal dialogs, so the progress dialog is hidden beforehand.
            dialog->hide();
            dialog->deleteLater();
            m_context.showStatus(QString(), 0);
            // Tokens are counted before the cancelled check in finish(), so a cancelled run's
            // usage counts too. The call must also precede the move of the proposal.
            m_runner.countTokens(proposal.usage);
            finish(folder, mode, std::move(proposal));
        });
}

void FolderConversion::finish(const QString &folder, ConversionMode mode, ConversionProposal proposal)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    // The workspace may have gone while the run was under way; then nothing is applied and no
    // report is shown.
    if (!workspace)
        return;
    // A working copy: the steps below add lines to it while the proposal keeps its own report
    // unchanged.
    Report report = proposal.report;
    if (proposal.cancelled) {
        showReport(report);
        return;
    }
    if (mode == ConversionMode::Autonomous) {
        const app::conversion::ConversionApplyOptions options { folder, workspace->folderPath(), tr("GM"),
            tr("Convert folder with AI") };
        // The conversion and its report note are one step.
        app::conversion::applyConversionWithReport(workspace->undoStack(), workspace->project(), proposal, options,
            conversionReportTitle(folder), [&report](const ConversionApplyReport &stats) {
                // The counts exist only once the content has been applied, so the note's text is
                // built in this callback. It extends the outer report by reference, which is why
                // showReport() below shows the same summary as the note.
                appendConversionSummary(report, stats);
                return app::conversion::conversionReportMarkdown(report);
            });
        m_context.showStatus(tr("Folder converted — one Undo takes it all back."), 8000);
        showReport(report);
        return;
    }
    // The dialog keeps a reference to the proposal, which is this method's own parameter and so
    // outlives it.
    ConversionReviewDialog review(proposal, m_context.dialogParent());
    if (review.exec() != QDialog::Accepted) {
        app::conversion::appendReportLine(report, tr("Applied"), tr("Review cancelled — nothing was applied."));
        showReport(report);
        return;
    }
    applyStages(folder, review.reviewedProposal(), report);
    // Must follow applyStages(), which appends the summary; saved earlier, the note would lack the
    // counts.
    saveReport(folder, report);
    m_context.showStatus(tr("Folder converted — each stage is its own Undo step."), 8000);
    showReport(report);
}

// Splits the reviewed proposal into seven partial ones, each with only its own lists filled, and
// applies them in order. With 3 entities and 1 task left after the review, only stages 0 and 5
// run, giving two undo steps; the other five are skipped and leave no empty steps behind.
void FolderConversion::applyStages(const QString &folder, const ConversionProposal &reviewed, Report &report)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    struct Stage
    {
        QString label;
        ConversionProposal part;
        bool apply = false;
    };
    // The size must match the highest index used below plus one. The order matters as well: the
    // codex comes first so that later stages can find its entities.
    std::vector<Stage> stages(7);
    stages[0].label = tr("Convert folder: codex");
    stages[0].part.entities = reviewed.entities;
    stages[0].part.details = reviewed.details;
    stages[0].apply = !reviewed.entities.empty() || !reviewed.details.empty();
    stages[1].label = tr("Convert folder: documents");
    stages[1].part.convertedTexts = reviewed.convertedTexts;
    stages[1].part.documentFiles = reviewed.documentFiles;
    stages[1].part.screenplayFiles = reviewed.screenplayFiles;
    stages[1].part.noteFiles = reviewed.noteFiles;
    stages[1].part.gmOnlyFiles = reviewed.gmOnlyFiles;
    stages[1].apply = !reviewed.documentFiles.isEmpty() || !reviewed.convertedTexts.empty()
        || !reviewed.screenplayFiles.isEmpty() || !reviewed.noteFiles.isEmpty();
    stages[2].label = tr("Convert folder: media and sources");
    stages[2].part.assetFiles = reviewed.assetFiles;
    stages[2].part.imagePlacements = reviewed.imagePlacements;
    stages[2].part.sources = reviewed.sources;
    stages[2].apply = !reviewed.assetFiles.isEmpty() || !reviewed.sources.empty();
    stages[3].label = tr("Convert folder: timeline");
    stages[3].part.events = reviewed.events;
    stages[3].part.eras = reviewed.eras;
    stages[3].part.calendarHint = reviewed.calendarHint;
    stages[3].apply = !reviewed.events.empty() || !reviewed.eras.empty();
    stages[4].label = tr("Convert folder: spreadsheets");
    stages[4].part.tables = reviewed.tables;
    stages[4].part.spreadsheetFiles = reviewed.spreadsheetFiles;
    stages[4].apply = !reviewed.tables.empty() || !reviewed.spreadsheetFiles.isEmpty();
    stages[5].label = tr("Convert folder: planning");
    stages[5].part.tasks = reviewed.tasks;
    stages[5].part.plotThreads = reviewed.plotThreads;
    stages[5].apply = !reviewed.tasks.empty() || !reviewed.plotThreads.empty();
    stages[6].label = tr("Convert folder: game tools");
    stages[6].part.tabletopNotes = reviewed.tabletopNotes;
    stages[6].apply = !reviewed.tabletopNotes.empty();

    ConversionApplyReport totals;
    for (const Stage &stage : stages) {
        if (!stage.apply)
            continue;
        // Each stage is built against the project as the earlier stages left
        // it, so that later stages find what earlier ones created.
        const app::conversion::ConversionApplyOptions options { folder, workspace->folderPath(), tr("GM"),
            stage.label };
        addApplyTotals(totals,
            app::conversion::applyConversion(workspace->undoStack(), workspace->project(), stage.part, options));
    }
    // Appended once, after the loop, so the report has one set of totals and not one for each
    // stage.
    appendConversionSummary(report, totals);
}

void FolderConversion::saveReport(const QString &folder, const Report &report)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    const core::foundation::Result<core::foundation::ContentId> saved
        = app::conversion::addConversionReport(workspace->undoStack(), workspace->project(),
            conversionReportTitle(folder), app::conversion::conversionReportMarkdown(report));
    // A failure here only warns; the stages already applied stay, and the caller still shows the
    // report.
    if (!saved)
        QMessageBox::warning(m_context.dialogParent(), tr("Conversion Report"), saved.message());
}

void FolderConversion::showReport(const Report &report)
{
    QDialog dialog(m_context.dialogParent());
    dialog.setWindowTitle(tr("Conversion Report"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QTextBrowser(&dialog);
    // With both settings off, clicking a link in the report neither starts a browser nor replaces
    // the shown text.
    view->setOpenExternalLinks(false);
    view->setOpenLinks(false);
    view->setMarkdown(app::conversion::conversionReportMarkdown(report));
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role in a button box, so rejected() is the signal that ends the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 520);
    dialog.exec();
}

} // namespace iw::desktop::ai
