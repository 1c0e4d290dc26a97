/*
 * Turns names given by a client into objects, using the workspace's index for the search itself.
 * The resolvers share one pattern: fetch the usable matches, return the object when there is
 * exactly one, and otherwise build an error whose wording depends on whether nothing, an excluded
 * object or several objects bore the name. The templates are defined here rather than in the
 * header, so the list of instantiations at the end decides which kinds callers can use.
 */
#include "app/mcp/framework/nameresolution.h"

#include "app/index/namelookup.h"
#include "app/index/projectindex.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::project::Project;

namespace {

// One entry of an ambiguity list: the stored name, and for tasks where they
// sit, since tasks of different boards often share a title.
template <typename T> QString nameListEntry(const T &object)
{
    return QStringLiteral("'%1'").arg(nameKey(object));
}

// This specialisation has to stand before the instantiations for Task at the end, which use it
// through resolveByName. A task titled "Edit" without a board appears as 'Edit' (board (default),
// status ...).
template <> QString nameListEntry(const core::task::Task &task)
{
    const QString board = task.board().isEmpty() ? QStringLiteral("(default)") : task.board();
    return QStringLiteral("'%1' (board %2, status %3)").arg(task.title(), board, task.status());
}

Error noSuchNameError(const QString &kindWord, const QString &name)
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("NameResolution", "No %1 named '%2' exists.").arg(kindWord, name));
}

// The one usable match, or the refusal of a locked one where the caller
// changes.
template <typename T> Result<T *> checkedSingleMatch(T *object, bool refuseExcluded)
{
    // Despite its name, the flag also governs the lock: a caller that only reads passes false and
    // receives a locked object like any other. The message uses the stored name, which can differ
    // from the one typed.
    if (refuseExcluded && object->isLocked())
        return Error(ErrorCode::refused, lockedObjectMessage(nameKey(*object)));
    return object;
}

} // namespace

// The text is passed on as it is, so the caller must have put it through normalisedName already.
const std::vector<core::content::ContentObject *> *namedWorldObjects(
    const workspace::Workspace &workspace, const QString &normalised)
{
    return workspace.index().worldObjectsNamed(normalised);
}

template <typename T>
std::vector<T *> findByName(
    const workspace::Workspace &workspace, const QString &name, NameKeyAccessor<T> key, bool *excludedSeen)
{
    return index::findUsableByName<T>(workspace.index(), name, key, excludedSeen);
}

template <typename T>
Result<T *> resolveByName(
    const workspace::Workspace &workspace, const QString &name, const QString &kindWord, bool refuseExcluded)
{
    // Must start as false, because the lookup sets the flag but never clears it.
    bool excludedSeen = false;
    const std::vector<T *> found
        = findByName<T>(workspace, name, static_cast<NameKeyAccessor<T>>(&nameKey), &excludedSeen);
    // An excluded object of the same name does not make this ambiguous: one usable and one
    // excluded match still resolve to the usable one.
    if (found.size() == 1)
        return checkedSingleMatch(found.front(), refuseExcluded);
    if (found.empty()) {
        // Only a caller about to change something learns of the exclusion. If "Harbour" is borne
        // by an excluded map alone, a reading caller is told that no such map exists.
        if (excludedSeen && refuseExcluded)
            return Error(ErrorCode::refused, aiExcludedMessage(name));
        return noSuchNameError(kindWord, name);
    }
    // Excluded objects are absent from the matches, so neither the count nor the list gives them
    // away. The plural is made by adding "s" to the kind word: "map" becomes "maps".
    QStringList entries;
    for (const T *object : found)
        entries << nameListEntry(*object);
    return Error(QCoreApplication::translate("NameResolution",
        "The name '%1' matches %2 %3s: %4. Make the name unique in the desktop app, or use a more specific name.")
                     .arg(name, QString::number(found.size()), kindWord, entries.join(QStringLiteral("; "))));
}

// Kind word and name are both strings, so swapping them by the order of resolveByName still
// compiles and searches for the kind word instead.
template <typename T>
Result<T *> resolveOwnByName(
    const workspace::Workspace &workspace, const QString &kindWord, const QString &name, bool refuseExcluded)
{
    bool excludedSeen = false;
    const std::vector<T *> found
        = findByName<T>(workspace, name, static_cast<NameKeyAccessor<T>>(&nameKey), &excludedSeen);
    if (found.size() == 1)
        return checkedSingleMatch(found.front(), refuseExcluded);
    if (found.empty()) {
        // Comes before the library search, so for a change the project's own excluded object
        // decides the message even when a library holds the same name. A reading caller goes on to
        // the library search.
        if (excludedSeen && refuseExcluded)
            return Error(ErrorCode::refused, aiExcludedMessage(name));
        // Searched only when the project has no usable match; an own object therefore wins over a
        // library's object of the same name without any notice.
        const QString library = libraryHoldingName<T>(workspace, name);
        if (library.isEmpty())
            return noSuchNameError(kindWord, name);
        return Error(ErrorCode::refused,
            QCoreApplication::translate("NameResolution",
                "'%1' lives in the mounted library '%2'; this server works on the open project's own content.")
                .arg(name, library));
    }
    return Error(QCoreApplication::translate("NameResolution",
        "%1 different %2s are named '%3'; this tool cannot tell them apart -- rename one in Inkwarden and retry.")
                     .arg(QString::number(found.size()), kindWord, name));
}

