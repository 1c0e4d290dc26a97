#pragma once

#include "app/document/foldedwords.h"
#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace iw::app::document {

// The words of many documents' bodies, so that the documents holding a name
// are found by looking its words up instead of reading every body again.
// Words are read by readFoldedWords and kept as 64-bit hashes. A body that
// holds a name the way style::WordListMatcher finds it (whole words, any
// letter case) holds each of the name's words, and each two words that follow
// each other in the name next to each other, so the bodies holding all of
// them are the only ones read to confirm: the bodies holding "Marrow Vance"
// are not read for "Vance Marrow". Where a fold could blur a word boundary,
// reading stays: a name the words cannot tell (see readNameWords) is looked
// for in every body, and a body holding a character whose fold is of the
// other word class is read for every name.
//
// Kept by its owner: set() whenever a body changes (only that body's words
// are looked at), remove() when a document goes. Not thread-safe; the bodies
// are not kept.
class DocumentWords
{
public:
    DocumentWords();
    ~DocumentWords();
    DocumentWords(const DocumentWords &) = delete;
    DocumentWords &operator=(const DocumentWords &) = delete;

    // Takes the document's body as it now is, in place of what it held.
    void set(core::foundation::ContentId document, QStringView body);
    // set() of many documents at once, their bodies read on a few threads.
    void setAll(const std::vector<std::pair<core::foundation::ContentId, QStringView>> &bodies);
    void remove(core::foundation::ContentId document);
    void clear();

    // The documents whose body holds one of the names as a WordListMatcher of
    // those names finds them, in id order: exactly what reading every body
    // would give. body gives a document's body as it was last set; it is
    // asked, on the calling thread, only of the documents that hold every
    // word of a name, each two of them next to each other as in the name (or
    // of a body read for every name), and its views must stay valid until
    // the call returns.
    std::vector<core::foundation::ContentId> documentsHolding(
        const QStringList &names, const std::function<QStringView(core::foundation::ContentId)> &body) const;

private:
    // What a body holds: its words (ascending, each once), whether a name
    // may match across their boundaries, and each two words next to each
    // other as a Bloom filter (ten bits per pair of the body, three set per
    // pair): less than half the memory of a sorted list of 32-bit pair
    // hashes, and a pair it wrongly seems to hold (about one in sixty) only
    // makes a body read to no avail.
    struct Words
    {
        TextWords<std::uint64_t> words;
        std::vector<std::uint64_t> pairs;
    };
    struct Held
    {
        std::uint32_t slot = 0; // the document's number in m_ids and the holder lists
        TextWords<std::uint64_t> words;
    };

    static Words read(QStringView body);
    void take(core::foundation::ContentId document, Words words);

    // By word: the slots of the documents holding it, ascending. A word no
    // document holds any longer keeps an empty list.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_holders;
    QHash<core::foundation::ContentId, Held> m_documents;
    std::vector<core::foundation::ContentId> m_ids; // by slot; a freed slot holds a null id
    std::vector<std::vector<std::uint64_t>> m_pairs; // by slot: Words::pairs
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<std::uint32_t> m_unsure; // slots, ascending
};

} // namespace iw::app::document
