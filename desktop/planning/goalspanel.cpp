/*
 * Shows a project's writing goal in editable controls above a read-only summary of progress. Data
 * runs in a circle: refresh() loads the stored goal into the controls and recomputes the figures,
 * while commitGoal() reads the controls back, pushes an undo step when they differ from the stored
 * goal, and refreshes again. m_updating breaks that circle while refresh() writes the controls,
 * because some of those writes emit the signals that lead to commitGoal(). The widgets exist only
 * after build(), so refresh() asks for them first and commitGoal() gives up without them.
 */
#include "desktop/planning/goalspanel.h"

#include "app/document/goalprogress.h"
#include "app/document/textstatistics.h"
#include "app/planning/goaloperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/writing/writinggoal.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cmath>

namespace iw::desktop::planning {

namespace {

// The copied font changes only in weight, so the heading keeps the label's family and size. The
// label has no parent until a layout takes it.
QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

// Uses the same format as the deadline editor, so a date reads alike in the controls and in the
// summary.
QString longDate(const QDate &date)
{
    return date.toString(QStringLiteral("d MMM yyyy"));
}

} // namespace

GoalsPanel::GoalsPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Connects the signals only after every widget exists, so the initial values set here cannot reach
// commitGoal(). The closing refresh() calls ensureBuilt() from inside build(), which works only if
// the base class does not start a second build at that point.
void GoalsPanel::build()
{
    m_dailySpin = new QSpinBox;
    m_dailySpin->setRange(0, 100000);
    m_dailySpin->setSingleStep(50);
    // A spin box shows this text in place of number and suffix at its minimum, so 0 reads "None"
    // rather than "0 words/day". The minimum must stay 0 for that to hold.
    m_dailySpin->setSpecialValueText(tr("None"));
    m_dailySpin->setSuffix(tr(" words/day"));
    m_dailySpin->setToolTip(tr("Words you aim to write each day (0 = no daily goal)."));
    m_dailySpin->setAccessibleName(tr("Daily goal"));
    m_manuscriptSpin = new QSpinBox;
    m_manuscriptSpin->setRange(0, 100000000);
    m_manuscriptSpin->setSingleStep(1000);
    m_manuscriptSpin->setGroupSeparatorShown(true);
    m_manuscriptSpin->setSpecialValueText(tr("None"));
    m_manuscriptSpin->setSuffix(tr(" words"));
    m_manuscriptSpin->setToolTip(tr("Total word count you are aiming for (0 = no manuscript goal)."));
    m_manuscriptSpin->setAccessibleName(tr("Manuscript goal"));
    m_deadlineCheck = new QCheckBox;
    m_deadlineCheck->setToolTip(tr("Track a target completion date and whether you are on pace to meet it."));
    m_deadlineCheck->setAccessibleName(tr("Track a deadline"));
    // This date is what a project without a deadline is offered when the box is first ticked.
    // addMonths() falls back to the last day of a shorter month: 30 November gives 28 or 29
    // February.
    m_deadlineEdit = new QDateEdit(QDate::currentDate().addMonths(3));
    m_deadlineEdit->setCalendarPopup(true);
    m_deadlineEdit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    m_deadlineEdit->setEnabled(false);
    m_deadlineEdit->setToolTip(tr("The date you want to finish the manuscript by."));
    m_deadlineEdit->setAccessibleName(tr("Deadline"));
    auto *deadlineRow = new QWidget;
    auto *deadlineLayout = new QHBoxLayout(deadlineRow);
    deadlineLayout->setContentsMargins(0, 0, 0, 0);
    deadlineLayout->addWidget(m_deadlineCheck);
    deadlineLayout->addWidget(m_deadlineEdit);
    deadlineLayout->addStretch();

    auto *targets = new QFormLayout;
    targets->addRow(tr("Daily goal"), m_dailySpin);
    targets->addRow(tr("Manuscript goal"), m_manuscriptSpin);
    targets->addRow(tr("Deadline"), deadlineRow);

    m_todayLabel = new QLabel;
    m_todayBar = new QProgressBar;
    m_manuscriptLabel = new QLabel;
    m_manuscriptBar = new QProgressBar;
    m_paceLabel = new QLabel;
    m_paceLabel->setToolTip(tr("Your average words per day over recent writing sessions."));
    m_projectionLabel = new QLabel;
    m_projectionLabel->setToolTip(tr("Estimated finish date at your recent pace, given the manuscript goal."));
    m_deadlineLabel = new QLabel;
    m_deadlineLabel->setToolTip(tr("Whether your recent pace is on track to hit the deadline."));
    auto *progress = new QFormLayout;
    progress->addRow(tr("Today"), m_todayLabel);
    // A row with a single widget spans both form columns, so the bar lies under its label and
    // figures at full width.
    progress->addRow(m_todayBar);
    progress->addRow(tr("Manuscript"), m_manuscriptLabel);
    progress->addRow(m_manuscriptBar);
    progress->addRow(tr("Recent pace"), m_paceLabel);
    progress->addRow(tr("Projected finish"), m_projectionLabel);
    progress->addRow(tr("Deadline"), m_deadlineLabel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(tr("Targets")));
    layout->addLayout(targets);
    layout->addSpacing(8);
    layout->addWidget(heading(tr("Progress")));
    layout->addLayout(progress);
    layout->addStretch();

    // editingFinished comes on Enter or loss of focus, not per keystroke, so typing 500 is one
    // undo step instead of one each for 5, 50 and 500.
    connect(m_dailySpin, &QSpinBox::editingFinished, this, &GoalsPanel::commitGoal);
    connect(m_manuscriptSpin, &QSpinBox::editingFinished, this, &GoalsPanel::commitGoal);
    // Ticking the box at once stores the date already in the editor as the deadline; unticking
    // stores none. The signal also fires when refresh() changes the box, and then commitGoal()
    // returns early.
    connect(m_deadlineCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_deadlineEdit->setEnabled(on);
        commitGoal();
    });
    connect(m_deadlineEdit, &QDateEdit::dateChanged, this, &GoalsPanel::commitGoal);
    refresh();
}

