#pragma once

// The generated 150,000-word manuscript of the export benchmarks: 60 chapters
// of 3 scenes with emphasis, a bullet and a numbered list and two footnotes
// per scene. The same seed and names give the same manuscript every time.

#include "core/document/document.h"
#include "core/project/project.h"
#include "generatedprose.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <memory>
#include <random>
#include <vector>

namespace iw::bench {

inline constexpr int kExportChapters = 60;
inline constexpr int kExportScenesPerChapter = 3;
inline constexpr int kExportManuscriptWords = 150'000;

// The words of the exported manuscript, after the common ones.
inline constexpr auto kExportVocabulary = joinWords(kCommonProseWords, kNextProseWords,
    std::array { "river", "harbour", "lantern", "tide", "gull", "rope", "storm", "captain", "quietly", "morning",
        "winter", "across", "sea", "breakwater", "keeper", "promise", "salt", "sail", "anchor", "deck" });

// Ids in a fixed sequence, so every run builds the same files.
inline core::foundation::ContentId manuscriptBenchId(int n)
{
    return core::foundation::ContentId(
        QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))));
}

// One scene of about words words, with its two footnotes.
inline QString manuscriptSceneBody(
    std::mt19937 &rng, const QStringList &names, int words, std::vector<core::document::Footnote> &footnotes)
{
    QString prose = generateProse(rng, kExportVocabulary, names, words - 24);
    QStringList paragraphs = prose.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        QStringList parts = paragraphs[i].split(u' ');
        if (parts.size() > 6) {
            parts[2] = u'*' + parts[2] + u'*';
            parts[5] = QStringLiteral("**") + parts[5] + QStringLiteral("**");
        }
        paragraphs[i] = parts.join(u' ');
    }
    paragraphs[0] += QStringLiteral("[^a]");
    paragraphs.last() += QStringLiteral("[^b]");
    const qsizetype middle = paragraphs.size() / 2;
    paragraphs.insert(middle, QStringLiteral("- salt and rope\n- the *gull* cried\n- tide"));
    paragraphs.insert(middle, QStringLiteral("1. anchor the boat\n2. lantern **lit**\n3. sail"));
    footnotes = { core::document::Footnote { QStringLiteral("a"), QStringLiteral("The harbour log says so."), false },
        core::document::Footnote { QStringLiteral("b"), QStringLiteral("Told by the keeper."), false } };
    return paragraphs.join(QStringLiteral("\n\n"));
}

// Adds the chapters and scenes to the project, taking ids from nextId on.
inline void addGeneratedManuscript(
    core::project::Project &project, std::mt19937 &rng, const QStringList &names, int &nextId)
{
    using core::document::Document;
    using core::document::DocumentKind;
    const int sceneWords = kExportManuscriptWords / (kExportChapters * kExportScenesPerChapter);
    for (int chapter = 0; chapter < kExportChapters; ++chapter) {
        const core::foundation::ContentId chapterId = manuscriptBenchId(nextId++);
        auto document
            = std::make_unique<Document>(chapterId, DocumentKind::prose, QStringLiteral("Chapter %1").arg(chapter + 1));
        document->setSortOrder(chapter);
        project.addObject(std::move(document));
        for (int scene = 0; scene < kExportScenesPerChapter; ++scene) {
            auto sceneDocument = std::make_unique<Document>(manuscriptBenchId(nextId++), DocumentKind::prose,
                QStringLiteral("Scene %1.%2").arg(chapter + 1).arg(scene + 1));
            sceneDocument->setParentId(chapterId);
            sceneDocument->setSortOrder(scene);
            std::vector<core::document::Footnote> footnotes;
            sceneDocument->setBody(manuscriptSceneBody(rng, names, sceneWords, footnotes));
            sceneDocument->setFootnotes(std::move(footnotes));
            project.addObject(std::move(sceneDocument));
        }
    }
}

} // namespace iw::bench
