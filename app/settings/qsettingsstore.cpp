#include "app/settings/qsettingsstore.h"

#include <QtCore/QVariant>

namespace iw::app::settings {

namespace {

// The key as QSettings is given it. Qt's INI format (the default on Linux)
// writes a group called "general" in any letter case as "[%General]", which
// a later process reads back as the group "General": a key written as
// "general/x" would be gone after a restart. Spelling that group "General"
// everywhere is what the file gives back; a back end that ignores letter
// case (the Windows registry) sees the same key either way.
QString storedSettingsKey(QStringView key)
{
    const qsizetype slash = key.indexOf(u'/');
    const QStringView group = slash < 0 ? key : key.left(slash);
    if (group.compare(u"general", Qt::CaseInsensitive) != 0)
        return key.toString();
    return QStringLiteral("General") + key.mid(group.size()).toString();
}

} // namespace

std::optional<QString> QSettingsStore::value(QStringView key) const
{
    const QString name = storedSettingsKey(key);
    // Asking first keeps an absent key apart from one holding empty text.
    if (!m_settings.contains(name))
        return std::nullopt;
    return m_settings.value(name).toString();
}

void QSettingsStore::setValue(QStringView key, const QString &value)
{
    m_settings.setValue(storedSettingsKey(key), QVariant(value));
}

bool QSettingsStore::contains(QStringView key) const
{
    return m_settings.contains(storedSettingsKey(key));
}

void QSettingsStore::remove(QStringView key)
{
    m_settings.remove(storedSettingsKey(key));
}

} // namespace iw::app::settings
