/*
 * Turns an object into the text a person reads for it, and makes lists of such texts free of
 * repeats. displayName chooses by the object's kind which class to cast to, then reads its title
 * or name. labelName starts from that result and falls back in steps, ending in a translated word,
 * where displayName would answer with an empty string. disambiguateNames works on plain strings
 * alone and needs neither of the others. No state outlives a call.
 */
#include "app/content/displayname.h"

#include "core/canvas/canvas.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QSet>

namespace iw::app::content {

namespace {

// The title of an object of class T, or nothing when the object is of
// another class (a kind number that lies about the class).
template <typename T> QString displayTitleOf(const core::content::ContentObject *object)
{
    const auto *typed = dynamic_cast<const T *>(object);
    return typed ? typed->title() : QString();
}

// The counterpart of displayTitleOf for classes that answer to name() instead of title(); which of
// the two is used for a kind is settled in displayName.
template <typename T> QString displayNameOf(const core::content::ContentObject *object)
{
    const auto *typed = dynamic_cast<const T *>(object);
    return typed ? typed->name() : QString();
}

} // namespace

QString displayName(const core::content::ContentObject *object)
{
    if (!object)
        return {};
    using core::content::ObjectKind;
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added. A value outside the enumerators leaves the switch and ends at the
    // empty return.
    switch (object->kind()) {
    case ObjectKind::document:
        return displayTitleOf<core::document::Document>(object);
    case ObjectKind::entity:
        return displayNameOf<core::entity::Entity>(object);
    case ObjectKind::spreadsheet:
        return displayTitleOf<core::spreadsheet::Spreadsheet>(object);
    case ObjectKind::chart:
        return displayTitleOf<core::chart::Chart>(object);
    case ObjectKind::map:
        return displayTitleOf<core::map::Map>(object);
    case ObjectKind::timeline:
        return displayTitleOf<core::timeline::Timeline>(object);
    case ObjectKind::timeline_event:
        return displayTitleOf<core::timeline::TimelineEvent>(object);
    case ObjectKind::source:
        return displayTitleOf<core::research::Source>(object);
    case ObjectKind::task:
        return displayTitleOf<core::task::Task>(object);
    case ObjectKind::canvas:
        return displayTitleOf<core::canvas::Canvas>(object);
    case ObjectKind::language:
        return displayNameOf<core::conlang::Language>(object);
    case ObjectKind::random_table:
        return displayTitleOf<core::ttrpg::RandomTable>(object);
    case ObjectKind::stat_block:
        return displayTitleOf<core::ttrpg::StatBlock>(object);
    case ObjectKind::media:
    case ObjectKind::comment:
        break;
    }
    return {};
}

QString labelName(const core::content::ContentObject &object)
{
    QString name = displayName(&object);
    // An untitled document comes here too, not just media and comments; it fails both casts and
    // stays empty.
    if (name.isEmpty()) {
        // These casts go by class, not by kind. The comment's white space is collapsed before the
        // cut, so line breaks stay out of the label and the 40 characters are not spent on blanks.
        if (const auto *media = dynamic_cast<const core::media::Media *>(&object))
            name = media->caption();
        else if (const auto *comment = dynamic_cast<const core::research::Comment *>(&object))
            name = comment->body().simplified().left(40);
    }
    // Catches an empty caption or a comment of nothing but white space as well. A title made only
    // of spaces is not empty and passes unchanged.
    if (name.isEmpty())
        name = QCoreApplication::translate("DisplayName", "untitled");
    return name;
}

QStringList disambiguateNames(const QStringList &names)
{
    QStringList result;
    result.reserve(names.size());
    QSet<QString> given;
    given.reserve(names.size());
    // Where the search for a free number resumes per input name: every number
    // below it is taken already, and taken names stay taken, so a picker of
    // thousands of equal names stays linear.
    QHash<QString, int> nextNumber;
    // For example "Map", "Map", "Map (2)", "Map" become "Map", "Map (2)", "Map (2) (2)", "Map
    // (3)": the third input collides with a generated name and gets a suffix of its own.
    for (const QString &name : names) {
        QString candidate = name;
        if (given.contains(candidate)) {
            // A name met here for the first time is inserted with 0, which the next step raises to
            // 2, the first suffix used.
            int &number = nextNumber[name];
            if (number < 2)
                number = 2;
            // The increment happens as a number is tried, so the stored value ends one past the
            // number given out.
            do
                candidate = name + u" (" + QString::number(number++) + u')';
            while (given.contains(candidate));
        }
        // The final form is recorded, not the input, so that later inputs also avoid generated
        // names.
        given.insert(candidate);
        result.append(candidate);
    }
    return result;
}

} // namespace iw::app::content
