// The inspector's property cards: one per effective property, its origin
// decorations and the editor of the entity's value.

#include "desktop/codex/codexcards.h"

#include "app/content/displayname.h"
#include "app/document/mentionindex.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/entityoperations.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/theme/growingtextedit.h"
#include "desktop/theme/propertycard.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <optional>
#include <set>

namespace iw::desktop::codex {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::Field;
using core::taxonomy::FieldType;
using theme::PropertyCard;

namespace {

// The name becomes both tooltip and accessible name, because the button itself shows only an arrow
// or a single glyph. It is created without a parent, so the caller has to place it in a card or
// layout.
QToolButton *headerButton(const QString &name)
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

QToolButton *arrowButton(const QString &name, Qt::ArrowType arrow)
{
    QToolButton *button = headerButton(name);
    button->setArrowType(arrow);
    return button;
}

QToolButton *textButton(const QString &name, const QString &text)
{
    QToolButton *button = headerButton(name);
    button->setText(text);
    return button;
}

// Values are free text, so the format is fixed to plain: with QLabel's default detection, a value
// such as "<b>x</b>" would be rendered as markup instead of shown as typed.
QLabel *plainValueLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Takes finished HTML, so the caller escapes whatever text it puts in. External opening stays off
// because the hrefs hold content ids, not URLs; a click then reaches the linkActivated handlers,
// which emit sourceActivated.
QLabel *linkLabel(const QString &html)
{
    auto *label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(
        Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(false);
    label->setWordWrap(true);
    return label;
}

// The id travels in the href and is read back with ContentId::fromString when the link is clicked.
// Only the name needs escaping: "A & B" becomes "A &amp; B". The two-argument arg() substitutes in
// one pass, so a "%2" inside a name is left alone.
QString entityLink(ContentId id, const QString &name)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(id.toString(), name.toHtmlEscaped());
}

// A value editor with the line of mentions under it.
QWidget *withMentions(QWidget *editor, QLabel *mentions)
{
    // Without mentions the editor itself becomes the card's body, with no wrapper.
    // refreshValueEditor depends on this: a body that differs from the editor tells it that a
    // mentions line is on screen.
    if (!mentions)
        return editor;
    auto *column = new QWidget;
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(editor);
    layout->addWidget(mentions);
    return column;
}

// True for the types that buildValueEditor edits with a growing text field, its default case. The
// two must agree, since only such values are searched for mentions. A new type with its own widget
// has to be excluded here too.
bool isTextLike(FieldType type)
{
    return type != FieldType::boolean && type != FieldType::reference && type != FieldType::choice;
}

} // namespace

// A fixed value wins over whatever the entity stores under the same key. A property the entity has
// no value for reads as an empty string, so unset and empty look alike to the cards.
QString CodexInspector::shownValue(const core::entity::Entity &entity, const Field &field)
{
    if (field.isFixed())
        return field.fixedValue();
    return entity.value(field.key()).value_or(QString());
}

PropertyCard *CodexInspector::addCard(const QString &cardKey, const QString &name, int at)
{
    auto *card = new PropertyCard(name, this);
    // The collapsed state is restored before the signal is connected, so setting it neither
    // touches the set of keys nor refreshes the expand/collapse button for a card still being
    // built.
    card->setCollapsed(m_collapsedKeys.contains(cardKey));
    // The state is remembered under the card key rather than the card, so it outlives this widget
    // and applies to the next card created with the same key.
    connect(card, &PropertyCard::collapsedChanged, this, [this, cardKey](bool collapsed) {
        if (collapsed)
            m_collapsedKeys.insert(cardKey);
        else
            m_collapsedKeys.erase(cardKey);
        refreshExpandCollapseButton();
    });
    // A row of -1 appends to the layout. The list below is always appended to, whatever the row,
    // so the order of m_cards can differ from the order on screen.
    m_layout->insertWidget(at, card);
    m_cards.push_back(card);
    return card;
}

void CodexInspector::addFieldCard(const core::entity::Entity &entity, const core::taxonomy::EffectiveField &effective,
    const core::taxonomy::Taxonomy &taxonomy)
{
    const Field &field = effective.field;
    const QString value = shownValue(entity, field);
    // The collapse key holds the property key but no entity id: collapsing "field:age" on one
    // entity keeps that property collapsed on the next entity that has it.
    PropertyCard *card = addCard(QStringLiteral("field:") + field.key(), field.label());
    card->setTitle(cardTitle(field, value));
    CardEntry entry { card, field.key(), CategoryId() };
    // A fixed property gets a label and its entry's editor stays null. refreshFieldValue makes the
    // same distinction, so it never reaches for an editor on such a card.
    if (field.isFixed()) {
        card->setBody(plainValueLabel(displayValue(field, value)));
    } else {
        entry.editor = buildValueEditor(field, value);
        card->setBody(isTextLike(field.type()) ? withMentions(entry.editor, buildMentionsLine(value)) : entry.editor);
    }
    // A null entity id marks a property that comes from a category; otherwise it names the entity
    // owning the property.
    if (effective.entityId.isNull())
        entry.origin = decorateCategoryField(entry, entity, field, taxonomy);
    else
        decorateOwnField(entry, entity, effective);
    // The entry is stored as a copy, so this has to come after the decoration, which fills in the
    // origin and the move buttons. The drag handlers below capture the card and not the entry,
    // which is local to this call.
    m_cardEntries.push_back(entry);
    connect(card, &PropertyCard::reorderDragged, this,
        [this, card](QPoint position) { updateDropIndicator(card, position); });
    connect(card, &PropertyCard::reorderDropped, this, [this, card](QPoint position) { dropCard(card, position); });
}

// The counterpart of addFieldCard for a card that is reused. The field must have the definition
// the card was built with: the body and editor are cast according to its type, and the buttons
// keep the key they were connected with.
void CodexInspector::refreshFieldCard(CardEntry &entry, const core::entity::Entity &entity,
    const core::taxonomy::EffectiveField &effective, const core::taxonomy::Taxonomy &taxonomy)
{
    const Field &field = effective.field;
    refreshFieldValue(entry, entity, field);
    if (effective.entityId.isNull()) {
        entry.origin = decorateCategoryField(entry, entity, field, taxonomy);
    } else {
        // An entity's own property has no category of origin, so the entry is reset to the same
        // null id addFieldCard leaves there.
        entry.origin = CategoryId();
        decorateOwnField(entry, entity, effective);
    }
}

void CodexInspector::refreshFieldValue(
    CardEntry &entry, const core::entity::Entity &entity, const Field &field, bool valueKept)
{
    const QString value = shownValue(entity, field);
    entry.card->setTitle(cardTitle(field, value));
    if (field.isFixed()) {
        if (auto *label = qobject_cast<QLabel *>(entry.card->body()))
            label->setText(displayValue(field, value));
    } else {
        refreshValueEditor(entry, field, value, valueKept);
    }
}

// Used both for new and for reused cards, so everything that depends on the entity is set on each
// call, while the buttons are created once.
CategoryId CodexInspector::decorateCategoryField(
    CardEntry &entry, const core::entity::Entity &entity, const Field &field, const core::taxonomy::Taxonomy &taxonomy)
{
    ++m_cardDecorations;
    const std::vector<CategoryId> defining = taxonomy.categoriesDefiningField(entity.categoryId(), field.key());
    // The first category listed as defining the key counts as the origin. With none, or with one
    // the taxonomy cannot find, the function returns early and the card gets no summary and no
    // buttons.
    const CategoryId origin = defining.empty() ? CategoryId() : defining.front();
    const core::taxonomy::Category *declaring = defining.empty() ? nullptr : taxonomy.category(origin);
    if (!declaring)
        return origin;
    PropertyCard *card = entry.card;
    const QString name = declaring->name();
    // Fixed is tested first: a property fixed by the entity's own category gets the text about the
    // fixed value, not the one inviting the writer to edit it here.
    if (field.isFixed()) {
        card->setSummary(tr("fixed by %1").arg(name),
            tr("“%1” supplies this value for everything beneath it, so it is the same here as on every other "
               "entity and cannot be changed from this panel. Change it on the category and it changes everywhere "
               "at once.")
                .arg(name));
    } else if (declaring->id() == entity.categoryId()) {
        card->setSummary(tr("from %1").arg(name),
            tr("This property belongs to the category “%1”, so every entity in it — and in every category beneath "
               "it — has it. Editing the value here changes only this entity; removing the property changes all of "
               "them.")
                .arg(name));
    } else {
        card->setSummary(tr("from %1").arg(name),
            tr("This property belongs to the category “%1”, which this entity's category inherits from. Moving or "
               "removing it here changes “%1”, and so every category and entity beneath it.")
                .arg(name));
    }
    const QString key = field.key();
    // A null up button means the card has not been decorated yet. Without this test each refresh
    // would add another set of buttons. The handlers capture the key, which stays right because a
    // reused card keeps its property.
    if (!entry.up) {
        entry.up = arrowButton(tr("Move field up"), Qt::UpArrow);
        connect(entry.up, &QToolButton::clicked, this, [this, key] { Q_EMIT moveFieldRequested(key, -1); });
        entry.down = arrowButton(tr("Move field down"), Qt::DownArrow);
        connect(entry.down, &QToolButton::clicked, this, [this, key] { Q_EMIT moveFieldRequested(key, 1); });
        QToolButton *remove = textButton(tr("Remove field"), QStringLiteral("✕"));
        connect(remove, &QToolButton::clicked, this, [this, key] { Q_EMIT removeFieldRequested(key); });
        card->addHeaderWidget(entry.up);
        card->addHeaderWidget(entry.down);
        card->addHeaderWidget(remove);
    }
    // Set on every call, because the neighbours depend on the entity's category and a reused card
    // may now show an entity from another one. The steps -1 and 1 match the deltas the buttons
    // send.
    entry.up->setEnabled(!taxonomy.adjacentFieldKey(entity.categoryId(), key, -1).isEmpty());
    entry.down->setEnabled(!taxonomy.adjacentFieldKey(entity.categoryId(), key, 1).isEmpty());
    return origin;
}

void CodexInspector::decorateOwnField(
    CardEntry &entry, const core::entity::Entity &entity, const core::taxonomy::EffectiveField &effective)
{
    ++m_cardDecorations;
    PropertyCard *card = entry.card;
    // The property is owned by another entity, so the card only names that owner and gets no move,
    // promote or remove buttons. Without a workspace the owner's name stays empty.
    if (effective.entityId != entity.id()) {
        const QString owner = m_workspace
            ? app::content::displayName(m_workspace->libraries().findObject(m_workspace->project(), effective.entityId))
            : QString();
        card->setSummary(tr("from %1").arg(owner),
            tr("This property belongs to “%1” and reaches this entity because the category between them asks for "
               "it. Change it on “%1”.")
                .arg(owner));
        return;
    }
    card->setSummary(tr("this entity only"),
        tr("This property belongs to “%1” and to nothing else — no other entity in its category has it. Use ↥ to "
           "give it to the whole category instead.")
            .arg(entity.name()));
    const QString key = effective.field.key();
    if (!entry.up) {
        entry.up = arrowButton(tr("Move property up"), Qt::UpArrow);
        connect(entry.up, &QToolButton::clicked, this, [this, key] { Q_EMIT moveFieldRequested(key, -1); });
        entry.down = arrowButton(tr("Move property down"), Qt::DownArrow);
        connect(entry.down, &QToolButton::clicked, this, [this, key] { Q_EMIT moveFieldRequested(key, 1); });
        QToolButton *promote = textButton(tr("Give this property to the whole category"), QStringLiteral("↥"));
        connect(promote, &QToolButton::clicked, this, [this, key] { Q_EMIT promoteFieldRequested(key); });
        QToolButton *remove = textButton(tr("Remove property"), QStringLiteral("✕"));
        connect(remove, &QToolButton::clicked, this, [this, key] { Q_EMIT removeFieldRequested(key); });
        card->addHeaderWidget(entry.up);
        card->addHeaderWidget(entry.down);
        card->addHeaderWidget(promote);
        card->addHeaderWidget(remove);
    }
    const std::vector<Field> &own = entity.ownFields();
    // The first own property cannot move up and the last cannot move down. With keys a, b, c, the
    // card of a can only go down and that of c only up; a single property has both arrows
    // disabled. The empty test protects front() and back(), which need at least one element.
    entry.up->setEnabled(!own.empty() && own.front().key() != key);
    entry.down->setEnabled(!own.empty() && own.back().key() != key);
}

// Each editor receives its value before its signal is connected, so building a card stores
// nothing. From then on every change goes through applyFieldValue with the captured key.
QWidget *CodexInspector::buildValueEditor(const Field &field, const QString &value)
{
    const QString key = field.key();
    switch (field.type()) {
    case FieldType::boolean: {
        auto *box = new QCheckBox;
        box->setAccessibleName(field.label());
        // Only the exact text "true" ticks the box; an empty or unset value shows as unticked, in
        // agreement with cardTitle.
        box->setChecked(value == QLatin1String("true"));
        connect(box, &QCheckBox::toggled, this,
            [this, key](bool on) { applyFieldValue(key, on ? QStringLiteral("true") : QStringLiteral("false")); });
        return box;
    }
    case FieldType::choice: {
        auto *combo = new QComboBox;
        combo->setAccessibleName(field.label());
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(10);
        combo->addItems(field.options());
        // A value that is not among the options gives index -1, which leaves the combo box without
        // a selection. The stored value stays as it is until the writer picks an option.
        combo->setCurrentIndex(int(field.options().indexOf(value)));
        connect(
            combo, &QComboBox::textActivated, this, [this, key](const QString &text) { applyFieldValue(key, text); });
        return combo;
    }
    case FieldType::reference:
        return buildReferenceEditor(field, value);
    default:
        break;
    }
    auto *edit = new theme::GrowingTextEdit;
    edit->setAccessibleName(field.label());
    edit->setPlainText(value);
    connect(edit, &theme::GrowingTextEdit::editingFinished, this,
        [this, key, edit] { applyFieldValue(key, edit->toPlainText()); });
    return edit;
}

void CodexInspector::refreshValueEditor(CardEntry &entry, const Field &field, const QString &value, bool valueKept)
{
    switch (field.type()) {
    case FieldType::boolean: {
        // Only the writer's click stores a value.
        auto *box = static_cast<QCheckBox *>(entry.editor);
        // toggled is emitted for setChecked as well as for clicks, so it has to be silenced while
        // another entity's value is shown.
        const QSignalBlocker blocker(box);
        box->setChecked(value == QLatin1String("true"));
        return;
    }
    case FieldType::choice:
        // No blocker is needed here: textActivated is emitted only when the user picks an item,
        // not by setCurrentIndex.
        static_cast<QComboBox *>(entry.editor)->setCurrentIndex(int(field.options().indexOf(value)));
        return;
    case FieldType::reference: {
        // For a reference the entry's editor is the row widget from buildReferenceEditor, so the
        // combo box and the open button are looked up among its children.
        auto *combo = entry.editor->findChild<QComboBox *>();
        fillReferenceChoices(combo, field, value);
        // The button normally follows currentIndexChanged, but new candidates can put a different
        // entity, or none, at an unchanged index. The state is therefore set again from the
        // current data.
        if (auto *open = entry.editor->findChild<QToolButton *>())
            open->setEnabled(!combo->currentData().toString().isEmpty());
        return;
    }
    default:
        break;
    }
    QLabel *mentions = buildMentionsLine(value);
    // The editor is reused only if there is no mentions line now and there was none before.
    // Otherwise editor and body are made anew, and the entry must point at the new editor for
    // later refreshes.
    if (mentions || entry.card->body() != entry.editor) {
        entry.editor = buildValueEditor(field, value);
        entry.card->setBody(withMentions(entry.editor, mentions));
        return;
    }
    // Tested only after the mentions line, because renaming an entity can change which names the
    // text mentions even though the text itself is the same.
    if (valueKept)
        return;
    auto *edit = static_cast<theme::GrowingTextEdit *>(entry.editor);
    // setPlainText resets the cursor and the undo history even for identical text, so it is called
    // only when the text differs.
    if (edit->toPlainText() != value)
        edit->setPlainText(value);
}

void CodexInspector::fillReferenceChoices(QComboBox *combo, const Field &field, const QString &value)
{
    // With their names, the shown entity and the value are found in the
    // sorted candidates at once.
    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    // Gives no name for a null id, for an id that is not found and for an object that is not an
    // entity. An entity with an empty name still counts as found.
    const auto nameOf = [&](ContentId id) {
        const auto *entity
            = id.isNull() ? nullptr : dynamic_cast<const core::entity::Entity *>(libraries.findObject(project, id));
        return entity ? std::optional<QString>(entity->name()) : std::nullopt;
    };
    // The cast relies on buildReferenceEditor having set this model, so the model must be in place
    // before the first call.
    auto *choices = static_cast<ReferenceChoiceModel *>(combo->model());
    choices->setCandidates(referenceChoices(field.referenceCategory()),
        { nameOf(m_entityId).value_or(QString()), m_entityId.isNull() ? QString() : m_entityId.toString() });
    const std::optional<QString> target = value.isEmpty() ? std::nullopt : nameOf(ContentId::fromString(value));
    int current = choices->rowOf({ target.value_or(QString()), value });
    // The value names an existing entity that is not among the candidates. It gets an extra row at
    // the end so that the reference stays visible: if the model then has 5 rows, row 4 is
    // selected.
    if (current < 0 && target) {
        choices->setExtraRow(tr("%1 (outside this property's category)").arg(*target), value);
        current = choices->rowCount() - 1;
    }
    // An id that matches no row and no entity falls back to the first row. This changes only the
    // display; the stored value remains, since setCurrentIndex does not emit activated.
    combo->setCurrentIndex(std::max(current, 0));
    QString tip;
    if (!field.referenceCategory().isNull()) {
        const QString category = app::entity::categoryName(project, field.referenceCategory());
        if (!category.isEmpty())
            tip = tr("Points at %1, or anything filed beneath it.").arg(category);
    }
    combo->setToolTip(tip);
}

QWidget *CodexInspector::buildReferenceEditor(const Field &field, const QString &value)
{
    auto *row = new QWidget;
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *combo = new QComboBox;
    combo->setAccessibleName(field.label());
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);

