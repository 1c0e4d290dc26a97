/*
 * Converts a task to and from the keys of its JSON object. Reading builds a Task with the id
 * passed in and fills it through its setters, with a fallback for a missing or mistyped value;
 * writing inserts the same keys into an object the caller supplies. Dates go through a pair of
 * helpers that turn an invalid date into an empty text and back.
 */
#include "app/persistence/taskformat.h"

#include "app/json/jsonvalues.h"
#include "core/task/task.h"

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::task;
using namespace Qt::Literals::StringLiterals;

namespace {

// A missing or non-string value becomes an empty text, which parses to an invalid QDate, so no
// separate check is needed.
QDate dateValue(const QJsonValue &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

std::unique_ptr<Task> readTaskObject(ContentId id, const QJsonObject &json)
{
    auto task = std::make_unique<Task>(id, json.value(u"title").toString());
    task->setDescription(json.value(u"description").toString());
    task->setDone(json.value(u"done").toBool(false));
    task->setBoard(json.value(u"board").toString());
    // An absent priority and an unknown name both end as normal, and the next write stores that in
    // place of the unknown name.
    task->setPriority(taskPriorityFromName(json.value(u"priority").toString()).value_or(TaskPriority::normal));
    task->setDueDate(dateValue(json.value(u"dueDate")));
    task->setStatus(json.value(u"status").toString());
    task->setTargetId(json::parseId<ContentId>(json.value(u"targetId")));
    task->setSortIndex(json::clampedIntOr(json.value(u"sortIndex"), 0));
    // Tests for the key, not its content: a submission that is no object still reaches
    // setSubmission, with empty texts, an invalid date and kind agent.
    if (json.contains(u"submission")) {
        const QJsonObject object = json.value(u"submission").toObject();
        TaskSubmission submission;
        submission.recipient = object.value(u"recipient").toString();
        submission.kind = submissionKindFromName(object.value(u"kind").toString()).value_or(SubmissionKind::agent);
        submission.submittedOn = dateValue(object.value(u"submittedOn"));
        submission.notes = object.value(u"notes").toString();
        task->setSubmission(std::move(submission));
    }
    return task;
}

void writeTaskObject(QJsonObject &json, const Task &task)
{
    json.insert(u"title", task.title());
    json.insert(u"description", task.description());
    json.insert(u"done", task.done());
    json.insert(u"board", task.board());
    json.insert(u"priority", taskPriorityName(task.priority()));
    json.insert(u"dueDate", dateText(task.dueDate()));
    json.insert(u"status", task.status());
    json.insert(u"targetId", json::idText(task.targetId()));
    json.insert(u"sortIndex", task.sortIndex());
    const TaskSubmission &submission = task.submission();
    // The key is left out, not removed, so json should not already hold a submission.
    if (!submission.isEmpty()) {
        json.insert(u"submission",
            QJsonObject { { u"recipient"_s, submission.recipient }, { u"kind"_s, submissionKindName(submission.kind) },
                { u"submittedOn"_s, dateText(submission.submittedOn) }, { u"notes"_s, submission.notes } });
    }
}

} // namespace iw::app::persistence
