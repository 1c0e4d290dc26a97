#pragma once

#include "core/project/projectrecords.h"
#include "core/undo/command.h"

#include <vector>

namespace iw::core::project {

class Project;

class SetSavedSearchesCommand : public undo::Command
{
public:
    SetSavedSearchesCommand(Project *project, std::vector<SavedSearch> searches);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Project *m_project;
    std::vector<SavedSearch> m_new;
    std::vector<SavedSearch> m_old;
};

class SetLibraryMountsCommand : public undo::Command
{
public:
    SetLibraryMountsCommand(Project *project, std::vector<LibraryMount> mounts);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Project *m_project;
    std::vector<LibraryMount> m_new;
    std::vector<LibraryMount> m_old;
};

// Records "accepted" or "declined"; empty means the offer was not answered.
class SetPropertyMigrationAnswerCommand : public undo::Command
{
public:
    SetPropertyMigrationAnswerCommand(Project *project, QString answer);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Project *m_project;
    QString m_new;
    QString m_old;
};

} // namespace iw::core::project
