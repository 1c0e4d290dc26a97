/*
 * Checks how a document named by title or id is found, and the exact text a client gets when it is
 * refused. One fixture holds documents chosen to collide or to be excluded; a table of cases turns
 * it into tool arguments and the expected document or message, and a single loop runs them all. A
 * further test calls the message-building functions directly, with titles that contain placeholder
 * marks.
 */
#include "app/mcp/document/documentlookup.h"

#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/foundation/id.h"

#include "support/mcpdocuments.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::test::addDocument;

namespace {

struct LookupFixture
{
    iw::app::workspace::Workspace workspace;
    // Refers into workspace, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    iw::core::project::Project &project = workspace.project();
    Document *harbour = nullptr;
    Document *twin = nullptr;
    Document *hidden = nullptr;
    Document *child = nullptr;
    std::vector<Document *> echoes;
    ContentId entity;

    LookupFixture()
    {
        harbour = addDocument(project, { u"Harbour"_qs, {}, 0, u"one two"_qs });
        twin = addDocument(project, { u"Twin"_qs, {}, 1 });
        // Equal to "Twin" once trimmed and lowered, but excluded. The title "twin" must therefore
        // find the open one and not be called ambiguous.
        addDocument(project, { u"twin "_qs, {}, 2 })->setAiExcluded(true);
        // Two excluded documents and no open one under the same title: the refusal is about
        // exclusion, not about there being more than one.
        addDocument(project, { u"Ghost"_qs, {}, 3 })->setAiExcluded(true);
        addDocument(project, { u"ghost"_qs, {}, 4 })->setAiExcluded(true);
        hidden = addDocument(project, { u"Hidden"_qs, {}, 5 });
        hidden->setAiExcluded(true);
        // Only the parent is excluded. Child carries no mark of its own and is expected to be
        // found by title.
        Document *vault = addDocument(project, { u"Vault"_qs, {}, 6 });
        vault->setAiExcluded(true);
        child = addDocument(project, { u"Child"_qs, vault->id(), 0 });
        // Three matches that differ in kind and length, with three, zero and two words, so each
        // line of the ambiguity message can be told from the others. They are sorted below because
        // that message lists them in object order.
        echoes = { addDocument(project, { u"Echo"_qs, {}, 7, u"a b c"_qs }),
            addDocument(project, { u"echo"_qs, {}, 8, QString(), DocumentKind::note }),
            addDocument(project, { u"ECHO"_qs, {}, 9, u"x y"_qs, DocumentKind::note }) };
        // Object order is id order.
        std::sort(echoes.begin(), echoes.end(), [](Document *a, Document *b) { return a->id() < b->id(); });
        // An entity that shares the title "Echo". Its id exists but is no document's, so a lookup
        // by that id must fail, and the title must still yield three matches, not four.
        entity = ContentId::create();
        project.addObject(
            std::make_unique<iw::core::entity::Entity>(entity, iw::core::foundation::CategoryId::create(), u"Echo"_qs));
    }
};

struct LookupCase
{
    const char *name;
    // A function rather than a plain value, because the table is built before any fixture exists
    // and the ids are known only from the fixture.
    std::function<QJsonObject(const LookupFixture &)> arguments;
    // The document found, or null with the refusal text.
    std::function<const Document *(const LookupFixture &)> found;
    // Used only when found is empty; the test picks its branch by that. A case fills in one of the
    // two and leaves the other as {}.
    std::function<QString(const LookupFixture &)> error;
};

QJsonObject byTitle(const QString &title)
{
    return { { u"title"_qs, title } };
}

QJsonObject byId(const QString &id)
{
    return { { u"id"_qs, id } };
}

// Refusals for a title repeat it as typed, without the outer blanks: " hidden" gives 'hidden' and
// "GHOST" gives 'GHOST'. Refusals by id show the stored title, 'Hidden'.
const LookupCase kLookupCases[] = {
    { "title in another case and with blanks", [](const LookupFixture &) { return byTitle(u"  hARBOUR "_qs); },
        [](const LookupFixture &f) { return f.harbour; }, {} },
    { "id without braces", [](const LookupFixture &f) { return byId(f.harbour->id().toString()); },
        [](const LookupFixture &f) { return f.harbour; }, {} },
    { "id with braces", [](const LookupFixture &f) { return byId(f.harbour->id().uuid().toString(QUuid::WithBraces)); },
        [](const LookupFixture &f) { return f.harbour; }, {} },
    { "id of an entity", [](const LookupFixture &f) { return byId(f.entity.toString()); }, {},
        [](const LookupFixture &f) { return u"No document with id '%1' exists."_qs.arg(f.entity.toString()); } },
    { "text that is no id", [](const LookupFixture &) { return byId(u"chapter-7"_qs); }, {},
        [](const LookupFixture &) { return u"No document with id 'chapter-7' exists."_qs; } },
    { "unknown title", [](const LookupFixture &) { return byTitle(u"Lighthouse"_qs); }, {},
        [](const LookupFixture &) { return u"No document titled 'Lighthouse' exists."_qs; } },
    { "title and id naming different documents",
        [](const LookupFixture &f) {
            // The id wins: the result is Harbour, and the title "Twin" is passed over without an
            // error.
            return QJsonObject { { u"title"_qs, u"Twin"_qs }, { u"id"_qs, f.harbour->id().toString() } };
        },
        [](const LookupFixture &f) { return f.harbour; }, {} },
    { "excluded self by id", [](const LookupFixture &f) { return byId(f.hidden->id().toString()); }, {},
        [](const LookupFixture &) { return u"'Hidden' is excluded from AI."_qs; } },
    { "excluded self by title, named as typed", [](const LookupFixture &) { return byTitle(u" hidden"_qs); }, {},
        [](const LookupFixture &) { return u"'hidden' is excluded from AI."_qs; } },
    { "excluded twin", [](const LookupFixture &) { return byTitle(u"twin"_qs); },
        [](const LookupFixture &f) { return f.twin; }, {} },
    { "two excluded twins", [](const LookupFixture &) { return byTitle(u"GHOST"_qs); }, {},
        [](const LookupFixture &) { return u"'GHOST' is excluded from AI."_qs; } },
    { "under an excluded parent", [](const LookupFixture &) { return byTitle(u"Child"_qs); },
        [](const LookupFixture &f) { return f.child; }, {} },
    { "three same-titled documents", [](const LookupFixture &) { return byTitle(u"echo"_qs); }, {},
        [](const LookupFixture &f) {
            const auto line = [](const Document *d) {
                const bool prose = d->kind() == DocumentKind::prose;
                // Works the count out from the fixture: no body gives 0, the prose "a b c" gives 3
                // and the note "x y" gives 2.
                const int words = d->body().isEmpty() ? 0 : (prose ? 3 : 2);
                return u"- %1 (%2, %3 words)"_qs.arg(
                    d->id().toString(), prose ? u"prose"_qs : u"note"_qs, QString::number(words));
            };
            return u"More than one document is titled 'echo'; pass \"id\" to choose one:\n%1\n%2\n%3"_qs.arg(
                line(f.echoes[0]), line(f.echoes[1]), line(f.echoes[2]));
        } },
    { "neither given",
        [](const LookupFixture &) {
            // A title of blanks counts as none given, so the answer asks for a title and does not
            // say that no such document exists.
            return QJsonObject { { u"title"_qs, u"  "_qs } };
        },
        {}, [](const LookupFixture &) { return u"Provide the document \"title\" (or its id)."_qs; } },
};

} // namespace

