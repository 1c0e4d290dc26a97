/*
 * Shows the selected category or entity as a column of widgets, and rebuild() decides which page
 * that is: the category editor, an entity of the open project, an entity from a mounted library,
 * or an empty state. For the project's own entities it records the page's shape in m_page, so that
 * a later rebuild can update the existing cards instead of replacing them. Before reading an
 * entity it brings the backlink index and the reference choices up to date, guarded by a stamp of
 * revisions. Dragging a card moves a drop line among cards of the same origin and ends in a queued
 * request to reorder; the order is not changed here.
 */
#include "desktop/codex/codexcards.h"

#include "desktop/codex/categorypropertieseditor.h"
#include "desktop/codex/entityheader.h"

#include "app/document/backlinkindex.h"
#include "app/document/mentionindex.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/propertycard.h"

#include <QtCore/QTimer>

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::codex {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using theme::PropertyCard;

namespace {

// Distance in pixels from the top or bottom of the viewport within which a drag scrolls the page.
constexpr int kAutoScrollMargin = 24;
// Pixels per timer tick. At one tick every 40 ms that is 25 ticks, or 300 pixels, a second.
constexpr int kAutoScrollPixels = 12;

// Climbs the whole parent chain, because a scroll area puts its viewport between itself and the
// widget it shows. Returns null outside a scroll area, and dragging then works without
// auto-scroll.
QScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            return area;
    }
    return nullptr;
}

} // namespace

// The layout and the timer must exist before rebuild(), which uses both without a check.
CodexInspector::CodexInspector(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_layout->setSpacing(8);
    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(40);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &CodexInspector::autoScrollTick);
    rebuild();
}

CodexInspector::~CodexInspector() = default;

// Everything derived from the old workspace goes before the rebuild: the index was made from its
// project, the page record points to its source, and an old stamp could make catchUpWithProject
// skip its work. The selected ids stay and are looked up in the new workspace.
void CodexInspector::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_page.reset();
    m_backlinkIndex.reset();
    m_readStamp.reset();
    m_referenceChoices.clear();
    rebuild();
}

// Each index is built when a page first needs it; catchUpWithProject keeps
// a built one current.
// The backlink index holds the mention index of the same project and
// libraries: one read of every document and name serves both.
const app::document::MentionIndex &CodexInspector::currentMentionIndex()
{
    return currentBacklinkIndex().mentionIndex();
}

// Needs a workspace, which it uses without a check. The first call builds the index; setWorkspace
// discards it.
app::document::BacklinkIndex &CodexInspector::currentBacklinkIndex()
{
    if (!m_backlinkIndex) {
        m_backlinkIndex
            = std::make_unique<app::document::BacklinkIndex>(m_workspace->project(), &m_workspace->libraries());
    }
    return *m_backlinkIndex;
}

// Collects what decides whether cached names and references may be stale: the latest object
// revision, the latest category change, and an address and serial for each project. The host comes
// first and the libraries follow, so two mounts give three pairs, and mounting or unmounting one
// changes the stamp. A library without a loaded project counts with serial 0.
CodexInspector::SourceStamp CodexInspector::currentStamp() const
{
    SourceStamp stamp;
    stamp.objects = core::content::ContentObject::latestRevision();
    stamp.categories = core::taxonomy::latestCategoryChange();
    if (m_workspace) {
        const core::project::Project &project = m_workspace->project();
        stamp.projects.emplace_back(&project, project.serial());
        for (const app::library::MountedLibrary &library : m_workspace->libraries().libraries()) {
            const core::project::Project *mounted = library.project.get();
            stamp.projects.emplace_back(mounted, mounted ? mounted->serial() : 0);
        }
    }
    return stamp;
}

