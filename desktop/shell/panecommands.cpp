/*
 * Keeps two constant tables, one of tool-bar menu entries and one of keys tied to a focused view,
 * and hands out copies of the rows that match a name. Rows hold untranslated text and command ids;
 * translation happens in paneText() and paneMenuTitle(), and a key's command is chosen only when
 * its function is called with the current selection. Nothing here runs a command. The two tables
 * use different names: the menus are filed under "manuscript", the matching keys under "documents"
 * and "outline".
 */
#include "desktop/shell/panecommands.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::shell {

namespace {

// Built once, on the first call, and shared by reference afterwards. The order of a pane's rows is
// the order they are returned in, so moving a row moves its menu entry. Both menus of a pane share
// the table, and the menu field tells them apart.
const std::vector<PaneEntry> &allEntries()
{
    using enum PaneMenu;
    // QT_TRANSLATE_NOOP only marks a literal for extraction and leaves it unchanged. Its context
    // has to stay the one paneText() passes, or the lookup misses and the source text is shown.
    // The row with null text and null command is a separator, and the trailing true on
    // "doc.variants" makes it a submenu.
    static const std::vector<PaneEntry> entries = {
        { "codex", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Category…"), "codex.newCategory" },
        { "codex", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Subcategory…"), "codex.newSubcategory" },
        { "codex", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Entity…"), "codex.newEntity" },
        { "codex", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Entity from Template…"), "codex.newEntityFromTemplate" },
        { "codex", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Field…"), "codex.newField" },
        { "codex", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Task for Entity…"), "codex.newTaskForEntity" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Rename Entity…"), "codex.renameEntity" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Duplicate Entity"), "codex.duplicateEntity" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Rename Category…"), "codex.renameCategory" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Delete Entity"), "codex.deleteEntity" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Delete Category"), "codex.deleteCategory" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Toggle Pin"), "codex.togglePin" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Edit Tags…"), "codex.editTags" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Save Entity as Template…"),
            "codex.saveEntityAsTemplate" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Manage Entity Templates…"),
            "codex.manageEntityTemplates" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Merge Entity Into…"), "codex.mergeEntities" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Split Entity…"), "codex.splitEntity" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "State Over Time…"), "codex.editEntityStates" },
        { "codex", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Draft Details with AI…"), "codex.draftEntityDetails" },

        { "manuscript", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Document…"), "doc.new" },
        { "manuscript", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Note…"), "note.new" },
        { "manuscript", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Today's Note"), "note.todaysNote" },
        { "manuscript", newMenu, QT_TRANSLATE_NOOP("PaneCommands", "Task for Document…"), "doc.newTask" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Change Kind…"), "doc.changeKind" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Toggle Pin"), "doc.togglePin" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Show Unsupported Claims…"),
            "doc.unsupportedClaims" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Tidy Screenplay Formatting"),
            "doc.tidyScreenplay" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Mark Screenplay Revision"),
            "doc.markRevisionBaseline" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Version History…"), "doc.versionHistory" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Variants"), "doc.variants", true },
        { "manuscript", moreMenu, nullptr, nullptr },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Move Up"), "doc.moveUp" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Move Down"), "doc.moveDown" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Promote"), "doc.promote" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Demote"), "doc.demote" },
        { "manuscript", moreMenu, QT_TRANSLATE_NOOP("PaneCommands", "Delete Document"), "doc.delete" },
    };
    return entries;
}

// The codex keys act on the current entity when there is one, else on the
// current category; Insert adds a category until one is current.
const char *codexDelete(const PaneSelection &current)
{
    // With both flags set the entity wins, giving "codex.deleteEntity"; with neither set the
    // result is null and the key does nothing.
    return current.entity ? "codex.deleteEntity" : current.category ? "codex.deleteCategory" : nullptr;
}

// Uses the same precedence as codexDelete(), so Delete and F2 act on the same item for a given
// selection.
const char *codexRename(const PaneSelection &current)
{
    return current.entity ? "codex.renameEntity" : current.category ? "codex.renameCategory" : nullptr;
}

const char *codexInsert(const PaneSelection &current)
{
    // Only the category flag counts here: an entity without a category still gives
    // "codex.newCategory". Unlike delete and rename, this never returns null.
    return current.category ? "codex.newEntity" : "codex.newCategory";
}

// The selection is ignored, as PaneSelection describes only entities and categories. The parameter
// stays because PaneKey::command needs this signature.
const char *documentDelete(const PaneSelection &)
{
    return "doc.delete";
}

const char *documentRename(const PaneSelection &)
{
    return "doc.rename";
}

const char *documentInsert(const PaneSelection &)
{
    return "doc.new";
}

const std::vector<PaneKey> &allKeys()
{
    // QKeySequence::Delete is a standard key, resolved to the platform's primary binding, while F2
    // and Insert are fixed keys. Building the table on the first call instead of at static
    // initialisation lets that binding be asked for once the application object exists.
    static const std::vector<PaneKey> keys = {
        { "codex", QKeySequence::Delete, codexDelete },
        { "codex", QKeySequence(Qt::Key_F2), codexRename },
        { "codex", QKeySequence(Qt::Key_Insert), codexInsert },
        { "documents", QKeySequence::Delete, documentDelete },
        { "documents", QKeySequence(Qt::Key_F2), documentRename },
        { "documents", QKeySequence(Qt::Key_Insert), documentInsert },
        // The outline adds no documents.
        { "outline", QKeySequence::Delete, documentDelete },
        { "outline", QKeySequence(Qt::Key_F2), documentRename },
    };
    return keys;
}

} // namespace

// The name must match exactly, including case; an unknown pane gives an empty vector, not an
// error. "outline", for instance, has keys but no entries. The copied rows point at string
// literals, so their pointers stay valid for the life of the program.
std::vector<PaneEntry> paneEntries(const QString &pane)
{
    std::vector<PaneEntry> found;
    for (const PaneEntry &entry : allEntries()) {
        if (QLatin1String(entry.pane) == pane)
            found.push_back(entry);
    }
    return found;
}

// Takes the text field of a PaneEntry that is not a separator. The lookup is made on each call, so
// the result follows the translators installed at that moment, and text without a translation
// comes back as it is.
QString paneText(const char *sourceText)
{
    return QCoreApplication::translate("PaneCommands", sourceText);
}

// The titles stand as literals inside the translate() calls, where the extraction tool finds them,
// so they need no marker macro.
QString paneMenuTitle(PaneMenu menu)
{
    return menu == PaneMenu::newMenu ? QCoreApplication::translate("PaneCommands", "New ▾")
                                     : QCoreApplication::translate("PaneCommands", "More ▾");
}

// "documents" yields three keys and "outline" two, without Insert. The pane name "manuscript"
// yields none, because this table is searched by view name. The key's function is returned
// uncalled: the caller passes it the selection at the time of the key press and has to allow for a
// null command.
std::vector<PaneKey> paneKeys(const QString &view)
{
    std::vector<PaneKey> found;
    for (const PaneKey &key : allKeys()) {
        if (QLatin1String(key.view) == view)
            found.push_back(key);
    }
    return found;
}

} // namespace iw::desktop::shell
