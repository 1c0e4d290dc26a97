// Inflate throughput on project-like data (object JSON and prose), for our
// decoder and for zlib on the same streams and output buffers, in one run,
// with the ratio ours / zlib printed at the end. Both sides are timed in CPU
// time (see peertiming.h).

#include "app/persistence/inflate.h"
#include "generatedprose.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QtCore/QByteArray>

#include <array>
#include <cctype>
#include <map>
#include <random>
#include <string>

namespace {

// A lower bound: both generators add whole sentences or objects until they reach it, so the data
// ends slightly above it.
constexpr int kTargetSize = 10 * 1024 * 1024;

// The common words of generated prose, then this benchmark's own, names with
// letters beyond ASCII among them.
constexpr auto kWords = iw::bench::joinWords(iw::bench::kCommonProseWords, iw::bench::kNextProseWords,
    std::array { "river", "kingdom", "Aldric", "Élodie", "whispered", "beneath", "silver", "moon", "ancient", "map",
        "shadow", "tower", "ran", "towards", "gate", "while", "storm", "gathered", "over", "hills", "letter", "captain",
        "harbour", "lantern", "quietly", "remember", "never", "again", "before", "morning", "council", "betrayal",
        "oath", "sword", "winter", "across", "sea" });

// Word choice skewed towards the common words, as in real prose.
QByteArray prose(std::mt19937 &rng)
{
    const int count = static_cast<int>(std::size(kWords));
    // Index 0 has a chance of 8%, and each later index 0.92 times that of the one before, with a
    // mean of 11.5. The draw has no upper limit, so it is wrapped by the 63 words: 65 becomes 2,
    // "of".
    std::geometric_distribution<int> pick(0.08);
    QByteArray out;
    // The last sentence overshoots by at most 27 words of 9 bytes with their separators, about 300
    // bytes, so the spare 1,000 avoid a reallocation.
    out.reserve(kTargetSize + 1000);
    while (out.size() < kTargetSize) {
        const int sentence = 6 + static_cast<int>(rng() % 22);
        for (int w = 0; w < sentence; ++w) {
            QByteArray word = kWords[pick(rng) % count];
            // toupper is undefined for negative values, and the first byte of "Élodie" is negative
            // where char is signed, hence the cast. Being only part of a letter, that byte stays
            // as it is in the C locale.
            if (w == 0)
                word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            out += word;
            out += w + 1 < sentence ? (rng() % 11 == 0 ? ", " : " ") : (rng() % 5 == 0 ? "!\u2014 " : ". ");
        }
        if (rng() % 6 == 0)
            out += "\n\n";
    }
    return out;
}

// A random identifier in the form of a UUID, from the seeded generator so that
// every run measures the same data.
QByteArray uuidLike(std::mt19937 &rng)
{
    QByteArray hex;
    // Setting the top bit gives the number exactly eight hex digits, so no leading zero is lost:
    // 0x1a becomes 8000001a. Four of them make the 32 digits that the slices below need.
    for (int i = 0; i < 4; ++i)
        hex += QByteArray::number(rng() | 0x80000000u, 16).right(8);
    return hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20, 12);
}

QByteArray objectJson(std::mt19937 &rng)
{
    QByteArray out;
    out.reserve(kTargetSize + 4000);
    while (out.size() < kTargetSize) {
        const QByteArray id = uuidLike(rng);
        // The offset 26 skips the common words, so names use words 26 to 55, "river" to "morning";
        // the other fields use words 0 to 59. kWords must therefore keep at least 60 entries.
        out += "{\n    \"id\": \"" + id + "\",\n    \"type\": \"entity\",\n    \"name\": \"" + kWords[rng() % 30 + 26]
            + " " + kWords[rng() % 30 + 26] + "\",\n    \"categoryId\": \"" + uuidLike(rng)
            + "\",\n    \"tags\": [\n        \"" + kWords[rng() % 60]
            + "\"\n    ],\n    \"values\": {\n        \"age\": \"" + QByteArray::number(rng() % 90)
            + "\",\n        \"eyes\": \"" + kWords[rng() % 60] + "\",\n        \"notes\": \"";
        // The bound is drawn again on each pass, so a note has at least 5 and at most 44 words,
        // and long ones are rare: at w = 10 the loop ends with a chance of 6 in 40. Drawing it
        // once before the loop would change the data.
        for (int w = 0; w < 5 + static_cast<int>(rng() % 40); ++w)
            out += QByteArray(kWords[rng() % 60]) + ' ';
        out += "\"\n    },\n    \"aiExcluded\": false,\n    \"locked\": false,\n    \"sortIndex\": "
            + QByteArray::number(rng() % 50) + "\n}\n";
    }
    return out;
}

