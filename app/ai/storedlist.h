#pragma once

#include "app/json/jsonvalues.h"
#include "app/settings/settings.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

// A list the writer keeps in the settings as one compact JSON array of
// objects under one key, with built-in entries standing in whenever there is
// no list of their own. Used on the thread that owns the store.
namespace iw::app::ai {

// The stored list in order, unfiltered (an element that is not an object is
// read as an empty object); `defaults` when the key is absent or empty, is
// not a JSON array, or is an empty one. The stored text is never changed.
template <typename T, typename Read, typename Defaults>
std::vector<T> loadStoredList(const settings::Settings &settings, QStringView key, Read read, Defaults defaults)
{
    const std::optional<QString> stored = settings.value(key);
    if (!stored || stored->isEmpty())
        return defaults();
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray())
        return defaults();
    std::vector<T> list = json::objectList<T>(document.array(), read);
    if (list.empty())
        return defaults();
    return list;
}

// An empty list removes the key, so the built-in entries return on the next
// load; any other list is stored whole as compact JSON.
template <typename T, typename Write>
void saveStoredList(settings::Settings &settings, QStringView key, const std::vector<T> &list, Write write)
{
    if (list.empty()) {
        settings.remove(key);
        return;
    }
    settings.setValue(key, QString::fromUtf8(QJsonDocument(json::arrayOf(list, write)).toJson(QJsonDocument::Compact)));
}

} // namespace iw::app::ai
