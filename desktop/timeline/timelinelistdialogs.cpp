/*
 * Builds four modal list editors, for bookmarks, entity templates, view presets and timelines. The
 * first three edit a copied list, so their rename and delete clicks change only that copy. The
 * bookmarks dialog leaves its list for the caller to read, while the template and preset dialogs
 * write theirs through an app-layer operation with the undo stack when OK is clicked. The
 * timelines dialog holds no copy: each rename or delete goes to the project at once and the rows
 * are then read again. In all four a row number is also the index into the vector behind the list,
 * so after a change the widget is rebuilt from that vector and row numbers are checked before use.
 */
#include "desktop/timeline/timelinelistdialogs.h"

#include "app/entity/entitytemplateoperations.h"
#include "app/timeline/timelineoperations.h"
#include "app/timeline/timelineviewoperations.h"
#include "app/workspace/workspace.h"
#include "core/entity/entitytemplate.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace iw::desktop::timeline {

namespace {

// The list with its column of buttons to the right, and its stretch.
QHBoxLayout *listWithButtons(QListWidget *list, const std::vector<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The list takes the spare width because it alone has a stretch factor. The returned layout
    // has no parent yet, so the caller must add it to the dialog's layout, which then also takes
    // ownership of the widgets.
    row->addWidget(list, 1);
    auto *column = new QVBoxLayout;
    for (QPushButton *button : buttons)
        column->addWidget(button);
    // Takes up the leftover height so that the buttons stay together at the top of the column.
    column->addStretch();
    row->addLayout(column);
    return row;
}

// Only Cancel is wired here. Each dialog connects OK itself, because some must store their list
// first and stay open if that fails.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Asks for a new name; the trimmed text, or none when the prompt was
// cancelled or left blank.
std::optional<QString> askName(QWidget *parent, const QString &title, const QString &label, const QString &current)
{
    bool confirmed = false;
    // Trimming comes before the empty test, so "  Act One " gives "Act One" and a prompt holding
    // only spaces counts as blank.
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, current, &confirmed).trimmed();
    if (!confirmed || text.isEmpty())
        return std::nullopt;
    return text;
}

// QListWidget reports row -1 when nothing is current, so this also covers an empty list or one
// without a selection. With three rows, 0 to 2 pass while -1 and 3 fail.
bool validRow(const QListWidget *list, int row)
{
    return row >= 0 && row < list->count();
}

// The Rename… and Delete buttons of a list of named entries the dialog
// edits as a copy: rename asks for the current row's new name (titled
// `renameTitle`, the field labelled `nameLabel`), delete drops the row;
// either then calls `refresh`.
template <typename Entry>
void connectRenameAndDelete(QDialog *dialog, QListWidget *list, QPushButton *rename, QPushButton *remove,
    std::vector<Entry> &entries, const QString &renameTitle, const QString &nameLabel,
    const std::function<void()> &refresh)
{
    // The handlers hold `entries` by reference, so it must be a vector that lives as long as the
    // dialog, such as one of its members. The labels and `refresh` are captured by value, since
    // the caller passes temporaries. Entry needs a QString `name`.
    QObject::connect(rename, &QPushButton::clicked, dialog, [dialog, list, &entries, renameTitle, nameLabel, refresh] {
        const int row = list->currentRow();
        if (!validRow(list, row))
            return;
        if (const std::optional<QString> name
            = askName(dialog, renameTitle, nameLabel, entries[static_cast<size_t>(row)].name)) {
            entries[static_cast<size_t>(row)].name = *name;
            refresh();
        }
    });
    QObject::connect(remove, &QPushButton::clicked, dialog, [list, &entries, refresh] {
        const int row = list->currentRow();
        if (!validRow(list, row))
            return;
        // Relies on rows and entries being in the same order; `refresh` must then rebuild the list
        // so that they match again.
        entries.erase(entries.begin() + row);
        refresh();
    });
}

} // namespace

// --- Bookmarks --------------------------------------------------------------