void CodexInspector::catchUpWithProject()
{
    if (!m_workspace)
        return;
    const SourceStamp stamp = currentStamp();
    // An equal stamp means nothing has changed since the last read. After setWorkspace the stored
    // stamp is empty and equals no real one, so the first call goes on.
    if (m_readStamp == stamp)
        return;
    // Names changed since the last view are matched, and documents edited
    // since count. After a plain edit only the edited objects are scanned
    // again, so selecting the next entity does not wait on the whole project.
    // The reference choices read the entities' names and categories; a
    // refresh that only scanned edited texts and values left those alone,
    // and one that followed renames left every entity where it was filed
    // (anything else about entities rebuilds the index): only names moved.
    using Refresh = app::document::BacklinkIndex::Refresh;
    // With no index built yet there is nothing to refresh. Treating that as a change of everything
    // clears the reference choices, which may have been filled without an index.
    const Refresh refreshed = m_backlinkIndex ? m_backlinkIndex->refresh() : Refresh::everything;
    if (refreshed == Refresh::names)
        renameReferenceChoices();
    else if (refreshed != Refresh::unchanged && refreshed != Refresh::sources)
        m_referenceChoices.clear();
    m_readStamp = stamp;
}

// Clears the category id, as setCategory clears the entity id, so at most one of the two is set.
// rebuild() relies on this to choose the page.
void CodexInspector::setEntity(ContentId id)
{
    m_categoryId = CategoryId();
    m_entityId = id;
    rebuild();
}

void CodexInspector::setCategory(CategoryId id)
{
    m_categoryId = id;
    m_entityId = ContentId();
    rebuild();
}

// Taking the focus away sends a focus-out event to the field being typed in. Focus outside the
// inspector is left alone; the inspector itself is tested separately because isAncestorOf() does
// not count a widget as its own ancestor.
void CodexInspector::commitPendingEdits()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
}

// Finds the entity, tries to update the page in place, and only if that fails tears everything
// down and builds anew. Pointers to cards or to the header must not be kept across a call, since
// either may be deleted.
void CodexInspector::rebuild()
{
    // Drag state goes first, because the dragged card may be deleted below and a later timer tick
    // would otherwise use it.
    m_autoScrollTimer->stop();
    m_draggedCard = nullptr;
    m_dropBeforeKey.clear();
    m_dropIndicatorY = -1;

    const core::entity::Entity *entity = nullptr;
    const core::project::Project *owner = nullptr;
    if (m_workspace) {
        catchUpWithProject();
        if (m_categoryId.isNull() && !m_entityId.isNull()) {
            const app::library::MountedLibraries &libraries = m_workspace->libraries();
            entity
                = dynamic_cast<const core::entity::Entity *>(libraries.findObject(m_workspace->project(), m_entityId));
            owner = libraries.owningProject(m_workspace->project(), m_entityId);
        }
    }
    // An entity of the open project gets the full page with reordering and in-place refresh; one
    // owned by another project gets the library view. Fields and taxonomy come from the owning
    // project in both cases.
    const bool ownPage = entity && (!owner || owner == &m_workspace->project());
    const core::project::Project *source = owner ? owner : (m_workspace ? &m_workspace->project() : nullptr);
    std::vector<core::taxonomy::EffectiveField> fields;
    std::vector<PageField> page;
    if (entity) {
        fields = source->effectiveFieldsWithOrigin(entity);
        if (ownPage) {
            page = pageFields(*entity, fields, source->taxonomy());
            // Success leaves every widget in place, so this must come before any of the clearing
            // below.
            if (refreshEntityPage(*entity, *source, fields, page))
                return;
        }
    }

    // These hold plain pointers to widgets that the loop below deletes, so they are emptied first.
    m_page.reset();
    m_cards.clear();
    m_cardEntries.clear();
    m_expandCollapseButton = nullptr;
    // The category editor outlives every rebuild.
    if (m_categoryEditor) {
        // The loop deletes the widget of each item it takes, so the editor has to leave the layout
        // beforehand. It stays a child of the inspector, hidden until a category is shown.
        m_layout->removeWidget(m_categoryEditor);
        m_categoryEditor->setParent(this);
        m_categoryEditor->hide();
    }
    // A layout item does not delete its widget, so both are deleted. For a stretch, widget() is
    // null and deleting it does nothing.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_workspace)
        return;

    if (!m_categoryId.isNull()) {
        if (!m_categoryEditor) {
            m_categoryEditor = new CategoryPropertiesEditor(this);
            // Connected only when the editor is created. Connecting on every rebuild would forward
            // one edit several times.
            connect(m_categoryEditor, &CategoryPropertiesEditor::categoryEdited, this, &CodexInspector::entityEdited);
        }
        m_categoryEditor->setWorkspace(m_workspace);
        m_categoryEditor->setCategory(m_categoryId);
        m_layout->addWidget(m_categoryEditor, 1);
        m_categoryEditor->show();
        return;
    }

    // Reached with nothing selected, and also when the id is not found or belongs to an object
    // that is not an entity.
    if (!entity) {
        m_layout->addWidget(
            new theme::EmptyStateWidget(tr("Select an entity or a category in the Codex to see and edit it here.")), 1);
        return;
    }

    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    const core::taxonomy::Taxonomy &taxonomy = source->taxonomy();
    // Filled along the way and moved into m_page at the very end, so a recorded page is a finished
    // one. A library page is not recorded, and its next rebuild starts from nothing.
    EntityPage kept;
    kept.source = source;
    kept.fields = std::move(page);
    m_layout->addWidget(buildHeader(*entity, taxonomy, ownPage ? &kept : nullptr));
    if (!ownPage) {
        buildLibraryView(*entity, fields, libraries.isEditable(project, m_entityId));
    } else {
        if (fields.empty()) {
            auto *none = new QLabel(tr("This entity has no properties yet."));
            none->setWordWrap(true);
            none->setForegroundRole(QPalette::PlaceholderText);
            m_layout->addWidget(none);
        }
        // The in-place refresh pairs m_cardEntries with the fields by index, so the cards must be
        // added in field order, one for each field.
        for (const core::taxonomy::EffectiveField &field : fields)
            addFieldCard(*entity, field, taxonomy);
        refreshIndentation();
        buildAliasesSection(*entity, true);
        // Takes the card that the section has just appended, so no other card may be added between
        // the two calls. The same goes for the gallery below.
        kept.aliases = m_cards.back();
        buildGallerySection(*entity, true);
        kept.gallery = m_cards.back();
        kept.galleryEmpty = entity->gallery().empty();
        m_layout->addWidget(buildButtonsRow());
    }
    kept.backlinks = buildBacklinksSection();
    m_layout->addStretch(1);
    refreshExpandCollapseButton();
    if (ownPage)
        m_page = std::move(kept);
}

