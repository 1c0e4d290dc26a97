// Semantic search over the world index: 20,000 entity vectors of 1,536
// floats (the size of a common embeddings model), searched for the 8 best
// matches of a query. Next to it, on the same thread and the same vectors,
// a plain loop of dot products: one running sum per vector, nothing else.
// Goals: p50 under 20 ms, and at most 1.5 times the plain loop. Wall-clock
// milliseconds, taken in turns.

#include "app/ai/semanticindex.h"
#include "toolcalltiming.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>

#include <cstdio>
#include <random>

using namespace iw;

namespace {

constexpr int kEntities = 20000;
constexpr int kDimensions = 1536;

std::vector<float> randomVector(std::mt19937 &random)
{
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::vector<float> vector(kDimensions);
    for (float &x : vector)
        x = normal(random);
    return vector;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int calls = bench::callsArgument(application.arguments(), 50);

    std::fprintf(stderr, "generating %d vectors of %d floats...\n", kEntities, kDimensions);
    std::mt19937 random(20240611);
    app::ai::SemanticIndex index;
    for (int i = 0; i < kEntities; ++i)
        index.upsert(QUuid::createUuid(), randomVector(random));
    const std::vector<float> query = randomVector(random);

    std::size_t found = 0;
    double plainSum = 0.0;
    const auto [ours, plain] = bench::timeInTurns(
        calls, [&] { found = index.search(query, 8).size(); },
        [&] {
            // The yardstick: the dot products alone, as anyone would write them.
            double total = 0.0;
            for (const app::ai::SemanticIndexEntry &entry : index.entries()) {
                double dot = 0.0;
                for (std::size_t i = 0; i < entry.vector.size(); ++i)
                    dot += double(query[i]) * double(entry.vector[i]);
                total += dot;
            }
            plainSum = total;
        });
    if (found != 8 || plainSum == 0.0)
        qFatal("the search found nothing");

    std::printf("\n%d vectors of %d floats, %d calls each, in turns\n", kEntities, kDimensions, calls);
    bench::printCallHeader();
    bench::printCallRow("search, 8 best", ours, "plain loop of dot products", plain);
    bench::printGoal("search p50", ours.p50, "20 ms", 20.0);
    bench::printGoal("search p50 next to the plain loop", ours.p50, "1.5 x plain loop p50", 1.5 * plain.p50);
    return 0;
}
