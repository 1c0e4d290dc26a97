/*
 * Builds the input of the publishing tests at two levels: documents placed in a project's tree,
 * for code that collects sections itself, and finished sections, for writers that take them
 * directly.
 */
#pragma once

#include "app/publishing/manuscriptcompile.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "support/orderedid.h"

#include <QtCore/QString>

#include <memory>
#include <set>
#include <vector>

namespace iw::test {

// A document of the manuscript tree; parent 0 puts it at the top level.
inline core::document::Document *addManuscriptDocument(core::project::Project &project, int id, int parent,
    int sortOrder, const QString &title, const QString &body = QString(),
    core::document::DocumentKind kind = core::document::DocumentKind::prose)
{
    auto document = std::make_unique<core::document::Document>(orderedId(id), kind, title);
    // A parent of 0 leaves the parent unset, so 0 cannot serve as the number of a document that
    // has children.
    if (parent != 0)
        document->setParentId(orderedId(parent));
    document->setSortOrder(sortOrder);
    document->setBody(body);
    // Ownership moves into the project; the pointer returned is for further changes, such as
    // setting footnotes, while the project holds the document.
    return static_cast<core::document::Document *>(project.addObject(std::move(document)));
}

inline app::publishing::ManuscriptSection manuscriptSection(
    int level, const QString &title, const QString &markdown, const QString &synopsis = QString())
{
    app::publishing::ManuscriptSection section;
    section.level = level;
    section.title = title;
    section.markdown = markdown;
    section.synopsis = synopsis;
    return section;
}

} // namespace iw::test
