// Reads every #include of core/, app/, desktop/ and server/ and checks it
// against the order the folders are layered in, so a loop between two
// folders cannot come back.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// Which folders each folder may include, besides itself. A layer may include
// the layers below it (app includes any of core), never above: core includes
// nothing of app, neither includes desktop or server, and desktop and server
// include nothing of each other. Folders of one layer include each other only
// along these rows, and the rows themselves must not loop, nor the top folders
// they make up. A new folder needs its own row.
struct FolderRow
{
    const char *folder;
    std::vector<const char *> mayInclude;
};

const std::vector<FolderRow> kFolderRows = {
    // The model layer.
    { "core/foundation", {} },
    { "core/undo", { "core/foundation" } },
    { "core/content", { "core/foundation", "core/undo" } },
    { "core/taxonomy", { "core/foundation", "core/undo" } },
    { "core/entity", { "core/content", "core/foundation", "core/taxonomy", "core/undo" } },
    { "core/calendar", { "core/foundation", "core/undo" } },
    { "core/timeline", { "core/calendar", "core/content", "core/foundation", "core/undo" } },
    { "core/plot", { "core/content", "core/foundation", "core/undo" } },
    { "core/writing", { "core/foundation", "core/undo" } },
    // The project holds the collections of the folders above, so the commands
    // that edit the whole project live in it rather than beside each record.
    { "core/project",
        { "core/calendar", "core/content", "core/entity", "core/foundation", "core/plot", "core/taxonomy",
            "core/timeline", "core/undo", "core/writing" } },
    { "core/document", { "core/content", "core/foundation", "core/project", "core/undo" } },
    { "core/task", { "core/content", "core/foundation", "core/project", "core/undo" } },
    { "core/canvas", { "core/content", "core/foundation", "core/undo" } },
    { "core/chart", { "core/content", "core/foundation", "core/undo" } },
    { "core/conlang", { "core/content", "core/foundation", "core/undo" } },
    { "core/map", { "core/content", "core/foundation", "core/undo" } },
    { "core/media", { "core/content", "core/foundation", "core/undo" } },
    { "core/research", { "core/content", "core/foundation", "core/undo" } },
    { "core/spreadsheet", { "core/content", "core/foundation", "core/undo" } },
    { "core/ttrpg", { "core/content", "core/foundation", "core/undo" } },
    // The service layer, on top of all of core. JSON values, file stamps,
    // change detection and atomic writes sit below everything that stores.
    { "app/json", { "core" } },
    { "app/filestore", { "core" } },
    { "app/conlang", { "core", "app/markup" } },
    // The text engine (Markdown, find, line diff) that storage needs to read
    // old documents sits below storage; the manuscript services that look
    // into mounted libraries sit above it.
    { "app/markup", { "core" } },
    { "app/map", { "core" } },
    { "app/style", { "core", "app/filestore" } },
    { "app/timeline", { "core", "app/document", "app/index", "app/library", "app/markup", "app/persistence" } },
    { "app/ttrpg", { "core" } },
    { "app/writingsystem", { "core", "app/json" } },
    { "app/persistence", { "core", "app/conlang", "app/filestore", "app/json", "app/markup", "app/writingsystem" } },
    { "app/library", { "core", "app/persistence" } },
    // What changed in the open project, told to the item models of every
    // service folder above it.
    { "app/events", { "core" } },
    // Importers read Word packages through the ZIP reader and write the
    // Markdown dialect's escapes and embeds.
    { "app/import", { "core", "app/document", "app/markup", "app/persistence" } },
    // A duplicated document is copied through its stored form.
    { "app/document", { "core", "app/events", "app/library", "app/markup", "app/persistence", "app/style" } },
    { "app/content", { "core", "app/document", "app/library", "app/markup" } },
    { "app/entity",
        { "core", "app/content", "app/document", "app/events", "app/import", "app/library", "app/markup",
            "app/style" } },
    // The research operations copy attached files into the project through
    // the workspace, read BibTeX, copy sources and cite them in captured
    // quotes.
    { "app/research",
        { "core", "app/content", "app/import", "app/library", "app/persistence", "app/publishing", "app/workspace" } },
    // The indexes the workspace keeps of its project read documents' text
    // for mentions, so they sit above the manuscript services.
    { "app/index", { "core", "app/content", "app/document", "app/library" } },
    { "app/workspace", { "core", "app/events", "app/filestore", "app/index", "app/library", "app/persistence" } },
    { "app/planning", { "core", "app/events", "app/index", "app/workspace" } },
    { "app/spreadsheet", { "core", "app/events", "app/library", "app/workspace" } },
    // Media imports copy files into the project through the workspace and
    // fill entity galleries.
    { "app/media", { "core", "app/entity", "app/workspace" } },
    // The project-wide records: audiences, and mounted libraries, which the
    // workspace mounts again after a change.
    { "app/project", { "core", "app/content", "app/workspace" } },
    // Theme files report failures with the foundation's Result.
    { "app/settings", { "core/foundation" } },
    { "app/publishing",
        { "core", "app/document", "app/filestore", "app/json", "app/library", "app/markup", "app/persistence" } },
    // The AI services read the codex, the manuscript and the timeline for
    // their context texts and keep their configuration in the settings.
    { "app/ai", { "core", "app/document", "app/json", "app/settings", "app/timeline" } },
    // The folder conversion asks the model through the AI services, reads
    // files through the importers and applies its proposal with the
    // document, spreadsheet, timeline and asset services.
    { "app/conversion",
        { "core", "app/ai", "app/document", "app/import", "app/json", "app/spreadsheet", "app/timeline",
            "app/workspace" } },
    // Plug-ins reach the open project and contribute themes and AI commands.
    { "app/plugin", { "core", "app/ai", "app/settings" } },
    // The tool layer sits above every service its tools reach: its framework
    // (registry, JSON-RPC, change runner, argument readers, name resolution),
    // one folder per tool family on the framework, and on top the one place
    // that registers every family in order.
    { "app/mcp/framework",
        { "core", "app/content", "app/index", "app/json", "app/library", "app/settings", "app/workspace" } },
    { "app/mcp/core", { "core", "app/entity", "app/json", "app/mcp/framework", "app/persistence", "app/workspace" } },
    { "app/mcp/world",
        { "core", "app/content", "app/document", "app/entity", "app/import", "app/index", "app/json", "app/library",
            "app/mcp/framework", "app/research", "app/timeline", "app/workspace" } },
    { "app/mcp/document", { "core", "app/document", "app/markup", "app/index", "app/mcp/framework", "app/workspace" } },
    { "app/mcp/timeline", { "core", "app/index", "app/json", "app/mcp/framework", "app/timeline", "app/workspace" } },
    { "app/mcp/spreadsheet",
        { "core", "app/index", "app/json", "app/mcp/framework", "app/spreadsheet", "app/workspace" } },
    { "app/mcp/map",
        { "core", "app/entity", "app/index", "app/json", "app/map", "app/mcp/framework", "app/media",
            "app/workspace" } },
    { "app/mcp/language",
        { "core", "app/conlang", "app/index", "app/json", "app/mcp/framework", "app/writingsystem", "app/workspace" } },
    { "app/mcp/planning", { "core", "app/index", "app/json", "app/mcp/framework", "app/planning", "app/workspace" } },
    { "app/mcp/research",
        { "core", "app/import", "app/json", "app/mcp/framework", "app/publishing", "app/research", "app/workspace" } },
    { "app/mcp/ttrpg", { "core", "app/json", "app/mcp/framework", "app/ttrpg", "app/workspace" } },
    // Imports of BibTeX files add sources as the source tools do.
    { "app/mcp/exchange",
        { "core", "app/content", "app/document", "app/markup", "app/filestore", "app/import", "app/json", "app/library",
            "app/mcp/framework", "app/mcp/research", "app/persistence", "app/publishing", "app/workspace" } },
    { "app/mcp",
        { "app/mcp/core", "app/mcp/document", "app/mcp/exchange", "app/mcp/framework", "app/mcp/language",
            "app/mcp/map", "app/mcp/planning", "app/mcp/research", "app/mcp/spreadsheet", "app/mcp/timeline",
            "app/mcp/ttrpg", "app/mcp/world" } },
    // The agent drives the tool registry, so it sits above the tool layer.
    { "app/ai/agent", { "core", "app/ai", "app/mcp/framework", "app/workspace" } },
    // Templates save starter projects through the workspace and name their
    // folders with the publishing slug, so they sit above both.
    { "app/templates", { "core", "app/filestore", "app/publishing", "app/workspace" } },
    // The sample project is built in memory from the model and paints its map
    // picture through the atomic writer; its per-user copy, which both
    // programs open, is saved through a workspace.
    { "app/sample", { "core", "app/filestore", "app/workspace" } },
    // The script host is a library of its own above every service it lets scripts reach.
    { "app/scripting", { "core", "app/content", "app/document", "app/entity", "app/settings", "app/workspace" } },
    // The programs' own layers sit on all of core and app, side by side.
    // The shared widgets and card painters know nothing but Qt.
    { "desktop/theme", {} },
    { "desktop/plugin", { "core", "app" } },
    // The window's frame: what a feature module declares and what the
    // window offers it. It names no feature.
    { "desktop/frame", { "core", "app", "desktop/theme" } },
    // The codex panels and dialogs: the entity services and the shared widgets.
    { "desktop/codex", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The document editor shows and edits a body through the text services.
    { "desktop/editor", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The timeline view paints the project's timelines with the shared widgets.
    { "desktop/timeline", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The AI chat panel and the AI dialogs show what the AI services return.
    { "desktop/ai", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The analytics panels paint the statistics services' figures.
    { "desktop/analytics", { "core", "app", "desktop/frame", "desktop/theme" } },
    { "desktop/chart", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The languages dock and its editor call the language engine; the script
    // editor's palette and stroke list call the writing-system engine.
    { "desktop/conlang", { "core", "app", "desktop/frame", "desktop/theme" } },
    { "desktop/writingsystem", { "core", "app", "desktop/frame" } },
    // The spreadsheet, canvas and script console panels.
    { "desktop/spreadsheet", { "core", "app", "desktop/frame", "desktop/theme" } },
    { "desktop/canvas", { "core", "app", "desktop/frame", "desktop/theme" } },
    { "desktop/scripting", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The map panel, its painted view and its dialogs.
    { "desktop/map", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The media gallery, viewer and PDF reader show the project's files.
    { "desktop/media", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The manuscript panels and dialogs work on the documents.
    { "desktop/manuscript", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The planning and research panels and their dialogs.
    { "desktop/planning", { "core", "app", "desktop/frame", "desktop/theme" } },
    { "desktop/research", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The project's dialogs (external changes, export, audiences, mounted
    // libraries).
    { "desktop/project", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The tabletop panels: random tables, stat blocks and the genre tools.
    { "desktop/ttrpg", { "core", "app", "desktop/frame", "desktop/theme" } },
    // The shell builds the main window from every panel and the plug-in context.
    { "desktop/shell",
        { "app", "core", "desktop/ai", "desktop/analytics", "desktop/canvas", "desktop/chart", "desktop/codex",
            "desktop/conlang", "desktop/editor", "desktop/frame", "desktop/manuscript", "desktop/map", "desktop/media",
            "desktop/planning", "desktop/plugin", "desktop/project", "desktop/research", "desktop/writingsystem",
            "desktop/scripting", "desktop/spreadsheet", "desktop/theme", "desktop/timeline", "desktop/ttrpg" } },
    { "server", { "core", "app" } },
};

// Includes allowed to run against the order while code is being moved to
// where it belongs; each goes as soon as its include is gone. None today.
const std::vector<std::pair<const char *, const char *>> kPendingEdges = {};

// The desktop folders every feature may use: the shared widgets, the plug-in
// contract, the window's frame, and the shell that builds the window from
// all of them. Every other desktop folder is a feature, and one feature
// reaches another through the frame, not its headers, save along the named
// edges below: its row alone does not let it.
const std::vector<const char *> kSharedDesktopFolders = {
    "desktop/theme",
    "desktop/plugin",
    "desktop/frame",
    "desktop/shell",
};

// The window's own files (desktop/shell/mainwindow*) are the frame the
// features plug into: of the desktop they include the shell, the frame and
// the shared widgets only, and reach a feature through its module.
const std::vector<const char *> kWindowIncludes = {
    "desktop/shell",
    "desktop/frame",
    "desktop/theme",
};

struct WindowException
{
    const char *included;
    const char *reason;
};

// Feature headers the window's files still include; each goes once its
// include is gone.
const std::vector<WindowException> kWindowExceptions = {};

bool isWindowFile(const QString &path)
{
    return path.startsWith(QLatin1String("desktop/shell/mainwindow"));
}

// Empty when the window's file may include the header, otherwise why not.
QString windowIncludeViolation(const QString &file, const QString &included, const std::vector<const char *> &allowed,
    const std::vector<WindowException> &exceptions)
{
    if (!isWindowFile(file) || !included.startsWith(QLatin1String("desktop/")))
        return {};
    const QString folder = included.section(QLatin1Char('/'), 0, 1);
    const auto named = [&folder](const char *each) { return folder == QLatin1String(each); };
    if (std::any_of(allowed.begin(), allowed.end(), named))
        return {};
    const auto excepted = [&included](const WindowException &each) { return included == QLatin1String(each.included); };
    if (std::any_of(exceptions.begin(), exceptions.end(), excepted))
        return {};
    return QStringLiteral("the window's file %1 may not include the feature header %2: go through its module")
        .arg(file, included);
}

struct FeatureEdge
{
    const char *from;
    const char *to;
    const char *reason;
};

// None: one feature reaches another through the frame only.
const std::vector<FeatureEdge> kFeatureEdges = {};

// The folder of a path relative to the source root ("core/undo/command.h" is
// "core/undo", "app/store/starters/novel.h" is "app/store/starters"), or the
// bare layer for a file directly in it.
QString includeFolderOf(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() >= 3)
        return parts.mid(0, parts.size() - 1).join(QLatin1Char('/'));
    return parts.value(0);
}

QString layerOf(const QString &folder)
{
    return folder.section(QLatin1Char('/'), 0, 0);
}

class IncludeRules
{
public:
    IncludeRules(const std::vector<FolderRow> &rows, const std::vector<std::pair<const char *, const char *>> &pending,
        const std::vector<FeatureEdge> &featureEdges = {})
    {
        for (const FeatureEdge &edge : featureEdges)
            m_featureEdges.insert({ QString::fromLatin1(edge.from), QString::fromLatin1(edge.to) });
        for (const FolderRow &row : rows) {
            std::set<QString> &allowed = m_allowed[QString::fromLatin1(row.folder)];
            for (const char *target : row.mayInclude)
                allowed.insert(QString::fromLatin1(target));
        }
        for (const auto &[from, to] : pending)
            m_pending.insert({ QString::fromLatin1(from), QString::fromLatin1(to) });
    }

    bool hasRow(const QString &folder) const { return m_allowed.count(folder) > 0; }

    // Empty when the include is allowed, otherwise why it is not.
    QString violation(const QString &fromFolder, const QString &included) const
    {
        const QString target = includeFolderOf(included);
        if (target == fromFolder)
            return {};
        // The window changes the project through the service layer's
        // operations, one checked and labelled step each, never by building
        // the model's undo commands itself.
        if (layerOf(fromFolder) == QLatin1String("desktop") && layerOf(target) == QLatin1String("core")
            && included.endsWith(QLatin1String("commands.h")))
            return QStringLiteral("%1 may not build core commands (%2): call an app operation")
                .arg(fromFolder, included);
        if (isFeature(fromFolder) && isFeature(target) && topFolderOf(fromFolder) != topFolderOf(target)
            && !m_featureEdges.count({ topFolderOf(fromFolder), topFolderOf(target) }))
            return QStringLiteral(
                "the feature %1 may not include the feature %2: go through the frame, or name the edge "
                "with its reason")
                .arg(fromFolder, target);
        const auto row = m_allowed.find(fromFolder);
        if (row == m_allowed.end())
            return QStringLiteral("%1 has no row in the folder table").arg(fromFolder);
        // A whole layer below may be named by its layer alone.
        if (row->second.count(target) || row->second.count(layerOf(target)))
            return {};
        if (m_pending.count({ fromFolder, target }))
            return {};
        return QStringLiteral("%1 may not include %2").arg(fromFolder, target);
    }

    bool isPending(const QString &fromFolder, const QString &toFolder) const
    {
        return m_pending.count({ fromFolder, toFolder }) > 0;
    }
    const std::set<std::pair<QString, QString>> &pending() const { return m_pending; }
    const std::set<std::pair<QString, QString>> &featureEdges() const { return m_featureEdges; }

    static bool isFeature(const QString &folder)
    {
        if (layerOf(folder) != QLatin1String("desktop")
            || topFolderOf(folder) == folder.section(QLatin1Char('/'), 0, 0))
            return false;
        return std::none_of(kSharedDesktopFolders.begin(), kSharedDesktopFolders.end(),
            [&folder](const char *shared) { return topFolderOf(folder) == QLatin1String(shared); });
    }

    // The folders on a loop through the allowed rows (not the pending list),
    // or empty when the rows form no loop.
    QStringList loop() const { return loopIn(m_allowed); }

    // The same with every nested folder taken as part of its top folder
    // ("app/store/starters" as "app/store"): a folder is one piece of the
    // layer, so a folder nested in a lower one may not include what stands
    // above that one, nor a higher folder include one nested in a lower one.
    QStringList topFolderLoop() const
    {
        std::map<QString, std::set<QString>> merged;
        for (const auto &[folder, targets] : m_allowed) {
            std::set<QString> &into = merged[topFolderOf(folder)];
            for (const QString &target : targets) {
                if (topFolderOf(target) != topFolderOf(folder))
                    into.insert(topFolderOf(target));
            }
        }
        return loopIn(merged);
    }

private:
    static QString topFolderOf(const QString &folder) { return folder.section(QLatin1Char('/'), 0, 1); }

    static QStringList loopIn(const std::map<QString, std::set<QString>> &edges)
    {
        std::map<QString, int> state; // 1 visiting, 2 done
        QStringList path;
        QStringList found;
        std::function<bool(const QString &)> visit = [&](const QString &folder) {
            state[folder] = 1;
            path.append(folder);
            const auto row = edges.find(folder);
            if (row != edges.end()) {
                for (const QString &next : row->second) {
                    if (state[next] == 1) {
                        found = path.mid(path.indexOf(next));
                        found.append(next);
                        return true;
                    }
                    if (state[next] == 0 && visit(next))
                        return true;
                }
            }
            path.removeLast();
            state[folder] = 2;
            return false;
        };
        for (const auto &entry : edges) {
            if (state[entry.first] == 0 && visit(entry.first))
                return found;
        }
        return {};
    }

    std::map<QString, std::set<QString>> m_allowed;
    std::set<std::pair<QString, QString>> m_pending;
    std::set<std::pair<QString, QString>> m_featureEdges;
};

struct Include
{
    QString file; // relative to the source root
    int line = 0;
    QString included;
};

// The project's own includes of one file: those naming a layer's folder.
std::vector<Include> projectIncludes(const QString &relativePath, const QByteArray &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*#\s*include\s*["<]((?:core|app|desktop|server)/[^">]+)[">])"));
    std::vector<Include> includes;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(lines[i]));
        if (match.hasMatch())
            includes.push_back({ relativePath, int(i + 1), match.captured(1) });
    }
    return includes;
}

std::vector<Include> sourceTreeIncludes(std::set<QString> *folders)
{
    const QDir root(QStringLiteral(IW_SOURCE_DIR));
    std::vector<Include> includes;
    for (const QString &layer :
        { QStringLiteral("core"), QStringLiteral("app"), QStringLiteral("desktop"), QStringLiteral("server") }) {
        QDirIterator it(root.filePath(layer), { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            folders->insert(includeFolderOf(relative));
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "cannot read " << relative.toStdString();
                continue;
            }
            for (Include &include : projectIncludes(relative, file.readAll()))
                includes.push_back(std::move(include));
        }
    }
    return includes;
}

TEST(IncludeOrder, RulesCatchIncludesAgainstTheOrder)
{
    const std::vector<FolderRow> rows = {
        { "core/low", {} },
        { "core/high", { "core/low" } },
        { "app/service", { "core" } },
        { "app/store", { "core", "app/service" } },
        { "server", { "core", "app" } },
        { "desktop/panel", { "core", "app", "desktop/chart", "desktop/frame", "desktop/other" } },
        { "desktop/chart", { "core", "app" } },
        { "desktop/other", { "core", "app" } },
        { "desktop/frame", { "core", "app", "desktop/theme" } },
        { "desktop/shell", { "core", "app", "desktop/panel" } },
    };
    const IncludeRules rules(rows, { { "app/service", "app/store" } }, { { "desktop/panel", "desktop/chart", "why" } });
    struct Case
    {
        const char *name;
        const char *from;
        const char *included;
        bool allowed;
    };
    const Case cases[] = {
        { "own folder", "core/low", "core/low/a.h", true },
        { "down one folder", "core/high", "core/low/a.h", true },
        { "up one folder", "core/low", "core/high/b.h", false },
        { "core reaching app", "core/high", "app/service/c.h", false },
        { "app naming all of core", "app/service", "core/high/b.h", true },
        { "app reaching the desktop", "app/store", "desktop/shell/w.h", false },
        { "app reaching the server", "app/store", "server/main.h", false },
        { "pending edge", "app/service", "app/store/d.h", true },
        { "a program naming the service layer", "server", "app/store/d.h", true },
        { "a program reaching the desktop", "server", "desktop/shell/w.h", false },
        { "folder without a row", "app/new", "core/low/a.h", false },
        { "the desktop reading the model", "desktop/panel", "core/low/a.h", true },
        { "the desktop building a core command", "desktop/panel", "core/low/lowcommands.h", false },
        { "the desktop calling an app operation", "desktop/panel", "app/service/servicecommands.h", true },
        { "a feature reaching another its row allows", "desktop/panel", "desktop/other/o.h", false },
        { "a feature along a named edge", "desktop/panel", "desktop/chart/c.h", true },
        { "a feature using the frame", "desktop/panel", "desktop/frame/windowmodule.h", true },
        { "the shell naming a feature", "desktop/shell", "desktop/panel/p.h", true },
    };
    for (const Case &c : cases) {
        const QString why = rules.violation(QString::fromLatin1(c.from), QString::fromLatin1(c.included));
        EXPECT_EQ(why.isEmpty(), c.allowed) << c.name << ": " << why.toStdString();
    }
}

TEST(IncludeOrder, TheWindowsFilesIncludeOnlyTheFrame)
{
    const std::vector<const char *> allowed = { "desktop/shell", "desktop/frame", "desktop/theme" };
    const std::vector<WindowException> exceptions = { { "desktop/plugin/p.h", "why" } };
    struct Case
    {
        const char *name;
        const char *file;
        const char *included;
        bool allowed;
    };
    const Case cases[] = {
        { "the frame", "desktop/shell/mainwindow_docks.cpp", "desktop/frame/windowmodule.h", true },
        { "a shell registry", "desktop/shell/mainwindow.h", "desktop/shell/dockcatalogue.h", true },
        { "the shared widgets", "desktop/shell/mainwindow.cpp", "desktop/theme/firstpaint.h", true },
        { "a feature's header", "desktop/shell/mainwindow_menus.cpp", "desktop/editor/editormodule.h", false },
        { "a feature folder nested deeper", "desktop/shell/mainwindow.cpp", "desktop/codex/cards/card.h", false },
        { "a listed exception", "desktop/shell/mainwindow.h", "desktop/plugin/p.h", true },
        { "another header of that folder", "desktop/shell/mainwindow.h", "desktop/plugin/q.h", false },
        { "the service layer", "desktop/shell/mainwindow.cpp", "app/workspace/workspace.h", true },
        { "another shell file", "desktop/shell/windowmodules.cpp", "desktop/editor/editormodule.h", true },
    };
    for (const Case &c : cases) {
        const QString why
            = windowIncludeViolation(QString::fromLatin1(c.file), QString::fromLatin1(c.included), allowed, exceptions);
        EXPECT_EQ(why.isEmpty(), c.allowed) << c.name << ": " << why.toStdString();
    }
}

TEST(IncludeOrder, RulesFindALoopInTheTable)
{
    const IncludeRules loose(
        { { "core/a", { "core/b" } }, { "core/b", { "core/c" } }, { "core/c", { "core/a" } } }, {});
    EXPECT_EQ(loose.loop().size(), 4) << loose.loop().join(QStringLiteral(" -> ")).toStdString();
    // Pending edges may close a loop: they are the ones being taken apart.
    const IncludeRules pending({ { "core/a", { "core/b" } }, { "core/b", {} } }, { { "core/b", "core/a" } });
    EXPECT_TRUE(pending.loop().isEmpty());
}

TEST(IncludeOrder, RulesFindALoopThroughANestedFolder)
{
    // A folder nested in storage that reaches the workspace above it: no loop
    // between the folders themselves, one between storage and the workspace.
    const IncludeRules nested({ { "app/store", {} }, { "app/store/starters", { "app/store", "app/workspace" } },
                                  { "app/workspace", { "app/store" } } },
        {});
    EXPECT_TRUE(nested.loop().isEmpty()) << nested.loop().join(QStringLiteral(" -> ")).toStdString();
    EXPECT_EQ(nested.topFolderLoop().size(), 3) << nested.topFolderLoop().join(QStringLiteral(" -> ")).toStdString();
    // A lower folder reaching into one nested below a higher folder.
    const IncludeRules under(
        { { "app/text", { "app/store" } }, { "app/text/engine", {} }, { "app/store", { "app/text/engine" } } }, {});
    EXPECT_TRUE(under.loop().isEmpty());
    EXPECT_EQ(under.topFolderLoop().size(), 3) << under.topFolderLoop().join(QStringLiteral(" -> ")).toStdString();
    // Nesting alone is no loop.
    const IncludeRules apart({ { "app/text", { "app/text/engine" } }, { "app/text/engine", {} } }, {});
    EXPECT_TRUE(apart.topFolderLoop().isEmpty());
}

TEST(IncludeOrder, ScannerReadsQuotedAndAngledProjectIncludes)
{
    const QByteArray text = "#include \"core/undo/command.h\"\n"
                            "  #  include <app/workspace/workspace.h>\n"
                            "#include <QtCore/QString>\n"
                            "#include \"local.h\"\n"
                            "// #include \"core/project/project.h\" is only a comment\n";
    const std::vector<Include> includes = projectIncludes(QStringLiteral("core/x/y.cpp"), text);
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_EQ(includes[0].included, QStringLiteral("core/undo/command.h"));
    EXPECT_EQ(includes[0].line, 1);
    EXPECT_EQ(includes[1].included, QStringLiteral("app/workspace/workspace.h"));
    EXPECT_EQ(includes[1].line, 2);
}

TEST(IncludeOrder, TheFolderTableHasNoLoop)
{
    const IncludeRules rules(kFolderRows, kPendingEdges);
    EXPECT_TRUE(rules.loop().isEmpty()) << rules.loop().join(QStringLiteral(" -> ")).toStdString();
    EXPECT_TRUE(rules.topFolderLoop().isEmpty()) << rules.topFolderLoop().join(QStringLiteral(" -> ")).toStdString();
}

TEST(IncludeOrder, EverySourceIncludeFollowsTheFolderOrder)
{
    const IncludeRules rules(kFolderRows, kPendingEdges, kFeatureEdges);
    std::set<QString> folders;
    const std::vector<Include> includes = sourceTreeIncludes(&folders);
    // Guards against a scan that silently reads nothing.
    ASSERT_GT(includes.size(), 500u);
    ASSERT_TRUE(folders.count(QStringLiteral("core/project")));

    for (const QString &folder : folders)
        EXPECT_TRUE(rules.hasRow(folder)) << folder.toStdString() << " needs a row in the folder table";

    std::set<std::pair<QString, QString>> pendingSeen;
    std::set<QString> windowExceptionsSeen;
    for (const Include &include : includes) {
        const QString from = includeFolderOf(include.file);
        const QString why = rules.violation(from, include.included);
        EXPECT_TRUE(why.isEmpty()) << include.file.toStdString() << ':' << include.line << " includes "
                                   << include.included.toStdString() << ": " << why.toStdString();
        const QString windowWhy
            = windowIncludeViolation(include.file, include.included, kWindowIncludes, kWindowExceptions);
        EXPECT_TRUE(windowWhy.isEmpty()) << include.file.toStdString() << ':' << include.line << ": "
                                         << windowWhy.toStdString();
        if (isWindowFile(include.file))
            windowExceptionsSeen.insert(include.included);
        const QString to = includeFolderOf(include.included);
        if (rules.isPending(from, to) || rules.featureEdges().count({ from, to }))
            pendingSeen.insert({ from, to });
    }
    // Likewise a named edge between two features.
    for (const auto &edge : rules.featureEdges()) {
        EXPECT_TRUE(pendingSeen.count(edge)) << edge.first.toStdString() << " no longer includes "
                                             << edge.second.toStdString() << ": remove it from the feature edges";
    }
    for (const WindowException &exception : kWindowExceptions) {
        EXPECT_TRUE(windowExceptionsSeen.count(QString::fromLatin1(exception.included)))
            << "no window file includes " << exception.included << " any more: remove it from the exceptions";
    }
    // A pending edge whose includes are gone must leave the list, so it
    // cannot hide a new include later.
    for (const auto &edge : rules.pending()) {
        EXPECT_TRUE(pendingSeen.count(edge)) << edge.first.toStdString() << " no longer includes "
                                             << edge.second.toStdString() << ": remove it from the pending list";
    }
}

} // namespace
