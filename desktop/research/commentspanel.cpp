/*
 * Shows comment threads as a tree, grouped by the object they are about, and runs the commands
 * that change them. Widgets are made on first need: a workspace given earlier is only remembered,
 * and build fills the tree from it. Each row carries ids, not pointers, and each command looks its
 * comment up again from the id. A successful change goes through changed, which tells listeners
 * and then rebuilds the whole tree, so no tree item may be kept across a command.
 */
#include "desktop/research/commentspanel.h"

#include "app/content/displayname.h"
#include "app/research/commentoperations.h"
#include "app/research/commentthreads.h"
#include "app/workspace/workspace.h"
#include "core/content/objectkind.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QDateTime>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <utility>

namespace iw::desktop::research {

using core::foundation::ContentId;
using core::research::Comment;

namespace {

// Comment rows hold their own id under Qt::UserRole and the object's id under this role. Group
// rows hold only the object's id.
constexpr int objectRole = Qt::UserRole + 1;

// Accepts a null item, as when the tree has no current row, and gives a null id for it.
ContentId idAt(const QTreeWidgetItem *item, int role)
{
    return item ? ContentId::fromString(item->data(0, role).toString()) : ContentId();
}

} // namespace

CommentsPanel::CommentsPanel(QWidget *parent) : LazyPanel(parent)
{ }

void CommentsPanel::build()
{
    auto *addButton = new QToolButton;
    addButton->setAutoRaise(true);
    addButton->setIcon(theme::themedIcon(theme::Add));
    addButton->setToolTip(tr("Add Comment… — add a comment on the selected object"));
    addButton->setAccessibleName(tr("Add Comment"));
    m_showResolved = new QCheckBox(tr("Show resolved"));
    m_showResolved->setToolTip(tr("Include resolved threads in the list"));
    auto *row = new QHBoxLayout;
    row->addWidget(addButton);
    row->addStretch();
    row->addWidget(m_showResolved);

    m_tree = new QTreeWidget;
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setAccessibleName(tr("Comments"));
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_tree);
    m_stack->addWidget(new theme::EmptyStateWidget(tr("No comments yet.")));
    // Page 0 is the tree and page 1 the empty message, which stays up until a refresh finds
    // something to list.
    m_stack->setCurrentIndex(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_stack, 1);

    connect(addButton, &QToolButton::clicked, this, &CommentsPanel::addComment);
    connect(m_showResolved, &QCheckBox::toggled, this, &CommentsPanel::refresh);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const ContentId object = idAt(item, objectRole);
        if (!object.isNull())
            Q_EMIT objectActivated(object);
    });
    auto *deleteShortcut = new QShortcut(QKeySequence::Delete, m_tree);
    // Limits the shortcut to the tree's own focus, so Delete pressed in another widget does not
    // remove a thread.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] {
        const ContentId id = idAt(m_tree->currentItem(), Qt::UserRole);
        // Group rows and comments the project does not hold stop here, before any question is
        // asked.
        if (projectComment(id))
            deleteThread(id);
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CommentsPanel::showContextMenu);
    // Catches up with a workspace that was set before the widgets existed.
    if (m_workspaceGiven)
        refresh();
}

CommentsPanel::~CommentsPanel() = default;

void CommentsPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    // Set even for a null workspace: it records that the call was made, not that a project is
    // open.
    m_workspaceGiven = true;
    if (isBuilt())
        refresh();
}

void CommentsPanel::setTarget(ContentId id)
{
    // Only stored here. The object may go away later, so addComment checks it again before using
    // it.
    m_targetId = id;
}

// Takes the first of USERNAME and USER that is not empty, and the translated "You" when neither is
// set.
QString CommentsPanel::authorName()
{
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.isEmpty() ? tr("You") : name;
}

