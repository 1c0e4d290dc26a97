#include "app/content/objectsearch.h"

#include "app/content/displayname.h"
#include "app/document/plaintext.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <QtCore/QStringList>
#include <QtCore/QStringMatcher>
#include <QtCore/QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <numeric>
#include <thread>

namespace iw::app::content {

namespace {

// Simple case folding, one code point at a time, so the folded text keeps
// every position of the original (a snippet cut by a position found in the
// folded text lines up with the original). This is the folding Qt's
// case-insensitive search compares by, so a plain search in folded texts
// finds exactly what a case-insensitive one finds in the originals.
QString searchFold(const QString &text)
{
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = in[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t folding = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, in[i + 1]));
            if (QChar::requiresSurrogates(folding)) {
                out[i] = QChar::highSurrogate(folding);
                out[i + 1] = QChar::lowSurrogate(folding);
            } else {
                out[i] = in[i];
                out[i + 1] = in[i + 1];
            }
            ++i;
        } else if (unit < 0x80) {
            out[i] = (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit;
        } else {
            const char32_t folding = QChar::toCaseFolded(char32_t(unit));
            out[i] = QChar::requiresSurrogates(folding) ? unit : char16_t(folding);
        }
    }
    return folded;
}

using UnitSet = std::array<quint64, 4>;

UnitSet unitsOf(const QString &folded)
{
    UnitSet units {};
    for (const QChar c : folded) {
        const unsigned unit = c.unicode();
        const unsigned bit = unit < 128 ? unit : 128 + (unit ^ (unit >> 7)) % 128;
        units[bit / 64] |= quint64(1) << (bit % 64);
    }
    return units;
}

bool holdsAll(const UnitSet &have, const UnitSet &need)
{
    for (std::size_t i = 0; i < need.size(); ++i) {
        if ((have[i] & need[i]) != need[i])
            return false;
    }
    return true;
}

// A term of one ASCII code unit is in a string exactly when its bit is set.
bool decidedByUnits(const QString &foldedTerm)
{
    return foldedTerm.size() == 1 && foldedTerm.front().unicode() < 128;
}

// The same as slice.toString().simplified() (runs of white space become
// one space, the ends trimmed), made in one allocation instead of two.
QString simplifiedSlice(QStringView slice)
{
    QString simplified(slice.size(), Qt::Uninitialized);
    char16_t *const start = reinterpret_cast<char16_t *>(simplified.data());
    char16_t *to = start;
    bool spaceDue = false;
    const char16_t *const units = slice.utf16();
    for (qsizetype i = 0; i < slice.size(); ++i) {
        const char16_t unit = units[i];
        // Printable ASCII first: most of any text, and never white space.
        if (unit <= u' ' || unit >= 0x7f) {
            if (QChar::isSpace(unit)) {
                spaceDue = to != start;
                continue;
            }
        }
        if (spaceDue) {
            *to++ = u' ';
            spaceDue = false;
        }
        *to++ = unit;
    }
    simplified.truncate(to - start);
    return simplified;
}

} // namespace

QString searchableText(const core::content::ContentObject &object)
{
    if (const auto *document = dynamic_cast<const core::document::Document *>(&object))
        return document::documentPlainText(*document);
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(&object)) {
        QStringList parts;
        for (const auto &[key, value] : entity->values())
            parts.append(value);
        for (const QString &alias : entity->aliases())
            parts.append(alias);
        return parts.join(u' ');
    }
    return {};
}

ObjectSearch::ObjectSearch(const core::project::Project *project, const library::MountedLibraries *libraries)
    : m_project(project), m_libraries(libraries)
{ }

ObjectSearch::ObjectSearch(std::vector<Source> sources)
{
    buildFrom(std::move(sources));
}

