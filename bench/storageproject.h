/*
 * Builds random but repeatable prose and uses it to fill a project in memory, which is then saved
 * to a temporary folder. All the work happens in the constructor of the project fixture: it seeds
 * one generator for structure and lengths and another inside the prose source, adds documents,
 * categories, entities, events, tasks and media in turn, saves, and measures the JSON files. The
 * in-memory project is gone when the constructor returns; callers work with the folder and the
 * figures left in the members. Text depends on the sequence of random draws, so adding, removing
 * or reordering a draw changes the text that follows it.
 */
#pragma once

// The writer's project the storage benchmark opens and saves, shared by the
// benchmarks that measure work on a realistic project on disk.

#include "app/persistence/projectfolder.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace iw::bench {

// Prose that compresses as a writer's manuscript does (a scene about 2.5
// times with zlib's default level, the figure of English novels): words
// drawn with Zipf's law from a vocabulary of 6,000 (the common words of
// English first, then made-up ones), one pick in five a stock phrase of two
// to five words (400 of them, also by Zipf's law), one word in forty a
// character's name, sentences of four to thirty words with their
// punctuation, now and then a paragraph break. A vocabulary of a few dozen
// words would compress twice as well and flatter every figure that depends
// on the size of compressed text.
class ManuscriptProse
{
public:
    // The steps depend on each other: the word list and its cumulative table must be complete
    // before the phrases, which are built with nextWord(), and text() needs all of them. Words,
    // phrases and names share m_random, so the seed fixes the whole vocabulary.
    explicit ManuscriptProse(quint32 seed) : m_random(seed)
    {
        // Position is frequency rank: "the" comes first and is therefore drawn most often, so
        // reordering this list changes the word statistics.
        static const char *common[] = { "the", "and", "of", "to", "a", "in", "she", "he", "was", "that", "it", "her",
            "his", "with", "as", "had", "on", "at", "for", "but", "not", "they", "from", "by", "were", "said", "you",
            "him", "is", "be", "all", "this", "have", "one", "there", "what", "so", "out", "up", "into", "no", "when",
            "would", "could", "then", "them", "like", "their", "which", "an", "or", "back", "if", "about", "over",
            "only", "down", "some", "did", "my", "we", "time", "me", "know", "just", "before", "now", "more", "been",
            "through", "eyes", "way", "than", "around", "again", "who", "even", "still", "face", "hand", "looked",
            "away", "night", "long", "another", "head", "off", "while", "too", "door", "room", "where", "never",
            "something", "other", "thought", "these", "any", "made", "after", "nothing", "here", "how", "felt", "first",
            "voice", "last", "light", "new", "turned", "against", "why", "because", "see", "can", "moment", "will",
            "those", "under", "seemed", "right", "much", "each", "behind", "knew", "little", "began", "its", "dark",
            "own", "make", "old", "such", "once", "toward", "every", "let", "asked", "take", "might", "us", "left",
            "come", "side", "told", "upon", "went", "our", "get", "house", "open", "better", "found", "across",
            "always", "same", "place", "almost", "river", "harbour", "lantern", "stone", "gate" };
        static const char *syllables[] = { "al", "bri", "cor", "dun", "el", "fen", "gar", "hal", "is", "jor", "ka",
            "lin", "mor", "nae", "or", "pel", "qui", "ran", "sel", "tor", "ul", "vey", "wyn", "ath", "ber", "cyn",
            "dra", "eth", "fal", "gwe", "im", "ost", "ra", "ne", "ti", "lo", "ve", "sa", "ri", "mu", "ke", "ta", "an",
            "en", "on", "un", "ar", "er", "ir", "ur" };
        static const char *endings[] = { "ed", "ing", "s", "ly", "er" };
        QSet<QString> seen;
        // A word listed twice keeps its first, more frequent rank; a second entry would give it
        // the weight of two ranks.
        for (const char *word : common) {
            if (!seen.contains(QLatin1StringView(word))) {
                seen.insert(QLatin1StringView(word));
                m_words.append(QLatin1StringView(word));
            }
        }
        const auto syllable = [&] { return QLatin1StringView(syllables[m_random.bounded(int(std::size(syllables)))]); };
        // Runs until there are exactly kVocabulary distinct words, the size m_cumulative is built
        // for. Rejected duplicates only cost extra draws: 50 syllables in groups of up to three
        // give far more combinations than 6,000.
        while (m_words.size() < kVocabulary) {
            QString word;
            // The count is drawn once, in the initializer: bounded(3) yields 0 to 2, so a word has
            // one to three syllables.
            for (int i = 1 + m_random.bounded(3); i > 0; --i)
                word += syllable();
            if (m_random.bounded(10) < 3)
                word += QLatin1StringView(endings[m_random.bounded(int(std::size(endings)))]);
            if (!seen.contains(word)) {
                seen.insert(word);
                m_words.append(word);
            }
        }
        // Must come before the phrase loop, since nextWord() looks up its rank in this table.
        m_cumulative = zipf(kVocabulary);
        m_phraseCumulative = zipf(kPhrases);
        for (int i = 0; i < kPhrases; ++i) {
            QStringList phrase;
            // Two to five words, drawn by the same law as single words, so common words dominate
            // the phrases too.
            for (int w = 2 + m_random.bounded(4); w > 0; --w)
                phrase.append(nextWord());
            m_phrases.append(phrase);
        }
        // Names are not checked for duplicates. Each has at least two syllables, so name[0]
        // exists.
        while (m_names.size() < 300) {
            QString name;
            for (int i = 2 + m_random.bounded(3); i > 0; --i)
                name += syllable();
            name[0] = name[0].toUpper();
            m_names.append(name);
        }
    }

