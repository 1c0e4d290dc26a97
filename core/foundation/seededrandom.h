#pragma once

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <random>

namespace iw::core::foundation {

// Draws a value in [0, maxOffset] from a source of uniform 64-bit words by
// multiply-and-reject: the 128-bit product of a draw and the range size keeps
// its high half, and the few draws whose low half falls in the biased sliver
// are drawn again. Unbiased, usually one draw per value, and the same on every
// platform. maxOffset 2^64 - 1 is the full range: one draw, returned as it is.
// `next` is called for each draw; it is a parameter so that every caller of the
// code base maps words to ranges in exactly this way.
template <typename NextWord> quint64 multiplyAndReject(quint64 maxOffset, NextWord &&next)
{
    if (maxOffset == ~quint64(0))
        return next();
    const quint64 n = maxOffset + 1;
    unsigned __int128 m = static_cast<unsigned __int128>(next()) * n;
    if (static_cast<quint64>(m) < n) {
        // (2^64 - n) mod n, computed in 64 bits as (-n) mod n.
        const quint64 threshold = (0 - n) % n;
        while (static_cast<quint64>(m) < threshold)
            m = static_cast<unsigned __int128>(next()) * n;
    }
    return static_cast<quint64>(m >> 64);
}

// The one seeded generator of the code base: every reproducible random choice
// (dice, word, name and prompt generators, random tables, constructed-language
// words) draws from it, so a seed always reproduces its result on any platform.
//
// The engine is MT19937-64 as published (which std::mt19937_64 is exactly),
// seeded from one 64-bit value by the standard procedure; the first draw
// twists the whole state. Ranges are drawn only through multiplyAndReject,
// never through the standard distributions, whose output differs between
// standard libraries.
//
// Cheap to make (one 312-word state); make a new one per operation from the
// operation's seed and never share one between threads.
class SeededRandom
{
public:
    explicit SeededRandom(quint64 seed) : m_engine(seed) { }

    // The next output of the MT19937-64 sequence for the seed.
    quint64 next64() { return m_engine(); }

    // A uniform value in [0, maxOffset]; maxOffset 2^64 - 1 is the full range.
    quint64 uniformOffset(quint64 maxOffset)
    {
        return multiplyAndReject(maxOffset, [this] { return m_engine(); });
    }

    // A uniform integer in [a, b]; requires a <= b. A draw from a list of k
    // items is uniformInt(0, k - 1).
    qint64 uniformInt(qint64 a, qint64 b)
    {
        Q_ASSERT(a <= b);
        const quint64 span = static_cast<quint64>(b) - static_cast<quint64>(a);
        return static_cast<qint64>(static_cast<quint64>(a) + uniformOffset(span));
    }

private:
    std::mt19937_64 m_engine;
};

// Derived seeds. The published SplitMix64 finaliser, in wrapping 64-bit
// arithmetic.
constexpr quint64 splitMix64Increment = 11400714819323198485ULL;

constexpr quint64 splitMix64(quint64 z)
{
    z = (z ^ (z >> 30)) * 13787848793156543929ULL;
    z = (z ^ (z >> 27)) * 10723151780598845931ULL;
    return z ^ (z >> 31);
}

// The n-th seed (from 0) derived from a seed: the SplitMix64 output after n + 1
// steps of its increment.
constexpr quint64 subSeed(quint64 seed, quint64 n)
{
    return splitMix64(seed + (n + 1) * splitMix64Increment);
}

// Appends an item drawn from the list, or nothing (and no draw) when the list
// is empty: the generators' way of picking a syllable or a letter group.
inline void appendPick(QString &text, const QStringList &items, SeededRandom &random)
{
    if (!items.isEmpty())
        text.append(items.at(random.uniformInt(0, items.size() - 1)));
}

} // namespace iw::core::foundation
