/*
 * Describes the main menus as one flat, ordered list of rows and the main tool bar as a list of
 * slots, tied together by command ids. Small helpers make the rows and can be wrapped around each
 * other: the inner one creates a row, the outer ones take it by value and add a shortcut or a
 * check state. The list is built once, on the first menuRows() call, and findMenuRow() searches
 * that same list. Texts stay in the source language until menuText() translates them, and
 * defaultShortcut() turns a row's key fields into a key sequence when asked.
 */
#include "desktop/shell/menutable.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::shell {

namespace {

using K = MenuRowKind;

// The base of each command row. It leaves `kind` at MenuRow's default, which findMenuRow() relies
// on being `entry`. The tool tip may be null, as for Save or Undo. The table passes only string
// literals or null here, so their storage lasts as long as the program.
MenuRow entryRow(const char *menu, const char *text, const char *toolTip, const char *commandId)
{
    MenuRow row;
    row.menu = menu;
    row.text = text;
    row.toolTip = toolTip;
    row.commandId = commandId;
    return row;
}

// Adds a shortcut label and a platform-dependent key. The label is separate from the menu text
// because that text carries mnemonic marks and dots: "&Open…" in the menu has the label "Open
// Project". The label is a source text too and needs its own translation mark.
MenuRow registeredRow(MenuRow row, const char *label, QKeySequence::StandardKey key)
{
    row.shortcutLabel = label;
    row.standardKey = key;
    return row;
}

// The overload for fixed keys, chosen when the third argument is a string such as "Ctrl+P". It
// leaves standardKey alone, and defaultShortcut() reads `keys` only while standardKey is
// UnknownKey.
MenuRow registeredRow(MenuRow row, const char *label, const char *keys)
{
    row.shortcutLabel = label;
    row.keys = keys;
    return row;
}

// For rows with a key but no shortcut label, here the zoom commands; it also marks them
// application-wide. Pass `keys` together with UnknownKey, as Reset Zoom does with "Ctrl+0". Next
// to a real standard key they would have no effect, since defaultShortcut() does not fall back to
// them.
MenuRow keyedRow(MenuRow row, QKeySequence::StandardKey key, const char *keys = nullptr)
{
    row.standardKey = key;
    row.keys = keys;
    row.applicationWide = true;
    return row;
}

// Overwrites `keys` even when none are given, so wrapping a row that already has fixed keys would
// drop them. Distraction-Free Mode therefore passes "F11" here and not in an inner helper.
MenuRow checkableRow(MenuRow row, const char *keys = nullptr)
{
    row.checkable = true;
    row.keys = keys;
    return row;
}

// For rows that are not commands: separators, submenus and places such as the recent projects or
// themes. No command id is set here, so such a row is told apart by its kind, and a separator
// needs no more than its menu.
MenuRow markerRow(K kind, const char *menu, const char *text = nullptr, const char *toolTip = nullptr)
{
    MenuRow row;
    row.kind = kind;
    row.menu = menu;
    row.text = text;
    row.toolTip = toolTip;
    return row;
}

// Stores the submenu's own path in commandId, where an entry has its command. Rows belong to the
// submenu by giving that path as their `menu`: Import sits in "file" with the path "file/import",
// and the Screenplay row then names "file/import". A null `menu` marks a top-level menu.
MenuRow submenuRow(const char *menu, const char *text, const char *toolTip, const char *path)
{
    MenuRow row = markerRow(K::submenu, menu, text, toolTip);
    row.commandId = path;
    return row;
}

// The rows stand in menu order, and each submenu row comes before the rows that name its path;
// keep both when adding one. QT_TRANSLATE_NOOP only marks a literal for the translation tools and
// leaves it unchanged, so a text without it would not be collected for translation.
std::vector<MenuRow> buildRows()
{
    // One variable for each path keeps a submenu row and its children on the same string. The path
    // alone decides where a row belongs, not the prefix of its command id: "nav.nextMention" is in
    // the Edit menu.
    const char *file = "file";
    const char *import = "file/import";
    const char *exporting = "file/export";
    const char *edit = "edit";
    const char *view = "view";
    const char *ai = "ai";
    const char *help = "help";
    // The letter after & is the mnemonic, and no two rows of one menu share it. In File, Save has
    // S, so Save As takes A and Save as Folder takes L. A literal ampersand is written &&, as in
    // "&Find && Replace…".
    return {
        submenuRow(nullptr, QT_TRANSLATE_NOOP("MenuTable", "&File"), nullptr, file),
        registeredRow(
            entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "&Open…"),
                QT_TRANSLATE_NOOP("MenuTable", "Open an Inkwarden project file (.inkwarden or .inkwell)"), "file.open"),
            QT_TRANSLATE_NOOP("MenuTable", "Open Project"), QKeySequence::Open),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Open Project Fol&der…"),
            QT_TRANSLATE_NOOP("MenuTable",
                "Open a project stored as a plain folder of files (for version control and sync workflows)"),
            "file.openFolder"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "&New Project…"),
            QT_TRANSLATE_NOOP("MenuTable",
                "Create a new project: name it, choose where it lives, and start blank or from a template"),
            "file.newProject"),
        markerRow(K::recentProjects, file, QT_TRANSLATE_NOOP("MenuTable", "Open &Recent"),
            QT_TRANSLATE_NOOP("MenuTable", "Reopen a recently used project")),
        registeredRow(entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "&Quick Open…"), nullptr, "file.quickOpen"),
            QT_TRANSLATE_NOOP("MenuTable", "Quick Open"), "Ctrl+P"),
        registeredRow(entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "&Save"), nullptr, "file.save"),
            QT_TRANSLATE_NOOP("MenuTable", "Save Project"), QKeySequence::Save),
        registeredRow(
            entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Save &As…"),
                QT_TRANSLATE_NOOP("MenuTable", "Save the project as a single .inkwarden file"), "file.saveAs"),
            QT_TRANSLATE_NOOP("MenuTable", "Save Project As"), QKeySequence::SaveAs),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Save as Fo&lder…"),
            QT_TRANSLATE_NOOP(
                "MenuTable", "Save the project as a plain folder of files (for version control and sync workflows)"),
            "file.saveAsFolder"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Save as &Template…"),
            QT_TRANSLATE_NOOP(
                "MenuTable", "Save this project as a reusable template others can start new projects from"),
            "file.saveAsTemplate"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Save as Content &Pack…"),
            QT_TRANSLATE_NOOP(
                "MenuTable", "Bundle this project's content into a shareable pack others can apply to their projects"),
            "file.saveAsContentPack"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Apply &Content Pack…"),
            QT_TRANSLATE_NOOP(
                "MenuTable", "Overlay a content pack's categories and objects onto this project (undoable)"),
            "file.applyContentPack"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "&Back Up Project Now"),
            QT_TRANSLATE_NOOP("MenuTable", "Save a timestamped snapshot of the whole project to your backups folder"),
            "file.backUp"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "C&heck for External Changes…"),
            QT_TRANSLATE_NOOP("MenuTable",
                "See whether a sync client, a co-author, or version control changed the project on disk since "
                "you opened it"),
            "file.checkExternalChanges"),
        markerRow(K::separator, file),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "&Mounted Libraries…"), nullptr, "file.libraries"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Mana&ge Audiences…"),
            QT_TRANSLATE_NOOP("MenuTable", "Define the readerships you can hide or show content for"),
            "file.audiences"),
        entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "Open PD&F…"),
            QT_TRANSLATE_NOOP("MenuTable", "Open a PDF document in the PDF reader"), "file.openPdf"),
        markerRow(K::separator, file),
        submenuRow(file, QT_TRANSLATE_NOOP("MenuTable", "&Import"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a project or manuscript from another writing tool"), import),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "&Screenplay…"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a Fountain (.fountain) or Final Draft (.fdx) script"),
            "import.screenplay"),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "&Plain Text…"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a .txt file as prose, split into scenes on scene-break lines"),
            "import.plainText"),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "&Obsidian Vault…"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a folder of Markdown notes, preserving folders and [[wikilinks]]"),
            "import.obsidian"),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "&yWriter…"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a yWriter project (.yw7/.yw6), preserving chapters and scenes"),
            "import.yWriter"),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "Sc&rivener…"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a Scrivener project (.scriv folder), preserving folders and scenes"),
            "import.scrivener"),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "&Word Document…"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a Word document (.docx), splitting on its headings into sections"),
            "import.word"),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "&Notion Export…"),
            QT_TRANSLATE_NOOP(
                "MenuTable", "Import a Notion “Export → Markdown & CSV” folder, preserving pages and folders"),
            "import.notion"),
        entryRow(import, QT_TRANSLATE_NOOP("MenuTable", "&Manuskript…"),
            QT_TRANSLATE_NOOP("MenuTable", "Import a Manuskript project folder: outline, characters, and world"),
            "import.manuskript"),
        submenuRow(file, QT_TRANSLATE_NOOP("MenuTable", "&Export"),
            QT_TRANSLATE_NOOP("MenuTable", "Export the manuscript, screenplay, or a health report"), exporting),
        entryRow(exporting, QT_TRANSLATE_NOOP("MenuTable", "&Screenplay…"),
            QT_TRANSLATE_NOOP("MenuTable", "Export the current screenplay as Fountain or Final Draft (.fdx)"),
            "export.screenplay"),
        entryRow(exporting, QT_TRANSLATE_NOOP("MenuTable", "&Manuscript…"),
            QT_TRANSLATE_NOOP("MenuTable", "Compile the manuscript to Markdown or HTML, optionally for one audience"),
            "export.manuscript"),
        entryRow(exporting, QT_TRANSLATE_NOOP("MenuTable", "&Website…"),
            QT_TRANSLATE_NOOP("MenuTable", "Generate a browsable static website of the manuscript and world bible"),
            "export.website"),
        entryRow(exporting, QT_TRANSLATE_NOOP("MenuTable", "&Health Report…"),
            QT_TRANSLATE_NOOP("MenuTable",
                "Export a manuscript-health report — statistics, readability, dialogue balance, point-of-view "
                "balance, style issues, and world coverage — as Markdown or HTML"),
            "export.healthReport"),
        markerRow(K::separator, file),
        registeredRow(
            entryRow(file, QT_TRANSLATE_NOOP("MenuTable", "E&xit"),
                QT_TRANSLATE_NOOP("MenuTable", "Prompt to save if needed, then close Inkwarden"), "file.exit"),
            QT_TRANSLATE_NOOP("MenuTable", "Exit"), QKeySequence::Quit),

        submenuRow(nullptr, QT_TRANSLATE_NOOP("MenuTable", "&Edit"), nullptr, edit),

        registeredRow(entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "&Undo"), nullptr, "edit.undo"),
            QT_TRANSLATE_NOOP("MenuTable", "Undo"), QKeySequence::Undo),
        registeredRow(entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "&Redo"), nullptr, "edit.redo"),
            QT_TRANSLATE_NOOP("MenuTable", "Redo"), QKeySequence::Redo),
        markerRow(K::separator, edit),
        registeredRow(entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "&Find && Replace…"), nullptr, "edit.find"),
            QT_TRANSLATE_NOOP("MenuTable", "Find and Replace"), QKeySequence::Find),
        registeredRow(entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "R&eplace…"), nullptr, "edit.replace"),
            QT_TRANSLATE_NOOP("MenuTable", "Replace"), QKeySequence::Replace),
        registeredRow(
            entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "Find in Pro&ject…"), nullptr, "edit.findInProject"),
            QT_TRANSLATE_NOOP("MenuTable", "Find in Project"), "Ctrl+Shift+F"),
        markerRow(K::mainToolBar, edit),
        markerRow(K::separator, edit),
        registeredRow(entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "Next &Mention"), nullptr, "nav.nextMention"),
            QT_TRANSLATE_NOOP("MenuTable", "Next Mention"), "F8"),
        registeredRow(
            entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "Pre&vious Mention"), nullptr, "nav.previousMention"),
            QT_TRANSLATE_NOOP("MenuTable", "Previous Mention"), "Shift+F8"),
        markerRow(K::separator, edit),
        registeredRow(
            entryRow(edit, QT_TRANSLATE_NOOP("MenuTable", "&Preferences…"),
                QT_TRANSLATE_NOOP("MenuTable", "Theme, language and other application settings"), "edit.preferences"),
            QT_TRANSLATE_NOOP("MenuTable", "Preferences"), "Ctrl+,"),

        submenuRow(nullptr, QT_TRANSLATE_NOOP("MenuTable", "&View"), nullptr, view),

        entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "Show &All Panels"),
            QT_TRANSLATE_NOOP("MenuTable", "Reopen every panel that is currently closed"), "view.showAllPanels"),
        entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "&Reset Layout"),
            QT_TRANSLATE_NOOP("MenuTable", "Restore the default panel arrangement"), "view.resetLayout"),
        checkableRow(
            entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "&Distraction-Free Mode"),
                QT_TRANSLATE_NOOP("MenuTable", "Hide everything but the editor and go full-screen (F11; Esc to exit)"),
                "view.distractionFree"),
            "F11"),
        checkableRow(entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "T&ypewriter Mode"),
            QT_TRANSLATE_NOOP("MenuTable", "Keep the line you are writing centred in the editor"), "view.typewriter")),
        checkableRow(entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "&Focus Mode"),
            QT_TRANSLATE_NOOP("MenuTable", "Dim every paragraph except the one you are writing"), "view.focus")),
        checkableRow(entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "&Page Layout View"),
            QT_TRANSLATE_NOOP(
                "MenuTable", "Show the document as a print-width page with page breaks, rather than a plain draft"),
            "view.pageLayout")),
        checkableRow(entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "&Markdown Source Mode"),
            QT_TRANSLATE_NOOP(
                "MenuTable", "Edit the raw Markdown text of prose and notes, instead of the formatted view"),
            "view.sourceMode")),
        markerRow(K::separator, view),
        keyedRow(entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "Zoom &In"),
                     QT_TRANSLATE_NOOP("MenuTable", "Increase the on-screen text size (also Ctrl+mouse-wheel)"),
                     "view.zoomIn"),
            QKeySequence::ZoomIn),
        keyedRow(entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "Zoom &Out"),
                     QT_TRANSLATE_NOOP("MenuTable", "Decrease the on-screen text size (also Ctrl+mouse-wheel)"),
                     "view.zoomOut"),
            QKeySequence::ZoomOut),
        keyedRow(entryRow(view, QT_TRANSLATE_NOOP("MenuTable", "Reset &Zoom"),
                     QT_TRANSLATE_NOOP("MenuTable", "Reset the on-screen text size to normal"), "view.resetZoom"),
            QKeySequence::UnknownKey, "Ctrl+0"),
        markerRow(K::separator, view),
        markerRow(K::perspectives, view, QT_TRANSLATE_NOOP("MenuTable", "P&erspectives"),
            QT_TRANSLATE_NOOP("MenuTable", "Switch between saved dock-layout perspectives, or save the current one")),
        markerRow(K::separator, view),
        markerRow(K::themes, view, QT_TRANSLATE_NOOP("MenuTable", "&Theme"),
            QT_TRANSLATE_NOOP("MenuTable", "Choose the application colour theme")),
        markerRow(K::languages, view, QT_TRANSLATE_NOOP("MenuTable", "&Language"),
            QT_TRANSLATE_NOOP("MenuTable", "Choose the interface language (applies when you restart)")),
        markerRow(K::pluginCommands, view),

        // The AI module's entries fill the menu; its place is here.
        submenuRow(nullptr, QT_TRANSLATE_NOOP("MenuTable", "&AI"), nullptr, ai),

        submenuRow(nullptr, QT_TRANSLATE_NOOP("MenuTable", "&Help"), nullptr, help),

        entryRow(help, QT_TRANSLATE_NOOP("MenuTable", "&Welcome…"),
            QT_TRANSLATE_NOOP("MenuTable", "Show the welcome screen with starting points"), "help.welcome"),
        entryRow(help, QT_TRANSLATE_NOOP("MenuTable", "Take the &Tour"),
            QT_TRANSLATE_NOOP("MenuTable", "A guided walkthrough of the main panels and what they do"), "help.tour"),
        entryRow(help, QT_TRANSLATE_NOOP("MenuTable", "Check for &Updates…"),
            QT_TRANSLATE_NOOP("MenuTable",
                "Ask the Inkwarden update server whether a newer version is available (sends nothing but the "
                "request)"),
            "help.checkUpdates"),
        entryRow(help, QT_TRANSLATE_NOOP("MenuTable", "Connect Claude &Desktop…"),
            QT_TRANSLATE_NOOP("MenuTable",
                "Use your Claude subscription with this project: the setup snippet for Claude Desktop's local MCP "
                "server configuration"),
            "help.connectClaude"),
        entryRow(help, QT_TRANSLATE_NOOP("MenuTable", "&Keyboard Shortcuts"), nullptr, "help.keyboardShortcuts"),
        markerRow(K::separator, help),
        entryRow(help, QT_TRANSLATE_NOOP("MenuTable", "&About Inkwarden"), nullptr, "help.about"),
        entryRow(help, QT_TRANSLATE_NOOP("MenuTable", "About &Qt"), nullptr, "help.aboutQt"),
    };
}

} // namespace

