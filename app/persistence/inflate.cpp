#include "app/persistence/inflate.h"

#include <QtCore/QtEndian>

#include <array>
#include <cstdint>
#include <cstring>

namespace iw::app::persistence {

namespace {

constexpr int kMaxCodeLength = 15;
constexpr int kLiteralLengthSymbols = 288;
constexpr int kDistanceSymbols = 32;
constexpr int kCodeLengthSymbols = 19;

// A decoded symbol's meaning is packed into one 32-bit entry so that the hot
// loop needs a single lookup: bits 0-3 the code length (0 = not resolved by the
// fast table), bits 4-7 the kind, bits 8-15 the number of extra bits, bits
// 16-31 the literal byte, or the base of a length or distance.
enum EntryKind : std::uint32_t { kSlow = 0, kLiteral = 1, kBase = 2, kEndOfBlock = 3, kInvalid = 4 };

constexpr std::uint32_t makeEntry(EntryKind kind, std::uint32_t value = 0, std::uint32_t extraBits = 0)
{
    return (value << 16) | (extraBits << 8) | (static_cast<std::uint32_t>(kind) << 4);
}
constexpr std::uint32_t entryLength(std::uint32_t e) { return e & 0xF; }
constexpr std::uint32_t entryKind(std::uint32_t e) { return (e >> 4) & 0xF; }
constexpr std::uint32_t entryExtra(std::uint32_t e) { return (e >> 8) & 0xFF; }
constexpr std::uint32_t entryValue(std::uint32_t e) { return e >> 16; }

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27,
                                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                          33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                          6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

struct SymbolEntries
{
    std::array<std::uint32_t, kLiteralLengthSymbols> literalLength{};
    std::array<std::uint32_t, kDistanceSymbols> distance{};
    std::array<std::uint32_t, kCodeLengthSymbols> codeLength{};

    constexpr SymbolEntries()
    {
        for (std::uint32_t s = 0; s < 256; ++s)
            literalLength[s] = makeEntry(kLiteral, s);
        literalLength[256] = makeEntry(kEndOfBlock);
        for (std::uint32_t s = 257; s < 286; ++s)
            literalLength[s] = makeEntry(kBase, kLengthBase[s - 257], kLengthExtra[s - 257]);
        literalLength[286] = literalLength[287] = makeEntry(kInvalid);
        for (std::uint32_t s = 0; s < 30; ++s)
            distance[s] = makeEntry(kBase, kDistanceBase[s], kDistanceExtra[s]);
        distance[30] = distance[31] = makeEntry(kInvalid);
        for (std::uint32_t s = 0; s < kCodeLengthSymbols; ++s)
            codeLength[s] = makeEntry(kLiteral, s);
    }
};

constexpr SymbolEntries kSymbolEntries;

// A canonical Huffman code. `counts` and `symbols` describe the code exactly
// (symbols ordered by code length, then value); `fast` resolves every code of
// at most FastBits bits with one lookup on the next input bits. Longer codes,
// and bit patterns that match no code, fall back to the canonical walk, which
// is what defines the result for incomplete and over-subscribed codes alike.
template <int FastBits, int MaxSymbols>
struct HuffmanTable
{
    std::array<std::uint16_t, kMaxCodeLength + 1> counts{};
    std::array<std::uint16_t, MaxSymbols> symbols{};
    std::array<std::uint32_t, 1u << FastBits> fast{};
    const std::uint32_t *entries = nullptr;

