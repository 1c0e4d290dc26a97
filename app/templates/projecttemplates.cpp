/*
 * Builds starter projects in memory, stores templates as project folders marked by a manifest, and
 * turns such a folder into a new project. Installing saves each built-in starter as a folder and
 * writes its manifest last; listing goes by that manifest. Creating a project copies the folder
 * without the manifest, then gives the id-named files new ids and rewrites the references to them.
 * Saving a project as a template is the same copy in the other direction, followed by a new
 * manifest; the ids stay as they are until a project is created from it.
 */
#include "app/templates/projecttemplates.h"

#include "app/filestore/savefile.h"
#include "app/publishing/exporthelpers.h"
#include "app/workspace/workspace.h"
#include "core/foundation/id.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <algorithm>

namespace iw::app::templates {

namespace {

using core::document::DocumentKind;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

// Marks a folder as a template: installing skips a folder that has it, listing passes over one
// that lacks it, and copying leaves it behind at the top level.
const QString templateManifestName = QStringLiteral("template.json");

// Installing and saving both name folders through here, so a user's template called "Novel" meets
// the folder of the installed built-in and is given a numbered one instead.
QString templateFolderName(const QString &templateName)
{
    return publishing::slugify(templateName, QStringLiteral("template"));
}

QString templateText(const char *text)
{
    return QString::fromUtf8(text);
}

// Reduces the write's result to a bool, which is enough for installBuiltInTemplates: it only
// decides whether to count the template.
bool writeTemplateManifest(const QString &folder, const TemplateInfo &info)
{
    return filestore::writeFileAtomically(QDir(folder).filePath(templateManifestName), templateInfoToJson(info)).ok();
}

// The UUID texts of a project file, with or without braces, any letter case.
const QRegularExpression &templateUuidPattern()
{
    // Static, so the pattern is compiled once and shared by later calls. It does not take in
    // braces, so they stay in place around an id that is replaced.
    static const QRegularExpression pattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    return pattern;
}

// Replaces the known ids in one pass and leaves other UUIDs alone. The keys of freshIds have to be
// lower case and without braces, since each match is lowercased before the lookup. Inserted ids
// are not scanned again, so a new id cannot be replaced in turn.
QString rewriteTemplateIds(const QString &text, const QHash<QString, QString> &freshIds)
{
    QString result;
    result.reserve(text.size());
    // End of the part of text already dealt with. For an id at 2 to 38, the loop appends
    // characters 0 to 2, then the new id, and sets this to 38; the last append adds the rest.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = templateUuidPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto fresh = freshIds.constFind(match.captured().toLower());
        // copied stays where it is, so an unknown UUID goes into the result with the next stretch
        // of text.
        if (fresh == freshIds.constEnd())
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += *fresh;
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

Error templateFileError(const QString &path)
{
    return Error(ErrorCode::io,
        QCoreApplication::translate("ProjectTemplates", "Could not prepare the file %1 of the new project.")
            .arg(QDir::toNativeSeparators(path)));
}

} // namespace

// Each entry carries a pointer to its build function, so listing the starters builds no project.
// The name also decides the folder: renaming an entry can make installBuiltInTemplates write a
// second folder beside the old one.
std::vector<ProjectTemplate> builtInProjectTemplates()
{
    return {
        { QStringLiteral("Novel"),
            QStringLiteral("A novel starter: a Characters/Locations/Items codex plus a first chapter and an outline."),
            QStringLiteral("Fiction"), &buildNovelTemplate },
        { QStringLiteral("Screenplay"),
            QStringLiteral("A screenplay starter: a Fountain script and a character codex."),
            QStringLiteral("Screenplay"), &buildScreenplayTemplate },
        { QStringLiteral("Campaign"),
            QStringLiteral(
                "A tabletop-campaign starter: an NPCs/Locations/Factions codex and a session-notes document."),
            QStringLiteral("Tabletop"), &buildCampaignTemplate },
    };
}

// Each call creates a new project with new category and document ids; the caller owns it.
std::unique_ptr<core::project::Project> buildNovelTemplate()
{
    auto project = std::make_unique<core::project::Project>();
    const std::pair description { QStringLiteral("description"), QStringLiteral("Description") };
    addTemplateCategory(
        *project, QStringLiteral("Characters"), { { QStringLiteral("role"), QStringLiteral("Role") }, description });
    addTemplateCategory(*project, QStringLiteral("Locations"), { description });
    addTemplateCategory(*project, QStringLiteral("Items"), { description });
    addTemplateDocument(
        *project, DocumentKind::prose, QStringLiteral("Chapter One"), QStringLiteral("Start your story here."));
    addTemplateDocument(*project, DocumentKind::note, QStringLiteral("Outline"),
        templateText("# Outline\n\nSketch your plot beats here."));
    return project;
}

std::unique_ptr<core::project::Project> buildScreenplayTemplate()
{
    auto project = std::make_unique<core::project::Project>();
    addTemplateCategory(
        *project, QStringLiteral("Characters"), { { QStringLiteral("description"), QStringLiteral("Description") } });
    addTemplateDocument(*project, DocumentKind::screenplay, QStringLiteral("Screenplay"),
        templateText("INT. COFFEE SHOP - DAY\n\nA quiet morning. ALEX sits alone.\n\nALEX\nLet's begin.\n"));
    return project;
}

std::unique_ptr<core::project::Project> buildCampaignTemplate()
{
    auto project = std::make_unique<core::project::Project>();
    const std::pair description { QStringLiteral("description"), QStringLiteral("Description") };
    addTemplateCategory(
        *project, QStringLiteral("NPCs"), { { QStringLiteral("role"), QStringLiteral("Role") }, description });
    addTemplateCategory(*project, QStringLiteral("Locations"), { description });
    addTemplateCategory(*project, QStringLiteral("Factions"), { description });
    addTemplateDocument(*project, DocumentKind::note, QStringLiteral("Session Notes"),
        templateText("# Session 1\n\nWhat happened this session."));
    return project;
}

// Each pair is a field's key and then its label, and all the fields are of type text. They are set
// before the category is moved into the taxonomy, as the local object is not to be used after
// that.
void addTemplateCategory(
    core::project::Project &project, const QString &name, const std::vector<std::pair<QString, QString>> &fields)
{
    core::taxonomy::Category category(core::foundation::CategoryId::create(), name);
    for (const auto &[key, label] : fields)
        category.setField(core::taxonomy::Field(key, label, core::taxonomy::FieldType::text));
    project.taxonomy().addCategory(std::move(category));
}

void addTemplateDocument(core::project::Project &project, DocumentKind kind, const QString &title, const QString &body)
{
    auto document = std::make_unique<core::document::Document>(core::foundation::ContentId::create(), kind, title);
    // Has to come before addObject, which takes over the document and leaves this pointer empty.
    document->setBody(body);
    project.addObject(std::move(document));
}

// Returns how many templates this call wrote, not how many are present: a second run with nothing
// missing gives 0. A starter that fails is skipped and not counted, and the others are still
// tried.
int installBuiltInTemplates(const QString &templatesFolder)
{
    const QDir root(QFileInfo(templatesFolder).absoluteFilePath());
    int written = 0;
    for (const ProjectTemplate &builtIn : builtInProjectTemplates()) {
        const QString folder = root.filePath(templateFolderName(builtIn.name));
        // An installed template, and whatever the user changed in it, stays.
        if (QFileInfo::exists(QDir(folder).filePath(templateManifestName)))
            continue;
        workspace::Workspace starter(builtIn.build(), QString());
        // The folder is made first, and the save is tried only if that worked. On failure no
        // manifest is written, so the next run tries this starter again.
        if (!QDir().mkpath(folder) || !starter.saveAsFolder(folder).ok())
            continue;
        const TemplateInfo info { builtIn.name, builtIn.description, QStringLiteral("Inkwarden"), QStringLiteral("1.0"),
            builtIn.category };
        // Without its manifest the folder is saved again next time.
        if (writeTemplateManifest(folder, info))
            ++written;
    }
    return written;
}

// Gives an empty list when the templates folder does not exist. A subfolder whose manifest cannot
// be opened is passed over, but one whose manifest opens and is not valid JSON is listed with
// empty texts.
std::vector<UserTemplate> listUserTemplates(const QString &templatesFolder)
{
    std::vector<UserTemplate> templates;
    const QDir root(QFileInfo(templatesFolder).absoluteFilePath());
    if (!root.exists())
        return templates;
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile manifest(QDir(entry.absoluteFilePath()).filePath(templateManifestName));
        if (!manifest.open(QIODevice::ReadOnly))
            continue;
        const TemplateInfo info = readTemplateInfo(manifest.readAll());
        templates.push_back(
            { info.name, info.description, info.author, info.version, info.category, entry.absoluteFilePath() });
    }
    // Names are compared by case, so "Zeta" comes before "alpha". Templates may share a name,
    // since saveProjectAsTemplate numbers only the folder; the path then decides, which keeps the
    // order the same from call to call.
    std::sort(templates.begin(), templates.end(), [](const UserTemplate &a, const UserTemplate &b) {
        if (const int byName = a.name.compare(b.name, Qt::CaseSensitive); byName != 0)
            return byName < 0;
        return a.path.compare(b.path, Qt::CaseSensitive) < 0;
    });
    return templates;
}

// Copies files with their relative paths, hidden ones included, and creates subfolders only as
// files need them, so empty folders are not carried over. It stops at the first failure and leaves
// in the destination what was copied until then.
bool copyTemplateFiles(const QString &sourceFolder, const QString &destinationFolder)
{
    const QDir source(QFileInfo(sourceFolder).absoluteFilePath());
    const QDir destination(QFileInfo(destinationFolder).absoluteFilePath());
    if (!source.exists() || !QDir().mkpath(destination.path()))
        return false;
    QDirIterator files(source.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = source.relativeFilePath(path);
        // The template's own manifest; one deeper down is ordinary content.
        if (relative == templateManifestName)
            continue;
        const QString target = destination.filePath(relative);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return false;
        // QFile::copy does not overwrite and would fail on an existing target.
        if (QFileInfo::exists(target))
            QFile::remove(target);
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

// Bytes that are not a JSON object give an info with empty texts, not an error. The values are
// listed in the order of TemplateInfo's members, so reordering those members would silently swap
// texts here.
TemplateInfo readTemplateInfo(const QByteArray &bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    // toString gives the empty text for a missing key or a value of another type.
    return { object.value(u"name").toString(), object.value(u"description").toString(),
        object.value(u"author").toString(), object.value(u"version").toString(), object.value(u"category").toString() };
}

// The keys have to stay the same as those readTemplateInfo looks up; a key changed on one side
// only would read back as an empty text.
QByteArray templateInfoToJson(const TemplateInfo &info)
{
    QJsonObject object;
    object.insert(u"name", info.name);
    object.insert(u"description", info.description);
    object.insert(u"author", info.author);
    object.insert(u"version", info.version);
    object.insert(u"category", info.category);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Works in three steps: copy the template, choose a new id for each id-named file, then rewrite
// and rename. The new ids are all chosen before any file is rewritten, because a file may refer to
// one handled later. An error after the copy has begun leaves the files made so far in the project
// folder, so a second try on that folder is refused.
Result<void> createProjectFromTemplate(const QString &templateFolder, const QString &projectFolder)
{
    const QDir project(QFileInfo(projectFolder).absoluteFilePath());
    // Copying into a folder that holds anything would overwrite another
    // project's project.json and mix the template's files in with its own.
    const QFileInfo existing(project.path());
    // A plain file at this path is refused as well. Hidden and system entries count as content,
    // while an existing folder with nothing in it is accepted.
    if (existing.exists()
        && (!existing.isDir()
            || !project.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ProjectTemplates",
                "The folder %1 is not empty. A new project from a template needs an empty or new folder.")
                .arg(QDir::toNativeSeparators(project.path())));
    }
    if (!copyTemplateFiles(templateFolder, project.path())) {
        return Error(ErrorCode::io,
            QCoreApplication::translate("ProjectTemplates", "Could not copy the template %1 into %2.")
                .arg(QDir::toNativeSeparators(QFileInfo(templateFolder).absoluteFilePath()),
                    QDir::toNativeSeparators(project.path())));
    }

    // Every object and category file is named by its id: each gets a new one.
    QHash<QString, QString> freshIds;
    std::vector<std::pair<QString, QString>> renames; // relative path now -> after
    // Only files directly in these two folders get new ids; JSON files elsewhere keep their names
    // but still have their references rewritten.
    for (const QString &folder : { QStringLiteral("objects"), QStringLiteral("taxonomy") }) {
        const QDir dir(project.filePath(folder));
        for (const QString &name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files | QDir::Hidden)) {
            // Drops the five characters of ".json".
            const QString stem = name.chopped(5);
            const QUuid uuid = QUuid::fromString(stem);
            // A file not named by a UUID keeps its name. An id already in the table keeps its
            // first replacement, so an old id has just one new one.
            if (uuid.isNull() || freshIds.contains(stem.toLower()))
                continue;
            // Without braces, because rewriteTemplateIds leaves any braces around an old id in the
            // text; braces here would double them.
            const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
            freshIds.insert(stem.toLower(), fresh);
            renames.emplace_back(folder + QLatin1Char('/') + name, folder + QLatin1Char('/') + fresh + u".json");
        }
    }
    // With no id-named files there is nothing to rename or rewrite, and the plain copy is already
    // the finished project.
    if (freshIds.isEmpty())
        return {};

    // References are id texts inside any JSON file of the project.
    QDirIterator files(project.path(), { QStringLiteral("*.json") }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    // Collected in full before anything is written: the loop below creates and removes JSON files,
    // and a running iterator could come across a renamed file and handle it again.
    std::vector<QString> jsonFiles;
    while (files.hasNext())
        jsonFiles.push_back(project.relativeFilePath(files.next()));
    for (const QString &relative : jsonFiles) {
        const QString path = project.filePath(relative);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return templateFileError(path);
        const QByteArray bytes = file.readAll();
        // Closed before the file is replaced or removed below, as Windows may refuse either while
        // it is open.
        file.close();
        const QString text = QString::fromUtf8(bytes);
        const QString rewritten = rewriteTemplateIds(text, freshIds);
        // Matches by relative path, which has forward slashes on both sides: renames is built with
        // them and Qt returns its paths with them.
        const auto renamed = std::find_if(renames.begin(), renames.end(),
            [&relative](const std::pair<QString, QString> &rename) { return rename.first == relative; });
        const QString target = renamed == renames.end() ? path : project.filePath(renamed->second);
        // A file without ids keeps its bytes exactly.
        const bool changed = rewritten != text;
        // Neither renamed nor changed, so the copied file is left as it is.
        if (target == path && !changed)
            continue;
        // The new file is written before the old one is removed, so a failed write leaves the old
        // one in place. For example, an object A that refers to B is written under A's new id with
        // both ids replaced in its text, and then the file named A is deleted.
        if (Result<void> written = filestore::writeFileAtomically(target, changed ? rewritten.toUtf8() : bytes);
            !written.ok())
            return written;
        if (target != path && !QFile::remove(path))
            return templateFileError(path);
    }
    return {};
}

// Returns the absolute path of the new template folder. If the manifest cannot be written, the
// copied folder stays, but listUserTemplates does not show it.
Result<QString> saveProjectAsTemplate(
    const QString &projectFolder, const QString &templatesFolder, const TemplateInfo &info)
{
    const QDir root(QFileInfo(templatesFolder).absoluteFilePath());
    // Never into a folder that is already there: it holds another template.
    const QString slug = templateFolderName(info.name);
    QString folder = root.filePath(slug);
    // Tries the plain name first, then numbers from 2: with "noir" and "noir-2" taken, the result
    // is "noir-3". The name in the manifest stays as given.
    for (int suffix = 2; QFileInfo::exists(folder); ++suffix)
        folder = root.filePath(slug + u'-' + QString::number(suffix));
    // A manifest at the top of the project folder is not copied, so the one written below is the
    // only one at the template's top level.
    if (!copyTemplateFiles(projectFolder, folder)) {
        return Error(ErrorCode::io,
            QCoreApplication::translate("ProjectTemplates", "Could not copy the project into the template folder %1.")
                .arg(QDir::toNativeSeparators(folder)));
    }
    TemplateInfo manifest = info;
    // Replaces whatever version the caller put in info; the other values are stored as given.
    manifest.version = QStringLiteral("1.0");
    if (Result<void> written
        = filestore::writeFileAtomically(QDir(folder).filePath(templateManifestName), templateInfoToJson(manifest));
        !written.ok())
        return written.error();
    return folder;
}

} // namespace iw::app::templates