// Asks the project alone, not the mounted libraries. Editing, resolving and deleting use it as
// their gate, so a comment found only in a library can be read here but not changed.
Comment *CommentsPanel::projectComment(ContentId id) const
{
    if (!m_workspace || id.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Comment>(id);
}

void CommentsPanel::refresh()
{
    ensureBuilt();
    m_tree->clear();
    if (!m_workspace) {
        m_stack->setCurrentIndex(1);
        return;
    }
    // These pointers belong to the project and its libraries and are used only during this
    // rebuild; the rows copy what they need.
    const std::vector<const Comment *> comments
        = app::research::allComments(m_workspace->libraries(), m_workspace->project());
    for (const ContentId &object : app::research::commentedObjects(comments))
        addObjectGroup(comments, object, m_showResolved->isChecked());
    // Counts groups, not comments: when each thread is resolved and resolved ones are hidden, the
    // empty message shows although comments exist.
    m_stack->setCurrentIndex(m_tree->topLevelItemCount() > 0 ? 0 : 1);
}

void CommentsPanel::addObjectGroup(const std::vector<const Comment *> &comments, ContentId objectId, bool showResolved)
{
    std::vector<app::research::CommentThread> threads = app::research::commentThreads(comments, objectId);
    if (!showResolved) {
        // Threads are kept or dropped whole. One with an open comment left keeps its resolved
        // entries too, so the conversation stays readable.
        threads.erase(
            std::remove_if(threads.begin(), threads.end(),
                [](const app::research::CommentThread &thread) { return !app::research::hasOpenComments(thread); }),
            threads.end());
    }
    // Leaves before a group row is made, so an object whose threads are all hidden gets no empty
    // heading.
    if (threads.empty())
        return;
    QString label;
    const core::content::ContentObject *object = m_workspace->libraries().findObject(m_workspace->project(), objectId);
    if (!object) {
        label = tr("(deleted object)");
    } else {
        label = app::content::displayName(object);
        // An object without a name is shown by its kind in parentheses.
        if (label.isEmpty())
            label = tr("(%1)").arg(core::content::objectKindName(object->kind()));
    }
    // Counted from the full comment list, not the filtered threads, so the number does not change
    // with the "Show resolved" box.
    const int open = app::research::openCommentCount(comments, objectId);
    if (open > 0)
        label += tr("  (%1 open)").arg(open);
    // Creating the item with the tree as parent puts it in the view at once, which setExpanded
    // needs in order to take effect.
    auto *group = new QTreeWidgetItem(m_tree);
    group->setText(0, label);
    QFont bold = group->font(0);
    bold.setWeight(QFont::Bold);
    group->setFont(0, bold);
    group->setData(0, objectRole, objectId.toString());
    for (const app::research::CommentThread &thread : threads) {
        if (!thread.root)
            continue;
        addCommentTreeItem(group, *thread.root, objectId);
        // addCommentTreeItem returns nothing, but it appends, so the root just added is the
        // group's last child. Replies go beneath it, one level deep.
        QTreeWidgetItem *rootItem = group->child(group->childCount() - 1);
        for (const Comment *reply : thread.replies)
            addCommentTreeItem(rootItem, *reply, objectId);
        rootItem->setExpanded(true);
    }
    group->setExpanded(true);
}

void CommentsPanel::addCommentTreeItem(QTreeWidgetItem *parent, const Comment &comment, ContentId objectId)
{
    // Trimming first keeps leading blank lines from leaving the excerpt empty: a body of
    // "\nFirst\nSecond" gives "First".
    QString excerpt = comment.body().trimmed();
    const qsizetype lineEnd = excerpt.indexOf(u'\n');
    if (lineEnd >= 0)
        excerpt.truncate(lineEnd);
    // Up to 100 characters are shown whole. A line of 101 is cut to 99 plus the ellipsis, so the
    // excerpt never exceeds 100.
    if (excerpt.size() > 100)
        excerpt = excerpt.left(99) + QChar(0x2026);
    auto *item = new QTreeWidgetItem(parent);
    // All four texts go into a single arg call, which replaces the markers in one pass; a "%1"
    // typed in a comment is therefore left as it is.
    item->setText(0,
        tr("%1%2 · %3 — %4")
            .arg(comment.isResolved() ? tr("[resolved] ") : QString(), comment.author(),
                comment.createdAt().toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")), excerpt));
    item->setToolTip(0, comment.body());
    item->setData(0, Qt::UserRole, comment.id().toString());
    item->setData(0, objectRole, objectId.toString());
}

// Lets the writer choose among the named objects of the project and its libraries. Gives a null id
// when there is no workspace, nothing to choose or the choice is cancelled.
ContentId CommentsPanel::pickCommentTarget()
{
    if (!m_workspace)
        return {};
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    const core::project::Project &project = m_workspace->project();
    std::vector<std::pair<QString, ContentId>> named;
    for (const ContentId &id : libraries.allObjects(project)) {
        const QString name = app::content::displayName(libraries.findObject(project, id));
        // An object without a name could not be told apart in the list, so it is left out.
        if (!name.isEmpty())
            named.emplace_back(name, id);
    }
    // Sorted as pairs, so each id moves along with its name.
    std::sort(named.begin(), named.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    if (named.empty()) {
        QMessageBox::information(this, tr("Add Comment"), tr("There are no documents or entities to comment on yet."));
        return {};
    }
    QStringList names;
    for (const auto &entry : named)
        names.append(entry.first);
    // The names must keep their order and number here, because a position in this list is used
    // below as an index into the sorted pairs.
    names = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, tr("Add Comment"), tr("Comment on:"), names, 0, false, &ok);
    if (!ok)
        return {};
    const qsizetype position = names.indexOf(chosen);
    return position >= 0 ? named[static_cast<std::size_t>(position)].second : ContentId();
}

void CommentsPanel::changed()
{
    // Listeners hear of the change before the panel rebuilds its own rows.
    Q_EMIT commentsChanged();
    refresh();
}

void CommentsPanel::addComment()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    ContentId target = m_targetId;
    // The remembered target counts only while it can still be found in the project or a library.
    // Otherwise the writer is asked.
    if (target.isNull() || !m_workspace->libraries().findObject(m_workspace->project(), target))
        target = pickCommentTarget();
    if (!target.isNull())
        addCommentTo(target);
}

void CommentsPanel::addCommentTo(ContentId objectId)
{
    ensureBuilt();
    if (!m_workspace || objectId.isNull())
        return;
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(this, tr("Add Comment"), tr("Comment:"), QString(), &ok);
    // Cancelled and blank input both end here, so no comment made of white space alone is added.
    if (!ok || text.trimmed().isEmpty())
        return;
    // The time is recorded in UTC and turned into local time only when a row is drawn. A failed
    // addition leaves the tree as it is and emits nothing.
    if (app::research::addComment(*m_workspace, objectId, authorName(), text, QDateTime::currentDateTimeUtc()))
        changed();
}

// Unlike editing, this does not ask for the parent to be in the project, so a reply can be tried
// on any listed comment. The object's id is only checked for null; the reply is attached through
// the parent's id.
void CommentsPanel::replyTo(ContentId parentId, ContentId objectId)
{
    ensureBuilt();
    if (!m_workspace || parentId.isNull() || objectId.isNull())
        return;
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(this, tr("Reply"), tr("Reply:"), QString(), &ok);
    if (!ok || text.trimmed().isEmpty())
        return;
    if (app::research::replyToComment(*m_workspace, parentId, authorName(), text, QDateTime::currentDateTimeUtc()))
        changed();
}

void CommentsPanel::editComment(ContentId commentId)
{
    ensureBuilt();
    Comment *comment = projectComment(commentId);
    if (!comment)
        return;
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(this, tr("Edit Comment"), tr("Comment:"), comment->body(), &ok);
    // The input dialog runs its own event loop, during which the comment may go away. The pointer
    // from before it must not be used again, so the comment is looked up anew.
    comment = projectComment(commentId);
    // Unchanged text ends here, so pressing OK without typing does not alter the comment's edit
    // time or notify listeners.
    if (!ok || !comment || text == comment->body())
        return;
    const core::foundation::Result<void> edited
        = app::research::editComment(*m_workspace, commentId, text, QDateTime::currentDateTimeUtc());
    if (!edited) {
        QMessageBox::warning(this, tr("Edit Comment"), edited.message());
        return;
    }
    changed();
}

void CommentsPanel::setResolved(ContentId commentId, bool resolved)
{
    ensureBuilt();
    // Checked first, so an id the project does not hold never reaches the operation.
    if (!projectComment(commentId))
        return;
    if (app::research::setCommentResolved(*m_workspace, commentId, resolved, QDateTime::currentDateTimeUtc()))
        changed();
}

void CommentsPanel::deleteThread(ContentId commentId)
{
    ensureBuilt();
    // Checked before the question, so the writer is not asked to confirm a deletion that cannot
    // take place.
    if (!projectComment(commentId))
        return;
    const auto answer = QMessageBox::question(this, tr("Delete Comment"),
        tr("Delete this comment and its replies? This cannot be redone across a reload."),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (app::research::deleteComment(*m_workspace, commentId))
        changed();
}

void CommentsPanel::showContextMenu(const QPoint &position)
{
    // The menu is about the tree's current row; the position only decides where it opens.
    const QTreeWidgetItem *current = m_tree->currentItem();
    const ContentId commentId = idAt(current, Qt::UserRole);
    const ContentId objectId = idAt(current, objectRole);
    QMenu menu(this);
    menu.addAction(tr("Add Comment…"), this, &CommentsPanel::addComment);
    // Offered on any comment row, including one from a library, while the actions that alter a
    // comment need it to be in the project.
    if (!commentId.isNull())
        menu.addAction(tr("Reply…"), this, [this, commentId, objectId] { replyTo(commentId, objectId); });
    if (const Comment *comment = projectComment(commentId)) {
        const bool resolved = comment->isResolved();
        menu.addAction(tr("Edit…"), this, [this, commentId] { editComment(commentId); });
        // The state is captured when the menu is built, so the action does what its label says: a
        // comment shown as resolved gets "Reopen" and is set to unresolved.
        menu.addAction(resolved ? tr("Reopen") : tr("Resolve"), this,
            [this, commentId, resolved] { setResolved(commentId, !resolved); });
        menu.addSeparator();
        menu.addAction(tr("Delete"), this, [this, commentId] { deleteThread(commentId); });
    }
    // Group rows and comment rows both carry the object's id, so either can open the object.
    if (!objectId.isNull()) {
        menu.addSeparator();
        menu.addAction(tr("Open Object"), this, [this, objectId] { Q_EMIT objectActivated(objectId); });
    }
    // Blocks until the menu closes, so the menu on the stack outlives its actions. They hold ids
    // by value because a refresh they cause destroys the row the menu was opened on.
    menu.exec(m_tree->mapToGlobal(position));
}

} // namespace iw::desktop::research
