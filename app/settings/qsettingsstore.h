#pragma once

#include "app/settings/settings.h"

#include <QtCore/QSettings>

namespace iw::app::settings {

// The desktop's settings store: a thin adapter over a QSettings built with no
// arguments, so it addresses the per-user settings of the organisation and
// application names set on the application object (the default format and
// the user scope), the same values that a plain QSettings elsewhere in the
// process reads and writes. It keeps no cache and never syncs itself: Qt
// writes the values back on its own schedule and when the store is destroyed.
// Failed reads look like absent keys; failed writes are not reported. Keys
// of the group "general" (in any letter case) are kept as "General/...", the
// spelling Qt's INI files give back to a later run. GUI thread only.
class QSettingsStore final : public Settings
{
public:
    QSettingsStore() = default;

    std::optional<QString> value(QStringView key) const override;
    void setValue(QStringView key, const QString &value) override;
    bool contains(QStringView key) const override;
    // Removes the key and, when the key names a group, every key below it.
    void remove(QStringView key) override;

private:
    QSettings m_settings;
};

} // namespace iw::app::settings
