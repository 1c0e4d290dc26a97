#pragma once

// Helpers that produce DEFLATE input for the decoder tests: a bit writer for
// hand-made streams, zlib for real ones, and sample texts.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <random>

#ifdef IW_TEST_HAVE_ZLIB
#include <zlib.h>
#endif

namespace iw::test {

// Packs bits as DEFLATE does: values least significant bit first, Huffman
// codes most significant bit first.
class DeflateBitWriter
{
public:
    DeflateBitWriter &bits(std::uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i)
            put((value >> i) & 1);
        return *this;
    }
    DeflateBitWriter &code(std::uint32_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            put((value >> i) & 1);
        return *this;
    }
    DeflateBitWriter &alignedBytes(const QByteArray &bytes)
    {
        m_bit = 0;
        m_out.append(bytes);
        return *this;
    }
    // Fixed-Huffman literal/length code of a symbol.
    DeflateBitWriter &fixedSymbol(int symbol)
    {
        if (symbol < 144)
            return code(0x30 + symbol, 8);
        if (symbol < 256)
            return code(0x190 + symbol - 144, 9);
        if (symbol < 280)
            return code(symbol - 256, 7);
        return code(0xC0 + symbol - 280, 8);
    }
    QByteArray result() const { return m_out; }

private:
    void put(std::uint32_t bit)
    {
        if (m_bit == 0)
            m_out.append('\0');
        if (bit)
            m_out[m_out.size() - 1] = static_cast<char>(m_out.back() | (1 << m_bit));
        m_bit = (m_bit + 1) & 7;
    }

    QByteArray m_out;
    int m_bit = 0;
};

// Text that compresses like a project's files: JSON objects and prose.
inline QByteArray sampleProjectText(int approximateSize, std::uint32_t seed)
{
    static const char *words[] = { "the", "river", "kingdom", "Aldric", "whispered", "beneath", "silver", "moon",
        "ancient", "map", "of", "and", "shadow", "tower", "Élodie", "ran", "towards", "gate", "while", "storm",
        "gathered", "over", "hills", "—" };
    std::mt19937 rng(seed);
    QByteArray out;
    int n = 0;
    while (out.size() < approximateSize) {
        if (n++ % 3 == 0) {
            out += "{\n  \"id\": \"" + QByteArray::number(rng(), 16)
                + "-4a1b-9c3d\",\n  \"type\": \"entity\",\n"
                  "  \"name\": \""
                + QByteArray(words[rng() % 24]) + "\",\n  \"values\": {\"age\": \"" + QByteArray::number(rng() % 90)
                + "\", \"home\": \"" + QByteArray(words[rng() % 24]) + "\"}\n}\n";
        } else {
            const int sentence = 8 + static_cast<int>(rng() % 20);
            for (int w = 0; w < sentence; ++w) {
                out += words[rng() % 24];
                out += w + 1 < sentence ? ' ' : '.';
            }
            out += rng() % 4 == 0 ? "\n\n" : " ";
        }
    }
    return out;
}

#ifdef IW_TEST_HAVE_ZLIB
// Raw DEFLATE (no zlib wrapper) of the data.
inline QByteArray deflateRaw(
    const QByteArray &data, int level = Z_DEFAULT_COMPRESSION, int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream z {};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}
#endif

} // namespace iw::test