TEST(DocumentLookup, FindsOrRefusesWithTheTextForTheClient)
{
    // Shared by all cases, which works because they only look things up. A case that changed the
    // project would affect those after it.
    const LookupFixture fixture;
    for (const LookupCase &c : kLookupCases) {
        SCOPED_TRACE(c.name);
        const auto lookup = iw::app::mcp::lookupDocument(fixture.workspace, c.arguments(fixture));
        if (c.found) {
            // Stops the test before *lookup is read from a failed result; the message shows why it
            // was refused.
            ASSERT_TRUE(lookup.ok()) << lookup.message().toStdString();
            EXPECT_EQ(*lookup, c.found(fixture));
        } else {
            ASSERT_FALSE(lookup.ok());
            EXPECT_EQ(lookup.message(), c.error(fixture));
        }
    }
}

TEST(DocumentLookup, SubjectNamesTheArgumentAndPlaceholdersAreNotExpandedTwice)
{
    iw::app::workspace::Workspace workspace;
    // Both titles match "Act %2", which forces the longer message. Were it filled in by chained
    // arg() calls, the "%2" of the title would be taken for a marker and replaced by the next
    // value.
    addDocument(workspace.project(), { u"Act %2"_qs });
    addDocument(workspace.project(), { u"act %2"_qs });
    // With neither title nor id, the last argument is worked into the message as it stands, inner
    // quotes included.
    EXPECT_EQ(iw::app::mcp::resolveDocument(workspace, QString(), QString(), u"scope \"scope\""_qs).message(),
        u"Provide the scope \"scope\" (or its id)."_qs);
    // Only the beginning is compared, since the rest lists generated ids.
    const QString ambiguous = iw::app::mcp::resolveDocument(workspace, u"Act %2"_qs, QString(), u"x"_qs).message();
    EXPECT_TRUE(ambiguous.startsWith(u"More than one document is titled 'Act %2'; pass \"id\" to choose one:\n- "_qs))
        << ambiguous.toStdString();
    // Belongs to no project and is not set to locked: the function just words the message. The
    // "%1" in the title has to come out unchanged.
    Document locked(ContentId::create(), DocumentKind::prose, u"Finale %1"_qs);
    EXPECT_EQ(iw::app::mcp::lockedDocumentMessage(locked),
        u"'Finale %1' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs);
}
