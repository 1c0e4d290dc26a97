#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}

// The numbers behind the statistics panels and the health report. Every
// function reads the project only, keeps nothing between calls and runs on
// the thread that owns the project. Text is always taken from
// documentRenderedText (markup never counts), documents in the project's id
// order, every document kind included.
namespace iw::app::document {

class BacklinkIndex;

struct ProseStatistics
{
    int documents = 0;
    int words = 0;
    int characters = 0; // UTF-16 code units, spaces included
    int longestDocument = 0; // most words in one document
    int shortestDocument = 0; // fewest words in one document
    int averageWords = 0; // words / documents, rounded down
    // Words between double quotation marks and outside them. A word here is a
    // run that neither space nor a double quotation mark breaks, so the two
    // need not add up to `words`.
    int dialogueWords = 0;
    int narrationWords = 0;

    friend bool operator==(const ProseStatistics &, const ProseStatistics &) = default;
};

// Running totals of tallyReadability.
struct ReadabilityTally
{
    int words = 0;
    int sentences = 0;
    int syllables = 0;

    friend bool operator==(const ReadabilityTally &, const ReadabilityTally &) = default;
};

// All zero for a text without words. The scores are not clamped: reading ease
// may leave 0..100 and the grade may be negative.
struct ReadabilityStatistics
{
    int words = 0;
    int sentences = 0; // at least 1 once there is a word
    int syllables = 0;
    double wordsPerSentence = 0.0;
    double syllablesPerWord = 0.0;
    double fleschReadingEase = 0.0;
    double fleschKincaidGrade = 0.0;
};

struct PointOfViewTally
{
    QString pointOfView; // as stored; empty for documents without one
    int words = 0;
    int documents = 0; // documents with at least one word

    friend bool operator==(const PointOfViewTally &, const PointOfViewTally &) = default;
};

struct WorldCoverage
{
    int entities = 0;
    int underDevelopedEntities = 0; // no property value, or only empty ones
    int timelines = 0;
    int timelineEvents = 0;

    friend bool operator==(const WorldCoverage &, const WorldCoverage &) = default;
};

struct MentionCoverage
{
    int entities = 0;
    int mentions = 0; // text mentions and reference links of the project's entities
    int unmentionedEntities = 0;
    double mentionsPerEntity = 0.0; // 0 without entities
};

// A word of the proofreading highlighter, in UTF-16 code units of the text.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// One document with its rendered text, so that several figures can be taken
// from a single rendering.
struct RenderedDocument
{
    const core::document::Document *document = nullptr; // owned by the project
    QString text; // documentRenderedText
};

// Every document of the project, in id order, rendered once. The pointers are
// valid while the documents stay in the project.
std::vector<RenderedDocument> renderDocuments(const core::project::Project &project);

ProseStatistics proseStatistics(const core::project::Project &project);
ProseStatistics proseStatistics(const std::vector<RenderedDocument> &documents);

// Words, sentences and syllables of all documents with the Flesch Reading Ease
// score and the Flesch-Kincaid grade level derived from them.
ReadabilityStatistics readabilityStatistics(const core::project::Project &project);
ReadabilityStatistics readabilityStatistics(const std::vector<RenderedDocument> &documents);

// Adds the text's words, syllables and sentences to the tally. Words are runs
// of letters (lower-cased) with apostrophes inside or after them; digits end
// a word and never count. A run of full stops, exclamation and question marks
// ends one sentence; a text without any adds none.
void tallyReadability(QStringView text, ReadabilityTally &tally);

// English syllables of a lower-case word by vowel groups (a e i o u y), a
// silent final e taken off; at least 1.
int countSyllables(QStringView word);

// Words and documents per point of view (exact text, case-sensitive), most
// words first, equal words by point of view. Documents without words are left
// out.
std::vector<PointOfViewTally> pointOfViewBalance(const core::project::Project &project);
std::vector<PointOfViewTally> pointOfViewBalance(const std::vector<RenderedDocument> &documents);

WorldCoverage worldCoverage(const core::project::Project &project);

// Backlinks (text mentions and reference links) of each entity of the project
// itself, through one BacklinkIndex built for the call; mounted libraries play
// no part.
MentionCoverage mentionCoverage(const core::project::Project &project);
// The same from an index the caller keeps up to date with the project, so
// that a panel following the project pays for what changed, not for a scan.
MentionCoverage mentionCoverage(const core::project::Project &project, const BacklinkIndex &index);

// Runs of letters, digits and apostrophes (U+0027, U+2019) with the
// apostrophes at both ends trimmed; runs holding a digit or no letter are
// dropped. In text order.
std::vector<WordSpan> wordSpans(QStringView text);

// The span that holds the position or ends right at it; none between words.
std::optional<WordSpan> wordAt(QStringView text, qsizetype position);

} // namespace iw::app::document
