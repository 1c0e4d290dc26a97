/*
 * Runs a documents module inside a bare module context, playing the window's part: it takes what
 * the module contributes, defines its commands and builds its docks. The fixture creates one
 * document and wires the commands. Two tests then go through a shared table of command ids, before
 * and after the module is attached to an editor and a current document. The other two build a
 * second module of their own, bind its model to the workspace's events, create the docks, and
 * follow a choice from tree to navigation signal and from a requested id back to the tree.
 */
#include "desktop/editor/documentsmodule.h"

#include "app/document/documentoperations.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "support/baremodulecontext.h"

#include "app/document/documenttreemodel.h"
#include "app/events/projectevents.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QTreeView>

#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::editor::DocumentsModule;

using BareContext = iw::test::BareModuleContext;

struct CommandRow
{
    const char *id;
    // Needs a current document to be enabled.
    bool acting;
};

// Both command tests walk this table, so a new row is checked unattached and attached, while a
// command left out is not checked by either. Inserting is no single group: an embed, a hyperlink
// and a table are enabled without a document, a citation, a footnote, a callout and an image are
// not.
const CommandRow kCommands[] = {
    { "doc.new", false },
    { "note.new", false },
    { "note.todaysNote", false },
    { "editor.insertEmbed", false },
    { "editor.insertHyperlink", false },
    { "editor.insertTable", false },
    { "doc.unsupportedClaims", false },
    { "doc.rename", true },
    { "doc.duplicate", true },
    { "doc.delete", true },
    { "doc.changeKind", true },
    { "doc.editStatus", true },
    { "doc.editSynopsis", true },
    { "doc.moveUp", true },
    { "doc.moveDown", true },
    { "doc.promote", true },
    { "doc.demote", true },
    { "doc.newTask", true },
    { "doc.togglePin", true },
    { "doc.tidyScreenplay", true },
    { "doc.markRevisionBaseline", true },
    { "editor.insertCitation", true },
    { "editor.insertFootnote", true },
    { "editor.insertGmCallout", true },
    { "editor.insertImage", true },
};

// Starts each test with a project holding "Chapter", an empty undo history and the module's
// commands defined but not attached. If an assertion in SetUp fails, the test body does not run,
// so the tests can take m_document as a real id.
class DocumentsModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const iw::core::foundation::Result<ContentId> created = iw::app::document::createDocument(
            m_context.m_workspace->undoStack(), m_context.m_workspace->project(), { QStringLiteral("Chapter") });
        ASSERT_TRUE(created);
        m_document = *created;
        // Creating the document went through this stack. Without the clear, the checks that
        // running a command leaves undoCount() at 0 would start from a stack already in use.
        m_context.m_workspace->undoStack().clear();
        iw::desktop::frame::ModuleContributions contributions;
        m_module.contribute(contributions);
        // As the window plugs the modules' commands in.
        for (const iw::desktop::frame::CommandContribution &command : contributions.commands) {
            m_context.m_commands.define(command.id, command.run);
            // A command may come without a condition, and then none is set for it.
            if (command.enabledWhen)
                m_context.m_commands.setEnabledWhen(command.id, command.enabledWhen);
        }
    }

    // Must stay declared before m_module, which is constructed from it. Members are destroyed in
    // reverse order, so the module also goes while its context still exists.
    BareContext m_context;
    DocumentsModule m_module { m_context };
    ContentId m_document;
};

// Every command is the module's; until the window hands over its editor
// and trees none is enabled that needs a document, and running any changes
// nothing (and opens no dialog).
TEST_F(DocumentsModuleTest, CommandsWaitForTheWindowsParts)
{
    // SetUp passes on only the contributed commands, so this menu has to be defined without the
    // test's help.
    EXPECT_TRUE(m_context.m_commands.isMenuDefined(QStringLiteral("doc.variants")));
    for (const CommandRow &row : kCommands) {
        const QString id = QString::fromLatin1(row.id);
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(m_context.m_commands.isDefined(id));
        EXPECT_EQ(m_context.m_commands.isEnabled(id), !row.acting);
        // True is expected for the acting rows too, such as doc.rename, just found disabled. The
        // result of run() therefore does not tell whether a command was enabled.
        EXPECT_TRUE(m_context.m_commands.run(id));
        EXPECT_EQ(m_context.m_workspace->undoStack().undoCount(), 0);
    }
    QMenu variants;
    // Filling succeeds even with nothing to list: true means the menu is known, not that it has
    // entries.
    EXPECT_TRUE(m_context.m_commands.fillMenu(QStringLiteral("doc.variants"), variants));
    EXPECT_TRUE(variants.actions().isEmpty());
}

