#include "app/planning/beattemplates.h"

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using iw::app::planning::Beat;
using iw::app::planning::beatDocument;
using iw::app::planning::BeatTemplate;
using iw::app::planning::beatTemplates;
using iw::app::planning::findBeatTemplate;
using iw::app::planning::unfilledBeats;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::plot::BeatAssignment;
using iw::core::plot::BeatSheet;
using iw::core::project::Project;

namespace {

TEST(BeatTemplates, FourTemplatesKeepTheirInvariants)
{
    const std::vector<BeatTemplate> templates = beatTemplates();
    ASSERT_EQ(templates.size(), 4u);
    const std::vector<std::pair<QString, size_t>> expected = {
        { QStringLiteral("three-act"), 7 },
        { QStringLiteral("heros-journey"), 12 },
        { QStringLiteral("save-the-cat"), 15 },
        { QStringLiteral("snowflake"), 10 },
    };
    for (size_t i = 0; i < templates.size(); ++i) {
        const BeatTemplate &beatTemplate = templates[i];
        SCOPED_TRACE(beatTemplate.id.toStdString());
        EXPECT_EQ(beatTemplate.id, expected[i].first);
        EXPECT_EQ(beatTemplate.beats.size(), expected[i].second);
        EXPECT_FALSE(beatTemplate.name.isEmpty());
        EXPECT_TRUE(beatTemplate.description.endsWith(QLatin1Char('.')));
        std::set<QString> titles;
        double previous = 0;
        for (const Beat &beat : beatTemplate.beats) {
            EXPECT_TRUE(titles.insert(beat.title).second) << beat.title.toStdString();
            EXPECT_GE(beat.position, previous) << beat.title.toStdString();
            EXPECT_FALSE(beat.description.isEmpty());
            previous = beat.position;
        }
        ASSERT_FALSE(beatTemplate.beats.empty());
        EXPECT_EQ(beatTemplate.beats.back().position, 100.0);
    }
    // Only "Midpoint" is shared between templates.
    std::map<QString, int> uses;
    for (const BeatTemplate &beatTemplate : templates) {
        for (const Beat &beat : beatTemplate.beats)
            ++uses[beat.title];
    }
    for (const auto &[title, count] : uses)
        EXPECT_EQ(count, title == QStringLiteral("Midpoint") ? 2 : 1) << title.toStdString();
}

TEST(BeatTemplates, FindMatchesTheExactIdOnlyAndKeepsItsPointer)
{
    EXPECT_EQ(findBeatTemplate(QString()), nullptr);
    EXPECT_EQ(findBeatTemplate(QStringLiteral("four-act")), nullptr);
    EXPECT_EQ(findBeatTemplate(QStringLiteral("Save-The-Cat")), nullptr);
    EXPECT_EQ(findBeatTemplate(QStringLiteral("Three-Act")), nullptr);
    const BeatTemplate *found = findBeatTemplate(QStringLiteral("save-the-cat"));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->beats.size(), 15u);
    EXPECT_EQ(found->beats.front().title, QStringLiteral("Opening Image"));
    EXPECT_EQ(found->beats.front().position, 1.0);
    EXPECT_EQ(findBeatTemplate(QStringLiteral("save-the-cat")), found);
    EXPECT_EQ(*found, beatTemplates()[2]);
}

// What a beat-sheet case sets up: assignments naming documents by a label
// ("chapter" and "scene" are documents, "person" is an entity, "gone" names
// no object, "none" is the null id).
struct BeatSheetCase
{
    const char *name;
    QString sheetTemplate;
    std::vector<std::pair<QString, QString>> assignments; // beat title -> label
    QString askedBeat;
    QString expectedDocument; // label; empty for null
    QString askedTemplate;
    size_t expectedUnfilled;
};

class BeatSheetProject
{
public:
    BeatSheetProject()
    {
        m_ids[QStringLiteral("chapter")] = addDocument(QStringLiteral("Chapter"));
        m_ids[QStringLiteral("scene")] = addDocument(QStringLiteral("Scene"));
        const ContentId person = ContentId::create();
        m_project.addObject(
            std::make_unique<iw::core::entity::Entity>(person, CategoryId::create(), QStringLiteral("Person")));
        m_ids[QStringLiteral("person")] = person;
        m_ids[QStringLiteral("gone")] = ContentId::create();
        m_ids[QStringLiteral("none")] = ContentId();
    }

