#include "app/persistence/inflate.h"

#include "app/persistence/deflatetestdata.h"
#include "app/persistence/referenceinflate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using iw::app::persistence::inflate;
using iw::test::DeflateBitWriter;
using iw::test::ReferenceInflater;

namespace {

constexpr int kCap = 64 * 1024 * 1024;

QByteArray storedBlock(const QByteArray &data, bool final, std::uint16_t nlen)
{
    DeflateBitWriter w;
    w.bits(final ? 1 : 0, 1).bits(0, 2);
    QByteArray header;
    header.append(static_cast<char>(data.size() & 0xFF)).append(static_cast<char>(data.size() >> 8));
    header.append(static_cast<char>(nlen & 0xFF)).append(static_cast<char>(nlen >> 8));
    return w.alignedBytes(header + data).result();
}

QByteArray storedBlock(const QByteArray &data, bool final)
{
    return storedBlock(data, final, static_cast<std::uint16_t>(~data.size()));
}

// A dynamic block whose code-length sequence opens with a repeat (symbol 16):
// lengths 0-2 repeat "the previous length", then 'A' (65) and end-of-block
// get 1-bit codes, and the block decodes "AA".
QByteArray dynamicBlockOpeningWithRepeat()
{
    DeflateBitWriter w;
    w.bits(1, 1).bits(2, 2);
    w.bits(0, 5).bits(0, 5).bits(14, 4); // HLIT 257, HDIST 1, HCLEN 18
    // Code-length code lengths in transmission order 16,17,18,0,8,7,9,6,10,5,11,4,12,3,13,2,14,1:
    // symbols 0, 1, 16 and 18 get 2 bits (codes 00, 01, 10, 11).
    const int clLengths[18] = { 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 };
    for (int len : clLengths)
        w.bits(len, 3);
    auto sym0 = [&] { w.code(0, 2); };
    auto sym1 = [&] { w.code(1, 2); };
    auto sym16 = [&](int repeat) { w.code(2, 2).bits(repeat - 3, 2); };
    auto sym18 = [&](int zeros) { w.code(3, 2).bits(zeros - 11, 7); };
    sym16(3); // lengths 0..2
    sym18(62); // 3..64
    sym1(); // 65 'A'
    sym18(138);
    sym18(52); // 66..255
    sym1(); // 256 end of block
    sym0(); // the one distance length
    w.code(0, 1).code(0, 1).code(1, 1);
    return w.result();
}

// The caller's-buffer form with a buffer of exactly `cap` bytes, followed by
// guard bytes that must stay untouched.
QByteArray inflateIntoBuffer(const QByteArray &stream, int cap)
{
    constexpr int kGuard = 64;
    const qsizetype capacity = std::max(cap, 0);
    QByteArray buffer(capacity + kGuard, '\x5a');
    const qsizetype written = inflate(QByteArrayView(stream), buffer.data(), cap);
    EXPECT_EQ(buffer.right(kGuard), QByteArray(kGuard, '\x5a')) << "wrote past the buffer";
    EXPECT_LE(written, capacity);
    return buffer.left(written);
}

} // namespace