std::vector<ObjectSearch::Source> ObjectSearch::gather(
    const core::project::Project *project, const library::MountedLibraries *libraries)
{
    std::vector<Source> sources;
    if (!project)
        return sources;
    // The objects in id order, each id once: the project's maps are in id
    // order already, so they are merged rather than looked up one by one.
    using Held = std::pair<ContentId, const core::content::ContentObject *>;
    std::vector<Held> held;
    held.reserve(project->objects().size());
    for (const auto &[id, object] : project->objects())
        held.emplace_back(id, object.get());
    const std::size_t own = held.size();
    if (libraries) {
        for (const library::MountedLibrary &library : libraries->libraries()) {
            if (!library.project)
                continue;
            for (const auto &[id, object] : library.project->objects())
                held.emplace_back(id, object.get());
        }
    }
    if (held.size() > own) {
        // Stable: of equal ids the project's, then the first library's, as
        // finding an object by id answers.
        std::stable_sort(held.begin(), held.end(), [](const Held &a, const Held &b) { return a.first < b.first; });
        held.erase(
            std::unique(held.begin(), held.end(), [](const Held &a, const Held &b) { return a.first == b.first; }),
            held.end());
    }
    sources.reserve(held.size());
    for (const auto &[id, object] : held) {
        if (!object)
            continue;
        Source source;
        source.id = id;
        source.name = displayName(object);
        if (const auto *document = dynamic_cast<const core::document::Document *>(object)) {
            source.text = document->body();
            source.bodyFormat = int(document->bodyFormat());
            source.isDocument = true;
        } else if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object)) {
            source.parts.reserve(qsizetype(entity->values().size() + entity->aliases().size()));
            for (const auto &[key, value] : entity->values())
                source.parts.append(value);
            for (const QString &alias : entity->aliases())
                source.parts.append(alias);
            source.isEntity = true;
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

namespace {

// work(i) for every i below count on a few threads, the calling one among
// them: the index's texts are made and folded each on its own.
template <typename Work> void onFewThreads(std::size_t count, Work work)
{
    const std::size_t threads
        = std::min<std::size_t>(std::max(1, QThread::idealThreadCount()), std::max<std::size_t>(1, count / 256));
    std::atomic<std::size_t> next { 0 };
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace

void ObjectSearch::buildIndex()
{
    m_built = true;
    buildFrom(gather(m_project, m_libraries));
}

void ObjectSearch::buildFrom(std::vector<Source> sources)
{
    m_index.clear();
    m_entryAt.clear();
    m_foldedNames.clear();
    m_nameStarts.clear();
    m_foldedTexts.clear();
    m_nameUnits.clear();
    m_textUnits.clear();
    m_kinds.clear();
    m_headSnippets.clear();
    m_built = true;
    const std::size_t count = sources.size();
    m_index.resize(count);
    onFewThreads(count, [&](std::size_t i) {
        Source &source = sources[i];
        Entry &entry = m_index[i];
        entry.id = source.id;
        entry.name = std::move(source.name);
        if (source.isDocument)
            entry.text = document::bodyPlainText(source.text, source.bodyFormat);
        else if (source.isEntity)
            entry.text = source.parts.join(u' ');
        entry.isDocument = source.isDocument;
        entry.isEntity = source.isEntity;
    });
    m_entryAt.resize(count);
    std::iota(m_entryAt.begin(), m_entryAt.end(), std::uint32_t(0));
    std::stable_sort(m_entryAt.begin(), m_entryAt.end(),
        [this](std::uint32_t a, std::uint32_t b) { return m_index[a].name < m_index[b].name; });
    m_foldedNames.resize(count);
    m_nameStarts.resize(count);
    m_foldedTexts.resize(count);
    m_nameUnits.resize(count);
    m_textUnits.resize(count);
    m_kinds.resize(count);
    m_headSnippets.resize(count);
    onFewThreads(count, [&](std::size_t r) {
        const Entry &entry = m_index[m_entryAt[r]];
        m_foldedNames[r] = searchFold(entry.name);
        m_foldedTexts[r] = searchFold(entry.text);
        m_nameStarts[r] = m_foldedNames[r].isEmpty() ? u'\0' : m_foldedNames[r].front().unicode();
        m_nameUnits[r] = unitsOf(m_foldedNames[r]);
        m_textUnits[r] = unitsOf(m_foldedTexts[r]);
        m_kinds[r] = quint8((entry.isDocument ? 1 : 0) | (entry.isEntity ? 2 : 0));
        m_headSnippets[r] = entry.text.isEmpty() ? QString() : simplifiedSlice(QStringView(entry.text).left(80));
    });
    // The buffers every ranking reuses, sized and touched now for a query
    // that finds everything: the first short query would otherwise grow
    // them while the writer waits, a fresh page of memory at a time.
    for (std::vector<Match> *buffer : { &m_matches, &m_spare }) {
        buffer->resize(count);
        buffer->clear();
    }
    m_ranking.resize(count);
    m_ranking.clear();
}

std::vector<ObjectSearchHit> ObjectSearch::search(const QString &query, ObjectSearchScope scope)
{
    const std::size_t count = rank(query, scope);
    std::vector<ObjectSearchHit> hits;
    hits.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        hits.push_back(rankedHit(k));
    return hits;
}

std::size_t ObjectSearch::rank(const QString &query, ObjectSearchScope scope)
{
    m_ranking.clear();
    const QString lowered = query.trimmed().toLower();
    const QStringList terms = lowered.split(u' ', Qt::SkipEmptyParts);
    if (terms.isEmpty()) {
        // Nothing found: the next query has nothing to narrow.
        m_matches.clear();
        m_lastTerms.clear();
        return 0;
    }
    if (!m_built)
        buildIndex();

    const QString foldedQuery = searchFold(lowered);
    std::vector<QString> foldedTerms;
    std::vector<QStringMatcher> textMatchers;
    std::vector<UnitSet> termUnits;
    std::vector<char> exact;
    foldedTerms.reserve(std::size_t(terms.size()));
    textMatchers.reserve(std::size_t(terms.size()));
    for (const QString &term : terms) {
        foldedTerms.push_back(searchFold(term));
        textMatchers.emplace_back(foldedTerms.back(), Qt::CaseSensitive);
        termUnits.push_back(unitsOf(foldedTerms.back()));
        exact.push_back(decidedByUnits(foldedTerms.back()) ? 1 : 0);
    }
    // Any other value filters nothing, like All.
    const int filter = (scope == ObjectSearchScope::Documents) ? 1 : (scope == ObjectSearchScope::Entities) ? 2 : 0;

    // An entry holds every new term only if it holds every old one, each
    // lying within a new term: the last hits are then all there is to check.
    bool narrows = !m_lastTerms.empty() && filter == m_lastScope;
    for (std::size_t o = 0; narrows && o < m_lastTerms.size(); ++o) {
        narrows = std::any_of(
            foldedTerms.begin(), foldedTerms.end(), [&](const QString &term) { return term.contains(m_lastTerms[o]); });
    }

    const char16_t queryStart = foldedQuery.front().unicode();
    m_spare.clear();
    const auto consider = [&](std::uint32_t r) {
        const QString &name = m_foldedNames[r];
        const QString &text = m_foldedTexts[r];
        int score = 0;
        // Where the first term stands in the text, once a scan has found it.
        qsizetype firstAt = -2;
        for (std::size_t t = 0; t < foldedTerms.size(); ++t) {
            const bool inName = holdsAll(m_nameUnits[r], termUnits[t]) && (exact[t] || name.contains(foldedTerms[t]));
            if (inName) {
                score += 10;
                continue;
            }
            qsizetype at = -1;
            if (holdsAll(m_textUnits[r], termUnits[t]))
                at = exact[t] ? -2 : textMatchers[t].indexIn(text);
            if (at == -1)
                return;
            score += 1;
            if (t == 0)
                firstAt = at;
        }
        // The first units, kept side by side, settle most names without
        // reading them.
        if (m_nameStarts[r] == queryStart && name.startsWith(foldedQuery))
            score += 25;
        m_spare.push_back({ r, score, firstAt });
    };
    if (narrows) {
        for (const Match &match : m_matches)
            consider(match.position);
    } else {
        const std::uint32_t count = std::uint32_t(m_foldedNames.size());
        for (std::uint32_t r = 0; r < count; ++r) {
            if (filter == 0 || (m_kinds[r] & filter) != 0)
                consider(r);
        }
    }
    std::swap(m_matches, m_spare);

    // The hits stand in name order: a stable grouping by score, best first,
    // ranks them (a counting sort over the few scores there can be).
    const std::size_t best = foldedTerms.size() * 10 + 25;
    m_buckets.assign(best + 2, 0);
    for (const Match &match : m_matches)
        ++m_buckets[best - std::size_t(match.score) + 1];
    for (std::size_t b = 1; b < m_buckets.size(); ++b)
        m_buckets[b] += m_buckets[b - 1];
    m_ranking.resize(m_matches.size());
    for (std::size_t k = 0; k < m_matches.size(); ++k)
        m_ranking[m_buckets[best - std::size_t(m_matches[k].score)]++] = std::uint32_t(k);

    m_lastTerms = std::move(foldedTerms);
    m_lastScope = filter;
    m_firstTerm = std::move(textMatchers.front());
    m_firstUnits = termUnits.front();
    return m_ranking.size();
}

ContentId ObjectSearch::rankedId(std::size_t position) const
{
    return m_index[m_entryAt[m_matches[m_ranking[position]].position]].id;
}

ObjectSearchHit ObjectSearch::rankedHit(std::size_t position) const
{
    const Match &match = m_matches[m_ranking[position]];
    const Entry &entry = m_index[m_entryAt[match.position]];
    ObjectSearchHit hit;
    hit.id = entry.id;
    hit.name = entry.name;
    hit.score = match.score;
    if (!entry.text.isEmpty()) {
        qsizetype at = match.firstAt;
        if (at == -2) {
            at = holdsAll(m_textUnits[match.position], m_firstUnits)
                ? m_firstTerm.indexIn(m_foldedTexts[match.position])
                : -1;
        }
        // Within the first 20 characters (or absent) the snippet starts at
        // the text's start, which the index holds ready.
        hit.snippet
            = at > 20 ? simplifiedSlice(QStringView(entry.text).mid(at - 20).left(80)) : m_headSnippets[match.position];
    }
    return hit;
}

} // namespace iw::app::content