ManageBookmarksDialog::ManageBookmarksDialog(std::vector<core::timeline::TimelineBookmark> bookmarks, QWidget *parent)
    : QDialog(parent), m_bookmarks(std::move(bookmarks))
{
    setWindowTitle(tr("Manage Bookmarks"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Bookmarks are the timeline spans you saved to return to. Each one remembers the "
                                "stretch of time you were looking at; pick one from the Bookmarks menu to jump back to "
                                "it."));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Bookmarks"));
    m_rename = new QPushButton(tr("Rename…"));
    m_delete = new QPushButton(tr("Delete"));
    m_up = new QPushButton(tr("Move Up"));
    m_down = new QPushButton(tr("Move Down"));
    layout->addLayout(listWithButtons(m_list, { m_rename, m_delete, m_up, m_down }));
    QDialogButtonBox *buttons = okCancel(this);
    // OK needs no store step here because the caller reads bookmarks() afterwards. Cancel does not
    // undo edits in m_bookmarks, so the caller has to check the dialog's result before using the
    // list.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // A selection change only affects which buttons apply. Rebuilding the rows from this signal
    // would clear the list while it is reporting the change.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { refreshTo(-2); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ManageBookmarksDialog::rename);
    connect(m_rename, &QPushButton::clicked, this, &ManageBookmarksDialog::rename);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        if (!validRow(m_list, row))
            return;
        m_bookmarks.erase(m_bookmarks.begin() + row);
        // Selects the row that moved into the gap, or the new last row. Deleting row 2 of three
        // leaves two entries and gives min(1, 2) = 1; deleting the only entry gives min(0 - 1, 0)
        // = -1, which selects nothing.
        refreshTo(std::min(static_cast<int>(m_bookmarks.size()) - 1, row));
    });
    // Swaps the current bookmark with its neighbour, where step is -1 for up and 1 for down. Both
    // rows are checked, so moving row 0 up gives target -1 and does nothing. The selection follows
    // the moved bookmark, so repeated clicks carry it further.
    const auto move = [this](int step) {
        const int row = m_list->currentRow();
        const int target = row + step;
        if (!validRow(m_list, row) || !validRow(m_list, target))
            return;
        std::swap(m_bookmarks[static_cast<size_t>(row)], m_bookmarks[static_cast<size_t>(target)]);
        refreshTo(target);
    };
    connect(m_up, &QPushButton::clicked, this, [move] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [move] { move(1); });
    refreshTo(m_bookmarks.empty() ? -1 : 0);
}

ManageBookmarksDialog::~ManageBookmarksDialog() = default;

// Rebuilds the rows from m_bookmarks and selects `row`, then sets the buttons from whatever row is
// current. A row outside the list, such as -1, leaves nothing selected and disables all four
// buttons.
void ManageBookmarksDialog::refreshTo(int row)
{
    if (row != -2) {
        // Clearing and reselecting would emit currentRowChanged and call this method again in the
        // middle of the rebuild. The blocker ends with this block, and the buttons are then set
        // once below.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const core::timeline::TimelineBookmark &bookmark : m_bookmarks)
            m_list->addItem(bookmark.name.isEmpty() ? tr("(unnamed bookmark)") : bookmark.name);
        if (validRow(m_list, row))
            m_list->setCurrentRow(row);
    }
    const int current = m_list->currentRow();
    const bool valid = validRow(m_list, current);
    m_rename->setEnabled(valid);
    m_delete->setEnabled(valid);
    // With three rows, row 0 allows only Move Down and row 2 only Move Up, since 2 + 1 < 3 is
    // false. A single row allows neither.
    m_up->setEnabled(valid && current >= 1);
    m_down->setEnabled(valid && current + 1 < m_list->count());
}

void ManageBookmarksDialog::rename()
{
    const int row = m_list->currentRow();
    if (!validRow(m_list, row))
        return;
    // The prompt starts from the stored name, so an unnamed bookmark shows an empty field and not
    // the placeholder text of its row.
    if (const std::optional<QString> name
        = askName(this, tr("Rename Bookmark"), tr("Name"), m_bookmarks[static_cast<size_t>(row)].name)) {
        m_bookmarks[static_cast<size_t>(row)].name = *name;
        refreshTo(row);
    }
}

// --- Entity templates -------------------------------------------------------

ManageEntityTemplatesDialog::ManageEntityTemplatesDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace), m_templates(workspace->project().entityTemplates())
{
    // m_templates was copied from the project in the initialiser, which dereferences the
    // workspace, so it must not be null. Cancelling simply drops that copy.
    setWindowTitle(tr("Manage Entity Templates"));
    resize(420, 320);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Entity templates are reusable presets. Create one with \"Save Entity as "
                                    "Template…\".")));
    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Entity templates"));
    auto *rename = new QPushButton(tr("Rename…"));
    auto *remove = new QPushButton(tr("Delete"));
    layout->addLayout(listWithButtons(m_list, { rename, remove }), 1);
    QDialogButtonBox *buttons = okCancel(this);
    // Inside this class `accepted` names the private method, which hides the QDialog signal of the
    // same name. OK therefore runs the store step, and the signal itself follows only from
    // accept().
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageEntityTemplatesDialog::accepted);
    layout->addWidget(buttons);

    // Must come after m_list is created, because the handlers capture the pointer's value at this
    // point.
    connectRenameAndDelete(
        this, m_list, rename, remove, m_templates, tr("Rename Template"), tr("Name:"), [this] { refresh(); });
    refresh();
}