TEST(Inflate, HandMadeStreams)
{
    struct Case
    {
        const char *name;
        QByteArray stream;
        int maxOutput;
        QByteArray expected;
    };
    DeflateBitWriter longMatch;
    longMatch.bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol(285).code(0, 5).fixedSymbol(256);
    DeflateBitWriter distanceTooFar;
    distanceTooFar.bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol(257).code(1, 5).fixedSymbol(256);
    DeflateBitWriter distanceToFirstByte;
    distanceToFirstByte.bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol('b').fixedSymbol(257).code(1, 5).fixedSymbol(
        256);
    DeflateBitWriter lengthSymbol286;
    lengthSymbol286.bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol(286).code(0, 5).fixedSymbol(256);
    DeflateBitWriter distanceSymbol30;
    distanceSymbol30.bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol(257).code(30, 5).fixedSymbol(256);
    DeflateBitWriter type3;
    type3.bits(1, 1).bits(3, 2);
    DeflateBitWriter shortDynamicLengths; // HLIT 257 + HDIST 1 lengths wanted, input ends
    shortDynamicLengths.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4).bits(1, 3).bits(0, 3).bits(0, 3).bits(
        1, 3);

    const Case cases[] = {
        { "stored five bytes", storedBlock("hello", true), kCap, "hello" },
        { "stored with a wrong NLEN", storedBlock("hello", true, 0x1234), kCap, "hello" },
        { "stored empty", storedBlock("", true), kCap, "" },
        { "fixed end of block only", QByteArray::fromHex("0300"), kCap, "" },
        { "length 258 at distance 1", longMatch.result(), kCap, QByteArray(259, 'a') },
        { "distance beyond the output", distanceTooFar.result(), kCap, "a" },
        { "distance reaching the first byte", distanceToFirstByte.result(), kCap, "ababa" },
        { "length symbol 286", lengthSymbol286.result(), kCap, "a" },
        { "distance symbol 30", distanceSymbol30.result(), kCap, "a" },
        { "block type 3 after a block", storedBlock("first", false) + type3.result(), kCap, "first" },
        { "two stored blocks", storedBlock("one ", false) + storedBlock("two", true), kCap, "one two" },
        { "second stored block cut short", storedBlock("hello", false) + storedBlock("world", true).left(7), kCap,
            "hellowo" },
        { "dynamic code lengths run out", shortDynamicLengths.result(), kCap, "" },
        { "dynamic block opening with a repeat", dynamicBlockOpeningWithRepeat(), kCap, "AA" },
        { "cap inside a match", longMatch.result(), 100, QByteArray(100, 'a') },
        { "cap inside a stored block", storedBlock("hello", true), 3, "hel" },
        { "cap 0", storedBlock("hello", true), 0, "" },
        { "negative cap", storedBlock("hello", true), -1, "" },
        { "empty input", QByteArray(), kCap, "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(inflate(c.stream, c.maxOutput), c.expected) << c.name;
        // Every expected output is short: a small buffer is the same cap for them.
        EXPECT_EQ(inflateIntoBuffer(c.stream, std::min(c.maxOutput, 4096)), c.expected)
            << "caller's buffer: " << c.name;
        EXPECT_EQ(ReferenceInflater::run(c.stream, c.maxOutput), c.expected) << "reference: " << c.name;
    }
}

#ifdef IW_TEST_HAVE_ZLIB

