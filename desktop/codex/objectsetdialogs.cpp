/*
 * Lets the writer edit two sets of names on a content object: its tags and the audiences it is
 * limited to. Both dialogs copy the current set into widgets when built and leave the object alone
 * until accept. There the widgets are read into a new set, the project holding the object is
 * looked up, and the change goes through an operation that is given the workspace's undo stack. A
 * refused operation shows its message and keeps the dialog open with the edits in place; without
 * an object, a workspace or a holding project the dialog closes and nothing is pushed.
 */
#include "desktop/codex/objectsetdialogs.h"

#include "app/content/objectoperations.h"
#include "app/document/manuscriptqueries.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <set>

namespace iw::desktop::codex {

namespace {

// QDialog::accept is virtual, so connecting to the base method still runs the accept override of
// the dialog passed in.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The project that holds the object: the open one or a mounted library's.
core::project::Project *holdingProject(app::workspace::Workspace &workspace, const core::content::ContentObject &object)
{
    core::project::Project &host = workspace.project();
    // The open project is asked first, so it wins if a library holds the same id. The mounted
    // library keeps ownership of a project returned from the loop.
    if (host.contains(object.id()))
        return &host;
    for (app::library::MountedLibrary &library : workspace.libraries().libraries()) {
        if (library.project->contains(object.id()))
            return library.project.get();
    }
    return nullptr;
}

// Whether the dialog may close: an operation's refusal is shown and keeps it
// open.
bool acceptedOutcome(QWidget *dialog, const QString &title, const core::foundation::Result<void> &outcome)
{
    // A Result tests true on success; its message is read only after a refusal.
    if (outcome)
        return true;
    QMessageBox::information(dialog, title, outcome.message());
    return false;
}

} // namespace

ObjectTagsDialog::ObjectTagsDialog(
    core::content::ContentObject *object, app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_object(object), m_workspace(workspace)
{
    setWindowTitle(tr("Tags"));
    resize(320, 300);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Free-form labels for organizing and filtering this item."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *row = new QHBoxLayout;
    m_tagList = new QListWidget;
    m_tagList->setAccessibleName(tr("Tags"));
    if (m_object) {
        for (const QString &tag : m_object->tags())
            m_tagList->addItem(tag);
    }
    row->addWidget(m_tagList, 1);
    auto *column = new QVBoxLayout;
    auto *add = new QPushButton(tr("Add…"));
    auto *remove = new QPushButton(tr("Remove"));
    column->addWidget(add);
    column->addWidget(remove);
    column->addStretch(1);
    row->addLayout(column);
    layout->addLayout(row, 1);
    layout->addWidget(okCancel(this));
    connect(add, &QPushButton::clicked, this, &ObjectTagsDialog::addTag);
    // Deleting an item also takes it out of its list, and with no current item this deletes null,
    // which does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete m_tagList->currentItem(); });
}

ObjectTagsDialog::~ObjectTagsDialog() = default;

void ObjectTagsDialog::addTag()
{
    // The suggestions are a help, not a limit: the input box is editable, so a tag used nowhere
    // yet can be typed.
    const QStringList suggestions
        = m_workspace ? app::document::allTags(m_workspace->project(), m_workspace->libraries()) : QStringList();
    bool ok = false;
    const QString typed = QInputDialog::getItem(this, tr("Add Tag"), tr("Tag:"), suggestions, 0, true, &ok).trimmed();
    // Cancelling, blank text and a tag already listed all leave the list as it is. Case counts, so
    // "Hero" can be added beside "hero".
    if (!ok || typed.isEmpty() || !m_tagList->findItems(typed, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        return;
    m_tagList->addItem(typed);
}

void ObjectTagsDialog::accept()
{
    core::project::Project *project = m_object && m_workspace ? holdingProject(*m_workspace, *m_object) : nullptr;
    if (project) {
        // The set is built from all the rows, not from the additions and removals, and replaces
        // the object's tags as a whole.
        std::set<QString> tags;
        for (int row = 0; row < m_tagList->count(); ++row)
            tags.insert(m_tagList->item(row)->text());
        if (!acceptedOutcome(this, tr("Tags"),
                app::content::setObjectTags(m_workspace->undoStack(), *project, m_object->id(), tags)))
            return;
    }
    QDialog::accept();
}

ObjectVisibilityDialog::ObjectVisibilityDialog(
    core::content::ContentObject *object, app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_object(object), m_workspace(workspace)
{
    setWindowTitle(tr("Visibility"));
    auto *layout = new QVBoxLayout(this);
    if (m_workspace)
        m_audienceNames = m_workspace->project().audiences();
    if (m_audienceNames.empty()) {
        auto *note = new QLabel(tr("No audiences are defined yet. Use File ▸ Manage Audiences… to create some, then "
                                   "you can restrict this item to them."));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // An empty set stands for no restriction. An object without audiences opens with the first box
    // ticked, while one limited to "Editors" opens with it clear and the "Editors" box ticked.
    const std::set<QString> current = m_object ? m_object->audiences() : std::set<QString>();
    m_everyoneBox = new QCheckBox(tr("Visible to everyone"));
    m_everyoneBox->setChecked(current.empty());
    layout->addWidget(m_everyoneBox);
    layout->addWidget(new QLabel(tr("Or make it visible only to:")));
    for (const QString &name : m_audienceNames) {
        auto *box = new QCheckBox(name);
        box->setChecked(current.contains(name));
        box->setEnabled(!m_everyoneBox->isChecked());
        layout->addWidget(box);
        // Box i belongs to m_audienceNames[i], and accept relies on that pairing, so both lists
        // must keep the same order and length.
        m_audienceBoxes.push_back(box);
    }
    connect(m_everyoneBox, &QCheckBox::toggled, this, [this](bool everyone) {
        // Only the enabled state changes. The ticks stay, so turning the first box on and off
        // again brings back the earlier choice.
        for (QCheckBox *box : m_audienceBoxes)
            box->setEnabled(!everyone);
    });
    layout->addWidget(okCancel(this));
}

ObjectVisibilityDialog::~ObjectVisibilityDialog() = default;

void ObjectVisibilityDialog::accept()
{
    core::project::Project *project = m_object && m_workspace ? holdingProject(*m_workspace, *m_object) : nullptr;
    if (project) {
        std::set<QString> audiences;
        // Ticks left on disabled boxes must not count, so the set stays empty while the first box
        // is on.
        if (!m_everyoneBox->isChecked()) {
            for (std::size_t i = 0; i < m_audienceBoxes.size(); ++i) {
                if (m_audienceBoxes[i]->isChecked())
                    audiences.insert(m_audienceNames[i]);
            }
        }
        const core::foundation::Result<QStringList> set
            = app::content::setObjectVisibility(m_workspace->undoStack(), *project, m_object->id(), audiences);
        if (!set) {
            QMessageBox::information(this, tr("Visibility"), set.message());
            return;
        }
    }
    QDialog::accept();
}

} // namespace iw::desktop::codex
