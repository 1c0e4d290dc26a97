#pragma once

#include "app/events/projectevents.h"
#include "app/events/rowedit.h"

#include <QtCore/QModelIndex>
#include <QtCore/QPointer>

namespace iw::app::events {

// The base of an item model that follows the project through a
// ProjectEvents: Base is QAbstractItemModel or one of its kin, whose
// protected begin and end calls this makes. GUI thread only.
template <typename Base> class FollowingModel : public Base
{
public:
    using Base::Base;

protected:
    // Follows the events from now on (null: none): objectsChanged goes to
    // followObjects, categoriesChanged to followCategories, and the
    // replacement of the project is one reset, with dropProject called at its
    // start (every pointer into the old project goes) and takeProject at its
    // end (the new one is read). What the events have not told yet is told
    // first, before the model reads the project whole.
    void follow(ProjectEvents *events)
    {
        if (events)
            events->catchUp();
        if (m_followed == events)
            return;
        if (m_followed)
            QObject::disconnect(m_followed, nullptr, this, nullptr);
        m_followed = events;
        if (!events)
            return;
        QObject::connect(events, &ProjectEvents::objectsChanged, this,
            [this](const ObjectChanges &changes) { followObjects(changes); });
        QObject::connect(events, &ProjectEvents::categoriesChanged, this, [this] { followCategories(); });
        QObject::connect(events, &ProjectEvents::projectAboutToBeReplaced, this, [this] {
            this->beginResetModel();
            dropProject();
        });
        QObject::connect(events, &ProjectEvents::projectReplaced, this, [this] {
            takeProject();
            this->endResetModel();
        });
    }
    ProjectEvents *followed() const { return m_followed; }
    // Before the model reads the project whole again outside follow.
    void catchUp()
    {
        if (m_followed)
            m_followed->catchUp();
    }

    virtual void followObjects(const ObjectChanges &changes) = 0;
    virtual void followCategories() { }
    virtual void dropProject() { }
    virtual void takeProject() = 0;

    // Puts new rows in place, telling the views: the begin call of the edit,
    // install() (which replaces the rows shown), the end call; install alone
    // for no edit, and a reset around it for any other edit or a move the
    // views refuse. indexOf gives the index of a parent's id (the null QUuid
    // for the top level) among the rows shown before install.
    template <typename IndexOf, typename Install>
    void applyRowEdit(const RowEdit &edit, IndexOf indexOf, Install install)
    {
        switch (edit.kind) {
        case RowEdit::Kind::none:
            install();
            return;
        case RowEdit::Kind::insert:
            this->beginInsertRows(indexOf(edit.parent), edit.first, edit.last);
            install();
            this->endInsertRows();
            return;
        case RowEdit::Kind::remove:
            this->beginRemoveRows(indexOf(edit.parent), edit.first, edit.last);
            install();
            this->endRemoveRows();
            return;
        case RowEdit::Kind::move:
            if (this->beginMoveRows(
                    indexOf(edit.parent), edit.first, edit.last, indexOf(edit.destination), edit.destinationRow)) {
                install();
                this->endMoveRows();
                return;
            }
            break;
        case RowEdit::Kind::other:
            break;
        }
        this->beginResetModel();
        install();
        this->endResetModel();
    }

private:
    QPointer<ProjectEvents> m_followed;
};

} // namespace iw::app::events
