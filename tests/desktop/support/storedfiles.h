#pragma once

// The project as it would be saved, as one text: the project file and every
// object file, so a test can see that an undo restored the files exactly.

#include "app/persistence/objectformats.h"
#include "app/persistence/projectfile.h"
#include "core/project/project.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QString>

namespace iw::test {

inline QString storedFiles(const core::project::Project &project)
{
    QString text
        = QString::fromUtf8(QJsonDocument(app::persistence::projectFileToJson(project)).toJson(QJsonDocument::Compact));
    for (const auto &[id, object] : project.objects()) {
        text += u'\n' + id.toString() + u'\n'
            + QString::fromUtf8(QJsonDocument(app::persistence::objectToJson(*object)).toJson(QJsonDocument::Compact));
    }
    return text;
}

} // namespace iw::test
