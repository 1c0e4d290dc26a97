#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::ttrpg {

using foundation::ContentId;

struct RandomTableEntry
{
    // The entry's relative chance; below 1 counts as 1 when weights are summed.
    int weight = 1;
    // May hold the roll markup that the rolling service expands.
    QString text;

    friend bool operator==(const RandomTableEntry &, const RandomTableEntry &) = default;
};

// A list of weighted text entries from which a roll picks one. Rolling is a
// service elsewhere; this is only the record.
class RandomTable : public content::ContentObject
{
public:
    RandomTable(ContentId id, QString title);

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    const std::vector<RandomTableEntry> &entries() const { return m_entries; }
    void setEntries(std::vector<RandomTableEntry> entries) { replace(m_entries, std::move(entries)); }

    // The sum of the weights, each below 1 counting as 1, saturating at
    // 2147483647; 0 without entries.
    int totalWeight() const;

private:
    QString m_title;
    std::vector<RandomTableEntry> m_entries;
};

} // namespace iw::core::ttrpg