QByteArray deflateRaw(const QByteArray &data, int level)
{
    z_stream z {};
    // Negative window bits mean raw deflate with a 32 KB window, without zlib's header and
    // checksum; BM_InflateZlib must open its stream with the same value. The zeroed z_stream
    // selects zlib's default allocator.
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for these settings, so the single Z_FINISH call below
    // has room to complete; the unused tail is cut off by total_out.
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

struct Sample
{
    QByteArray plain;
    QByteArray stream;
};

// Kind 0: object JSON, 1: prose.
const Sample &sample(int kind)
{
    // Built once, on the first call, which both benchmarks make before their timed loops. The two
    // generators share one rng, so changing their order changes both data sets.
    static const std::array<Sample, 2> samples = [] {
        std::mt19937 rng(1);
        const QByteArray json = objectJson(rng);
        const QByteArray text = prose(rng);
        return std::array<Sample, 2> { Sample { json, deflateRaw(json, 6) }, Sample { text, deflateRaw(text, 6) } };
    }();
    return samples[static_cast<size_t>(kind)];
}

void label(benchmark::State &state, const Sample &s)
{
    // Throughput counts the decompressed bytes, not those of the stream.
    state.SetBytesProcessed(state.iterations() * s.plain.size());
    state.SetLabel(QByteArray::number(s.plain.size() / 1e6, 'f', 1).toStdString() + " MB -> "
        + QByteArray::number(s.stream.size() / 1e6, 'f', 1).toStdString() + " MB");
}

// Both decoders write into a buffer of the known size, allocated once and
// checked once outside the timed loop; the loop holds the decoding alone.
void BM_InflateInkwarden(benchmark::State &state, int kind)
{
    const Sample &s = sample(kind);
    QByteArray out(s.plain.size(), Qt::Uninitialized);
    const auto run = [&] { return iw::app::persistence::inflate(QByteArrayView(s.stream), out.data(), out.size()); };
    // This untimed run also writes the whole buffer once, so the first touch of its memory is not
    // charged to the loop.
    if (run() != s.plain.size() || out != s.plain) {
        state.SkipWithError("wrong output");
        return;
    }
    for (auto _ : state)
        iw::bench::timeOurs(state, [&] {
            benchmark::DoNotOptimize(run());
            // Makes the compiler treat the decoded bytes as read, so the writes to out can't be
            // dropped.
            benchmark::ClobberMemory();
        });
    label(state, s);
}

void BM_InflateZlib(benchmark::State &state, int kind)
{
    const Sample &s = sample(kind);
    QByteArray out(s.plain.size(), Qt::Uninitialized);
    z_stream z {};
    inflateInit2(&z, -15);
    const auto run = [&] {
        // Lets one stream serve all runs without allocating its state anew. Without it, a finished
        // stream would report Z_STREAM_END again and decode nothing.
        inflateReset(&z);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(s.stream.constData()));
        z.avail_in = static_cast<uInt>(s.stream.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        return ::inflate(&z, Z_FINISH);
    };
    if (run() != Z_STREAM_END || out != s.plain) {
        state.SkipWithError("zlib failed");
        inflateEnd(&z);
        return;
    }
    for (auto _ : state)
        iw::bench::timeOurs(state, [&] {
            benchmark::DoNotOptimize(run());
            benchmark::ClobberMemory();
        });
    inflateEnd(&z);
    label(state, s);
}

// The console report, followed by our throughput as a share of zlib's on each
// data set (ours / zlib: 1.0 is parity, above is faster).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Leaves out failed runs and aggregates such as the mean, which repeated runs add.
            // With manual timing, the accumulated real time is the time the benchmark set itself,
            // so the quotient is seconds per iteration; a repetition overwrites the one before.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char *set : { "json", "prose" }) {
            const auto ours = m_seconds.find(std::string("BM_InflateInkwarden/") + set);
            const auto zlib = m_seconds.find(std::string("BM_InflateZlib/") + set);
            // A set is skipped when either side is absent, for example filtered out on the command
            // line or stopped by wrong output.
            if (ours == m_seconds.end() || zlib == m_seconds.end())
                continue;
            const double bytes = double(sample(std::string(set) == "json" ? 0 : 1).plain.size());
            // Throughput is the inverse of time, so the ratio divides zlib's seconds by ours: 10
            // ms against 15 ms gives 1.5.
            GetOutputStream() << set << ": inkwarden " << bytes / ours->second / 1e6 << " MB/s, zlib "
                              << bytes / zlib->second / 1e6 << " MB/s, ours/zlib " << zlib->second / ours->second
                              << "\n";
        }
    }

private:
    // Seconds per iteration by benchmark name, such as "BM_InflateZlib/json".
    std::map<std::string, double> m_seconds;
};

} // namespace

// The captured name becomes the part after the slash that Finalize looks up, and the number is the
// kind passed to sample; renaming one without the other loses the ratio line.
BENCHMARK_CAPTURE(BM_InflateInkwarden, json, 0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_InflateZlib, json, 0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_InflateInkwarden, prose, 1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_InflateZlib, prose, 1)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left is a mistake and ends
    // the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
