/*
 * Turns a project's text and objects into counts, averages and scores. The prose, readability and
 * point-of-view figures follow one path: renderDocuments collects each document's rendered text,
 * and an overload taking that list does the counting, so one rendering can feed all three. World
 * and mention coverage skip the text and walk the project's objects, the latter also reading a
 * BacklinkIndex. wordSpans and wordAt stand apart, working on a bare text under a stricter word
 * rule. Word rules differ between these functions, so their counts need not agree for the same
 * text.
 */
#include "app/document/textstatistics.h"

#include "app/document/backlinkindex.h"
#include "app/document/plaintext.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <algorithm>
#include <map>

namespace iw::app::document {

using core::content::ObjectKind;
using core::document::Document;

namespace {

bool statsIsDialogueMark(QChar c)
{
    // Single quotation marks are left out because U+2019 also serves as an apostrophe; dialogue
    // set in them therefore counts as narration.
    return c == u'"' || c == u'\u201C' || c == u'\u201D';
}

bool statsIsApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

// Knows only plain lower-case letters, so callers must lower-case first. The y counts as a vowel
// wherever it stands, and an accented vowel acts as a consonant.
bool statsIsVowel(QChar c)
{
    switch (c.unicode()) {
    case u'a':
    case u'e':
    case u'i':
    case u'o':
    case u'u':
    case u'y':
        return true;
    default:
        return false;
    }
}

bool statsIsTerminator(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

// Adds the text's words to the dialogue or the narration count. Quotation
// marks toggle dialogue without telling opening from closing ones, so an
// unclosed mark turns the rest of the text into dialogue.
void statsSplitDialogue(QStringView text, ProseStatistics &statistics)
{
    // For "Go," he said. with double marks around Go, the first mark switches to dialogue and Go
    // counts there; the second switches back, and he and said count as narration: 1 and 2.
    bool inDialogue = false;
    bool inWord = false;
    for (const QChar c : text) {
        if (statsIsDialogueMark(c)) {
            inDialogue = !inDialogue;
            // A mark ends the word as a space does, so text directly after it starts a new word on
            // the other side of the toggle.
            inWord = false;
        } else if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            // A word is credited at its first character, whichever that is; a dash standing alone
            // between spaces counts too.
            ++(inDialogue ? statistics.dialogueWords : statistics.narrationWords);
        }
    }
}

} // namespace

std::vector<RenderedDocument> renderDocuments(const core::project::Project &project)
{
    std::vector<RenderedDocument> rendered;
    for (const auto &[id, object] : project.objects()) {
        if (object->kind() != ObjectKind::document)
            continue;
        // Both the kind and the actual type must match, so the stored pointer is not null for the
        // functions that dereference it later.
        if (const auto *document = dynamic_cast<const Document *>(object.get()))
            rendered.push_back({ document, documentRenderedText(*document) });
    }
    return rendered;
}

ProseStatistics proseStatistics(const core::project::Project &project)
{
    return proseStatistics(renderDocuments(project));
}

ProseStatistics proseStatistics(const std::vector<RenderedDocument> &documents)
{
    ProseStatistics statistics;
    for (const RenderedDocument &rendered : documents) {
        const int words = core::document::countWords(rendered.text);
        statistics.words += words;
        statistics.characters += static_cast<int>(rendered.text.size());
        statsSplitDialogue(rendered.text, statistics);
        statistics.longestDocument = std::max(statistics.longestDocument, words);
        // While no document has been counted the minimum is taken over as it is; otherwise the
        // initial 0 would win every comparison. This relies on the document counter being raised
        // after this line. A document with 0 words takes part and pulls the shortest to 0.
        statistics.shortestDocument = statistics.documents == 0 ? words : std::min(statistics.shortestDocument, words);
        ++statistics.documents;
    }
    if (statistics.documents > 0)
        statistics.averageWords = statistics.words / statistics.documents;
    return statistics;
}

// Each unbroken run of vowels is one syllable, then a silent final e is taken off. "make" has two
// groups and drops to 1; "table" keeps 2 because its e follows a consonant and l; "tree" keeps 1
// because ee is a single group.
int countSyllables(QStringView word)
{
    int count = 0;
    bool previousVowel = false;
    for (const QChar c : word) {
        const bool vowel = statsIsVowel(c);
        if (vowel && !previousVowel)
            ++count;
        previousVowel = vowel;
    }
    const qsizetype n = word.size();
    if (n > 0 && word[n - 1] == u'e') {
        // The length tests come first so that words of one or two letters are not read before
        // their start.
        const bool vowelBeforeE = n >= 2 && statsIsVowel(word[n - 2]);
        const bool consonantLe = n >= 3 && word[n - 2] == u'l' && !statsIsVowel(word[n - 3]);
        if (!vowelBeforeE && !consonantLe)
            --count;
    }
    // "the" has one group and loses it to the final e; the floor brings it back to 1.
    return std::max(count, 1);
}

// Adds to the tally without resetting it, which lets one tally run over many documents. A word or
// a run of sentence marks does not carry over from one call to the next, so a text must be passed
// whole. The syllable rules here and in countSyllables must be changed together.
void tallyReadability(QStringView text, ReadabilityTally &tally)
{
    // The word is followed unit by unit instead of being collected: the
    // syllables come from its vowel groups and its last three units, just as
    // countSyllables counts them on the lower-cased word.
    qsizetype length = 0;
    int vowelGroups = 0;
    bool previousVowel = false;
    char16_t last = 0, secondLast = 0, thirdLast = 0;
    bool lastWasTerminator = false;
    // Shifts the unit into a window of the last three. An apostrophe passes through here as well
    // and breaks a vowel group: "we're" has two groups, loses the final e after r, and counts 1.
    const auto add = [&](char16_t unit) {
        const bool vowel = statsIsVowel(QChar(unit));
        if (vowel && !previousVowel)
            ++vowelGroups;
        previousVowel = vowel;
        thirdLast = secondLast;
        secondLast = last;
        last = unit;
        ++length;
    };
    const auto countWord = [&] {
        // Called at each separator, so a full stop followed by a space arrives here twice; the
        // second call finds no word and must not count one.
        if (length == 0)
            return;
        int count = vowelGroups;
        if (last == u'e') {
            const bool vowelBeforeE = length >= 2 && statsIsVowel(QChar(secondLast));
            const bool consonantLe = length >= 3 && secondLast == u'l' && !statsIsVowel(QChar(thirdLast));
            if (!vowelBeforeE && !consonantLe)
                --count;
        }
        ++tally.words;
        tally.syllables += std::max(count, 1);
        // All the word's state has to be cleared together, or its last letters would leak into the
        // next word's final-e test.
        length = 0;
        vowelGroups = 0;
        previousVowel = false;
        last = secondLast = thirdLast = 0;
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII is decided by plain comparisons, without Unicode lookups; capitals lie 32 below
        // their small letters, so 65 (A) becomes 97 (a).
        if (u < 128) {
            if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
                add(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            else if (u == u'\'' && length > 0)
                add(u);
            else
                countWord();
        } else if (c.isLetter()) {
            add(c.toLower().unicode());
        } else if (statsIsApostrophe(c) && length > 0) {
            add(u);
        } else {
            countWord();
        }
        // Tested for each character apart from the word logic. "Wait?!" adds one sentence since
        // the second mark follows another, while marks separated by spaces add one each.
        const bool terminator = statsIsTerminator(c);
        if (terminator && !lastWasTerminator)
            ++tally.sentences;
        lastWasTerminator = terminator;
    }
    // A text may end inside a word, with no separator left to count it.
    countWord();
}

ReadabilityStatistics readabilityStatistics(const core::project::Project &project)
{
    return readabilityStatistics(renderDocuments(project));
}

ReadabilityStatistics readabilityStatistics(const std::vector<RenderedDocument> &documents)
{
    ReadabilityTally tally;
    for (const RenderedDocument &rendered : documents)
        tallyReadability(rendered.text, tally);

    ReadabilityStatistics statistics;
    // Keeps the divisions below from a zero divisor. A text of punctuation alone reports no
    // sentences either, although the tally may hold some.
    if (tally.words == 0)
        return statistics;
    // Words without any closing mark are taken as one sentence.
    const int sentences = std::max(tally.sentences, 1);
    statistics.words = tally.words;
    statistics.sentences = sentences;
    statistics.syllables = tally.syllables;
    statistics.wordsPerSentence = static_cast<double>(tally.words) / sentences;
    statistics.syllablesPerWord = static_cast<double>(tally.syllables) / tally.words;
    // With 100 words, 5 sentences and 150 syllables, there are 20 words per sentence and 1.5
    // syllables per word: the ease is 206.835 - 20.3 - 126.9 = 59.635, the grade 7.8 + 17.7 -
    // 15.59 = 9.91.
    statistics.fleschReadingEase = 206.835 - 1.015 * statistics.wordsPerSentence - 84.6 * statistics.syllablesPerWord;
    statistics.fleschKincaidGrade = 0.39 * statistics.wordsPerSentence + 11.8 * statistics.syllablesPerWord - 15.59;
    return statistics;
}

std::vector<PointOfViewTally> pointOfViewBalance(const core::project::Project &project)
{
    return pointOfViewBalance(renderDocuments(project));
}

// Groups by name in a map, then orders by words. Anna with 300, Ben with 500 and Cara with 300
// come out as Ben, Anna, Cara.
std::vector<PointOfViewTally> pointOfViewBalance(const std::vector<RenderedDocument> &documents)
{
    // QString's operator< compares code units: the case-sensitive order.
    std::map<QString, PointOfViewTally> groups;
    for (const RenderedDocument &rendered : documents) {
        const int words = core::document::countWords(rendered.text);
        if (words < 1)
            continue;
        // The first document of a point of view creates a zeroed entry here; the reference lets
        // the lines below add straight into the map.
        PointOfViewTally &tally = groups[rendered.document->pointOfView()];
        tally.pointOfView = rendered.document->pointOfView();
        tally.words += words;
        ++tally.documents;
    }
    std::vector<PointOfViewTally> balance;
    balance.reserve(groups.size());
    for (auto &[pointOfView, tally] : groups)
        balance.push_back(std::move(tally));
    // The map gave name order already; a stable sort keeps it among equal counts.
    std::stable_sort(balance.begin(), balance.end(),
        [](const PointOfViewTally &a, const PointOfViewTally &b) { return a.words > b.words; });
    return balance;
}

WorldCoverage worldCoverage(const core::project::Project &project)
{
    WorldCoverage coverage;
    for (const auto &[id, object] : project.objects()) {
        switch (object->kind()) {
        case ObjectKind::timeline:
            ++coverage.timelines;
            break;
        case ObjectKind::timeline_event:
            ++coverage.timelineEvents;
            break;
        case ObjectKind::entity:
            // Counts an entity under the same two conditions as mentionCoverage, so both report
            // the same number of entities.
            if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get())) {
                ++coverage.entities;
                const auto &values = entity->values();
                // all_of is true for an empty range, so this one test covers entities without
                // values as well as those whose values are all empty.
                if (std::all_of(values.begin(), values.end(), [](const auto &entry) { return entry.second.isEmpty(); }))
                    ++coverage.underDevelopedEntities;
            }
            break;
        default:
            break;
        }
    }
    return coverage;
}

