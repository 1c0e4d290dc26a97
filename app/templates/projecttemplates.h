#pragma once

#include "core/document/document.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace iw::core::project {
class Project;
}

// Project templates: small prepared projects a new project can start from.
// Every template, the three built-in ones included, is an ordinary project
// folder in the user's templates folder with a manifest "template.json". All
// functions block on the disk and run on the caller's thread; none shows a
// message, the shell words the failures.
namespace iw::app::templates {

// One built-in template: its display name (also the source of its folder
// name), a one-sentence description, a grouping label and the function that
// builds a new starter project owned by the caller.
struct ProjectTemplate
{
    QString name;
    QString description;
    QString category;
    std::function<std::unique_ptr<core::project::Project>()> build;
};

// The content of "template.json".
struct TemplateInfo
{
    QString name;
    QString description;
    QString author;
    QString version;
    QString category;
    friend bool operator==(const TemplateInfo &, const TemplateInfo &) = default;
};

// One template found in the templates folder: its manifest and the absolute
// path of its folder.
struct UserTemplate
{
    QString name;
    QString description;
    QString author;
    QString version;
    QString category;
    QString path;
    friend bool operator==(const UserTemplate &, const UserTemplate &) = default;
};

// "Novel", "Screenplay" and "Campaign", in that order.
std::vector<ProjectTemplate> builtInProjectTemplates();
std::unique_ptr<core::project::Project> buildNovelTemplate();
std::unique_ptr<core::project::Project> buildScreenplayTemplate();
std::unique_ptr<core::project::Project> buildCampaignTemplate();

// A root category with a new random id and text fields (key, label) in order;
// a repeated key replaces the earlier field.
void addTemplateCategory(
    core::project::Project &project, const QString &name, const std::vector<std::pair<QString, QString>> &fields);
// A top-level document with a new random id.
void addTemplateDocument(
    core::project::Project &project, core::document::DocumentKind kind, const QString &title, const QString &body);

// Writes each built-in template whose folder (the slug of its name) has no
// "template.json" yet, as a project folder saved through a workspace without
// a save location, plus its manifest; a folder that has
// one, with whatever the user changed in it, is left alone. A template that
// cannot be saved or whose manifest cannot be written whole is skipped and
// tried again on the next call. Returns how many were written.
int installBuiltInTemplates(const QString &templatesFolder);

// The visible subfolders of the templates folder that hold a readable
// "template.json" (an invalid manifest gives empty fields but still lists),
// sorted by name, then by path, code unit by code unit. Empty when the folder
// does not exist.
std::vector<UserTemplate> listUserTemplates(const QString &templatesFolder);

// Copies every file below the source folder to the same relative path below
// the destination, replacing files already there, except the top-level
// "template.json". Creates the destination with its parents. False when the
// source does not exist or at the first folder or file that cannot be made;
// what was copied by then stays.
bool copyTemplateFiles(const QString &sourceFolder, const QString &destinationFolder);

// Empty fields for keys that are missing or not strings, and for bytes that
// are not a JSON object; other keys are ignored.
TemplateInfo readTemplateInfo(const QByteArray &bytes);
// All five keys, indented.
QByteArray templateInfoToJson(const TemplateInfo &info);

// Fills a new project folder from a template folder and gives every object
// and category a fresh id: a copy would otherwise share ids with the
// template and with every other project made from it, which mounting one in
// another, merging or content packs would then take for the same objects.
// Each old id's text is rewritten wherever it occurs in the copied JSON files,
// so references stay whole, and the object and category files are renamed.
// The project folder must be new or empty: one that holds anything (another
// project, a stray file) is refused (ErrorCode::refused) and left as it is.
// Fails with a sentence naming the folder when a file cannot be copied,
// read or written; the folder then holds a partial copy.
core::foundation::Result<void> createProjectFromTemplate(const QString &templateFolder, const QString &projectFolder);

// Copies a saved project folder into a new folder of the templates folder and
// writes its manifest (version "1.0"). The folder is named by the slug of the
// template name ("template" when nothing is left of it), or, when that name is
// taken, the first free of slug-2, slug-3, ..., so an earlier template (a
// built-in one included) is never overwritten. Returns the new folder's
// absolute path.
core::foundation::Result<QString> saveProjectAsTemplate(
    const QString &projectFolder, const QString &templatesFolder, const TemplateInfo &info);

} // namespace iw::app::templates
