/*
 * Checks the two functions that turn objects into labels: displayName, which gives one object's
 * name, and disambiguateNames, which makes a list of names distinct by numbering the repeats. The
 * first two tests are tables whose rows run through one loop, with the row's name added to a
 * failure message. The last test feeds in a long generated list and checks properties of the
 * result instead of exact strings. The tests share no state, so their order does not matter.
 */
#include "app/content/displayname.h"

#include "core/canvas/canvas.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using iw::app::content::disambiguateNames;
using iw::app::content::displayName;
using iw::core::content::ContentObject;
using iw::core::content::ObjectKind;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;

namespace {

// A row holds a factory, not a finished object, so the object is made inside the loop and
// destroyed at the end of that pass. The function returns a pointer to the base class, so
// displayName is not told the concrete class by the type it is given.
struct DisplayNameCase
{
    const char *name;
    std::function<std::unique_ptr<ContentObject>()> make;
    QString expected;
};

} // namespace

TEST(DisplayName, EveryKind)
{
    namespace c = iw::core;
    // The row lambdas capture this by reference and call it when the object is made, so it has to
    // live as long as the table does.
    const auto id = [] { return ContentId::create(); };
    const DisplayNameCase cases[] = {
        { "document",
            [&] {
                return std::make_unique<c::document::Document>(
                    id(), c::document::DocumentKind::prose, u"Chapter One"_qs);
            },
            u"Chapter One"_qs },
        { "entity", [&] { return std::make_unique<c::entity::Entity>(id(), CategoryId(), u"Anaïs"_qs); }, u"Anaïs"_qs },
        { "spreadsheet", [&] { return std::make_unique<c::spreadsheet::Spreadsheet>(id(), u"Ledger"_qs); },
            u"Ledger"_qs },
        { "chart", [&] { return std::make_unique<c::chart::Chart>(id(), u"Harvests"_qs); }, u"Harvests"_qs },
        { "map", [&] { return std::make_unique<c::map::Map>(id(), u"The Reach"_qs); }, u"The Reach"_qs },
        { "timeline", [&] { return std::make_unique<c::timeline::Timeline>(id(), u"Main"_qs); }, u"Main"_qs },
        { "timeline event", [&] { return std::make_unique<c::timeline::TimelineEvent>(id(), id(), u"Coronation"_qs); },
            u"Coronation"_qs },
        { "source",
            [&] { return std::make_unique<c::research::Source>(id(), c::research::SourceType::book, u"Annals"_qs); },
            u"Annals"_qs },
        { "task", [&] { return std::make_unique<c::task::Task>(id(), u"Revise act two"_qs); }, u"Revise act two"_qs },
        { "canvas", [&] { return std::make_unique<c::canvas::Canvas>(id(), u"Plot board"_qs); }, u"Plot board"_qs },
        { "language", [&] { return std::make_unique<c::conlang::Language>(id(), u"High Elvish"_qs); },
            u"High Elvish"_qs },
        { "random table", [&] { return std::make_unique<c::ttrpg::RandomTable>(id(), u"Tavern names"_qs); },
            u"Tavern names"_qs },
        { "stat block", [&] { return std::make_unique<c::ttrpg::StatBlock>(id(), u"Goblin"_qs); }, u"Goblin"_qs },
        // Media and comments have no display name, whatever their caption or body.
        { "media", [&] { return std::make_unique<c::media::Media>(id(), c::media::MediaKind::image, u"Portrait"_qs); },
            QString() },
        { "comment",
            [&] {
                return std::make_unique<c::research::Comment>(id(), id(), u"Ed"_qs, u"Tighten this"_qs, QDateTime());
            },
            QString() },
        // A kind number that does not match the object's class names nothing.
        { "document kind on a bare object", [&] { return std::make_unique<ContentObject>(id(), ObjectKind::document); },
            QString() },
        { "entity kind on a bare object", [&] { return std::make_unique<ContentObject>(id(), ObjectKind::entity); },
            QString() },
        { "kind number past the last kind",
            [&] { return std::make_unique<ContentObject>(id(), static_cast<ObjectKind>(15)); }, QString() },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto object = row.make();
        // QString's == treats a null and an empty string as equal, so a QString() in the table
        // accepts either.
        EXPECT_EQ(displayName(object.get()), row.expected);
    }
    EXPECT_EQ(displayName(nullptr), QString());
}