    void build(const std::uint8_t *lengths, int n, const std::uint32_t *symbolEntries)
    {
        entries = symbolEntries;
        counts.fill(0);
        for (int s = 0; s < n; ++s)
            if (lengths[s] >= 1 && lengths[s] <= kMaxCodeLength)
                ++counts[lengths[s]];
        std::array<std::uint16_t, kMaxCodeLength + 2> offsets{};
        for (int len = 1; len <= kMaxCodeLength; ++len)
            offsets[len + 1] = offsets[len] + counts[len];
        for (int s = 0; s < n; ++s)
            if (lengths[s] >= 1 && lengths[s] <= kMaxCodeLength)
                symbols[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);

        fast.fill(makeEntry(kSlow));
        std::uint32_t code = 0;
        int index = 0;
        for (int len = 1; len <= FastBits; ++len) {
            for (int k = 0; k < counts[len]; ++k, ++code, ++index) {
                // In an over-subscribed code the excess codes do not fit in
                // len bits and can never be read.
                if (code >= (1u << len))
                    continue;
                std::uint32_t reversed = 0;
                for (int b = 0; b < len; ++b)
                    reversed |= ((code >> b) & 1u) << (len - 1 - b);
                const std::uint32_t e = entries[symbols[index]] | static_cast<std::uint32_t>(len);
                for (std::uint32_t i = reversed; i < fast.size(); i += 1u << len)
                    fast[i] = e;
            }
            code <<= 1;
        }
    }

    // Canonical decoding one bit at a time over the next 15 bits. Returns the
    // symbol's entry with its code length, or 0 when no code matches.
    std::uint32_t decodeSlow(std::uint64_t bits) const
    {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            code |= static_cast<int>(bits & 1);
            bits >>= 1;
            const int count = counts[len];
            if (code - first < count)
                return entries[symbols[index + code - first]] | static_cast<std::uint32_t>(len);
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return 0;
    }

    std::uint32_t decode(std::uint64_t bits) const
    {
        const std::uint32_t e = fast[bits & ((1u << FastBits) - 1)];
        return entryLength(e) ? e : decodeSlow(bits);
    }
};

using LiteralLengthTable = HuffmanTable<10, kLiteralLengthSymbols>;
using DistanceTable = HuffmanTable<9, kDistanceSymbols>;
using CodeLengthTable = HuffmanTable<7, kCodeLengthSymbols>;

// The input cursor: a 64-bit buffer of the next bits, least significant bit
// first. Past the end of the input the buffer is filled with zero bits that
// are counted in `padding`; once any of them is consumed (`pastEnd`) nothing
// more may be output, since those bits are not part of the stream.
class BitReader
{
public:
    BitReader(const std::uint8_t *data, qsizetype size) : m_in(data), m_end(data + size) {}

