#pragma once

// The undo tables of the content commands compare the bytes an object's file
// would hold: after undo the stack says nothing changed, so a save must write
// exactly what it would have written before the command, every field included.

#include "app/persistence/objectformats.h"
#include "core/content/contentobject.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>

namespace iw::test {

inline QByteArray objectFileBytes(const core::content::ContentObject &object)
{
    return QJsonDocument(app::persistence::objectToJson(object)).toJson(QJsonDocument::Indented);
}

} // namespace iw::test