    // The combo box is the model's parent, so the model is deleted with it. It starts without
    // candidates; the next call supplies them and selects the value.
    combo->setModel(new ReferenceChoiceModel(tr("— none —"), nullptr, QString(), combo));
    fillReferenceChoices(combo, field, value);
    const QString key = field.key();
    // activated reports only the user's own choice, so filling the rows or selecting a value from
    // code stores nothing.
    connect(combo, &QComboBox::activated, this,
        [this, key, combo](int index) { applyFieldValue(key, combo->itemData(index).toString()); });

    auto *open = new QToolButton;
    open->setAutoRaise(true);
    open->setText(QStringLiteral("→"));
    open->setToolTip(tr("Open the referenced entity"));
    open->setAccessibleName(tr("Open the referenced entity"));
    const auto updateOpen = [open, combo] { open->setEnabled(!combo->currentData().toString().isEmpty()); };
    updateOpen();
    connect(combo, &QComboBox::currentIndexChanged, open, updateOpen);
    // The id is read at the time of the click, because a refresh may have pointed the same row at
    // another entity's value since the button was made.
    connect(open, &QToolButton::clicked, this, [this, combo] {
        const QString id = combo->currentData().toString();
        if (!id.isEmpty())
            Q_EMIT sourceActivated(ContentId::fromString(id));
    });
    layout->addWidget(combo, 1);
    layout->addWidget(open);
    return row;
}

