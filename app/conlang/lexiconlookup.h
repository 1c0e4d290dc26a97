#pragma once

#include "core/conlang/language.h"
#include "core/conlang/lexicon.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <vector>

namespace iw::app::conlang {

// How word analysis and glossing find lexicon entries. This base class scans
// the lexicon for every question; LexiconIndex answers the same questions
// from an index built once. Both keep a reference to the language, which must
// outlive them and stay unedited while they are used.
class LexiconLookup
{
public:
    explicit LexiconLookup(const core::conlang::Language &language);
    virtual ~LexiconLookup();
    LexiconLookup(const LexiconLookup &) = delete;
    LexiconLookup &operator=(const LexiconLookup &) = delete;

    const core::conlang::Language &language() const { return m_language; }

    // The index of the first entry whose word as stored equals form ignoring
    // case, or -1.
    virtual qsizetype firstWordMatch(QStringView form) const;

    // The index of the entry whose trimmed, non-empty word is the longest one
    // that text starts with ignoring case (the earliest entry among equally
    // long ones), or -1.
    virtual qsizetype longestRootAt(QStringView text) const;

    // The lexicon's pattern senses, as patternSenses gives them; made on first use.
    const std::vector<core::conlang::LexiconSense> &patternSenses() const;

private:
    const core::conlang::Language &m_language;
    mutable std::vector<core::conlang::LexiconSense> m_patternSenses;
    mutable bool m_patternSensesMade = false;
};

// The lexicon indexed once: whole words in a hash of their case-folded text,
// trimmed words in a trie over their case-folded units. Each question then
// costs about the length of the form instead of a pass over the lexicon, with
// the answers of the scan.
class LexiconIndex final : public LexiconLookup
{
public:
    explicit LexiconIndex(const core::conlang::Language &language);
    ~LexiconIndex() override;

    qsizetype firstWordMatch(QStringView form) const override;
    qsizetype longestRootAt(QStringView text) const override;

private:
    // Entry indices per case-folded stored word, in lexicon order.
    QHash<QString, std::vector<qsizetype>> m_words;
    // Trie edges keyed by (node << 16 | folded unit); node 0 is the root.
    QHash<quint64, qint32> m_edges;
    // Per node: the earliest entry whose trimmed word ends there, or -1.
    std::vector<qsizetype> m_rootEntry;
};

// The text folded code point by code point as Qt folds case when it compares
// ignoring case: two texts compare equal ignoring case exactly when their
// folded forms are equal.
QString foldCaseForLookup(QStringView text);

} // namespace iw::app::conlang
