#pragma once

#include <QtCore/QDate>

namespace iw::core::writing {

// The writer's word-count targets. A new goal has no targets and no deadline;
// the targets are never negative.
class WritingGoal
{
public:
    int dailyWordTarget() const { return m_dailyWordTarget; }
    // Stores 0 for a negative count.
    void setDailyWordTarget(int words);

    int manuscriptWordTarget() const { return m_manuscriptWordTarget; }
    // Stores 0 for a negative count.
    void setManuscriptWordTarget(int words);

    // An invalid date means no deadline.
    QDate deadline() const { return m_deadline; }
    void setDeadline(QDate deadline) { m_deadline = deadline; }

    bool hasDailyTarget() const { return m_dailyWordTarget > 0; }
    bool hasManuscriptTarget() const { return m_manuscriptWordTarget > 0; }
    bool hasDeadline() const { return m_deadline.isValid(); }

    // Words still missing to the manuscript target; 0 without a target or
    // once it is reached.
    int remainingWords(int written) const;

    friend bool operator==(const WritingGoal &, const WritingGoal &) = default;

private:
    int m_dailyWordTarget = 0;
    int m_manuscriptWordTarget = 0;
    QDate m_deadline;
};

} // namespace iw::core::writing
