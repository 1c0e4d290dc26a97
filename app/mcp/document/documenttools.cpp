/*
 * Declares the document tools to the server, each with a name, a description, a JSON schema of its
 * arguments and a handler. Reading tools go through registerReading and changing ones through
 * registerChanging, which adds the change log and an undo label; two tools are registered directly
 * because their functions take other parameters. Schemas of tools that work on one existing
 * document start from titleIdProperties, so they offer the same two keys that lookupDocument
 * reads. Names, keys and descriptions are what a client goes by, so a change in a handler's
 * arguments has to be repeated here.
 */
#include "app/mcp/document/documenttools.h"

#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::app::mcp {

namespace {

// Starts from the shared pair and lays the tool's own keys over it. insert replaces an existing
// key, so a tool that passes its own 'title' or 'id' would override the shared description and not
// add a second entry.
QJsonObject withTitleId(const QJsonObject &properties)
{
    QJsonObject all = titleIdProperties();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

// Packs the three texts into the tool definition and passes no change log, so a handler that edits
// the project belongs in registerChanging instead. The handler is called with the workspace and
// the arguments, which is why functions such as getDocument can be passed by name.
void registerReading(McpServer &server, workspace::Workspace &workspace, const QString &name,
    const QString &description, const QJsonObject &schema, WorkspaceToolHandler handler)
{
    registerWorkspaceReadingTool(server, workspace, { name, description, schema }, std::move(handler));
}

// The family's undo labels name the tool: "MCP: add_footnote".
void registerChanging(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log, const QString &name,
    const QString &description, const QJsonObject &schema, WorkspaceToolHandler handler)
{
    // The label is translated before the name is filled in, so translators see one fixed text,
    // 'MCP: %1', and a new tool needs no new translation entry.
    registerWorkspaceChangingTool(server, workspace, log, { name, description, schema },
        QCoreApplication::translate("DocumentTools", "MCP: %1").arg(name), std::move(handler));
}

} // namespace

// Builds a new object on each call, so a caller may add or remove keys without touching another
// tool's schema; create_document depends on this when it drops 'id'.
QJsonObject titleIdProperties()
{
    return QJsonObject {
        { QStringLiteral("title"), stringProperty(QStringLiteral("The document's title (case-insensitive).")) },
        { QStringLiteral("id"),
            stringProperty(QStringLiteral("The document's id, to disambiguate when several documents share the "
                                          "title.")) },
    };
}

// The server keeps handlers that refer to the workspace and the log: the two lambdas below capture
// them by reference. Both objects therefore have to live for as long as the server can still run
// these tools.
void registerMcpDocumentTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // Shared by the tools whose single required key is the title. A tool that needs a further key
    // writes out its own list, as append_to_document does with 'title' and 'text'.
    const QStringList titleRequired { QStringLiteral("title") };

    // Registered directly because getManuscriptTree takes a plain bool and not the JSON arguments,
    // so the lambda has to unpack them. The schema names no required key: a call with no arguments
    // is valid and gives the short form of the tree.
    server.registerTool(
        { QStringLiteral("get_manuscript_tree"),
            QStringLiteral("Shows the manuscript's document tree in reading order, each document with its kind "
                           "(prose/note/screenplay) and word count. Pass \"verbose\": true to add each document's "
                           "point of view, status and synopsis -- nothing else lists those across documents, so a "
                           "name that appears only in a point of view is otherwise invisible."),
            objectSchema(QJsonObject { { QStringLiteral("verbose"),
                booleanProperty(
                    QStringLiteral("Also show point of view, status and synopsis for each document.")) } }) },
        [&workspace](const QJsonObject &arguments) {
            // boolArg gives an optional value, and a missing 'verbose' falls back to false. The
            // details are thus added only on request, which keeps the answer short for a large
            // manuscript.
            return getManuscriptTree(workspace, boolArg(arguments, QStringLiteral("verbose")).value_or(false));
        });

    // The title is matched without regard to case, and the id is there for the case where two
    // documents share it: the lookup then fails with a list of ids, and a second call with one of
    // them succeeds.
    registerReading(server, workspace, QStringLiteral("get_document"),
        QStringLiteral("Reads one document: kind, status, point of view, synopsis, word count, and its body as "
                       "Markdown. Address it by title (or by id when titles collide)."),
        objectSchema(titleIdProperties(), titleRequired), getDocument);

