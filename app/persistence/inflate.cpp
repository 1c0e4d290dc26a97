#include "app/persistence/inflate.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace iw::app::persistence {

namespace {

constexpr int kMaxCodeLength = 15;
constexpr int kLiteralLengthSymbols = 288;
constexpr int kDistanceSymbols = 32;
constexpr int kCodeLengthSymbols = 19;
constexpr qsizetype kMaxMatch = 258;

// A decoded symbol's meaning is packed into one 32-bit entry, so that the hot
// loop needs a single lookup per symbol: bits 0-7 the number of bits to
// consume (the code length, plus the extra bits of a length or distance),
// bits 8-11 the code length alone, bits 12-15 the kind, bits 16-31 the literal
// byte, or the base of a length or distance. An entry of kind kSlow (all
// zero) is not resolved by the fast table.
enum EntryKind : std::uint32_t { kSlow = 0, kLiteral = 1, kBase = 2, kEndOfBlock = 3, kInvalid = 4 };

constexpr std::uint32_t makeEntry(EntryKind kind, std::uint32_t value = 0, std::uint32_t extraBits = 0)
{
    return (value << 16) | (static_cast<std::uint32_t>(kind) << 12) | extraBits;
}
constexpr std::uint32_t withCodeLength(std::uint32_t e, std::uint32_t length)
{
    return e + length + (length << 8);
}
constexpr std::uint32_t entryBits(std::uint32_t e)
{
    return e & 0xFF;
}
constexpr std::uint32_t entryCodeLength(std::uint32_t e)
{
    return (e >> 8) & 0xF;
}
constexpr std::uint32_t entryKind(std::uint32_t e)
{
    return (e >> 12) & 0xF;
}
constexpr std::uint32_t entryValue(std::uint32_t e)
{
    return e >> 16;
}
// The base plus the extra bits that follow the code in the input.
inline std::uint32_t entryNumber(std::uint32_t e, std::uint64_t bits)
{
    const auto all = static_cast<std::uint32_t>(bits & ((std::uint64_t(1) << entryBits(e)) - 1));
    return entryValue(e) + (all >> entryCodeLength(e));
}

constexpr std::array<std::uint16_t, 29> kLengthBase = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43,
    51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
constexpr std::array<std::uint8_t, 29> kLengthExtra
    = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
constexpr std::array<std::uint16_t, 30> kDistanceBase = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
constexpr std::array<std::uint8_t, 30> kDistanceExtra
    = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder
    = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };

struct SymbolEntries
{
    std::array<std::uint32_t, kLiteralLengthSymbols> literalLength {};
    std::array<std::uint32_t, kDistanceSymbols> distance {};
    std::array<std::uint32_t, kCodeLengthSymbols> codeLength {};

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
// is what defines the result for incomplete and over-subscribed codes alike
// (the fast table holds exactly the codes the walk can reach).
template <int FastBits, int MaxSymbols> struct HuffmanTable
{
    static constexpr std::uint64_t kMask = (std::uint64_t(1) << FastBits) - 1;

    std::array<std::uint32_t, 1u << FastBits> fast {};
    std::array<std::uint16_t, kMaxCodeLength + 1> counts {};
    std::array<std::uint16_t, MaxSymbols> symbols {};
    const std::uint32_t *entries = nullptr;

    void build(const std::uint8_t *lengths, int n, const std::uint32_t *symbolEntries)
    {
        entries = symbolEntries;
        counts.fill(0);
        for (int s = 0; s < n; ++s)
            if (lengths[s] >= 1 && lengths[s] <= kMaxCodeLength)
                ++counts[lengths[s]];
        std::array<std::uint16_t, kMaxCodeLength + 2> offsets {};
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
                const std::uint32_t e = withCodeLength(entries[symbols[index]], static_cast<std::uint32_t>(len));
                for (std::uint32_t i = reversed; i < fast.size(); i += 1u << len)
                    fast[i] = e;
            }
            code <<= 1;
        }
    }

    // Canonical decoding one bit at a time over the next 15 bits. Returns the
    // symbol's entry, or an invalid entry of no bits when no code matches.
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
                return withCodeLength(entries[symbols[index + code - first]], static_cast<std::uint32_t>(len));
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return makeEntry(kInvalid);
    }

    std::uint32_t decode(std::uint64_t bits) const
    {
        const std::uint32_t e = fast[bits & kMask];
        return Q_LIKELY(e != 0) ? e : decodeSlow(bits);
    }
};

