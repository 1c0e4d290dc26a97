#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}

// What the codex says about one entity, as a short stable block of plain text
// for an AI prompt:
//   - Mara (People): Smuggler
//     Home: Port Vell
// The callers choose the entities and leave out those excluded from AI; a
// reference to an excluded entity is never rendered here. Reads the project
// only; GUI thread, like the project.
namespace iw::app::ai {

// The head line ("- " name, " (" category ")" when the category exists,
// ": " summary when there is one), then one "  label: value" line per filled
// property, joined by line feeds with none at the end. The property that
// served as the summary is not listed again.
QString entityContextText(const core::project::Project &project, const core::entity::Entity &entity);
// The value and key of the first non-empty stored "summary", else
// "description" (keys compared in lower case); two empty texts when neither.
std::pair<QString, QString> entitySummaryProperty(const core::entity::Entity &entity);
// Appends the property lines: the effective fields in inheritance order under
// their labels (a reference shows the named entity's name, or nothing when it
// is missing, not an entity or excluded from AI), then the stored values no
// field covered under their raw keys. Keys compare in lower case, so each
// appears once; `skipKey` is left out.
void entityPropertyLines(QStringList &lines, const core::project::Project &project, const core::entity::Entity &entity,
    const QString &skipKey);
// "  " label ": " text, only when the text is not empty.
void appendPropertyLine(QStringList &lines, const QString &label, const QString &text);

} // namespace iw::app::ai