// A lighter path for renames: it keeps the cards and rewrites only texts and values. It falls back
// on rebuild() if there is no recorded page, the entity is not found, its project differs, or the
// counts of fields and cards disagree.
void CodexInspector::relabel()
{
    const core::entity::Entity *entity = nullptr;
    const core::project::Project *owner = nullptr;
    if (m_workspace && m_page && m_categoryId.isNull() && !m_entityId.isNull()) {
        const app::library::MountedLibraries &libraries = m_workspace->libraries();
        entity = dynamic_cast<const core::entity::Entity *>(libraries.findObject(m_workspace->project(), m_entityId));
        owner = libraries.owningProject(m_workspace->project(), m_entityId);
    }
    const core::project::Project *source = owner ? owner : (m_workspace ? &m_workspace->project() : nullptr);
    if (!entity || m_page->source != source || m_page->fields.size() != m_cardEntries.size()) {
        rebuild();
        return;
    }
    // A rename changes which texts name the entity and the names the
    // references and mention lines show; where each property comes from
    // and which buttons its card offers stay as they were.
    catchUpWithProject();
    // The header's own category text is handed back to it, so only the name changes.
    m_page->header->setTexts(entity->name(), m_page->header->category());
    for (std::size_t i = 0; i < m_cardEntries.size(); ++i)
        refreshFieldValue(m_cardEntries[i], *entity, m_page->fields[i].effective.field, true);
    refreshAliases(*entity);
    refreshBacklinks();
    refreshExpandCollapseButton();
}