// The list is built on the first call and not changed afterwards, so references and pointers into
// it stay valid until the program ends. Initialisation of a local static is also thread-safe.
const std::vector<MenuRow> &menuRows()
{
    static const std::vector<MenuRow> rows = buildRows();
    return rows;
}

// A linear search that returns null for an unknown id. The pointer refers to the shared table and
// must not be deleted.
const MenuRow *findMenuRow(const QString &commandId)
{
    for (const MenuRow &row : menuRows()) {
        // The kind is tested first because other rows use commandId differently: a submenu keeps
        // its path there, and a separator is made without one. So "file/import" is not found,
        // although a row holds that string.
        if (row.kind == MenuRowKind::entry && commandId == QLatin1String(row.commandId))
            return &row;
    }
    return nullptr;
}

// A standard key wins over fixed keys, and a row with neither gives an empty sequence. For
// "file.exit" the platform's Quit key is used if there is one, otherwise Ctrl+Q;
// "edit.findInProject" goes to the last step and gives Ctrl+Shift+F; "file.openFolder" has no
// shortcut.
QKeySequence defaultShortcut(const MenuRow &row)
{
    if (row.standardKey != QKeySequence::UnknownKey) {
        // A platform can bind several sequences to one standard key; this constructor takes the
        // first of them.
        const QKeySequence platform(row.standardKey);
        if (!platform.isEmpty())
            return platform;
        // Some platforms leave these empty; the writer still expects the
        // keys most programs give them.
        switch (row.standardKey) {
        case QKeySequence::SaveAs:
            return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        case QKeySequence::Replace:
            return QKeySequence(Qt::CTRL | Qt::Key_H);
        case QKeySequence::Quit:
            return QKeySequence(Qt::CTRL | Qt::Key_Q);
        // `platform` is empty at this point, so a standard key without a case above leaves the row
        // with no default shortcut. A new row that needs one on all platforms may need a case
        // here.
        default:
            return platform;
        }
    }
    // PortableText reads key names in their fixed English form, so "Ctrl+Shift+F" is understood
    // whatever the interface language is.
    if (row.keys)
        return QKeySequence::fromString(QString::fromLatin1(row.keys), QKeySequence::PortableText);
    return {};
}

// The context must be the same "MenuTable" used in the translation marks, otherwise the lookup
// misses and the source text comes back. Translating on each call, not while the table is built,
// lets the table be created before a translator is installed. Null gives a null string, which
// covers rows without a tool tip.
QString menuText(const char *sourceText)
{
    return sourceText ? QCoreApplication::translate("MenuTable", sourceText) : QString();
}

// Slots in tool bar order. A null id names no command and parts the groups: project files, undo
// and redo, then find. The other ids must match entry rows in buildRows(), so renaming a command
// there means changing it here too. Check for null before looking a slot up.
const std::vector<ToolBarSlot> &mainToolBarSlots()
{
    static const std::vector<ToolBarSlot> slots = {
        { "file.newProject", 20 },
        { "file.open", 21 },
        { "file.save", 22 },
        { nullptr, 0 },
        { "edit.undo", 23 },
        { "edit.redo", 24 },
        { nullptr, 0 },
        { "edit.find", 25 },
    };
    return slots;
}

} // namespace iw::desktop::shell