MentionCoverage mentionCoverage(const core::project::Project &project)
{
    return mentionCoverage(project, BacklinkIndex(project));
}

MentionCoverage mentionCoverage(const core::project::Project &project, const BacklinkIndex &index)
{
    // Accepts null, so a target that the project has no object for can be passed in directly.
    const auto isEntity = [](const core::content::ContentObject *object) {
        return object && object->kind() == ObjectKind::entity
            && dynamic_cast<const core::entity::Entity *>(object) != nullptr;
    };
    MentionCoverage coverage;
    for (const auto &[id, object] : project.objects()) {
        if (isEntity(object.get()))
            ++coverage.entities;
    }
    // Few entities are mentioned next to all there are: the counts are read
    // from the index's targets, so the statistics panel following a rename
    // does not look up every entity's backlinks.
    int mentioned = 0;
    // Targets of other kinds are skipped. With 5 entities, one mentioned 3 times and another once,
    // mentioned is 2, mentions 4, unmentioned 3 and the average 0.8. The subtraction below holds
    // only if the index matches the project.
    index.forEachTarget([&](const core::foundation::ContentId &target, std::size_t count) {
        if (count == 0 || !isEntity(project.object(target)))
            return;
        ++mentioned;
        coverage.mentions += static_cast<int>(count);
    });
    coverage.unmentionedEntities = coverage.entities - mentioned;
    if (coverage.entities > 0)
        coverage.mentionsPerEntity = static_cast<double>(coverage.mentions) / coverage.entities;
    return coverage;
}

