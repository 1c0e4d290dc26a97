#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace iw::app::style {

struct WordListMatch
{
    qsizetype start = 0; // UTF-16 code units into the scanned text
    qsizetype length = 0;
    QString text; // as written in the scanned text, with its own case
};

// A match without its text: where it is, and which entry of the list it is.
struct WordListHit
{
    qsizetype start = 0; // UTF-16 code units into the scanned text
    qsizetype length = 0;
    // The index in the matcher's list of the first entry that folds to the
    // matched text (later entries that fold the same share it).
    qsizetype entry = 0;
};

// Finds the entries of a word or phrase list in prose, as whole words and
// regardless of case.
//
// An entry matches where the text holds it under simple Unicode case folding
// and neither the character before nor the one after the match is a word
// character (a letter or digit of any script, or the underscore). At each
// position the longest entry that fits wins; when a longer entry runs on into
// a word, a shorter one that ends at a word boundary is taken instead. Matches
// come left to right and never overlap: the scan resumes at a match's end.
// Entries are literals, kept untrimmed (spaces around an entry must be in the
// text too); entries that are empty or blank are dropped.
//
// The list is held as a case-folded trie, so it may have any number of entries
// and a scan costs about the same whatever their number. Built by its owner,
// then changed by nobody else meanwhile: several threads may scan with one
// matcher as long as nobody inserts or removes.
class WordListMatcher
{
public:
    // A matcher that never matches.
    WordListMatcher() = default;
    explicit WordListMatcher(const QStringList &words);

    bool isEmpty() const { return m_nodes.size() <= 1; }
    std::vector<WordListMatch> findAll(QStringView text) const;
    // The same matches as findAll, without copying their texts.
    std::vector<WordListHit> findHits(QStringView text) const;
    // findAll(text).size(), without building the matches.
    qsizetype countAll(QStringView text) const;

    // Changes in place, for an owner whose list changes a few entries at a
    // time and for whom a build from every entry costs too much. insert adds
    // word as entry `entry`; where an entry that folds the same is held
    // already, the fold keeps that one. It gives the entry the word's fold
    // has now, -1 for a blank word (which never matches). remove takes back
    // one entry that folds like word (a word not held is ignored); the fold
    // stops matching once all of its entries are taken back. So hits name
    // an entry the fold was given while held, not always the lowest held.
    std::int32_t insert(QStringView word, std::int32_t entry);
    void remove(QStringView word);
    // The entry the word's fold has, -1 where it is not held.
    std::int32_t entryOf(QStringView word) const;
    // Whether changes left behind more than the matcher holds: a build from
    // the list as it stands is then due, smaller and as quick to scan. What
    // is left behind is counted as it stands, not as it came about: a path
    // held again (a rename taken back, then redone) is no longer worn, so
    // going back and forth between a few names never calls for a build.
    bool isWorn() const { return 2 * (m_movedSlots + m_deadNodes) > m_edges.size(); }

private:
    struct Node
    {
        std::uint32_t firstEdge = 0;
        std::uint32_t edgeCount = 0;
        std::int32_t entry = -1; // the list entry that ends here, -1 for none
        std::uint32_t held = 0; // how many entries fold to this node's text
        // How many entries fold to this node's text or to one it begins:
        // a node other than the root with none is a dead end a scan may
        // still walk into.
        std::uint32_t under = 0;
    };
    struct Edge
    {
        char16_t unit;
        std::uint32_t target;
    };

    std::int32_t child(std::uint32_t node, char16_t unit) const;
    // The node a folded word ends at, -1 where the trie does not hold it.
    std::int32_t find(const std::u16string &folded) const;
    std::uint32_t addChild(std::uint32_t node, char16_t unit);
    // Calls found(start, length, entry) for each match, left to right.
    template <typename Found> void scan(QStringView text, Found &&found) const;

    std::vector<Node> m_nodes;
    std::vector<Edge> m_edges; // each node's edges, sorted by unit
    std::vector<std::int32_t> m_rootAscii; // the root's children for units below 128, -1 for none
    // Edge slots left behind by nodes whose edges moved; they are never
    // used again.
    std::size_t m_movedSlots = 0;
    // Nodes (each with the edge that leads to it) that no held entry passes
    // through: left by words taken back, used again when one is inserted.
    std::size_t m_deadNodes = 0;
};

WordListMatcher buildWordListMatcher(const QStringList &words);
std::vector<WordListMatch> findWordListMatches(const WordListMatcher &matcher, QStringView text);

} // namespace iw::app::style
