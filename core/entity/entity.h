#pragma once

#include "core/content/contentobject.h"
#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QtGlobal>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace iw::core::entity {

using foundation::CategoryId;
using foundation::ContentId;

// A value that holds from a moment of story time on ("state over time").
// Instants count minutes of the project calendar; negative is before year 1.
struct TimedValue
{
    QString key;
    qint64 instant = 0;
    QString value;

    friend bool operator==(const TimedValue &, const TimedValue &) = default;
};

// One entry of the codex. Its property definitions follow from the category
// it is filed in (see Project::effectiveFieldsWithOrigin); the entity stores
// only the values, as text, by field key. A stored value may outlive its
// definition. Setters replace a member and do nothing else: user-visible
// changes go through undo commands.
class Entity : public content::ContentObject
{
public:
    Entity(ContentId id, CategoryId category, QString name);

    // Not checked against the taxonomy.
    CategoryId categoryId() const { return m_categoryId; }
    void setCategoryId(CategoryId category) { replace(m_categoryId, category); }

    const QString &name() const { return m_name; }
    void setName(QString name) { replaceName(m_name, std::move(name)); }

    int sortIndex() const { return m_sortIndex; }
    void setSortIndex(int index) { replace(m_sortIndex, index); }

    const std::map<QString, QString> &values() const { return m_values; }
    void setValue(const QString &key, QString value);
    std::optional<QString> value(QStringView key) const;
    bool hasValue(QStringView key) const;
    // True when the key was there.
    bool removeValue(QStringView key);
    // The value in force at `instant`: the latest timed value for the key at
    // or before it (a tie goes to the later entry of the list), else the
    // stored value.
    std::optional<QString> valueAt(QStringView key, qint64 instant) const;

    std::optional<qint64> birthInstant() const { return m_birthInstant; }
    void setBirthInstant(std::optional<qint64> instant) { replace(m_birthInstant, instant); }
    std::optional<qint64> deathInstant() const { return m_deathInstant; }
    void setDeathInstant(std::optional<qint64> instant) { replace(m_deathInstant, instant); }

    const std::vector<TimedValue> &timedValues() const { return m_timedValues; }
    void setTimedValues(std::vector<TimedValue> values) { replace(m_timedValues, std::move(values)); }

    const std::set<QString> &aliases() const { return m_aliases; }
    void setAliases(std::set<QString> aliases) { replaceName(m_aliases, std::move(aliases)); }

    // Media objects shown with the entity, in the writer's order.
    const std::vector<ContentId> &gallery() const { return m_gallery; }
    void setGallery(std::vector<ContentId> gallery) { replace(m_gallery, std::move(gallery)); }

    // Property definitions that belong to this entity alone.
    const std::vector<taxonomy::Field> &ownFields() const { return m_ownFields; }
    void setOwnFields(std::vector<taxonomy::Field> fields) { replace(m_ownFields, std::move(fields)); }

private:
    CategoryId m_categoryId;
    QString m_name;
    int m_sortIndex = 0;
    std::map<QString, QString> m_values;
    std::optional<qint64> m_birthInstant;
    std::optional<qint64> m_deathInstant;
    std::vector<TimedValue> m_timedValues;
    std::set<QString> m_aliases;
    std::vector<ContentId> m_gallery;
    std::vector<taxonomy::Field> m_ownFields;
};

} // namespace iw::core::entity
