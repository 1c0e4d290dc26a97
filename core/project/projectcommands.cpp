#include "core/project/projectcommands.h"

#include "core/project/project.h"

namespace iw::core::project {

SetSavedSearchesCommand::SetSavedSearchesCommand(Project *project, std::vector<SavedSearch> searches)
    : m_project(project), m_new(std::move(searches))
{ }

void SetSavedSearchesCommand::redo()
{
    m_old = m_project->savedSearches();
    m_project->setSavedSearches(m_new);
}

void SetSavedSearchesCommand::undo()
{
    m_project->setSavedSearches(m_old);
}

QString SetSavedSearchesCommand::text() const
{
    return QStringLiteral("Update saved searches");
}

SetLibraryMountsCommand::SetLibraryMountsCommand(Project *project, std::vector<LibraryMount> mounts)
    : m_project(project), m_new(std::move(mounts))
{ }

void SetLibraryMountsCommand::redo()
{
    m_old = m_project->libraryMounts();
    m_project->setLibraryMounts(m_new);
}

void SetLibraryMountsCommand::undo()
{
    m_project->setLibraryMounts(m_old);
}

QString SetLibraryMountsCommand::text() const
{
    return QStringLiteral("Update mounted libraries");
}

SetPropertyMigrationAnswerCommand::SetPropertyMigrationAnswerCommand(Project *project, QString answer)
    : m_project(project), m_new(std::move(answer))
{ }

void SetPropertyMigrationAnswerCommand::redo()
{
    m_old = m_project->propertyMigrationAnswer();
    m_project->setPropertyMigrationAnswer(m_new);
}

void SetPropertyMigrationAnswerCommand::undo()
{
    m_project->setPropertyMigrationAnswer(m_old);
}

QString SetPropertyMigrationAnswerCommand::text() const
{
    return QStringLiteral("Record property migration answer");
}

} // namespace iw::core::project
