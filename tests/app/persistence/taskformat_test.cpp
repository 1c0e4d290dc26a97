#include "app/persistence/taskformat.h"
#include "core/task/task.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <tuple>

using namespace iw;
using namespace Qt::Literals::StringLiterals;
using core::foundation::ContentId;
using core::task::SubmissionKind;
using core::task::Task;
using core::task::TaskPriority;
using core::task::TaskSubmission;

namespace {

auto taskState(const Task &t)
{
    return std::make_tuple(t.title(), t.description(), t.done(), t.priority(), t.dueDate(), t.board(), t.status(),
        t.targetId(), t.sortIndex(), t.submission());
}

std::unique_ptr<Task> readTask(const char *text)
{
    return app::persistence::readTaskObject(ContentId::create(), QJsonDocument::fromJson(QByteArray(text)).object());
}

QJsonObject writtenTask(const Task &t)
{
    QJsonObject json;
    app::persistence::writeTaskObject(json, t);
    return json;
}

std::unique_ptr<Task> roundTrip(const Task &t)
{
    const QByteArray bytes = QJsonDocument(writtenTask(t)).toJson();
    return app::persistence::readTaskObject(t.id(), QJsonDocument::fromJson(bytes).object());
}

} // namespace

TEST(TaskFormat, RoundTrip)
{
    const struct
    {
        const char *name;
        std::function<void(Task &)> fill;
    } rows[] = {
        { "new task", [](Task &) {} },
        { "every field",
            [](Task &t) {
                t.setDescription(u"Line one\nLine two"_s);
                t.setDone(true);
                t.setPriority(TaskPriority::urgent);
                t.setDueDate(QDate(2024, 3, 5));
                t.setBoard(u"Submissions"_s);
                t.setStatus(u"Querying"_s);
                t.setTargetId(ContentId::create());
                t.setSortIndex(-7);
                t.setSubmission(
                    TaskSubmission { u"Acme Books"_s, SubmissionKind::publisher, QDate(2023, 12, 31), u"Full MS"_s });
            } },
        { "empty board and status",
            [](Task &t) {
                t.setBoard(QString());
                t.setStatus(QString());
                t.setPriority(TaskPriority::low);
            } },
        { "submission with notes only",
            [](Task &t) {
                t.setSubmission(TaskSubmission { QString(), SubmissionKind::other, QDate(), u"n"_s });
            } },
    };
    for (const auto &row : rows) {
        Task t(ContentId::create(), u"Query letters"_s);
        row.fill(t);
        const auto back = roundTrip(t);
        EXPECT_TRUE(taskState(*back) == taskState(t)) << row.name;
    }
}

TEST(TaskFormat, WrittenForm)
{
    Task t(ContentId::create(), u"T"_s);
    t.setDueDate(QDate(2024, 3, 5));
    QJsonObject json = writtenTask(t);
    EXPECT_EQ(json.keys(),
        (QStringList { u"board"_s, u"description"_s, u"done"_s, u"dueDate"_s, u"priority"_s, u"sortIndex"_s,
            u"status"_s, u"targetId"_s, u"title"_s }));
    EXPECT_EQ(json.value(u"dueDate").toString(), u"2024-03-05");
    EXPECT_EQ(json.value(u"priority").toString(), u"normal");
    EXPECT_EQ(json.value(u"targetId").toString(), QString());
    EXPECT_TRUE(json.value(u"done").isBool());

    t.setSubmission(TaskSubmission { u"Agent"_s, SubmissionKind::contest, QDate(), QString() });
    json = writtenTask(t);
    EXPECT_EQ(json.value(u"submission").toObject().keys(),
        (QStringList { u"kind"_s, u"notes"_s, u"recipient"_s, u"submittedOn"_s }));
    EXPECT_EQ(json.value(u"submission").toObject().value(u"kind").toString(), u"contest");
}

// What the writer cannot carry: the kind of an otherwise empty submission and
// values outside their tables.
TEST(TaskFormat, LossyCasesReadBackAsDefaults)
{
    Task t(ContentId::create(), u"T"_s);
    t.setSubmission(TaskSubmission { QString(), SubmissionKind::contest, QDate(), QString() });
    EXPECT_FALSE(writtenTask(t).contains(u"submission"));
    EXPECT_EQ(roundTrip(t)->submission().kind, SubmissionKind::agent);

    t.setPriority(static_cast<TaskPriority>(9));
    EXPECT_EQ(writtenTask(t).value(u"priority").toString(), QString());
    EXPECT_EQ(roundTrip(t)->priority(), TaskPriority::normal);

    t.setSubmission(TaskSubmission { u"R"_s, static_cast<SubmissionKind>(12), QDate(), QString() });
    EXPECT_EQ(writtenTask(t).value(u"submission").toObject().value(u"kind").toString(), QString());
    EXPECT_EQ(roundTrip(t)->submission().kind, SubmissionKind::agent);
}

TEST(TaskFormat, Fallbacks)
{
    const auto bare = readTask(R"({"title": "Bare"})");
    EXPECT_TRUE(bare->board().isEmpty());
    EXPECT_TRUE(bare->status().isEmpty());
    EXPECT_EQ(bare->priority(), TaskPriority::normal);
    EXPECT_FALSE(bare->dueDate().isValid());
    EXPECT_EQ(bare->sortIndex(), 0);
    EXPECT_TRUE(bare->targetId().isNull());
    EXPECT_TRUE(bare->submission().isEmpty());

    const struct
    {
        const char *name;
        const char *json;
        TaskPriority priority;
        QDate due;
        int sortIndex;
    } rows[] = {
        { "capital High", R"({"priority": "High"})", TaskPriority::normal, {}, 0 },
        { "empty priority", R"({"priority": ""})", TaskPriority::normal, {}, 0 },
        { "high", R"({"priority": "high", "dueDate": "2024-03-05"})", TaskPriority::high, QDate(2024, 3, 5), 0 },
        { "empty due date", R"({"dueDate": ""})", TaskPriority::normal, {}, 0 },
        { "unreadable due date", R"({"dueDate": "5 March"})", TaskPriority::normal, {}, 0 },
        { "fractional sortIndex", R"({"sortIndex": 2.5})", TaskPriority::normal, {}, 0 },
        { "sortIndex as text", R"({"sortIndex": "3"})", TaskPriority::normal, {}, 0 },
        { "whole sortIndex", R"({"sortIndex": 3.0})", TaskPriority::normal, {}, 3 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto t = readTask(row.json);
        EXPECT_EQ(t->priority(), row.priority);
        EXPECT_EQ(t->dueDate(), row.due);
        EXPECT_EQ(t->sortIndex(), row.sortIndex);
    }

    const auto odd = readTask(R"({
        "done": "yes",
        "targetId": "{0F8FAD5B-D9CB-469F-A165-70867728950E}",
        "submission": {"kind": "Magazine", "submittedOn": "2024-02-30", "recipient": 4, "notes": "n"}
    })");
    EXPECT_FALSE(odd->done());
    EXPECT_EQ(odd->targetId().toString(), u"0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(odd->submission(), (TaskSubmission { QString(), SubmissionKind::agent, QDate(), u"n"_s }));
    EXPECT_EQ(writtenTask(*odd).value(u"targetId").toString(), u"0f8fad5b-d9cb-469f-a165-70867728950e");
}
