#pragma once

// Small manuscript fixtures for the document tool tests, built in code.

#include "core/document/document.h"
#include "core/foundation/id.h"
#include "core/project/project.h"

#include <QtCore/QString>

#include <memory>

namespace iw::test {

struct DocumentSpec
{
    QString title;
    core::foundation::ContentId parent = {};
    int sortIndex = 0;
    QString body = {};
    core::document::DocumentKind kind = core::document::DocumentKind::prose;
};

// Adds the document and returns it (owned by the project).
inline core::document::Document *addDocument(core::project::Project &project, const DocumentSpec &spec)
{
    auto document
        = std::make_unique<core::document::Document>(core::foundation::ContentId::create(), spec.kind, spec.title);
    document->setParentId(spec.parent);
    document->setSortOrder(spec.sortIndex);
    document->setBody(spec.body);
    return static_cast<core::document::Document *>(project.addObject(std::move(document)));
}

// The first document in object order with exactly that title, or null.
inline core::document::Document *documentTitled(const core::project::Project &project, const QString &title)
{
    for (const auto &[id, object] : project.objects()) {
        auto *document = dynamic_cast<core::document::Document *>(object.get());
        if (document && document->title() == title)
            return document;
    }
    return nullptr;
}

// Gives the open project's document of that title a legacy HTML body. Opening
// a project converts HTML that Markdown can express, so a test that needs
// such a body sets it after opening (and saves it when files are compared).
inline core::document::Document *giveHtmlBody(
    core::project::Project &project, const QString &title, const QString &html)
{
    core::document::Document *document = documentTitled(project, title);
    if (document) {
        document->setBody(html);
        document->setBodyFormat(core::document::BodyFormat::html);
    }
    return document;
}

} // namespace iw::test
