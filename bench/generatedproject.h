// A generated project shared by the manuscript benchmarks: documents nested
// as chapters of scenes with Markdown bodies, and entities with names,
// aliases and property values. Seeded, so every run sees the same project.
#pragma once

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include <time.h>

namespace iw::bench {

// The scenes' vocabulary and the syllables entity names are made of.
inline const char *const kProjectWords[] = {
    "the",
    "and",
    "of",
    "to",
    "a",
    "in",
    "she",
    "he",
    "was",
    "that",
    "it",
    "her",
    "his",
    "with",
    "as",
    "had",
    "on",
    "at",
    "for",
    "but",
    "not",
    "they",
    "from",
    "by",
    "were",
    "said",
    "could",
    "would",
    "ship",
    "deck",
    "sail",
    "rope",
    "wind",
    "salt",
    "night",
    "silver",
    "tower",
    "stone",
    "bridge",
    "road",
    "village",
    "market",
    "bread",
    "candle",
    "window",
    "door",
    "stairs",
    "cellar",
    "garden",
    "orchard",
    "quarrel",
    "laughter",
    "silence",
    "answer",
    "question",
    "journey",
    "weather",
    "evening",
    "dawn",
};

// Names draw from this table by index modulo its length, so adding, removing or moving an entry
// changes the names of every generated project.
inline const char *const kProjectSyllables[] = {
    "an",
    "bel",
    "cas",
    "dor",
    "ew",
    "fin",
    "gil",
    "hor",
    "im",
    "jas",
    "kel",
    "lor",
    "mal",
    "nim",
    "osk",
    "pra",
    "quen",
    "ros",
    "sen",
    "tam",
    "ur",
    "val",
    "wen",
    "xan",
    "yor",
    "zel",
    "bran",
    "cal",
    "dev",
    "fir",
};

// Owns the project through a unique_ptr, so the struct can be moved but not copied.
struct GeneratedProject
{
    std::unique_ptr<core::project::Project> project = std::make_unique<core::project::Project>();
    // One name per entity, in creation order. Aliases are left out, and two entities may draw the
    // same name.
    QStringList entityNames;
    // Counts word slots over all scene bodies; an entity name counts as one, and chapters add
    // nothing.
    int bodyWords = 0;
};

// documents: one chapter per 20 documents, the rest scenes of about
// wordsPerScene words in paragraphs, some emphasised, some naming entities.
inline GeneratedProject generateProject(int documents, int entities, int wordsPerScene)
{
    using core::foundation::CategoryId;
    using core::foundation::ContentId;
    GeneratedProject generated;
    // One generator feeds every choice below, so an added, dropped or reordered draw changes all
    // that comes after it. The ids come from ContentId::create(), not from here.
    std::mt19937 random(5000);
    // Joins 2 to 4 syllables. A first draw of 4 gives 2 + 4 % 3 = 3 parts; draws of 30, 1 and 32
    // then pick entries 0, 1 and 2 of the 30, which makes "Anbelcas".
    const auto name = [&] {
        QString text;
        const int parts = 2 + int(random() % 3);
        for (int p = 0; p < parts; ++p)
            text += QLatin1String(kProjectSyllables[random() % std::size(kProjectSyllables)]);
        text[0] = text[0].toUpper();
        return text;
    };
    for (int i = 0; i < entities; ++i) {
        auto entity = std::make_unique<core::entity::Entity>(ContentId::create(), CategoryId(), name());
        std::set<QString> aliases;
        // The count, 0 to 2, is drawn once, in the loop's initialiser. The set merges equal
        // aliases, so an entity can end up with fewer.
        for (int a = int(random() % 3); a > 0; --a)
            aliases.insert(name());
        entity->setAliases(std::move(aliases));
        entity->setValue(QStringLiteral("role"), QLatin1String(kProjectWords[random() % std::size(kProjectWords)]));
        entity->setValue(QStringLiteral("home"), name() + QStringLiteral(" ") + name());
        // The name must be read before the next line moves the entity away.
        generated.entityNames.append(entity->name());
        generated.project->addObject(std::move(entity));
    }
    ContentId chapter;
    int chapterNumber = 0;
    int sceneNumber = 0;
    for (int i = 0; i < documents; ++i) {
        // Index 0 is a chapter, so every scene has a parent. With 45 documents, indexes 0, 20 and
        // 40 become chapters, and the last has only 4 scenes.
        if (i % 20 == 0) {
            ++chapterNumber;
            sceneNumber = 0;
            auto document = std::make_unique<core::document::Document>(ContentId::create(),
                core::document::DocumentKind::prose, QStringLiteral("Chapter %1").arg(chapterNumber));
            document->setSortOrder(chapterNumber);
            // Kept for the scenes that follow, and taken before the document is moved into the
            // project.
            chapter = document->id();
            generated.project->addObject(std::move(document));
            continue;
        }
        ++sceneNumber;
        auto document = std::make_unique<core::document::Document>(
            ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Scene %1").arg(sceneNumber));
        document->setParentId(chapter);
        document->setSortOrder(sceneNumber);
        document->setStatus(QStringLiteral("Draft"));
        document->setSynopsis(QStringLiteral("Scene %1 of chapter %2.").arg(sceneNumber).arg(chapterNumber));
        QString body;
        // The length runs from half to one and a half times wordsPerScene: 100 gives 50 to 150.
        // The argument must not be negative, as -1 would make the divisor zero.
        const int words = wordsPerScene / 2 + int(random() % uint(wordsPerScene + 1));
        for (int w = 0; w < words; ++w) {
            // The empty check comes first: without entities it avoids a modulo by zero and also
            // skips the 1-in-15 draw, so the sequence differs from that of a project with
            // entities.
            QString word = (!generated.entityNames.isEmpty() && random() % 15 == 0)
                ? generated.entityNames[random() % generated.entityNames.size()]
                : QLatin1String(kProjectWords[random() % std::size(kProjectWords)]);
            if (random() % 25 == 0)
                word = u'*' + word + u'*';
            body += word;
            // Every 60th word closes a paragraph and draws nothing. A scene of 130 words has two
            // full paragraphs and a rest of 10, which ends in a comma or a space.
            body += (w + 1) % 60 == 0 ? QStringLiteral(".\n\n")
                                      : (random() % 12 == 0 ? QStringLiteral(", ") : QStringLiteral(" "));
        }
        generated.bodyWords += words;
        document->setBody(body);
        generated.project->addObject(std::move(document));
    }
    return generated;
}

// CPU time of this process, so a busy machine does not skew the figures.
inline double processCpuSeconds()
{
    timespec ts {};
    // This clock adds up the time of all the process's threads, so parallel work can cost more
    // than the wall time, while waiting costs nothing.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

template <typename F> double cpuSecondsOf(F &&work)
{
    const double start = processCpuSeconds();
    work();
    return processCpuSeconds() - start;
}

// The best time of each named measurement, for the summary printed after
// the runs.
class BestTimes
{
public:
    void record(const std::string &name, double seconds)
    {
        // emplace leaves an existing entry alone, so the smaller time is stored by hand: 0.5, 0.4
        // and 0.6 leave 0.4.
        auto [it, inserted] = m_best.emplace(name, seconds);
        if (!inserted && seconds < it->second)
            it->second = seconds;
    }
    // NaN when the measurement did not run (filtered out).
    double operator[](const std::string &name) const
    {
        // Uses find because the map's own operator[] would insert a zero for an unknown name and
        // cannot be called on a const map.
        const auto it = m_best.find(name);
        return it == m_best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    }

private:
    std::map<std::string, double> m_best;
};

// The benchmark program's main: runs the registered benchmarks, then the
// summary.
template <typename Summary> int runBenchmarks(int argc, char **argv, Summary &&printSummary)
{
    QCoreApplication application(argc, argv);
    // Removes the flags it knows from argv, so the check below sees only the leftovers and ends
    // the program with 1 before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the library has shut down, so the summary has to work from figures the benchmarks
    // stored themselves, as in BestTimes.
    printSummary();
    return 0;
}

} // namespace iw::bench