using LiteralLengthTable = HuffmanTable<11, kLiteralLengthSymbols>;
using DistanceTable = HuffmanTable<10, kDistanceSymbols>;
using CodeLengthTable = HuffmanTable<7, kCodeLengthSymbols>;

// The input cursor: a 64-bit buffer of the next bits, least significant bit
// first, refilled a word at a time. Past the end of the input the buffer is
// filled with zero bits that are counted in `padding`; once any of them is
// consumed (`pastEnd`) nothing more may be output, since those bits are not
// part of the stream. Members are public for the fast loop, which keeps them
// in locals while it runs.
struct BitReader
{
    const std::uint8_t *in;
    const std::uint8_t *end;
    std::uint64_t buffer = 0;
    unsigned count = 0;
    unsigned padding = 0;

    BitReader(const std::uint8_t *data, qsizetype size) : in(data), end(data + size) { }

    // Makes at least 56 bits available (some of them perhaps padding). The
    // bits above the count may already hold the next input bits: a word
    // refill loads more than it counts, and the next refill puts the same
    // bits in the same places.
    void refill()
    {
        if (end - in >= 8) {
            buffer |= qFromLittleEndian<std::uint64_t>(in) << count;
            in += (63 - count) >> 3;
            count |= 56;
            return;
        }
        while (count <= 56) {
            if (in < end)
                buffer |= static_cast<std::uint64_t>(*in++) << count;
            else
                padding += 8;
            count += 8;
        }
    }

    void consume(unsigned n)
    {
        buffer >>= n;
        count -= n;
    }
    std::uint32_t take(unsigned n)
    {
        const auto value = static_cast<std::uint32_t>(buffer & ((std::uint64_t(1) << n) - 1));
        consume(n);
        return value;
    }
    bool pastEnd() const { return count < padding; }

    void alignToByte() { consume(count & 7); }
    // Whole bytes still held in the buffer that come from the input.
    unsigned bufferedBytes() const { return (count - padding) >> 3; }
    qsizetype remainingInput() const { return end - in; }

    // After the buffered bytes are used up: hands out input bytes directly.
    const std::uint8_t *takeBytes(qsizetype n)
    {
        buffer = 0;
        count = 0;
        const std::uint8_t *p = in;
        in += n;
        return p;
    }
};

// The output: either the caller's buffer, whose size is the cap, or a byte
// array that grows up to the cap plus some slack. The bytes between `pos` and
// `size` are scratch room, so that the fast loop can copy matches 16 bytes at
// a time and write past the end of a match.
struct Output
{
    // A wide match copy writes at most this many bytes past its end.
    static constexpr qsizetype kOverrun = 16;
    static constexpr qsizetype kSlack = kMaxMatch + kOverrun;

    QByteArray *growable = nullptr;
    std::uint8_t *base = nullptr;
    qsizetype size = 0;
    qsizetype pos = 0;
    qsizetype cap = 0;

    qsizetype room() const { return cap - pos; }
    bool full() const { return pos >= cap; }
    bool canGrow() const { return growable && size < cap + kSlack; }