QWidget *CodexInspector::buildReadOnlyValue(const Field &field, const QString &value)
{
    if (field.type() == FieldType::reference && !value.isEmpty()) {
        const ContentId id = ContentId::fromString(value);
        const auto *target = dynamic_cast<const core::entity::Entity *>(
            m_workspace->libraries().findObject(m_workspace->project(), id));
        // A reference whose target cannot be found is shown as its raw id, without a link.
        if (!target)
            return plainValueLabel(value);
        QLabel *link = linkLabel(entityLink(id, target->name()));
        connect(link, &QLabel::linkActivated, this,
            [this](const QString &href) { Q_EMIT sourceActivated(ContentId::fromString(href)); });
        return link;
    }
    if (isTextLike(field.type())) {
        if (QLabel *mentions = buildMentionsLine(value))
            return withMentions(plainValueLabel(value), mentions);
    }
    return plainValueLabel(displayValue(field, value));
}

ReferenceChoices CodexInspector::referenceChoices(CategoryId referenceCategory)
{
    // The reference stays valid while the map grows, as std::map does not move its elements. A
    // null pointer means not read yet; a category without candidates keeps a non-null empty list
    // and is not searched again.
    ReferenceChoices &kept = m_referenceChoices[referenceCategory];
    if (kept)
        return kept;
    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    std::vector<ReferenceChoice> candidates;
    for (const ContentId id : libraries.allObjects(project)) {
        const auto *candidate = dynamic_cast<const core::entity::Entity *>(libraries.findObject(project, id));
        if (candidate && app::entity::entityInCategory(libraries, project, referenceCategory, *candidate))
            candidates.push_back({ candidate->name(), id.toString() });
    }
    // Sorted because fillReferenceChoices looks rows up by name and id together;
    // renameReferenceChoices has to restore this order after names change.
    std::sort(candidates.begin(), candidates.end());
    kept = std::make_shared<const std::vector<ReferenceChoice>>(std::move(candidates));
    return kept;
}