// Once attached, the acting commands follow the current document: enabled
// while it is a document of the project, disabled when there is none or it
// names no document.
TEST_F(DocumentsModuleTest, ActingCommandsFollowTheCurrentDocument)
{
    iw::desktop::editor::DocumentEditor editor;
    editor.setWorkspace(m_context.m_workspace.get());
    ContentId current = m_document;
    DocumentsModule::WindowParts parts;
    parts.editor = &editor;
    // Captured by reference: the loop below changes what the module reads by assigning to current,
    // with no second attach().
    parts.current = [&current] { return current; };
    parts.setCurrent = [&current](ContentId id) { current = id; };
    m_module.attach(std::move(parts));

    const struct
    {
        const char *name;
        ContentId current;
        bool enabled;
    } cases[] = {
        { "a document", m_document, true },
        { "none", ContentId(), false },
        { "an id of nothing", ContentId::create(), false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        current = row.current;
        // Assigning to a local variable signals nothing, so the conditions have to be asked again
        // by hand before the states are compared.
        m_context.m_commands.updateEnabled();
        for (const CommandRow &command : kCommands) {
            const QString id = QString::fromLatin1(command.id);
            // With no current document, doc.rename gives !true || false, so disabled, and doc.new
            // gives !false, so enabled. The second kind must stay enabled in all three cases.
            EXPECT_EQ(m_context.m_commands.isEnabled(id), !command.acting || row.enabled) << command.id;
        }
    }
    editor.setWorkspace(nullptr);
}

// The manuscript's trees are the module's docks, over its own model: a
// row made current in the Documents tree is chosen through the navigation
// service, null for none; the outline chooses only rows with a document.
TEST_F(DocumentsModuleTest, TreesChooseTheirCurrentRowThroughNavigation)
{
    iw::desktop::frame::ModuleContributions contributions;
    // A module of its own, because the contributions SetUp collected, docks included, are gone by
    // now.
    DocumentsModule module { m_context };
    module.contribute(contributions);
    module.documentModel()->setEvents(&m_context.m_workspace->events());
    // The pointers lead into contributions.docks, which must not change while the map is in use.
    // Two docks of one name would share an entry and fail the size check.
    std::map<QString, const iw::desktop::frame::DockContribution *> docks;
    for (const iw::desktop::frame::DockContribution &dock : contributions.docks)
        docks[QString::fromLatin1(dock.name)] = &dock;
    ASSERT_EQ(docks.size(), 2u);
    const iw::desktop::frame::DockContribution &documents = *docks.at(QStringLiteral("Documents"));
    const iw::desktop::frame::DockContribution &outline = *docks.at(QStringLiteral("Outline"));
    EXPECT_EQ(documents.place, iw::desktop::frame::DockPlace::leftUpper);
    EXPECT_EQ(outline.place, iw::desktop::frame::DockPlace::bottom);
    for (const iw::desktop::frame::DockContribution *dock : { &documents, &outline }) {
        SCOPED_TRACE(dock->name);
        EXPECT_EQ(QString::fromLatin1(dock->group), QStringLiteral("&Writing"));
        EXPECT_TRUE(dock->startsOpen && dock->startsCurrent && dock->buildsAtStart);
    }
    // The window owns what the docks build.
    std::unique_ptr<QWidget> documentsPane(documents.create());
    // Both panes are declared after the module and so destroyed before it, taking the views away
    // while the module still exists.
    std::unique_ptr<QWidget> outlinePane(outline.create());
    ASSERT_NE(module.documentsTree(), nullptr);
    // The outline's pane is the tree view itself, whereas the Documents tree may sit deeper inside
    // its pane.
    ASSERT_EQ(module.outlineView(), outlinePane.get());
    EXPECT_TRUE(documentsPane->isAncestorOf(module.documentsTree()));

    const QModelIndex row = module.documentModel()->indexOf(m_document);
    ASSERT_TRUE(row.isValid());
    // Clearing the current row differs between the trees: Documents announces a null id, one
    // signal, while the outline sends no signal at all. The optional keeps these apart,
    // ContentId() against nullopt.
    const struct
    {
        const char *name;
        QTreeView *tree;
        QModelIndex current;
        // Null: nothing is chosen.
        std::optional<ContentId> chosen;
    } cases[] = {
        { "documents row", module.documentsTree(), row, m_document },
        { "documents none", module.documentsTree(), QModelIndex(), ContentId() },
        { "outline row", module.outlineView(), row, m_document },
        { "outline none", module.outlineView(), QModelIndex(), std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // From a row of another document, so that every case is a change.
        each.tree->setCurrentIndex(each.current.isValid() ? QModelIndex() : row);
        // Made only after the starting row is set, so that the signal from that step is not
        // counted.
        QSignalSpy chosen(&m_context.m_navigation, &iw::desktop::frame::NavigationService::documentChosen);
        each.tree->setCurrentIndex(each.current);
        if (!each.chosen) {
            EXPECT_EQ(chosen.count(), 0);
            continue;
        }
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).value<ContentId>(), *each.chosen);
    }
    module.documentModel()->setEvents(nullptr);
}

