#pragma once

// Tasks, sources and comments added straight to a small in-memory project
// for the planning and research panel tests (not through the undo stack, so
// every step on the stack is one the panel pushed).

#include "core/research/comment.h"
#include "core/research/source.h"
#include "core/task/task.h"
#include "support/manuscriptproject.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>

namespace iw::test {

struct PlanningProject : ManuscriptProject
{
    // The labels of the undo steps, oldest first; the stack is left as found.
    QStringList undoLabels() const
    {
        QStringList labels;
        while (stack().canUndo()) {
            labels.prepend(stack().undoText());
            stack().undo();
        }
        while (stack().canRedo())
            stack().redo();
        return labels;
    }

    core::task::Task *addTask(const QString &title, const QString &status = QStringLiteral("To Do"),
        const QString &board = QStringLiteral("Tasks"), int sortIndex = 0)
    {
        auto task = std::make_unique<core::task::Task>(core::foundation::ContentId::create(), title);
        task->setStatus(status);
        task->setBoard(board);
        task->setSortIndex(sortIndex);
        auto *added = task.get();
        project().addObject(std::move(task));
        return added;
    }

    core::research::Source *addSource(
        const QString &title, const QString &key = QString(), std::map<QString, QString> fields = {})
    {
        auto source = std::make_unique<core::research::Source>(
            core::foundation::ContentId::create(), core::research::SourceType::book, title);
        source->setCitationKey(key);
        source->setFields(std::move(fields));
        auto *added = source.get();
        project().addObject(std::move(source));
        return added;
    }

    core::research::Comment *addComment(core::foundation::ContentId target, const QString &body,
        core::foundation::ContentId parent = {}, bool resolved = false, int minutesAfter = 0)
    {
        auto comment = std::make_unique<core::research::Comment>(core::foundation::ContentId::create(), target,
            QStringLiteral("Ada"), body, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(60 * minutesAfter));
        comment->setParentId(parent);
        comment->setResolved(resolved);
        auto *added = comment.get();
        project().addObject(std::move(comment));
        return added;
    }
};

} // namespace iw::test
