#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/taxonomy/effectivefield.h"
#include "desktop/codex/referencechoicemodel.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace iw::app::document {
class BacklinkIndex;
class MentionIndex;
} // namespace iw::app::document
namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Field;
class Taxonomy;
} // namespace iw::core::taxonomy
namespace iw::core::undo {
class Command;
}
namespace iw::desktop::theme {
class PropertyCard;
}

namespace iw::desktop::codex {

class CategoryPropertiesEditor;
class EntityHeader;

// The "Inspector" dock: what the codex tree has selected, one entity (a
// column of property cards, then aliases, gallery, two buttons and the
// documents that mention it), one category (the category properties editor)
// or nothing (a hint). It writes values, aliases and the gallery itself, each
// as one undo command on the workspace's stack; everything that changes
// property definitions is asked of the main window through a request signal.
// An entity's page keeps its cards while the next entity shown has the same
// properties (the same definitions from the same places, as when moving
// through a category or its siblings): only values, origins and the sections
// that differ are set again, so that moving the selection neither deletes nor
// creates widgets. Any other rebuild recreates the widgets from the model;
// only the category editor and the set of collapsed card keys live on. What
// is read from the
// whole project (the mention and backlink indexes, the entities a reference
// may point at) is kept between rebuilds while no object, category or mount
// has changed since, so that moving the selection costs the shown entity
// alone. The workspace is not owned. GUI thread only.
class CodexInspector : public QWidget
{
    Q_OBJECT

public:
    explicit CodexInspector(QWidget *parent = nullptr);
    ~CodexInspector() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void setEntity(core::foundation::ContentId id);
    void setCategory(core::foundation::CategoryId id);
    void refresh() { rebuild(); }
    void rebuild();
    // The shown entity was only renamed (its name or aliases): the header,
    // the aliases, the references' choices (which list names) and the
    // documents naming it are shown again; every other card stays as it is.
    // Anything else shown is rebuilt.
    void relabel();
    // Takes the focus from an editor inside the inspector, which commits what
    // it holds; the window calls it before saving, opening and closing.
    void commitPendingEdits();