// Describes the shape of a page, field by field, for comparison with the one on screen. Two
// entities whose lists are equal can share the same cards; only names and values are then filled
// in again.
std::vector<CodexInspector::PageField> CodexInspector::pageFields(const core::entity::Entity &entity,
    const std::vector<core::taxonomy::EffectiveField> &fields, const core::taxonomy::Taxonomy &taxonomy) const
{
    std::vector<PageField> page;
    page.reserve(fields.size());
    for (const core::taxonomy::EffectiveField &effective : fields) {
        PageField entry { effective, false };
        // Which category a property comes from only changes its card's
        // summary and buttons, which every refresh sets again.
        entry.effective.categoryId = CategoryId();
        if (effective.entityId.isNull()) {
            // Asked only for fields that do not come from an entity. The mark is set if some
            // category defines the key and the first of them is found in this taxonomy.
            const std::vector<CategoryId> defining
                = taxonomy.categoriesDefiningField(entity.categoryId(), effective.field.key());
            entry.decorated = !defining.empty() && taxonomy.category(defining.front());
        }
        page.push_back(std::move(entry));
    }
    return page;
}

// Returns false before touching anything, so the caller can still rebuild. If the shown page has
// three fields and the next entity has the same three, the cards are reused; a fourth field makes
// the lists differ and forces a rebuild.
bool CodexInspector::refreshEntityPage(const core::entity::Entity &entity, const core::project::Project &source,
    const std::vector<core::taxonomy::EffectiveField> &fields, const std::vector<PageField> &page)
{
    if (!m_page || m_page->source != &source || m_page->fields != page || m_cardEntries.size() != fields.size())
        return false;
    const core::taxonomy::Taxonomy &taxonomy = source.taxonomy();
    // Null for an entity without a known category; the header then gets an empty category text.
    const core::taxonomy::Category *filed = taxonomy.category(entity.categoryId());
    m_page->header->setTexts(entity.name(), filed ? filed->name() : QString());
    for (std::size_t i = 0; i < fields.size(); ++i)
        refreshFieldCard(m_cardEntries[i], entity, fields[i], taxonomy);
    refreshIndentation();
    refreshSections(entity);
    refreshExpandCollapseButton();
    return true;
}

// Only cards that share where they come from can be reordered.
void CodexInspector::refreshIndentation()
{
    for (const CardEntry &entry : m_cardEntries) {
        // The count includes the entry itself, so 2 means at least one other card to trade places
        // with. With origins X, X and Y the first two cards are indented and the third is not.
        const auto sameOrigin = std::count_if(m_cardEntries.begin(), m_cardEntries.end(),
            [&entry](const CardEntry &other) { return other.origin == entry.origin; });
        entry.card->setIndented(sameOrigin >= 2);
    }
}

// The button exists only while an entity page or library view is shown. Call this after cards are
// added, folded or opened, since both its text and its enabled state come from m_cards.
void CodexInspector::refreshExpandCollapseButton()
{
    if (!m_expandCollapseButton)
        return;
    m_expandCollapseButton->setText(PropertyCard::expandCollapseLabel(m_cards));
    m_expandCollapseButton->setEnabled(!m_cards.empty());
}

// Runs before any card exists. The click handler reads m_cards at the time of the click, so cards
// added later are covered. If at least one card is open, all are closed; otherwise all are opened.
// The page argument is null for a library entity, whose header is not recorded.
QWidget *CodexInspector::buildHeader(
    const core::entity::Entity &entity, const core::taxonomy::Taxonomy &taxonomy, EntityPage *page)
{
    m_expandCollapseButton = new QToolButton;
    m_expandCollapseButton->setAutoRaise(true);
    m_expandCollapseButton->setToolTip(tr("Show every property as a single line, or open them all again"));
    connect(m_expandCollapseButton, &QToolButton::clicked, this, [this] {
        PropertyCard::setAllCollapsed(m_cards, PropertyCard::anyExpanded(m_cards));
        refreshExpandCollapseButton();
    });
    auto *header = new EntityHeader(m_expandCollapseButton);
    const core::taxonomy::Category *filed = taxonomy.category(entity.categoryId());
    header->setTexts(entity.name(), filed ? filed->name() : QString());
    if (page)
        page->header = header;
    return header;
}

