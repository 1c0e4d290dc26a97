/*
 * Opens the sample project in a real main window and checks that the codex inspector keeps up with
 * selection, with edits and with undo. Both tests first search the loaded project for an entity
 * that suits them, so they depend on its shape and not on names. They then navigate to it, change
 * the project through an inspector signal or an undoable operation, and read the result back from
 * the category or the cards. The project has to be open before the search, and the entity
 * navigated to before the inspector is read.
 */
#include "desktop/shell/mainwindow.h"

#include "app/entity/codextree.h"
#include "app/entity/entityoperations.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/theme/propertycard.h"

#include "support/windowfixture.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace {

using iw::desktop::codex::CodexInspector;
using iw::desktop::shell::MainWindow;

class CodexInspectorDockTest : public iw::test::WindowTest
{ };

// Gives the first entity whose category defines at least two fields of its own, or null when the
// project has none. Two is the least the move test can work with, since it swaps positions 0 and
// 1.
const iw::core::entity::Entity *firstEntityWithCategoryFields(const iw::core::project::Project &project)
{
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(object.get());
        if (!entity)
            continue;
        // An entity may have no category, so the lookup can give null and is tested before the
        // fields are read.
        const auto *category = project.taxonomy().category(entity->categoryId());
        if (category && category->fields().size() >= 2)
            return entity;
    }
    return nullptr;
}

TEST_F(CodexInspectorDockTest, SelectingAnEntityShowsItAndAMoveRequestIsOneUndoStep)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    auto *inspector = qobject_cast<CodexInspector *>(window.panel(QStringLiteral("Inspector")));
    ASSERT_TRUE(inspector);
    EXPECT_EQ(window.module<iw::desktop::codex::CodexModule>()->inspector(), inspector);

    const iw::core::entity::Entity *entity = firstEntityWithCategoryFields(window.workspace().project());
    ASSERT_TRUE(entity);
    ASSERT_TRUE(window.navigateToEntity(entity->id()));
    EXPECT_EQ(inspector->entityId(), entity->id());
    ASSERT_FALSE(inspector->cards().empty());

    const auto *category = window.workspace().project().taxonomy().category(entity->categoryId());
    // The keys are copied before the move because the field list changes order underneath: with
    // fields [a, b], asking for a at position 1 must leave [b, a].
    const QString first = category->fields().at(0).key();
    const QString second = category->fields().at(1).key();
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    const int steps = stack.undoCount();
    Q_EMIT inspector->moveFieldRequested(first, 1);
    EXPECT_EQ(stack.undoCount(), steps + 1);
    // Read after the move, position 1 holds the field that was moved, so its label is the one the
    // undo text has to name.
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move Property “%1”").arg(category->fields().at(1).label()));
    EXPECT_EQ(category->fields().at(0).key(), second);
    EXPECT_EQ(category->fields().at(1).key(), first);
    window.undo();
    EXPECT_EQ(category->fields().at(0).key(), first);
    // The inspector follows the undo.
    EXPECT_EQ(inspector->entityId(), entity->id());

    // Selecting the category shows its editor.
    const QModelIndex categoryRow = window.codexModel()->indexForCategory(entity->categoryId());
    window.codexTree()->setCurrentIndex(categoryRow);
    EXPECT_EQ(inspector->categoryId(), entity->categoryId());
    EXPECT_NE(inspector->categoryEditor(), nullptr);
}

// The entity's first text property that takes a value of its own.
std::optional<iw::core::taxonomy::Field> firstOwnTextField(
    const iw::core::project::Project &project, const iw::core::entity::Entity &entity)
{
    // Fixed fields are passed over because the test needs a property it can set on the entity
    // itself.
    for (const iw::core::taxonomy::Field &field : project.effectiveFields(&entity)) {
        if (field.type() == iw::core::taxonomy::FieldType::text && !field.isFixed())
            return field;
    }
    return std::nullopt;
}

iw::desktop::theme::PropertyCard *inspectorCard(const CodexInspector &inspector, const QString &name)
{
    for (iw::desktop::theme::PropertyCard *card : inspector.cards()) {
        if (card->name() == name)
            return card;
    }
    return nullptr;
}

// The codex module follows the project's events for its inspector: a step on
// the shown entity, done or undone elsewhere, is shown on the next turn of
// the event loop.
TEST_F(CodexInspectorDockTest, AStepOnTheShownEntityReachesTheInspectorOnTheNextTurn)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    CodexInspector *inspector = window.module<iw::desktop::codex::CodexModule>()->inspector();
    ASSERT_TRUE(inspector);
    iw::core::project::Project &project = window.workspace().project();
    const iw::core::entity::Entity *entity = nullptr;
    QString key;
    QString label;
    for (const auto &[id, object] : project.objects()) {
        const auto *candidate = dynamic_cast<const iw::core::entity::Entity *>(object.get());
        // An entity without a row in the codex tree is skipped, because the test goes on to
        // navigate to its choice there.
        if (!candidate || window.codexModel()->indexForEntity(id) == QModelIndex())
            continue;
        if (const std::optional<iw::core::taxonomy::Field> field = firstOwnTextField(project, *candidate)) {
            entity = candidate;
            key = field->key();
            label = field->label();
            break;
        }
    }
    ASSERT_TRUE(entity);
    ASSERT_TRUE(window.navigateToEntity(entity->id()));
    ASSERT_EQ(inspector->entityId(), entity->id());
    // An unset property counts as empty text here, which is also what its editor is expected to
    // show.
    const QString before = entity->value(key).value_or(QString());
    // Looks the card up anew at each call, so no card pointer is held across a refresh of the
    // inspector. A missing card or a body that is not a text edit gives a marker text, which keeps
    // it apart from an empty value.
    const auto shown = [&] {
        iw::desktop::theme::PropertyCard *card = inspectorCard(*inspector, label);
        const auto *edit = card ? qobject_cast<QTextEdit *>(card->body()) : nullptr;
        return edit ? edit->toPlainText() : QStringLiteral("<no editor>");
    };
    ASSERT_EQ(shown(), before);

    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    ASSERT_TRUE(iw::app::entity::setEntityValue(stack, project, entity->id(), key, QStringLiteral("Seen at once")));
    // The inspector is updated from the event loop and not inside the operation, so the pending
    // events have to run before the card is read. The undo below needs the same.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringLiteral("Seen at once"));
    stack.undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), before);
}

} // namespace
