#pragma once

#include <QtCore/QStringList>

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace iw::desktop::theme {

// Brings a list widget's items in line with `keys` (the key of each row to
// show, in order; each key once) item by item, so that the view keeps its
// current item, its selection and its scroll position: an item whose key
// (its Qt::UserRole text) is not among the keys is removed, a missing key
// gets a new item inserted at its row, an item out of its place is moved
// there (keeping its current and selected state), and `fill` is called on
// every item shown with its row's index to set its text, tool tip and
// icon (a value set again unchanged tells the view nothing). Never a reset.
// GUI thread only.
void syncListItems(QListWidget *list, const QStringList &keys, const std::function<void(QListWidgetItem *, int)> &fill);

} // namespace iw::desktop::theme