    // The id is taken out again because a document that is still to be created has none to be
    // addressed by. The title stays, here as the name of the new document and not as a search key.
    QJsonObject createProperties = titleIdProperties();
    createProperties.remove(QStringLiteral("id"));
    createProperties.insert(
        QStringLiteral("kind"), stringProperty(QStringLiteral("Document kind: prose (default), note, or screenplay.")));
    createProperties.insert(QStringLiteral("body"),
        stringProperty(QStringLiteral("Initial body as Markdown (Fountain for a screenplay).")));
    createProperties.insert(
        QStringLiteral("synopsis"), stringProperty(QStringLiteral("A short synopsis for the outline and corkboard.")));
    // 'parent' and 'parent_id' form a second title and id pair that addresses another document
    // than the one being created. They have names of their own so that they can't be mixed up with
    // 'title'.
    createProperties.insert(QStringLiteral("parent"),
        stringProperty(QStringLiteral("Title of the parent document to nest under (omit for top level).")));
    createProperties.insert(QStringLiteral("parent_id"),
        stringProperty(QStringLiteral("Id of the parent document, when its title collides.")));
    registerChanging(server, workspace, log, QStringLiteral("create_document"),
        QStringLiteral("Creates a document in the manuscript tree, appended after its siblings. Args: title (must be "
                       "unique), optional kind/body/synopsis/parent."),
        objectSchema(createProperties, titleRequired), createDocument);

    // 'title' finds the document and 'new_title' renames it, so a rename sends both, such as title
    // 'Draft' with new_title 'Opening'. An empty string and a missing key mean different things:
    // body '' clears the body, while leaving 'body' out keeps it, so a handler has to test for the
    // key and not just for an empty value. That at most one of 'order', 'index', 'before' and
    // 'after' may be given is told to the client in the description alone, since objectSchema
    // receives nothing but the properties and the required names.
    registerChanging(server, workspace, log, QStringLiteral("update_document"),
        QStringLiteral("Sparse update of one document: only the keys you pass change (new_title, body, synopsis, "
                       "status, point_of_view, word_count_target, kind, parent). Omitted keys stay untouched. Reorder "
                       "among siblings with \"order\" (first/last), \"index\" (0-based position), or "
                       "\"before\"/\"after\" (a sibling title) -- alone to reorder in place, or with \"parent\" to "
                       "reposition after moving; at most one ordering key."),
        objectSchema(
            withTitleId(QJsonObject {
                { QStringLiteral("new_title"), stringProperty(QStringLiteral("Rename the document to this title.")) },
                { QStringLiteral("body"),
                    stringProperty(QStringLiteral("Replace the whole body with this Markdown (empty clears it).")) },
                { QStringLiteral("synopsis"),
                    stringProperty(QStringLiteral("Replace the synopsis (empty clears it).")) },
                { QStringLiteral("status"),
                    stringProperty(QStringLiteral("Workflow status shown in the outline/corkboard, e.g. \"Draft\", "
                                                  "\"Revised\", \"Final\" (empty clears it).")) },
                { QStringLiteral("point_of_view"),
                    stringProperty(QStringLiteral("The scene's point-of-view label (empty clears it).")) },
                { QStringLiteral("word_count_target"),
                    integerProperty(
                        QStringLiteral("A word-count writing goal for the document (0 clears the target).")) },
                { QStringLiteral("kind"),
                    stringProperty(QStringLiteral("Change the kind: prose, note, or screenplay.")) },
                { QStringLiteral("parent"),
                    stringProperty(QStringLiteral("Move the document under this parent title; an empty string "
                                                  "moves it to the top level.")) },
                { QStringLiteral("parent_id"),
                    stringProperty(QStringLiteral("Move under this parent id, when the parent's title collides.")) },
                { QStringLiteral("order"),
                    stringProperty(QStringLiteral("Reorder among the destination's siblings: \"first\" or "
                                                  "\"last\". Combine with \"parent\" to reposition after moving, "
                                                  "or use alone to reorder in place.")) },
                { QStringLiteral("index"),
                    integerProperty(QStringLiteral("Reorder to this 0-based position among the destination's "
                                                   "siblings (0 = first).")) },
                { QStringLiteral("before"),
                    stringProperty(
                        QStringLiteral("Reorder immediately before the sibling document with this title.")) },
                { QStringLiteral("after"),
                    stringProperty(QStringLiteral("Reorder immediately after the sibling document with this title.")) },
            }),
            titleRequired),
        updateDocument);

