#include "app/ai/redaction.h"

#include <QtCore/QHash>
#include <QtCore/QStringView>
#include <QtCore/QUrl>

#include <algorithm>

namespace iw::app::ai {

bool isLocalEndpoint(const QString &endpoint)
{
    const QUrl url(endpoint);
    if (!url.isValid())
        return false;
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
        || host == QLatin1String("0.0.0.0");
}

namespace {

// The terms to try where a text position starts, longest first. Terms are
// filed under their first character case-folded, so a position only tries
// the terms that can begin there; a term that begins with half of a
// surrogate pair is tried everywhere, since folding one half means nothing.
class TermTable
{
public:
    explicit TermTable(const QStringList &terms)
    {
        for (const QString &term : terms) {
            if (!term.trimmed().isEmpty())
                m_terms.push_back(term);
        }
        std::stable_sort(
            m_terms.begin(), m_terms.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (int rank = 0; rank < int(m_terms.size()); ++rank) {
            const QChar first = m_terms[std::size_t(rank)].front();
            if (first.isSurrogate())
                m_everywhere.push_back(rank);
            else
                m_byFirst[first.toCaseFolded().unicode()].push_back(rank);
        }
    }

    std::size_t size() const { return m_terms.size(); }
    const QString &term(int rank) const { return m_terms[std::size_t(rank)]; }

    // The rank of the longest term that matches at the position, or -1.
    int match(QStringView text, qsizetype position) const
    {
        int best = firstMatch(m_everywhere, text, position, int(m_terms.size()));
        const auto filed = m_byFirst.constFind(text[position].toCaseFolded().unicode());
        if (filed != m_byFirst.cend())
            best = std::min(best, firstMatch(*filed, text, position, best));
        return best < int(m_terms.size()) ? best : -1;
    }

private:
    // The first of the ranks (in ascending order) below `bound` whose term
    // matches, else `bound`.
    int firstMatch(const std::vector<int> &ranks, QStringView text, qsizetype position, int bound) const
    {
        for (const int rank : ranks) {
            if (rank >= bound)
                break;
            const QString &candidate = m_terms[std::size_t(rank)];
            if (candidate.size() <= text.size() - position
                && text.mid(position, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0)
                return rank;
        }
        return bound;
    }

    std::vector<QString> m_terms;
    QHash<char16_t, std::vector<int>> m_byFirst;
    std::vector<int> m_everywhere;
};

} // namespace

RedactionResult redactTerms(const QString &text, const QStringList &terms)
{
    const TermTable table(terms);
    RedactionResult result;
    if (table.size() == 0) {
        result.text = text;
        return result;
    }
    std::vector<QString> slots(table.size());
    result.text.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const int rank = table.match(text, position);
        if (rank < 0) {
            result.text.append(text[position]);
            ++position;
            continue;
        }
        QString &slot = slots[std::size_t(rank)];
        if (slot.isEmpty()) {
            slot = QStringLiteral("[REDACTED_%1]").arg(result.placeholders.size() + 1);
            result.placeholders.emplace_back(slot, table.term(rank));
        }
        result.text.append(slot);
        position += table.term(rank).size();
    }
    return result;
}

QString restoreRedactedTerms(const QString &text, const std::vector<std::pair<QString, QString>> &placeholders)
{
    if (placeholders.empty())
        return text;
    QHash<QString, QString> terms;
    for (const auto &[placeholder, term] : placeholders)
        terms.insert(placeholder, term);
    // One pass, so a term that itself looks like a placeholder is not
    // replaced in turn.
    const QString opening = QStringLiteral("[REDACTED_");
    QString restored;
    restored.reserve(text.size());
    qsizetype position = 0;
    while (true) {
        const qsizetype open = text.indexOf(opening, position);
        if (open < 0)
            break;
        qsizetype end = open + opening.size();
        while (end < text.size() && text[end].isDigit())
            ++end;
        restored.append(QStringView(text).mid(position, open - position));
        const auto found
            = end < text.size() && text[end] == u']' ? terms.constFind(text.mid(open, end - open + 1)) : terms.cend();
        if (found != terms.cend()) {
            restored.append(*found);
            position = end + 1;
        } else {
            restored.append(QStringView(text).mid(open, end - open));
            position = end;
        }
    }
    restored.append(QStringView(text).mid(position));
    return restored;
}

} // namespace iw::app::ai