    // Returns exactly the given number of words, or an empty string for 0. The text ends on a bare
    // word, with no closing stop or space. Each call continues the random sequence, so the same
    // arguments give different text the next time.
    QString text(int words)
    {
        static const char *stops[] = { ". ", ". ", ". ", "? ", "! ", ".\" " };
        QString text;
        text.reserve(words * 7);
        int inSentence = 0;
        int sentence = 4 + m_random.bounded(24);
        QStringList pick;
        // The header has no increment because one pick can add several words; the inner loop
        // counts them.
        for (int i = 0; i < words;) {
            // The name test is reached only by the four picks in five that are not phrases, so
            // about 2 picks in 100 are names.
            if (m_random.bounded(5) == 0)
                pick = m_phrases.at(draw(m_phraseCumulative));
            else if (m_random.bounded(40) == 0)
                pick = QStringList { m_names.at(m_random.bounded(int(m_names.size()))) };
            else
                pick = QStringList { nextWord() };
            // The word is a copy because its first letter may be changed below; the stored phrases
            // must keep their lower case.
            for (QString word : std::as_const(pick)) {
                // Cuts a phrase at the limit: with 50 words wanted and 48 written, a phrase of
                // five adds only its first two.
                if (i == words)
                    break;
                if (inSentence == 0)
                    word[0] = word[0].toUpper();
                text += word;
                ++i;
                // The test on i keeps punctuation off the last word. When a sentence is full but
                // the text is too, neither branch runs.
                if (++inSentence >= sentence && i < words) {
                    // The repeated entries are weights: three of six are a plain full stop, so
                    // half of the sentences end that way.
                    text += QLatin1StringView(stops[m_random.bounded(int(std::size(stops)))]);
                    inSentence = 0;
                    sentence = 4 + m_random.bounded(27);
                    if (m_random.bounded(100) < 12)
                        text += QStringLiteral("\n\n");
                } else if (i < words) {
                    text += m_random.bounded(100) < 8 ? QStringLiteral(", ") : QStringLiteral(" ");
                }
            }
        }
        return text;
    }

private:
    static constexpr int kVocabulary = 6000;
    static constexpr int kPhrases = 400;

    // The running sums of Zipf's law over count ranks.
    static std::vector<double> zipf(int count)
    {
        // The total normalizes the sums so that the last one is 1, apart from rounding. For three
        // ranks it is 1 + 1/2 + 1/3 = 1.833, and the running sums are about 0.545, 0.818 and 1.
        double total = 0;
        for (int rank = 1; rank <= count; ++rank)
            total += 1.0 / rank;
        std::vector<double> cumulative;
        double running = 0;
        for (int rank = 1; rank <= count; ++rank) {
            running += 1.0 / rank / total;
            cumulative.push_back(running);
        }
        return cumulative;
    }

    // Turns a uniform number in [0, 1) into an index by finding the first running sum not below
    // it. With the sums 0.545, 0.818 and 1, a draw of 0.6 gives index 1. The table must not be
    // empty.
    int draw(const std::vector<double> &cumulative)
    {
        const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), m_random.generateDouble());
        // Rounding can leave the last sum slightly below 1; a draw above it would land one past
        // the end, so it is clamped to the last index.
        return int(std::min<std::ptrdiff_t>(at - cumulative.begin(), std::ptrdiff_t(cumulative.size()) - 1));
    }

    QString nextWord() { return m_words.at(draw(m_cumulative)); }

    QRandomGenerator m_random;
    QStringList m_words;
    QStringList m_names;
    QList<QStringList> m_phrases;
    // Entry i belongs to m_words[i], as entry i of the next table belongs to m_phrases[i]; each
    // pair must keep equal lengths.
    std::vector<double> m_cumulative;
    std::vector<double> m_phraseCumulative;
};

