/*
 * Walks the input block by block, reads each block's 3-bit header and hands the body to the reader
 * for that type, appending to one output buffer until the last block, a fault, the end of input or
 * the cap. Both compressed block types only prepare two code tables and then share one symbol
 * loop. The readers share a byte and bit position, and a flag that stays set once a read goes past
 * the end; such reads yield zeros, so callers must test the flag before trusting a value. Output
 * gathered before a fault is still returned.
 */
#pragma once

// A plain bit-at-a-time DEFLATE decoder used as the reference for the
// table-driven one: canonical decoding with per-length counts and sorted
// symbol lists, tables rebuilt for every block, and the same forgiving rules
// (no checksum, no window limit, stop quietly at the first fault or the cap,
// never output a byte that depends on bits past the end of the input).

#include <QtCore/QByteArray>

#include <array>
#include <vector>

namespace iw::test {

class ReferenceInflater
{
public:
    static QByteArray run(const QByteArray &input, int maxOutput)
    {
        ReferenceInflater r(input, maxOutput);
        if (maxOutput <= 0)
            return {};
        for (;;) {
            if (r.m_atEnd || r.full())
                break;
            const int last = r.bit();
            const int type = r.bit() | (r.bit() << 1);
            // Stays false for block type 3, which has no reader, so decoding ends there with the
            // output so far.
            bool ok = false;
            if (type == 0)
                ok = r.stored();
            else if (type == 1)
                ok = r.fixed();
            else if (type == 2)
                ok = r.dynamic();
            if (!ok || last)
                break;
        }
        return r.m_out;
    }

private:
    struct Table
    {
        // counts[n] is the number of codes n bits long; symbols lists their symbols, shorter codes
        // first and ascending within a length. decode() depends on that order.
        std::array<int, 16> counts {};
        std::vector<int> symbols;
    };

    ReferenceInflater(const QByteArray &input, int maxOutput) : m_in(input), m_max(maxOutput) { }

    bool full() const { return m_out.size() >= m_max; }

    // Takes bits from the low end of each byte upwards. The end flag is set only by a read beyond
    // the last bit, so a stream ending exactly on its final bit is not cut off.
    int bit()
    {
        if (m_bytePos >= m_in.size()) {
            m_atEnd = true;
            return 0;
        }
        const int b = (static_cast<unsigned char>(m_in[m_bytePos]) >> m_bitPos) & 1;
        if (++m_bitPos == 8) {
            m_bitPos = 0;
            ++m_bytePos;
        }
        return b;
    }

    // The first bit read is the lowest of the value: reading 1, 0, 1 gives 5, and 1, 1, 0 gives 3.
    // With n = 0 nothing is read.
    int bits(int n)
    {
        int v = 0;
        for (int i = 0; i < n; ++i)
            v |= bit() << i;
        return v;
    }

    // Ignores the bit position, so the caller must be on a byte boundary.
    int byte()
    {
        if (m_bytePos >= m_in.size()) {
            m_atEnd = true;
            return 0;
        }
        return static_cast<unsigned char>(m_in[m_bytePos++]);
    }

    // Length 0 means the symbol is unused. Lengths {2, 1, 3, 3} give counts of 1, 1 and 2 for 1, 2
    // and 3 bits, and symbols {1, 0, 2, 3}.
    static Table build(const std::vector<int> &lengths)
    {
        Table t;
        for (int len : lengths)
            if (len >= 1 && len <= 15)
                ++t.counts[len];
        for (int len = 1; len <= 15; ++len)
            for (size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == len)
                    t.symbols.push_back(static_cast<int>(s));
        return t;
    }

    // Code bits arrive highest first, unlike in bits(). first is the lowest code of the current
    // length and index the position of its symbol. With the table from lengths {2, 1, 3, 3}, bits
    // 1, 1, 0 miss at length 1 (1 - 0) and length 2 (3 - 2), then match at length 3: code 6, first
    // 6, index 2, so symbol 2.
    int decode(const Table &t)
    {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len <= 15; ++len) {
            code = code * 2 + bit();
            if (code - first < t.counts[len]) {
                const int pos = index + code - first;
                return pos >= 0 && pos < static_cast<int>(t.symbols.size()) ? t.symbols[pos] : -1;
            }
            index += t.counts[len];
            first = (first + t.counts[len]) * 2;
        }
        return -1;
    }

