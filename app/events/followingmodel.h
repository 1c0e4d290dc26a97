#pragma once

#include "app/events/rowedit.h"

#include <QtCore/QModelIndex>

namespace iw::app::events {

// The base of an item model that follows the project: Base is
// QAbstractItemModel or one of its kin, whose protected begin and end calls
// applyRowEdit makes.
template <typename Base> class FollowingModel : public Base
{
public:
    using Base::Base;

protected:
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
};

} // namespace iw::app::events