// Scene lengths of a novel and its notes: many short, some long.
inline int sceneWords(QRandomGenerator &random)
{
    // Four in ten scenes have 50 to 299 words, four in ten 400 to 1,599 and two in ten 2,000 to
    // 4,999, which averages about 1,170 words.
    const int bucket = random.bounded(10);
    if (bucket < 4)
        return 50 + random.bounded(250);
    if (bucket < 8)
        return 400 + random.bounded(1200);
    return 2000 + random.bounded(3000);
}

// A project of about `objects` objects: 30 % manuscript (one part per 200
// documents, one chapter per 10, scenes in them), 45 % entities filed in
// three levels of categories with a value for each of their fields, 15 %
// timeline events on a few timelines, 10 % tasks, and 8 media objects with
// their files.
struct StorageProject
{
    // Owns the folder on disk: it is removed with this object, so folder is usable only while the
    // fixture lives.
    QTemporaryDir dir;
    QString folder;
    int objects = 0;
    // Sum of the sizes of the .json files alone; the media files are not in it.
    qint64 jsonBytes = 0;
    int files = 0;
    // The first scene, which is document 2 after a part and a chapter. It stays null when size is
    // below 10, as there are then fewer than three documents.
    core::foundation::ContentId editedScene;

    // Blocks for at least the four seconds of the final sleep, and ends the process through qFatal
    // if a file cannot be written.
    explicit StorageProject(int size)
    {
        folder = dir.filePath(QStringLiteral("Writer"));
        QRandomGenerator random { quint32(size) };
        // A seed of its own keeps the prose from following the same number sequence as the
        // structure.
        ManuscriptProse prose { quint32(size) + 1 };
        core::project::Project project;

        // The shares are rounded down and the tasks take up the remainder. A size of 1,000 gives
        // 300 documents, 450 entities, 150 events, 4 timelines, 8 media objects and 88 tasks.
        const int manuscript = size * 30 / 100;
        core::foundation::ContentId part;
        core::foundation::ContentId chapter;
        int order = 0;
        for (int i = 0; i < manuscript; ++i) {
            auto doc = std::make_unique<core::document::Document>(core::foundation::ContentId::create(),
                core::document::DocumentKind::prose, QStringLiteral("Document %1").arg(i));
            // Document 0 is a part, 1 a chapter, 2 to 10 its scenes, 11 the next chapter, and 200
            // the next part. A part is directly followed by a chapter, so both parent ids are set
            // before they are used.
            if (i % 200 == 0) {
                doc->setTitle(QStringLiteral("Part %1").arg(i / 200 + 1));
                part = doc->id();
            } else if (i % 10 == 1) {
                doc->setParentId(part);
                doc->setTitle(QStringLiteral("Chapter %1").arg(i / 10 + 1));
                chapter = doc->id();
            } else {
                doc->setParentId(chapter);
                doc->setBody(prose.text(sceneWords(random)));
                if (editedScene.isNull())
                    editedScene = doc->id();
            }
            // One counter runs through all levels; siblings get rising but not consecutive
            // numbers.
            doc->setSortOrder(order++);
            project.addObject(std::move(doc));
        }

        // Categories: 4 roots, 4 children each, 4 grandchildren each, each
        // with a few fields; entities go to the leaves.
        std::vector<core::foundation::CategoryId> leaves;
        // Holds the full key list of a category, inherited keys included. Adding to a std::map
        // leaves references to its other elements valid, so addCategory can take a parent's list
        // by reference while it inserts a new one.
        std::map<core::foundation::CategoryId, std::vector<QString>> fieldsOf;
        const auto addCategory
            = [&](const QString &name, core::foundation::CategoryId parent, const std::vector<QString> &inherited) {
                  core::taxonomy::Category category(core::foundation::CategoryId::create(), name);
                  if (!parent.isNull())
                      category.setParentId(parent);
                  // Inherited keys come first, then three new ones: a root has 3, a child 6 and a
                  // leaf 9.
                  std::vector<QString> keys = inherited;
                  for (int f = 0; f < 3; ++f) {
                      // The category's name makes the key unique in the tree: field 0 of "Kind 1
                      // 2" becomes "kind_1_2_0".
                      const QString key = name.toLower().replace(u' ', u'_') + QStringLiteral("_%1").arg(f);
                      category.setField(core::taxonomy::Field(key, QStringLiteral("Field %1").arg(f),
                          f == 1 ? core::taxonomy::FieldType::number : core::taxonomy::FieldType::text));
                      keys.push_back(key);
                  }
                  // The id is read before the category is moved away.
                  const core::foundation::CategoryId id = category.id();
                  project.taxonomy().addCategory(std::move(category));
                  fieldsOf[id] = keys;
                  return id;
              };
        for (int r = 0; r < 4; ++r) {
            const core::foundation::CategoryId root
                = addCategory(QStringLiteral("Root %1").arg(r), core::foundation::CategoryId(), {});
            for (int c = 0; c < 4; ++c) {
                const core::foundation::CategoryId child
                    = addCategory(QStringLiteral("Kind %1 %2").arg(r).arg(c), root, fieldsOf[root]);
                for (int g = 0; g < 4; ++g)
                    leaves.push_back(
                        addCategory(QStringLiteral("Sort %1 %2 %3").arg(r).arg(c).arg(g), child, fieldsOf[child]));
            }
        }
        const int entities = size * 45 / 100;
        for (int i = 0; i < entities; ++i) {
            // One of the 4 x 4 x 4 = 64 leaves, so each entity gets nine values of 3 to 22 words.
            const core::foundation::CategoryId category = leaves[size_t(random.bounded(int(leaves.size())))];
            auto entity = std::make_unique<core::entity::Entity>(
                core::foundation::ContentId::create(), category, QStringLiteral("Entity %1").arg(i));
            for (const QString &key : fieldsOf[category])
                entity->setValue(key, prose.text(3 + random.bounded(20)));
            entity->setSortIndex(i);
            project.addObject(std::move(entity));
        }

        std::vector<core::foundation::ContentId> timelines;
        for (int t = 0; t < 4; ++t) {
            auto timeline = std::make_unique<core::timeline::Timeline>(
                core::foundation::ContentId::create(), QStringLiteral("Timeline %1").arg(t));
            timelines.push_back(timeline->id());
            project.addObject(std::move(timeline));
        }
        const int events = size * 15 / 100;
        for (int i = 0; i < events; ++i) {
            auto event = std::make_unique<core::timeline::TimelineEvent>(
                core::foundation::ContentId::create(), timelines[size_t(i % 4)], QStringLiteral("Event %1").arg(i));
            // 1,440 minutes are one day, so event i starts on day i, and events on the same
            // timeline lie four days apart. The cast makes the product 64-bit.
            event->setStartMinute(qint64(i) * 1440);
            event->setDescription(prose.text(10 + random.bounded(60)));
            project.addObject(std::move(event));
        }
        // The 4 and the 8 are the timelines and media objects and must match their loops. For
        // small sizes the result can be negative, and then no task is made: a size of 100 gives -2
        // tasks and 102 objects.
        const int tasks = size - manuscript - entities - events - 4 - 8;
        for (int i = 0; i < tasks; ++i)
            project.addObject(std::make_unique<core::task::Task>(
                core::foundation::ContentId::create(), QStringLiteral("Task %1").arg(i)));

        // QFile does not create directories, so the path must exist before the media files are
        // opened.
        QDir().mkpath(QDir(folder).filePath(QStringLiteral("assets")));
        for (int m = 0; m < 8; ++m) {
            const QString asset = QStringLiteral("assets/image%1.png").arg(m);
            QFile file(QDir(folder).filePath(asset));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(200 * 1024, char(m))) != 200 * 1024)
                qFatal("could not write a media file");
            auto media = std::make_unique<core::media::Media>(core::foundation::ContentId::create(),
                core::media::MediaKind::image, QStringLiteral("Image %1").arg(m));
            // The path is stored relative to the project folder, while the file above is opened by
            // its full path.
            media->setAssetPath(asset);
            project.addObject(std::move(media));
        }
        objects = int(project.objectIds().size());

        // The fixture is scratch: nothing waits for the disk while it is made.
        app::persistence::SaveOptions options;
        options.syncEachFile = false;
        if (!app::persistence::saveProject(project, folder, options).ok())
            qFatal("could not write the generated project");
        // Runs after the save, so it counts what was really written, in subfolders too.
        QDirIterator it(folder, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            jsonBytes += it.fileInfo().size();
            ++files;
        }
        // The workspace reads again every file changed within a few seconds
        // of its last look (the file system's clock may be too coarse to
        // show a second change); a project on disk is normally older.
        QThread::sleep(4);
    }
};

} // namespace iw::bench
