#pragma once

// What an item model told its views, for tests that check a model follows
// the project with row inserts, removes, moves and data changes rather than
// resets.

#include <QtCore/QAbstractItemModel>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace iw::test {

class ModelSignals
{
public:
    explicit ModelSignals(QAbstractItemModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context, [this] { ++m_inserted; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context, [this] { ++m_removed; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context, [this] { ++m_moved; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { ++m_resets; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context, [this] { ++m_dataChanges; });
    }

    // The signals since the last call, as "inserted 1, data": the row
    // signals with their counts, then "data" when any data change came;
    // "nothing" for none.
    QString take()
    {
        QStringList told;
        const auto count = [&](const char *what, int &n) {
            if (n > 0)
                told << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(n);
            n = 0;
        };
        count("inserted", m_inserted);
        count("removed", m_removed);
        count("moved", m_moved);
        count("reset", m_resets);
        if (m_dataChanges > 0)
            told << QStringLiteral("data");
        m_dataChanges = 0;
        return told.isEmpty() ? QStringLiteral("nothing") : told.join(QStringLiteral(", "));
    }

private:
    QObject m_context;
    int m_inserted = 0;
    int m_removed = 0;
    int m_moved = 0;
    int m_resets = 0;
    int m_dataChanges = 0;
};

// One step of a model following its project: what the step does, what the
// model shows after it (as the test's shown() writes it) and what it told
// its views (as ModelSignals::take writes it).
struct FollowStep
{
    const char *name;
    std::function<void()> act;
    QString shown;
    QString told;
};

// Runs the steps in order on one model.
inline void runFollowSteps(
    QAbstractItemModel &model, const std::vector<FollowStep> &steps, const std::function<QString()> &shown)
{
    ModelSignals told(model);
    for (const FollowStep &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(shown(), step.shown);
        EXPECT_EQ(told.take(), step.told);
    }
}

} // namespace iw::test
