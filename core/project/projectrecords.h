#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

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

} // namespace iw::core::project