    // 'text' is required along with 'title', because a call without it would have nothing to
    // append. It's a separate key from update_document's 'body', which replaces the whole body, so
    // the two can't be confused in a call.
    registerChanging(server, workspace, log, QStringLiteral("append_to_document"),
        QStringLiteral("Appends prose to the end of a document's body, preserving its stored format (use this to "
                       "continue a chapter without resending the whole body)."),
        objectSchema(withTitleId(QJsonObject { { QStringLiteral("text"),
                         stringProperty(QStringLiteral("The prose to add at the end of the body (Markdown).")) } }),
            { QStringLiteral("title"), QStringLiteral("text") }),
        appendToDocument);

    // Registered directly because findReplace takes the change log as a parameter of its own,
    // which a handler passed to registerChanging has no place for. The same tool either lists or
    // edits: 'find' alone lists the matches, 'find' with 'replace' edits, and adding dry_run true
    // to that goes back to listing. No undo label is given at this point, unlike for the tools in
    // registerChanging. The doubled backslashes are C++ escapes, so the client reads \1..\9 and
    // \b.
    server.registerTool(
        { QStringLiteral("find_replace"),
            QStringLiteral("Project-wide find & replace over document bodies (regex-capable). With dry_run or no "
                           "replace it lists matches; a replace applies as one undo step."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("find"),
                        stringProperty(QStringLiteral("The text (or pattern, with regex) to search for.")) },
                    { QStringLiteral("replace"),
                        stringProperty(QStringLiteral("The replacement text; \\1..\\9 expand regex capture groups. "
                                                      "Omit to only list matches.")) },
                    { QStringLiteral("regex"),
                        booleanProperty(QStringLiteral("Interpret find as a regular expression.")) },
                    { QStringLiteral("case_sensitive"),
                        booleanProperty(QStringLiteral("Match case exactly (default false).")) },
                    { QStringLiteral("whole_word"),
                        booleanProperty(QStringLiteral("Match whole words only (ignored with regex; use \\b).")) },
                    { QStringLiteral("dry_run"),
                        booleanProperty(QStringLiteral("List the matches without changing anything.")) },
                    { QStringLiteral("scope"),
                        stringProperty(QStringLiteral("Title of a document to search only within (that document and "
                                                      "its subtree); omit to search the whole project.")) },
                    { QStringLiteral("scope_id"),
                        stringProperty(QStringLiteral("Id form of scope, when its title collides.")) },
                },
                { QStringLiteral("find") }) },
        [&workspace, &log](const QJsonObject &arguments) { return findReplace(workspace, log, arguments); });

    // Needs nothing beyond the address of the document. The entries come out in the order in which
    // the document holds its versions, so the 'oldest first' promised here rests on that order and
    // not on a sort in the handler.
    registerReading(server, workspace, QStringLiteral("get_document_versions"),
        QStringLiteral("Lists a document's saved version snapshots with labels and timestamps, oldest first."),
        objectSchema(titleIdProperties(), titleRequired), getDocumentVersions);

    // Counts as a changing tool although the body stays as it is, because a saved version is added
    // to the document. The label may be left out, so 'title' is the one required key.
    registerChanging(server, workspace, log, QStringLiteral("snapshot_document_version"),
        QStringLiteral("Saves a version snapshot of a document's current body, so the draft can later be compared "
                       "against or restored in Inkwarden's Version History."),
        objectSchema(
            withTitleId(QJsonObject { { QStringLiteral("label"),
                stringProperty(QStringLiteral("A name for the snapshot (defaults to a timestamped label).")) } }),
            titleRequired),
        snapshotDocumentVersion);

    // The ids printed here between [^ and ] are the values that update_footnote and
    // remove_footnote expect as 'footnote_id', so this tool is the natural first step before
    // either of them.
    registerReading(server, workspace, QStringLiteral("list_footnotes"),
        QStringLiteral("Lists a document's footnotes and endnotes in reader numbering (order of first [^id] reference "
                       "in the body), plus any unreferenced definitions."),
        objectSchema(titleIdProperties(), titleRequired), listFootnotes);

    // Adds the definition and leaves the body alone, so citing a note takes two calls: this one
    // and one that writes [^id] into the text. Until the second is made, list_footnotes shows the
    // note among the unreferenced definitions. 'footnote_id' is optional here, where an id can be
    // generated, but required by the two tools that address an existing note.
    registerChanging(server, workspace, log, QStringLiteral("add_footnote"),
        QStringLiteral("Adds a footnote or endnote definition to a document. The inline [^id] reference goes in the "
                       "body (write it with the body/append tools); this defines the note's text. A fresh definition "
                       "is an orphan until the body cites [^id]."),
        objectSchema(
            withTitleId(QJsonObject {
                { QStringLiteral("text"), stringProperty(QStringLiteral("The note's content (Markdown).")) },
                { QStringLiteral("footnote_id"),
                    stringProperty(QStringLiteral("An id for the [^id] reference; auto-generated when omitted.")) },
                { QStringLiteral("endnote"),
                    booleanProperty(
                        QStringLiteral("true to make it an endnote (collected at the end) rather than a footnote.")) },
            }),
            { QStringLiteral("title"), QStringLiteral("text") }),
        addFootnote);

    // Both parts of the address are required: the title picks the document, the footnote id the
    // note within it. 'text' and 'endnote' are optional, so either can be changed without sending
    // the other, for example endnote true alone to turn a footnote into an endnote.
    registerChanging(server, workspace, log, QStringLiteral("update_footnote"),
        QStringLiteral("Edits an existing footnote definition's text and/or endnote flag, by id."),
        objectSchema(
            withTitleId(QJsonObject {
                { QStringLiteral("footnote_id"),
                    stringProperty(QStringLiteral("The footnote's id (as shown by list_footnotes).")) },
                { QStringLiteral("text"), stringProperty(QStringLiteral("New content for the note (non-empty).")) },
                { QStringLiteral("endnote"), booleanProperty(QStringLiteral("Set the endnote flag.")) },
            }),
            { QStringLiteral("title"), QStringLiteral("footnote_id") }),
        updateFootnote);

    // Leaves the reverse of what add_footnote leaves: a marker without a definition, where a fresh
    // note is a definition without a marker. The description tells the client to expect a report
    // of such markers, as taking them out of the prose is a separate edit.
    registerChanging(server, workspace, log, QStringLiteral("remove_footnote"),
        QStringLiteral("Deletes a footnote definition by id. Any [^id] marker left in the body is reported so it can "
                       "be removed from the prose too."),
        objectSchema(withTitleId(QJsonObject { { QStringLiteral("footnote_id"),
                         stringProperty(QStringLiteral("The footnote's id to remove.")) } }),
            { QStringLiteral("title"), QStringLiteral("footnote_id") }),
        removeFootnote);

    // Five actions share one tool, and registration is per tool, so even 'list' goes through the
    // changing path. Only 'title' is required because the action defaults to 'list', which needs
    // no name; which other key is needed depends on the action and is told in the descriptions.
    // 'name' addresses a draft to create, switch to or delete, while 'rename' acts on the active
    // draft and so takes just 'new_name': action 'rename' with new_name 'Darker ending' renames
    // whichever draft is live.
    registerChanging(server, workspace, log, QStringLiteral("manage_variants"),
        QStringLiteral("Manages a document's alternate ('what-if') drafts, distinct from version snapshots. action: "
                       "list; create (branches a new draft from the current one and makes it active); switch (parks "
                       "the live body and loads the named draft -- no draft is lost); rename (renames the active "
                       "draft); delete (removes a named alternate, never the active one). Address drafts by name, "
                       "which must stay unique."),
        objectSchema(withTitleId(QJsonObject {
                         { QStringLiteral("action"),
                             stringProperty(QStringLiteral("list (default), create, switch, rename, or delete.")) },
                         { QStringLiteral("name"),
                             stringProperty(QStringLiteral("The draft name to create / switch to / delete (address "
                                                           "alternates by name).")) },
                         { QStringLiteral("new_name"),
                             stringProperty(QStringLiteral("The new name for the active draft (rename).")) },
                     }),
            titleRequired),
        manageVariants);
}

} // namespace iw::app::mcp