    // Makes n more bytes (n at most room()) writable.
    void reserve(qsizetype n)
    {
        if (pos + n <= size)
            return;
        grow(pos + n);
    }
    void grow(qsizetype need)
    {
        const qsizetype want = std::min(cap + kSlack, std::max(need + kSlack, 2 * size));
        growable->resize(want);
        base = reinterpret_cast<std::uint8_t *>(growable->data());
        size = want;
    }
    // The last position from which the fast loop may decode one more symbol:
    // a whole match, with its overrun, still fits in the buffer and the cap.
    qsizetype fastLimit() const { return std::min(size - kMaxMatch - kOverrun, cap - kMaxMatch); }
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
        out.base[out.pos++] = static_cast<std::uint8_t>(in.take(8));
        --remaining;
    }
    if (remaining == 0)
        return BlockResult::Ok;
    const qsizetype n = std::min({ remaining, out.room(), in.remainingInput() });
    out.reserve(n);
    if (n > 0)
        std::memcpy(out.base + out.pos, in.takeBytes(n), static_cast<size_t>(n));
    out.pos += n;
    if (n == remaining || out.full())
        return BlockResult::Ok;
    return BlockResult::Stop; // the input ended inside the block
}

// Copies a match of the output onto its end; a distance shorter than the
// length repeats the pattern. Writes whole 8- or 16-byte words, so up to
// Output::kOverrun bytes past the match are overwritten with scratch data.
inline void copyMatchWide(std::uint8_t *dst, qsizetype distance, qsizetype length)
{
    const std::uint8_t *src = dst - distance;
    std::uint8_t *const end = dst + length;
    if (distance >= 16) {
        do {
            std::memcpy(dst, src, 16);
            dst += 16;
            src += 16;
        } while (dst < end);
    } else if (distance >= 8) {
        do {
            std::memcpy(dst, src, 8);
            dst += 8;
            src += 8;
        } while (dst < end);
    } else if (distance == 1) {
        const std::uint64_t v = 0x0101010101010101ull * *src;
        do {
            std::memcpy(dst, &v, 8);
            std::memcpy(dst + 8, &v, 8);
            dst += 16;
        } while (dst < end);
    } else {
        // Sixteen bytes of the repeating pattern, written at steps of a whole
        // number of periods so that every write continues the pattern.
        std::uint8_t pattern[16];
        for (qsizetype i = 0; i < 16; ++i)
            pattern[i] = i < distance ? src[i] : pattern[i - distance];
        const qsizetype step = 16 - 16 % distance;
        do {
            std::memcpy(dst, pattern, 16);
            dst += step;
        } while (dst < end);
    }
}

enum class FastResult { EndOfBlock, Fault, NearTheEnd };

// The hot loop: runs while at least 16 input bytes remain and a whole match
// fits in the output, so it needs no check for either end, and stops at the
// end of the block, at a fault (nothing of the faulty symbol is written) or
// near either end. Every bit it consumes comes from the input.
FastResult inflateFast(
    BitReader &reader, Output &output, const LiteralLengthTable &literals, const DistanceTable &distances)
{
    const std::uint8_t *in = reader.in;
    const std::uint8_t *const inLimit = reader.end - 16;
    std::uint64_t bits = reader.buffer;
    unsigned count = reader.count;
    std::uint8_t *const base = output.base;
    std::uint8_t *out = base + output.pos;
    std::uint8_t *const outLimit = base + output.fastLimit();
    FastResult result = FastResult::NearTheEnd;

    const auto refill = [&] {
        bits |= qFromLittleEndian<std::uint64_t>(in) << count;
        in += (63 - count) >> 3;
        count |= 56;
    };
    const auto consume = [&](std::uint32_t n) {
        bits >>= n;
        count -= n;
    };

    while (in <= inLimit && out <= outLimit) {
        refill();
        std::uint32_t e = literals.decode(bits);
        if (entryKind(e) == kLiteral) {
            // A literal takes at most 15 of the 56 bits: room for a second
            // symbol before the next refill.
            consume(entryBits(e));
            *out++ = static_cast<std::uint8_t>(entryValue(e));
            e = literals.decode(bits);
            if (entryKind(e) == kLiteral) {
                consume(entryBits(e));
                *out++ = static_cast<std::uint8_t>(entryValue(e));
                continue;
            }
            refill();
        }
        if (Q_LIKELY(entryKind(e) == kBase)) {
            // Length and distance with their extra bits: at most 48 bits.
            const qsizetype length = entryNumber(e, bits);
            consume(entryBits(e));
            const std::uint32_t d = distances.decode(bits);
            if (Q_UNLIKELY(entryKind(d) != kBase)) {
                result = FastResult::Fault;
                break;
            }
            const qsizetype distance = entryNumber(d, bits);
            if (Q_UNLIKELY(distance > out - base)) {
                result = FastResult::Fault;
                break;
            }
            consume(entryBits(d));
            copyMatchWide(out, distance, length);
            out += length;
            continue;
        }
        if (entryKind(e) == kEndOfBlock) {
            consume(entryBits(e));
            result = FastResult::EndOfBlock;
            break;
        }
        result = FastResult::Fault;
        break;
    }
    reader.in = in;
    reader.buffer = bits;
    reader.count = count;
    output.pos = out - base;
    return result;
}

