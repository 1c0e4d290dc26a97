#include "app/conlang/lexiconlookup.h"

#include "app/conlang/wordanalysis.h"

#include <QtCore/QChar>

namespace iw::app::conlang {

using core::conlang::Language;
using core::conlang::LexiconEntry;
using core::conlang::LexiconSense;

QString foldCaseForLookup(QStringView text)
{
    // Qt compares ignoring case by folding each code point on its own (simple
    // folding, never one letter into two), so this must do the same rather
    // than use QString::toCaseFolded, which applies the full foldings.
    QString folded;
    folded.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(unit, text.at(i + 1));
            const char32_t fold = QChar::toCaseFolded(point);
            if (QChar::requiresSurrogates(fold)) {
                folded += QChar(QChar::highSurrogate(fold));
                folded += QChar(QChar::lowSurrogate(fold));
            } else {
                folded += QChar(static_cast<char16_t>(fold));
            }
            i += 2;
        } else {
            folded += QChar(static_cast<char16_t>(QChar::toCaseFolded(char32_t(unit.unicode()))));
            ++i;
        }
    }
    return folded;
}

LexiconLookup::LexiconLookup(const Language &language) : m_language(language)
{ }

LexiconLookup::~LexiconLookup() = default;

qsizetype LexiconLookup::firstWordMatch(QStringView form) const
{
    const std::vector<LexiconEntry> &lexicon = m_language.lexicon();
    for (size_t i = 0; i < lexicon.size(); ++i) {
        if (QStringView(lexicon[i].word).compare(form, Qt::CaseInsensitive) == 0)
            return static_cast<qsizetype>(i);
    }
    return -1;
}

qsizetype LexiconLookup::longestRootAt(QStringView text) const
{
    const std::vector<LexiconEntry> &lexicon = m_language.lexicon();
    qsizetype best = -1;
    qsizetype bestLength = 0;
    for (size_t i = 0; i < lexicon.size(); ++i) {
        const QStringView word = QStringView(lexicon[i].word).trimmed();
        // Only a strictly longer match replaces the best: the earliest of equals stays.
        if (!word.isEmpty() && word.size() > bestLength && text.startsWith(word, Qt::CaseInsensitive)) {
            best = static_cast<qsizetype>(i);
            bestLength = word.size();
        }
    }
    return best;
}

const std::vector<LexiconSense> &LexiconLookup::patternSenses() const
{
    if (!m_patternSensesMade) {
        m_patternSenses = conlang::patternSenses(m_language);
        m_patternSensesMade = true;
    }
    return m_patternSenses;
}

LexiconIndex::LexiconIndex(const Language &language) : LexiconLookup(language)
{
    const std::vector<LexiconEntry> &lexicon = language.lexicon();
    m_words.reserve(static_cast<qsizetype>(lexicon.size()));
    m_rootEntry.push_back(-1);
    for (size_t i = 0; i < lexicon.size(); ++i) {
        const auto entryIndex = static_cast<qsizetype>(i);
        m_words[foldCaseForLookup(lexicon[i].word)].push_back(entryIndex);

        const QStringView trimmed = QStringView(lexicon[i].word).trimmed();
        if (trimmed.isEmpty())
            continue;
        qint32 node = 0;
        for (const QChar unit : foldCaseForLookup(trimmed)) {
            const quint64 key = (quint64(node) << 16) | unit.unicode();
            const auto edge = m_edges.constFind(key);
            if (edge != m_edges.cend()) {
                node = edge.value();
            } else {
                const auto next = static_cast<qint32>(m_rootEntry.size());
                m_rootEntry.push_back(-1);
                m_edges.insert(key, next);
                node = next;
            }
        }
        if (m_rootEntry[static_cast<size_t>(node)] < 0)
            m_rootEntry[static_cast<size_t>(node)] = entryIndex;
    }
}

LexiconIndex::~LexiconIndex() = default;

qsizetype LexiconIndex::firstWordMatch(QStringView form) const
{
    const auto bucket = m_words.constFind(foldCaseForLookup(form));
    if (bucket == m_words.cend())
        return -1;
    // The fold makes equal keys of exactly the texts that compare equal; the
    // comparison keeps that promise checked rather than assumed.
    const std::vector<LexiconEntry> &lexicon = language().lexicon();
    for (const qsizetype index : bucket.value()) {
        if (QStringView(lexicon[static_cast<size_t>(index)].word).compare(form, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

qsizetype LexiconIndex::longestRootAt(QStringView text) const
{
    // The deepest node on the text's path that ends a word is the longest
    // match; each node keeps the earliest entry of its words.
    const QString folded = foldCaseForLookup(text);
    qint32 node = 0;
    qsizetype best = -1;
    for (const QChar unit : folded) {
        const auto edge = m_edges.constFind((quint64(node) << 16) | unit.unicode());
        if (edge == m_edges.cend())
            break;
        node = edge.value();
        if (m_rootEntry[static_cast<size_t>(node)] >= 0)
            best = m_rootEntry[static_cast<size_t>(node)];
    }
    return best;
}

} // namespace iw::app::conlang