// The window goes to a document through the module's trees: its row
// becomes current in the Documents tree with its ancestors expanded, which
// chooses it as a click would; an id without a row (none, a document the
// project does not list) and a tree not made yet change nothing.
TEST_F(DocumentsModuleTest, TreesSelectTheDocumentTheWindowGoesTo)
{
    const iw::core::foundation::Result<ContentId> nested
        = iw::app::document::createDocument(m_context.m_workspace->undoStack(), m_context.m_workspace->project(),
            { QStringLiteral("Scene"), iw::core::document::DocumentKind::prose, m_document });
    ASSERT_TRUE(nested);
    iw::desktop::frame::ModuleContributions contributions;
    DocumentsModule module { m_context };
    module.contribute(contributions);
    iw::desktop::frame::DocumentTrees *trees = contributions.documentTrees;
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->model(), module.documentModel());
    // Asked before the model has its events and before a tree exists: the answer must be a plain
    // false.
    EXPECT_FALSE(trees->select(*nested));
    module.documentModel()->setEvents(&m_context.m_workspace->events());
    std::unique_ptr<QWidget> documentsPane(contributions.docks.front().create());
    std::unique_ptr<QWidget> outlinePane(contributions.docks.back().create());
    QTreeView *tree = trees->documentsTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree, module.documentsTree());
    EXPECT_EQ(trees->outlineView(), module.outlineView());
    const QModelIndex parentRow = module.documentModel()->indexOf(m_document);
    const QModelIndex nestedRow = module.documentModel()->indexOf(*nested);
    ASSERT_TRUE(nestedRow.isValid());
    // Collapsed first, so that the parent found expanded at the end was expanded by select().
    tree->collapseAll();

    // The order matters. Each of the first two targets differs from the row current before it, so
    // one signal is due. The failing ids come last, when "Chapter" is current and there is a real
    // row to keep.
    const struct
    {
        const char *name;
        ContentId target;
        bool selected;
    } cases[] = {
        { "nested document", *nested, true },
        { "top-level document", m_document, true },
        { "null id", ContentId(), false },
        { "id of nothing", ContentId::create(), false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QModelIndex before = tree->currentIndex();
        QSignalSpy chosen(&m_context.m_navigation, &iw::desktop::frame::NavigationService::documentChosen);
        EXPECT_EQ(trees->select(row.target), row.selected);
        if (!row.selected) {
            EXPECT_EQ(tree->currentIndex(), before);
            EXPECT_EQ(chosen.count(), 0);
            continue;
        }
        EXPECT_EQ(tree->currentIndex(), module.documentModel()->indexOf(row.target));
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).value<ContentId>(), row.target);
    }
    EXPECT_TRUE(tree->isExpanded(parentRow));
    module.documentModel()->setEvents(nullptr);
}

} // namespace