template <typename T> QString libraryHoldingName(const workspace::Workspace &workspace, const QString &name)
{
    return index::libraryHoldingName<T>(workspace.index(), name);
}

// When renaming, pass the object itself as excepted, or its present name counts as taken.
template <typename T> bool nameTaken(const workspace::Workspace &workspace, const QString &name, const T *excepted)
{
    return index::nameTaken<T>(workspace.index(), name, excepted);
}

// Takes no flag for changes and does not test the lock, so a tool that is about to modify the
// entity has to check that itself.
Result<core::entity::Entity *> resolveEntityByName(const workspace::Workspace &workspace, const QString &name)
{
    const index::EntitiesNamed named = index::entitiesNamed(workspace.index(), name);
    const std::vector<core::entity::Entity *> &found = named.usable;
    if (found.size() == 1)
        return found.front();
    if (found.empty()) {
        // Reported here to every caller, unlike in the templates above, but only when no usable
        // entity answers to the name.
        if (named.excludedSeen)
            return Error(ErrorCode::refused,
                QCoreApplication::translate("NameResolution", "'%1' is excluded from AI and cannot be used here.")
                    .arg(name));
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("NameResolution", "No entity named '%1' exists.").arg(name));
    }
    // An alias works as the way out because the lookup matches aliases as well as names.
    return Error(QCoreApplication::translate("NameResolution",
        "'%1' matches %2 entities; this tool cannot tell them apart -- rename one, or address it by a unique alias.")
                     .arg(name, QString::number(found.size())));
}

bool anyEntityAnswersTo(const workspace::Workspace &workspace, const QString &name)
{
    return index::anyEntityAnswersTo(workspace.index(), name);
}

QString entityDisplayName(const workspace::Workspace &workspace, core::foundation::ContentId id)
{
    // An unset reference leaves here as empty text, so it is not mistaken for one whose target is
    // gone.
    if (id.isNull())
        return QString();
    const core::content::ContentObject *object = workspace.libraries().findObject(workspace.project(), id);
    if (!object)
        return QStringLiteral("(missing)");
    // Tested before the kind, so an excluded object that is no entity also gives empty text
    // instead of "(missing)".
    if (object->isAiExcluded())
        return QString();
    // An id can belong to any kind of content, so the cast decides whether it is an entity; null
    // means it is not.
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object))
        return entity->name();
    return QStringLiteral("(missing)");
}

// Speaks of changing, which is why resolveEntityByName, used for reading and referring, has its
// own wording.
QString aiExcludedMessage(const QString &name)
{
    return QCoreApplication::translate("NameResolution", "'%1' is excluded from AI and cannot be changed.").arg(name);
}

QString lockedObjectMessage(const QString &name)
{
    return QCoreApplication::translate("NameResolution",
        "'%1' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that.")
        .arg(name);
}

// The kinds the tool families address by name.
#define IW_NAME_RESOLUTION_KIND(T)                                                                                     \
    template std::vector<T *> findByName<T>(                                                                           \
        const workspace::Workspace &, const QString &, NameKeyAccessor<T>, bool *);                                    \
    template Result<T *> resolveByName<T>(const workspace::Workspace &, const QString &, const QString &, bool);       \
    template Result<T *> resolveOwnByName<T>(const workspace::Workspace &, const QString &, const QString &, bool);    \
    template QString libraryHoldingName<T>(const workspace::Workspace &, const QString &);                             \
    template bool nameTaken<T>(const workspace::Workspace &, const QString &, const T *);

// Each line emits all five templates for one kind, and a new kind needs its own line here or its
// callers fail to link. Source, at the end, gets findByName alone, so the other four do not link
// for it.
IW_NAME_RESOLUTION_KIND(core::document::Document)
IW_NAME_RESOLUTION_KIND(core::conlang::Language)
IW_NAME_RESOLUTION_KIND(core::ttrpg::RandomTable)
IW_NAME_RESOLUTION_KIND(core::ttrpg::StatBlock)
IW_NAME_RESOLUTION_KIND(core::task::Task)
IW_NAME_RESOLUTION_KIND(core::timeline::TimelineEvent)
IW_NAME_RESOLUTION_KIND(core::chart::Chart)
IW_NAME_RESOLUTION_KIND(core::map::Map)
IW_NAME_RESOLUTION_KIND(core::spreadsheet::Spreadsheet)
IW_NAME_RESOLUTION_KIND(core::timeline::Timeline)
IW_NAME_RESOLUTION_KIND(core::media::Media)
template std::vector<core::research::Source *> findByName<core::research::Source>(
    const workspace::Workspace &, const QString &, NameKeyAccessor<core::research::Source>, bool *);

#undef IW_NAME_RESOLUTION_KIND

} // namespace iw::app::mcp
