#pragma once

// The objects of one kind as a save would store them, without their ids (two
// ways of making the same object give it different ids), in text order: what
// a desktop command and the tool that does the same must agree on.

#include "app/persistence/objectformats.h"
#include "core/project/project.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

namespace iw::test {

template <typename T> QStringList storedWithoutIds(const core::project::Project &project)
{
    QStringList stored;
    for (const core::foundation::ContentId &id : project.objectIds()) {
        if (const auto *object = project.objectAs<T>(id)) {
            QJsonObject json = app::persistence::objectToJson(*object);
            json.remove(QStringLiteral("id"));
            stored << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
        }
    }
    stored.sort();
    return stored;
}

} // namespace iw::test
