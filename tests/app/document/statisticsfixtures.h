/*
 * Builds small projects in memory, one object at a time, so that a test can state exact totals by
 * hand. Each object gets its id from a number the caller picks, and the project takes ownership of
 * it. Documents and entities come back as references into the project, so a test can go on
 * changing them after they are added.
 */
#pragma once

// Small projects built in code for the statistics and health report tests.

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/foundation/id.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "support/orderedid.h"

#include <QtCore/QString>

#include <memory>

namespace iw::test {

inline core::document::Document &addDocument(core::project::Project &project, int number, const QString &body,
    const QString &pointOfView = QString(), core::document::DocumentKind kind = core::document::DocumentKind::prose)
{
    auto document = std::make_unique<core::document::Document>(
        orderedId(number), kind, QStringLiteral("Document %1").arg(number));
    document->setBody(body);
    document->setPointOfView(pointOfView);
    // The reference has to come from addObject, since the pointer has been moved from. The
    // unchecked cast holds because the object was made as a Document just above.
    return static_cast<core::document::Document &>(*project.addObject(std::move(document)));
}

inline core::entity::Entity &addEntity(core::project::Project &project, int number, const QString &name)
{
    auto entity = std::make_unique<core::entity::Entity>(orderedId(number), core::foundation::CategoryId(), name);
    return static_cast<core::entity::Entity &>(*project.addObject(std::move(entity)));
}

// Takes `number` for the timeline and the next `events` numbers for its events: 10 with 2 events
// uses 10, 11 and 12.
inline void addTimelineWithEvents(core::project::Project &project, int number, int events)
{
    project.addObject(std::make_unique<core::timeline::Timeline>(orderedId(number), QStringLiteral("Timeline")));
    for (int i = 1; i <= events; ++i)
        project.addObject(std::make_unique<core::timeline::TimelineEvent>(
            orderedId(number + i), orderedId(number), QStringLiteral("Event %1").arg(i)));
}

// `count` words separated by single spaces.
inline QString repeatedWords(int count, const QString &word = QStringLiteral("word"))
{
    QString text;
    // The space goes in front of each word but the first, so none trails at the end, and a count
    // of 0 gives an empty text.
    for (int i = 0; i < count; ++i)
        text += (i ? QStringLiteral(" ") : QString()) + word;
    return text;
}

} // namespace iw::test
