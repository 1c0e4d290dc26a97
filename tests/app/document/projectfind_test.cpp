#include "app/document/projectfind.h"

#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iw::app::document {
namespace {

using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;

struct ReferenceRow
{
    const char *name;
    QString body;
    QString pattern;
    QString replacement;
    QString expected;
    int count;
};

class ReplaceOutsideReferences : public ::testing::TestWithParam<ReferenceRow>
{ };

TEST_P(ReplaceOutsideReferences, LeavesEmbedsAndNotesWhole)
{
    const ReferenceRow &row = GetParam();
    const markup::ReplaceResult result
        = replaceOutsideReferences(row.body, QRegularExpression(row.pattern), row.replacement);
    EXPECT_EQ(result.text, row.expected);
    EXPECT_EQ(result.count, row.count);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplaceOutsideReferences,
    ::testing::Values(ReferenceRow { "plain", QStringLiteral("a cat and a cat"), QStringLiteral("cat"),
                          QStringLiteral("dog"), QStringLiteral("a dog and a dog"), 2 },
        ReferenceRow { "footnote id kept", QStringLiteral("fine[^fn1] fn"), QStringLiteral("fn"), QStringLiteral("X"),
            QStringLiteral("fine[^fn1] X"), 1 },
        ReferenceRow { "embed target kept", QStringLiteral("Map ![[Map of the North]] map"), QStringLiteral("(?i)map"),
            QStringLiteral("chart"), QStringLiteral("chart ![[Map of the North]] chart"), 2 },
        ReferenceRow { "match across a reference skipped", QStringLiteral("one[^fn1]two"), QStringLiteral("one.*two"),
            QStringLiteral("Z"), QStringLiteral("one[^fn1]two"), 0 },
        ReferenceRow { "captures expand", QStringLiteral("Ana Ruiz, Ben Ode"), QStringLiteral("(\\w+) (\\w+)"),
            QStringLiteral("\\2 \\1"), QStringLiteral("Ruiz Ana, Ode Ben"), 2 },
        ReferenceRow { "empty matches ignored", QStringLiteral("abc"), QStringLiteral("x*"), QStringLiteral("-"),
            QStringLiteral("abc"), 0 },
        ReferenceRow { "invalid pattern changes nothing", QStringLiteral("a(b"), QStringLiteral("("),
            QStringLiteral("-"), QStringLiteral("a(b"), 0 }),
    [](const ::testing::TestParamInfo<ReferenceRow> &named) {
        std::string name = named.param.name;
        for (char &c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

class ProjectFind : public ::testing::Test
{
protected:
    Document *add(const QString &title, const QString &body, ContentId parent = {})
    {
        auto document = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, title);
        document->setBody(body);
        document->setParentId(parent);
        document->setSortOrder(order++);
        return static_cast<Document *>(project.addObject(std::move(document)));
    }

    core::project::Project project;
    core::undo::UndoStack stack;
    int order = 0;
};

TEST_F(ProjectFind, ScopesNarrowToTheSectionAndTheDocument)
{
    Document *part = add(QStringLiteral("Part"), QStringLiteral("the end"));
    Document *scene = add(QStringLiteral("Scene"), QStringLiteral("the start"), part->id());
    Document *other = add(QStringLiteral("Other"), QStringLiteral("the middle"));
    EXPECT_EQ(scopeDocumentIds(project, SearchScope::wholeProject, scene->id()),
        (std::vector<ContentId> { part->id(), scene->id(), other->id() }));
    EXPECT_EQ(scopeDocumentIds(project, SearchScope::currentSection, part->id()),
        (std::vector<ContentId> { part->id(), scene->id() }));
    EXPECT_EQ(
        scopeDocumentIds(project, SearchScope::currentDocument, scene->id()), (std::vector<ContentId> { scene->id() }));
    EXPECT_TRUE(scopeDocumentIds(project, SearchScope::currentDocument, ContentId()).empty());
}

TEST_F(ProjectFind, FindsMatchesPerDocumentOutsideReferences)
{
    Document *first = add(QString(), QStringLiteral("fn one\nand fn[^fn1] two"));
    add(QStringLiteral("Quiet"), QStringLiteral("nothing here"));
    const std::vector<DocumentMatches> found = findInDocuments(project,
        scopeDocumentIds(project, SearchScope::wholeProject, ContentId()), QRegularExpression(QStringLiteral("fn")));
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].documentId, first->id());
    EXPECT_EQ(found[0].title, QStringLiteral("(untitled)"));
    ASSERT_EQ(found[0].matches.size(), 2U);
    EXPECT_EQ(found[0].matches[1].column, 4);
}

// A whole manuscript's documents are found another way than a few
// documents': both must give the same matches in the order of the ids,
// an id no longer in the project left out.
TEST_F(ProjectFind, ManyDocumentsFindWhatEachFindsAlone)
{
    std::vector<ContentId> ids;
    for (int index = 0; index < 60; ++index) {
        const QString body = index % 3 == 0 ? QStringLiteral("Kara and kara\nthen Kara[^n] again")
            : index % 3 == 1                ? QStringLiteral("nobody here")
                                            : QStringLiteral("![[Kara]] and Kara");
        ids.push_back(add(QStringLiteral("Scene %1").arg(index), body)->id());
    }
    std::reverse(ids.begin(), ids.end());
    ids.insert(ids.begin() + 10, ContentId::create());
    const QRegularExpression expression(QStringLiteral("kara"), QRegularExpression::CaseInsensitiveOption);

    std::vector<DocumentMatches> oneByOne;
    for (const ContentId id : ids) {
        for (DocumentMatches &entry : findInDocuments(project, { id }, expression))
            oneByOne.push_back(std::move(entry));
    }
    const std::vector<DocumentMatches> together = findInDocuments(project, ids, expression);
    ASSERT_EQ(together.size(), 40U);
    ASSERT_EQ(together.size(), oneByOne.size());
    for (std::size_t i = 0; i < together.size(); ++i) {
        EXPECT_EQ(together[i].documentId, oneByOne[i].documentId);
        EXPECT_EQ(together[i].title, oneByOne[i].title);
        EXPECT_EQ(together[i].matches, oneByOne[i].matches);
    }
    EXPECT_EQ(together.front().title, QStringLiteral("Scene 59"));
    EXPECT_EQ(together.front().matches.size(), 1U); // the embed's name is not searched
}

TEST_F(ProjectFind, ReplaceAllIsOneStepThatUndoesExactly)
{
    Document *first = add(QStringLiteral("One"), QStringLiteral("Kara met Kara[^fn1]."));
    Document *second = add(QStringLiteral("Two"), QStringLiteral("Kara left."));
    Document *third = add(QStringLiteral("Three"), QStringLiteral("Nobody."));
    const std::vector<ContentId> ids = scopeDocumentIds(project, SearchScope::wholeProject, ContentId());
    ProjectReplacement plan
        = planReplaceInDocuments(project, ids, QRegularExpression(QStringLiteral("Kara")), QStringLiteral("Mira"));
    ASSERT_TRUE(plan.command);
    EXPECT_EQ(plan.occurrences, 3);
    EXPECT_EQ(plan.documents, 2);
    EXPECT_EQ(plan.command->text(), QStringLiteral("Replace in Project"));
    stack.push(std::move(plan.command));
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(first->body(), QStringLiteral("Mira met Mira[^fn1]."));
    EXPECT_EQ(second->body(), QStringLiteral("Mira left."));
    stack.undo();
    EXPECT_EQ(first->body(), QStringLiteral("Kara met Kara[^fn1]."));
    EXPECT_EQ(second->body(), QStringLiteral("Kara left."));
    EXPECT_EQ(third->body(), QStringLiteral("Nobody."));

    const ProjectReplacement none
        = planReplaceInDocuments(project, ids, QRegularExpression(QStringLiteral("Zed")), QStringLiteral("Q"));
    EXPECT_FALSE(none.command);
    EXPECT_EQ(none.occurrences, 0);
}

} // namespace
} // namespace iw::app::document