    core::foundation::ContentId entityId() const { return m_entityId; }
    core::foundation::CategoryId categoryId() const { return m_categoryId; }
    // Every card of the current view, in creation order.
    const std::vector<theme::PropertyCard *> &cards() const { return m_cards; }
    const std::set<QString> &collapsedKeys() const { return m_collapsedKeys; }
    // Null until a category was first shown.
    CategoryPropertiesEditor *categoryEditor() const { return m_categoryEditor; }
    // The key a drag would land before (empty: after the group's last card)
    // and the y of the drop line (-1: none).
    QString dropBeforeKey() const { return m_dropBeforeKey; }
    int dropIndicatorY() const { return m_dropIndicatorY; }
    // How often a property card's origin and buttons were set from the
    // taxonomy since the inspector was made; a rename sets none.
    int cardDecorations() const { return m_cardDecorations; }

Q_SIGNALS:
    void entityEdited();
    void sourceActivated(core::foundation::ContentId id);
    void mediaActivated(core::foundation::ContentId id);
    void addFieldRequested();
    void lifespanRequested();
    void removeFieldRequested(const QString &key);
    void moveFieldRequested(const QString &key, int delta);
    // An empty beforeKey: after the last property of the same origin.
    void moveFieldBeforeRequested(const QString &key, const QString &beforeKey);
    void promoteFieldRequested(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct CardEntry
    {
        theme::PropertyCard *card = nullptr;
        QString key;
        core::foundation::CategoryId origin;
        // The value editor (null for a fixed value, shown by the body label)
        // and the header's move buttons (null when the card has none).
        QWidget *editor = nullptr;
        QToolButton *up = nullptr;
        QToolButton *down = nullptr;
    };

    // What decides the widgets of an entity's property card: the definition
    // and, for an entity's own property, the entity it belongs to (null for
    // a category's); decorated: a category's property with a category that
    // declares it (it then has move and remove buttons).
    struct PageField
    {
        core::taxonomy::EffectiveField effective;
        bool decorated = false;

        friend bool operator==(const PageField &, const PageField &) = default;
    };

    // The widgets of the shown entity's page that a next entity with the
    // same page fields reuses.
    struct EntityPage
    {
        const core::project::Project *source = nullptr;
        std::vector<PageField> fields;
        EntityHeader *header = nullptr;
        theme::PropertyCard *aliases = nullptr;
        theme::PropertyCard *gallery = nullptr;
        bool galleryEmpty = true;
        // Null while no document mentions the entity.
        theme::PropertyCard *backlinks = nullptr;
    };

    // What the project-wide data was read from: the newest object revision
    // and category change of the process (every change of an object or a
    // category moves them) and the projects, the open one and the mounted
    // libraries', by address and serial. While it stays equal, a fresh read
    // would give the same answers.
    struct SourceStamp
    {
        quint64 objects = 0;
        quint64 categories = 0;
        std::vector<std::pair<const core::project::Project *, quint64>> projects;

        friend bool operator==(const SourceStamp &, const SourceStamp &) = default;
    };
    SourceStamp currentStamp() const;
    // Rebuilds the indexes and forgets the reference candidates when the
    // project changed since they were read.
    void catchUpWithProject();
    // The entities a reference to the category may point at, sorted by name,
    // then id; read once per change of the project.
    ReferenceChoices referenceChoices(core::foundation::CategoryId referenceCategory);
    // After entities were only renamed: the kept choices' names read again
    // and sorted, the candidates as they were.
    void renameReferenceChoices();

    std::vector<PageField> pageFields(const core::entity::Entity &entity,
        const std::vector<core::taxonomy::EffectiveField> &fields, const core::taxonomy::Taxonomy &taxonomy) const;
    // Shows the entity in the cards of the page on screen when its fields are
    // the page's; false (nothing changed) when they differ.
    bool refreshEntityPage(const core::entity::Entity &entity, const core::project::Project &source,
        const std::vector<core::taxonomy::EffectiveField> &fields, const std::vector<PageField> &page);
    void refreshFieldCard(CardEntry &entry, const core::entity::Entity &entity,
        const core::taxonomy::EffectiveField &effective, const core::taxonomy::Taxonomy &taxonomy);
    // The card's title and value, the parts that may show names. valueKept:
    // the value is the one on screen (the entity was only renamed), so a text
    // editor is not read back to compare.
    void refreshFieldValue(CardEntry &entry, const core::entity::Entity &entity, const core::taxonomy::Field &field,
        bool valueKept = false);
    void refreshIndentation();
    core::entity::Entity *editableEntity() const;
    // The project holding the shown entity when it may be edited (the open
    // project or a writable library's), else null.
    core::project::Project *entityProject() const;
    // Tells the window the entity changed, or shows why the operation refused.
    void showOutcome(const QString &title, const core::foundation::Result<void> &outcome);
    void refreshExpandCollapseButton();
    // page: where the header's labels are kept for a refresh, or null.
    QWidget *buildHeader(
        const core::entity::Entity &entity, const core::taxonomy::Taxonomy &taxonomy, EntityPage *page = nullptr);
    QWidget *buildButtonsRow();
    void buildLibraryView(
        const core::entity::Entity &entity, const std::vector<core::taxonomy::EffectiveField> &fields, bool writable);

    // Property cards and value editors. at: the layout row the card goes
    // to, -1 for the end.
    theme::PropertyCard *addCard(const QString &cardKey, const QString &name, int at = -1);
    void addFieldCard(const core::entity::Entity &entity, const core::taxonomy::EffectiveField &effective,
        const core::taxonomy::Taxonomy &taxonomy);
    // Sets the card's origin summary and the state of its buttons, adding
    // the buttons the first time; returns the category the property comes
    // from (null for an entity's own).
    core::foundation::CategoryId decorateCategoryField(CardEntry &entry, const core::entity::Entity &entity,
        const core::taxonomy::Field &field, const core::taxonomy::Taxonomy &taxonomy);
    void decorateOwnField(
        CardEntry &entry, const core::entity::Entity &entity, const core::taxonomy::EffectiveField &effective);
    QWidget *buildValueEditor(const core::taxonomy::Field &field, const QString &value);
    // Shows another value in an editor buildValueEditor made for the field,
    // or replaces the card's body when its shape changes (a mentions line).
    void refreshValueEditor(
        CardEntry &entry, const core::taxonomy::Field &field, const QString &value, bool valueKept = false);
    QWidget *buildReferenceEditor(const core::taxonomy::Field &field, const QString &value);
    // Points the combo box's rows at the field's candidates for the shown
    // entity and selects the value.
    void fillReferenceChoices(QComboBox *combo, const core::taxonomy::Field &field, const QString &value);
    QWidget *buildReadOnlyValue(const core::taxonomy::Field &field, const QString &value);
    QLabel *buildMentionsLine(const QString &value);
    // The indexes read every document: each is built when an entity's page
    // first needs it, and brought up to date by a rebuild after the project
    // changed.
    const app::document::MentionIndex &currentMentionIndex();
    app::document::BacklinkIndex &currentBacklinkIndex();
    QString cardTitle(const core::taxonomy::Field &field, const QString &value) const;
    QString displayValue(const core::taxonomy::Field &field, const QString &value) const;
    static QString shownValue(const core::entity::Entity &entity, const core::taxonomy::Field &field);
    void applyFieldValue(const QString &key, const QString &value);

    // Reordering cards by dragging.
    void updateDropIndicator(theme::PropertyCard *card, QPoint position);
    void dropCard(theme::PropertyCard *card, QPoint position);
    bool dropChangesOrder(const CardEntry &entry, const QString &beforeKey) const;
    void autoScrollTick();
    const CardEntry *entryOf(const theme::PropertyCard *card) const;

    // Aliases, gallery and backlinks.
    void buildAliasesSection(const core::entity::Entity &entity, bool editable);
    // Aliases, gallery and backlinks of the page on screen for the entity.
    void refreshSections(const core::entity::Entity &entity);
    void refreshAliases(const core::entity::Entity &entity);
    void refreshBacklinks();
    void buildGallerySection(const core::entity::Entity &entity, bool editable);
    QWidget *buildGalleryBody(const core::entity::Entity &entity, bool editable);
    // Adds the card of the documents mentioning the entity, if any, at the
    // layout row (-1: the end) and returns it.
    theme::PropertyCard *buildBacklinksSection(int at = -1);
    // The objects whose texts name the shown entity, each once, in the
    // backlink index's order.
    std::vector<core::foundation::ContentId> namingSources();
    // Shows the sources in the card's list and title, item by item.
    void fillBacklinks(theme::PropertyCard *card, const std::vector<core::foundation::ContentId> &sources);
    void applyAliases(const QString &text);
    void setGallery(std::vector<core::foundation::ContentId> gallery);
    void addGalleryImage();
    void makeCover(core::foundation::ContentId media);
    void moveGalleryImage(core::foundation::ContentId media, int delta);
    void removeGalleryImage(core::foundation::ContentId media);
    QString galleryImagePath(core::foundation::ContentId media, const QString &assetPath) const;

    app::workspace::Workspace *m_workspace = nullptr;
    core::foundation::ContentId m_entityId;
    core::foundation::CategoryId m_categoryId;
    CategoryPropertiesEditor *m_categoryEditor = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::vector<theme::PropertyCard *> m_cards;
    std::set<QString> m_collapsedKeys;
    QToolButton *m_expandCollapseButton = nullptr;
    std::vector<CardEntry> m_cardEntries;
    theme::PropertyCard *m_draggedCard = nullptr;
    QString m_dropBeforeKey;
    int m_dropIndicatorY = -1;
    QTimer *m_autoScrollTimer = nullptr;
    int m_autoScrollStep = 0;
    std::unique_ptr<app::document::BacklinkIndex> m_backlinkIndex;
    std::optional<SourceStamp> m_readStamp;
    std::map<core::foundation::CategoryId, ReferenceChoices> m_referenceChoices;
    std::optional<EntityPage> m_page;
    int m_cardDecorations = 0;
};

} // namespace iw::desktop::codex
