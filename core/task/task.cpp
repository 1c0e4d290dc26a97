#include "core/task/task.h"

#include <array>
#include <utility>

namespace iw::core::task {

namespace {

constexpr std::array<std::pair<TaskPriority, QStringView>, 4> kPriorityNames { {
    { TaskPriority::low, u"low" },
    { TaskPriority::normal, u"normal" },
    { TaskPriority::high, u"high" },
    { TaskPriority::urgent, u"urgent" },
} };

constexpr std::array<std::pair<SubmissionKind, QStringView>, 5> kSubmissionKindNames { {
    { SubmissionKind::agent, u"agent" },
    { SubmissionKind::publisher, u"publisher" },
    { SubmissionKind::magazine, u"magazine" },
    { SubmissionKind::contest, u"contest" },
    { SubmissionKind::other, u"other" },
} };

template <typename Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, QStringView>, N> &table, Enum value)
{
    for (const auto &[entry, name] : table) {
        if (entry == value)
            return name.toString();
    }
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, QStringView>, N> &table, QStringView name)
{
    for (const auto &[entry, text] : table) {
        if (text == name)
            return entry;
    }
    return std::nullopt;
}

} // namespace

std::optional<TaskPriority> taskPriorityFromName(QStringView name)
{
    return valueOf(kPriorityNames, name);
}

QString taskPriorityName(TaskPriority priority)
{
    return nameOf(kPriorityNames, priority);
}

std::optional<SubmissionKind> submissionKindFromName(QStringView name)
{
    return valueOf(kSubmissionKindNames, name);
}

QString submissionKindName(SubmissionKind kind)
{
    return nameOf(kSubmissionKindNames, kind);
}

Task::Task(ContentId id, QString title) : ContentObject(id, content::ObjectKind::task), m_title(std::move(title))
{ }

} // namespace iw::core::task