GoalsPanel::~GoalsPanel() = default;

// A panel not yet built only remembers the pointer; the refresh() at the end of build() picks it
// up.
void GoalsPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    if (isBuilt())
        refresh();
}

void GoalsPanel::refresh()
{
    ensureBuilt();
    const core::writing::WritingGoal goal
        = m_workspace ? m_workspace->project().writingGoal() : core::writing::WritingGoal();
    // setChecked() and setDate() emit their change signals synchronously. Without this flag,
    // ticking the box here would commit the stored targets with the editor's old date, before the
    // right date is loaded below.
    m_updating = true;
    m_dailySpin->setValue(goal.dailyWordTarget());
    m_manuscriptSpin->setValue(goal.manuscriptWordTarget());
    m_deadlineCheck->setChecked(goal.hasDeadline());
    m_deadlineEdit->setEnabled(goal.hasDeadline());
    // Without a deadline the editor keeps its date, so ticking the box again offers the last one
    // shown.
    if (goal.hasDeadline())
        m_deadlineEdit->setDate(goal.deadline());
    m_updating = false;

    app::document::GoalProgress figures;
    if (m_workspace) {
        const core::project::Project &project = m_workspace->project();
        figures = app::document::goalProgress(
            goal, app::document::proseStatistics(project).words, project.writingLog(), QDate::currentDate());
    }
    if (figures.hasDailyTarget) {
        m_todayBar->setRange(0, figures.dailyTarget);
        // A progress bar ignores a value outside its range, so the count is capped: 1200 words
        // against a target of 1000 fill the bar, while the label still says 1200 / 1000.
        m_todayBar->setValue(std::min(figures.dailyTarget, figures.todayWords));
        m_todayLabel->setText((figures.dailyReached ? tr("%1 / %2 words — reached") : tr("%1 / %2 words"))
                                  .arg(QString::number(figures.todayWords), QString::number(figures.dailyTarget)));
    } else {
        // A range of 0 to 0 would turn the bar into a busy indicator; 0 to 1 with value 0 shows it
        // empty.
        m_todayBar->setRange(0, 1);
        m_todayBar->setValue(0);
        m_todayLabel->setText(tr("No daily target"));
    }
    if (figures.hasManuscriptTarget) {
        m_manuscriptBar->setRange(0, figures.manuscriptTarget);
        m_manuscriptBar->setValue(std::min(figures.manuscriptTarget, figures.manuscriptWords));
        m_manuscriptLabel->setText(
            tr("%1 / %2 words")
                .arg(QString::number(figures.manuscriptWords), QString::number(figures.manuscriptTarget)));
    } else {
        m_manuscriptBar->setRange(0, 1);
        m_manuscriptBar->setValue(0);
        m_manuscriptLabel->setText(tr("No manuscript target"));
    }
    m_paceLabel->setText(tr("%1 words/day").arg(static_cast<qint64>(std::round(figures.averagePerDay))));
    // The order matters: a projection is shown only when there is a target and it has not been
    // reached yet.
    if (!figures.hasManuscriptTarget)
        m_projectionLabel->setText(tr("Set a manuscript target"));
    else if (figures.manuscriptReached)
        m_projectionLabel->setText(tr("Target reached"));
    else if (figures.hasProjection)
        m_projectionLabel->setText(longDate(figures.projectedDate));
    else
        m_projectionLabel->setText(tr("Not enough recent writing"));
    // The neutral cases clear the style sheet, or the colour of an earlier refresh would stay on
    // the label. Without a manuscript target there is no pace to judge, so only the date is shown.
    // A reached target counts as on track whatever onTrack says.
    if (!figures.hasDeadline) {
        m_deadlineLabel->setText(tr("No deadline"));
        m_deadlineLabel->setStyleSheet(QString());
    } else if (!figures.hasManuscriptTarget) {
        m_deadlineLabel->setText(longDate(figures.deadline));
        m_deadlineLabel->setStyleSheet(QString());
    } else if (figures.manuscriptReached || figures.onTrack) {
        m_deadlineLabel->setText(tr("On track for %1").arg(longDate(figures.deadline)));
        m_deadlineLabel->setStyleSheet(QStringLiteral("color: #39d353;"));
    } else {
        m_deadlineLabel->setText(tr("Behind — need %1 words/day").arg(figures.wordsPerDayNeeded));
        m_deadlineLabel->setStyleSheet(QStringLiteral("color: #e3b341;"));
    }
}

void GoalsPanel::commitGoal()
{
    // A panel never shown holds no value being typed; building it here
    // would count every word of the project before each save.
    if (!isBuilt() || m_updating || !m_workspace)
        return;
    // The goal is put together from all the controls, not just the one that fired, so it replaces
    // the stored goal as a whole. A null date stands for no deadline.
    core::writing::WritingGoal goal;
    goal.setDailyWordTarget(m_dailySpin->value());
    goal.setManuscriptWordTarget(m_manuscriptSpin->value());
    goal.setDeadline(m_deadlineCheck->isChecked() ? m_deadlineEdit->date() : QDate());
    // editingFinished also fires when focus leaves an unchanged spin box; this comparison keeps
    // such a visit off the undo stack.
    if (goal == m_workspace->project().writingGoal())
        return;
    if (app::planning::setWritingGoal(m_workspace->undoStack(), m_workspace->project(), goal))
        refresh();
}

} // namespace iw::desktop::planning
