#pragma once

#include "app/timeline/continuitychecker.h"

#include <QtCore/QString>

#include <initializer_list>
#include <vector>

// How the continuity checks word a conflict so that its entity names can be
// put in again after a rename: each name is placed as a marked part of the
// message. Internal to the checks (continuitychecker.cpp holds it).
namespace iw::app::timeline {

// A part of a message and the entity names in it.
struct WordedText
{
    QString text;
    std::vector<ConflictName> names = {};
};

// What an entity's name shows as: "An entity" for an empty one when
// standIn.
QString conflictNameLabel(const QString &name, bool standIn);

// The name of the entity as one marked part.
WordedText wordedName(ContentId id, const QString &name, bool standIn);

// The translated pattern with %1, %2, ... replaced by the parts in order,
// as one multi-argument QString::arg does (a part is never expanded
// again); the parts' names move to where the parts land.
WordedText wordConflict(const QString &pattern, std::initializer_list<WordedText> parts);

} // namespace iw::app::timeline