    bool stored()
    {
        // Drops the rest of a partly read byte. If the header ended on a byte boundary, m_bitPos
        // is already 0 and no byte may be skipped.
        if (m_bitPos != 0) {
            m_bitPos = 0;
            ++m_bytePos;
        }
        int len = byte();
        len |= byte() << 8;
        // The length's two check bytes are read past without being compared.
        byte();
        byte();
        if (m_atEnd)
            return false;
        for (int i = 0; i < len; ++i) {
            if (full())
                return true;
            const int b = byte();
            if (m_atEnd)
                return false;
            m_out.append(static_cast<char>(b));
        }
        return true;
    }

    bool fixed()
    {
        std::vector<int> lengths(288);
        // Symbols 286 and 287 are rejected in codes() but must be counted here: the 152 codes of 8
        // bits make the 9-bit codes start at (48 + 152) * 2 = 400.
        for (int s = 0; s < 288; ++s)
            lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        return codes(build(lengths), build(std::vector<int>(30, 5)));
    }

    bool dynamic()
    {
        static const int order[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
        const int hlit = bits(5) + 257;
        const int hdist = bits(5) + 1;
        const int hclen = bits(4) + 4;
        std::vector<int> cl(19, 0);
        for (int i = 0; i < hclen; ++i)
            cl[order[i]] = bits(3);
        const Table clTable = build(cl);
        std::vector<int> lengths;
        // Literal and distance lengths form one run, so a repeat may cross from one into the
        // other. A repeat may also overshoot the total; the surplus is left out when the run is
        // split below.
        while (static_cast<int>(lengths.size()) < hlit + hdist && !m_atEnd) {
            const int sym = decode(clTable);
            if (sym < 0)
                break;
            if (sym < 16) {
                lengths.push_back(sym);
            } else if (sym == 16) {
                const int prev = lengths.empty() ? 0 : lengths.back();
                for (int n = 3 + bits(2); n > 0; --n)
                    lengths.push_back(prev);
            } else if (sym == 17) {
                lengths.insert(lengths.end(), 3 + bits(3), 0);
            } else {
                lengths.insert(lengths.end(), 11 + bits(7), 0);
            }
        }
        if (static_cast<int>(lengths.size()) < hlit + hdist || m_atEnd)
            return false;
        return codes(build({ lengths.begin(), lengths.begin() + hlit }),
            build({ lengths.begin() + hlit, lengths.begin() + hlit + hdist }));
    }

    bool codes(const Table &lit, const Table &dist)
    {
        static const int lbase[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83,
            99, 115, 131, 163, 195, 227, 258 };
        static const int lext[29]
            = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
        static const int dbase[30] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
        static const int dext[30]
            = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };
        for (;;) {
            if (full())
                return true;
            const int sym = decode(lit);
            // A symbol completed with zeros from past the end is refused even if it matched.
            if (m_atEnd || sym < 0)
                return false;
            if (sym < 256) {
                m_out.append(static_cast<char>(sym));
            } else if (sym == 256) {
                return true;
            } else {
                if (sym > 285)
                    return false;
                // Symbol 266 has base 13 and one extra bit, so it means 13 or 14. A cut in these
                // bits is caught by the end test after the distance.
                const int length = lbase[sym - 257] + bits(lext[sym - 257]);
                const int dsym = decode(dist);
                if (dsym < 0 || dsym > 29)
                    return false;
                const int distance = dbase[dsym] + bits(dext[dsym]);
                if (m_atEnd || distance > m_out.size())
                    return false;
                const qsizetype start = m_out.size();
                // Copies byte by byte because the source may overlap what is being appended: with
                // "ab" written, distance 2 and length 5 add "ababa".
                for (int i = 0; i < length && !full(); ++i)
                    m_out.append(m_out[start - distance + i]);
            }
        }
    }

    QByteArray m_in;
    int m_max;
    qsizetype m_bytePos = 0;
    int m_bitPos = 0;
    bool m_atEnd = false;
    QByteArray m_out;
};

} // namespace iw::test