QWidget *CodexInspector::buildButtonsRow()
{
    auto *buttons = new QWidget;
    // The fixed height keeps the row from taking up spare space in the column.
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *addField = new QPushButton(tr("+ Add Field"));
    addField->setToolTip(tr("Add a field to this entity's category"));
    connect(addField, &QPushButton::clicked, this, &CodexInspector::addFieldRequested);
    auto *lifespan = new QPushButton(tr("Lifespan…"));
    lifespan->setToolTip(tr("Set when this entity was born and died"));
    connect(lifespan, &QPushButton::clicked, this, &CodexInspector::lifespanRequested);
    row->addWidget(addField);
    row->addWidget(lifespan);
    row->addStretch(1);
    return buttons;
}

// Shows an entity of another project. A value gets an editor only if the library is writable and
// the field is not fixed, so a fixed value stays read-only even in a writable library.
void CodexInspector::buildLibraryView(
    const core::entity::Entity &entity, const std::vector<core::taxonomy::EffectiveField> &fields, bool writable)
{
    auto *note = new QLabel(writable ? tr("From a read/write library — edits save back to it.")
                                     : tr("From a mounted library — read-only."));
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    m_layout->addWidget(note);
    if (fields.empty())
        m_layout->addWidget(new QLabel(tr("This category defines no fields yet.")));
    for (const core::taxonomy::EffectiveField &effective : fields) {
        const core::taxonomy::Field &field = effective.field;
        const QString value = shownValue(entity, field);
        PropertyCard *card = addCard(QStringLiteral("field:") + field.key(), field.label());
        card->setTitle(cardTitle(field, value));
        card->setBody(writable && !field.isFixed() ? buildValueEditor(field, value) : buildReadOnlyValue(field, value));
    }
    buildAliasesSection(entity, writable);
    buildGallerySection(entity, writable);
}

// The gate for edits: null without a workspace or selection, when the owning library may not be
// edited, or when the object is not an entity.
core::entity::Entity *CodexInspector::editableEntity() const
{
    if (!m_workspace || m_entityId.isNull())
        return nullptr;
    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    if (!libraries.isEditable(project, m_entityId))
        return nullptr;
    return dynamic_cast<core::entity::Entity *>(libraries.findObject(project, m_entityId));
}

// Names the project that holds the entity, so that an edit can go where the entity lives. The host
// is asked first and then each library; an entity that may not be edited gives null.
core::project::Project *CodexInspector::entityProject() const
{
    if (!editableEntity())
        return nullptr;
    core::project::Project &host = m_workspace->project();
    if (host.contains(m_entityId))
        return &host;
    for (app::library::MountedLibrary &library : m_workspace->libraries().libraries()) {
        if (library.project->contains(m_entityId))
            return library.project.get();
    }
    return nullptr;
}

// Emits entityEdited only on success. A refusal is shown under the title and leaves the page as it
// is.
void CodexInspector::showOutcome(const QString &title, const core::foundation::Result<void> &outcome)
{
    if (!outcome) {
        QMessageBox::information(this, title, outcome.message());
        return;
    }
    Q_EMIT entityEdited();
}

// Reordering -----------------------------------------------------------------

const CodexInspector::CardEntry *CodexInspector::entryOf(const PropertyCard *card) const
{
    // A null result marks a card without an entry here. updateDropIndicator and dropCard then
    // start no move.
    for (const CardEntry &entry : m_cardEntries) {
        if (entry.card == card)
            return &entry;
    }
    return nullptr;
}