    // Makes at least 56 bits available (some of them perhaps padding).
    void refill()
    {
        if (m_end - m_in >= 8) {
            m_buffer |= qFromLittleEndian<std::uint64_t>(m_in) << m_count;
            m_in += (63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        while (m_count <= 56) {
            if (m_in < m_end)
                m_buffer |= static_cast<std::uint64_t>(*m_in++) << m_count;
            else
                m_padding += 8;
            m_count += 8;
        }
    }

    std::uint64_t peek() const { return m_buffer; }
    void consume(int n)
    {
        m_buffer >>= n;
        m_count -= n;
    }
    std::uint32_t take(int n)
    {
        const auto value = static_cast<std::uint32_t>(m_buffer & ((std::uint64_t(1) << n) - 1));
        consume(n);
        return value;
    }
    int count() const { return m_count; }
    bool pastEnd() const { return m_count < m_padding; }

    void alignToByte() { consume(m_count & 7); }
    // Whole bytes still held in the buffer that come from the input.
    int bufferedBytes() const { return (m_count - m_padding) >> 3; }
    qsizetype remainingInput() const { return m_end - m_in; }

    // After the buffered bytes are used up: hands out input bytes directly.
    const std::uint8_t *takeBytes(qsizetype n)
    {
        m_buffer = 0;
        m_count = 0;
        const std::uint8_t *p = m_in;
        m_in += n;
        return p;
    }

private:
    const std::uint8_t *m_in;
    const std::uint8_t *m_end;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
    int m_padding = 0;
};

// Output with room to spare past the write position, so that a match can be
// copied eight bytes at a time. Never grows beyond the cap plus that slack.
class Output
{
public:
    static constexpr qsizetype kSlack = 258 + 16;

    Output(qsizetype cap, qsizetype sizeHint) : m_cap(cap)
    {
        m_data.resize(std::min(cap, std::max<qsizetype>(sizeHint, 4096)) + kSlack);
        m_base = m_data.data();
    }

    qsizetype size() const { return m_pos; }
    qsizetype room() const { return m_cap - m_pos; }
    bool full() const { return m_pos >= m_cap; }

    // Makes room for n more bytes (n at most the remaining cap) plus slack.
    void reserve(qsizetype n)
    {
        if (m_pos + n + kSlack <= m_data.size())
            return;
        qsizetype want = std::max(m_pos + n, std::min(m_cap, 2 * m_data.size()));
        m_data.resize(std::min(want, m_cap) + kSlack);
        m_base = m_data.data();
    }

    char *cursor() { return m_base + m_pos; }
    void advance(qsizetype n) { m_pos += n; }

    QByteArray take()
    {
        m_data.truncate(m_pos);
        // A short result of a generous guess should not keep the guess's memory.
        if (m_data.capacity() > m_pos + m_pos / 4 + 4096)
            m_data.squeeze();
        return std::move(m_data);
    }

private:
    QByteArray m_data;
    char *m_base = nullptr;
    qsizetype m_pos = 0;
    qsizetype m_cap;
};

enum class BlockResult { Ok, Stop };

BlockResult inflateStored(BitReader &in, Output &out)
{
    in.alignToByte();
    in.refill();
    const std::uint32_t len = in.take(16);
    in.take(16); // NLEN: not compared with LEN; a stray value does no harm here
    if (in.pastEnd())
        return BlockResult::Stop;
    qsizetype remaining = len;
    while (remaining > 0 && in.bufferedBytes() > 0) {
        if (out.full())
            return BlockResult::Ok;
        out.reserve(1);
        *out.cursor() = static_cast<char>(in.take(8));
        out.advance(1);
        --remaining;
    }
    if (remaining == 0)
        return BlockResult::Ok;
    const qsizetype n = std::min({remaining, out.room(), in.remainingInput()});
    out.reserve(n);
    std::memcpy(out.cursor(), in.takeBytes(n), static_cast<size_t>(n));
    out.advance(n);
    if (n == remaining || out.full())
        return BlockResult::Ok;
    return BlockResult::Stop; // the input ended inside the block
}

// Copies a match that may overlap its own output, so that a short distance
// repeats the pattern. May write up to 8 bytes past the match (into slack).
inline void copyMatch(char *dst, qsizetype distance, qsizetype length)
{
    const char *src = dst - distance;
    if (distance >= 8) {
        for (qsizetype i = 0; i < length; i += 8)
            std::memcpy(dst + i, src + i, 8);
    } else if (distance == 1) {
        std::memset(dst, *src, static_cast<size_t>(length));
    } else {
        for (qsizetype i = 0; i < length; ++i)
            dst[i] = src[i];
    }
}

BlockResult inflateHuffman(BitReader &in, Output &out, const LiteralLengthTable &literals,
                           const DistanceTable &distances)
{
    for (;;) {
        if (out.full())
            return BlockResult::Ok;
        // One refill covers the longest symbol, length extra bits, distance
        // symbol and distance extra bits: 15 + 5 + 15 + 13 = 48 bits.
        if (in.count() < 48)
            in.refill();
        std::uint32_t e = literals.decode(in.peek());
        if (!e)
            return BlockResult::Stop;
        in.consume(static_cast<int>(entryLength(e)));
        if (in.pastEnd())
            return BlockResult::Stop;

        const std::uint32_t kind = entryKind(e);
        if (kind == kLiteral) {
            out.reserve(1);
            *out.cursor() = static_cast<char>(entryValue(e));
            out.advance(1);
            continue;
        }
        if (kind == kEndOfBlock)
            return BlockResult::Ok;
        if (kind != kBase)
            return BlockResult::Stop;

        qsizetype length = entryValue(e) + in.take(static_cast<int>(entryExtra(e)));
        const std::uint32_t d = distances.decode(in.peek());
        if (!d || entryKind(d) != kBase)
            return BlockResult::Stop;
        in.consume(static_cast<int>(entryLength(d)));
        const qsizetype distance = entryValue(d) + in.take(static_cast<int>(entryExtra(d)));
        if (in.pastEnd() || distance > out.size())
            return BlockResult::Stop;
        length = std::min(length, out.room());
        out.reserve(length);
        copyMatch(out.cursor(), distance, length);
        out.advance(length);
    }
}

const std::pair<LiteralLengthTable, DistanceTable> &fixedTables()
{
    static const auto tables = [] {
        std::pair<LiteralLengthTable, DistanceTable> t;
        std::array<std::uint8_t, kLiteralLengthSymbols> lengths{};
        for (int s = 0; s < kLiteralLengthSymbols; ++s)
            lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        t.first.build(lengths.data(), kLiteralLengthSymbols, kSymbolEntries.literalLength.data());
        std::array<std::uint8_t, 30> distanceLengths{};
        distanceLengths.fill(5);
        t.second.build(distanceLengths.data(), 30, kSymbolEntries.distance.data());
        return t;
    }();
    return tables;
}

BlockResult inflateDynamic(BitReader &in, Output &out)
{
    in.refill();
    const int hlit = static_cast<int>(in.take(5)) + 257;
    const int hdist = static_cast<int>(in.take(5)) + 1;
    const int hclen = static_cast<int>(in.take(4)) + 4;

    std::array<std::uint8_t, kCodeLengthSymbols> codeLengthLengths{};
    for (int i = 0; i < hclen; ++i) {
        if (in.count() < 3)
            in.refill();
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in.take(3));
    }
    if (in.pastEnd())
        return BlockResult::Stop;
    CodeLengthTable codeLengthTable;
    codeLengthTable.build(codeLengthLengths.data(), kCodeLengthSymbols, kSymbolEntries.codeLength.data());

    const int total = hlit + hdist;
    std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceSymbols> lengths{};
    int gathered = 0;
    while (gathered < total) {
        if (in.count() < 32)
            in.refill();
        const std::uint32_t e = codeLengthTable.decode(in.peek());
        if (!e)
            return BlockResult::Stop;
        in.consume(static_cast<int>(entryLength(e)));
        const std::uint32_t symbol = entryValue(e);
        std::uint8_t value = 0;
        int repeat = 1;
        if (symbol < 16) {
            value = static_cast<std::uint8_t>(symbol);
        } else if (symbol == 16) {
            // With nothing gathered yet there is no previous length: repeat 0.
            value = gathered > 0 ? lengths[gathered - 1] : 0;
            repeat = 3 + static_cast<int>(in.take(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(in.take(3));
        } else {
            repeat = 11 + static_cast<int>(in.take(7));
        }
        if (in.pastEnd())
            return BlockResult::Stop;
        // A repeat may run past the end; the surplus lengths are dropped.
        for (; repeat > 0 && gathered < total; --repeat)
            lengths[gathered++] = value;
    }

    LiteralLengthTable literals;
    literals.build(lengths.data(), hlit, kSymbolEntries.literalLength.data());
    DistanceTable distances;
    distances.build(lengths.data() + hlit, hdist, kSymbolEntries.distance.data());
    return inflateHuffman(in, out, literals, distances);
}

} // namespace

QByteArray inflate(const QByteArray &compressed, int maxOutput)
{
    if (maxOutput <= 0)
        return {};
    BitReader in(reinterpret_cast<const std::uint8_t *>(compressed.constData()), compressed.size());
    // Text usually deflates to a quarter of its size or less.
    Output out(maxOutput, std::min<qsizetype>(compressed.size(), maxOutput / 4) * 4);
    for (;;) {
        if (in.pastEnd() || out.full())
            break;
        in.refill();
        const bool final = in.take(1);
        const std::uint32_t type = in.take(2);
        BlockResult result = BlockResult::Stop;
        if (type == 0)
            result = inflateStored(in, out);
        else if (type == 1)
            result = inflateHuffman(in, out, fixedTables().first, fixedTables().second);
        else if (type == 2)
            result = inflateDynamic(in, out);
        if (result == BlockResult::Stop || final)
            break;
    }
    return out.take();
}

} // namespace iw::app::persistence