// One symbol with every check: the input may run out (padding), the output
// may need to grow or reach the cap. Returns no value to go on.
std::optional<BlockResult> inflateOneSymbol(
    BitReader &in, Output &out, const LiteralLengthTable &literals, const DistanceTable &distances)
{
    if (out.full())
        return BlockResult::Ok;
    // One refill covers the longest symbol, length extra bits, distance
    // symbol and distance extra bits: 15 + 5 + 15 + 13 = 48 bits.
    if (in.count < 48)
        in.refill();
    const std::uint32_t e = literals.decode(in.buffer);
    const std::uint32_t kind = entryKind(e);
    if (kind == kLiteral) {
        in.consume(entryBits(e));
        if (in.pastEnd())
            return BlockResult::Stop;
        out.reserve(1);
        out.base[out.pos++] = static_cast<std::uint8_t>(entryValue(e));
        return std::nullopt;
    }
    if (kind == kEndOfBlock) {
        in.consume(entryBits(e));
        return in.pastEnd() ? BlockResult::Stop : BlockResult::Ok;
    }
    if (kind != kBase)
        return BlockResult::Stop;
    qsizetype length = entryNumber(e, in.buffer);
    in.consume(entryBits(e));
    const std::uint32_t d = distances.decode(in.buffer);
    if (entryKind(d) != kBase)
        return BlockResult::Stop;
    const qsizetype distance = entryNumber(d, in.buffer);
    in.consume(entryBits(d));
    if (in.pastEnd() || distance > out.pos)
        return BlockResult::Stop;
    length = std::min(length, out.room());
    out.reserve(length);
    std::uint8_t *dst = out.base + out.pos;
    for (qsizetype i = 0; i < length; ++i)
        dst[i] = dst[i - distance];
    out.pos += length;
    return std::nullopt;
}

BlockResult inflateHuffman(
    BitReader &in, Output &out, const LiteralLengthTable &literals, const DistanceTable &distances)
{
    for (;;) {
        if (in.end - in.in >= 16) {
            if (out.pos > out.fastLimit() && out.canGrow())
                out.grow(out.pos + Output::kSlack);
            if (out.pos <= out.fastLimit()) {
                const FastResult fast = inflateFast(in, out, literals, distances);
                if (fast == FastResult::EndOfBlock)
                    return BlockResult::Ok;
                if (fast == FastResult::Fault)
                    return BlockResult::Stop;
            }
        }
        if (const std::optional<BlockResult> done = inflateOneSymbol(in, out, literals, distances))
            return *done;
    }
}

const std::pair<LiteralLengthTable, DistanceTable> &fixedTables()
{
    static const auto tables = [] {
        std::pair<LiteralLengthTable, DistanceTable> t;
        std::array<std::uint8_t, kLiteralLengthSymbols> lengths {};
        for (int s = 0; s < kLiteralLengthSymbols; ++s)
            lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        t.first.build(lengths.data(), kLiteralLengthSymbols, kSymbolEntries.literalLength.data());
        std::array<std::uint8_t, 30> distanceLengths {};
        distanceLengths.fill(5);
        t.second.build(distanceLengths.data(), 30, kSymbolEntries.distance.data());
        return t;
    }();
    return tables;
}