TEST(Inflate, EveryBlockTypeOfRealStreams)
{
    struct Case
    {
        const char *name;
        int level;
        int strategy;
        int blockType;
    };
    const Case cases[] = {
        { "stored", 0, Z_DEFAULT_STRATEGY, 0 },
        { "fixed Huffman", 6, Z_FIXED, 1 },
        { "dynamic Huffman", 6, Z_DEFAULT_STRATEGY, 2 },
        { "dynamic, Huffman only", 6, Z_HUFFMAN_ONLY, 2 },
        { "dynamic, run lengths", 9, Z_RLE, 2 },
    };
    const QByteArray text = iw::test::sampleProjectText(300'000, 7);
    for (const Case &c : cases) {
        const QByteArray stream = iw::test::deflateRaw(text, c.level, c.strategy);
        ASSERT_FALSE(stream.isEmpty()) << c.name;
        EXPECT_EQ((static_cast<unsigned char>(stream[0]) >> 1) & 3, c.blockType) << c.name;
        EXPECT_EQ(inflate(stream, kCap), text) << c.name;
        EXPECT_EQ(inflateIntoBuffer(stream, static_cast<int>(text.size())), text) << "caller's buffer: " << c.name;
    }
}

TEST(Inflate, OutputCapGivesExactlyTheFirstBytes)
{
    const QByteArray text = iw::test::sampleProjectText(200'000, 3);
    const QByteArray stream = iw::test::deflateRaw(text, 9);
    for (int cap : { 1, 1000, 65'536, 150'001, static_cast<int>(text.size()), static_cast<int>(text.size()) + 1 }) {
        EXPECT_EQ(inflate(stream, cap), text.left(cap)) << cap;
        EXPECT_EQ(inflateIntoBuffer(stream, cap), text.left(cap)) << "caller's buffer: " << cap;
    }

    // 30 MB of zeros compress to about 30 KB; the cap bounds what comes out.
    const QByteArray bomb = iw::test::deflateRaw(QByteArray(30'000'000, '\0'), 9);
    EXPECT_EQ(inflate(bomb, 1'000'000), QByteArray(1'000'000, '\0'));
}

TEST(Inflate, TruncatedStreamsGiveOnlyBytesOfTheOriginal)
{
    const QByteArray text = iw::test::sampleProjectText(60'000, 11);
    for (int strategy : { Z_DEFAULT_STRATEGY, Z_FIXED }) {
        for (int level : { 0, 1, 9 }) {
            const QByteArray stream = iw::test::deflateRaw(text, level, strategy);
            qsizetype previous = 0;
            for (qsizetype cut = 0; cut < stream.size(); cut += 1 + cut / 40) {
                const QByteArray out = inflate(stream.left(cut), kCap);
                ASSERT_TRUE(text.startsWith(out)) << "level " << level << ", cut at " << cut;
                EXPECT_GE(out.size(), previous) << "a longer prefix of the stream never decodes to less";
                previous = out.size();
            }
        }
    }
}

// Mutated and cut real streams and random bytes: the table-driven decoder
// must agree byte for byte with the bit-at-a-time reference, whatever the
// Huffman tables look like (incomplete, over-subscribed, empty), and must
// never crash or read outside its input (run it under a sanitizer to see).
TEST(Inflate, AgreesWithTheReferenceOnHostileInput)
{
    std::mt19937 rng(20240613);
    std::vector<QByteArray> seeds;
    const QByteArray text = iw::test::sampleProjectText(20'000, 5);
    QByteArray binary(4096, '\0');
    for (char &c : binary)
        c = static_cast<char>(rng());
    for (const QByteArray &data : { text, binary, QByteArray(QByteArray(5000, 'x') + text.left(3000)) })
        for (int level : { 0, 1, 6, 9 })
            for (int strategy : { Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE })
                seeds.push_back(iw::test::deflateRaw(data, level, strategy));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int runs = 0;
    while (std::chrono::steady_clock::now() < deadline && runs < 20'000) {
        QByteArray input = seeds[rng() % seeds.size()];
        switch (rng() % 5) {
        case 0: // flip a few bits
            for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n)
                input[rng() % input.size()] ^= static_cast<char>(1 << (rng() % 8));
            break;
        case 1: // overwrite a few bytes, mostly in the block headers
            for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n)
                input[rng() % std::min<qsizetype>(input.size(), 64)] = static_cast<char>(rng());
            break;
        case 2: // cut
            input.truncate(rng() % (input.size() + 1));
            break;
        case 3: // drop a stretch
            input.remove(rng() % input.size(), 1 + rng() % 16);
            break;
        default: // noise
            input = QByteArray(static_cast<qsizetype>(rng() % 300), '\0');
            for (char &c : input)
                c = static_cast<char>(rng());
            break;
        }
        const int cap = rng() % 4 == 0 ? static_cast<int>(rng() % 3000) : 1 << 20;
        const QByteArray out = inflate(input, cap);
        ASSERT_LE(out.size(), cap);
        ASSERT_EQ(out, ReferenceInflater::run(input, cap))
            << "run " << runs << ", input " << input.toHex().left(200).constData();
        // The caller's buffer just past the output (or the cap): the same bytes.
        const auto capacity = static_cast<int>(std::min<qsizetype>(cap, out.size() + 1 + rng() % 300));
        ASSERT_EQ(inflateIntoBuffer(input, capacity), out) << "caller's buffer, run " << runs;
        ++runs;
    }
    EXPECT_GT(runs, 100);
}

#endif
