/*
 * Turns a conversion proposal into one composite undo command, without running any of the queued
 * commands itself. The steps share a context that holds the lookup maps, the command list and the
 * report. Since queued changes are not in the project yet, new entities, categories and fields are
 * entered in the maps at once, so that later steps find them instead of creating them again.
 * Commands are queued in the order they depend on each other: a category before its fields, an
 * entity before the values that refer to it. What cannot be applied is skipped on its own, mostly
 * with a message in the report, and the rest goes on.
 */
#include "app/conversion/conversionapply.h"

#include "app/conversion/applycontext.h"
#include "app/conversion/conversionnames.h"
#include "app/import/importedfile.h"
#include "app/timeline/dateparsing.h"
#include "core/calendar/calendar.h"
#include "core/conlang/language.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <set>

namespace iw::app::conversion {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::FieldType;

namespace {

// A blank folder stays an empty string, which sourceFilePath takes as a reason to refuse every
// path. Otherwise the result is absolute and has its dots resolved: "notes/../maps" seen from
// "/home/w" becomes "/home/w/maps".
QString absoluteFolder(const QString &folder)
{
    return folder.trimmed().isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Fills the maps from the project and must run before any step that looks something up. Entities
// are keyed by name, not by alias, and if two share a key the one visited last is found.
void indexProject(ConversionApplyContext &context)
{
    for (const auto &[id, object] : context.project.objects()) {
        if (auto *entity = dynamic_cast<core::entity::Entity *>(object.get()))
            context.entitiesByName[nameKey(entity->name())] = entity;
        else if (auto *language = dynamic_cast<core::conlang::Language *>(object.get()))
            context.languagesByName[nameKey(language->name())] = language;
    }
    const core::taxonomy::Taxonomy &taxonomy = context.project.taxonomy();
    for (const CategoryId id : taxonomy.categoryIds()) {
        const QString name = nameKey(taxonomy.category(id)->name());
        context.categoriesByName[name] = id;
        context.categoryNameById[id.toString()] = name;
        auto &fields = context.fieldsByCategory[name];
        for (const core::taxonomy::Field &field : taxonomy.effectiveFields(id)) {
            // Each field is entered under its label and under its key, so notes may use either.
            // Both entries lead to the same key and type.
            fields[nameKey(field.label())] = { field.key(), field.type() };
            fields[nameKey(field.key())] = { field.key(), field.type() };
        }
    }
}

// Records the files meant for the game master only and, if there are any, makes sure the project
// has the audience named in the options. Without such files the audience list is left alone.
void ensureGmAudience(ConversionApplyContext &context)
{
    for (const GmOnlyFile &file : context.proposal.gmOnlyFiles)
        context.gmOnlyFiles.insert(nameKey(file.file));
    if (context.proposal.gmOnlyFiles.empty())
        return;
    const std::vector<QString> &audiences = context.project.audiences();
    // Case is ignored, so a project that already has "gm" does not get a second audience "GM".
    const bool known = std::any_of(audiences.begin(), audiences.end(), [&context](const QString &audience) {
        return audience.compare(context.options.gmAudience, Qt::CaseInsensitive) == 0;
    });
    if (known)
        return;
    std::vector<QString> extended = audiences;
    extended.push_back(context.options.gmAudience);
    context.commands.push_back(
        std::make_unique<core::content::SetAudiencesCommand>(&context.project, std::move(extended)));
}

// Creates the entities that do not exist yet. An existing one is left as it is: the proposal's
// summary, aliases and fields are not merged into it.
void applyEntities(ConversionApplyContext &context)
{
    for (const ProposedEntity &proposed : context.proposal.entities) {
        // This also catches a name that appears twice in the proposal, because each new entity is
        // entered in the map below.
        if (findEntity(context, proposed.name)) {
            addApplyMessage(context,
                QCoreApplication::translate("ConversionApply", "Entity '%1' already exists; the proposal was skipped.")
                    .arg(proposed.name));
            continue;
        }
        const CategoryId category = resolveCategory(context, proposed.category);
        // The new entity is filled directly, not through commands, because it only becomes part of
        // the project when its own add command runs.
        auto entity = std::make_unique<core::entity::Entity>(ContentId::create(), category, proposed.name);
        const QString summary = proposed.summary.trimmed();
        if (!summary.isEmpty())
            entity->setValue(QStringLiteral("summary"), summary);
        if (!proposed.aliases.isEmpty())
            entity->setAliases(std::set<QString>(proposed.aliases.begin(), proposed.aliases.end()));
        for (const ProposedField &field : proposed.fields) {
            // Proposed facts are text. If the category already has a field of that name with
            // another type, resolveField reports it and the value is left out.
            if (const std::optional<QString> key = resolveField(context, category, field.name, FieldType::text))
                entity->setValue(*key, field.value);
        }
        // The pointer is taken before the ownership moves into the queued command. Moving the
        // unique_ptr does not move the entity, so the address stays valid for applyDetails while
        // that command owns it.
        context.entitiesByName[nameKey(proposed.name)] = entity.get();
        addObject(context, std::move(entity));
        ++context.report.entities;
    }
}

// Stores each relationship as a reference field holding the target's id as text. It uses commands
// because the entity may already be in the project, where a direct change could not be undone.
void applyReferences(ConversionApplyContext &context, core::entity::Entity &entity, const EntityDetails &details)
{
    for (const ProposedReference &reference : details.references) {
        // The target is looked up before the field is resolved, so a reference that has to be
        // skipped does not leave a new, empty field in the category.
        const core::entity::Entity *target = findEntity(context, reference.target);
        if (!target) {
            addApplyMessage(context,
                QCoreApplication::translate("ConversionApply", "Reference '%1' -> '%2' was skipped (no such entity).")
                    .arg(reference.label, reference.target));
            continue;
        }
        if (const std::optional<QString> key
            = resolveField(context, entity.categoryId(), reference.label, FieldType::reference))
            context.commands.push_back(
                std::make_unique<core::taxonomy::SetFieldValueCommand>(&entity, *key, target->id().toString()));
    }
}

// Sets birth and death together in one command, and queues none if neither date can be read.
void applyLifespan(ConversionApplyContext &context, core::entity::Entity &entity, const EntityDetails &details)
{
    const std::optional<qint64> born = parseInstant(context, details.born);
    const std::optional<qint64> died = parseInstant(context, details.died);
    // parseInstant gives no value for blank and for unreadable text alike, so the text itself is
    // tested here: only a date that was given but not understood is worth a message.
    if (!details.born.trimmed().isEmpty() && !born)
        addApplyMessage(context,
            QCoreApplication::translate("ConversionApply", "'%1': birth date '%2' was not understood and was skipped.")
                .arg(entity.name(), details.born));
    if (!details.died.trimmed().isEmpty() && !died)
        addApplyMessage(context,
            QCoreApplication::translate("ConversionApply", "'%1': death date '%2' was not understood and was skipped.")
                .arg(entity.name(), details.died));
    if (!born && !died)
        return;
    // The command takes both ends at once. A side without a new date is filled with the entity's
    // current one, so learning only the death does not erase a known birth.
    context.commands.push_back(std::make_unique<core::entity::SetEntityLifespanCommand>(
        &entity, born ? born : entity.birthInstant(), died ? died : entity.deathInstant()));
}

void applyTimedValues(ConversionApplyContext &context, core::entity::Entity &entity, const EntityDetails &details)
{
    std::vector<core::entity::TimedValue> values = entity.timedValues();
    bool appended = false;
    for (const ProposedTimedValue &proposed : details.timedValues) {
        const std::optional<qint64> instant = parseInstant(context, proposed.when);
        if (!instant) {
            addApplyMessage(context,
                QCoreApplication::translate(
                    "ConversionApply", "'%1': timed value '%2' at '%3' was not understood and was skipped.")
                    .arg(entity.name(), proposed.field, proposed.when));
            continue;
        }
        const QString key = nameKey(proposed.field);
        // One field has one value per instant, and the one already there wins without a message.
        // If "rank" has a value at 500, another for 500 is dropped, while one for 900 is appended.
        // Values added earlier in this loop count as well.
        const bool present = std::any_of(values.begin(), values.end(),
            [&key, &instant](const auto &value) { return value.instant == *instant && nameKey(value.key) == key; });
        if (present)
            continue;
        values.push_back({ key, *instant, proposed.value });
        appended = true;
    }
    if (appended)
        context.commands.push_back(
            std::make_unique<core::entity::SetEntityTimedValuesCommand>(&entity, std::move(values)));
}

// Runs after applyEntities, so details may refer to entities proposed in the same conversion, both
// as the subject and as a reference's target.
void applyDetails(ConversionApplyContext &context)
{
    for (const EntityDetails &details : context.proposal.details) {
        core::entity::Entity *entity = findEntity(context, details.name);
        if (!entity) {
            addApplyMessage(context,
                QCoreApplication::translate("ConversionApply", "Details for unknown entity '%1' were skipped.")
                    .arg(details.name));
            continue;
        }
        applyReferences(context, *entity, details);
        applyLifespan(context, *entity, details);
        applyTimedValues(context, *entity, details);
    }
}

} // namespace

// The result may be an entity still owned by a queued add command, so it can be changed or
// referred to but must not be expected among the project's objects yet.
core::entity::Entity *findEntity(ConversionApplyContext &context, const QString &name)
{
    const auto found = context.entitiesByName.find(nameKey(name));
    return found == context.entitiesByName.end() ? nullptr : found->second;
}

// Returns the category of that name, creating it on first use; a blank name falls back to
// "Imported". Later calls with the same name get the same id from the map, so only one command is
// queued.
CategoryId resolveCategory(ConversionApplyContext &context, const QString &proposedName)
{
    QString name = proposedName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Imported");
    const QString key = nameKey(name);
    const auto found = context.categoriesByName.find(key);
    if (found != context.categoriesByName.end())
        return found->second;
    const CategoryId id = CategoryId::create();
    context.commands.push_back(std::make_unique<core::taxonomy::AddCategoryCommand>(
        &context.project.taxonomy(), core::taxonomy::Category(id, name)));
    // Both maps must be filled before resolveField is called below, because it starts from the
    // category's id and gives up if that is not listed.
    context.categoriesByName[key] = id;
    context.categoryNameById[id.toString()] = key;
    ++context.report.categories;
    resolveField(context, id, QStringLiteral("Summary"), FieldType::text);
    return id;
}

// Returns the key under which a value can be stored, adding the field if the category lacks it. No
// value means the caller must drop its value. If "Home Town" is asked for as text twice, one field
// is queued and both calls return the same key; asking for it as a reference then gives a message
// and nothing.
std::optional<QString> resolveField(
    ConversionApplyContext &context, CategoryId category, const QString &proposedName, FieldType type)
{
    const auto categoryName = context.categoryNameById.find(category.toString());
    if (categoryName == context.categoryNameById.end())
        return std::nullopt;
    auto &fields = context.fieldsByCategory[categoryName->second];
    const QString key = nameKey(proposedName);
    const auto found = fields.find(key);
    if (found != fields.end()) {
        if (found->second.second == type)
            return found->second.first;
        addApplyMessage(context,
            QCoreApplication::translate("ConversionApply",
                "Field '%1' already exists with a different type; a proposed value for it was skipped.")
                .arg(proposedName));
        return std::nullopt;
    }
    // A blank name cannot become a field, since its key would be empty.
    if (key.isEmpty())
        return std::nullopt;
    context.commands.push_back(std::make_unique<core::taxonomy::AddFieldCommand>(
        &context.project.taxonomy(), category, core::taxonomy::Field(key, proposedName.trimmed(), type)));
    // The queued field is noted at once; otherwise the next value for it would queue a second
    // field with the same key.
    fields[key] = { key, type };
    return key;
}

// Reads a date in the project's own calendar. The resulting instants serve as event start minutes,
// so the difference between two of them is a length in minutes.
std::optional<qint64> parseInstant(const ConversionApplyContext &context, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const core::calendar::Calendar &calendar = context.project.calendar();
    const std::optional<core::calendar::CalendarDate> date = timeline::parseDate(calendar, trimmed);
    if (!date)
        return std::nullopt;
    return calendar.toInstant(*date);
}

void addApplyMessage(ConversionApplyContext &context, const QString &text)
{
    context.report.messages.append(text);
}

// Takes over the object and hands it to the add command. Callers that still need its id or address
// must read them before the call.
void addObject(ConversionApplyContext &context, std::unique_ptr<core::content::ContentObject> object)
{
    context.commands.push_back(std::make_unique<core::content::AddObjectCommand>(&context.project, std::move(object)));
}

std::optional<QString> sourceFilePath(ConversionApplyContext &context, const QString &relativePath)
{
    // Backslashes are turned into slashes first, so that a path written as "maps\..\a.png" is
    // split into its parts and its ".." is seen. Only a whole part counts: "notes..txt" is
    // accepted.
    const QString path = QString(relativePath).replace(u'\\', u'/');
    const QStringList parts = path.split(u'/');
    // Only a plain relative path below the folder: nothing absolute (a drive
    // letter included), no climbing out, no NUL that would cut the path
    // short, and no link to a place outside the folder.
    bool inside = !context.sourceFolder.isEmpty() && !path.isEmpty() && !path.contains(QChar(0))
        && !path.startsWith(u'/') && !QDir::isAbsolutePath(path) && !(path.size() > 1 && path.at(1) == u':')
        && !parts.contains(QStringLiteral(".."));
    const QString full = context.sourceFolder + u'/' + path;
    // The check that follows links needs a file on disk. A plain path to a missing file therefore
    // still returns a value, and callers have to cope with a file that cannot be opened.
    if (inside && QFileInfo::exists(full))
        inside = import::liesInsideFolder(full, context.sourceFolder);
    if (inside)
        return full;
    addApplyMessage(context,
        QCoreApplication::translate(
            "ConversionApply", "'%1' is not a file inside the converted folder; it was skipped.")
            .arg(relativePath));
    return std::nullopt;
}

// The caller gets the ownership of the composite and decides when to run it; until then the
// project's content is unchanged by the steps shown here. The result is never null, even if no
// step queued anything.
std::unique_ptr<core::undo::Command> applyConversionProposal(core::project::Project &project,
    const ConversionProposal &proposal, const ConversionApplyOptions &options, ConversionApplyReport &report)
{
    // The members are set by position, so this list has to follow the order in the context's
    // declaration. The maps and the command list start empty.
    ConversionApplyContext context { project, proposal, options, report, absoluteFolder(options.sourceFolder),
        absoluteFolder(options.projectFolder), {}, {}, {}, {}, {}, {}, {}, {}, {} };
    // The index comes first because all lookups depend on it. Entities come before details, and
    // also before the timeline, whose events link to them by name.
    indexProject(context);
    ensureGmAudience(context);
    applyEntities(context);
    applyDetails(context);
    applyDocuments(context);
    applyAssets(context);
    applySources(context);
    applySpreadsheets(context);
    applyTimeline(context);
    applyTasks(context);
    applyPlotThreads(context);
    applyTabletop(context);
    return std::make_unique<core::undo::CompositeCommand>(options.undoLabel, std::move(context.commands));
}

// The list must not become empty, because applyPlotThreads takes the remainder by its size.
// Changing the order or number of colours affects only threads added afterwards.
QStringList plotThreadPalette()
{
    return { QStringLiteral("#4e79a7"), QStringLiteral("#f28e2b"), QStringLiteral("#e15759"), QStringLiteral("#76b7b2"),
        QStringLiteral("#59a14f"), QStringLiteral("#edc948") };
}

} // namespace iw::app::conversion