void CodexInspector::renameReferenceChoices()
{
    // Reading a category's candidates walks every object of the project;
    // a rename reads the names of the candidates alone.
    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    for (auto &entry : m_referenceChoices) {
        ReferenceChoices &kept = entry.second;
        if (!kept)
            continue;
        std::vector<ReferenceChoice> candidates;
        candidates.reserve(kept->size());
        for (const ReferenceChoice &choice : *kept) {
            const auto *candidate = dynamic_cast<const core::entity::Entity *>(
                libraries.findObject(project, ContentId::fromString(choice.id)));
            // A candidate that can no longer be found keeps its previous name, so the list has the
            // same members before and after.
            candidates.push_back({ candidate ? candidate->name() : choice.name, choice.id });
        }
        std::sort(candidates.begin(), candidates.end());
        // A new list replaces the old one instead of being edited in place, so whoever still
        // shares the old one sees it unchanged. Combo boxes show the new names once
        // fillReferenceChoices runs for them.
        kept = std::make_shared<const std::vector<ReferenceChoice>>(std::move(candidates));
    }
}

QLabel *CodexInspector::buildMentionsLine(const QString &value)
{
    if (value.isEmpty() || !m_workspace)
        return nullptr;
    std::set<ContentId> seen;
    QStringList links;
    for (const app::document::Mention &mention : currentMentionIndex().findMentions(value)) {
        // Leaves out the shown entity itself and repeats, keeping the order of first mention. If
        // the text mentions A, B and A again while B is shown, one link to A remains.
        if (mention.entityId == m_entityId || !seen.insert(mention.entityId).second)
            continue;
        const auto *mentioned = dynamic_cast<const core::entity::Entity *>(
            m_workspace->libraries().findObject(m_workspace->project(), mention.entityId));
        // An unnamed entity is skipped, since its link would have no text to click. The link shows
        // the entity's current name, whatever wording in the text matched it.
        if (mentioned && !mentioned->name().isEmpty())
            links.append(entityLink(mention.entityId, mentioned->name()));
    }
    if (links.isEmpty())
        return nullptr;
    QLabel *line
        = linkLabel(QStringLiteral("%1 %2").arg(tr("Mentions:").toHtmlEscaped(), links.join(QStringLiteral(" · "))));
    connect(line, &QLabel::linkActivated, this,
        [this](const QString &href) { Q_EMIT sourceActivated(ContentId::fromString(href)); });
    return line;
}

