#include "core/task/task.h"

#include "core/foundation/enumnames.h"

#include <utility>

namespace iw::core::task {

namespace {

constexpr foundation::EnumName<TaskPriority> kPriorityNames[] = {
    { TaskPriority::low, u"low" },
    { TaskPriority::normal, u"normal" },
    { TaskPriority::high, u"high" },
    { TaskPriority::urgent, u"urgent" },
};

constexpr foundation::EnumName<SubmissionKind> kSubmissionKindNames[] = {
    { SubmissionKind::agent, u"agent" },
    { SubmissionKind::publisher, u"publisher" },
    { SubmissionKind::magazine, u"magazine" },
    { SubmissionKind::contest, u"contest" },
    { SubmissionKind::other, u"other" },
};

} // namespace

std::optional<TaskPriority> taskPriorityFromName(QStringView name)
{
    return foundation::enumFromName(kPriorityNames, name);
}

QString taskPriorityName(TaskPriority priority)
{
    return foundation::enumName(kPriorityNames, priority);
}

std::optional<SubmissionKind> submissionKindFromName(QStringView name)
{
    return foundation::enumFromName(kSubmissionKindNames, name);
}

QString submissionKindName(SubmissionKind kind)
{
    return foundation::enumName(kSubmissionKindNames, kind);
}

Task::Task(ContentId id, QString title) : ContentObject(id, content::ObjectKind::task), m_title(std::move(title))
{ }

} // namespace iw::core::task
