#pragma once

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
// A word is a run of word characters (style::isStyleWordCodePoint),
// case-folded and kept as a hash (see Words). A body that holds a name the way style::WordListMatcher finds
// it (whole words, any letter case) holds each of the name's words, so the
// bodies holding all of them are the only ones read to confirm. Where a fold
// could blur a word boundary, reading stays: a name with a surrogate, with a
// character whose word class its fold does not share, or with no word
// character at all is looked for in every body, and a body holding such a
// character is read for every name.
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
    // word of a name (or of a body read for every name), and its views must
    // stay valid until the call returns.
    std::vector<core::foundation::ContentId> documentsHolding(
        const QStringList &names, const std::function<QStringView(core::foundation::ContentId)> &body) const;

    // What a text holds: its words, each kept as a 64-bit hash of its folded
    // form (two words sharing one only make a body read to no avail), in
    // ascending order, each once.
    struct Words
    {
        std::vector<std::uint64_t> hashes;
        // A character whose word class its fold does not share: a body is
        // read for every name, a name looked for in every body.
        bool unsure = false;
    };

private:
    struct Held
    {
        std::uint32_t slot = 0; // the document's number in m_ids and the holder lists
        Words words;
    };

    void take(core::foundation::ContentId document, Words words);

    // By word: the slots of the documents holding it, ascending. A word no
    // document holds any longer keeps an empty list.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_holders;
    QHash<core::foundation::ContentId, Held> m_documents;
    std::vector<core::foundation::ContentId> m_ids; // by slot; a freed slot holds a null id
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<std::uint32_t> m_unsure; // slots, ascending
};

} // namespace iw::app::document
