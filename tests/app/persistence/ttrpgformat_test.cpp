#include "app/persistence/ttrpgformat.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "support/json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace iw;
using namespace Qt::Literals::StringLiterals;
using core::foundation::ContentId;
using core::ttrpg::RandomTable;
using core::ttrpg::RandomTableEntry;
using core::ttrpg::StatBlock;
using core::ttrpg::StatBlockAction;
using core::ttrpg::StatBlockStat;

namespace {

using iw::test::parseJsonObject;
using iw::test::throughJsonText;

} // namespace

TEST(RandomTableFormat, RoundTrip)
{
    RandomTable t(ContentId::create(), u"Weather"_s);
    t.setEntries({ { 3, u"Rain"_s }, { 0, u"Snow [[Blizzard]]"_s }, { -2, QString() }, { 2147483647, u"Sun"_s } });
    QJsonObject json;
    app::persistence::writeRandomTableObject(json, t);
    const auto back = app::persistence::readRandomTableObject(t.id(), throughJsonText(json));
    EXPECT_EQ(back->title(), t.title());
    EXPECT_EQ(back->entries(), t.entries());

    QJsonObject empty;
    app::persistence::writeRandomTableObject(empty, RandomTable(ContentId::create(), QString()));
    EXPECT_EQ(empty.keys(), (QStringList { u"entries"_s, u"title"_s }));
    EXPECT_TRUE(empty.value(u"entries").isArray());
}

TEST(RandomTableFormat, EntryFallbacks)
{
    const auto t = app::persistence::readRandomTableObject(ContentId::create(), parseJsonObject(R"({
        "entries": [{"text": "no weight"}, {"weight": 0}, {"weight": 1.5, "text": 7}, "junk", {"weight": -3}]
    })"));
    EXPECT_TRUE(t->title().isEmpty());
    EXPECT_EQ(t->entries(),
        (std::vector<RandomTableEntry> { { 1, u"no weight"_s }, { 0, {} }, { 1, {} }, { 1, {} }, { -3, {} } }));
    EXPECT_TRUE(app::persistence::readRandomTableObject(ContentId::create(), parseJsonObject(R"({"entries": {}})"))
                    ->entries()
                    .empty());
}

TEST(StatBlockFormat, RoundTrip)
{
    StatBlock b(ContentId::create(), u"Goblin"_s);
    b.setSystem(u"d20"_s);
    b.setStats({ { u"STR"_s, u"8"_s }, { u"DEX"_s, u"14 (+2)"_s }, { QString(), QString() } });
    b.setActions({ { u"Scimitar"_s, u"+4 to hit"_s } });
    b.setNotes(u"Sneaky"_s);
    QJsonObject json;
    app::persistence::writeStatBlockObject(json, b);
    const auto back = app::persistence::readStatBlockObject(b.id(), throughJsonText(json));
    EXPECT_EQ(back->title(), b.title());
    EXPECT_EQ(back->system(), b.system());
    EXPECT_EQ(back->stats(), b.stats());
    EXPECT_EQ(back->actions(), b.actions());
    EXPECT_EQ(back->notes(), b.notes());
}

TEST(StatBlockFormat, MissingListsAreWrittenBackEmpty)
{
    const auto b = app::persistence::readStatBlockObject(
        ContentId::create(), parseJsonObject(R"({"title": "Ooze", "stats": [], "notes": null})"));
    EXPECT_TRUE(b->stats().empty());
    EXPECT_TRUE(b->actions().empty());
    EXPECT_TRUE(b->notes().isEmpty());
    QJsonObject json;
    app::persistence::writeStatBlockObject(json, *b);
    EXPECT_EQ(json.keys(), (QStringList { u"actions"_s, u"notes"_s, u"stats"_s, u"system"_s, u"title"_s }));
    EXPECT_EQ(json.value(u"actions").toArray().size(), 0);
    EXPECT_EQ(json.value(u"stats").toArray().size(), 0);
}

TEST(StatBlockFormat, ElementFallbacks)
{
    const auto b = app::persistence::readStatBlockObject(ContentId::create(), parseJsonObject(R"({
        "stats": [{"label": "AC"}, 3, {"value": "12"}],
        "actions": [{"text": "Bite"}, null]
    })"));
    EXPECT_EQ(b->stats(), (std::vector<StatBlockStat> { { u"AC"_s, {} }, {}, { {}, u"12"_s } }));
    EXPECT_EQ(b->actions(), (std::vector<StatBlockAction> { { {}, u"Bite"_s }, {} }));
}