// Works out where a card released at this position would land, counting only cards with the same
// origin. Take two such cards 40 high with tops at 0 and 48: y = 30 is past the first centre, 19,
// but above the second, 67, so the key is the second card's and the line is drawn at 44. The
// position is in the inspector's coordinates, like the card geometry.
void CodexInspector::updateDropIndicator(PropertyCard *card, QPoint position)
{
    const CardEntry *entry = entryOf(card);
    if (!entry)
        return;
    m_draggedCard = card;
    m_dropBeforeKey.clear();
    m_dropIndicatorY = -1;
    const CardEntry *last = nullptr;
    for (const CardEntry &member : m_cardEntries) {
        if (member.origin != entry->origin)
            continue;
        const QRect rect = member.card->geometry();
        last = &member;
        if (position.y() < rect.center().y()) {
            m_dropBeforeKey = member.key;
            m_dropIndicatorY = rect.top() - 4;
            break;
        }
    }
    // Past the last centre the key stays empty, which means the end of the group. The 4 pixels put
    // the line midway in the 8-pixel gap between cards.
    if (m_dropIndicatorY < 0 && last)
        m_dropIndicatorY = last->card->geometry().bottom() + 4;

    if (QScrollArea *area = enclosingScrollArea(this)) {
        // Turns the position into viewport coordinates when the inspector is the scrolled widget,
        // as y() is then negative by the amount scrolled. Scrolled by 300, a position of 310 gives
        // 10, which is inside the margin and scrolls up.
        const int pointer = y() + position.y();
        const int height = area->viewport()->height();
        if (pointer < kAutoScrollMargin) {
            m_autoScrollStep = -kAutoScrollPixels;
        } else if (pointer > height - kAutoScrollMargin) {
            m_autoScrollStep = kAutoScrollPixels;
        } else {
            m_autoScrollStep = 0;
            m_autoScrollTimer->stop();
        }
        // Starting a running timer resets its interval. Doing so on every mouse move could keep it
        // from firing at all.
        if (m_autoScrollStep != 0 && !m_autoScrollTimer->isActive())
            m_autoScrollTimer->start();
    }
    update();
}

void CodexInspector::autoScrollTick()
{
    QScrollArea *area = enclosingScrollArea(this);
    if (!area || !m_draggedCard) {
        m_autoScrollTimer->stop();
        return;
    }
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->value() + m_autoScrollStep);
    // The cards have moved under a pointer that may be standing still, so no mouse event would
    // correct the line. Mapping the pointer after the scroll gives its new position, and the call
    // also stops the timer once the pointer has left the margin.
    updateDropIndicator(m_draggedCard, mapFromGlobal(QCursor::pos()));
}

// Computes the target once more for the release point and copies the keys and the decision out
// before clearing the drag state. The timer is stopped after that call, which may have started it
// again.
void CodexInspector::dropCard(PropertyCard *card, QPoint position)
{
    updateDropIndicator(card, position);
    const CardEntry *entry = entryOf(card);
    const QString key = entry ? entry->key : QString();
    const QString beforeKey = m_dropBeforeKey;
    const bool moves = entry && dropChangesOrder(*entry, beforeKey);
    m_autoScrollTimer->stop();
    m_draggedCard = nullptr;
    m_dropBeforeKey.clear();
    m_dropIndicatorY = -1;
    update();
    if (moves) {
        // The window answers by rebuilding, which deletes the card whose
        // release handler is still running: let that return first.
        QMetaObject::invokeMethod(
            this, [this, key, beforeKey] { Q_EMIT moveFieldBeforeRequested(key, beforeKey); }, Qt::QueuedConnection);
    }
}

// Plays the move through on a list of keys to filter out drops that change nothing. With A, B, C,
// dropping A before B gives A, B, C again and returns false; dropping A before C gives B, A, C and
// returns true. An empty or unknown key means the end.
bool CodexInspector::dropChangesOrder(const CardEntry &entry, const QString &beforeKey) const
{
    // Needed on its own: the dragged key is removed from the list before the search, so it would
    // not be found and the card would seem to move to the end.
    if (beforeKey == entry.key)
        return false;
    QStringList order;
    for (const CardEntry &member : m_cardEntries) {
        if (member.origin == entry.origin)
            order.append(member.key);
    }
    QStringList moved = order;
    moved.removeAll(entry.key);
    const qsizetype before = beforeKey.isEmpty() ? -1 : moved.indexOf(beforeKey);
    if (before < 0)
        moved.append(entry.key);
    else
        moved.insert(before, entry.key);
    return moved != order;
}

void CodexInspector::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A value of -1 stands for no drop line. The line is painted on the inspector itself, beneath
    // its child widgets, so it shows in the gaps between cards.
    if (m_dropIndicatorY < 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(QPalette::Highlight), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(8, m_dropIndicatorY, width() - 8, m_dropIndicatorY);
}

} // namespace iw::desktop::codex