// The tables of a dynamic block live here rather than on the stack.
struct DynamicTables
{
    LiteralLengthTable literals;
    DistanceTable distances;
    CodeLengthTable codeLengths;
};

BlockResult inflateDynamic(BitReader &in, Output &out, DynamicTables &tables)
{
    in.refill();
    const int hlit = static_cast<int>(in.take(5)) + 257;
    const int hdist = static_cast<int>(in.take(5)) + 1;
    const int hclen = static_cast<int>(in.take(4)) + 4;

    std::array<std::uint8_t, kCodeLengthSymbols> codeLengthLengths {};
    for (int i = 0; i < hclen; ++i) {
        if (in.count < 3)
            in.refill();
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in.take(3));
    }
    if (in.pastEnd())
        return BlockResult::Stop;
    tables.codeLengths.build(codeLengthLengths.data(), kCodeLengthSymbols, kSymbolEntries.codeLength.data());

    const int total = hlit + hdist;
    std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceSymbols> lengths {};
    int gathered = 0;
    while (gathered < total) {
        if (in.count < 32)
            in.refill();
        const std::uint32_t e = tables.codeLengths.decode(in.buffer);
        if (entryKind(e) != kLiteral)
            return BlockResult::Stop;
        in.consume(entryBits(e));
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

    tables.literals.build(lengths.data(), hlit, kSymbolEntries.literalLength.data());
    tables.distances.build(lengths.data() + hlit, hdist, kSymbolEntries.distance.data());
    return inflateHuffman(in, out, tables.literals, tables.distances);
}

void inflateStream(QByteArrayView compressed, Output &out)
{
    BitReader in(reinterpret_cast<const std::uint8_t *>(compressed.data()), compressed.size());
    std::unique_ptr<DynamicTables> dynamic;
    for (;;) {
        if (in.pastEnd() || out.full())
            break;
        in.refill();
        const bool final = in.take(1);
        const std::uint32_t type = in.take(2);
        BlockResult result = BlockResult::Stop;
        if (type == 0) {
            result = inflateStored(in, out);
        } else if (type == 1) {
            result = inflateHuffman(in, out, fixedTables().first, fixedTables().second);
        } else if (type == 2) {
            if (!dynamic)
                dynamic = std::make_unique<DynamicTables>();
            result = inflateDynamic(in, out, *dynamic);
        }
        if (result == BlockResult::Stop || final)
            break;
    }
}

} // namespace

QByteArray inflate(const QByteArray &compressed, int maxOutput)
{
    if (maxOutput <= 0)
        return {};
    // Text usually deflates to a quarter of its size or less.
    const qsizetype guess = std::min<qsizetype>(compressed.size(), maxOutput / 4) * 4;
    QByteArray data(
        std::min<qsizetype>(maxOutput, std::max<qsizetype>(guess, 4096)) + Output::kSlack, Qt::Uninitialized);
    Output out;
    out.growable = &data;
    out.base = reinterpret_cast<std::uint8_t *>(data.data());
    out.size = data.size();
    out.cap = maxOutput;
    inflateStream(QByteArrayView(compressed), out);
    data.truncate(out.pos);
    // A short result of a generous guess should not keep the guess's memory.
    if (data.capacity() > out.pos + out.pos / 4 + 4096)
        data.squeeze();
    return data;
}

qsizetype inflate(QByteArrayView compressed, char *output, qsizetype capacity)
{
    if (capacity <= 0)
        return 0;
    Output out;
    out.base = reinterpret_cast<std::uint8_t *>(output);
    out.size = capacity;
    out.cap = capacity;
    inflateStream(compressed, out);
    return out.pos;
}

} // namespace iw::app::persistence