ManageEntityTemplatesDialog::~ManageEntityTemplatesDialog() = default;

// Rebuilds the rows from the working copy, while category names are looked up in the live
// taxonomy. A null category id means any category; an id the taxonomy does not find is shown as
// unknown.
void ManageEntityTemplatesDialog::refresh()
{
    // Has to be read before clear(), which resets the current row.
    const int previous = m_list->currentRow();
    m_list->clear();
    const core::taxonomy::Taxonomy &taxonomy = m_workspace->project().taxonomy();
    for (const core::entity::EntityTemplate &entry : m_templates) {
        QString category;
        if (entry.categoryId.isNull())
            category = tr("(any category)");
        else if (const core::taxonomy::Category *found = taxonomy.category(entry.categoryId))
            category = found->name();
        else
            category = tr("(unknown category)");
        // The entry count fills %n and picks the plural form. Both texts go into one arg() call so
        // that a template name containing "%2" is shown as typed and not replaced by the category.
        m_list->addItem(
            tr("%1 — %2, %n field(s)", nullptr, static_cast<int>(entry.fieldValues.size())).arg(entry.name, category));
    }
    // After the last row is deleted, the old index equals the new count, so no row is reselected
    // here.
    if (validRow(m_list, previous))
        m_list->setCurrentRow(previous);
}

void ManageEntityTemplatesDialog::accepted()
{
    // Hands over the whole edited list at once. On failure the message is shown and the dialog
    // stays open with the edits kept, so the user can correct them or cancel.
    const core::foundation::Result<bool> set
        = app::entity::setEntityTemplates(m_workspace->project(), m_workspace->undoStack(), m_templates);
    if (!set) {
        QMessageBox::warning(this, windowTitle(), set.message());
        return;
    }
    accept();
}

// --- View presets -----------------------------------------------------------

ManageTimelineViewPresetsDialog::ManageTimelineViewPresetsDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace), m_presets(workspace->project().timelineViewPresets())
{
    setWindowTitle(tr("Manage Timeline Presets"));
    resize(380, 300);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Your saved timeline presets. Create one with \"Save Current View as Preset…\". "
                                    "The built-in presets are always available and are not listed here.")));
    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Timeline presets"));
    auto *rename = new QPushButton(tr("Rename…"));
    auto *remove = new QPushButton(tr("Delete"));
    layout->addLayout(listWithButtons(m_list, { rename, remove }), 1);
    QDialogButtonBox *buttons = okCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageTimelineViewPresetsDialog::accepted);
    layout->addWidget(buttons);

    // The handlers edit m_presets, the copy made in the initialiser, so the project's presets stay
    // unchanged until OK.
    connectRenameAndDelete(
        this, m_list, rename, remove, m_presets, tr("Rename Preset"), tr("Name:"), [this] { refresh(); });
    refresh();
}

ManageTimelineViewPresetsDialog::~ManageTimelineViewPresetsDialog() = default;

// Rebuilds the rows in m_presets order and keeps the row number, not the preset, selected:
// deleting row 1 of three selects the entry that was at row 2.
void ManageTimelineViewPresetsDialog::refresh()
{
    const int previous = m_list->currentRow();
    m_list->clear();
    for (const core::timeline::TimelineViewPreset &preset : m_presets)
        m_list->addItem(preset.name);
    if (validRow(m_list, previous))
        m_list->setCurrentRow(previous);
}

void ManageTimelineViewPresetsDialog::accepted()
{
    // Closes the dialog only once the list has been stored; an error leaves it open with m_presets
    // as edited.
    const core::foundation::Result<bool> set
        = app::timeline::setTimelineViewPresets(m_workspace->project(), m_workspace->undoStack(), m_presets);
    if (!set) {
        QMessageBox::warning(this, windowTitle(), set.message());
        return;
    }
    accept();
}

// --- Timelines --------------------------------------------------------------

