#include "app/style/spellchecker.h"

#include <QtCore/QFile>
#include <QtCore/QStringTokenizer>
#include <QtCore/QVarLengthArray>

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

namespace {

// Words a block of the packed list holds: the first in full, the others by
// what they share with the word before.
constexpr qsizetype kBlockWords = 16;

void putVarint(QByteArray &out, quint64 value)
{
    for (; value >= 0x80; value >>= 7)
        out.append(char(0x80 | (value & 0x7F)));
    out.append(char(value));
}

qsizetype takeVarint(const char *&at)
{
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*at++);
        value |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            return qsizetype(value);
    }
}

// Byte order, the order of code points for UTF-8.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    if (common > 0) {
        if (const int order = std::memcmp(a.data(), b.data(), size_t(common)))
            return order;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The first eight bytes of a word, high byte first, zeros past its end:
// words in byte order have their prefixes in the same order, ties aside.
quint64 bytePrefix(QByteArrayView word)
{
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < word.size() ? quint8(word[i]) : 0);
    return prefix;
}

// The word in UTF-8, in `ascii` when it is all ASCII, else in `other`.
QByteArrayView utf8Key(QStringView word, QVarLengthArray<char, 64> &ascii, QByteArray &other)
{
    ascii.resize(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c >= 0x80) {
            other = word.toUtf8();
            return other;
        }
        ascii[i] = char(c);
    }
    return QByteArrayView(ascii.constData(), ascii.size());
}

} // namespace

// The words of a list as they come, each as its UTF-8 length and bytes, to
// be sorted and packed once all are in.
struct WordSetSpellChecker::ListBuilder
{
    QByteArray words;
    std::vector<quint32> offsets;

    QByteArrayView wordAt(quint32 offset) const
    {
        const char *at = words.constData() + offset;
        const qsizetype size = takeVarint(at);
        return QByteArrayView(at, size);
    }
};

void WordSetSpellChecker::setWords(const QStringList &list)
{
    qsizetype bytes = 0;
    for (const QString &word : list)
        bytes += 1 + word.size();
    ListBuilder builder;
    startWords(builder, list.size(), bytes);
    for (const QString &word : list) {
        const QString lower = word.toLower();
        addListedWord(builder, lower, lower.toUtf8());
    }
    finishWords(builder);
}

void WordSetSpellChecker::setWordLines(QStringView text)
{
    const qsizetype count = text.count(u'\n') + 1;
    ListBuilder builder;
    startWords(builder, count, text.size() + count);
    for (const QStringView line : QStringTokenizer(text, u'\n', Qt::SkipEmptyParts)) {
        const QString lower = line.toString().toLower();
        addListedWord(builder, lower, lower.toUtf8());
    }
    finishWords(builder);
}

void WordSetSpellChecker::setWordLines(QByteArrayView utf8)
{
    const qsizetype count = utf8.count('\n') + 1;
    ListBuilder builder;
    startWords(builder, count, utf8.size() + count);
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
            addListedWord(builder, word, line);
        } else {
            const QString lower = QString::fromUtf8(line).toLower();
            addListedWord(builder, lower, lower.toUtf8());
        }
    }
    finishWords(builder);
}

void WordSetSpellChecker::startWords(ListBuilder &builder, qsizetype count, qsizetype bytes)
{
    builder.words.reserve(bytes);
    builder.offsets.reserve(size_t(count));
    m_packedWords.clear();
    m_blockStarts.clear();
    m_blockPrefixes.clear();
    m_wordCount = 0;
    m_filter.assign(kFilterWords, 0);
    m_longestWord = 0;
}

void WordSetSpellChecker::addListedWord(ListBuilder &builder, QStringView lower, QByteArrayView utf8)
{
    builder.offsets.push_back(quint32(builder.words.size()));
    putVarint(builder.words, quint64(utf8.size()));
    builder.words.append(utf8);
    const quint64 h = filterHash(lower);
    m_filter[h & (kFilterWords - 1)] |= filterMask(h);
    m_longestWord = std::max(m_longestWord, lower.size());
}

