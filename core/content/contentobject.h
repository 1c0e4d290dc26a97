#pragma once

#include "core/content/objectchangelog.h"
#include "core/content/objectkind.h"
#include "core/foundation/id.h"

#include <QtCore/QString>

#include <set>
#include <utility>
#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::content {

using foundation::ContentId;

// The base of every kind of content. Owned by the Project; not copyable by
// its users (a duplicate is made through the stored form). The setters replace
// a value and move the revision, and do nothing else: user-visible changes go
// through undo commands.
class ContentObject
{
public:
    ContentObject(ContentId id, ObjectKind kind) : m_id(id), m_kind(kind), m_revision(nextRevision()) { }
    virtual ~ContentObject();

    ContentObject &operator=(const ContentObject &) = delete;

    ContentId id() const { return m_id; }
    ObjectKind kind() const { return m_kind; }

    // The audiences that may see the object; empty means everyone.
    const std::set<QString> &audiences() const { return m_visibleTo; }
    void setAudiences(std::set<QString> audiences) { replace(m_visibleTo, std::move(audiences)); }
    bool isVisibleTo(const QString &audience) const;

    const std::set<QString> &tags() const { return m_tags; }
    void setTags(std::set<QString> tags) { replace(m_tags, std::move(tags)); }

    bool isAiExcluded() const { return m_aiExcluded; }
    void setAiExcluded(bool excluded) { replace(m_aiExcluded, excluded); }

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { replace(m_locked, locked); }

    // Ids of the project's plot threads this object belongs to, in stored order.
    const std::vector<QString> &plotThreadIds() const { return m_plotThreadIds; }
    void setPlotThreadIds(std::vector<QString> ids) { replace(m_plotThreadIds, std::move(ids)); }

    // Moves on every change of the object's state, to a value no object of
    // this process has had before (a new object starts with a fresh one too),
    // so a saver that noted the revision it wrote can skip the object exactly
    // while the revision stays put, even when the object was replaced by
    // another with the same id. Every non-const member function calls touch().
    quint64 revision() const { return m_revision; }

    // The newest revision handed out in this process. It stays put exactly
    // while no object anywhere changes, is made, or is added to or taken from
    // a project (and while no library is mounted or dropped, and no project
    // or set of libraries is destroyed), so a cache built
    // from the objects stays exact while it is unchanged. Project-wide records
    // that are not objects (taxonomy, calendar) are not covered.
    static quint64 latestRevision();
    // Moves latestRevision without touching any object: for changes of which
    // objects are reachable (adding, taking, mounting).
    static void advanceRevision();

protected:
    // A kind's copy: the same id, revision and values, in no project (its
    // changes are logged nowhere). Only for a read-only snapshot that another
    // thread reads while the project goes on changing (a save planned on a
    // worker); never added to a project, where its id is taken.
    ContentObject(const ContentObject &other);

    // aspect: what the change touches, for the readers of the change log.
    void touch(ChangeAspect aspect = ChangeAspect::any)
    {
        m_revision = nextRevision();
        if (m_changeLog)
            m_changeLog->note(m_id, ObjectChange::changed, aspect);
    }
    // A setter's whole body: moves the revision and stores the value. The
    // revision moves first, as in the other setters, so that whoever the
    // change log tells of a first change still sees the object as it was.
    template <typename Field, typename Value> void replace(Field &field, Value &&value)
    {
        touch();
        field = std::forward<Value>(value);
    }
    // The same for a value that is one of the names the object is known by
    // and nothing else: a change to it alone is told as a rename.
    template <typename Field, typename Value> void replaceName(Field &field, Value &&value)
    {
        touch(ChangeAspect::names);
        field = std::forward<Value>(value);
    }

private:
    // The log of the project the object is stored in, if any.
    friend class project::Project;
    ObjectChangeLog *m_changeLog = nullptr;

    // Thread-safe: objects are built on the load's worker threads.
    static quint64 nextRevision();

    const ContentId m_id;
    const ObjectKind m_kind;
    std::set<QString> m_visibleTo;
    std::set<QString> m_tags;
    bool m_aiExcluded = false;
    bool m_locked = false;
    std::vector<QString> m_plotThreadIds;
    quint64 m_revision;
};

} // namespace iw::core::content
