#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

class QAbstractItemView;
class QStyledItemDelegate;

namespace iw::desktop::planning {

// The delegate that paints the tasks of a board column as cards: a bold
// title, the details below unless folded away by the arrow at the top right,
// and a "Due" line. `collapsed` holds the id texts of the folded cards; it is
// owned by the board and must outlive the delegate, which the view owns.
QStyledItemDelegate *createTaskCardDelegate(QAbstractItemView *view, QSet<QString> *collapsed);

} // namespace iw::desktop::planning
