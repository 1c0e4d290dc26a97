#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <map>

namespace iw::core::project {

// A named search; the query's syntax belongs to the search that runs it.
struct SavedSearch
{
    QString name;
    QString query;

    friend bool operator==(const SavedSearch &, const SavedSearch &) = default;
};

// Another project mounted into this one as a library. The libraries
// themselves are loaded by the workspace; the project keeps only this list.
struct LibraryMount
{
    QString path;
    QString name;
    bool writable = false;

    friend bool operator==(const LibraryMount &, const LibraryMount &) = default;
};

// Stored records whose models this build does not have yet, kept exactly as
// they were read so that a save writes them back instead of dropping them.
// Only the project storage reads and fills them; each entry goes away once the
// record's own model and format exist.
struct PassThroughRecords
{
    // Values of project.json, by top-level key.
    std::map<QString, QJsonValue> projectKeys;

    friend bool operator==(const PassThroughRecords &, const PassThroughRecords &) = default;
};

} // namespace iw::core::project
