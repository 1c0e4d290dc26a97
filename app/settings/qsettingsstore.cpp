#include "app/settings/qsettingsstore.h"

#include <QtCore/QVariant>

namespace iw::app::settings {

std::optional<QString> QSettingsStore::value(QStringView key) const
{
    const QString name = key.toString();
    // Asking first keeps an absent key apart from one holding empty text.
    if (!m_settings.contains(name))
        return std::nullopt;
    return m_settings.value(name).toString();
}

void QSettingsStore::setValue(QStringView key, const QString &value)
{
    m_settings.setValue(key.toString(), QVariant(value));
}

bool QSettingsStore::contains(QStringView key) const
{
    return m_settings.contains(key.toString());
}

void QSettingsStore::remove(QStringView key)
{
    m_settings.remove(key.toString());
}

} // namespace iw::app::settings
