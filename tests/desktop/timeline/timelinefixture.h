#pragma once

// A small world for the timeline dialog tests: two timelines ("Main" and
// "Draft"), two entities (Aria, Port Vell) and helpers to add events. The
// project's bytes are what a save would write, so a test can tell that a
// cancelled dialog changed nothing at all.

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"
#include "support/mcpworld.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <memory>

namespace iw::test {

using core::foundation::ContentId;

struct TimelineFixture
{
    TimelineFixture()
    {
        core::project::Project &project = workspace->project();
        main = addTimeline(QStringLiteral("Main"));
        draft = addTimeline(QStringLiteral("Draft"));
        people = addCategory(project, QStringLiteral("People"));
        aria = addEntity(project, people, QStringLiteral("Aria"))->id();
        port = addEntity(project, people, QStringLiteral("Port Vell"))->id();
    }

    ContentId addTimeline(const QString &title)
    {
        auto timeline = std::make_unique<core::timeline::Timeline>(ContentId::create(), title);
        const ContentId id = timeline->id();
        workspace->project().addObject(std::move(timeline));
        return id;
    }

    ContentId addEvent(ContentId timeline, const QString &title, qint64 start, qint64 duration = 0)
    {
        auto event = std::make_unique<core::timeline::TimelineEvent>(ContentId::create(), timeline, title);
        event->setStartMinute(start);
        event->setDurationMinutes(duration);
        const ContentId id = event->id();
        workspace->project().addObject(std::move(event));
        return id;
    }

    core::timeline::TimelineEvent &event(ContentId id) const
    {
        return *workspace->project().objectAs<core::timeline::TimelineEvent>(id);
    }

    core::project::Project &project() const { return workspace->project(); }
    core::undo::UndoStack &stack() const { return workspace->undoStack(); }
    QMap<QString, QByteArray> bytes() const { return app::persistence::projectFiles(workspace->project()); }

    std::unique_ptr<app::workspace::Workspace> workspace = std::make_unique<app::workspace::Workspace>();
    core::foundation::CategoryId people;
    ContentId main;
    ContentId draft;
    ContentId aria;
    ContentId port;
};

// The first push button under the widget with exactly that text, or null.
inline QPushButton *pushButton(const QWidget &parent, const QString &text)
{
    for (QPushButton *button : parent.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

inline QAbstractButton *standardButton(const QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox *>()->button(which);
}

} // namespace iw::test
