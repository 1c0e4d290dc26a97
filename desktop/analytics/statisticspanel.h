#pragma once

#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QDate>

#include <memory>
#include <optional>
#include <vector>

class QFormLayout;
class QLabel;

namespace iw::app::document {
class BacklinkIndex;
}

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::analytics {

class WritingHeatmap;

// The project in figures (today's words, streak, words, reading time,
// dialogue share, readability, codex and mention counts) under the writing
// heatmap. Every figure comes from the statistics services; the panel only
// derives reading time, dialogue share and the texts shown. The workspace is
// not owned and may be null (zeros and dashes); the owner passes the new one
// (or null) before a project goes, since the heatmap points into its log.
// refresh reads the project again only when it changed since the last look
// (an object, a project record, the workspace or the date), so the window may
// call it after every change. GUI thread only.
class StatisticsPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit StatisticsPanel(QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace);
    ~StatisticsPanel() override;

    // Every figure, each read again only when the project changed.
    void refresh();
    // Only the three mention figures: enough after a step that only renamed
    // entities, since no other figure reads a name.
    void refreshMentions();

    // "Label: value" per row, in form order, one per line.
    QString statisticsText() const;
    // Puts statisticsText on the clipboard.
    void copyStatistics() const;
    WritingHeatmap *heatmap() const
    {
        ensureBuilt();
        return m_heatmap;
    }
    // How often refresh read the project: a refresh that found nothing
    // changed does not count.
    int recomputeCount() const
    {
        ensureBuilt();
        return m_recomputes;
    }

private:
    void build() override;
    // What refresh last read: while all of it stays, the figures are exact.
    struct Stamp
    {
        const void *project = nullptr;
        quint64 serial = 0;
        quint64 objects = 0;
        quint64 records = 0;
        QDate today;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

    QLabel *addStatRow(QFormLayout *form, const char *label, const QString &toolTip);
    Stamp currentStamp() const;
    void showContextMenu(QPoint position);

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<std::pair<QLabel *, QLabel *>> m_rows;
    WritingHeatmap *m_heatmap = nullptr;
    QLabel *m_wordsToday = nullptr;
    QLabel *m_streak = nullptr;
    QLabel *m_documents = nullptr;
    QLabel *m_words = nullptr;
    QLabel *m_characters = nullptr;
    QLabel *m_averageWords = nullptr;
    QLabel *m_longest = nullptr;
    QLabel *m_shortest = nullptr;
    QLabel *m_readingTime = nullptr;
    QLabel *m_dialogue = nullptr;
    QLabel *m_readingEase = nullptr;
    QLabel *m_gradeLevel = nullptr;
    QLabel *m_sentenceLength = nullptr;
    QLabel *m_entities = nullptr;
    QLabel *m_entitiesNeedingWork = nullptr;
    QLabel *m_timelines = nullptr;
    QLabel *m_timelineEvents = nullptr;
    QLabel *m_mentions = nullptr;
    QLabel *m_isolatedEntities = nullptr;
    QLabel *m_mentionsPerEntity = nullptr;
    std::optional<Stamp> m_stamp;
    // Kept between refreshes so that a change costs the mention figures
    // what it changed; made on first use, dropped with the workspace.
    std::unique_ptr<app::document::BacklinkIndex> m_mentionIndex;
    const void *m_mentionProject = nullptr;
    int m_recomputes = 0;
};

} // namespace iw::desktop::analytics
