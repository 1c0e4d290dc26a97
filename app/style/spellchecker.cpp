#include "app/style/spellchecker.h"

#include <QtCore/QAnyStringView>
#include <QtCore/QFile>
#include <QtCore/QStringTokenizer>
#include <QtCore/QUtf8StringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// The resource is compiled into the app library as its own object file; naming
// its initialiser here makes the linker keep it in every program that reads
// the word list. It must be called outside any namespace.
static void initDictionaryResource()
{
    Q_INIT_RESOURCE(dictionaries);
}

namespace iw::app::style {

namespace {

constexpr char16_t kApostrophe = u'\'';
// The apostrophe the program's own smart quotes write; it counts as the
// straight one everywhere.
constexpr char16_t kTypographicApostrophe = u'\u2019';
// The most characters the apostrophe rules may add to a known word: two
// suffixes, "n't" and "'ve" being the longest pair.
constexpr qsizetype kLongestApostropheTail = 6;
constexpr char16_t kEditAlphabet[] = u"abcdefghijklmnopqrstuvwxyz'";
constexpr qsizetype kEditAlphabetSize = 27;

// The order decides which suffix is cut first.
const std::array<QString, 8> &apostropheSuffixes()
{
    static const std::array<QString, 8> suffixes = {
        QStringLiteral("n't"),
        QStringLiteral("'ll"),
        QStringLiteral("'ve"),
        QStringLiteral("'re"),
        QStringLiteral("'s"),
        QStringLiteral("'d"),
        QStringLiteral("'m"),
        QStringLiteral("'"),
    };
    return suffixes;
}

const QSet<QString> &acceptedContractions()
{
    static const QSet<QString> contractions = {
        QStringLiteral("won't"),
        QStringLiteral("can't"),
        QStringLiteral("shan't"),
        QStringLiteral("ain't"),
        QStringLiteral("y'all"),
        QStringLiteral("o'clock"),
        QStringLiteral("ma'am"),
        QStringLiteral("'tis"),
        QStringLiteral("'twas"),
        QStringLiteral("'em"),
        QStringLiteral("e'er"),
        QStringLiteral("ne'er"),
        QStringLiteral("ol'"),
    };
    return contractions;
}

// Calls `visit` with every single edit of `w`, in the order that fixes the
// discovery order of candidates. The edit is built in one reused buffer, so
// the second edit level allocates nothing per string.
template <typename Visit> void forEachSingleEdit(QStringView w, QString &buffer, Visit &&visit)
{
    const qsizetype n = w.size();
    for (qsizetype i = 0; i <= n; ++i) {
        const QStringView left = w.left(i);
        const QStringView right = w.mid(i);
        if (!right.isEmpty()) {
            buffer.resize(n - 1);
            std::copy(left.begin(), left.end(), buffer.begin());
            std::copy(right.begin() + 1, right.end(), buffer.begin() + i);
            visit(buffer);
            if (right.size() >= 2) {
                buffer.resize(n);
                std::copy(w.begin(), w.end(), buffer.begin());
                buffer[i] = right[1];
                buffer[i + 1] = right[0];
                visit(buffer);
            }
            buffer.resize(n);
            std::copy(w.begin(), w.end(), buffer.begin());
            for (qsizetype c = 0; c < kEditAlphabetSize; ++c) {
                buffer[i] = QChar(kEditAlphabet[c]);
                visit(buffer);
            }
        }
        buffer.resize(n + 1);
        std::copy(left.begin(), left.end(), buffer.begin());
        std::copy(right.begin(), right.end(), buffer.begin() + i + 1);
        for (qsizetype c = 0; c < kEditAlphabetSize; ++c) {
            buffer[i] = QChar(kEditAlphabet[c]);
            visit(buffer);
        }
    }
}

int letterDifference(QStringView a, QStringView b)
{
    std::array<int, 128> counts {};
    for (const QChar c : a) {
        const char16_t u = c.toLower().unicode();
        if (u < 128)
            ++counts[u];
    }
    for (const QChar c : b) {
        const char16_t u = c.toLower().unicode();
        if (u < 128)
            --counts[u];
    }
    int sum = 0;
    for (const int count : counts)
        sum += count < 0 ? -count : count;
    return sum;
}

QString matchWordCase(QStringView word, const QString &candidate)
{
    if (candidate.isEmpty())
        return candidate;
    if (word.size() > 1 && word == word.toString().toUpper())
        return candidate.toUpper();
    if (!word.isEmpty() && word.front().isUpper() && !(candidate.front().isLetter() && !candidate.front().isLower())) {
        QString result = candidate;
        result[0] = result[0].toUpper();
        return result;
    }
    return candidate;
}

// The filter is 2^16 words of 64 bits (512 KiB, small enough to stay in the
// cache while the edit levels probe it); a word sets two bits of one of them.
constexpr quint64 kFilterWords = quint64(1) << 16;

// A hash of the UTF-16 code units, eight bytes at a time.
quint64 filterHash(QStringView word)
{
    const char16_t *p = word.utf16();
    qsizetype n = word.size();
    quint64 h = static_cast<quint64>(n) * 0x9E3779B97F4A7C15ull;
    const auto mix = [&h](quint64 v) {
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    for (; n >= 4; n -= 4, p += 4) {
        quint64 v;
        std::memcpy(&v, p, sizeof v);
        mix(v);
    }
    if (n > 0) {
        quint64 v = 0;
        std::memcpy(&v, p, static_cast<size_t>(n) * sizeof(char16_t));
        mix(v);
    }
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

quint64 filterMask(quint64 h)
{
    return (quint64(1) << ((h >> 16) & 63)) | (quint64(1) << ((h >> 22) & 63));
}

struct ScoredSuggestion
{
    QString candidate;
    int distance = 0;
    int letterDifference = 0;
    int commonPrefix = 0;
    qsizetype lengthDifference = 0;
    QString lowerCandidate; // sort key, computed once
};

// The word with every typographic apostrophe made straight, lower-cased.
QString lowerWithStraightApostrophes(QStringView word)
{
    QString lower = word.toString().toLower();
    lower.replace(QChar(kTypographicApostrophe), QChar(kApostrophe));
    return lower;
}

} // namespace

void WordSetSpellChecker::setWords(const QStringList &list)
{
    qsizetype packedSize = 0;
    for (const QString &word : list)
        packedSize += 1 + word.size();
    startWords(list.size(), packedSize);
    for (const QString &word : list)
        addListedWord(word.toLower());
    finishWords();
}

void WordSetSpellChecker::setWordLines(QStringView text)
{
    const qsizetype count = text.count(u'\n') + 1;
    startWords(count, text.size() + count);
    for (const QStringView line : QStringTokenizer(text, u'\n', Qt::SkipEmptyParts))
        addListedWord(line.toString().toLower());
    finishWords();
}

void WordSetSpellChecker::setWordLines(QByteArrayView utf8)
{
    const qsizetype count = utf8.count('\n') + 1;
    startWords(count, utf8.size() + count);
    QString word;
    for (qsizetype start = 0; start < utf8.size();) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0)
            end = utf8.size();
        const QByteArrayView line = utf8.sliced(start, end - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        // The list's own words are lower-case ASCII: widened into one reused
        // buffer, a word a line costs no allocation.
        if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            word.resize(line.size());
            std::copy(line.begin(), line.end(), word.begin());
            addListedWord(word);
        } else {
            addListedWord(QString::fromUtf8(line).toLower());
        }
    }
    finishWords();
}

void WordSetSpellChecker::startWords(qsizetype count, qsizetype packedSize)
{
    m_packedWords.clear();
    m_packedWords.reserve(packedSize);
    m_wordCount = 0;
    m_filter.assign(kFilterWords, 0);
    m_longestWord = 0;
    // At most three quarters full: with the bit filter in front, the longer
    // probe runs of a fuller table cost little, and the table is the larger
    // half of the list's memory.
    qsizetype slots = 16;
    while (slots * 3 < 4 * count)
        slots *= 2;
    m_wordSlots.clear();
    m_wordSlots.fill(0, slots);
}

void WordSetSpellChecker::addListedWord(const QString &lower)
{
    const qsizetype mask = m_wordSlots.size() - 1;
    const quint64 h = filterHash(lower);
    qsizetype i = qsizetype(h >> 32) & mask;
    for (; m_wordSlots.at(i) != 0; i = (i + 1) & mask) {
        if (samePackedWord(m_wordSlots.at(i) - 1, lower))
            return; // listed twice
    }
    m_wordSlots[i] = quint32(m_packedWords.size()) + 1;
    const QByteArray utf8 = lower.toUtf8();
    // The length in UTF-8 bytes, seven bits a byte, low bits first; the high
    // bit says another byte follows.
    for (quint64 length = quint64(utf8.size());; length >>= 7) {
        if (length < 0x80) {
            m_packedWords.append(char(length));
            break;
        }
        m_packedWords.append(char(0x80 | (length & 0x7F)));
    }
    m_packedWords.append(utf8);
    ++m_wordCount;
    m_filter[h & (kFilterWords - 1)] |= filterMask(h);
    m_longestWord = std::max(m_longestWord, lower.size());
}

void WordSetSpellChecker::finishWords()
{
    for (const QString &word : std::as_const(m_addedWords)) {
        addToFilter(word);
        m_longestWord = std::max(m_longestWord, word.size());
    }
}

QByteArrayView WordSetSpellChecker::packedWord(quint32 offset) const
{
    qsizetype at = offset;
    qsizetype size = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(m_packedWords.at(at++));
        size |= qsizetype(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return QByteArrayView(m_packedWords).sliced(at, size);
}

bool WordSetSpellChecker::samePackedWord(quint32 offset, QStringView lowerWord) const
{
    const QByteArrayView packed = packedWord(offset);
    // UTF-8 takes at least as many bytes as UTF-16 takes code units, and the
    // same number exactly when every character is ASCII.
    if (packed.size() < lowerWord.size())
        return false;
    if (packed.size() == lowerWord.size()) {
        qsizetype i = 0;
        for (; i < packed.size() && quint8(packed[i]) < 0x80; ++i) {
            if (char16_t(packed[i]) != lowerWord[i].unicode())
                return false;
        }
        if (i == packed.size())
            return true;
    }
    return QAnyStringView::equal(QUtf8StringView(packed), lowerWord);
}

bool WordSetSpellChecker::listed(QStringView lowerWord, quint64 hash) const
{
    if (m_wordSlots.isEmpty())
        return false;
    const qsizetype mask = m_wordSlots.size() - 1;
    for (qsizetype i = qsizetype(hash >> 32) & mask; m_wordSlots.at(i) != 0; i = (i + 1) & mask) {
        if (samePackedWord(m_wordSlots.at(i) - 1, lowerWord))
            return true;
    }
    return false;
}

void WordSetSpellChecker::addWord(QString word)
{
    const QString lower = word.toLower();
    addToFilter(lower);
    m_addedWords.insert(lower);
    m_longestWord = std::max(m_longestWord, lower.size());
}

void WordSetSpellChecker::addToFilter(QStringView lowerWord)
{
    if (m_filter.empty())
        return; // built with the first list, which takes in the added words
    const quint64 h = filterHash(lowerWord);
    m_filter[h & (kFilterWords - 1)] |= filterMask(h);
}

bool WordSetSpellChecker::contains(const QString &lowerWord) const
{
    if (m_filter.empty())
        return m_addedWords.contains(lowerWord); // no list yet
    // One hash for the filter and the table.
    const quint64 h = filterHash(lowerWord);
    const quint64 mask = filterMask(h);
    if ((m_filter[h & (kFilterWords - 1)] & mask) != mask)
        return false;
    return listed(lowerWord, h) || m_addedWords.contains(lowerWord);
}

bool WordSetSpellChecker::isApostropheForm(const QString &lowerWord) const
{
    QString w = lowerWord;
    for (int pass = 0; pass < 2; ++pass) {
        if (acceptedContractions().contains(w))
            return true;
        const QString *cut = nullptr;
        for (const QString &suffix : apostropheSuffixes()) {
            if (suffix.size() < w.size() && w.endsWith(suffix)) {
                cut = &suffix;
                break;
            }
        }
        if (!cut)
            return false;
        w.chop(cut->size());
        if (contains(w))
            return true;
    }
    return false;
}

bool WordSetSpellChecker::isCorrect(QStringView word) const
{
    if (m_wordCount == 0)
        return true;
    const QString lower = lowerWithStraightApostrophes(word);
    if (contains(lower))
        return true;
    return lower.contains(kApostrophe) && isApostropheForm(lower);
}

QStringList WordSetSpellChecker::suggestions(QStringView word, int max) const
{
    if (m_wordCount == 0 || word.isEmpty())
        return {};
    // A known word or apostrophe form lies at most two edits away, so a token
    // longer than the longest of them by more than two has no correction. The
    // edits of such a token (often a URL or a run of letters pasted from
    // elsewhere) would otherwise cost the square of its length.
    static const qsizetype longestContraction = [] {
        qsizetype longest = 0;
        for (const QString &contraction : acceptedContractions())
            longest = std::max(longest, contraction.size());
        return longest;
    }();
    if (word.size() > std::max(m_longestWord, longestContraction) + kLongestApostropheTail + 2)
        return {};
    // Candidates are built from the lower-cased word with lower-case letters,
    // so they need no further lower-casing before the lookup.
    const auto known = [this](const QString &candidate) {
        return contains(candidate) || (candidate.contains(kApostrophe) && isApostropheForm(candidate));
    };
    const bool typographic = word.contains(QChar(kTypographicApostrophe));
    if (!typographic)
        return rankCorrections(word, correctionCandidates(word, known), max);
    // Corrections of a word written with the typographic apostrophe are
    // offered with it too, so that accepting one keeps the writer's quotes.
    QString straight = word.toString();
    straight.replace(QChar(kTypographicApostrophe), QChar(kApostrophe));
    QStringList ranked = rankCorrections(straight, correctionCandidates(straight, known), max);
    for (QString &suggestion : ranked)
        suggestion.replace(QChar(kApostrophe), QChar(kTypographicApostrophe));
    return ranked;
}

QStringList WordSetSpellChecker::singleEdits(QStringView word)
{
    QStringList edits;
    edits.reserve(56 * word.size() + 27);
    QString buffer;
    forEachSingleEdit(
        word, buffer, [&edits](const QString &edit) { edits.append(QString(edit.constData(), edit.size())); });
    return edits;
}

QStringList WordSetSpellChecker::correctionCandidates(
    QStringView word, const std::function<bool(const QString &)> &known) const
{
    QStringList result;
    if (word.isEmpty())
        return result;
    const QString lower = word.toString().toLower();
    QSet<QString> seen;
    const auto consider = [&](const QString &edit) {
        // The three tests commute; the cheap ones go first.
        if (edit == lower || !known(edit) || seen.contains(edit))
            return;
        const QString copy(edit.constData(), edit.size());
        seen.insert(copy);
        result.append(copy);
    };
    const QStringList edits = singleEdits(lower);
    for (const QString &edit : edits)
        consider(edit);
    if (result.isEmpty()) {
        QString buffer;
        for (const QString &edit : edits)
            forEachSingleEdit(edit, buffer, consider);
    }
    return result;
}

QStringList WordSetSpellChecker::rankCorrections(QStringView word, const QStringList &candidates, int max) const
{
    QStringList result;
    if (word.isEmpty() || max < 1)
        return result;
    const QString lower = word.toString().toLower();
    std::vector<ScoredSuggestion> scored;
    scored.reserve(static_cast<size_t>(candidates.size()));
    for (const QString &candidate : candidates) {
        const QString lowerCandidate = candidate.toLower();
        if (candidate.isEmpty() || lowerCandidate == lower)
            continue;
        int prefix = 0;
        const qsizetype shorter = std::min(lowerCandidate.size(), lower.size());
        while (prefix < shorter && lowerCandidate[prefix].toLower() == lower[prefix].toLower())
            ++prefix;
        scored.push_back(
            { candidate, boundedEditDistance(lower, lowerCandidate, 2), letterDifference(lower, lowerCandidate), prefix,
                std::abs(candidate.size() - word.size()), lowerCandidate });
    }
    std::sort(scored.begin(), scored.end(), [](const ScoredSuggestion &a, const ScoredSuggestion &b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.letterDifference != b.letterDifference)
            return a.letterDifference < b.letterDifference;
        if (a.commonPrefix != b.commonPrefix)
            return a.commonPrefix > b.commonPrefix;
        if (a.lengthDifference != b.lengthDifference)
            return a.lengthDifference < b.lengthDifference;
        return a.lowerCandidate < b.lowerCandidate;
    });
    for (const ScoredSuggestion &s : scored) {
        const QString cased = matchWordCase(word, s.candidate);
        if (!result.contains(cased))
            result.append(cased);
        if (result.size() >= max)
            break;
    }
    return result;
}

int WordSetSpellChecker::boundedEditDistance(QStringView a, QStringView b, int max)
{
    const qsizetype m = a.size();
    const qsizetype n = b.size();
    if (std::abs(m - n) > max)
        return max + 1;
    if (m == 0)
        return static_cast<int>(std::min<qsizetype>(n, max + 1));
    std::vector<int> beforePrevious(static_cast<size_t>(n + 1));
    std::vector<int> previous(static_cast<size_t>(n + 1));
    std::vector<int> current(static_cast<size_t>(n + 1));
    for (qsizetype j = 0; j <= n; ++j)
        previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= m; ++i) {
        current[0] = static_cast<int>(i);
        int rowMinimum = current[0];
        for (qsizetype j = 1; j <= n; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({ previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost });
            if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, beforePrevious[j - 2] + 1);
            current[j] = value;
            rowMinimum = std::min(rowMinimum, value);
        }
        if (rowMinimum > max)
            return max + 1;
        std::swap(beforePrevious, previous);
        std::swap(previous, current);
    }
    return std::min(previous[n], max + 1);
}

QStringList embeddedEnglishWords()
{
    return embeddedEnglishWordText().split(u'\n', Qt::SkipEmptyParts);
}

QString embeddedEnglishWordText()
{
    return QString::fromUtf8(embeddedEnglishWordBytes());
}

QByteArray embeddedEnglishWordBytes()
{
    static const bool registered = [] {
        initDictionaryResource();
        return true;
    }();
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/dictionaries/en_US.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace iw::app::style