TEST(DisplayName, DisambiguateNames)
{
    // Results are matched to inputs by position, so the expected value is a whole list in the
    // input's order.
    struct DisambiguateCase
    {
        const char *name;
        QStringList input;
        QStringList expected;
    };
    // The rows pin down the numbering. The first holder keeps its name and a repeat takes the
    // lowest number from 2 up that is still free: after Ann (2), Ann, another Ann becomes Ann (3).
    // Names are settled from left to right without looking ahead, so in Ann, Ann, Ann (2) the
    // second Ann claims Ann (2), and the literal one, now a repeat, gets a suffix of its own.
    const DisambiguateCase cases[] = {
        { "no names", {}, {} },
        { "distinct names stay", { u"Ann"_qs, u"Bob"_qs }, { u"Ann"_qs, u"Bob"_qs } },
        { "later duplicates numbered", { u"Ann"_qs, u"Bob"_qs, u"Ann"_qs, u"Ann"_qs },
            { u"Ann"_qs, u"Bob"_qs, u"Ann (2)"_qs, u"Ann (3)"_qs } },
        { "letter case makes names distinct", { u"Ann"_qs, u"ann"_qs, u"ANN"_qs },
            { u"Ann"_qs, u"ann"_qs, u"ANN"_qs } },
        { "an earlier literal number is skipped", { u"Ann (2)"_qs, u"Ann"_qs, u"Ann"_qs },
            { u"Ann (2)"_qs, u"Ann"_qs, u"Ann (3)"_qs } },
        { "a later literal number is numbered itself", { u"Ann"_qs, u"Ann"_qs, u"Ann (2)"_qs },
            { u"Ann"_qs, u"Ann (2)"_qs, u"Ann (2) (2)"_qs } },
        { "empty names are numbered too", { QString(), QString() }, { QString(), u" (2)"_qs } },
        { "numbers continue past nine",
            { u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs, u"X"_qs },
            { u"X"_qs, u"X (2)"_qs, u"X (3)"_qs, u"X (4)"_qs, u"X (5)"_qs, u"X (6)"_qs, u"X (7)"_qs, u"X (8)"_qs,
                u"X (9)"_qs, u"X (10)"_qs, u"X (11)"_qs } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(disambiguateNames(row.input), row.expected);
    }
}

TEST(DisplayName, DisambiguatedNamesAreAllDistinct)
{
    // Many equal names interleaved with names that look like numbered forms:
    // every result must be distinct and keep its input as a prefix.
    QStringList input;
    // Gives 300 plain names and 43 numbered ones, from Guard (5) at i = 0 to Guard (299) at i =
    // 294. At first the repeats run into earlier literals: at i = 4 number 5 is taken, so 6 is
    // next. By i = 28 they have caught up: the 29th Guard, with 5, 12, 19 and 26 skipped, is Guard
    // (33), and the literal Guard (33) right after it is itself a repeat.
    for (int i = 0; i < 300; ++i) {
        input.append(u"Guard"_qs);
        if (i % 7 == 0)
            input.append(u"Guard (%1)"_qs.arg(i + 5));
    }
    const QStringList result = disambiguateNames(input);
    // Fatal on a mismatch, because the loop below reads the result at the input's indexes.
    ASSERT_EQ(result.size(), input.size());
    // A set drops duplicates, so the sizes agree just when no two names are equal.
    EXPECT_EQ(QSet<QString>(result.begin(), result.end()).size(), result.size());
    for (qsizetype i = 0; i < input.size(); ++i)
        EXPECT_TRUE(result[i].startsWith(input[i])) << result[i].toStdString();
}