QString CodexInspector::cardTitle(const Field &field, const QString &value) const
{
    // A boolean's title is a translated word, and anything but "true", including an unset value,
    // reads as No.
    if (field.type() == FieldType::boolean)
        return value == QLatin1String("true") ? tr("Yes") : tr("No");
    return displayValue(field, value);
}

QString CodexInspector::displayValue(const Field &field, const QString &value) const
{
    if (field.type() != FieldType::reference || value.isEmpty() || !m_workspace)
        return value;
    const auto *target = dynamic_cast<const core::entity::Entity *>(
        m_workspace->libraries().findObject(m_workspace->project(), ContentId::fromString(value)));
    // A reference shows its target's name, or the raw id if no such entity is found.
    return target ? target->name() : value;
}

// All the value editors store through here. Nothing happens when the shown entity may not be
// edited.
void CodexInspector::applyFieldValue(const QString &key, const QString &value)
{
    core::entity::Entity *entity = editableEntity();
    if (!entity)
        return;
    // An unset value compares equal to an empty one, so leaving an untouched empty text field adds
    // no undo command.
    if (entity->value(key).value_or(QString()) == value)
        return;
    // The project is the one holding the entity, which can be a writable library rather than the
    // open project, while the command goes on the workspace's undo stack either way.
    showOutcome(tr("Edit Property"),
        app::entity::setEntityValue(m_workspace->undoStack(), *entityProject(), entity->id(), key, value));
}

} // namespace iw::desktop::codex
