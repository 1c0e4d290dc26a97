#pragma once

#include "app/conversion/conversionapply.h"
#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::conlang {
class Language;
}
namespace iw::core::entity {
class Entity;
}

// The working state of one applyConversionProposal call and the operations
// its steps share. Private to the apply: every map is keyed by the normal
// form of a name or path (trimmed, lower-cased); the later of two things
// with one normal form wins.
namespace iw::app::conversion {

struct GalleryQueue
{
    std::vector<core::foundation::ContentId> covers;
    std::vector<core::foundation::ContentId> others;
};

struct ConversionApplyContext
{
    core::project::Project &project;
    const ConversionProposal &proposal;
    const ConversionApplyOptions &options;
    ConversionApplyReport &report;
    // The options' folders made absolute; the project folder stays empty for
    // a project never saved.
    QString sourceFolder;
    QString projectFolder;

    // In the order made.
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    // The project's own entities and those this call creates.
    std::map<QString, core::entity::Entity *> entitiesByName;
    std::map<QString, core::foundation::CategoryId> categoriesByName;
    // Category name -> field key or label -> (key, type).
    std::map<QString, std::map<QString, std::pair<QString, core::taxonomy::FieldType>>> fieldsByCategory;
    // Category id text -> category name.
    std::map<QString, QString> categoryNameById;
    // Source path -> asset path of its copy in the project.
    std::map<QString, QString> assetBySource;
    std::map<QString, core::conlang::Language *> languagesByName;
    // Entity name -> media ids for its gallery.
    std::map<QString, GalleryQueue> galleryQueue;
    QSet<QString> gmOnlyFiles;
};

core::entity::Entity *findEntity(ConversionApplyContext &context, const QString &name);
core::foundation::CategoryId resolveCategory(ConversionApplyContext &context, const QString &proposedName);
// The key of the category's field of that name (its key or label), made when
// missing; none for an empty name, an unknown category or a field of another
// type (reported).
std::optional<QString> resolveField(ConversionApplyContext &context, core::foundation::CategoryId category,
    const QString &proposedName, core::taxonomy::FieldType type);
// None for a blank text or one the project calendar cannot read.
std::optional<qint64> parseInstant(const ConversionApplyContext &context, const QString &text);
void addApplyMessage(ConversionApplyContext &context, const QString &text);
void addObject(ConversionApplyContext &context, std::unique_ptr<core::content::ContentObject> object);
// The absolute path of a proposal's file when it lies inside the source
// folder; otherwise none, with a message. A file that does not exist passes
// (its reader then reports it).
std::optional<QString> sourceFilePath(ConversionApplyContext &context, const QString &relativePath);

// The steps after the codex, in their order.
void applyDocuments(ConversionApplyContext &context);
void applyAssets(ConversionApplyContext &context);
void applySources(ConversionApplyContext &context);
void applySpreadsheets(ConversionApplyContext &context);
void applyTimeline(ConversionApplyContext &context);
void applyTasks(ConversionApplyContext &context);
void applyPlotThreads(ConversionApplyContext &context);
void applyTabletop(ConversionApplyContext &context);

} // namespace iw::app::conversion
