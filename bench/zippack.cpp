// CRC-32 throughput next to zlib's, and packing a project of 20,000 small
// files into one archive (which is one CRC pass plus copying).

#include "app/persistence/crc32.h"
#include "app/persistence/zipwriter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QtCore/QByteArray>
#include <QtCore/QUuid>

#include <random>
#include <vector>

namespace {

// Both checksum benchmarks read one 16 MB block, and the archive benchmark packs one list of
// generated files; each input is built on first use and kept for the rest of the run. Each
// benchmark fetches its input before its timed loop, so building it is not measured. Fixed seeds
// repeat the block and the file sizes from run to run, while the ids are new each time.
const QByteArray &buffer()
{
    static const QByteArray data = [] {
        std::mt19937 rng(3);
        // The bytes may start uninitialized because the loop below overwrites every one.
        QByteArray bytes(16 * 1024 * 1024, Qt::Uninitialized);
        for (char &c : bytes)
            c = static_cast<char>(rng());
        return bytes;
    }();
    return data;
}

void BM_Crc32Inkwarden(benchmark::State &state)
{
    const QByteArray &data = buffer();
    // Without a use of the result the compiler could drop the call being timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(iw::app::persistence::crc32(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_Crc32Zlib(benchmark::State &state)
{
    const QByteArray &data = buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ::crc32(0, reinterpret_cast<const Bytef *>(data.constData()), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(state.iterations() * data.size());
}

// 20,000 object files of 200 bytes to 4 KB, named as in a project folder.
const std::vector<iw::app::persistence::ZipFileEntry> &projectFiles()
{
    static const auto files = [] {
        std::mt19937 rng(4);
        std::vector<iw::app::persistence::ZipFileEntry> out;
        for (int i = 0; i < 20'000; ++i) {
            QByteArray json = "{\n    \"id\": \"" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces)
                + "\",\n    \"type\": \"document\",\n    \"body\": \"";
            // A lower bound from 200 to 3999: whole 41-byte sentences are added until it is
            // reached. For 200, the 89-byte head takes three sentences to 212, and the closing
            // makes 216.
            const qsizetype size = 200 + rng() % 3800;
            while (json.size() < size)
                json += "The lantern swung over the harbour wall. ";
            json += "\"\n}\n";
            out.push_back({ QStringLiteral("objects/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                    + QStringLiteral(".json"),
                json });
        }
        return out;
    }();
    return files;
}

void BM_WriteZip20000Files(benchmark::State &state)
{
    const auto &files = projectFiles();
    qint64 bytes = 0;
    // Only file contents count towards the throughput, not names or archive headers.
    for (const auto &file : files)
        bytes += file.data.size();
    for (auto _ : state) {
        // The archive dies with each iteration, so freeing it is timed too.
        QByteArray archive = iw::app::persistence::writeZip(files);
        benchmark::DoNotOptimize(archive.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<qint64>(files.size()));
    state.SetLabel(QByteArray::number(bytes / 1e6, 'f', 1).toStdString() + " MB of data");
}

} // namespace

BENCHMARK(BM_Crc32Inkwarden);
BENCHMARK(BM_Crc32Zlib);
BENCHMARK(BM_WriteZip20000Files)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
