#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringMatcher>

#include <array>
#include <cstdint>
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
// Holds the project and the libraries without owning them; both must live
// until the first search, which copies every name and text it needs, so later
// searches never touch the objects. One made from gathered sources never
// reads the project at all: gather() on the project's thread, then the index
// is built where the search is made, on any thread, and the search handed
// to the thread that ranks. One thread at a time.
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

    // An object as gather() read it: a document's body as stored, made
    // plain text when the index is built; an entity's values and aliases,
    // joined into its searchable text then; nothing else besides the name.
    struct Source
    {
        ContentId id;
        QString name; // the display name
        QString text; // a document's stored body
        QStringList parts; // an entity's values in key order, then its aliases
        int bodyFormat = 0; // the stored body's format, for a document
        bool isDocument = false;
        bool isEntity = false;
    };

    // libraries may be null: then only the project is searched.
    ObjectSearch(const core::project::Project *project, const library::MountedLibraries *libraries);
    // Builds the index from the sources now, on the calling thread (and a
    // few helpers of its own); the project is never read.
    explicit ObjectSearch(std::vector<Source> sources);

    // Every object of the project and the libraries (null: none) as the
    // index reads it, in id order (an id the project and a library share is
    // the project's): the names, bodies, values and aliases are shared, not
    // copied or joined, so this is quick (a palette opened on a changed
    // project gathers on the GUI thread). On the project's thread.
    static std::vector<Source> gather(
        const core::project::Project *project, const library::MountedLibraries *libraries);

    // Every entry that holds each space-separated term of the query (ignoring
    // case) in its name or text, best first: a term in the name scores 10,
    // one in the text only 1, and a name that begins with the whole query 25
    // more. Equal scores go by name, in UTF-16 code-unit order. A query of
    // white space only finds nothing.
    std::vector<ObjectSearchHit> search(const QString &query, ObjectSearchScope scope);

    // The same ranking as search() without making any hit's strings: the
    // ranking stays here, best first, and a hit is made when rankedHit() asks
    // for it, so a list that shows a few rows of thousands formats only
    // those. Returns the number of hits. The ranking holds until the next
    // rank() or search().
    std::size_t rank(const QString &query, ObjectSearchScope scope);
    std::size_t rankedCount() const { return m_ranking.size(); }
    // position < rankedCount().
    ContentId rankedId(std::size_t position) const;
    ObjectSearchHit rankedHit(std::size_t position) const;

    const std::vector<Entry> &index() const { return m_index; }
    bool isBuilt() const { return m_built; }

private:
    void buildIndex();
    void buildFrom(std::vector<Source> sources);

    const core::project::Project *m_project = nullptr;
    const library::MountedLibraries *m_libraries = nullptr;
    std::vector<Entry> m_index;
    bool m_built = false;
    // Which code units a folded string holds: one bit per ASCII unit, exact,
    // and the rest hashed into the upper half, so a term with a unit its
    // entry lacks is ruled out without a scan.
    using UnitSet = std::array<quint64, 4>;

    // What the search compares, made once when the index is built and kept
    // in name order (stable, so equal names keep index order): hits found in
    // that order need only be grouped by score to be ranked. Position r
    // describes the entry m_entryAt[r] of the index.
    std::vector<std::uint32_t> m_entryAt;
    std::vector<QString> m_foldedNames; // case-folded, position for position
    std::vector<char16_t> m_nameStarts; // each folded name's first unit, 0 when empty
    std::vector<QString> m_foldedTexts;
    std::vector<UnitSet> m_nameUnits;
    std::vector<UnitSet> m_textUnits;
    std::vector<quint8> m_kinds; // bit 0 document, bit 1 entity
    // The snippet of a term found within the first 20 characters of the
    // text, or not in it at all: the same for every query.
    std::vector<QString> m_headSnippets;

    // The last ranking. A query that only adds to the last one (each of its
    // old terms lies within one of the new) can find nothing the last did
    // not, so it looks through the last hits instead of the whole index.
    struct Match
    {
        std::uint32_t position = 0; // in name order
        int score = 0;
        qsizetype firstAt = -2; // where the first term stands in the text; -2 not looked for yet
    };
    std::vector<Match> m_matches; // in name order
    std::vector<Match> m_spare; // the buffer the next ranking is found into
    std::vector<std::uint32_t> m_ranking; // into m_matches, best first
    std::vector<std::uint32_t> m_buckets;
    std::vector<QString> m_lastTerms; // folded; empty when nothing can be narrowed
    int m_lastScope = 0;
    QStringMatcher m_firstTerm; // folded, for the snippets
    UnitSet m_firstUnits {};
};

} // namespace iw::app::content
