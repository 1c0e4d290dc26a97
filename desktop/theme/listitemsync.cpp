#include "desktop/theme/listitemsync.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QListWidget>

namespace iw::desktop::theme {

void syncListItems(QListWidget *list, const QStringList &keys, const std::function<void(QListWidgetItem *, int)> &fill)
{
    const QSet<QString> wanted(keys.begin(), keys.end());
    QHash<QString, QListWidgetItem *> kept;
    // From the end, so the rows still to look at keep their numbers.
    for (int row = list->count() - 1; row >= 0; --row) {
        QListWidgetItem *item = list->item(row);
        const QString key = item->data(Qt::UserRole).toString();
        if (wanted.contains(key) && !kept.contains(key))
            kept.insert(key, item);
        else
            delete list->takeItem(row);
    }
    for (int index = 0; index < keys.size(); ++index) {
        const QString &key = keys.at(index);
        QListWidgetItem *item = kept.value(key);
        if (!item) {
            item = new QListWidgetItem;
            item->setData(Qt::UserRole, key);
            list->insertItem(index, item);
        } else if (list->row(item) != index) {
            // Taking the item away would move the current item and the
            // selection to a neighbour: both come back with it.
            const bool current = list->currentItem() == item;
            const bool selected = item->isSelected();
            list->insertItem(index, list->takeItem(list->row(item)));
            if (current)
                list->setCurrentItem(
                    item, selected ? QItemSelectionModel::SelectCurrent : QItemSelectionModel::Current);
            else
                item->setSelected(selected);
        }
        fill(item, index);
    }
}

} // namespace iw::desktop::theme
