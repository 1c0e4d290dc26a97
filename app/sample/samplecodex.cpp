/*
 * Builds the sample's codex: four categories with their fields, then the places, the guild and its
 * members, whose ids go into SampleIds for the builders that run later. The order is part of the
 * design. A parent category comes before its child, and an entity before those that refer to it,
 * because a reference is stored as the text of an id that exists only once the entity is made.
 * Field values are passed as text whatever the field's type, while births, deaths and changes of
 * rank are instants worked out from the given calendar.
 */
#include "app/sample/sampleproject.h"

#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

namespace iw::app::sample {

namespace {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::Field;
using core::taxonomy::FieldType;

// Reads key and label as Latin-1, so keep these literals to ASCII. A choice field also needs its
// options and is made by sampleChoiceField instead.
Field sampleField(const char *key, const char *label, FieldType type)
{
    return Field(QString::fromLatin1(key), QString::fromLatin1(label), type);
}

} // namespace

CategoryId addSampleCategory(
    core::project::Project &project, const QString &name, CategoryId parent, const std::vector<Field> &fields)
{
    core::taxonomy::Category category(CategoryId::create(), name);
    if (!parent.isNull())
        category.setParentId(parent);
    for (const Field &field : fields)
        category.setField(field);
    // Read before the move on the next line, after which the category can no longer be relied on
    // to hold its id.
    const CategoryId id = category.id();
    project.taxonomy().addCategory(std::move(category));
    return id;
}

// The options are not compared with the values entities are given, so a rank has to be spelled the
// same in both places.
Field sampleChoiceField(const QString &key, const QString &label, const QStringList &options)
{
    Field field(key, label, FieldType::choice);
    field.setOptions(options);
    return field;
}

// Returns a pointer into the project, which owns the entity, so that callers can add tags, aliases
// and dates. The cast is unchecked and relies on addObject handing back the very object it was
// given. Keys are not compared with the category's fields here, so a mistyped key goes unreported
// by this function.
core::entity::Entity *addSampleEntity(core::project::Project &project, CategoryId category, const QString &name,
    const std::vector<std::pair<QString, QString>> &values)
{
    auto entity = std::make_unique<core::entity::Entity>(ContentId::create(), category, name);
    for (const auto &[key, value] : values)
        entity->setValue(key, value);
    return static_cast<core::entity::Entity *>(project.addObject(std::move(entity)));
}

void addSampleCodex(core::project::Project &project, const core::calendar::Calendar &calendar, SampleIds &ids)
{
    const auto year = [&calendar](qint64 y) { return sampleYearInstant(calendar, y); };
    // Takes the text at the moment of the call, so the id must already be filled in; setting it
    // afterwards would not change the stored reference.
    const auto idText = [](ContentId id) { return id.toString(); };

    // Guild members below fill these fields as well as their own, so renaming a key here means
    // renaming it in their values and in the entity template of addSampleProjectSettings.
    ids.charactersCategory = addSampleCategory(project, QStringLiteral("Characters"), CategoryId(),
        { sampleField("role", "Role", FieldType::text), sampleField("description", "Description", FieldType::text),
            sampleField("affiliation", "Affiliation", FieldType::reference),
            sampleField("mentor", "Mentor", FieldType::reference), sampleField("home", "Home", FieldType::reference) });
    // Needs charactersCategory from the step above as its parent. The three rank names recur as
    // text in the members' values, Coriander's timed values, the continuity rule and the entity
    // template.
    ids.guildMembersCategory = addSampleCategory(project, QStringLiteral("Guild Members"), ids.charactersCategory,
        { sampleChoiceField(QStringLiteral("rank"), QStringLiteral("Rank"),
              { QStringLiteral("Apprentice"), QStringLiteral("Journeyman"), QStringLiteral("Master") }),
            sampleField("yearsOfService", "Years of Service", FieldType::number) });
    ids.locationsCategory = addSampleCategory(project, QStringLiteral("Locations"), CategoryId(),
        { sampleField("description", "Description", FieldType::text),
            sampleField("region", "Region", FieldType::reference),
            sampleField("population", "Population", FieldType::number),
            sampleField("charted", "Fully charted", FieldType::boolean) });
    ids.factionsCategory = addSampleCategory(project, QStringLiteral("Factions"), CategoryId(),
        { sampleField("description", "Description", FieldType::text),
            sampleField("headquarters", "Headquarters", FieldType::reference) });

    // Made before the other entities because each of them refers to it: the quarter as its region,
    // the guild as its headquarters, the members as their home.
    core::entity::Entity *evermere = addSampleEntity(project, ids.locationsCategory, QStringLiteral("Evermere"),
        { { QStringLiteral("description"), QStringLiteral("A tiered city built around a slow green river.") },
            { QStringLiteral("population"), QStringLiteral("40000") },
            { QStringLiteral("charted"), QStringLiteral("true") } });
    evermere->setTags({ QStringLiteral("act-one"), QStringLiteral("city") });
    ids.evermere = evermere->id();

    core::entity::Entity *drowned
        = addSampleEntity(project, ids.locationsCategory, QStringLiteral("The Drowned Quarter"),
            { { QStringLiteral("description"),
                  QStringLiteral("Streets the river took back. The old maps still show them.") },
                { QStringLiteral("region"), idText(ids.evermere) },
                { QStringLiteral("charted"), QStringLiteral("false") } });
    drowned->setTags({ QStringLiteral("mystery") });
    ids.drownedQuarter = drowned->id();

    ids.guild = addSampleEntity(project, ids.factionsCategory, QStringLiteral("The Cartographers' Guild"),
        { { QStringLiteral("description"), QStringLiteral("An order sworn to chart the world truthfully.") },
            { QStringLiteral("headquarters"), idText(ids.evermere) } })
                    ->id();

    // The name, rank and years of service of the members are typed again in the Guild Roster
    // sheet, which does not read them from here; a change has to be made in both.
    core::entity::Entity *wren = addSampleEntity(project, ids.guildMembersCategory, QStringLiteral("Wren the Charter"),
        { { QStringLiteral("role"), QStringLiteral("Founder") },
            { QStringLiteral("description"),
                QStringLiteral("Drew the first true map of Evermere, then stopped drawing.") },
            { QStringLiteral("affiliation"), idText(ids.guild) }, { QStringLiteral("home"), idText(ids.evermere) },
            { QStringLiteral("rank"), QStringLiteral("Master") },
            { QStringLiteral("yearsOfService"), QStringLiteral("61") } });
    wren->setBirthInstant(year(1140));
    wren->setDeathInstant(year(1201));
    wren->setTags({ QStringLiteral("historical") });
    ids.wren = wren->id();

    core::entity::Entity *coriander = addSampleEntity(project, ids.guildMembersCategory,
        QStringLiteral("Master Coriander"),
        { { QStringLiteral("role"), QStringLiteral("Mentor") },
            { QStringLiteral("description"), QStringLiteral("Keeper of the Cartographers' Guild's oldest atlases.") },
            { QStringLiteral("affiliation"), idText(ids.guild) }, { QStringLiteral("home"), idText(ids.evermere) },
            { QStringLiteral("rank"), QStringLiteral("Apprentice") },
            { QStringLiteral("yearsOfService"), QStringLiteral("45") } });
    coriander->setBirthInstant(year(1198));
    coriander->setAliases({ QStringLiteral("Cori"), QStringLiteral("the old cartographer") });
    coriander->setTags({ QStringLiteral("mentor") });
    // The stored rank is what he started as; these show it changing over time.
    coriander->setTimedValues({ { QStringLiteral("rank"), year(1225), QStringLiteral("Journeyman") },
        { QStringLiteral("rank"), year(1240), QStringLiteral("Master") } });
    ids.coriander = coriander->id();

    // Comes after Coriander because her mentor field holds his id.
    core::entity::Entity *aria = addSampleEntity(project, ids.guildMembersCategory, QStringLiteral("Aria Sunwell"),
        { { QStringLiteral("role"), QStringLiteral("Protagonist") },
            { QStringLiteral("description"),
                QStringLiteral("A young cartographer who can read the living maps of Evermere.") },
            { QStringLiteral("affiliation"), idText(ids.guild) }, { QStringLiteral("mentor"), idText(ids.coriander) },
            { QStringLiteral("home"), idText(ids.evermere) }, { QStringLiteral("rank"), QStringLiteral("Apprentice") },
            { QStringLiteral("yearsOfService"), QStringLiteral("3") } });
    aria->setBirthInstant(year(1252));
    aria->setAliases({ QStringLiteral("Ari") });
    aria->setTags({ QStringLiteral("pov"), QStringLiteral("protagonist") });
    ids.aria = aria->id();
}

} // namespace iw::app::sample
