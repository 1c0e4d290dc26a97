#include "app/content/objectsearch.h"

#include "app/content/displayname.h"
#include "app/document/plaintext.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <QtCore/QStringList>
#include <QtCore/QStringMatcher>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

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

void ObjectSearch::buildIndex()
{
    m_index.clear();
    m_foldedNames.clear();
    m_foldedTexts.clear();
    m_nameUnits.clear();
    m_textUnits.clear();
    m_nameRank.clear();
    m_headSnippets.clear();
    m_built = true;
    if (!m_project)
        return;
    const std::vector<ContentId> ids = m_libraries ? m_libraries->allObjects(*m_project) : m_project->objectIds();
    m_index.reserve(ids.size());
    for (const ContentId &id : ids) {
        const core::content::ContentObject *object
            = m_libraries ? m_libraries->findObject(*m_project, id) : m_project->object(id);
        if (!object)
            continue;
        Entry entry;
        entry.id = id;
        entry.name = displayName(object);
        entry.text = searchableText(*object);
        entry.isDocument = dynamic_cast<const core::document::Document *>(object) != nullptr;
        entry.isEntity = dynamic_cast<const core::entity::Entity *>(object) != nullptr;
        m_foldedNames.push_back(searchFold(entry.name));
        m_foldedTexts.push_back(searchFold(entry.text));
        m_nameUnits.push_back(unitsOf(m_foldedNames.back()));
        m_textUnits.push_back(unitsOf(m_foldedTexts.back()));
        m_headSnippets.push_back(entry.text.isEmpty() ? QString() : entry.text.left(80).simplified());
        m_index.push_back(std::move(entry));
    }
    std::vector<int> byName(m_index.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
        [this](int a, int b) { return m_index[std::size_t(a)].name < m_index[std::size_t(b)].name; });
    m_nameRank.assign(m_index.size(), 0);
    for (std::size_t rank = 0; rank < byName.size(); ++rank)
        m_nameRank[std::size_t(byName[rank])] = int(rank);
}

std::vector<ObjectSearchHit> ObjectSearch::search(const QString &query, ObjectSearchScope scope)
{
    const QString lowered = query.trimmed().toLower();
    if (lowered.isEmpty())
        return {};
    const QStringList terms = lowered.split(u' ', Qt::SkipEmptyParts);
    if (terms.isEmpty())
        return {};
    if (!m_built)
        buildIndex();

    const QString foldedQuery = searchFold(lowered);
    std::vector<QString> foldedTerms;
    std::vector<QStringMatcher> textMatchers;
    std::vector<UnitSet> termUnits;
    std::vector<char> exact;
    foldedTerms.reserve(terms.size());
    textMatchers.reserve(terms.size());
    for (const QString &term : terms) {
        foldedTerms.push_back(searchFold(term));
        textMatchers.emplace_back(foldedTerms.back(), Qt::CaseSensitive);
        termUnits.push_back(unitsOf(foldedTerms.back()));
        exact.push_back(decidedByUnits(foldedTerms.back()) ? 1 : 0);
    }

    // Each match as (score, then name order) in one integer, with its entry
    // and where its first term stands in the text; hits are made only once
    // sorted, straight into their places.
    struct Match
    {
        quint64 key = 0;
        std::size_t entry = 0;
        int score = 0;
        qsizetype firstAt = -2;
    };
    std::vector<Match> matches;
    for (size_t i = 0; i < m_index.size(); ++i) {
        const Entry &entry = m_index[i];
        if ((scope == ObjectSearchScope::Documents && !entry.isDocument)
            || (scope == ObjectSearchScope::Entities && !entry.isEntity))
            continue;
        const QString &name = m_foldedNames[i];
        const QString &text = m_foldedTexts[i];
        int score = 0;
        bool everyTerm = true;
        // Where the first term stands in the text, once a scan has found it.
        qsizetype firstAt = -2;
        for (size_t t = 0; t < foldedTerms.size(); ++t) {
            const bool inName = holdsAll(m_nameUnits[i], termUnits[t]) && (exact[t] || name.contains(foldedTerms[t]));
            if (inName) {
                score += 10;
                continue;
            }
            qsizetype at = -1;
            if (holdsAll(m_textUnits[i], termUnits[t]))
                at = exact[t] ? -2 : textMatchers[t].indexIn(text);
            if (at == -1) {
                everyTerm = false;
                break;
            }
            score += 1;
            if (t == 0)
                firstAt = at;
        }
        if (!everyTerm)
            continue;
        if (name.startsWith(foldedQuery))
            score += 25;
        matches.push_back(
            { (quint64(std::numeric_limits<int>::max() - score) << 32) | quint64(m_nameRank[i]), i, score, firstAt });
    }
    // Best score first, then by name; equal names keep index order, as the
    // name ranks were taken by a stable sort.
    std::sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) { return a.key < b.key; });
    std::vector<ObjectSearchHit> hits(matches.size());
    for (std::size_t k = 0; k < matches.size(); ++k) {
        const Match &match = matches[k];
        const Entry &entry = m_index[match.entry];
        ObjectSearchHit &hit = hits[k];
        hit.id = entry.id;
        hit.name = entry.name;
        hit.score = match.score;
        if (!entry.text.isEmpty()) {
            qsizetype at = match.firstAt;
            if (at == -2) {
                at = holdsAll(m_textUnits[match.entry], termUnits.front())
                    ? textMatchers.front().indexIn(m_foldedTexts[match.entry])
                    : -1;
            }
            // Within the first 20 characters (or absent) the snippet starts
            // at the text's start, which the index holds ready.
            hit.snippet = at > 20 ? entry.text.mid(at - 20, 80).simplified() : m_headSnippets[match.entry];
        }
    }
    return hits;
}

} // namespace iw::app::content