    void apply(const BeatSheetCase &sheetCase)
    {
        BeatSheet sheet;
        sheet.templateId = sheetCase.sheetTemplate;
        for (const auto &[beat, label] : sheetCase.assignments)
            sheet.assignments.push_back(BeatAssignment { beat, m_ids.at(label) });
        m_project.setBeatSheet(sheet);
    }

    QString labelOf(const Document *document) const
    {
        if (!document)
            return {};
        for (const auto &[label, id] : m_ids) {
            if (id == document->id())
                return label;
        }
        return QStringLiteral("?");
    }

    Project &project() { return m_project; }

private:
    ContentId addDocument(const QString &title)
    {
        const ContentId id = ContentId::create();
        m_project.addObject(std::make_unique<Document>(id, DocumentKind::prose, title));
        return id;
    }

    Project m_project;
    std::map<QString, ContentId> m_ids;
};

TEST(BeatTemplates, BeatDocumentAndUnfilledBeatsFollowTheSheet)
{
    const QString threeAct = QStringLiteral("three-act");
    const QString saveTheCat = QStringLiteral("save-the-cat");
    const QString inciting = QStringLiteral("Inciting Incident");
    const QString opening = QStringLiteral("Opening Image");
    const std::vector<BeatSheetCase> cases = {
        { "empty sheet", QString(), {}, QStringLiteral("Setup"), QString(), threeAct, 7 },
        { "a beat of another template is never counted", threeAct,
            { { opening, QStringLiteral("chapter") }, { inciting, QStringLiteral("scene") } }, inciting,
            QStringLiteral("scene"), threeAct, 6 },
        { "the sheet's template differs from the one asked about", threeAct,
            { { opening, QStringLiteral("chapter") }, { inciting, QStringLiteral("scene") } }, opening,
            QStringLiteral("chapter"), saveTheCat, 15 },
        { "a null document id is passed over", threeAct,
            { { inciting, QStringLiteral("none") }, { inciting, QStringLiteral("chapter") } }, inciting,
            QStringLiteral("chapter"), threeAct, 6 },
        { "a deleted object ends the search", threeAct,
            { { inciting, QStringLiteral("gone") }, { inciting, QStringLiteral("chapter") } }, inciting, QString(),
            threeAct, 7 },
        { "an object that is no document ends the search", threeAct,
            { { inciting, QStringLiteral("person") }, { inciting, QStringLiteral("chapter") } }, inciting, QString(),
            threeAct, 7 },
        { "titles compare case-sensitively", threeAct, { { QStringLiteral("midpoint"), QStringLiteral("chapter") } },
            QStringLiteral("Midpoint"), QString(), threeAct, 7 },
        { "a filled beat of the applied template", saveTheCat,
            { { QStringLiteral("Midpoint"), QStringLiteral("chapter") }, { opening, QStringLiteral("scene") } },
            QStringLiteral("Midpoint"), QStringLiteral("chapter"), saveTheCat, 13 },
    };
    for (const BeatSheetCase &sheetCase : cases) {
        SCOPED_TRACE(sheetCase.name);
        BeatSheetProject fixture;
        fixture.apply(sheetCase);
        EXPECT_EQ(fixture.labelOf(beatDocument(fixture.project(), sheetCase.askedBeat)), sheetCase.expectedDocument);
        const BeatTemplate *asked = findBeatTemplate(sheetCase.askedTemplate);
        ASSERT_NE(asked, nullptr);
        const std::vector<Beat> unfilled = unfilledBeats(fixture.project(), *asked);
        EXPECT_EQ(unfilled.size(), sheetCase.expectedUnfilled);
        // The unfilled beats keep template order.
        size_t next = 0;
        for (const Beat &beat : unfilled) {
            while (next < asked->beats.size() && asked->beats[next].title != beat.title)
                ++next;
            EXPECT_LT(next, asked->beats.size()) << beat.title.toStdString();
        }
    }
}

} // namespace