// In "don't 'tis 3rd" the first run gives start 0, length 5; the second loses its leading
// apostrophe and gives start 7, length 3; the third holds a digit and is dropped.
std::vector<WordSpan> wordSpans(QStringView text)
{
    std::vector<WordSpan> spans;
    const qsizetype n = text.size();
    // Digits belong to the run so that "3rd" is rejected as a whole instead of leaving "rd" behind
    // as a word.
    const auto inRun = [](QChar c) { return c.isLetter() || c.isDigit() || statsIsApostrophe(c); };
    qsizetype i = 0;
    while (i < n) {
        if (!inRun(text[i])) {
            ++i;
            continue;
        }
        qsizetype start = i;
        bool hasLetter = false;
        bool hasDigit = false;
        for (; i < n && inRun(text[i]); ++i) {
            hasLetter = hasLetter || text[i].isLetter();
            hasDigit = hasDigit || text[i].isDigit();
        }
        qsizetype end = i;
        // The bounds stop the trimming in a run of apostrophes alone, which ends up empty and is
        // dropped below.
        while (start < end && statsIsApostrophe(text[start]))
            ++start;
        while (end > start && statsIsApostrophe(text[end - 1]))
            --end;
        if (end > start && hasLetter && !hasDigit)
            spans.push_back({ start, end - start });
    }
    return spans;
}

std::optional<WordSpan> wordAt(QStringView text, qsizetype position)
{
    for (const WordSpan &span : wordSpans(text)) {
        // Spans come in text order, so the first one starting behind the position proves that it
        // lies in a gap.
        if (position < span.start)
            return std::nullopt;
        // The end is included, so a position right after the last letter still finds its word. Two
        // spans have at least one character between them, so the position cannot belong to both.
        if (position <= span.start + span.length)
            return span;
    }
    return std::nullopt;
}

} // namespace iw::app::document
