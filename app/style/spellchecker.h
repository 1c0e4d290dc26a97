#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <functional>
#include <vector>

namespace iw::app::style {

// A spell checker as the editor's highlighter and context menu use it.
class SpellChecker
{
public:
    virtual ~SpellChecker() = default;
    virtual bool isCorrect(QStringView word) const = 0;
    virtual void addWord(QString word) = 0;
    // At most `max` corrections, best first, in the word's own case pattern.
    virtual QStringList suggestions(QStringView word, int max) const = 0;
};

// Knows a fixed word list plus the writer's added words, accepts English
// contractions and possessives built on known words (with the straight
// apostrophe U+0027 or the typographic one U+2019, which count as one) and
// ranks corrections one or two edits away by edit distance.
//
// Until a word list is set, every word is correct and nothing is suggested:
// a missing list turns checking off rather than flagging every word.
// Not thread-safe: setWords and addWord mutate without locking; the editor
// uses its checker on the GUI thread only.
class WordSetSpellChecker final : public SpellChecker
{
public:
    // Replaces the word list with the entries lower-cased; added words stay.
    void setWords(const QStringList &list);
    // The same for words given one a line (LF, empty lines skipped), as the
    // embedded list holds them, without a list of strings in between.
    void setWordLines(QStringView text);
    // The same for UTF-8 text, as the embedded list is stored: decoded a line
    // at a time, never as a whole.
    void setWordLines(QByteArrayView utf8);
    // Replaces the word list with the one `list` holds, shared rather than
    // copied; the words added here stay known, those added to `list` are not
    // taken. Cheap enough for the GUI thread: no word is decoded or sorted
    // again. `list` must not change meanwhile (another thread may read it).
    void takeWordList(const WordSetSpellChecker &list);
    // Whether a list was set or taken (an empty one too).
    bool hasWordList() const { return !m_filter.empty(); }
    // Adds the word lower-cased (untrimmed) to the writer's words.
    void addWord(QString word) override;
    // Case never matters; a word with an apostrophe is also correct when it
    // is an accepted contraction or a known word with one or two apostrophe
    // suffixes cut off ("don't", "dogs'", "shouldn't've").
    bool isCorrect(QStringView word) const override;
    // Known words one edit away (deletion, transposition, replacement or
    // insertion of a letter or apostrophe) or, when there are none, two edits
    // away, ranked by edit distance, then letters in common, then shared
    // beginning, then length. The second level grows with the square of the
    // word's length (a 30-letter word tries about three million strings); a
    // word longer than every known word by more than two edits (plus the
    // longest apostrophe suffixes) has none and costs nothing.
    QStringList suggestions(QStringView word, int max) const override;

    // Every single edit of `word` in generation order, duplicates included:
    // n deletions, n - 1 transpositions, 27n replacements and 27(n + 1)
    // insertions, 56n + 26 strings for a word of n >= 1 characters.
    static QStringList singleEdits(QStringView word);
    // Optimal-string-alignment distance cut off at `max`: max + 1 means more.
    static int boundedEditDistance(QStringView a, QStringView b, int max);

private:
    bool contains(const QString &lowerWord) const;
    void addToFilter(QStringView lowerWord);
    bool isApostropheForm(const QString &lowerWord) const;
    QStringList correctionCandidates(QStringView word, const std::function<bool(const QString &)> &known) const;
    QStringList rankCorrections(QStringView word, const QStringList &candidates, int max) const;

    struct ListBuilder;
    void startWords(ListBuilder &builder, qsizetype count, qsizetype bytes);
    void addListedWord(ListBuilder &builder, QStringView lower, QByteArrayView utf8);
    void finishWords(ListBuilder &builder);
    bool listed(QStringView lowerWord) const;
    QByteArrayView blockFirstWord(qsizetype block) const;

    // The word list, lower-cased, without duplicates, sorted by its UTF-8
    // bytes and packed for its size (a dictionary of a few hundred thousand
    // words took some 20 MB as a set of strings, 11 MB as UTF-16 under a hash
    // table): blocks of sixteen words, the first given as its length and its
    // bytes, each other one as the bytes it shares with the word before, the
    // length of the rest and the rest (lengths seven bits a byte, low bits
    // first, the high bit set on all but the last byte). A word is looked up
    // by a binary search over the blocks' first words (their first eight
    // bytes first), then a walk through its block. All three are shared by
    // the checkers copied from one another.
    QByteArray m_packedWords;
    QList<quint32> m_blockStarts;
    QList<quint64> m_blockPrefixes;
    qsizetype m_wordCount = 0;
    QSet<QString> m_addedWords;
    // A bit filter over both sets (two bits of one 64-bit word each): most of the
    // millions of strings the second edit level tries are turned away by it
    // without hashing them into the sets. Empty until a list is set.
    std::vector<quint64> m_filter;
    qsizetype m_longestWord = 0; // of both sets, in UTF-16 code units
};

// The English word list embedded in the program (":/dictionaries/en_US.txt":
// lower-case words of the letters a to z, one per line), decoded as UTF-8 and
// split at LF with empty parts dropped; empty when the resource is missing.
QStringList embeddedEnglishWords();
// The same list as one text, a word a line; empty when the resource is
// missing.
QString embeddedEnglishWordText();
// The same text in its stored UTF-8, for WordSetSpellChecker::setWordLines
// without a decoded copy of the whole list.
QByteArray embeddedEnglishWordBytes();

} // namespace iw::app::style
