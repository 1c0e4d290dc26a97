#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::ttrpg {

using foundation::ContentId;

// The value is kept as the writer typed it and never parsed.
struct StatBlockStat
{
    QString label;
    QString value;

    friend bool operator==(const StatBlockStat &, const StatBlockStat &) = default;
};

struct StatBlockAction
{
    QString name;
    QString text;

    friend bool operator==(const StatBlockAction &, const StatBlockAction &) = default;
};

// The game statistics of a creature or character under some rule system.
// The order of the stats and actions is the order of display.
class StatBlock : public content::ContentObject
{
public:
    StatBlock(ContentId id, QString title);

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    const QString &system() const { return m_system; }
    void setSystem(QString system) { replace(m_system, std::move(system)); }

    const std::vector<StatBlockStat> &stats() const { return m_stats; }
    void setStats(std::vector<StatBlockStat> stats) { replace(m_stats, std::move(stats)); }

    const std::vector<StatBlockAction> &actions() const { return m_actions; }
    void setActions(std::vector<StatBlockAction> actions) { replace(m_actions, std::move(actions)); }

    const QString &notes() const { return m_notes; }
    void setNotes(QString notes) { replace(m_notes, std::move(notes)); }

private:
    QString m_title;
    QString m_system;
    std::vector<StatBlockStat> m_stats;
    std::vector<StatBlockAction> m_actions;
    QString m_notes;
};

} // namespace iw::core::ttrpg
