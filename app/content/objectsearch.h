#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::content {

using core::foundation::ContentId;

// What a search looks through. Any other value filters nothing, like All.
enum class ObjectSearchScope : int { All = 0, Documents = 1, Entities = 2 };

struct ObjectSearchHit
{
    ContentId id;
    QString name;
    QString snippet; // up to 80 characters of the text around the first term
    int score = 0;
};

// The text a search looks through besides the display name: a document's
// body as plain text (Markdown as written, HTML converted); an entity's
// property values in key order, then its aliases in sorted order, joined by
// single spaces; empty for every other kind.
QString searchableText(const core::content::ContentObject &object);

// Ranked search over the documents and entities (and, by display name only,
// every other object) of a project and its mounted libraries, for one open
// quick-open box. The index is a snapshot taken at the first search and never
// refreshed: objects created later are found by a new ObjectSearch only.
// Holds the project and the libraries without owning them; both must outlive
// the search, and neither may change between the first search and the last
// in a way that frees objects. GUI thread only.
class ObjectSearch
{
public:
    struct Entry
    {
        ContentId id;
        QString name; // the display name
        QString text; // searchableText
        bool isDocument = false;
        bool isEntity = false;
    };

    // libraries may be null: then only the project is searched.
    ObjectSearch(const core::project::Project *project, const library::MountedLibraries *libraries);

    // Every entry that holds each space-separated term of the query (ignoring
    // case) in its name or text, best first: a term in the name scores 10,
    // one in the text only 1, and a name that begins with the whole query 25
    // more. Equal scores go by name, in UTF-16 code-unit order. A query of
    // white space only finds nothing.
    std::vector<ObjectSearchHit> search(const QString &query, ObjectSearchScope scope);

    const std::vector<Entry> &index() const { return m_index; }
    bool isBuilt() const { return m_built; }

private:
    void buildIndex();

    const core::project::Project *m_project = nullptr;
    const library::MountedLibraries *m_libraries = nullptr;
    std::vector<Entry> m_index;
    bool m_built = false;
    // Case-folded copies of each entry's name and text, position for
    // position, so each later search compares without folding again.
    std::vector<QString> m_foldedNames;
    std::vector<QString> m_foldedTexts;
};

} // namespace iw::app::content