void WordSetSpellChecker::finishWords(ListBuilder &builder)
{
    std::vector<quint32> &offsets = builder.offsets;
    const auto before
        = [&builder](quint32 a, quint32 b) { return compareBytes(builder.wordAt(a), builder.wordAt(b)) < 0; };
    // The embedded list comes sorted already.
    if (!std::is_sorted(offsets.begin(), offsets.end(), before))
        std::sort(offsets.begin(), offsets.end(), before);
    offsets.erase(std::unique(offsets.begin(), offsets.end(),
                      [&builder](quint32 a, quint32 b) { return builder.wordAt(a) == builder.wordAt(b); }),
        offsets.end());
    m_packedWords.reserve(builder.words.size() + qsizetype(offsets.size()));
    QByteArrayView previous;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const QByteArrayView word = builder.wordAt(offsets[i]);
        if (qsizetype(i) % kBlockWords == 0) {
            m_blockStarts.append(quint32(m_packedWords.size()));
            m_blockPrefixes.append(bytePrefix(word));
            putVarint(m_packedWords, quint64(word.size()));
            m_packedWords.append(word);
        } else {
            const qsizetype common = std::min(previous.size(), word.size());
            qsizetype shared = 0;
            while (shared < common && previous[shared] == word[shared])
                ++shared;
            putVarint(m_packedWords, quint64(shared));
            putVarint(m_packedWords, quint64(word.size() - shared));
            m_packedWords.append(word.sliced(shared));
        }
        previous = word;
    }
    m_packedWords.squeeze();
    m_blockStarts.squeeze();
    m_blockPrefixes.squeeze();
    m_wordCount = qsizetype(offsets.size());
    for (const QString &word : std::as_const(m_addedWords)) {
        addToFilter(word);
        m_longestWord = std::max(m_longestWord, word.size());
    }
}

void WordSetSpellChecker::takeWordList(const WordSetSpellChecker &list)
{
    m_packedWords = list.m_packedWords;
    m_blockStarts = list.m_blockStarts;
    m_blockPrefixes = list.m_blockPrefixes;
    m_wordCount = list.m_wordCount;
    // The other checker's filter and longest word may count words added to
    // it as well: a filter that lets a few more strings through and a longer
    // longest word only cost lookups, never a wrong answer.
    m_filter = list.m_filter;
    m_longestWord = list.m_longestWord;
    for (const QString &word : std::as_const(m_addedWords)) {
        addToFilter(word);
        m_longestWord = std::max(m_longestWord, word.size());
    }
}

QByteArrayView WordSetSpellChecker::blockFirstWord(qsizetype block) const
{
    const char *at = m_packedWords.constData() + m_blockStarts.at(block);
    const qsizetype size = takeVarint(at);
    return QByteArrayView(at, size);
}

bool WordSetSpellChecker::listed(QStringView lowerWord) const
{
    if (m_blockStarts.isEmpty())
        return false;
    QVarLengthArray<char, 64> ascii;
    QByteArray other;
    const QByteArrayView key = utf8Key(lowerWord, ascii, other);
    // The last block whose first word is not after the key: the blocks'
    // prefixes, a small array, narrow the search down to those whose first
    // word begins like the key (usually none or one); only those are
    // compared in full.
    const quint64 prefix = bytePrefix(key);
    qsizetype low
        = std::lower_bound(m_blockPrefixes.cbegin(), m_blockPrefixes.cend(), prefix) - m_blockPrefixes.cbegin();
    qsizetype high
        = std::upper_bound(m_blockPrefixes.cbegin() + low, m_blockPrefixes.cend(), prefix) - m_blockPrefixes.cbegin();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (compareBytes(blockFirstWord(middle), key) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return false;
    const qsizetype block = low - 1;
    const char *at = m_packedWords.constData() + m_blockStarts.at(block);
    const char *end = m_packedWords.constData()
        + (block + 1 < m_blockStarts.size() ? qsizetype(m_blockStarts.at(block + 1)) : m_packedWords.size());
    QVarLengthArray<char, 64> word;
    qsizetype size = takeVarint(at);
    word.resize(size);
    std::memcpy(word.data(), at, size_t(size));
    at += size;
    for (;;) {
        const int order = compareBytes(QByteArrayView(word.constData(), word.size()), key);
        if (order == 0)
            return true;
        if (order > 0 || at == end)
            return false;
        const qsizetype shared = takeVarint(at);
        size = takeVarint(at);
        word.resize(shared + size);
        std::memcpy(word.data() + shared, at, size_t(size));
        at += size;
    }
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
    return listed(lowerWord) || m_addedWords.contains(lowerWord);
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