ManageTimelinesDialog::ManageTimelinesDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace)
{
    setWindowTitle(tr("Manage Timelines"));
    resize(420, 320);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("Rename or delete a timeline. Create one from the Timeline dock (\"+ Timeline\").")));
    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Timelines"));
    auto *rename = new QPushButton(tr("Rename…"));
    auto *remove = new QPushButton(tr("Delete"));
    layout->addLayout(listWithButtons(m_list, { rename, remove }), 1);
    // Close has the reject role, so it arrives as rejected(). It reverts nothing, since each
    // rename or delete has already been applied.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(rename, &QPushButton::clicked, this, &ManageTimelinesDialog::rename);
    connect(remove, &QPushButton::clicked, this, &ManageTimelinesDialog::remove);
    refresh();
}

ManageTimelinesDialog::~ManageTimelinesDialog() = default;

// Collects the timelines from all project objects, sorts them by title and refills the rows. Ids
// for which objectAs gives null are skipped.
void ManageTimelinesDialog::refresh()
{
    const int previous = m_list->currentRow();
    const core::project::Project &project = m_workspace->project();
    std::vector<const core::timeline::Timeline *> timelines;
    for (const ContentId id : project.objectIds()) {
        if (const auto *timeline = project.objectAs<core::timeline::Timeline>(id))
            timelines.push_back(timeline);
    }
    // Compares titles by the user's locale and breaks ties by id, so timelines with equal titles
    // keep the same order at each refresh.
    std::sort(timelines.begin(), timelines.end(), [](const auto *a, const auto *b) {
        const int order = QString::localeAwareCompare(a->title(), b->title());
        return order != 0 ? order < 0 : a->id().toString() < b->id().toString();
    });
    m_list->clear();
    // m_timelineIds is refilled in step with the rows, because rename() and remove() find their
    // timeline by using the row as an index into it.
    m_timelineIds.clear();
    for (const core::timeline::Timeline *timeline : timelines) {
        m_timelineIds.push_back(timeline->id());
        m_list->addItem(timeline->title().isEmpty() ? tr("(untitled)") : timeline->title());
    }
    // Keeps the row number, not the timeline. If "A" in row 0 of A, B, C is renamed to "Z", the
    // order becomes B, C, Z and row 0 now selects B. Without a usable old row, as on first
    // opening, the first one is chosen.
    if (validRow(m_list, previous))
        m_list->setCurrentRow(previous);
    else if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void ManageTimelinesDialog::rename()
{
    const int row = m_list->currentRow();
    if (!validRow(m_list, row))
        return;
    // The row only yields an id, and the object is looked up again on each use, so no timeline
    // pointer is kept between actions.
    auto *timeline = m_workspace->project().objectAs<core::timeline::Timeline>(m_timelineIds[static_cast<size_t>(row)]);
    if (!timeline)
        return;
    const std::optional<QString> title = askName(this, tr("Rename Timeline"), tr("Title:"), timeline->title());
    if (!title)
        return;
    const core::foundation::Result<bool> renamed
        = app::timeline::renameTimeline(m_workspace->project(), m_workspace->undoStack(), timeline->id(), *title);
    if (!renamed)
        QMessageBox::warning(this, tr("Rename Timeline"), renamed.message());
    // Runs after a failure too, so the rows show what the project holds now. A new title can also
    // change the sort order.
    refresh();
}

void ManageTimelinesDialog::remove()
{
    const int row = m_list->currentRow();
    if (!validRow(m_list, row))
        return;
    core::project::Project &project = m_workspace->project();
    const ContentId timelineId = m_timelineIds[static_cast<size_t>(row)];
    const auto *timeline = project.objectAs<core::timeline::Timeline>(timelineId);
    if (!timeline)
        return;
    // The events found here only decide the wording of the question. The deletion below is given
    // just the timeline's id.
    std::vector<ContentId> events;
    for (const ContentId id : project.objectIds()) {
        const auto *event = project.objectAs<core::timeline::TimelineEvent>(id);
        if (event && event->timelineId() == timelineId)
            events.push_back(id);
    }
    const QString question = events.empty()
        ? tr("Delete the timeline \"%1\"?").arg(timeline->title())
        : tr("Delete the timeline \"%1\" and all its events?").arg(timeline->title());
    // Only an explicit Yes goes on; any other way of closing the box leaves the project untouched.
    if (QMessageBox::question(this, tr("Delete Timeline"), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const core::foundation::Result<void> deleted
        = app::timeline::deleteTimeline(project, m_workspace->undoStack(), timelineId);
    if (!deleted)
        QMessageBox::warning(this, tr("Delete Timeline"), deleted.message());
    // Rereads the project whether or not the deletion worked, which also brings m_timelineIds back
    // in line with the rows.
    refresh();
}

} // namespace iw::desktop::timeline
