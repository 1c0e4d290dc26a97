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
        m_index.push_back(std::move(entry));
    }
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
    foldedTerms.reserve(terms.size());
    textMatchers.reserve(terms.size());
    for (const QString &term : terms) {
        foldedTerms.push_back(searchFold(term));
        textMatchers.emplace_back(foldedTerms.back(), Qt::CaseSensitive);
    }

    std::vector<ObjectSearchHit> hits;
    for (size_t i = 0; i < m_index.size(); ++i) {
        const Entry &entry = m_index[i];
        if ((scope == ObjectSearchScope::Documents && !entry.isDocument)
            || (scope == ObjectSearchScope::Entities && !entry.isEntity))
            continue;
        const QString &name = m_foldedNames[i];
        const QString &text = m_foldedTexts[i];
        int score = 0;
        bool everyTerm = true;
        for (size_t t = 0; t < foldedTerms.size(); ++t) {
            if (name.contains(foldedTerms[t]))
                score += 10;
            else if (textMatchers[t].indexIn(text) >= 0)
                score += 1;
            else {
                everyTerm = false;
                break;
            }
        }
        if (!everyTerm)
            continue;
        if (name.startsWith(foldedQuery))
            score += 25;

        ObjectSearchHit hit;
        hit.id = entry.id;
        hit.name = entry.name;
        hit.score = score;
        if (!entry.text.isEmpty()) {
            const qsizetype at = textMatchers.front().indexIn(text);
            const qsizetype from = at > 20 ? at - 20 : 0;
            hit.snippet = entry.text.mid(from, 80).simplified();
        }
        hits.push_back(std::move(hit));
    }
    std::stable_sort(hits.begin(), hits.end(), [](const ObjectSearchHit &a, const ObjectSearchHit &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.name < b.name;
    });
    return hits;
}

} // namespace iw::app::content
