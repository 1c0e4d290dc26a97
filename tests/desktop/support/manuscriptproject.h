#pragma once

// A small manuscript for the panel tests: a workspace in memory with
// documents added by title under a parent, and the project's stored form
// (project file and every object file) to compare before a change and after
// its undo.

#include "app/persistence/objectformats.h"
#include "app/persistence/projectfile.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QJsonDocument>

#include <memory>

namespace iw::test {

struct ManuscriptProject
{
    std::unique_ptr<app::workspace::Workspace> workspace = std::make_unique<app::workspace::Workspace>();
    int nextSortOrder = 0;

    core::project::Project &project() const { return workspace->project(); }
    core::undo::UndoStack &stack() const { return workspace->undoStack(); }

    core::document::Document *addDocument(const QString &title, const QString &body = QString(),
        core::foundation::ContentId parent = {},
        core::document::DocumentKind kind = core::document::DocumentKind::prose)
    {
        auto document = std::make_unique<core::document::Document>(core::foundation::ContentId::create(), kind, title);
        document->setBody(body);
        document->setParentId(parent);
        document->setSortOrder(nextSortOrder++);
        core::document::Document *added = document.get();
        project().addObject(std::move(document));
        return added;
    }

    // The project file and every object file, as they would be written.
    QString files() const
    {
        QString text = QString::fromUtf8(
            QJsonDocument(app::persistence::projectFileToJson(project())).toJson(QJsonDocument::Compact));
        for (const auto &[id, object] : project().objects()) {
            text += u'\n' + id.toString() + u'\n'
                + QString::fromUtf8(
                    QJsonDocument(app::persistence::objectToJson(*object)).toJson(QJsonDocument::Compact));
        }
        return text;
    }
};

} // namespace iw::test
